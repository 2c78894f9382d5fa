/*
 * Sells a trader's stock, or the buy-back stock, to the player through a grid page and a held
 * button. The free functions do the work that needs only a CustomPage and a ProgressTracker;
 * BuyItemPage adds the purchase itself. pressBuy checks the item under the cursor and makes its
 * cell the tracked one, and when the hold action arrives completeBuy buys only if the cursor is on
 * that cell. init has to run before activate, since the grid is set up from gridSetup.
 * buyHoldTimeout shrinks over repeated purchases and returns to one second when the run ends.
 */
#include "VTNextUIPageBuyItem.h"

#include "TesselCoreInputSystem.h"
#include "TesselCoreItem.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUISystem.h"
#include "VTNextUIItemCostPanel.h"
#include "VTNextUIItemDetails.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUIStatusBar.h"
#include "VTNextUITradeRules.h"

#include <algorithm>

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;
using Tessel::Core::ItemInstance;
using Tessel::Core::ItemType;
using Tessel::Core::SoundSystem;

namespace
{
const Name32 kItemDataConstructionPlan("ItemDataConstructionPlan");
constexpr uint32_t kDetailsFlags = 0x21u;

// clang-format off
const GridFilter kBuyFilters[] = {
  {Name32(0xc1773bb6u), 0u, 0u,          0x8000000u, 0u, 0x7u,    1u},
  {Name32(0xdbe9d241u), 0u, 0x2u,        0x9002000u, 0u, 0x8077u, 1u},
  {Name32(0x65a6c1e2u), 0u, 0x4000000u,  0x9002000u, 0u, 0xb003u, 1u},
  {Name32(0x89fe82d8u), 0u, 0x20u,       0x9002000u, 0u, 0x1307u, 1u},
  {Name32(0x4b8ea1abu), 0u, 0x10u,       0x9002000u, 0u, 0x1307u, 1u},
  {Name32(0x59ab9e88u), 0u, 0x40u,       0x9002000u, 0u, 0x1307u, 1u},
  {Name32(0xf635ddb6u), 0u, 0x8u,        0x9002000u, 0u, 0x1307u, 1u},
  {Name32(0x19cdac57u), 0u, 0x200u,      0x9002000u, 0u, 0x4007u, 1u},
  {Name32(0xa7c65b45u), 0u, 0x20000000u, 0x4000200u, 0u, 0x7u,    1u},
  {Name32(0xe29fd44bu), 0u, 0x1000000u,  0u,         0u, 0x3u,    0u},
  {Name32(0x28926c09u), 0u, 0x400u,      0x404000u,  0u, 0x7u,    1u},
  {Name32(0x0488cad3u), 0x600000u, 0x400u, 0x4000u,  0u, 0x7u,    1u},
  {Name32(0x15e00cf6u), 0u, 0x4000u,     0x400u,     0u, 0x83u,   2u},
};
// clang-format on
} // namespace

// Fills gridSetup, which activateTradePage hands to the grid, so it has to come first. Columns are
// fixed at 5 and the rows come from the caller: 3 rows give 15 cells.
void setUpTradePage(CustomPage& p_Page, ProgressTracker& p_Tracker, const GridFilter* p_Filters, size_t p_Count,
                    uint32_t p_DisplayFlags, uint8_t p_Rows)
{
  ItemGridSetup& setup = p_Page.gridSetup;
  fillOfferedGridFilters(setup, p_Filters, p_Count);
  setup.skipWhenEmptyDefault = 1u;
  setup.defaultFilter = 0u;
  setup.displayFlags = p_DisplayFlags;
  setup.columns = 5u;
  setup.rows = p_Rows;
  p_Page.disablesCategoryB = true;
  p_Tracker.progressColor = glm::vec4(0.0f, 1.0f, 0.0f, 0.7f);
  p_Tracker.warningColor = glm::vec4(0.86f, 0.65f, 0.19f, 0.7f);
  p_Tracker.errorColor = glm::vec4(200.0f / 255.0f, 57.0f / 255.0f, 57.0f / 255.0f, 0.7f);
}

// The grid gets its setup and inventory before the page activates the widgets. It takes the focus
// only afterwards, and only with a valid slot, because activate has skipped a grid without one.
void activateTradePage(CustomPage& p_Page, Tessel::Core::InventoryComponent* p_Source, Ref p_VideoShape)
{
  auto* grid = static_cast<ItemGrid*>(p_Page.widgets[kWidgetItemGrid]);
  if (grid != nullptr)
    grid->setup(&p_Page.gridSetup, p_Source);
  showTradeDetailsPanel(p_Page);
  // The qualified name picks the base step. Calling activate through virtual dispatch would bring
  // an override that uses this function back here without end.
  p_Page.CustomPage::activate(p_VideoShape);
  if (grid != nullptr && p_Page.widgetSlots[kWidgetItemGrid].valid())
    p_Page.pushPanelFocusChange(kWidgetItemGrid);
}

void setActionHoldTimeout(Name32 p_Action, float p_Seconds, bool p_Restart)
{
  Tessel::Core::Next::InputSystem* input = Tessel::Core::Globals::inputSystem;
  if (input == nullptr)
    return;
  input->setUserInputActionEventBindingTimeout(p_Action, p_Seconds);
  if (p_Restart)
  {
    input->resetActionIdProgress(p_Action);
    input->resetActionIdCooldown(p_Action);
  }
}

void showTradeDetailsPanel(CustomPage& p_Page)
{
  auto* details = static_cast<PanelItemDetails*>(p_Page.widgets[kWidgetDetailsA]);
  if (details == nullptr)
    return;
  details->setDisplayFlags(kDetailsFlags);
  UI::Shape::setAlphaValue(details->getFadeShape(), 1.0f);
  UI::Shape::setVisible(details->getPromptShape(), (kDetailsFlags & PanelItemDetails::kShowPrompt) != 0u);
  details->fadeVisible(true, true);
}

void followTradeCursor(CustomPage& p_Page, ProgressTracker& p_Tracker, Ref p_New, Ref p_Previous, bool p_Sell)
{
  p_Tracker.onShapeCursorIsOverChanged(isItemGridCell(p_New) ? p_New : Ref::Invalid,
                                       isItemGridCell(p_Previous) ? p_Previous : Ref::Invalid);
  ItemInstance* item = isItemGridCell(p_New) ? getGridCellItem(p_New) : nullptr;
  auto* costs = static_cast<PanelCosts*>(p_Page.widgets[kWidgetCosts]);
  auto* details = static_cast<PanelItemDetails*>(p_Page.widgets[kWidgetDetailsA]);
  const auto showPrice = [costs, p_Sell](const ItemInstance* p_Item) {
    if (costs == nullptr || !costs->getShapeRoot().valid())
      return;
    p_Sell ? costs->showSellPrice(p_Item) : costs->showBuyPrice(p_Item);
  };
  if (item == nullptr)
  {
    showPrice(nullptr);
    if (details != nullptr && details->getShapeRoot().valid())
      details->setItem(nullptr, 0, nullptr, 0, 0u);
    return;
  }
  const ItemType* type = item->getItemType();
  if (details != nullptr && details->getShapeRoot().valid())
  {
    // An item with the implant flag is shown like non-armour even when isArmor() is true. Other
    // armour gets display flags of 0, and its fade alpha is left alone.
    const bool armour = type->isArmor() && (type->getItemFlags() & VTHelper::kItemFlagImplant) == 0u;
    details->setDisplayFlags(armour ? 0u : kDetailsFlags);
    if (!armour)
      UI::Shape::setAlphaValue(details->getFadeShape(), 1.0f);
    UI::Shape::setVisible(details->getPromptShape(), false);
  }
  showPrice(item);
  if (details != nullptr && details->getShapeRoot().valid())
  {
    details->setItem(item, item->getItemLevel(), nullptr, 0, 0u);
    details->fadeVisible(true, true);
  }
}

// Focused widgets come first. The tracker sees the event only when none of them used it and it is
// the page's hold action.
bool forwardTradeInputPushed(CustomPage& p_Page, ProgressTracker& p_Tracker, Name32 p_HoldAction,
                             const Tessel::Core::Next::PolledEventData& p_Event)
{
  bool used = false;
  for (ComplexWidget* widget : p_Page.widgets)
  {
    if (widget != nullptr && widget->isFocused())
      used = widget->onInputPushed(p_Event) || used;
  }
  if (used)
    return true;
  return p_Event.action == p_HoldAction && p_Tracker.handleInputPushed(p_Event);
}

bool focusedWidgetsTakeAction(CustomPage& p_Page, Name32 p_Action)
{
  bool used = false;
  for (ComplexWidget* widget : p_Page.widgets)
  {
    if (widget != nullptr && widget->isFocused())
      used = widget->onInputAction(p_Action) || used;
  }
  return used;
}

void BuyItemPage::init()
{
  isBuyBack = false;
  setUpTradePage(*this, progressTracker, kBuyFilters, std::size(kBuyFilters), ShowNewMark | ShowFavouriteMark, 3u);
  // Has to follow setUpTradePage, which fills the count. kBuyFilters has 13 rows, so a row added
  // or removed there changes this number too.
  VT_CHECK_FILTER_COUNT(gridSetup, 13u);
}

void BuyItemPage::activate(Ref p_VideoShape)
{
  // The stock is chosen once per activation. isBuyBack has to be set after init, which clears it,
  // and before this point; completeBuy later passes the same flag and inventory to buyItem.
  if (context != nullptr)
    sourceInventory = isBuyBack ? context->buyBackInventory.getLive() : context->traderInventory.getLive();
  else
    sourceInventory = nullptr;
  activateTradePage(*this, sourceInventory, p_VideoShape);
}

void BuyItemPage::deactivate()
{
  CustomPage::deactivate();
  progressTracker.reset();
}

void BuyItemPage::onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous)
{
  CustomPage::onShapeCursorIsOverChanged(p_New, p_Previous);
  followTradeCursor(*this, progressTracker, p_New, p_Previous, false);
}

bool BuyItemPage::handleInputPushed(const Tessel::Core::Next::PolledEventData& p_Event)
{
  return forwardTradeInputPushed(*this, progressTracker, kActionBuyHold, p_Event);
}

void BuyItemPage::setHoldTimeout(float p_Seconds)
{
  // The field and the input binding are changed together, because completeBuy computes the next,
  // shorter hold from the field.
  buyHoldTimeout = p_Seconds;
  setActionHoldTimeout(kActionBuyHold, p_Seconds, false);
}

bool BuyItemPage::handleInputAction(Name32 p_Action)
{
  if (focusedWidgetsTakeAction(*this, p_Action))
    return false;
  if (p_Action == kActionBuyPress)
    return pressBuy();
  if (p_Action == kActionBuyCancel)
  {
    setHoldTimeout(1.0f);
    progressTracker.reset();
    return true;
  }
  if (p_Action == kActionBuyHold)
    return completeBuy();
  return false;
}

bool BuyItemPage::pressBuy()
{
  const Ref cell = UI::System::getShapeCursorIsOver();
  ItemInstance* item = isItemGridCell(cell) ? getGridCellItem(cell) : nullptr;
  if (item == nullptr || context == nullptr)
    return false;
  // Set before the checks, so a refusal shows its error on this cell; completeBuy also asks for
  // this same cell.
  progressTracker.setTrackedShape(cell);
  const VTHelper::TradeCheck trade =
      VTHelper::isItemTradePossible(item, context->playerStats.getLive(), context->playthroughNumber, VTHelper::Buy);
  const ItemType* type = item->getItemType();
  const uint32_t flags = type->getItemFlags();
  const Tessel::Core::InventoryComponent* inventory = context->playerInventory.getLive();
  const auto refuse = [this]() {
    SoundSystem::playUISound(kSoundRefused, false);
    progressTracker.showError();
    return false;
  };
  const bool single = (flags & 0x1000402u) != 0u || type->isArmor() || (flags & 0x4000u) != 0u ||
                      (flags & 0x600400u) == 0x600400u;
  if (single && VTHelper::isItemAlreadyOwned(type, inventory))
  {
    VTHelper::notifyItemLimitReached();
    return refuse();
  }
  // Comparing with the whole mask needs every bit of it: 0x24000800 passes the first test, while
  // 0x20000800 lacks 0x4000000 and fails both.
  if ((flags & 0x24000800u) == 0x24000800u || (flags & 0x20200000u) == 0x20200000u)
  {
    uint32_t units = 1u;
    Name32 counted = type->getName();
    for (size_t pack = 0u; pack < std::size(VTHelper::kDroneAmmoPacks); ++pack)
    {
      // A pack is counted as its units of kDroneAmmoItem, so the limit is tested against the held
      // ammunition and not the held packs.
      if (VTHelper::kDroneAmmoPacks[pack] == type->getName())
      {
        units = VTHelper::kDroneAmmoPackUnits[pack];
        counted = VTHelper::kDroneAmmoItem;
      }
    }
    const Tessel::Core::Ptr<ItemInstance> held =
        inventory != nullptr ? inventory->getItem(counted) : Tessel::Core::Ptr<ItemInstance>();
    const uint32_t have = held ? held->getTotalQuantity() : 0u;
    // With a limit of 100 and a pack of 25 units, holding 75 passes, as 100 < 100 is false, and
    // holding 80 is refused at 105. A limit of 0 means no test.
    if (type->getStackable() && type->getStackLimit() != 0u && type->getStackLimit() < units + have)
    {
      VTHelper::notifyItemLimitReached();
      return refuse();
    }
  }
  // Only the sum counts: -30 in one balance and 50 in the other leave 20, and the purchase goes
  // on.
  if (trade.currentAfter + trade.bankedAfter < 0)
  {
    VTHelper::notifyNotEnoughTechScrap();
    return refuse();
  }
  // Armed: the tracker shows the hold's progress until the hold completes.
  return true;
}

// Returns false only when there is nothing to act on, such as a cursor that left the tracked cell
// during the hold. A refused or failed purchase returns true, as the action was handled.
bool BuyItemPage::completeBuy()
{
  const Ref cell = UI::System::getShapeCursorIsOver();
  ItemGridCell* record = getGridCellData(cell);
  if (!cell.valid() || !progressTracker.isTrackedShape(cell) || record == nullptr || record->item == nullptr ||
      context == nullptr)
    return false;
  ItemInstance* item = record->item;
  // Keeps the bought type alive while the purchase may take the last unit from the stock.
  Tessel::Core::ItemType* type = item->getItemType();
  // Read before buyItem, since item may be gone afterwards; below that call only type and values
  // like this one are used.
  const uint32_t flags = type->getItemFlags();
  // Where no earlier test applies, a drone module is single unless it has both bits of 0x20000800:
  // with 0x800 alone it is bought once, with both it can be bought repeatedly.
  const bool single = (flags & (VTHelper::kItemFlagConstructionPlan | VTHelper::kItemFlagWeapon)) != 0u || type->isArmor() ||
                      (flags & 0x4400u) != 0u ||
                      ((flags & VTHelper::kItemFlagDroneModule) != 0u && (flags & 0x20000800u) != 0x20000800u);
  Tessel::Core::InventoryComponent* inventory = context->playerInventory.getLive();
  const auto nothingBought = [this]() {
    setHoldTimeout(1.0f);
    progressTracker.reset();
    return true;
  };
  if (single && VTHelper::isItemAlreadyOwned(type, inventory))
  {
    VTHelper::notifyItemLimitReached();
    SoundSystem::playUISound(kSoundRefused, false);
    progressTracker.showError();
    return nothingBought();
  }
  if (!VTHelper::buyItem(context, sourceInventory, item, 1u, isBuyBack))
    return nothingBought();
  VTHelper::notifyItemBought(type);
  if ((flags & VTHelper::kItemFlagConstructionPlan) != 0u && inventory != nullptr)
  {
    // The other plans of the set appear as locked plans.
    for (Tessel::Core::ItemType* plan : Tessel::Core::ItemTypeManager::getInstance()->getObjectListHavingData(kItemDataConstructionPlan))
    {
      // Plans already held are left out: with A, B and C in a set and C held, buying A adds only
      // B.
      if (plan != type && plan->getItemSetName() == type->getItemSetName() && !inventory->getItem(plan->getName()))
        inventory->addItem(plan->getName(), 1u, false, false, false, false, 1.0f, 0, -1, 0);
    }
  }
  if (ItemGrid* itemGrid = grid())
    itemGrid->rebuildItems(nullptr);
  if (auto* status = static_cast<StatusBar*>(widgets[kWidgetStatusBar]); status != nullptr && status->getShapeRoot().valid())
    status->updateTechScrap();
  if (single)
  {
    setHoldTimeout(1.0f);
    progressTracker.reset();
  }
  else
  {
    // Each purchase cuts the hold by a tenth: from 1 second to 0.9, 0.81 and so on, reaching the
    // floor of 0.05 at the 29th. The tracker is not reset, so the cell stays tracked for the next
    // hold.
    buyHoldTimeout = std::max(buyHoldTimeout * 0.9f, 0.05f);
    setActionHoldTimeout(kActionBuyHold, buyHoldTimeout, true);
  }
  SoundSystem::playUISound(kSoundCraftSuccess, false);
  return true;
}
} // namespace Vantrel::UINext
