/*
 * Sells one unit of the item under the cursor for each completed hold. The press action puts the
 * tracker on the cell and shows a refusal, the cancel action resets it, and the hold action runs
 * completeSell, which sells only while the cursor is still on the tracked cell. As long as a stack
 * lasts, each sale shortens the next hold through sellHoldTimeout; a cancel, a failed sale or the
 * last unit sets it back to one second.
 */
#include "VTNextUIPageSellItem.h"

#include "TesselCoreSoundSystem.h"
#include "TesselUISystem.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUIPageBuyItem.h"
#include "VTNextUIStatusBar.h"
#include "VTNextUITradeRules.h"

#include <algorithm>
#include <iterator>

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;
using Tessel::Core::ItemInstance;
using Tessel::Core::SoundSystem;

namespace
{
// Weapons are not offered for sale.
// clang-format off
const GridFilter kSellFilters[] = {
  {Name32(0xc1773bb6u), 0u, 0u,          0x1000000u,             0u, 0x7u,    1u},
  {Name32(0x89fe82d8u), 0u, 0x20u,       0x9002000u,             0u, 0x1307u, 1u},
  {Name32(0x4b8ea1abu), 0u, 0x10u,       0x9002000u,             0u, 0x1307u, 1u},
  {Name32(0x59ab9e88u), 0u, 0x40u,       0x9002000u,             0u, 0x1307u, 1u},
  {Name32(0xf635ddb6u), 0u, 0x8u,        0x9002000u,             0u, 0x1307u, 1u},
  {Name32(0x19cdac57u), 0u, 0x200u,      0x9002000u,             0u, 0x4007u, 1u},
  {Name32(0xa7c65b45u), 0u, 0x20000000u, 0x1000000u | 0x200200u, 0u, 0x3u,    1u},
};
// clang-format on
} // namespace

void SellItemPage::initShapeRefs(Ref p_UiRoot)
{
  disablesCategoryB = true;
  CustomPage::initShapeRefs(p_UiRoot);
  setUpTradePage(*this, progressTracker, kSellFilters, std::size(kSellFilters),
                 ShowEquippedMark | ShowNewMark | ShowFavouriteMark | ShowQuantity | DimAllEquipped, 5u);
  VT_CHECK_FILTER_COUNT(gridSetup, 7u);
}

void SellItemPage::activate(Ref p_VideoShape)
{
  // Without a context the page is still activated, with a null inventory.
  activateTradePage(*this, context != nullptr ? context->playerInventory.getLive() : nullptr, p_VideoShape);
}

void SellItemPage::deactivate()
{
  CustomPage::deactivate();
  progressTracker.reset();
}

void SellItemPage::onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous)
{
  CustomPage::onShapeCursorIsOverChanged(p_New, p_Previous);
  followTradeCursor(*this, progressTracker, p_New, p_Previous, true);
}

bool SellItemPage::handleInputPushed(const Tessel::Core::Next::PolledEventData& p_Event)
{
  return forwardTradeInputPushed(*this, progressTracker, kActionSellHold, p_Event);
}

// The value is also kept in sellHoldTimeout because completeSell derives the next, shorter time
// from it.
void SellItemPage::setHoldTimeout(float p_Seconds, bool p_Restart)
{
  sellHoldTimeout = p_Seconds;
  setActionHoldTimeout(kActionSellHold, p_Seconds, p_Restart);
}

bool SellItemPage::handleInputAction(Name32 p_Action)
{
  if (focusedWidgetsTakeAction(*this, p_Action))
    return false;
  if (p_Action == kActionSellPress)
  {
    const Ref cell = UI::System::getShapeCursorIsOver();
    const ItemGridCell* record = isItemGridCell(cell) ? getGridCellData(cell) : nullptr;
    if (record == nullptr || record->item == nullptr || context == nullptr)
      return false;
    progressTracker.setTrackedShape(cell);
    const VTHelper::TradeCheck trade =
        VTHelper::isItemTradePossible(record->item, context->playerStats.getLive(), context->playthroughNumber, VTHelper::Sell);
    // A dimmed cell is refused even where the trade rules allow the sale. The press still counts
    // as handled.
    if (!trade.possible || record->dimmed)
    {
      progressTracker.showError();
      SoundSystem::playUISound(kSoundRefused, false);
    }
    return true;
  }
  if (p_Action == kActionSellCancel)
  {
    setHoldTimeout(1.0f, false);
    progressTracker.reset();
    return true;
  }
  if (p_Action == kActionSellHold)
    return completeSell();
  return false;
}

bool SellItemPage::completeSell()
{
  const Ref cell = UI::System::getShapeCursorIsOver();
  ItemGridCell* record = getGridCellData(cell);
  if (!cell.valid() || !progressTracker.isTrackedShape(cell) || record == nullptr || record->item == nullptr ||
      context == nullptr)
    return false;
  ItemInstance* item = record->item;
  // Read before the sale, so it includes the unit about to go: 1 means that this sale empties the
  // stack.
  const uint32_t left = item->getQuantity();
  const int32_t price = VTHelper::getBuyPrice(item, item->getItemLevel());
  if (!VTHelper::sellItem(context, item, 1u))
  {
    setHoldTimeout(1.0f, false);
    progressTracker.reset();
    return true;
  }
  VTHelper::notifyTechScrapGained(price);
  // Neither record nor item is read after this rebuild; the quantity and price were copied out
  // beforehand.
  if (ItemGrid* itemGrid = grid())
    itemGrid->rebuildItems(nullptr);
  if (auto* status = static_cast<StatusBar*>(widgets[kWidgetStatusBar]); status != nullptr && status->getShapeRoot().valid())
    status->updateTechScrap();
  // The stack is used up, so the next item starts with a full one-second hold. Otherwise the next
  // hold takes 90 percent of the last, but no less than 0.05: from 1.0 it goes to 0.9, then 0.81.
  if (left == 1u)
  {
    setHoldTimeout(1.0f, false);
    progressTracker.reset();
  }
  else
    setHoldTimeout(std::max(sellHoldTimeout * 0.9f, 0.05f), true);
  SoundSystem::playUISound(kSoundCraftSuccess, false);
  return true;
}
} // namespace Vantrel::UINext
