#include "VTNextUIPageConstructItem.h"

#include "TesselCoreGameState.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUISystem.h"
#include "VTApplicationModule.h"
#include "VTNextUICrafting.h"
#include "VTNextUIGameState.h"
#include "VTNextUIItemDetails.h"
#include "VTNextUIItemImages.h"
#include "VTNextUIMaterialConversionPanel.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUIPageBuyItem.h"
#include "VTNextUIStatusBar.h"
#include "VTNextUITradeRules.h"

#include <algorithm>

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;
using Tessel::Core::ItemInstance;
using Tessel::Core::ItemType;
using Tessel::Core::Ptr;
using Tessel::Core::SoundSystem;

namespace
{
const Name32 kTextItemConstructed(0x3ca47641u);
const Name32 kTextAlreadyConstructed(0xf87cf5a3u);
const Name32 kSoundMenuMove(0x7d615da6u);
const Name32 kSoundSelectFail(0xcfec276cu);
const Name32 kItemIconAtlas("vt_ui_items");
constexpr float kHoldTime = 0.8f;

// clang-format off
const GridFilter kConstructFilters[] = {
  {Name32(0xc1773bb6u), 0x1000000u, 0u,    0x2000u, 0u, 0x8u, 0u},
  {Name32(0x4b8ea1abu), 0x1000000u, 0x10u, 0x2000u, 0u, 0x3u, 0u},
  {Name32(0x89fe82d8u), 0x1000000u, 0x20u, 0x2000u, 0u, 0x3u, 0u},
  {Name32(0x59ab9e88u), 0x1000000u, 0x40u, 0x2000u, 0u, 0x3u, 0u},
  {Name32(0xf635ddb6u), 0x1000000u, 0x8u,  0x2000u, 0u, 0x3u, 0u},
};
// clang-format on

VantrelAppModule* appModule()
{
  Tessel::Core::Application* application = Tessel::Core::Application::getInstancePtr();
  return application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr;
}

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

ConstructItemPage::ConstructItemPage()
    : CraftingPage(ConfirmAction{kActionConstructPressed, kActionConstructReleased, kActionConstructHold, VTHelper::Construct,
                                 '1', &ms_ConstructHoldTime})
{
}

void ConstructItemPage::init()
{
  fillGridFilters(gridSetup, kConstructFilters, std::size(kConstructFilters));
  std::fill(std::begin(gridSetup.filterHasItems), std::end(gridSetup.filterHasItems), uint8_t(1u));
  std::fill(std::begin(gridSetup.excludedFromAll), std::end(gridSetup.excludedFromAll), uint8_t(0u));
  gridSetup.skipWhenEmptyDefault = 1u;
  gridSetup.medbayIcons = 1u;
  gridSetup.displayFlags = ShowConstructableMark;
  gridSetup.columns = 4u;
  gridSetup.rows = 5u;
  checkFilterCount(gridSetup, 5u);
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
  if (able && !check.enoughMaterials)
  {
    const int32_t level = VTHelper::getEntryLevel(productOf(p_Plan), ng);
    const int32_t need = VTHelper::getConstructionMaterialCost(p_Plan->getItemType(), level, ng);
    uint8_t conversions[21] = {};
    materials = readiness.convertible = VTHelper::computeMaterialConversion(
        uint32_t(std::max(level, 0)), uint32_t(std::max(need, 0)), p_Plan, context->materialItems, ng, false, conversions);
  }
  readiness.ready = able && materials;
  return readiness;
}

void ConstructItemPage::showPlan(ItemInstance* p_Plan, bool p_KeepDetails)
{
  ItemInstance* plan = p_Plan != nullptr && p_Plan->getItemLevel() != 0 ? p_Plan : nullptr;
  setCategoryEnabled(kCategoryItemActions, plan != nullptr);
  updateInputLegend();
  PanelItemDetails* a = details(kWidgetDetailsA);
  PanelItemDetails* b = details(kWidgetDetailsB);
  PanelMaterialConversion* costs = panel();
  const auto clearDetails = [a, b]() {
    for (PanelItemDetails* panelDetails : {a, b})
    {
      if (panelDetails != nullptr)
        panelDetails->setItem(nullptr, 0, nullptr, 0, 0u);
    }
  };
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

bool ConstructItemPage::checkConstruct(ItemInstance* p_Plan)
{
  if (context == nullptr || p_Plan == nullptr)
    return false;
  if (VTHelper::isBlueprintAlreadyConstructed(p_Plan->getItemType(), context->playerInventory.getLive()))
  {
    tracker.showWarning();
    if (VantrelAppModule* module = appModule())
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
  if (PanelMaterialConversion* costs = panel())
  {
    if (!check.enoughTechScrap)
      costs->flashTechscrapShortage();
    if (!check.enoughMaterials)
      costs->flashMaterialShortage();
  }
  if (!check.enoughTechScrap)
  {
    // A material shortfall at the same time gives no second notification.
    tracker.showError();
    VTHelper::notifyNotEnoughTechScrap();
    SoundSystem::playUISound(kSoundRefused, false);
    return false;
  }
  if (check.enoughMaterials)
    return true;
  tracker.showError();
  VTHelper::notifyNotEnoughMaterials();
  SoundSystem::playUISound(kSoundRefused, false);
  return false;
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
  if (ItemGrid* itemGrid = grid())
    itemGrid->updateSingleGridCell(cell);
  if (auto* status = static_cast<StatusBar*>(widgets[kWidgetStatusBar]); status != nullptr && status->getShapeRoot().valid())
    status->updateTechScrap();
  const ItemType* product = productOf(plan);
  Tessel::Core::InventoryComponent* inventory = context->playerInventory.getLive();
  const Ptr<ItemInstance> built = product != nullptr && inventory != nullptr ? inventory->getItem(product->getName()) : Ptr<ItemInstance>();
  if (VantrelAppModule* module = appModule(); module != nullptr && built)
    module->addGenericNotificationById(kTextItemConstructed, built->getItemType()->getIconNameSmall(), 4.0f, true,
                                       getItemBackgroundImage(built->getItemType(), built.get(), nullptr, true), false, 0u,
                                       Name32::Blank, kItemIconAtlas);
  SoundSystem::playUISound(kSoundCraftSuccess, false);
  const bool owned = VTHelper::isBlueprintAlreadyConstructed(plan->getItemType(), inventory);
  if (PanelMaterialConversion* costs = panel())
    costs->setItem(plan, VTHelper::Construct, owned);
  updateActionAvailability(plan);
  Helper::FxParameters fx;
  fx.shape = cell->cellShape;
  fx.effectName = kCraftedItemFx;
  Helper::createFxOnce(fx);
  if (ItemGrid* itemGrid = grid())
    itemGrid->updateAllCells();
  if (Tessel::Core::GameStateManager* states = Tessel::Core::GameStateManager::getInstancePtr())
  {
    if (Tessel::Core::GameState* state = states->getActiveGameState())
      state->fireEvent(NextUIGameState::kEventRefreshNavigationMarkers, nullptr);
  }
  if (owned)
  {
    applyHoldTime(kHoldTime, false);
    tracker.reset();
  }
  else
  {
    // More of the product may be built: the next one needs a shorter hold.
    applyHoldTime(std::max(ms_ConstructHoldTime * 0.8f, 0.1f), true);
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
  const int32_t next = level + previewLevelOffset + p_Step;
  if (level <= next && next <= VTHelper::getLevelCap(product, ng))
    previewLevelOffset += p_Step;
  if (product == nullptr)
    return;
  const Ptr<ItemInstance> shown = makeProductAt(product, level);
  const ItemInstance* worn = VTHelper::getComparisonItem(shown.get(), *context);
  if (PanelItemDetails* a = details(kWidgetDetailsA))
  {
    a->setDisplayFlags(133u);
    a->setItem(shown.get(), level + previewLevelOffset, worn != nullptr ? worn : shown.get(),
               worn != nullptr ? worn->getItemLevel() : level, 2u);
  }
  if (PanelItemDetails* b = details(kWidgetDetailsB))
  {
    b->setDisplayFlags(17u);
    b->setItem(worn, worn != nullptr ? worn->getItemLevel() : 0, nullptr, 0, 0u);
  }
  SoundSystem::playUISound(kSoundMenuMove, false);
}

void ConstructItemPage::fillComparison(bool p_Opening)
{
  const ItemGridCell* cell = grid() != nullptr ? grid()->getHoveredCell() : nullptr;
  const ItemType* product = cell != nullptr ? productOf(cell->item) : nullptr;
  if (product == nullptr || context == nullptr)
    return;
  const int32_t level = VTHelper::getEntryLevel(product, playthrough());
  const Ptr<ItemInstance> shown = makeProductAt(product, level);
  const ItemInstance* worn = VTHelper::getComparisonItem(shown.get(), *context);
  PanelItemDetails* a = details(kWidgetDetailsA);
  PanelItemDetails* b = details(kWidgetDetailsB);
  if (!p_Opening)
  {
    if (a != nullptr)
    {
      a->setDisplayFlags(1u);
      a->setItem(shown.get(), level, nullptr, 0, 0u);
    }
    return;
  }
  if (a != nullptr)
  {
    a->setDisplayFlags(133u);
    a->setItem(shown.get(), level, worn != nullptr ? worn : shown.get(), worn != nullptr ? worn->getItemLevel() : level, 2u);
  }
  if (b != nullptr)
  {
    b->setDisplayFlags(17u);
    b->setItem(worn, worn != nullptr ? worn->getItemLevel() : 0, nullptr, 0, 0u);
  }
}
} // namespace Vantrel::UINext
