/*
 * Builds products from plans on a crafting grid. showPlan fills the details and cost panels,
 * getReadiness works out without any message whether a plan could be built, and checkConstruct
 * answers with sounds and notifications. completeHold runs checkConstruct before it constructs
 * anything, then refreshes the cell, the status bar and the cost panel. previewLevel and
 * fillComparison share showAgainstWorn, and the products they show are instances made just for the
 * panels.
 */
#include "VTNextUIPageConstructItem.h"

#include "TesselCoreSoundSystem.h"
#include "VTApplicationModule.h"
#include "VTNextUICrafting.h"
#include "VTNextUIItemDetails.h"
#include "VTNextUIMaterialConversionPanel.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUIPageBuyItem.h"
#include "VTNextUIPageInput.h"
#include "VTNextUITradeRules.h"

#include <algorithm>
#include <iterator>

namespace Vantrel::UINext
{
using Tessel::Core::ItemInstance;
using Tessel::Core::ItemType;
using Tessel::Core::Ptr;
using Tessel::Core::SoundSystem;

namespace
{
const Name32 kTextItemConstructed(0x3ca47641u);
const Name32 kTextAlreadyConstructed(0xf87cf5a3u);

// clang-format off
const GridFilter kConstructFilters[] = {
  {Name32(0xc1773bb6u), 0x1000000u, 0u,    0x2000u, 0u, 0x8u, 0u},
  {Name32(0x4b8ea1abu), 0x1000000u, 0x10u, 0x2000u, 0u, 0x3u, 0u},
  {Name32(0x89fe82d8u), 0x1000000u, 0x20u, 0x2000u, 0u, 0x3u, 0u},
  {Name32(0x59ab9e88u), 0x1000000u, 0x40u, 0x2000u, 0u, 0x3u, 0u},
  {Name32(0xf635ddb6u), 0x1000000u, 0x8u,  0x2000u, 0u, 0x3u, 0u},
};
// clang-format on

// A product instance at the level, for the details panels only.
Ptr<ItemInstance> makeProductAt(const ItemType* p_Product, int32_t p_Level)
{
  if (p_Product == nullptr)
    return Ptr<ItemInstance>();
  Ptr<ItemInstance> product(new ItemInstance(const_cast<ItemType*>(p_Product)));
  product->setItemLevel(p_Level);
  return product;
}

const ItemType* productOf(const ItemInstance* p_Plan)
{
  return p_Plan != nullptr ? VTHelper::getItemTypeFromBlueprintType(p_Plan->getItemType()) : nullptr;
}
} // namespace

// The base is handed the address of constructHoldTime, not its value, so both sides read the same
// number as the hold gets shorter.
ConstructItemPage::ConstructItemPage()
    : CraftingPage(ConfirmAction{kActionConstructPressed, kActionConstructReleased, kActionConstructHold, VTHelper::Construct,
                                 '1', &constructHoldTime})
{
}

void ConstructItemPage::init()
{
  initCraftingGrid(kConstructFilters, std::size(kConstructFilters), ShowConstructableMark, 4u, 5u);
  VT_CHECK_FILTER_COUNT(gridSetup, 5u);
}

void ConstructItemPage::activate(Ref p_VideoShape)
{
  browseOffset = 0;
  previewLevelOffset = 0;
  activateCraftingPage(p_VideoShape, 0u);
}

bool ConstructItemPage::offersItemActions(const ItemInstance* p_Plan) const
{
  // Only an unlocked plan has a product to compare.
  return p_Plan != nullptr && p_Plan->getItemLevel() == 1;
}

// p_Plan must not be null, as it is read without a test once context is set. A null context gives
// the default Readiness.
CraftingPage::Readiness ConstructItemPage::getReadiness(ItemInstance* p_Plan)
{
  Readiness readiness;
  if (context == nullptr)
    return readiness;
  const int32_t ng = playthrough();
  const bool owned = VTHelper::isBlueprintAlreadyConstructed(p_Plan->getItemType(), context->playerInventory.getLive());
  const VTHelper::CraftCheck check =
      VTHelper::isCraftingPossible(p_Plan, context->playerStats.getLive(), context->materialItems, ng, VTHelper::Construct);
  const bool able = !owned && check.enoughTechScrap;
  bool materials = check.enoughMaterials;
  // Conversion is looked at only when it can change the answer. Not owned, enough scrap, materials
  // short but convertible: ready and convertible are both true. Owned or short of scrap: ready is
  // false and convertible keeps its default.
  if (able && !check.enoughMaterials)
  {
    const int32_t level = VTHelper::getEntryLevel(productOf(p_Plan), ng);
    materials = readiness.convertible =
        coversByConversion(p_Plan, level, VTHelper::getConstructionMaterialCost(p_Plan->getItemType(), level, ng));
  }
  readiness.ready = able && materials;
  return readiness;
}

void ConstructItemPage::showPlan(ItemInstance* p_Plan, bool p_KeepDetails)
{
  // A plan at level 0 is treated as no plan, which also turns the item actions off. p_KeepDetails
  // then leaves the last contents of the panels in place.
  ItemInstance* plan = p_Plan != nullptr && p_Plan->getItemLevel() != 0 ? p_Plan : nullptr;
  setCategoryEnabled(kCategoryItemActions, plan != nullptr);
  updateInputLegend();
  PanelItemDetails* a = details(kWidgetDetailsA);
  PanelItemDetails* b = details(kWidgetDetailsB);
  PanelMaterialConversion* costs = panel();
  if (plan == nullptr)
  {
    if (!p_KeepDetails)
    {
      clearDetails();
      if (costs != nullptr)
        costs->setItem(nullptr, VTHelper::Construct, false);
    }
    return;
  }
  const bool owned =
      context != nullptr && VTHelper::isBlueprintAlreadyConstructed(plan->getItemType(), context->playerInventory.getLive());
  const ItemType* product = productOf(plan);
  // A plan with no known product clears the panels even with p_KeepDetails set, so they do not go
  // on showing another plan's product.
  if (product == nullptr)
  {
    if (costs != nullptr)
      costs->setItem(nullptr, VTHelper::Construct, false);
    clearDetails();
  }
  else
  {
    const int32_t level = VTHelper::getEntryLevel(product, playthrough());
    const Ptr<ItemInstance> shown = makeProductAt(product, level);
    if (costs != nullptr)
      costs->setItem(plan, VTHelper::Construct, owned);
    if (a != nullptr)
      a->setItem(shown.get(), level, nullptr, 0, 0u);
    if (b != nullptr)
      b->setItem(shown.get(), level, nullptr, 0, 2u);
  }
  if (a != nullptr)
    a->fadeVisible(true, true);
}

// Returns true when construction may go on, otherwise gives the player feedback. The order picks
// the message: already built comes before locked, and locked before shortages. Conversion is not
// considered, so a plan that getReadiness calls ready through conversion is refused here for its
// materials.
bool ConstructItemPage::checkConstruct(ItemInstance* p_Plan)
{
  if (context == nullptr || p_Plan == nullptr)
    return false;
  if (VTHelper::isBlueprintAlreadyConstructed(p_Plan->getItemType(), context->playerInventory.getLive()))
  {
    tracker.showWarning();
    if (VantrelAppModule* module = Helper::getAppModule())
      module->addGenericNotificationById(kTextAlreadyConstructed, Name32::Blank, 4.0f, true, Name32::Blank, false, 0u,
                                         Name32::Blank, Name32::Blank);
    SoundSystem::playUISound(kSoundRefused, false);
    return false;
  }
  const VTHelper::CraftCheck check = VTHelper::isCraftingPossible(p_Plan, context->playerStats.getLive(), context->materialItems,
                                                                  playthrough(), VTHelper::Construct);
  if (!check.planUnlocked)
  {
    SoundSystem::playUISound(kSoundSelectFail, false);
    return false;
  }
  flashShortages(check);
  // A material shortfall at the same time gives no second notification.
  if (!check.enoughTechScrap || !check.enoughMaterials)
  {
    refuseForShortage(!check.enoughTechScrap);
    return false;
  }
  return true;
}

bool ConstructItemPage::completeHold(Ref p_Cell)
{
  ItemGridCell* cell = getGridCellData(p_Cell);
  ItemInstance* plan = cell != nullptr ? cell->item : nullptr;
  if (plan == nullptr || context == nullptr || !checkConstruct(plan))
    return false;
  if (!VTHelper::isCraftingPossible(plan, context->playerStats.getLive(), context->materialItems, playthrough(), VTHelper::Construct)
           .enoughMaterials)
    return true;
  if (!VTHelper::constructItem(context, plan))
  {
    applyHoldTime(kHoldTime, false);
    tracker.reset();
    return true;
  }
  // Only this cell is refreshed, because cell and plan are still used below and a rebuild of the
  // whole grid could leave them stale.
  if (ItemGrid* itemGrid = grid())
    itemGrid->updateSingleGridCell(cell);
  refreshStatusBar(false);
  const ItemType* product = productOf(plan);
  Tessel::Core::InventoryComponent* inventory = context->playerInventory.getLive();
  // Looked up after the construction, so the announcement is made with the instance the player's
  // inventory holds. If none is found, a sound alone marks the success.
  const Ptr<ItemInstance> built = product != nullptr && inventory != nullptr ? inventory->getItem(product->getName()) : Ptr<ItemInstance>();
  if (built)
    announceCrafted(kTextItemConstructed, *built);
  else
    SoundSystem::playUISound(kSoundCraftSuccess, false);
  // Asked after building, as the answer decides about the hold. While the plan can be built again
  // the hold shrinks by a fifth, from 1 second to 0.8 and 0.64, with 0.1 as the floor; otherwise
  // it goes back to kHoldTime.
  const bool owned = VTHelper::isBlueprintAlreadyConstructed(plan->getItemType(), inventory);
  if (PanelMaterialConversion* costs = panel())
    costs->setItem(plan, VTHelper::Construct, owned);
  finishCrafting(*cell, plan);
  if (owned)
  {
    applyHoldTime(kHoldTime, false);
    tracker.reset();
  }
  else
  {
    // More of the product may be built: the next one needs a shorter hold.
    applyHoldTime(std::max(constructHoldTime * 0.8f, 0.1f), true);
  }
  return true;
}

void ConstructItemPage::previewLevel(int32_t p_Step)
{
  ItemInstance* plan = browsedItem();
  if (plan == nullptr || context == nullptr)
    return;
  const ItemType* product = productOf(plan);
  const int32_t ng = playthrough();
  const int32_t level = VTHelper::getEntryLevel(product, ng);
  // The new level has to lie between the entry level and the cap. With entry 10, cap 13 and offset
  // 3, a step of +1 gives 14 and the offset stays 3; from offset 0 a step of -1 gives 9 and is
  // dropped too.
  const int32_t next = level + previewLevelOffset + p_Step;
  if (level <= next && next <= VTHelper::getLevelCap(product, ng))
    previewLevelOffset += p_Step;
  if (product == nullptr)
    return;
  showAgainstWorn(product, level + previewLevelOffset);
  SoundSystem::playUISound(kSoundMenuMove, false);
}

// Callers must have tested context, which is dereferenced here. The instance is made at the entry
// level, and p_ShownLevel goes to the panel separately.
void ConstructItemPage::showAgainstWorn(const ItemType* p_Product, int32_t p_ShownLevel)
{
  const int32_t level = VTHelper::getEntryLevel(p_Product, playthrough());
  const Ptr<ItemInstance> shown = makeProductAt(p_Product, level);
  const ItemInstance* worn = VTHelper::getComparisonItem(shown.get(), *context);
  if (PanelItemDetails* a = details(kWidgetDetailsA))
  {
    a->setDisplayFlags(133u);
    // With nothing worn the product is compared with itself at the entry level, so a preview of
    // level 12 is set against level 10 if that is the entry level.
    a->setItem(shown.get(), p_ShownLevel, worn != nullptr ? worn : shown.get(), worn != nullptr ? worn->getItemLevel() : level, 2u);
  }
  if (PanelItemDetails* b = details(kWidgetDetailsB))
  {
    b->setDisplayFlags(17u);
    b->setItem(worn, worn != nullptr ? worn->getItemLevel() : 0, nullptr, 0, 0u);
  }
}

void ConstructItemPage::fillComparison(bool p_Opening)
{
  const ItemGridCell* cell = grid() != nullptr ? grid()->getHoveredCell() : nullptr;
  const ItemType* product = cell != nullptr ? productOf(cell->item) : nullptr;
  if (product == nullptr || context == nullptr)
    return;
  const int32_t level = VTHelper::getEntryLevel(product, playthrough());
  if (p_Opening)
  {
    showAgainstWorn(product, level);
    return;
  }
  // Closing the comparison puts the plain product back at its entry level, with no item to compare
  // it with. The second details panel is not touched here.
  if (PanelItemDetails* a = details(kWidgetDetailsA))
  {
    const Ptr<ItemInstance> shown = makeProductAt(product, level);
    a->setDisplayFlags(1u);
    a->setItem(shown.get(), level, nullptr, 0, 0u);
  }
}
} // namespace Vantrel::UINext
