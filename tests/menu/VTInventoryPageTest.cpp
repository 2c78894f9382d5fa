// The character menu's inventory page in the running menu, driven by synthetic input over
// frames: a held button over a stack of tech scrap consumes it unit by unit, each hold a tenth
// shorter; the drone's ammunition is refused at the press, and items that are no tech scrap or
// worth nothing offer no consume action; a hold that ends on another cell consumes nothing.

#include "TesselCoreSoundSystem.h"
#include "VTMenuGameWorld.h"
#include "VTNextUIPageInventory.h"
#include "VTNextUITradeRules.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;
namespace UI = Tessel::UI;
namespace Page = Vantrel::UINext;

// Fixture for the inventory page of the running menu. SetUp empties the player's inventory and
// provides four test item types. A test then adds items, calls openInventory() to obtain the page,
// points at a cell and steps frames while the space key is held. Results are read back from the
// inventory, the experience pools and the notifications.
class GearPageInventory : public VTMenuTest::MenuGame
{
protected:
  void SetUp() override
  {
    MenuGame::SetUp();
    ASSERT_NE(menu, nullptr);
    inventory = player->findComponent<InventoryComponent>();
    inventory->removeAll(false);
    struct Kind
    {
      Name32 name;
      uint32_t flags;
      int32_t value;
      bool stackable;
    };
    for (const Kind& kind : {Kind{Name32("inventory_test_scrap"), Vantrel::VTHelper::kItemFlagConsumable, 25, true},
                             Kind{Name32("inventory_test_worthless"), Vantrel::VTHelper::kItemFlagConsumable, 0, true},
                             Kind{Vantrel::VTHelper::kDroneAmmoItem, Vantrel::VTHelper::kItemFlagConsumable, 5, true},
                             Kind{Name32("inventory_test_plan"), Vantrel::VTHelper::kItemFlagConstructionPlan, 80, false}})
    {
      // A type may already be registered, by the game data or an earlier test, so it is looked up
      // before it is added. The flags of a found type are compared rather than set; value and
      // stacking are written either way.
      ItemType* type = ItemTypeManager::getInstance()->getByName(kind.name);
      if (type == nullptr)
        type = ItemTypeManager::getInstance()->addItemType(kind.name, kind.flags);
      ASSERT_EQ(type->getItemFlags(), kind.flags) << kind.name.getString();
      type->setValue(kind.value);
      type->setStackable(kind.stackable);
      type->setStackLimit(100u);
    }
    showNotificationsInGameLevel();
  }
  // Can be called again after the menu state has been popped. The page pointer is fetched anew at
  // each opening, and the cast gives null if another page is current.
  void openInventory()
  {
    player->fireEvent(Vantrel::NextUIGameState::kEventOpenCharacterMenu, new IntEventArgs(player, 3));
    ASSERT_EQ(states().getTopGameState(), menu);
    page = dynamic_cast<Page::InventoryPage*>(menu->getCurrentPage());
    ASSERT_NE(page, nullptr);
    frames(3);
  }
  Page::ItemGrid* grid() { return static_cast<Page::ItemGrid*>(menu->getWidget(Page::kWidgetItemGrid)); }
  bool consumeEnabled() { return input().getActionBindings().isActionDelivered(Page::kActionConsumeHold); }
  // Yields 0 both for a missing item and for a stack of quantity 0, which is why the stack test
  // also asks getItem() directly.
  uint32_t quantityOf(Name32 p_Type)
  {
    const Ptr<ItemInstance> item = inventory->getItem(p_Type);
    return item ? item->getQuantity() : 0u;
  }

  InventoryComponent* inventory = nullptr;
  Page::InventoryPage* page = nullptr;
};

TEST_F(GearPageInventory, HoldingOverAStackConsumesItUnitByUnitEachHoldShorter)
{
  inventory->addItem(Name32("inventory_test_scrap"), 3u);
  // Starting from 30 carried, each scrap worth 25 gives 55, 80 and 105. The banked 50 must not
  // move.
  setPools(30.0f, 50.0f);
  openInventory();
  pointAt(Name32("inventory_test_scrap"));
  frames(1);
  EXPECT_TRUE(consumeEnabled());
  EXPECT_NE(UI::Component::Text::getText(page->legendText).find("Consume"), std::string::npos);

  // Each unit after 1.0, 0.9 and 0.81 s; the last restores the first hold time.
  input().reportInput("key_space", true);
  const struct
  {
    int frames;
    uint32_t left;
    float carried;
    // Each unit multiplies the hold time by 0.9: 1.0, 0.9, 0.81. At 60 frames a second that is 60,
    // 54 and 48.6, so 49 frames.
    float timeoutAfter;
  } units[] = {{60, 2u, 55.0f, 0.9f}, {54, 1u, 80.0f, 0.81f}, {49, 0u, 105.0f, 1.0f}};
  for (const auto& unit : units)
  {
    int taken = 0;
    // Steps until the experience arrives. The bound of three extra frames ends the loop when no
    // unit is consumed, and the checks below then fail instead of the test hanging.
    while (stats->getCurrentExperience() < unit.carried && taken < unit.frames + 3)
    {
      frames(1);
      ++taken;
    }
    EXPECT_NEAR(taken, unit.frames, 1) << unit.left;
    EXPECT_EQ(stats->getCurrentExperience(), unit.carried);
    EXPECT_EQ(quantityOf(Name32("inventory_test_scrap")), unit.left);
    // The hold time is a static member, so it belongs to no single page object and must be back at
    // 1.0 after the last unit.
    EXPECT_FLOAT_EQ(Page::InventoryPage::multiConsumeTimeout, unit.timeoutAfter) << unit.left;
  }
  EXPECT_FALSE(inventory->getItem(Name32("inventory_test_scrap"))) << "no empty stack stays";
  EXPECT_EQ(stats->getBankedExperience(), 50.0f);
  input().reportInput("key_space", false);
  frames(1);
}

TEST_F(GearPageInventory, ItemsThatAreNoTechScrapAreRefusedAndStayWhole)
{
  struct Case
  {
    Name32 type;
    int nextFilters;
    bool promptShown;
    // Drone ammunition is the one case that shows the prompt and is still refused when the key
    // goes down.
    bool refusedAtPress;
  };
  const Case cases[] = {
      {Vantrel::VTHelper::kDroneAmmoItem, 0, true, true},
      {Name32("inventory_test_plan"), 1, false, false},
      {Name32("inventory_test_worthless"), 0, false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.type.getString());
    inventory->removeAll(false);
    // A plan of level 0 is listed nowhere.
    inventory->addItem(c.type, 1u)->setItemLevel(1);
    openInventory();
    for (int i = 0; i < c.nextFilters; ++i)
      grid()->onInputAction(Page::kActionNextFilter);
    frames(1);

    pointAt(c.type);
    frames(1);
    EXPECT_EQ(consumeEnabled(), c.promptShown);
    const size_t notes = world.module->getNotifications().size();
    // Overwrites the last played sound. Otherwise the refusal sound of the ammunition case would
    // still be reported in the two cases after it.
    SoundSystem::playUISound(Name32("inventory_test_silence"), false);
    input().reportInput("key_space", true);
    // Longer than the 60 frames of a first hold, so an item that could be consumed would be gone
    // by now.
    frames(70);
    input().reportInput("key_space", false);
    frames(1);
    EXPECT_EQ(quantityOf(c.type), 1u);
    EXPECT_FALSE(page->getProgressTracker().getTrackedShape().valid());
    EXPECT_EQ(world.module->getNotifications().size() > notes, c.refusedAtPress);
    EXPECT_EQ(SoundSystem::getLastUISound() == Page::ProgressTracker::kSoundHoldRefused, c.refusedAtPress);
    // Closes the menu so that the next case opens it over its own inventory.
    states().popGameState();
  }
}

TEST_F(GearPageInventory, AHoldThatEndsOnAnotherCellConsumesNothing)
{
  inventory->addItem(Name32("inventory_test_scrap"), 2u);
  inventory->addItem(Vantrel::VTHelper::kDroneAmmoItem, 4u);
  setPools(0.0f, 0.0f);
  openInventory();
  pointAt(Name32("inventory_test_scrap"));
  frames(1);
  input().reportInput("key_space", true);
  frames(30);
  pointAt(Vantrel::VTHelper::kDroneAmmoItem);
  // The key is down for 30 + 40 = 70 frames, more than one full hold, but neither cell gets 60 of
  // them. Progress carried over from the scrap to the ammunition would complete here.
  frames(40);
  input().reportInput("key_space", false);
  frames(1);
  EXPECT_EQ(quantityOf(Name32("inventory_test_scrap")), 2u);
  EXPECT_EQ(quantityOf(Vantrel::VTHelper::kDroneAmmoItem), 4u);
  EXPECT_EQ(stats->getCurrentExperience(), 0.0f);
}
} // namespace
