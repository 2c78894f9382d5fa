/*
 * Lets the player turn consumables into tech scrap by holding a button over a grid cell, and
 * provides the grid set-up, activation and details helpers that the quest log page shares. Moving
 * the cursor decides whether the consume input is enabled and which item the details show. A press
 * then makes progressTracker follow the cell, and the completed hold reaches completeConsume,
 * which scraps the item and, while the stack lasts, starts a shorter hold. Cancelling or using up
 * the stack resets both the tracker and the hold time.
 */
#include "VTNextUIPageInventory.h"

#include "TesselCoreApplication.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUISystem.h"
#include "VTApplicationModule.h"
#include "VTEquipmentSets.h"
#include "VTNextUIItemDetails.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUIPageBuyItem.h"
#include "VTNextUIStatusBar.h"
#include "VTNextUITextFormat.h"
#include "VTNextUITradeRules.h"

#include <algorithm>
#include <iterator>

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;
using Tessel::Core::ItemInstance;
using Tessel::Core::SoundSystem;
using Tessel::Foundation::String;

namespace
{
// clang-format off
const GridFilter kInventoryFilters[] = {
  {Name32(0xa7c65b45u), 0u,        0x20000000u, 0x4000200u, 0u, 0x3u, 1u},
  {Name32(0xe29fd44bu), 0u,        0x1000000u,  0u,         0u, 0x3u, 0u},
  {Name32(0x489561e1u), 0u,        0x8000000u,  0u,         0u, 0x7u, 1u},
  {Name32(0x0488cad3u), 0x600000u, 0x400u,      0x4000u,    0u, 0x7u, 1u},
};
// clang-format on
constexpr uint32_t kListDetailsFlags = 0x21u;
const Name32 kConsumePromptText("ID_GUI_BINDING_MULTICONSUME");

// Accepts null, which counts as not consumable, so it can be asked about an empty cell.
bool isConsumable(const ItemInstance* p_Item)
{
  return p_Item != nullptr && (p_Item->getItemType()->getItemFlags() & VTHelper::kItemFlagConsumable) != 0u;
}

// The drone's ammunition and its modules are consumables that never turn into tech scrap.
bool isDroneItem(const ItemInstance* p_Item)
{
  // Needs a real item: unlike isConsumable there is no null test, and both callers rule null out
  // first.
  return p_Item->getItemTypeName() == VTHelper::kDroneAmmoItem ||
         (p_Item->getItemType()->getItemFlags() & VTHelper::kItemFlagDroneModule) != 0u;
}

// For callers that get no shape passed in, such as a change of input device.
ItemInstance* itemUnderCursor()
{
  const Ref under = UI::System::getShapeCursorIsOver();
  return isGridItemShape(under) ? getGridCellItem(under) : nullptr;
}
} // namespace

// Accepts the grid area as well as its cells. That is enough for showing details, while pressing
// and holding to consume insist on a cell.
bool isGridItemShape(Ref p_Shape)
{
  return p_Shape.valid() && (UI::Shape::getName(p_Shape) == kItemGridArea || isItemGridCell(p_Shape));
}

// Both list pages call this after the base initShapeRefs. Quantities are added to the display
// flags already set, and the grid is five by five, 25 cells.
void setUpListPage(CustomPage& p_Page, const GridFilter* p_Filters, size_t p_Count)
{
  ItemGridSetup& setup = p_Page.gridSetup;
  fillOfferedGridFilters(setup, p_Filters, p_Count);
  setup.skipWhenEmptyDefault = 0u;
  setup.displayFlags |= ShowQuantity;
  setup.columns = 5u;
  setup.rows = 5u;
}

void activateListPage(CustomPage& p_Page, Ref p_VideoShape)
{
  auto* itemGrid = static_cast<ItemGrid*>(p_Page.widgets[kWidgetItemGrid]);
  // The grid is given the address of the page's own gridSetup, and a null inventory if the page
  // has no context.
  if (itemGrid != nullptr)
    itemGrid->setup(&p_Page.gridSetup, p_Page.context != nullptr ? p_Page.context->playerInventory.getLive() : nullptr);
  // The page's background takes the active equipment set's tint.
  p_Page.videoFrameColor = kSetVideoTint[VTHelper::getEquipmentSets()->activeSet];
  if (auto* details = static_cast<PanelItemDetails*>(p_Page.widgets[kWidgetDetailsA]))
  {
    details->setDisplayFlags(kListDetailsFlags);
    UI::Shape::setAlphaValue(details->getFadeShape(), 1.0f);
    // The prompt follows the same constant as the panel's display flags, so a change to
    // kListDetailsFlags reaches both.
    UI::Shape::setVisible(details->getPromptShape(), (kListDetailsFlags & PanelItemDetails::kShowPrompt) != 0u);
    details->fadeVisible(true, true);
  }
  // The qualified name calls the base version directly. A virtual call would land in the page's
  // own activate, which called this function, and recurse without end.
  p_Page.CustomPage::activate(p_VideoShape);
  if (itemGrid != nullptr && p_Page.widgetSlots[kWidgetItemGrid].valid())
    p_Page.pushPanelFocusChange(kWidgetItemGrid);
}

// A null item is passed on with level 0, so moving off an item also replaces what the panel
// showed.
void showListItemDetails(CustomPage& p_Page, const ItemInstance* p_Item)
{
  auto* details = static_cast<PanelItemDetails*>(p_Page.widgets[kWidgetDetailsA]);
  if (details != nullptr && details->getShapeRoot().valid())
    details->setItem(p_Item, p_Item != nullptr ? p_Item->getItemLevel() : 0, nullptr, 0, 0u);
}

void InventoryPage::initShapeRefs(Ref p_UiRoot)
{
  disablesCategoryB = true;
  CustomPage::initShapeRefs(p_UiRoot);
  setUpListPage(*this, kInventoryFilters, std::size(kInventoryFilters));
  // The 4 is the number of rows in kInventoryFilters and has to change with them.
  VT_CHECK_FILTER_COUNT(gridSetup, 4u);
}

void InventoryPage::activate(Ref p_VideoShape)
{
  activateListPage(*this, p_VideoShape);
  progressTracker.progressColor = glm::vec4(0.325f, 0.394f, 0.727f, 0.5f);
  progressTracker.warningColor = glm::vec4(0.9f, 0.65f, 0.19f, 0.5f);
  progressTracker.errorColor = glm::vec4(0.784f, 0.223f, 0.223f, 0.5f);
  // No item is known yet, so consuming starts disabled until the cursor reaches a suitable one.
  updateConsumeAction(nullptr);
}

void InventoryPage::deactivate()
{
  CustomPage::deactivate();
  // Drops a hold still in progress, so that it does not carry over to the next visit.
  progressTracker.reset();
}

void InventoryPage::updateInputLegend()
{
  // The base call comes first because the consume prompt is put in front of the inputLegend it
  // leaves.
  CustomPage::updateInputLegend();
  Tessel::Core::Next::InputSystem* input = Tessel::Core::Globals::inputSystem;
  const auto* binding = input != nullptr ? input->getActionBinding(kActionConsumeHold) : nullptr;
  // When the action has no binding or is not delivered, the base legend stands without the prompt.
  if (binding == nullptr || !input->getActionBindings().isActionDelivered(kActionConsumeHold))
    return;
  bool found = false;
  String prompt = Helper::getLocalizedString(kConsumePromptText, Helper::kInterfaceTable, &found);
  if (!found)
    prompt = "ID_GUI_BINDING_MULTICONSUME";
  inputLegend = String(isPadInUse() ? "<img image=gui_buttons:btn_a_64 scale=" : "<img image=gui_keyboard:btn_lm_64 scale=") +
                Tessel::Foundation::StringUtil::toString(2.0f) + ">" + String(4u, ' ') + prompt + String(9u, ' ') + inputLegend;
  if (legendText.valid())
    UI::Component::Text::setText(legendText, inputLegend);
}

void InventoryPage::updateConsumeAction(const ItemInstance* p_Item)
{
  // The order of the test matters: isConsumable rejects null before the item's level is read. The
  // category is switched before the legend is rebuilt, since the legend asks whether the action is
  // delivered. Drone items are not excluded here; a press on one is refused in handleInputAction.
  setCategoryEnabled(inputCategory(), isConsumable(p_Item) && VTHelper::getItemWorth(p_Item, p_Item->getItemLevel()) > 0);
  updateInputLegend();
}

void InventoryPage::onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous)
{
  CustomPage::onShapeCursorIsOverChanged(p_New, p_Previous);
  // The tracker hears only of cells; the grid area and other shapes are passed as Invalid.
  progressTracker.onShapeCursorIsOverChanged(isItemGridCell(p_New) ? p_New : Ref::Invalid,
                                             isItemGridCell(p_Previous) ? p_Previous : Ref::Invalid);
  const ItemInstance* item = isGridItemShape(p_New) ? getGridCellItem(p_New) : nullptr;
  updateConsumeAction(item);
  showListItemDetails(*this, item);
}

void InventoryPage::onInputDeviceChanged(bool p_Pad)
{
  CustomPage::onInputDeviceChanged(p_Pad);
  // The legend's button image depends on the device, so it is rebuilt for the item still under the
  // cursor.
  updateConsumeAction(itemUnderCursor());
}

bool InventoryPage::handleInputPushed(const Tessel::Core::Next::PolledEventData& p_Event)
{
  return forwardTradeInputPushed(*this, progressTracker, kActionConsumeHold, p_Event);
}

void InventoryPage::setConsumeTimeout(float p_Seconds, bool p_Restart)
{
  // Kept because completeConsume works out the next hold time from the current one.
  multiConsumeTimeout = p_Seconds;
  setActionHoldTimeout(kActionConsumeHold, p_Seconds, p_Restart);
}

// p_ShowError also marks the refusal on the tracker. completeConsume passes false, as it has just
// reset the tracker.
void InventoryPage::refuseConsume(bool p_ShowError)
{
  if (VantrelAppModule* module = Helper::getAppModule())
    module->addGenericNotificationById(kTextCannotConsume, Name32::Blank, 4.0f, true, Name32::Blank, false, 0u, Name32::Blank,
                                       Name32::Blank);
  SoundSystem::playUISound(ProgressTracker::kSoundHoldRefused, false);
  if (p_ShowError)
    progressTracker.showError();
}

bool InventoryPage::handleInputAction(Name32 p_Action)
{
  // The page reports only its own actions as used; the state goes on with the others.
  if (focusedWidgetsTakeAction(*this, p_Action))
    return false;
  if (p_Action == kActionConsumePress)
  {
    const Ref cell = UI::System::getShapeCursorIsOver();
    const ItemInstance* item = isItemGridCell(cell) ? getGridCellItem(cell) : nullptr;
    if (item == nullptr)
      return false;
    // A press only starts the tracking; nothing is spent until the hold action arrives.
    if (isConsumable(item) && !isDroneItem(item))
      progressTracker.setTrackedShape(cell);
    else
      refuseConsume(true);
    return true;
  }
  if (p_Action == kActionConsumeCancel)
  {
    // Brings back the full second after earlier holds have shortened it.
    setConsumeTimeout(1.0f, false);
    progressTracker.reset();
    return true;
  }
  if (p_Action == kActionConsumeHold)
    return completeConsume();
  return false;
}

bool InventoryPage::completeConsume()
{
  const Ref cell = UI::System::getShapeCursorIsOver();
  // The cell must be the one tracked since the press, so a hold cannot end up scrapping a
  // different cell's item.
  ItemInstance* item = isItemGridCell(cell) && progressTracker.isTrackedShape(cell) ? getGridCellItem(cell) : nullptr;
  if (item == nullptr || context == nullptr)
    return false;
  // Worth and quantity are both read before the item is consumed, because they are needed
  // afterwards, when the item may have changed or gone.
  const int32_t worth = VTHelper::getItemWorth(item, item->getItemLevel());
  if (isDroneItem(item) || worth < 1)
  {
    setConsumeTimeout(1.0f, false);
    progressTracker.reset();
    refuseConsume(false);
    return true;
  }
  if (!isConsumable(item))
    return false;
  const uint32_t quantity = item->getQuantity();
  VTHelper::consumeItemForTechScrap(item, context->playerInventory.getLive(), context->playerStats.getLive(),
                                    context->playthroughNumber);
  // The last of a stack ends the series and restores the one-second hold. Otherwise each hold
  // takes nine tenths of the one before: from 1.0 the next ones are 0.9, 0.81 and 0.729 seconds,
  // until the 0.05 floor is reached at the 29th step.
  if (quantity == 1u)
  {
    setConsumeTimeout(1.0f, false);
    progressTracker.reset();
  }
  else
    // The still-held button starts the next, shorter hold at once.
    setConsumeTimeout(std::max(0.05f, multiConsumeTimeout * 0.9f), true);
  VTHelper::notifyTechScrapGained(worth);
  SoundSystem::playUISound(kSoundCraftSuccess, false);
  // The grid and the status bar are refreshed only after the item is consumed, so that they pick
  // up the new state.
  if (ItemGrid* itemGrid = grid())
    itemGrid->rebuildItems(nullptr);
  if (auto* status = static_cast<StatusBar*>(widgets[kWidgetStatusBar]); status != nullptr && status->getShapeRoot().valid())
    status->updateTechScrap();
  return true;
}
} // namespace Vantrel::UINext
