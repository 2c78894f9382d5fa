// The in-game menu's page keys, Q and E in the shipped bindings, page the character menu on the
// keyboard and mouse as on the pad: the mouse's cursor stays where it was, and the bar's ends
// keep their page. Opening the menu fades the HUD out on real time, whatever the game's clocks do.
// Opened for an item (a pickup's prompt) it shows the page that lists the item and points at it.

#include "TesselCoreApplication.h"
#include "TesselCoreCursor.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShapeManager.h"
#include "VTMenuGameWorld.h"
#include "VTNextUINavigation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

class ShippedScreensMenuPages : public VTMenuTest::MenuGame
{
protected:
  uint8_t currentPage() const
  {
    return Vantrel::NextUIGameState::getPageSet(Vantrel::NextUIGameState::getCurrentPageSet()).currentPage;
  }
  void press(const char* p_Key)
  {
    input().reportInput(p_Key, true);
    frames(1);
    input().reportInput(p_Key, false);
    frames(1);
  }
};

TEST_F(ShippedScreensMenuPages, QAndEPageTheCharacterMenuWithKeyboardAndMouse)
{
  ASSERT_NE(menu, nullptr);
  input().setInputDeviceTypeUsedLast(Next::InputSystem::kKeyboardAndMouseDevice);
  player->fireEvent(Vantrel::NextUIGameState::kEventOpenCharacterMenu, new IntEventArgs(player, 0));
  ASSERT_EQ(states().getTopGameState(), menu);
  frames(3);
  ASSERT_EQ(currentPage(), 0u);
  ASSERT_GT(Vantrel::NextUIGameState::getPageSet(Vantrel::NextUIGameState::getCurrentPageSet()).pageCount, 2u);
  // The cursor rests away from the bar: a page change must not come from what it points at.
  Cursor::setPosition(5, 170);
  Tessel::UI::System::setCursorPosition(glm::vec2(5.0f, 170.0f));
  frames(1);
  struct Step
  {
    const char* key;
    uint8_t page;
  };
  // The bar's buttons stand left to right in page order; Q at the first page keeps it.
  const Step steps[] = {{"key_q", 0u}, {"key_e", 1u}, {"key_e", 2u}, {"key_q", 1u}};
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.key);
    press(step.key);
    EXPECT_EQ(currentPage(), step.page);
    EXPECT_EQ(Cursor::getPositionX(), 5) << "the mouse's cursor stays where the player put it";
    EXPECT_EQ(Cursor::getPositionY(), 170);
  }
}

TEST_F(ShippedScreensMenuPages, OpeningTheMenuFadesTheHudOutOnRealTime)
{
  ASSERT_NE(menu, nullptr);
  // The menu's world runs without the 3D UI: the HUD's sheet gets a manager of its own.
  std::unique_ptr<Tessel::UI3D::ShapeManager> ownManager;
  if (Tessel::UI3D::ShapeManager::getInstancePtr() == nullptr)
    ownManager = std::make_unique<Tessel::UI3D::ShapeManager>();
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  ASSERT_NE(shapes, nullptr);
  Ptr<Tessel::UI3D::Shape> added;
  Tessel::UI3D::Shape* hud = shapes->getShapeByName(Name32("sheet_hud"));
  if (hud == nullptr)
  {
    added = Ptr<Tessel::UI3D::Shape>(new Tessel::UI3D::Shape(Name32("sheet_hud")));
    shapes->addShape(added);
    hud = added.get();
  }
  // The interpolators' default clock stands: a fade on it would never move.
  Clock* standing = ClockManager::getInstance()->createClock(Name32("DefaultClock"));
  const bool wasStopped = standing->isStopped();
  standing->stop();
  player->fireEvent(Vantrel::NextUIGameState::kEventOpenCharacterMenu, new IntEventArgs(player, 0));
  ASSERT_EQ(states().getTopGameState(), menu);
  InterpolatorManager::getInstance()->update(0.125f);
  const float halfway = hud->getAlphaValue();
  InterpolatorManager::getInstance()->update(0.2f);
  const float done = hud->getAlphaValue();
  if (!wasStopped)
    standing->start();
  states().popAllGameStates();
  if (added)
    shapes->removeShape(added.get());
  // It moves though the default clock stands, eased in (t cubed), not linear: at half its time
  // an eighth of the way is gone.
  EXPECT_NEAR(halfway, 0.875f, 1e-3f);
  EXPECT_FLOAT_EQ(done, 0.0f);
}

// The player's inventory gets one item of each kind the menu can be opened at, and enough
// construction plans that the last one sorted by name lies below the inventory grid's 25 cells.
// A pad is in use: the menu moves its cursor (the mouse's stays where the player put it).
TEST_F(ShippedScreensMenuPages, OpeningAtAnItemShowsItsPageAndPointsAtIt)
{
  ASSERT_NE(menu, nullptr);
  input().setInputDeviceTypeUsedLast(Next::InputSystem::kControllerDevice);
  InventoryComponent* inventory = player->findComponent<InventoryComponent>();
  ASSERT_NE(inventory, nullptr);
  const auto addType = [&](const std::string& p_Name, uint32_t p_Flags) {
    ItemType* type = ItemTypeManager::getInstance()->getByName(Name32(p_Name.c_str()));
    if (type == nullptr)
      type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name.c_str()), p_Flags);
    // A plan of level 0 is listed nowhere but under all items.
    inventory->addItem(Name32(p_Name.c_str()), 1u, false, false, false, false, 1.0f, -1, -1, 0)->setItemLevel(1);
    return type;
  };
  for (int plan = 0; plan < 30; ++plan)
    addType("menu_open_plan_" + std::to_string(10 + plan), 0x1000000u);
  struct Case
  {
    const char* name;
    uint32_t flags;
    uint8_t page;
    uint8_t filter;
    bool gearSlot;
  };
  const Case cases[] = {
      {"menu_open_plan_39", 0x1000000u, 3u, 1u, false}, {"menu_open_implant", 0x200u, 1u, 0u, false},
      {"menu_open_quest_item", 0x4000u, 2u, 2u, false}, {"menu_open_blade", 0x2u, 0u, 0u, true},
      {"menu_open_legs", 0x8u, 0u, 6u, true},
  };
  for (const Case& c : cases)
    addType(c.name, c.flags);
  auto* grid = static_cast<Vantrel::UINext::ItemGrid*>(menu->getWidget(Vantrel::UINext::kWidgetItemGrid));
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ItemType* type = ItemTypeManager::getInstance()->getByName(Name32(c.name));
    player->fireEvent(Vantrel::NextUIGameState::kEventOpenCharacterMenu, new ObjectEventArgs(player, type, 0u));
    ASSERT_EQ(states().getTopGameState(), menu);
    EXPECT_EQ(Vantrel::NextUIGameState::getCurrentPageSet(), 0u);
    EXPECT_EQ(currentPage(), c.page);
    Vantrel::UINext::CustomPage* page = menu->getPage(c.page);
    ASSERT_EQ(grid->getOwningPage(), page) << "the page's grid is open";
    EXPECT_EQ(page->gridSetup.currentFilter, c.filter);
    if (!c.gearSlot)
    {
      const Vantrel::UINext::Ref under = Tessel::UI::System::getShapeCursorIsOver();
      const ItemInstance* pointed = Vantrel::UINext::getGridCellItem(under);
      ASSERT_NE(pointed, nullptr) << "the cursor is on a filled cell";
      EXPECT_EQ(pointed->getItemType(), type);
    }
    if (c.page == 3u)
      EXPECT_GT(grid->getScrollRow(), 0) << "the plan's row lies below the first five: the grid scrolled to it";
    states().popAllGameStates();
  }
  // A kind no page lists opens the character menu as it was.
  ItemType* other = addType("menu_open_other", 0x20000000u);
  player->fireEvent(Vantrel::NextUIGameState::kEventOpenCharacterMenu, new ObjectEventArgs(player, other, 0u));
  ASSERT_EQ(states().getTopGameState(), menu);
  EXPECT_EQ(currentPage(), 0u);
  EXPECT_EQ(grid->getOwningPage(), nullptr);
}

TEST_F(ShippedScreensMenuPages, TheMenuSetsTheSceneSettingsMenuFlagWhileOpen)
{
  ASSERT_NE(menu, nullptr);
  SceneSettingManager* scenes = SceneSettingManager::getInstancePtr();
  scenes->setMenuActive(false);
  player->fireEvent(Vantrel::NextUIGameState::kEventOpenCharacterMenu, new IntEventArgs(player, 0));
  ASSERT_EQ(states().getTopGameState(), menu);
  EXPECT_TRUE(scenes->isMenuActive());
  states().popAllGameStates();
  EXPECT_FALSE(scenes->isMenuActive());
}

// The menu's one-shot effects have their own look in the shipped effect library instead of the
// default effect: the crafted item's and the core module's level-up success and refusal.
TEST_F(ShippedScreensMenuPages, TheMenuEffectsAreInTheShippedEffectLibrary)
{
  for (const uint32_t effect : {0x62e8d02cu, 0x9191ca94u, 0xe92fcc3eu})
  {
    SCOPED_TRACE(Name32(effect).toString());
    const Tessel::Foundation::Ref found = Tessel::UI::ParticleSystem::Effect::findObjectByName(Name32(effect), false);
    ASSERT_TRUE(found.valid());
    EXPECT_FALSE(Tessel::UI::ParticleSystem::Effect::getEmitters(found).empty());
  }
}
} // namespace
