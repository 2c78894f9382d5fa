// The character menu's gear page in a running game: the status bar's tech scrap and energy
// displays, the paperdoll's slot boxes and lines, and equipping from the item grid by input
// actions over frames.

#include "TesselCoreCameraComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreItemSet.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselUI3DShape.h"
#include "TesselUIImageSetManager.h"
#include "TesselUISystem.h"
#include "VTArmorItemData.h"
#include "VTDroneModuleItemData.h"
#include "VTEquipmentSets.h"
#include "VTGameStates.h"
#include "VTNextUIEquipRules.h"
#include "VTNextUIGameState.h"
#include "VTNextUIGearSlots.h"
#include "VTNextUIItemGrid.h"
#include "VTNextUIPageGear.h"
#include "VTMenuGameWorld.h"
#include "VTNextUIStatusBar.h"
#include "VTNextUITradeRules.h"
#include "game/VTTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;
namespace UI = Tessel::UI;

class GearPageMenu : public testing::Test
{
protected:
  void SetUp() override
  {
    player = world.module->getPlayer();
    ASSERT_NE(player, nullptr);
    stats = player->findComponent<CharacterStatsComponent>();
    inventory = player->findComponent<InventoryComponent>();
    ASSERT_NE(stats, nullptr);
    menu = dynamic_cast<Vantrel::NextUIGameState*>(states().getGameStateByName(Name32("NextUI")));
    ASSERT_NE(menu, nullptr);
    UI::Shape::setMainWindowSize(320.0f, 180.0f, true);
    // The cursor outlives the game of an earlier test: it starts away from every shape.
    UI::System::setCursorPosition(glm::vec2(-1.0f));
  }
  void TearDown() override { states().popAllGameStates(); }

  GameStateManager& states() { return *GameStateManager::getInstance(); }
  Next::InputSystem& input() { return *Globals::inputSystem; }
  void openCharacterMenu()
  {
    player->fireEvent(Vantrel::NextUIGameState::kEventOpenCharacterMenu, new ObjectEventArgs(player, player, 0u));
    ASSERT_EQ(states().getTopGameState(), menu);
    frames(3);
    // The page's tutorial shows on the first visit.
    if (menu->isHelpVisible())
    {
      input().queueInputAction(Vantrel::NextUIGameState::kActionCloseHelp, 0u);
      frames(2);
    }
  }
  // The shapes' fly-ins run on the frame's time.
  static void frames(int p_Count) { VTMenuTest::runMenuFrames(p_Count, true); }
  Vantrel::UINext::StatusBar& statusBar()
  {
    return *static_cast<Vantrel::UINext::StatusBar*>(menu->getWidget(Vantrel::UINext::kWidgetStatusBar));
  }
  static std::string text(Ref p_Shape) { return UI::Component::Text::getText(p_Shape).c_str(); }
  static float clockworkAngle(Ref p_Shape)
  {
    const auto* clockwork = UI::System::getShape(p_Shape)->getComponentByName<Tessel::UI3D::ClockworkComponent>();
    return clockwork != nullptr ? clockwork->getClockworkAngle() : -1.0f;
  }

  VantrelTest::TestWorld world;
  GameObject* player = nullptr;
  CharacterStatsComponent* stats = nullptr;
  InventoryComponent* inventory = nullptr;
  Vantrel::NextUIGameState* menu = nullptr;
};

// The carried share of all tech scrap turns the clockwork; the effect the pages slow down while
// scrap moves runs at the sheet's pace again whenever the bar is shown.
TEST_F(GearPageMenu, TheStatusBarShowsTheCarriedShareOfTechScrapAndRestoresItsEffectsPace)
{
  openCharacterMenu();
  Vantrel::UINext::StatusBar& bar = statusBar();
  struct Case
  {
    float carried;
    float banked;
    const char* carriedText;
    const char* bankedText;
    float radians;
  } const cases[] = {{0.0f, 0.0f, "0", "0", 0.0f}, {250.0f, 750.0f, "250", "750", 1.5707964f}, {1500.0f, 0.0f, "1.500", "0", 6.2831853f}};
  for (const Case& c : cases)
  {
    stats->setCurrentExperience(c.carried);
    stats->setBankedExperience(c.banked);
    bar.updateTechScrap();
    EXPECT_EQ(text(bar.getCarriedText()), c.carriedText);
    EXPECT_EQ(text(bar.getBankedText()), c.bankedText);
    EXPECT_NEAR(clockworkAngle(bar.getTechScrapClockwork()), c.radians, 1e-4f) << c.carried << " / " << c.banked;
  }
  const Ref effect = bar.getTechScrapFx();
  ASSERT_TRUE(effect.valid());
  const float pace = UI::Component::ParticleEffect::getParticleEffectSimulationSpeed(effect);
  UI::Component::ParticleEffect::setParticleEffectSimulationSpeed(effect, pace * 0.25f);
  bar.deactivate();
  EXPECT_FLOAT_EQ(UI::Component::ParticleEffect::getParticleEffectSimulationSpeed(effect), pace * 0.25f);
  bar.activate(menu->getCurrentPage());
  EXPECT_FLOAT_EQ(UI::Component::ParticleEffect::getParticleEffectSimulationSpeed(effect), pace);
}

// Each shown battery cell is the container's width shared among the larger of the energy cells
// and five, less 8 pixels, laid out from the left with equal gaps.
TEST_F(GearPageMenu, BatteryCellsShareTheContainerWidthAmongTheEnergyCells)
{
  openCharacterMenu();
  Vantrel::UINext::StatusBar& bar = statusBar();
  struct Case
  {
    int32_t maximum;
    int32_t charged;
    float shares; // the container's width is divided by this, then 8 pixels come off
  } const cases[] = {{700, 300, 7.0f}, {400, 200, 5.0f}};
  for (const Case& c : cases)
  {
    stats->setMaxMana(c.maximum);
    stats->setManaAbsolute(c.charged);
    bar.updateCharacterStats();
    const float width = UI::Shape::getSize(UI::Shape::getParent(bar.getFullCell(0u))).offsetX;
    const float cell = width / c.shares - 8.0f;
    const float gap = (width - c.shares * cell) / (c.shares - 1.0f);
    for (uint32_t i = 0u; i < 2u; ++i)
    {
      EXPECT_NEAR(UI::Shape::getSize(bar.getFullCell(i)).offsetX, cell, 1e-3f) << c.maximum;
      EXPECT_NEAR(UI::Shape::getPosition(bar.getFullCell(i)).offsetX, (gap + cell) * float(i), 1e-3f) << c.maximum;
    }
  }
}
} // namespace

namespace
{
class GearPageDressing : public GearPageMenu
{
protected:
  void SetUp() override
  {
    GearPageMenu::SetUp();
    stats->setCharacterLevel(60u);
    ItemTypeManager& types = *ItemTypeManager::getInstance();
    struct Piece
    {
      const char* name;
      uint32_t flags;
      float weight;
    } const pieces[] = {{"gear_test_head", Vantrel::VTHelper::kItemFlagHead, 4.0f},
                        {"gear_test_body", Vantrel::VTHelper::kItemFlagBody, 9.0f},
                        {"gear_test_arm", Vantrel::VTHelper::kItemFlagArms, 3.0f},
                        {"gear_test_leg", Vantrel::VTHelper::kItemFlagLegs, 5.0f},
                        {"gear_test_heavy_arm", Vantrel::VTHelper::kItemFlagArms, 7.0f}};
    for (const Piece& piece : pieces)
    {
      ItemType* type = types.getByName(Name32(piece.name));
      if (type == nullptr)
        type = types.addItemType(Name32(piece.name), piece.flags, Name32("gear_test_set"));
      Vantrel::ItemDataArmorPieceDesc desc;
      desc.PowerConsumption = piece.weight;
      type->createAdditionalData(Name32("ItemDataArmorPiece"), &desc);
    }
  }
  Ptr<ItemInstance> add(const char* p_Type, int32_t p_Level = 1)
  {
    return inventory->addItem(Name32(p_Type), 1u, false, false, false, false, 1.0f, p_Level, -1, 0);
  }
  uint32_t quantity(const char* p_Type) const
  {
    uint32_t count = 0u;
    for (const Ptr<ItemInstance>& item : inventory->getItems())
      count += item->getItemTypeName() == Name32(p_Type) ? item->getQuantity() : 0u;
    return count;
  }
  Vantrel::UINext::GearPage& page() { return *static_cast<Vantrel::UINext::GearPage*>(menu->getPage(0u)); }
  Vantrel::UINext::ItemGrid& grid() { return *static_cast<Vantrel::UINext::ItemGrid*>(menu->getWidget(Vantrel::UINext::kWidgetItemGrid)); }
  // Puts the piece on the player as the menu does, before the menu opens.
  void wear(const Ptr<ItemInstance>& p_Piece, uint32_t p_Slot)
  {
    Vantrel::UINext::MenuContext& context = *menu->getContext();
    Vantrel::Helper::populateGameObjectCache(context);
    Vantrel::VTHelper::equipArmorPiece(inventory, context.menuCharacter, Vantrel::VTHelper::kGearSlotPieceKind[p_Slot], nullptr,
                                       p_Piece.get(), true);
  }
  // The grid open on the slot's filter, or on the filter of all gear (from the last leg slot).
  void openFilter(uint32_t p_Filter)
  {
    if (grid().getOwningPage() != nullptr)
      act(Vantrel::NextUIGameState::kActionCloseMenu);
    openSlot(p_Filter < Vantrel::UINext::kAllGearFilter ? p_Filter : 7u);
    if (p_Filter == Vantrel::UINext::kAllGearFilter)
      act(Vantrel::UINext::kActionNextFilter);
    ASSERT_EQ(page().gridSetup.currentFilter, p_Filter);
  }
  void pointOffTheGrid()
  {
    UI::System::setCursorPosition(glm::vec2(1.0f, 1.0f));
    frames(1);
  }
  void pointAt(Ref p_Shape) { UI::System::setCursorPosition(UI::Shape::getScreenPosition(p_Shape)); }
  void act(Name32 p_Action)
  {
    input().queueInputAction(p_Action, 0u);
    frames(2);
  }
  void openSlot(uint32_t p_Slot)
  {
    pointAt(page().paperdoll.slots[p_Slot].slotShape);
    frames(1);
    act(Vantrel::UINext::kActionGearSlotSelect);
    // The grid flies in.
    frames(20);
  }
  // Points at the grid cell that shows the item.
  void pointAtItem(const ItemInstance* p_Item)
  {
    auto* grid = static_cast<Vantrel::UINext::ItemGrid*>(menu->getWidget(Vantrel::UINext::kWidgetItemGrid));
    for (uint32_t row = 0u; row < 3u; ++row)
      for (uint32_t column = 0u; column < 5u; ++column)
        if (grid->getCell(column, row).item == p_Item)
        {
          pointAt(grid->getCell(column, row).cellShape);
          frames(1);
          return;
        }
    FAIL() << "no cell shows the item";
  }
};
} // namespace

namespace
{
// Opening the menu shows every slot box empty and writes the empty slots into the active set;
// a slot chosen opens the grid on its filter, and an arm piece picked there is worn in that
// slot, shown in its box once the grid closes and kept in the active set.
TEST_F(GearPageDressing, ChoosingASlotOpensItsFilterAndThePiecePickedThereIsWornAndStored)
{
  Vantrel::EquipmentSets& sets = *Vantrel::VTHelper::getEquipmentSets();
  sets.gearItemTypeNames[sets.activeSet][4] = Name32("gear_test_stale");
  sets.gearItemLevels[sets.activeSet][4] = 3;
  const Ptr<ItemInstance> arm = add("gear_test_arm", 2);
  openCharacterMenu();
  ASSERT_EQ(menu->getCurrentPage(), &page());
  for (uint32_t slot = 2u; slot < 8u; ++slot)
  {
    EXPECT_TRUE(UI::Shape::getVisible(page().paperdoll.slots[slot].emptyGroup)) << slot;
    EXPECT_FALSE(UI::Shape::getVisible(page().paperdoll.slots[slot].filledGroup)) << slot;
  }
  EXPECT_EQ(sets.gearItemTypeNames[sets.activeSet][4], Name32::Blank);
  EXPECT_EQ(sets.gearItemLevels[sets.activeSet][4], -1);

  openSlot(4u);
  auto* grid = static_cast<Vantrel::UINext::ItemGrid*>(menu->getWidget(Vantrel::UINext::kWidgetItemGrid));
  EXPECT_EQ(grid->getOwningPage(), &page());
  EXPECT_EQ(page().gridSetup.currentFilter, 4u);
  pointAtItem(arm.get());
  act(Vantrel::UINext::kActionEquipItem);
  EXPECT_TRUE(arm->isEquipped());
  EXPECT_EQ(Vantrel::VTHelper::getEquippedGearItem(4u, *menu->getContext()), arm.get());
  EXPECT_EQ(sets.gearItemTypeNames[sets.activeSet][4], Name32("gear_test_arm"));
  EXPECT_EQ(sets.gearItemLevels[sets.activeSet][4], 2);

  act(Vantrel::NextUIGameState::kActionCloseMenu);
  EXPECT_EQ(grid->getOwningPage(), nullptr);
  EXPECT_EQ(states().getTopGameState(), menu);
  EXPECT_TRUE(UI::Shape::getVisible(page().paperdoll.slots[4].filledGroup));
  EXPECT_NE(text(page().paperdoll.slots[4].nameText).find("Tier II"), std::string::npos) << text(page().paperdoll.slots[4].nameText);
}
} // namespace

namespace
{
// Under the filter of all gear an arm piece that is not worn fills the right arm first, then the
// left; with both filled it replaces the side its left mark names. Picking a worn piece again
// takes it off.
TEST_F(GearPageDressing, UnderAllGearArmPiecesFillTheFreeSideAndAWornPieceComesOff)
{
  const Ptr<ItemInstance> arms[3] = {add("gear_test_arm", 1), add("gear_test_arm", 2), add("gear_test_arm", 3)};
  openCharacterMenu();
  openSlot(7u);
  act(Vantrel::UINext::kActionNextFilter);
  ASSERT_EQ(page().gridSetup.currentFilter, Vantrel::UINext::kAllGearFilter);
  const auto worn = [this](uint32_t p_Slot) { return Vantrel::VTHelper::getEquippedGearItem(p_Slot, *menu->getContext()); };
  struct Step
  {
    int picked;
    bool leftMark;
    const ItemInstance* right;
    const ItemInstance* left;
  } const steps[] = {
      {0, false, arms[0].get(), nullptr},       // both free: the right arm
      {1, false, arms[0].get(), arms[1].get()}, // the right taken: the left arm
      {2, true, arms[0].get(), arms[2].get()},  // both taken, marked left: replaces the left
      {2, false, arms[0].get(), nullptr},       // worn already: taken off
  };
  for (const Step& step : steps)
  {
    arms[step.picked]->setLeftEquipped(step.leftMark || arms[step.picked]->isLeftEquipped());
    pointAtItem(arms[step.picked].get());
    act(Vantrel::UINext::kActionEquipItem);
    EXPECT_EQ(worn(4u), step.right) << "picking arm " << step.picked;
    EXPECT_EQ(worn(5u), step.left) << "picking arm " << step.picked;
  }
}

// A whole set can be put on when the inventory holds a head and a body piece and two arm and
// leg pieces of it and their weight fits the capacity (the character level here).
TEST_F(GearPageDressing, AWholeSetNeedsEveryPieceAndRoomForItsWeight)
{
  openCharacterMenu();
  const Ptr<ItemInstance> head = add("gear_test_head");
  for (const char* piece : {"gear_test_body", "gear_test_arm", "gear_test_leg", "gear_test_leg"})
    add(piece);
  // Head 4 + body 9 + arms 2 x 3 + legs 2 x 5 = 29.
  struct Case
  {
    bool secondArm;
    uint32_t level;
    bool possible;
    uint32_t reason;
  } const cases[] = {{false, 60u, false, Vantrel::VTHelper::kItemSetIncomplete},
                     {true, 28u, false, Vantrel::VTHelper::kItemSetTooHeavy},
                     {true, 29u, true, 0u}};
  for (const Case& c : cases)
  {
    if (c.secondArm && quantity("gear_test_arm") < 2u)
      add("gear_test_arm");
    stats->setCharacterLevel(c.level);
    uint32_t reason = 0u;
    EXPECT_EQ(Vantrel::VTHelper::canEquipItemSet(head.get(), &reason), c.possible) << c.level;
    EXPECT_EQ(reason, c.reason) << c.level;
  }
  const Ptr<ItemInstance> loose = inventory->addItem(Name32("item_weapon_demo_blade"), 1u, false, false, false, false, 1.0f, -1, -1, 0);
  EXPECT_FALSE(Vantrel::VTHelper::canEquipItemSet(loose.get(), nullptr));
}
} // namespace

namespace
{
// With three pieces of a set worn its half bonus is active: each worn piece of that set shows
// the half-set icon, a piece of a set without an active bonus the off icon, and the weapon box
// none. Each box's line ends where its bone is on screen; a bone the skeleton lacks leaves the
// line end where it was.
TEST_F(GearPageDressing, SlotBoxesShowTheirSetBonusStateAndTheirLinesFollowTheBones)
{
  ItemSetManager& sets = *ItemSetManager::getInstance();
  for (const char* name : {"gear_test_set", "gear_test_other"})
  {
    ItemSet* set = sets.add(Name32(name));
    set->addBonusRow(3u, Name32((std::string(name) + "_half").c_str()));
    set->addBonusRow(6u, Name32((std::string(name) + "_full").c_str()));
  }
  ItemType* otherLeg = ItemTypeManager::getInstance()->addItemType(Name32("gear_test_other_leg"), Vantrel::VTHelper::kItemFlagLegs,
                                                                   Name32("gear_test_other"));
  Vantrel::ItemDataArmorPieceDesc desc;
  otherLeg->createAdditionalData(Name32("ItemDataArmorPiece"), &desc);
  Vantrel::UINext::MenuContext& context = *menu->getContext();
  Vantrel::Helper::populateGameObjectCache(context);
  struct Worn
  {
    const char* type;
    uint32_t slot;
    const char* icon;
  } const worn[] = {{"gear_test_head", 2u, "icon_char_setboni_half"},
                    {"gear_test_body", 3u, "icon_char_setboni_half"},
                    {"gear_test_arm", 4u, "icon_char_setboni_half"},
                    {"gear_test_other_leg", 6u, "0x5BB70A37"}};
  for (const Worn& piece : worn)
    Vantrel::VTHelper::equipArmorPiece(inventory, context.menuCharacter, Vantrel::VTHelper::kGearSlotPieceKind[piece.slot], nullptr,
                                       add(piece.type).get(), true);
  const Ptr<ItemInstance> blade = inventory->addItem(Name32("item_weapon_demo_blade"), 1u, false, false, false, false, 1.0f, -1, -1, 0);
  Vantrel::VTHelper::equipWeapon(inventory, context.playerGear.getLive(), context.menuCharacterGear.getLive(), context.menuCharacter,
                                 nullptr, blade.get());
  auto* skeleton = context.menuCharacter->findComponent<SkeletalAnimationComponent>();
  ASSERT_NE(skeleton, nullptr);
  // A skeleton of the jaw alone: the right leg's bone is missing.
  context.menuCharacter->findComponent<ModelComponent>()->m_Skeleton = Skeleton();
  skeleton->setBoneLocalPosition(Name32("RigFaceJaw"), glm::vec3(0.0f, 170.0f, 10.0f));
  openCharacterMenu();
  Vantrel::UINext::GearPage::Paperdoll& paperdoll = page().paperdoll;
  const auto image = [](Ref p_Image) { return UI::Component::Image::getImageName(p_Image); };
  for (const Worn& piece : worn)
  {
    const Ref icon = paperdoll.slots[piece.slot].setBonusImage;
    EXPECT_TRUE(UI::Component::Image::isImageEnabled(icon)) << piece.type;
    const Name32 expected = piece.icon[0] == '0' ? Name32(0x5bb70a37u) : Name32(piece.icon);
    EXPECT_EQ(image(icon), expected) << piece.type;
  }
  ASSERT_TRUE(UI::Shape::getVisible(paperdoll.slots[0].filledGroup));
  EXPECT_FALSE(UI::Component::Image::isImageEnabled(paperdoll.slots[0].setBonusImage));

  const Ref jaw = paperdoll.slots[2].lineEnd;
  const Ref leg = paperdoll.slots[7].lineEnd;
  const Tessel::Math2::UVector2 rest{0.25f, 0.0f, -0.25f, 0.0f};
  UI::Shape::setPosition(leg, rest);
  frames(1);
  glm::vec3 world(0.0f);
  ASSERT_TRUE(skeleton->getBoneWorldPosition(Name32("RigFaceJaw"), world));
  const glm::vec2 screen = CameraComponent::getTransformedPositionFor3DUI(world, nullptr, nullptr);
  const Tessel::Math2::UVector2 end = UI::Shape::getPosition(jaw);
  EXPECT_NEAR(end.scaleX, screen.x - 0.5f, 1e-5f);
  EXPECT_NEAR(end.scaleY, 0.5f - screen.y, 1e-5f);
  EXPECT_FLOAT_EQ(UI::Shape::getPosition(leg).scaleX, rest.scaleX);
  EXPECT_FLOAT_EQ(UI::Shape::getPosition(leg).scaleY, rest.scaleY);
  sets.clear();
}
} // namespace

namespace
{
// The favourite action flips the mark of the item under the cursor, both ways; browsing past
// the end of the grid's list in the comparison keeps the shown entry.
TEST_F(GearPageDressing, FavouritesToggleAndBrowsingStopsAtTheListsEnd)
{
  const Ptr<ItemInstance> head = add("gear_test_head");
  openCharacterMenu();
  openSlot(2u);
  pointAtItem(head.get());
  for (const bool favourite : {true, false})
  {
    act(Vantrel::UINext::kActionToggleFavourite);
    EXPECT_EQ(head->isFavorite(), favourite);
  }
  act(Vantrel::UINext::kActionToggleComparison);
  ASSERT_TRUE(page().comparing);
  const auto& items = static_cast<Vantrel::UINext::ItemGrid*>(menu->getWidget(Vantrel::UINext::kWidgetItemGrid))->getItems();
  for (size_t i = 0u; i < items.size() + 2u; ++i)
    act(Vantrel::UINext::kActionNextItem);
  EXPECT_LT(page().browseOffset, static_cast<int32_t>(items.size()));
  act(Vantrel::NextUIGameState::kActionCloseMenu);
  EXPECT_FALSE(page().comparing);
  EXPECT_EQ(page().browseOffset, 0);
}
} // namespace

namespace
{
// Hovering an armour piece previews on the weight gauge what putting it on would change: a worn
// piece its own weight off, any other the change against the piece in the slot its filter
// compares (none under the filter of all gear); the weight text turns red as soon as the
// preview passes the capacity, before anything is put on.
TEST_F(GearPageDressing, HoveringAPiecePreviewsTheWeightChangeAgainstTheComparedSlot)
{
  const Ptr<ItemInstance> head = add("gear_test_head");
  const Ptr<ItemInstance> arm = add("gear_test_arm");
  const Ptr<ItemInstance> heavy = add("gear_test_heavy_arm");
  wear(head, 2u);
  wear(arm, 4u);
  // Worn: head 4 + right arm 3.
  ASSERT_EQ(Vantrel::Helper::Stats::getPlayerGearWeight(), 7);
  openCharacterMenu();
  struct Case
  {
    const char* what;
    uint32_t filter;
    const ItemInstance* hovered;
    uint32_t capacity;
    int32_t change;
    bool red;
  } const cases[] = {
      {"a heavier arm against the worn right arm", 4u, heavy.get(), 60u, 4, false},
      {"the same arm under all gear, against nothing", Vantrel::UINext::kAllGearFilter, heavy.get(), 60u, 7, false},
      {"against the right arm it still fits", 4u, heavy.get(), 11u, 4, false},
      {"against nothing it passes the capacity", Vantrel::UINext::kAllGearFilter, heavy.get(), 11u, 7, true},
      {"the worn head comes off", 2u, head.get(), 60u, -4, false},
      {"the worn right arm comes off", 4u, arm.get(), 60u, -3, false},
  };
  Vantrel::UINext::StatusBar& bar = statusBar();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    stats->setCharacterLevel(c.capacity);
    openFilter(c.filter);
    pointOffTheGrid();
    pointAtItem(c.hovered);
    // The preview's hand stops at the full turn.
    const float expected = std::min(float(7 + c.change) / float(c.capacity), 1.0f) * 6.2831853f;
    EXPECT_NEAR(clockworkAngle(bar.getWeightPreviewClockwork()), expected, 1e-4f);
    const auto* weight = UI::System::getShape(bar.getWeightText())->getComponentByName<Tessel::UI3D::TextComponent>();
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(weight->getColorText() == glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), c.red);
    EXPECT_TRUE(head->isEquipped() && arm->isEquipped() && !heavy->isEquipped()) << "hovering puts nothing on";
  }
  pointOffTheGrid();
  EXPECT_NEAR(clockworkAngle(bar.getWeightPreviewClockwork()), clockworkAngle(bar.getWeightClockwork()), 1e-5f)
      << "off the items the gauge previews no change";
}

// The level preview in the comparison stays between the item's entry level (0 for weapons) and
// the playthrough's cap; a preview left on one slot's item does not carry over to the next
// slot opened.
TEST_F(GearPageDressing, TheLevelPreviewStaysBetweenTheEntryLevelAndTheCap)
{
  struct Case
  {
    const char* what;
    const char* type;
    uint32_t filter;
    int32_t level;
    int32_t playthrough;
    int downs;
    int ups;
    int32_t offset;
  } const cases[] = {
      {"armour from level 1 up to the cap of 10", "gear_test_head", 2u, 1, 0, 1, 10, 9},
      {"a weapon down to level 0 and no further", "item_weapon_demo_blade", 0u, 1, 0, 2, 0, -1},
      {"a later playthrough: from 11 up to 20", "gear_test_body", 3u, 11, 1, 1, 12, 9},
  };
  std::vector<Ptr<ItemInstance>> items;
  for (const Case& c : cases)
    items.push_back(add(c.type, c.level));
  openCharacterMenu();
  for (size_t i = 0u; i < std::size(cases); ++i)
  {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    menu->getContext()->playthroughNumber = c.playthrough;
    openFilter(c.filter);
    EXPECT_EQ(page().previewLevelOffset, 0) << "a new slot starts without a preview";
    pointAtItem(items[i].get());
    act(Vantrel::UINext::kActionToggleComparison);
    ASSERT_TRUE(page().comparing);
    for (int down = 0; down < c.downs; ++down)
      act(Vantrel::UINext::kActionPreviewLevelDown);
    for (int up = 0; up < c.ups; ++up)
      act(Vantrel::UINext::kActionPreviewLevelUp);
    EXPECT_EQ(page().previewLevelOffset, c.offset);
    act(Vantrel::NextUIGameState::kActionCloseMenu);
    ASSERT_FALSE(page().comparing);
  }
}

// Closing the comparison moves the grid's selection to the item browsed to: an item in a row
// below the visible ones scrolls the grid until that row is the last visible one.
TEST_F(GearPageDressing, ClosingTheComparisonScrollsToTheBrowsedItem)
{
  for (int i = 0; i < 18; ++i)
    add("gear_test_head", 1 + i % 10);
  openCharacterMenu();
  openFilter(2u);
  // The heads fill more rows than the three shown (the player's own bare head among them).
  const int last = int(grid().getItems().size()) - 1;
  ASSERT_GE(last / 5, 3);
  struct Case
  {
    int browsed;
    int16_t scrollRow;
  } const cases[] = {{7, 0}, {last, int16_t(last / 5 - 2)}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.browsed);
    openFilter(2u);
    pointAt(grid().getCell(0u, 0u).cellShape);
    frames(1);
    const ItemInstance* browsed = grid().getItems()[size_t(c.browsed)];
    act(Vantrel::UINext::kActionToggleComparison);
    for (int step = 0; step < c.browsed; ++step)
      act(Vantrel::UINext::kActionNextItem);
    ASSERT_EQ(page().browseOffset, c.browsed);
    act(Vantrel::NextUIGameState::kActionCloseMenu);
    EXPECT_EQ(page().browseOffset, 0);
    EXPECT_EQ(grid().getScrollRow(), c.scrollRow);
    if (c.scrollRow > 0)
    {
      const Vantrel::UINext::ItemGridCell& cell = grid().getCell(uint32_t(c.browsed % 5), 2u);
      EXPECT_EQ(cell.item, browsed);
    }
  }
}

// Under the drone module's filter the drone is shown alone: the menu character's model and its
// dressed children go and the drone fades in, also after a module is put on there; back in the
// overview the character returns and the drone dissolves.
TEST_F(GearPageDressing, TheDroneFilterShowsTheDroneAloneUntilTheOverviewReturns)
{
  ItemType* type = ItemTypeManager::getInstance()->getByName(Name32("gear_test_module"));
  if (type == nullptr)
  {
    type = ItemTypeManager::getInstance()->addItemType(Name32("gear_test_module"), Vantrel::VTHelper::kItemFlagDroneModule);
    Vantrel::ItemDataDroneModuleDesc desc;
    ASSERT_TRUE(type->createAdditionalData(Name32("ItemDataDroneModule"), &desc));
  }
  const Ptr<ItemInstance> module = add("gear_test_module");
  Vantrel::UINext::MenuContext& context = *menu->getContext();
  Vantrel::Helper::populateGameObjectCache(context);
  ASSERT_NE(context.playerDrone, nullptr);
  ASSERT_NE(context.menuCharacterChild, nullptr);
  context.playerDrone->setActive(true);
  openCharacterMenu();
  GameObject& character = *context.menuCharacter;
  const auto* model = character.findComponent<ModelComponent>();
  const auto* droneModel = context.menuCharacterChild->findComponent<ModelComponent>();
  ASSERT_NE(model, nullptr);
  ASSERT_NE(droneModel, nullptr);
  GameObject* head = character.getChildByName(Name32("head"));
  ASSERT_NE(head, nullptr);
  const auto droneAlone = [&](bool p_Alone) {
    EXPECT_EQ(model->getModelVisible(), !p_Alone);
    EXPECT_EQ(head->isActive(), !p_Alone);
    EXPECT_EQ(droneModel->getModelVisible(), p_Alone);
    EXPECT_EQ(droneModel->getDissolveState(), p_Alone ? 0u : 2u);
  };
  EXPECT_TRUE(UI::Shape::getVisible(page().paperdoll.slots[1].slotShape)) << "the drone's slot shows while the drone is active";
  droneAlone(false);
  openFilter(Vantrel::UINext::kDroneModuleFilter);
  {
    SCOPED_TRACE("the drone's filter");
    droneAlone(true);
  }
  pointAtItem(module.get());
  act(Vantrel::UINext::kActionEquipItem);
  ASSERT_TRUE(module->isEquipped());
  {
    SCOPED_TRACE("after putting a module on");
    droneAlone(true);
  }
  act(Vantrel::NextUIGameState::kActionCloseMenu);
  {
    SCOPED_TRACE("back in the overview");
    droneAlone(false);
  }
}
} // namespace

namespace
{
// An arm piece worn on the right arm is dimmed under the left arm's filter, and picking it there
// does nothing: a piece is worn on one side only.
TEST_F(GearPageDressing, IngameMenuLetterAPieceWornOnTheOtherArmIsDimmedAndStaysThere)
{
  const Ptr<ItemInstance> arm = add("gear_test_arm", 2);
  openCharacterMenu();
  openSlot(4u);
  pointAtItem(arm.get());
  act(Vantrel::UINext::kActionEquipItem);
  ASSERT_EQ(Vantrel::VTHelper::getEquippedGearItem(4u, *menu->getContext()), arm.get());
  openFilter(5u);
  const Vantrel::UINext::ItemGridCell* shown = nullptr;
  for (uint32_t row = 0u; row < 3u && shown == nullptr; ++row)
    for (uint32_t column = 0u; column < 5u; ++column)
      if (grid().getCell(column, row).item == arm.get())
        shown = &grid().getCell(column, row);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->dimmed);
  EXPECT_FLOAT_EQ(UI::Shape::getAlphaValue(shown->iconShape), 0.5f);
  pointAtItem(arm.get());
  act(Vantrel::UINext::kActionEquipItem);
  EXPECT_EQ(Vantrel::VTHelper::getEquippedGearItem(4u, *menu->getContext()), arm.get());
  EXPECT_EQ(Vantrel::VTHelper::getEquippedGearItem(5u, *menu->getContext()), nullptr);
  // Under its own side's filter the worn piece is not dimmed.
  openFilter(4u);
  for (uint32_t row = 0u; row < 3u; ++row)
    for (uint32_t column = 0u; column < 5u; ++column)
      if (grid().getCell(column, row).item == arm.get())
        EXPECT_FALSE(grid().getCell(column, row).dimmed);
}

// A whole set takes the place of every armour piece worn, also of pieces of other sets: their
// weight leaves the sum before the set's is added.
TEST_F(GearPageDressing, IngameMenuLetterASetFitsInThePlaceOfAnotherSetsPieces)
{
  ItemType* other = ItemTypeManager::getInstance()->getByName(Name32("gear_test_other_body"));
  if (other == nullptr)
  {
    other = ItemTypeManager::getInstance()->addItemType(Name32("gear_test_other_body"), Vantrel::VTHelper::kItemFlagBody,
                                                        Name32("gear_test_other_set"));
    Vantrel::ItemDataArmorPieceDesc desc;
    desc.PowerConsumption = 20.0f;
    other->createAdditionalData(Name32("ItemDataArmorPiece"), &desc);
  }
  const Ptr<ItemInstance> worn = add("gear_test_other_body");
  wear(worn, 3u);
  ASSERT_TRUE(worn->isEquipped());
  const Ptr<ItemInstance> head = add("gear_test_head");
  for (const char* piece : {"gear_test_body", "gear_test_arm", "gear_test_arm", "gear_test_leg", "gear_test_leg"})
    add(piece);
  openCharacterMenu();
  // The set weighs 29; with 20 worn now the capacity of 29 holds it only in the worn piece's place.
  stats->setCharacterLevel(29u);
  uint32_t reason = 0u;
  EXPECT_TRUE(Vantrel::VTHelper::canEquipItemSet(head.get(), &reason));
  EXPECT_EQ(reason, 0u);
}

// Closing the comparison after browsing back above the rows shown scrolls the grid up to the
// browsed item.
TEST_F(GearPageDressing, IngameMenuLetterClosingTheComparisonScrollsUpToTheBrowsedItem)
{
  for (int i = 0; i < 18; ++i)
    add("gear_test_head", 1 + i % 10);
  openCharacterMenu();
  openFilter(2u);
  ASSERT_GE(int(grid().getItems().size()) / 5, 3);
  act(Vantrel::UINext::kActionGridScrollDown);
  ASSERT_EQ(grid().getScrollRow(), 1);
  pointAt(grid().getCell(0u, 0u).cellShape);
  frames(1);
  const ItemInstance* first = grid().getItems()[0];
  act(Vantrel::UINext::kActionToggleComparison);
  for (int step = 0; step < 5; ++step)
    act(Vantrel::UINext::kActionPreviousItem);
  ASSERT_EQ(page().browseOffset, -5);
  act(Vantrel::NextUIGameState::kActionCloseMenu);
  EXPECT_EQ(grid().getScrollRow(), 0);
  EXPECT_EQ(grid().getCell(0u, 0u).item, first) << "the cells show the rows the grid says";
}

// The engine may leave the menu while a slot's pose is shown (a new game pops it): the menu
// character goes back to the overview pose at once, as the page's own close would put it.
TEST_F(GearPageDressing, IngameMenuLetterLeavingTheMenuPutsTheCharacterBackInTheOverviewPose)
{
  openCharacterMenu();
  GameObject* character = menu->getContext()->menuCharacter;
  ASSERT_NE(character, nullptr);
  const glm::vec3 overview = character->getWorldPosition();
  openSlot(4u);
  frames(40);
  ASSERT_GT(glm::length(character->getWorldPosition() - overview), 1.0f) << "the slot's pose stands elsewhere";
  states().popGameState();
  ASSERT_NE(states().getTopGameState(), menu);
  frames(2);
  EXPECT_LT(glm::length(character->getWorldPosition() - overview), 1e-3f);
}

// A page whose grid has new items marks its navigation button with the new-items picture of
// the menu's image set.
TEST_F(GearPageDressing, IngameMenuLetterANewPieceMarksTheGearPagesButtonWithItsPicture)
{
  const Ptr<ItemInstance> arm = add("gear_test_arm", 2);
  arm->setNew(true);
  openCharacterMenu();
  const Vantrel::UINext::NavigationButton& button = Vantrel::NextUIGameState::getPageSet(0u).buttons[0];
  ASSERT_TRUE(UI::Shape::getVisible(button.marker));
  const Name32 picture = UI::Component::Image::getImageName(button.markerImage);
  EXPECT_EQ(picture, Name32(0xC4E506BEu));
  const Tessel::UI::ImageSet* set = Tessel::UI::ImageSetManager::findObjectByName(Name32("vt_ui_next"), false);
  ASSERT_NE(set, nullptr);
  EXPECT_NE(set->getImageByName(picture), nullptr) << "the shipped image set draws the mark";
}
} // namespace
