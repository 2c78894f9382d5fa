// Material conversion: the two-for-one cascade that decides whether a shortfall can be covered,
// and the crafting pages' panel over the shipped menu sheet, with its cells, prompt, tech scrap
// display and the held conversion of one unit.

#include "TesselCoreGameState.h"
#include "TesselFoundationAssert.h"
#include "TesselUISystem.h"
#include "VTMenuTestWorld.h"
#include "VTNextUIMaterialConversionPanel.h"
#include "VTNextUIItemGrid.h"
#include "VTNextUINavigation.h"
#include "VTNextUIPage.h"

#include <map>

namespace
{
using namespace VTMenuTest;
using namespace Vantrel::VTHelper;
using Vantrel::UINext::PanelMaterialConversion;
using Tessel::Foundation::Ref;
namespace UI = Tessel::UI;

class MaterialConversionRules : public MenuWorld
{
protected:
  // The weapon category's stock, by tier.
  void setStock(const std::map<int32_t, int32_t>& p_Stock)
  {
    for (int32_t tier = 1; tier <= 20; ++tier)
    {
      const auto found = p_Stock.find(tier);
      setMaterialCount(context.materialItems, kItemFlagWeapon, tier, found != p_Stock.end() ? found->second : 0);
    }
  }
  Ptr<ItemInstance> weaponAt(int32_t p_Level) { return addTo(playerInventory(), kWeapon, 1u, p_Level); }
};

TEST_F(MaterialConversionRules, TheCascadeBreaksTheLowestStockedTierAboveDownUntilTheAmountIsReached)
{
  struct Case
  {
    uint32_t tier;
    uint32_t amount;
    std::map<int32_t, int32_t> stock;
    bool result;
    std::map<int32_t, int32_t> conversions;
  };
  const Case cases[] = {
      {3u, 5u, {{3, 1}, {6, 1}}, true, {{4, 2}, {5, 1}, {6, 1}}},
      {3u, 10u, {{3, 1}, {6, 1}}, false, {}},
      {3u, 2u, {{3, 4}, {6, 1}}, true, {}},
      // The top tier's stock serves; a lower tier never helps a higher one.
      {19u, 2u, {{20, 1}}, true, {{20, 1}}},
      {5u, 1u, {{2, 50}}, false, {}},
  };
  const Ptr<ItemInstance> weapon = weaponAt(3);
  for (const Case& c : cases)
  {
    setStock(c.stock);
    uint8_t conversions[21];
    EXPECT_EQ(computeMaterialConversion(c.tier, c.amount, weapon.get(), context.materialItems, 0, false, conversions), c.result)
        << c.tier << " x" << c.amount;
    if (!c.result)
      continue;
    for (int32_t tier = 1; tier <= 20; ++tier)
    {
      const auto found = c.conversions.find(tier);
      EXPECT_EQ(conversions[tier], found != c.conversions.end() ? found->second : 0) << "tier " << tier;
    }
    // Deciding changes nothing.
    for (const auto& [tier, count] : c.stock)
      EXPECT_EQ(getMaterialCount(context.materialItems, kItemFlagWeapon, tier), count);
  }
  // Applied, the cascade leaves the stock it computed.
  setStock({{3, 1}, {6, 1}});
  uint8_t conversions[21];
  ASSERT_TRUE(computeMaterialConversion(3u, 5u, weapon.get(), context.materialItems, 0, true, conversions));
  EXPECT_EQ(getMaterialCount(context.materialItems, kItemFlagWeapon, 3), 5);
  EXPECT_EQ(getMaterialCount(context.materialItems, kItemFlagWeapon, 5), 1);
  EXPECT_EQ(getMaterialCount(context.materialItems, kItemFlagWeapon, 6), 0);
}

TEST_F(MaterialConversionRules, ACraftActionIsPossibleWhenTheShortfallCanBeConverted)
{
  setPools(0.0f, 100000.0f);
  const Ptr<ItemInstance> weapon = weaponAt(2);
  const int32_t need = int32_t(getMaterialCost(weapon.get(), 3, Upgrade, 0));
  ASSERT_GT(need, 0);
  setStock({{3, need - 1}});
  EXPECT_FALSE(context.canPerformCraftAction(weapon.get(), Upgrade));
  setStock({{3, need - 1}, {4, 1}});
  EXPECT_TRUE(context.canPerformCraftAction(weapon.get(), Upgrade));
  // An item at its level cap has no upgrade, whatever the stock.
  const Ptr<ItemInstance> capped = weaponAt(10);
  setStock({{10, 100}});
  EXPECT_FALSE(context.canPerformCraftAction(capped.get(), Upgrade));
}

// The upgrade and construct markers of a page's navigation button follow what its filters
// show that can be made now, materials broken down from higher tiers included.
TEST_F(MaterialConversionRules, NavigationMarkersShowWhatCanBeUpgradedOrBuiltNow)
{
  Vantrel::UINext::ItemGrid grid;
  Vantrel::UINext::CustomPage page;
  page.context = &context;
  page.widgets[Vantrel::UINext::kWidgetItemGrid] = &grid;
  page.gridSetup.queryMask2[0] = kItemFlagWeapon;
  setPools(0.0f, 100000.0f);
  const Ptr<ItemInstance> weapon = weaponAt(2);
  const int32_t need = int32_t(getMaterialCost(weapon.get(), 3, Upgrade, 0));
  setStock({{3, need - 1}});
  EXPECT_FALSE(Vantrel::UINext::hasUpgradableItem(page));
  setStock({{3, need - 1}, {4, 1}});
  EXPECT_TRUE(Vantrel::UINext::hasUpgradableItem(page));
  // At its level cap an item has no upgrade, whatever the stock.
  weapon->setItemLevel(10);
  setStock({{10, 100}, {11, 100}});
  EXPECT_FALSE(Vantrel::UINext::hasUpgradableItem(page));
  weapon->setItemLevel(2);
  setStock({{3, need - 1}, {4, 1}});
  // A page without an item grid never shows a marker.
  setPools(0.0f, 100000.0f);
  page.widgets[Vantrel::UINext::kWidgetItemGrid] = nullptr;
  EXPECT_FALSE(Vantrel::UINext::hasUpgradableItem(page));

  // Plans: an unlocked plan whose product is not owned and whose costs are covered.
  page.widgets[Vantrel::UINext::kWidgetItemGrid] = &grid;
  page.gridSetup.queryMask2[0] = kItemFlagConstructionPlan;
  const Ptr<ItemInstance> locked = addTo(playerInventory(), kArmPlan, 1u, 0);
  setMaterialCount(context.materialItems, kItemFlagArms, 1, 1000);
  EXPECT_FALSE(Vantrel::UINext::hasCraftableItem(page, Construct)) << "a locked plan";
  locked->setItemLevel(1);
  EXPECT_TRUE(Vantrel::UINext::hasCraftableItem(page, Construct));
  addTo(playerInventory(), kArm, 1u, 1);
  addTo(playerInventory(), kArm, 1u, 1);
  EXPECT_FALSE(Vantrel::UINext::hasCraftableItem(page, Construct)) << "the product is owned";
}

// The panel as the crafting pages show it, on the shipped sheet.
class MaterialConversionPanel : public MaterialConversionRules
{
protected:
  void SetUp() override
  {
    MaterialConversionRules::SetUp();
    UI::Shape::setMainWindowSize(320.0f, 180.0f, true);
    UI::System::setCursorPosition(glm::vec2(-1.0f));
    root = UI::System::createShapeFromFile("media-next/ui/sheet_ingame_menu_ui.json");
    ASSERT_TRUE(root.valid());
    UI::Shape::setVisible(root, true);
    panel.configure(&context, Name32(0xcefb85ceu), true);
    panel.initShapes(root, Name32::Blank);
    ASSERT_TRUE(panel.getShapeRoot().valid());
    panel.activate(&page);
    setPools(0.0f, 5000.0f);
  }
  void TearDown() override
  {
    panel.deactivate();
    UI::System::destroyShape(root);
    MaterialConversionRules::TearDown();
  }
  bool visible(Ref p_Shape) { return UI::Shape::getVisible(p_Shape); }
  void pointAtCell(uint32_t p_Index)
  {
    UI::System::setCursorPosition(UI::Shape::getScreenPosition(panel.getCell(p_Index).root));
    ASSERT_EQ(UI::System::getShapeCursorIsOver(), panel.getCell(p_Index).root);
  }

  Ref root;
  PanelMaterialConversion panel;
  Vantrel::UINext::CustomPage page;
};

TEST_F(MaterialConversionPanel, WithoutAnItemTheCellsAreHiddenAndThePromptIsGrey)
{
  panel.setItem(nullptr, Upgrade, false);
  for (uint32_t c = 0u; c < Vantrel::UINext::kMaterialCellCount; ++c)
    EXPECT_FALSE(visible(panel.getCell(c).root)) << c;
  EXPECT_EQ(UI::Shape::getSize(panel.getShapeRoot()).offsetX, -2500.0f);
  EXPECT_EQ(UI::Component::Text::getStringId(panel.getPromptText()), Name32(0x8fb683a4u));
  EXPECT_FALSE(panel.isPromptVisible());
  EXPECT_EQ(UI::Component::Text::getText(panel.getTechscrapOwnedText()), "5.000");
}

TEST_F(MaterialConversionPanel, AConvertibleShortfallMarksTheCellsToBreakDownAndFocusesTheHighest)
{
  // The upgrade to level 3 needs tier 3; tier 3 lacks units, tiers 4 and 6 have stock.
  const Ptr<ItemInstance> weapon = weaponAt(2);
  const int32_t need = int32_t(getMaterialCost(weapon.get(), 3, Upgrade, 0));
  ASSERT_GE(need, 3);
  setStock({{3, need - 3}, {6, 1}});
  panel.setItem(weapon.get(), Upgrade, false);
  EXPECT_EQ(panel.getRequiredTier(), 3);
  EXPECT_EQ(panel.getSelectedIndex(), 2);
  EXPECT_EQ(panel.getRequiredAmount(), need);
  // Cells up to the highest stocked tier show; the selected one is framed.
  for (uint32_t c = 0u; c < 10u; ++c)
    EXPECT_EQ(visible(panel.getCell(c).root), c <= 5u) << c;
  EXPECT_TRUE(visible(panel.getCell(2).selection));
  EXPECT_EQ(UI::Shape::getSize(panel.getShapeRoot()).offsetX, -250.0f * 4.0f);
  // Tiers 4 to 6 would be broken down: marked, and the cursor starts on tier 6.
  for (uint32_t c : {3u, 4u, 5u})
    EXPECT_TRUE(visible(panel.getCell(c).conversionArrow)) << c;
  EXPECT_FALSE(visible(panel.getCell(2).conversionArrow));
  EXPECT_EQ(panel.getLastConvertedIndex(), 5u);
  EXPECT_EQ(panel.getFocusShape(), panel.getCell(5).root);
  EXPECT_TRUE(visible(panel.getCell(1).dim));
  EXPECT_FALSE(visible(panel.getCell(4).dim));
  EXPECT_EQ(UI::Component::Text::getStringId(panel.getPromptText()), Name32(0xb928a958u));
  EXPECT_EQ(UI::Component::Text::getText(panel.getCell(2).requiredAmountText), Tessel::Foundation::String(std::to_string(need).c_str()));
  EXPECT_EQ(UI::Component::Text::getText(panel.getCell(5).countText), "1");
  // The lowest tier takes no pointer input.
  EXPECT_EQ(UI::Shape::getInputReceptionMode(panel.getCell(0).root), 0u);
}

TEST_F(MaterialConversionPanel, TheTechScrapRingShowsTheShareTheCostTakes)
{
  // Constructing the arm piece from its plan costs tech scrap.
  const Ptr<ItemInstance> plan = addTo(playerInventory(), kArmPlan, 1u, 1);
  const int32_t cost = getConstructTechScrapCost(plan->getItemType(), 1);
  ASSERT_GT(cost, 0);
  struct Case
  {
    float owned;
    bool affordable;
    float degrees;
  };
  const Case cases[] = {
      {float(cost), true, 360.0f},
      {float(cost) * 1000.0f, true, 3.6f},
      {float(cost) - 1.0f, false, 0.0f},
  };
  for (const Case& c : cases)
  {
    setPools(0.0f, c.owned);
    EXPECT_EQ(panel.updateTechscrapCosts(plan.get(), Construct), c.affordable) << c.owned;
    const auto* fraction =
        UI::System::getShape(panel.getTechscrapFraction())->getComponentByName<Tessel::UI3D::ClockworkComponent>();
    EXPECT_NEAR(fraction->getClockworkAngle(), c.degrees * 0.017453292f, 1e-4f) << c.owned;
    const auto* ring = UI::System::getShape(panel.getTechscrapRing())->getComponentByName<Tessel::UI3D::ClockworkComponent>();
    EXPECT_NEAR(ring->getColor().g, c.affordable ? 0.75f : 0.15f, 1e-6f);
  }
  // Without an item nothing is paid and nothing is affordable.
  EXPECT_FALSE(panel.updateTechscrapCosts(nullptr, Upgrade));
}

TEST_F(MaterialConversionPanel, AHeldConversionMovesOneUnitDownAndClosesThePanelWhenTheStockSuffices)
{
  const Ptr<ItemInstance> weapon = weaponAt(2);
  const int32_t need = int32_t(getMaterialCost(weapon.get(), 3, Upgrade, 0));
  setStock({{3, need - 2}, {4, 3}});
  panel.setItem(weapon.get(), Upgrade, false);
  panel.setFocus(true, false);

  // The required tier's own cell refuses the hold, even with stock.
  pointAtCell(2);
  EXPECT_TRUE(panel.onInputAction(Name32(0xf13cddddu)));
  EXPECT_FALSE(panel.getTracker().isTrackedShape(panel.getCell(2).root));

  // Tier 4: pressed, held to completion.
  panel.onShapeCursorIsOverChanged(panel.getCell(3).root, panel.getCell(2).root);
  pointAtCell(3);
  EXPECT_TRUE(panel.onInputAction(Name32(0xf13cddddu)));
  EXPECT_TRUE(panel.getTracker().isTrackedShape(panel.getCell(3).root));
  Tessel::Core::Next::PolledEventData pushed;
  pushed.action = Name32(0x716d155bu);
  pushed.x = 0.5f;
  EXPECT_TRUE(panel.onInputPushed(pushed));
  panel.onInputAction(Name32(0x716d155bu));
  EXPECT_EQ(getMaterialCount(context.materialItems, kItemFlagWeapon, 4), 2);
  EXPECT_EQ(getMaterialCount(context.materialItems, kItemFlagWeapon, 3), need);
  EXPECT_EQ(UI::Component::Text::getText(panel.getCell(3).countText), "2");
  EXPECT_TRUE(panel.hasEnoughMaterials());
  EXPECT_EQ(UI::Component::Text::getStringId(panel.getPromptText()), Name32(0x95237df7u));
  // A completed hold on a cell no longer tracked converts nothing.
  panel.onInputAction(Name32(0x716d155bu));
  EXPECT_EQ(getMaterialCount(context.materialItems, kItemFlagWeapon, 4), 2);
}

TEST_F(MaterialConversionPanel, ALaterPlaythroughShowsTheUpperTiersForGearAndTheLowerForImplants)
{
  context.playthroughNumber = 1;
  const Ptr<ItemInstance> weapon = weaponAt(12);
  setStock({{13, 1}});
  panel.setItem(weapon.get(), Upgrade, false);
  EXPECT_EQ(panel.getRequiredTier(), 13);
  EXPECT_EQ(panel.getSelectedIndex(), 2);
  EXPECT_EQ(panel.getCell(0).material->getItemLevel(), 11);
  const Ptr<ItemInstance> implant = addTo(playerInventory(), kImplant, 1u, 2);
  panel.setItem(implant.get(), Upgrade, false);
  EXPECT_EQ(panel.getRequiredTier(), 3);
  EXPECT_EQ(panel.getCell(0).material->getItemLevel(), 1);
}
} // namespace
