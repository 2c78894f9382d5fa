/*
 * Runs the navigation bars of the menu's page sets: it finds their shapes, switches sets and
 * pages, and marks buttons whose page has something to offer. initPageSets must run first, since
 * the other functions work on the button shapes and page counts it stores. Page changes go through
 * changePage, which keeps the highlighted button, the active page and currentPage in step;
 * changePageSet and selectNavigationButton both end there. The markers come from
 * refreshNavigationMarkers, which tests the player's inventory through each page's grid filters
 * and the shared menu context.
 */
#include "VTNextUINavigation.h"

#include "TesselFoundationAssert.h"
#include "TesselUISystem.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUIMaterialConversionPanel.h"
#include "VTNextUIPage.h"
#include "VTNextUITradeRules.h"

#include <algorithm>
#include <functional>
#include <string>

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;
using Tessel::Core::ItemInstance;

namespace
{
const Name32 kPageSetVideo(0x6866a7e1u);
const Name32 kNavigationBars(0x6ff2a271u);
const Name32 kSetNames[kPageSetCount] = {Name32(0x89186927u), Name32(0xdcb35727u), Name32(0x58ae0a96u)};
const Name32 kPrevPagePromptText(0x1a2291b0u);
const Name32 kNextPagePromptText(0xb6c12b50u);
const Name32 kNavButtonBackground(0x2f29d964u);
const Name32 kNavButtonHover(0x3973705du);
const Name32 kNavButtonHighlight(0x6e692805u);
const Name32 kNavButtonHighlightImage(0x2292e46cu);
const Name32 kNavButtonMarker(0x27128133u);
const Name32 kLabel("_label");
const glm::vec4 kWhite(1.0f);

// Buttons are tied to pages by name alone: index 2 gives "btn_2". initNavigationButtonData finds
// the shapes with it and selectNavigationButton maps a shape back to its page, so both depend on
// the same format.
Name32 buttonName(uint32_t p_Index)
{
  return Name32(("btn_" + std::to_string(p_Index)).c_str());
}
} // namespace

void initNavigationButtonData(Ref p_Root, NavigationButton* p_Buttons, uint8_t p_Count)
{
  // The assert yields the tested condition, so a failed check also leaves the function before any
  // lookup.
  if (!TESSEL_FATAL_ASSERT(p_Root.valid(), "Uninitialized Ref") || !TESSEL_FATAL_ASSERT(p_Buttons != nullptr, "nullptr"))
    return;
  for (uint8_t i = 0u; i < p_Count && i < kMaxPagesPerSet; ++i)
  {
    NavigationButton& button = p_Buttons[i];
    button.button = UI::Shape::findDeepChildByName(p_Root, buttonName(i));
    button.background = UI::Shape::findChildByName(button.button, kNavButtonBackground);
    button.hover = UI::Shape::findChildByName(button.button, kNavButtonHover);
    button.highlight = UI::Shape::findChildByName(button.button, kNavButtonHighlight);
    button.highlightImage = UI::Shape::findChildByName(button.highlight, kNavButtonHighlightImage);
    button.marker = UI::Shape::findChildByName(button.button, kNavButtonMarker);
    // The marker shape carries its own image, so both handles refer to the same shape: one is used
    // for visibility, the other for the image name.
    button.markerImage = button.marker;
    button.label = UI::Shape::findDeepChildByName(button.button, kLabel);
  }
}

void initPageSets(PageSet* p_Sets, Ref p_UiRoot, Ref p_BgRoot)
{
  const Ref video = UI::Shape::findChildByName(p_BgRoot, kPageSetVideo);
  const Ref bars = UI::Shape::findChildByName(UI::Shape::findChildByName(p_UiRoot, kNavigationBarRoot), kNavigationBars);
  for (uint32_t set = 0u; set < kPageSetCount; ++set)
  {
    PageSet& pageSet = p_Sets[set];
    pageSet.videoShape = video;
    // The count is set before the buttons are looked up because it limits that search and the
    // reset loop below.
    pageSet.pageCount = kPagesInSet[set];
    pageSet.root = UI::Shape::findChildByName(bars, kSetNames[set]);
    initNavigationButtonData(pageSet.root, pageSet.buttons, pageSet.pageCount);
    for (uint8_t page = 0u; page < pageSet.pageCount; ++page)
    {
      // Pages still held from earlier use are deactivated, and every button returns to its
      // unselected look. currentPage is not touched here; changePageSet moves to page 0
      // afterwards.
      if (pageSet.pages[page] != nullptr)
        pageSet.pages[page]->deactivate();
      UI::Shape::setVisible(pageSet.buttons[page].highlight, false);
      UI::Component::Text::setTextColor(pageSet.buttons[page].label, pageSet.labelColor);
      UI::Shape::setVisible(pageSet.buttons[page].marker, false);
    }
    pageSet.previousPrompt = UI::Shape::findDeepChildByName(pageSet.root, kPrevPagePromptText);
    pageSet.nextPrompt = UI::Shape::findDeepChildByName(pageSet.root, kNextPagePromptText);
  }
}

void changePageSet(PageSet* p_Sets, uint8_t p_Set)
{
  if (!TESSEL_FATAL_ASSERT(p_Set <= 2u, "PageSet index out of bounds."))
    return;
  refreshNavigationMarkers(p_Sets);
  for (uint8_t set = 0u; set < kPageSetCount; ++set)
  {
    // The chosen set is skipped because changePage below deactivates its current page itself.
    if (set == p_Set)
      continue;
    UI::Shape::setVisible(p_Sets[set].root, false);
    if (CustomPage* page = p_Sets[set].getCurrentPage())
      page->deactivate();
  }
  UI::Shape::setVisible(p_Sets[p_Set].root, true);
  changePage(p_Sets[p_Set], 0u);
}

void changePage(PageSet& p_Set, uint8_t p_Index)
{
  if (!TESSEL_FATAL_ASSERT(p_Index < p_Set.pageCount && p_Index < kMaxPagesPerSet, "Page index out of bounds."))
    return;
  // The old button is reset before the new one is lit. When p_Index is already the current page
  // both are the same button, and this order leaves it highlighted; the page is then deactivated
  // and activated again.
  NavigationButton& current = p_Set.buttons[p_Set.currentPage];
  UI::Shape::setVisible(current.highlight, false);
  UI::Component::Text::setTextColor(current.label, p_Set.labelColor);
  NavigationButton& next = p_Set.buttons[p_Index];
  UI::Shape::setVisible(next.highlight, true);
  UI::Component::Text::setTextColor(next.label, kWhite);
  if (CustomPage* page = p_Set.getCurrentPage())
    page->deactivate();
  if (CustomPage* page = p_Set.pages[p_Index])
    page->activate(p_Set.videoShape);
  // Updated last, since the code above still needs the old index to find the button and page being
  // left.
  p_Set.currentPage = p_Index;
}

bool selectNavigationButton(Ref p_Shape, PageSet& p_Set)
{
  if (!p_Shape.valid())
    return false;
  // Starting from the current page makes a shape with no matching name count as no change. With
  // page 0 of 3 showing, "btn_2" switches to page 2, while "btn_0" and "btn_3" return false.
  uint8_t index = p_Set.currentPage;
  for (uint8_t i = 0u; i < kMaxPagesPerSet; ++i)
  {
    if (UI::Shape::getName(p_Shape) == buttonName(i))
    {
      index = i;
      break;
    }
  }
  if (index == p_Set.currentPage || index >= p_Set.pageCount)
    return false;
  changePage(p_Set, index);
  return true;
}

Ref neighbouringNavigationButton(const PageSet& p_Set, bool p_Previous)
{
  if (p_Set.currentPage >= p_Set.pageCount || p_Set.currentPage >= kMaxPagesPerSet)
    return Ref::Invalid;
  // Neighbours are judged by screen position rather than index, so hidden or rearranged buttons
  // need no special handling.
  const float from = UI::Shape::getScreenPosition(p_Set.buttons[p_Set.currentPage].button).x;
  Ref best = Ref::Invalid;
  float bestDistance = 0.0f;
  for (uint8_t i = 0u; i < p_Set.pageCount && i < kMaxPagesPerSet; ++i)
  {
    const Ref button = p_Set.buttons[i].button;
    if (i == p_Set.currentPage || !button.valid() || !UI::Shape::getVisible(button))
      continue;
    // The sign makes distances positive in the wanted direction. From x = 300 with buttons at 100,
    // 200 and 400, previous gives 200, 100 and -100, so the one at 200 wins; next leaves only the
    // one at 400. There is no wrap-around: at either end the result is Invalid.
    const float distance = (UI::Shape::getScreenPosition(button).x - from) * (p_Previous ? -1.0f : 1.0f);
    if (distance > 0.0f && (!best.valid() || distance < bestDistance))
    {
      best = button;
      bestDistance = distance;
    }
  }
  return best;
}

bool isNavigationButton(Ref p_Shape)
{
  Ref ancestor = p_Shape;
  // The bar root must be exactly four parents above the shape. A shape nested deeper or shallower
  // is not recognised, so a change to the layout's depth has to be matched here.
  for (int step = 0; step < 4 && ancestor.valid(); ++step)
    ancestor = UI::Shape::getParent(ancestor);
  return ancestor.valid() && UI::Shape::getName(ancestor) == kNavigationBarRoot;
}

namespace
{
// Whether some item of the player's inventory that the page's filters show passes the test; no
// item passes on a page without an item grid.
bool anyPageItem(const CustomPage& p_Page, const std::function<bool(const ItemInstance&)>& p_Test)
{
  const ItemGridSetup& setup = p_Page.gridSetup;
  const MenuContext* context = p_Page.context;
  // The tests passed in by the callers use the context without checking it, and rely on this early
  // return.
  if (p_Page.widgets[kWidgetItemGrid] == nullptr || context == nullptr)
    return false;
  const Tessel::Core::InventoryComponent* inventory = context->playerInventory.getLive();
  if (inventory == nullptr)
    return false;
  for (uint32_t filter = 0u; filter < setup.filterCount; ++filter)
  {
    if (setup.excludedFromAll[filter] != 0u)
      continue;
    for (const Tessel::Core::Ptr<ItemInstance>& item :
         inventory->getItemArrayMatching(setup.queryMask1[filter], setup.queryMask2[filter],
                                         setup.queryMask3[filter] | 0x12000000u, 0u, setup.queryMask5[filter]))
    {
      // One hit is enough, so the remaining items and filters are not searched.
      if (p_Test(*item))
        return true;
    }
  }
  return false;
}

// Whether the owned materials, or breaking higher tiers down, give the amount at the tier.
bool materialsObtainable(MenuContext& p_Context, const ItemInstance& p_Item, bool p_Enough, int32_t p_Tier, int32_t p_Amount)
{
  if (p_Enough)
    return true;
  // The conversion plan is required by the call but dropped afterwards; only whether one exists
  // matters here.
  uint8_t conversions[21] = {};
  // Negative values are raised to 0 before the cast, as -1 would otherwise become 4294967295.
  return VTHelper::computeMaterialConversion(uint32_t(std::max(p_Tier, 0)), uint32_t(std::max(p_Amount, 0)), &p_Item,
                                             p_Context.materialItems, p_Context.playthroughNumber, false, conversions);
}
} // namespace

bool hasNewItems(const CustomPage& p_Page)
{
  if ((p_Page.gridSetup.displayFlags & ShowNewMark) == 0u)
    return false;
  return anyPageItem(p_Page, [](const ItemInstance& p_Item) {
    const bool plan = (p_Item.getItemType()->getItemFlags() & VTHelper::kItemFlagConstructionPlan) != 0u;
    // Stacks of quantity 0, like those getOrAddMaterialItem creates, are not counted as new. A
    // construction plan counts only at level 1: a new plan at level 5 is passed over, while
    // another new item at level 5 is not.
    return p_Item.isNew() && p_Item.getQuantity() > 0u && (!plan || p_Item.getItemLevel() == 1);
  });
}

bool hasCraftableItem(const CustomPage& p_Page, int32_t p_Action)
{
  MenuContext* context = p_Page.context;
  return anyPageItem(p_Page, [context, p_Action](const ItemInstance& p_Item) {
    const Tessel::Core::ItemType* plan = p_Item.getItemType();
    if (VTHelper::isBlueprintAlreadyConstructed(plan, context->playerInventory.getLive()))
      return false;
    const VTHelper::CraftCheck check = VTHelper::isCraftingPossible(&p_Item, context->playerStats.getLive(), context->materialItems,
                                                                    context->playthroughNumber, p_Action);
    // A locked plan or too little tech scrap rules the item out at once. Missing materials do not,
    // because converting higher tiers may still supply them.
    if (!check.planUnlocked || !check.enoughTechScrap)
      return false;
    const Tessel::Core::ItemType* product = VTHelper::getItemTypeFromBlueprintType(plan);
    // The level comes from the product that the plan builds, or from the plan itself when it has
    // no product type. It serves as both the material tier and the basis of the cost.
    const int32_t level = VTHelper::getEntryLevel(product != nullptr ? product : plan, context->playthroughNumber);
    return materialsObtainable(*context, p_Item, check.enoughMaterials, level,
                               VTHelper::getConstructionMaterialCost(plan, level, context->playthroughNumber));
  });
}

bool hasUpgradableItem(const CustomPage& p_Page)
{
  MenuContext* context = p_Page.context;
  return anyPageItem(p_Page, [context](const ItemInstance& p_Item) {
    const int32_t playthrough = context->playthroughNumber;
    // An item at its cap is done: with a cap of 30, level 30 is skipped and level 29 goes on to
    // the cost checks.
    if (p_Item.getItemLevel() >= VTHelper::getLevelCap(p_Item.getItemType(), playthrough))
      return false;
    const VTHelper::CraftCheck check = VTHelper::isCraftingPossible(&p_Item, context->playerStats.getLive(), context->materialItems,
                                                                    playthrough, VTHelper::Upgrade);
    if (!check.enoughTechScrap)
      return false;
    // Tier and cost are taken from the level the upgrade leads to, not from the item's present
    // level.
    const int32_t target = VTHelper::getUpgradeTargetLevel(&p_Item, playthrough);
    return materialsObtainable(*context, p_Item, check.enoughMaterials, target,
                               VTHelper::getUpgradeMaterialCost(&p_Item, target, playthrough));
  });
}

void refreshNavigationMarkers(PageSet* p_Sets)
{
  for (uint32_t set = 0u; set < kPageSetCount; ++set)
  {
    PageSet& pageSet = p_Sets[set];
    for (uint8_t index = 0u; index < pageSet.pageCount && index < kMaxPagesPerSet; ++index)
    {
      const CustomPage* page = pageSet.pages[index];
      NavigationButton& button = pageSet.buttons[index];
      if (page == nullptr)
        continue;
      const bool flagged = page->newItemsMarker || page->constructMarker || page->upgradeMarker;
      // The page's flags come first in each pair, so the inventory is searched only for the kinds
      // of marker the page asks for, and the search ends with the first kind that applies.
      const bool shown = (page->newItemsMarker && hasNewItems(*page)) ||
                         (page->constructMarker && hasCraftableItem(*page, VTHelper::Construct)) ||
                         (page->upgradeMarker && hasUpgradableItem(*page));
      UI::Shape::setVisible(button.marker, flagged && shown);
      // The image follows the page's flags, not the test that passed: newItemsMarker takes
      // precedence over the two crafting flags, and a page with no flag gets an empty name.
      UI::Component::Image::setImageName(button.markerImage, page->newItemsMarker ? kMarkerNewItems
                                                             : flagged            ? kMarkerCraftable
                                                                                  : Name32(0u));
    }
  }
}
} // namespace Vantrel::UINext
