// The crafting menu running: the construct and upgrade pages opened by the crafting event in a
// running game, their held confirm buttons driven over frames through the menu's bindings, the
// hold time that shrinks while the player keeps building, the refusals, and a material
// shortfall covered on the conversion panel before building.

#include "TesselCoreInputSystem.h"
#include "TesselCoreObjectEventQueue.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUISystem.h"
#include "VTArmorItemData.h"
#include "VTDroneModuleItemData.h"
#include "VTGameplay.h"
#include "VTGameStates.h"
#include "VTNextUICrafting.h"
#include "VTNextUIItemGrid.h"
#include "VTNextUIMaterialConversionPanel.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUIPageConstructItem.h"
#include "VTNextUIPageUpgradeItem.h"
#include "VTNextUITradeRules.h"
#include "VTCraftingEvents.h"
#include "VTMenuGameWorld.h"
#include "VTWeaponItemData.h"
#include "game/VTTestWorld.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace CraftingPagesTest
{
using namespace Tessel::Core;
using namespace Vantrel::VTHelper;
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;
namespace UI = Tessel::UI;
namespace Menu = Vantrel::UINext;

// Drives the construct and upgrade pages through a live menu: the fixture registers a few item
// types, fires the crafting event, points the cursor at a grid cell and holds or taps keys while
// frames run. Results are read from the player's inventory, the experience pools, the menu
// context's material table and the last interface sound, so input, page and transaction are
// covered together. Tests that open the menu hand out items first, because these decide the page,
// and stock materials afterwards. The last two tests skip the pages and call the crafting helpers
// directly.
const Name32 kArm("crafting_run_arm");
const Name32 kArmPlan("crafting_run_arm_plan");
const Name32 kBlade("crafting_run_blade");
const Name32 kSoundRefused(0xc152c7a5u);
using VTMenuTest::EventCount;
using VTMenuTest::kEventWeaponMaxed;

// The test framework builds a new fixture, and so a new world, for each test. The raw pointers
// below are borrowed, not owned: set-up fetches them again each time, and nothing may keep them
// past the test.
class CraftingPages : public testing::Test
{
protected:
  void SetUp() override
  {
    ItemTypeManager& types = *ItemTypeManager::getInstance();
    for (const char* word : Menu::kMaterialCategoryWords)
    {
      for (int tier = 1; tier <= 20; ++tier)
      {
        char name[64];
        // The tier is padded to two digits, so tier 3 of a category ends in "tier_03" and tier 12
        // in "tier_12". The lookup below depends on this exact spelling to find materials that are
        // already registered.
        std::snprintf(name, sizeof(name), "item_material_%s_tier_%02d", word, tier);
        // A material's type carries its tier as its item level, as the shipped data does.
        if (types.getByName(Name32(name)) == nullptr)
        {
          ItemType* material = types.addItemType(Name32(name), kItemFlagMaterial);
          material->setStackable(true);
          material->setItemLevel(tier);
        }
      }
    }
    // Item types can still be registered from an earlier test. The arm stands for the whole block:
    // arm, plan and blade are added together, so a type added here later is skipped as well
    // whenever the arm is already known.
    if (types.getByName(kArm) == nullptr)
    {
      ItemType* arm = types.addItemType(kArm, kItemFlagArms);
      Vantrel::ItemDataArmorPieceDesc armDesc;
      armDesc.CraftingCost = 100;
      // One arm takes 10 materials. The counts in the tests build on this: 20 pay for a pair, 9
      // are one short, and 8 need a conversion that yields 2.
      armDesc.CraftingMaterialCost = 10;
      ASSERT_TRUE(arm->createAdditionalData(Name32("ItemDataArmorPiece"), &armDesc));
      // A plan carries the category of its product.
      ItemType* plan = types.addItemType(kArmPlan, kItemFlagConstructionPlan | kItemFlagArms);
      Vantrel::ItemDataConstructionPlanDesc planDesc;
      planDesc.ItemTypeName = kArm;
      ASSERT_TRUE(plan->createAdditionalData(Name32("ItemDataConstructionPlan"), &planDesc));
      ItemType* blade = types.addItemType(kBlade, kItemFlagWeapon);
      Vantrel::ItemDataWeaponDesc bladeDesc;
      // An upgrade of the blade to level 9 or 10 takes 2 materials, which the upgrade test uses to
      // tell a paid step from a refused one.
      bladeDesc.MaxUpgradeMaterialCost = 2;
      ASSERT_TRUE(blade->createAdditionalData(Name32("ItemDataWeapon"), &bladeDesc));
    }
    player = world.module->getPlayer();
    ASSERT_NE(player, nullptr);
    inventory = player->findComponent<InventoryComponent>();
    stats = player->findComponent<CharacterStatsComponent>();
    menu = dynamic_cast<Vantrel::NextUIGameState*>(states().getGameStateByName(Name32("NextUI")));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->hasSheets());
    UI::Shape::setMainWindowSize(320.0f, 180.0f, true);
    // Both hold times are static members that shrink with repeated building, so a value left by an
    // earlier test would make the frame counts here wrong. They start again at 0.8 s.
    Menu::ConstructItemPage::constructHoldTime = 0.8f;
    Menu::UpgradeItemPage::upgradeHoldTime = 0.8f;
    // The cursor outlives the game of an earlier test: it starts away from every shape.
    UI::System::setCursorPosition(glm::vec2(-1.0f));
  }
  void TearDown() override
  {
    // The states are closed first, so that events they may queue on the player while closing are
    // dropped by the next call too. Both steps need the world, which lives until the fixture is
    // destroyed.
    states().popAllGameStates();
    ObjectEventQueue::forget(*player);
  }

  GameStateManager& states() { return *GameStateManager::getInstance(); }
  Next::InputSystem& input() { return *Globals::inputSystem; }
  Menu::MenuContext& context() { return *Menu::getMenuContext(); }
  // The engine's frame moves the animations on: the closed help overlay fades out and goes.
  static void frames(int p_Count) { VTMenuTest::runMenuFrames(p_Count, true); }
  // Opens the menu through its event and leaves it ready for input. The page number is an
  // expectation and not a request: it is compared at the end, while the event is fired without it.
  // What the player owns must therefore be set up before the call. A failed assertion leaves this
  // helper, not the calling test.
  void openCrafting(uint32_t p_Page)
  {
    player->fireEvent(Vantrel::NextUIGameState::kEventOpenCraftingMenu, new ObjectEventArgs(player, player, 0u));
    ASSERT_EQ(states().getTopGameState(), menu);
    // The page's tutorial shows on the first visit; the grid flies in to its slot meanwhile.
    frames(2);
    input().queueInputAction(Vantrel::NextUIGameState::kActionCloseHelp, 0u);
    frames(30);
    ASSERT_EQ(menu->getCurrentPage(), menu->getPage(p_Page));
  }
  Menu::ItemGrid& grid() { return *static_cast<Menu::ItemGrid*>(menu->getWidget(Menu::kWidgetItemGrid)); }
  Menu::PanelMaterialConversion& panel()
  {
    return *static_cast<Menu::PanelMaterialConversion*>(menu->getWidget(Menu::kWidgetMaterialConversion));
  }
  // The cursor on the grid cell that shows the item.
  void pointAt(const ItemInstance* p_Item)
  {
    // Looks through the 25 cells at columns and rows 0 to 4 and stops at the first one holding
    // this very instance, so two items of the same type are told apart. One frame then runs to let
    // the menu notice the new cursor position. If no cell matches, the failure is recorded but the
    // calling test goes on with the cursor where it was.
    for (uint32_t row = 0u; row < 5u; ++row)
    {
      for (uint32_t column = 0u; column < 5u; ++column)
      {
        const Menu::ItemGridCell& cell = grid().getCell(column, row);
        if (cell.item == p_Item)
        {
          UI::System::setCursorPosition(UI::Shape::getScreenPosition(cell.cellShape));
          frames(1);
          return;
        }
      }
    }
    FAIL() << "no cell shows the item";
  }
  void pointAtMaterialCell(uint32_t p_Index)
  {
    UI::System::setCursorPosition(UI::Shape::getScreenPosition(panel().getCell(p_Index).root));
    frames(1);
    // Confirms that the cell is really the topmost hit, since a hold would otherwise act on
    // another shape or on nothing.
    ASSERT_EQ(UI::System::getShapeCursorIsOver(), panel().getCell(p_Index).root);
  }
  Ptr<ItemInstance> give(Name32 p_Type, int32_t p_Level)
  {
    return inventory->addItem(p_Type, 1u, false, false, false, false, 1.0f, p_Level, -1, 0);
  }
  void stock(uint32_t p_Category, int32_t p_Tier, int32_t p_Count)
  {
    // Sets the count in the open menu's material table and reads it back, so a tier that did not
    // take the count fails here and not later as a puzzling refusal.
    setMaterialCount(context().materialItems, p_Category, p_Tier, p_Count);
    ASSERT_EQ(getMaterialCount(context().materialItems, p_Category, p_Tier), p_Count);
  }
  uint32_t owned(Name32 p_Type) { return inventory->countItems(p_Type); }

  VantrelTest::TestWorld world;
  GameObject* player = nullptr;
  InventoryComponent* inventory = nullptr;
  CharacterStatsComponent* stats = nullptr;
  Vantrel::NextUIGameState* menu = nullptr;
};

TEST_F(CraftingPages, HoldingConstructBuildsBothArmPiecesFasterTheSecondTime)
{
  const Ptr<ItemInstance> plan = give(kArmPlan, 1);
  const int32_t cost = getConstructTechScrapCost(plan->getItemType(), 1);
  stats->setCurrentExperience(0.0f);
  // With the current pool at zero, the bank holds exactly the price of two arms. It must end at 0,
  // which shows that both pieces were paid in full and nothing else was charged.
  stats->setBankedExperience(float(2 * cost));
  openCrafting(5u);
  stock(kItemFlagArms, 1, 20);
  pointAt(plan.get());

  // The key stays down across the next three groups of frames: 30 end before the 0.8 s hold is
  // complete, 20 more complete it, and another 42 cover the shortened second hold.
  input().reportInput("key_space", true);
  frames(30);
  EXPECT_EQ(owned(kArm), 0u) << "not before the hold time";
  frames(20);
  EXPECT_EQ(owned(kArm), 1u);
  EXPECT_FLOAT_EQ(Menu::ConstructItemPage::constructHoldTime, 0.64f);
  // The shorter time has to reach the input binding as well as the page's static value, because
  // the binding is what times the next hold. One build takes 0.8 s down to 0.8 * 0.8 = 0.64 s.
  EXPECT_FLOAT_EQ(input().getUserInputActionEventBindingTimeout(Menu::kActionConstructHold), 0.64f);
  EXPECT_EQ(getMaterialCount(context().materialItems, kItemFlagArms, 1), 10);
  // Held on, the second piece follows after the shorter hold; the pair counts as owned and
  // the hold time returns to 0.8 s.
  frames(42);
  // The first build left 10 of the 20 materials, and the second uses up the rest.
  EXPECT_EQ(owned(kArm), 2u);
  EXPECT_FLOAT_EQ(Menu::ConstructItemPage::constructHoldTime, 0.8f);
  EXPECT_EQ(stats->getBankedExperience(), 0.0f);
  EXPECT_EQ(getMaterialCount(context().materialItems, kItemFlagArms, 1), 0);
  EXPECT_EQ(inventory->getItem(kArm)->getItemLevel(), 1);
  // Pressed again, the owned plan is refused and nothing more is built.
  input().reportInput("key_space", false);
  frames(2);
  input().reportInput("key_space", true);
  frames(60);
  input().reportInput("key_space", false);
  frames(2);
  EXPECT_EQ(owned(kArm), 2u);
  EXPECT_EQ(SoundSystem::getLastUISound(), kSoundRefused);
}

TEST_F(CraftingPages, AConstructionThatCannotBePaidIsRefusedAndNothingChanges)
{
  struct Case
  {
    const char* what;
    int32_t planLevel;
    float banked;
    int32_t materials;
  };
  // Each case breaks one condition and meets the other two. The second has 9 of the 10 materials
  // and no higher tier to convert from; the third has a plan at level 0, which counts as locked.
  const Case cases[] = {
      {"tech scrap short", 1, 10.0f, 20},
      {"materials short, nothing to convert", 1, 1.0e6f, 9},
      {"locked plan", 0, 1.0e6f, 20},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const Ptr<ItemInstance> plan = give(kArmPlan, c.planLevel);
    stats->setCurrentExperience(0.0f);
    stats->setBankedExperience(c.banked);
    openCrafting(5u);
    stock(kItemFlagArms, 1, c.materials);
    pointAt(plan.get());
    input().reportInput("key_space", true);
    // Longer than the full hold time, so the request has every chance to complete before the key
    // is released.
    frames(70);
    input().reportInput("key_space", false);
    frames(2);
    EXPECT_EQ(owned(kArm), 0u);
    EXPECT_EQ(stats->getBankedExperience(), c.banked);
    EXPECT_EQ(getMaterialCount(context().materialItems, kItemFlagArms, 1), c.materials);
    // After the refusal and the release, the page's tracker must not be left following a shape.
    EXPECT_FALSE(static_cast<Menu::ConstructItemPage*>(menu->getPage(5u))->getTracker().getTrackedShape().valid());
    // The next case opens the menu afresh with a plan of its own. Without the removal, the plans
    // of earlier cases would stay in the inventory beside it.
    states().popAllGameStates();
    inventory->removeItem(plan);
  }
}

TEST_F(CraftingPages, AShortfallIsCoveredOnTheConversionPanelBeforeBuilding)
{
  const Ptr<ItemInstance> plan = give(kArmPlan, 1);
  stats->setCurrentExperience(0.0f);
  stats->setBankedExperience(1.0e6f);
  openCrafting(5u);
  // Ten needed, eight at tier 1 and one unit at tier 2: one conversion covers it.
  stock(kItemFlagArms, 1, 8);
  stock(kItemFlagArms, 2, 1);
  pointAt(plan.get());
  EXPECT_FALSE(input().getActionBindings().isActionIdCategoryEnabled(Name32(0x376fd272u))) << "the page's own actions wait for the conversion";
  EXPECT_TRUE(input().getActionBindings().isActionIdCategoryEnabled(Menu::kCategoryOpenMaterialPanel));

  // Press and release are reported without a frame between them, which makes this a tap. The
  // conversion panel opens on a tap, whereas converting and building below need a hold.
  input().reportInput("key_f", true);
  input().reportInput("key_f", false);
  frames(1);
  auto* page = static_cast<Menu::ConstructItemPage*>(menu->getPage(5u));
  // The page remembers the plan the panel was opened for. This is cleared again once the shortfall
  // is covered, which is checked further down.
  ASSERT_EQ(page->getConversionItem(), plan.get());
  ASSERT_TRUE(panel().isFocused());
  // Cells count from 0, and a completed hold on cell 1 spends the tier 2 unit. That unit becomes
  // two of tier 1, so 8 + 2 = 10, just what the arm needs.
  pointAtMaterialCell(1u);
  input().reportInput("key_space", true);
  frames(70);
  input().reportInput("key_space", false);
  frames(2);
  EXPECT_EQ(getMaterialCount(context().materialItems, kItemFlagArms, 2), 0);
  EXPECT_EQ(getMaterialCount(context().materialItems, kItemFlagArms, 1), 10);
  // The panel closed itself once the stock sufficed; building is on again.
  EXPECT_EQ(page->getConversionItem(), nullptr);
  EXPECT_FALSE(panel().isFocused());
  // The cursor was left on a material cell, so it has to go back to the plan before the page's own
  // actions apply to it again.
  pointAt(plan.get());
  EXPECT_TRUE(input().getActionBindings().isActionIdCategoryEnabled(Name32(0x376fd272u)));
  input().reportInput("key_space", true);
  // Enough frames for one 0.8 s hold but not for a second one after it, so exactly one arm is
  // expected.
  frames(55);
  input().reportInput("key_space", false);
  frames(2);
  EXPECT_EQ(owned(kArm), 1u);
  EXPECT_EQ(getMaterialCount(context().materialItems, kItemFlagArms, 1), 0);
}

TEST_F(CraftingPages, HoldingUpgradeLevelsAWeaponToTheCapFasterEachTime)
{
  // Two weapons at level 1 lead to the upgrade page.
  const Ptr<ItemInstance> blade = give(kBlade, 1);
  give(kBlade, 1);
  stats->setCurrentExperience(0.0f);
  stats->setBankedExperience(1.0e6f);
  openCrafting(6u);
  // The level is changed after the page has opened, behind the grid's back, which is why the cells
  // are refreshed below before the cursor is placed.
  blade->setItemLevel(8);
  stock(kItemFlagWeapon, 9, 2);
  // An upgrade is paid in materials of the tier it leads to. Level 9 uses up both units of tier 9,
  // and level 10 takes 2 of these 4. The 2 left over would pay for one more step, so the later
  // refusal is due to the cap.
  stock(kItemFlagWeapon, 10, 4);
  grid().updateAllCells();
  pointAt(blade.get());
  // Connected before the key goes down, so the event is counted whenever it is delivered. The
  // counter disconnects itself at the end of the test, while the player still exists.
  const EventCount maxed(*player, kEventWeaponMaxed);

  input().reportInput("key_space", true);
  frames(50);
  EXPECT_EQ(blade->getItemLevel(), 9);
  EXPECT_FLOAT_EQ(Menu::UpgradeItemPage::upgradeHoldTime, 0.64f);
  frames(42);
  EXPECT_EQ(blade->getItemLevel(), 10) << "the cap of the first playthrough";
  EXPECT_FLOAT_EQ(Menu::UpgradeItemPage::upgradeHoldTime, 0.512f);
  // Reaching the cap only queues the event on the player. Delivering the queue here makes sure it
  // has arrived before the count is read.
  ObjectEventQueue::deliver(0.1f);
  EXPECT_EQ(maxed.count, 1);
  // The next completed hold is refused at the cap.
  frames(40);
  EXPECT_EQ(blade->getItemLevel(), 10);
  EXPECT_EQ(SoundSystem::getLastUISound(), kSoundRefused);
  input().reportInput("key_space", false);
  frames(2);
  // Two upgrades brought the hold from 0.8 to 0.64 and then 0.512 s. With the refusal and the
  // release behind it, the streak is over and the full time applies again.
  EXPECT_FLOAT_EQ(Menu::UpgradeItemPage::upgradeHoldTime, 0.8f);
  EXPECT_EQ(getMaterialCount(context().materialItems, kItemFlagWeapon, 9), 0);
  EXPECT_EQ(getMaterialCount(context().materialItems, kItemFlagWeapon, 10), 2);
}
// The comparison view puts the worn item beside the hovered one; the back action closes the
// view only, not the menu.
TEST_F(CraftingPages, TheBackActionClosesTheComparisonViewOnly)
{
  const Ptr<ItemInstance> blade = give(kBlade, 1);
  give(kBlade, 1);
  openCrafting(6u);
  pointAt(blade.get());
  auto* page = static_cast<Menu::UpgradeItemPage*>(menu->getPage(6u));
  // The frame is looked up once before the view opens, so the same shape can be checked as shown
  // during the comparison and hidden after it.
  const Ref frameA = UI::Shape::findDeepChildByName(page->pageRoot, Name32(0x65e454deu));
  ASSERT_TRUE(frameA.valid());
  input().reportInput("key_v", true);
  input().reportInput("key_v", false);
  frames(2);
  ASSERT_TRUE(page->isComparisonOpen());
  EXPECT_FALSE(grid().isVisible());
  EXPECT_TRUE(UI::Shape::getVisible(frameA));
  EXPECT_TRUE(input().getActionBindings().isActionIdCategoryEnabled(Menu::kCategoryGearCompareA));
  EXPECT_FALSE(input().getActionBindings().isActionIdCategoryEnabled(Name32(0x93ebd8ecu))) << "no upgrade while comparing";
  // This is the action that would otherwise close the menu. While the comparison is open the page
  // uses it up, so the menu state must still be on top afterwards.
  input().queueInputAction(Vantrel::NextUIGameState::kActionCloseMenu, 0u);
  frames(2);
  EXPECT_EQ(states().getTopGameState(), menu);
  EXPECT_FALSE(page->isComparisonOpen());
  EXPECT_TRUE(grid().isVisible());
  EXPECT_FALSE(UI::Shape::getVisible(frameA));
  EXPECT_FALSE(input().getActionBindings().isActionIdCategoryEnabled(Menu::kCategoryGearCompareA));
}

// The demo data's plans name their products, whose crafting costs come with them, and every
// category has materials of all twenty tiers.
TEST_F(CraftingPages, TheShippedPlansBuildTheirProductsWithTheirCosts)
{
  const struct
  {
    const char* plan;
    const char* product;
    int32_t materials;
  } plans[] = {{"item_plan_demo_arm", "item_armor_demo_arm", 6}, {"item_plan_demo_weapon", "item_weapon_demo_crafted", 4}};
  for (const auto& entry : plans)
  {
    const ItemType* plan = ItemTypeManager::getInstance()->getByName(Name32(entry.plan));
    ASSERT_NE(plan, nullptr) << entry.plan;
    const ItemType* product = getItemTypeFromBlueprintType(plan);
    ASSERT_NE(product, nullptr) << entry.plan;
    EXPECT_EQ(product->getName(), Name32(entry.product));
    EXPECT_EQ(getConstructionMaterialCost(plan, 1, 0), entry.materials) << entry.plan;
    // Level 11 in the second playthrough costs three times the base amount: 6 becomes 18 for the
    // arm and 4 becomes 12 for the weapon.
    EXPECT_EQ(getConstructionMaterialCost(plan, 11, 1), 3 * entry.materials) << entry.plan;
    EXPECT_GT(getConstructTechScrapCost(plan, 1), 0) << entry.plan;
  }
  Menu::MenuContext& shipped = context();
  // The menu is not opened in this test, so the context's cached objects are filled in by hand.
  // This comes before collecting the materials, which works from the same context.
  Vantrel::Helper::ensureGameObjectCache(shipped);
  shipped.collectMaterialItems();
  for (uint32_t category : {kItemFlagWeapon, kItemFlagHead, kItemFlagBody, kItemFlagArms, kItemFlagLegs, kItemFlagImplant})
  {
    for (int32_t tier = 1; tier <= 20; ++tier)
      EXPECT_NE(getMaterialItemInstance(shipped.materialItems, category, tier), nullptr) << category << " tier " << tier;
  }
}

// A construction tells the scripted gameplay (the module's rules object): the set of a built
// armour piece counts as collected once the player owns all six pieces, and only once.
TEST_F(CraftingPages, BuildingTheLastPieceOfAnArmourSetCollectsTheSetOnce)
{
  ASSERT_NE(Vantrel::HardCodedGameplay::getInstancePtr(), nullptr);
  auto& collected = Vantrel::HardCodedGameplay::collectedArmorSets;
  // The list is static and shared by the whole process, so it is emptied here and again at the end
  // to keep tests independent.
  collected.clear();
  ItemTypeManager& types = *ItemTypeManager::getInstance();
  // The second pass builds the same pieces under the set name "all", which must not be collected
  // even with six pieces owned.
  for (const char* set : {"crafting_run_set", "all"})
  {
    SCOPED_TRACE(set);
    const std::string prefix = std::string("crafting_run_") + (set[0] == 'a' ? "plain_" : "set_");
    const struct
    {
      const char* kind;
      uint32_t flags;
      // The counts add up to 1 + 1 + 1 + 2 = 5 pieces. A full set has two arms and two legs, so
      // one more arm completes it.
      int owned;
    } pieces[] = {{"head", kItemFlagHead, 1}, {"body", kItemFlagBody, 1}, {"arm", kItemFlagArms, 1}, {"leg", kItemFlagLegs, 2}};
    for (const auto& piece : pieces)
    {
      const Name32 name((prefix + piece.kind).c_str());
      ItemType* type = types.addItemType(name, piece.flags, Name32(set));
      Vantrel::ItemDataArmorPieceDesc desc;
      desc.CraftingCost = 10;
      // With no material cost, the builds below need experience only and no stocked table.
      desc.CraftingMaterialCost = 0;
      ASSERT_TRUE(type->createAdditionalData(Name32("ItemDataArmorPiece"), &desc));
      for (int i = 0; i < piece.owned; ++i)
        give(name, 1);
    }
    ItemType* planType = types.addItemType(Name32((prefix + "arm_plan").c_str()), kItemFlagConstructionPlan | kItemFlagArms);
    Vantrel::ItemDataConstructionPlanDesc planDesc;
    planDesc.ItemTypeName = Name32((prefix + "arm").c_str());
    ASSERT_TRUE(planType->createAdditionalData(Name32("ItemDataConstructionPlan"), &planDesc));
    const Ptr<ItemInstance> plan = give(planType->getName(), 1);
    stats->setBankedExperience(1.0e6f);
    Vantrel::Helper::ensureGameObjectCache(context());
    // The first build brings the sixth piece and collects the set. The second adds a spare arm to
    // a set that is already complete and must not record it again.
    for (int build = 0; build < 2; ++build)
      ASSERT_TRUE(constructItem(&context(), plan.get()));
  }
  // Comparing the whole list checks three things at once: the named set is there, it is there
  // once, and "all" is absent.
  EXPECT_EQ(collected, (std::vector<Name32, STLMemoryAllocator<Name32>>{Name32("crafting_run_set")}));
  collected.clear();
}
} // namespace CraftingPagesTest
