/*
 * Runs the behaviour of a crafting page: an item grid, two details panels, a material conversion
 * panel and a button that must be held to confirm. Moving the cursor over a cell updates the
 * details and decides which inputs are enabled. A press then marks the cell in the tracker, and
 * the finished hold crafts only if the cursor is still on that cell. The comparison and the
 * conversion panel each take the focus from the grid, and comparisonOpen, conversionItem and
 * returnedFromConversion record where the page stands. initCraftingGrid must fill gridSetup before
 * activateCraftingPage hands it to the grid.
 */
#include "VTNextUICraftingPage.h"

#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUISystem.h"
#include "VTApplicationModule.h"
#include "VTNextUICrafting.h"
#include "VTNextUIGameState.h"
#include "VTNextUIItemDetails.h"
#include "VTNextUIItemImages.h"
#include "VTNextUIGearSlots.h"
#include "VTNextUIMaterialConversionPanel.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUINavigation.h"
#include "VTNextUIPageBuyItem.h"
#include "VTNextUIPageInput.h"
#include "VTNextUIStatusBar.h"
#include "VTNextUITradeRules.h"

#include <algorithm>

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;
using Tessel::Core::ItemInstance;
using Tessel::Core::SoundSystem;

namespace
{
const Name32 kActionConvertHold(0x716d155bu);
const Name32 kActionCloseMenu(0x22c4ee73u);
const Name32 kComparisonPosition(0x2e89f463u);
const Name32 kGearGridFrameA(0x65e454deu);
const Name32 kGearGridFrameB(0xb7110d62u);
const Name32 kPosition("Position");
const Name32 kItemIconAtlas("vt_ui_items");

Tessel::Core::Next::InputSystem* input() { return Tessel::Core::Globals::inputSystem; }

// The position animation moves a shape to the position of another.
Tessel::Foundation::Variant positionOf(Ref p_Shape)
{
  // The vector is packed axis by axis, not scale by scale: scales 0.5 and 1 with offsets 10 and 20
  // give (0.5, 10, 1, 20).
  const Tessel::Math2::UVector2 position = UI::Shape::getPosition(p_Shape);
  return Tessel::Foundation::Variant(glm::vec4(position.scaleX, position.offsetX, position.scaleY, position.offsetY));
}
} // namespace

// The cast is unchecked, so this widget slot may hold only a conversion panel or null. Callers in
// this file test for null.
PanelMaterialConversion* CraftingPage::panel() const
{
  return static_cast<PanelMaterialConversion*>(widgets[kWidgetMaterialConversion]);
}

// Meant for kWidgetDetailsA and kWidgetDetailsB only; for another slot the unchecked cast would
// yield a pointer of the wrong type.
PanelItemDetails* CraftingPage::details(uint32_t p_Slot) const { return static_cast<PanelItemDetails*>(widgets[p_Slot]); }

ItemInstance* CraftingPage::hoveredItem() const
{
  const ItemGridCell* cell = grid() != nullptr ? grid()->getHoveredCell() : nullptr;
  return cell != nullptr ? cell->item : nullptr;
}

ItemInstance* CraftingPage::browsedItem() const
{
  const ItemGridCell* cell = grid() != nullptr ? grid()->getHoveredCell() : nullptr;
  if (cell == nullptr)
    return nullptr;
  // The browsed item is counted from the hovered cell: cell index 4 with an offset of -2 shows
  // item 2. With an offset of 0 it is the hovered cell's own entry, and an index outside the list
  // gives null.
  const int32_t index = cell->itemIndex + browseOffset;
  const auto& items = grid()->getItems();
  return index >= 0 && index < int32_t(items.size()) ? items[size_t(index)] : nullptr;
}

int32_t CraftingPage::playthrough() const { return context != nullptr ? context->playthroughNumber : 0; }

void CraftingPage::applyHoldTime(float p_Seconds, bool p_Restart)
{
  *confirm.holdTime = p_Seconds;
  // The time has already been stored through confirm.holdTime, so without an input system it is
  // not lost: activateCraftingPage applies the stored value to the binding.
  if (input() == nullptr)
    return;
  input()->setUserInputActionEventBindingTimeout(confirm.hold, p_Seconds);
  if (p_Restart)
  {
    // Progress and cooldown are both cleared, so that a button still held down starts counting
    // again from zero.
    input()->resetActionIdProgress(confirm.hold);
    input()->resetActionIdCooldown(confirm.hold);
  }
}

void CraftingPage::initCraftingGrid(const GridFilter* p_Filters, size_t p_Count, uint32_t p_DisplayFlags, uint8_t p_Columns,
                                   uint8_t p_Rows)
{
  fillOfferedGridFilters(gridSetup, p_Filters, p_Count);
  gridSetup.skipWhenEmptyDefault = 1u;
  gridSetup.medbayIcons = 1u;
  gridSetup.displayFlags = p_DisplayFlags;
  gridSetup.columns = p_Columns;
  gridSetup.rows = p_Rows;
}

// Tells whether converting materials of other tiers could cover the need. Only the yes or no is
// used; the conversion plan in the local array is dropped. The page must have a context, since its
// material table is read without a test.
bool CraftingPage::coversByConversion(ItemInstance* p_Item, int32_t p_Level, int32_t p_Need) const
{
  uint8_t conversions[21] = {};
  // Negative values are raised to 0 before the cast, because -1 as an unsigned number would become
  // 4294967295.
  return VTHelper::computeMaterialConversion(uint32_t(std::max(p_Level, 0)), uint32_t(std::max(p_Need, 0)), p_Item,
                                             context->materialItems, playthrough(), false, conversions);
}

void CraftingPage::clearDetails() const
{
  for (uint32_t slot : {kWidgetDetailsA, kWidgetDetailsB})
  {
    if (PanelItemDetails* panelDetails = details(slot))
      panelDetails->setItem(nullptr, 0, nullptr, 0, 0u);
  }
}

void CraftingPage::flashShortages(const VTHelper::CraftCheck& p_Check) const
{
  PanelMaterialConversion* costs = panel();
  if (costs == nullptr)
    return;
  // The two shortages are independent, so both costs can flash at once.
  if (!p_Check.enoughTechScrap)
    costs->flashTechscrapShortage();
  if (!p_Check.enoughMaterials)
    costs->flashMaterialShortage();
}

void CraftingPage::refuseForShortage(bool p_TechScrap)
{
  tracker.showError();
  if (p_TechScrap)
    VTHelper::notifyNotEnoughTechScrap();
  else
    VTHelper::notifyNotEnoughMaterials();
  SoundSystem::playUISound(kSoundRefused, false);
}

void CraftingPage::refreshStatusBar(bool p_Attributes) const
{
  auto* status = static_cast<StatusBar*>(widgets[kWidgetStatusBar]);
  if (status == nullptr || !status->getShapeRoot().valid())
    return;
  // Tech scrap is refreshed on every call, the attribute texts only when the caller asks for them.
  status->updateTechScrap();
  if (p_Attributes)
    status->updateAttributeTexts();
}

void CraftingPage::announceCrafted(Name32 p_Text, const ItemInstance& p_Item)
{
  const Tessel::Core::ItemType* type = p_Item.getItemType();
  if (VantrelAppModule* module = Helper::getAppModule())
    module->addGenericNotificationById(p_Text, type->getIconNameSmall(), 4.0f, true,
                                       getItemBackgroundImage(type, &p_Item, nullptr, true), false, 0u, Name32::Blank,
                                       kItemIconAtlas);
  SoundSystem::playUISound(kSoundCraftSuccess, false);
}

// Brings the page up to date after a successful craft; the payment and the item change have to be
// done before it is called.
void CraftingPage::finishCrafting(ItemGridCell& p_Cell, ItemInstance* p_Item)
{
  // The craft may have used up the last scrap or material, so the readiness of the same item is
  // worked out again before another hold is accepted.
  updateActionAvailability(p_Item);
  Helper::FxParameters fx;
  fx.shape = p_Cell.cellShape;
  fx.effectName = kCraftedItemFx;
  Helper::createFxOnce(fx);
  if (ItemGrid* itemGrid = grid())
    itemGrid->updateAllCells();
  if (Tessel::Core::GameStateManager* states = Tessel::Core::GameStateManager::getInstancePtr())
  {
    if (Tessel::Core::GameState* state = states->getActiveGameState())
      state->fireEvent(NextUIGameState::kEventRefreshNavigationMarkers, nullptr);
  }
}

// The grid and the display flags of the details panels are set before the base class activates the
// page; hold time, focus and the state flags follow after it.
void CraftingPage::activateCraftingPage(Ref p_VideoShape, uint32_t p_DetailsFlagsA)
{
  if (ItemGrid* itemGrid = grid())
    itemGrid->setup(&gridSetup, context != nullptr ? context->playerInventory.getLive() : nullptr);
  PanelItemDetails* a = details(kWidgetDetailsA);
  PanelItemDetails* b = details(kWidgetDetailsB);
  for (PanelItemDetails* panelDetails : {a, b})
  {
    // Only the first panel receives the caller's flags; the comparison panel starts with none.
    if (panelDetails != nullptr)
      panelDetails->setDisplayFlags(panelDetails == a ? p_DetailsFlagsA : 0u);
  }
  if (a != nullptr)
    a->fadeVisible(true, true);
  if (b != nullptr)
    b->fadeVisible(false, true);
  CustomPage::activate(p_VideoShape);
  // The hold time the page keeps is the binding's.
  applyHoldTime(*confirm.holdTime, false);
  if (grid() != nullptr && widgetSlots[kWidgetItemGrid].valid())
    pushPanelFocusChange(kWidgetItemGrid);
  // The comparison panel stays inactive until toggleComparison activates it.
  if (b != nullptr)
    b->deactivate();
  // deactivate leaves these flags alone, so a page that was left with the comparison open starts
  // over in plain grid mode here.
  comparisonOpen = false;
  conversionItem = nullptr;
  returnedFromConversion = false;
}

void CraftingPage::deactivate()
{
  for (Name32 category :
       {kCategoryOpenMaterialPanel, kCategoryItemActions, kCategoryGearCompareA, kCategoryGearCompareB, kCategoryGearCompareC})
    setCategoryEnabled(category, false);
  for (uint32_t slot : {kWidgetDetailsA, kWidgetDetailsB})
  {
    if (PanelItemDetails* panelDetails = details(slot))
      panelDetails->fadeVisible(false, true);
  }
  // The two frames belong to the comparison view. They are hidden here as well, because the page
  // can be left without toggleComparison closing the comparison first.
  UI::Shape::setVisible(UI::Shape::findDeepChildByName(pageRoot, kGearGridFrameA), false);
  UI::Shape::setVisible(UI::Shape::findDeepChildByName(pageRoot, kGearGridFrameB), false);
  CustomPage::deactivate();
  tracker.reset();
}

bool CraftingPage::handleInputPushed(const Tessel::Core::Next::PolledEventData& p_Event)
{
  if (CustomPage::handleInputPushed(p_Event))
    return true;
  // Of the pushes the base class leaves over, only the confirm hold reaches the tracker.
  return p_Event.action == confirm.hold && tracker.handleInputPushed(p_Event);
}

// Sets every input category from the current state alone, so it can be repeated freely.
// toggleComparison relies on this and calls it even though the device has not changed.
void CraftingPage::onInputDeviceChanged(bool p_Pad)
{
  CustomPage::onInputDeviceChanged(p_Pad);
  ItemInstance* item = hoveredItem();
  if (ItemGrid* itemGrid = grid())
    itemGrid->setInputCategoryEnabled(!comparisonOpen);
  setCategoryEnabled(kCategoryItemActions, offersItemActions(item) && !comparisonOpen);
  setCategoryEnabled(kCategoryGearCompareA, comparisonOpen);
  setCategoryEnabled(kCategoryGearCompareC, comparisonOpen);
  updateActionAvailability(item);
  updateInputLegend();
}

void CraftingPage::onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous)
{
  ItemGrid* itemGrid = grid();
  // Read before the base class handles the change, so the rest of this method works with the focus
  // as it was when the cursor moved.
  const bool gridFocused = itemGrid != nullptr && itemGrid->isFocused();
  if (gridFocused && returnedFromConversion && isItemGridCell(p_New))
  {
    // The first grid cell reached after the conversion panel closes ends the return phase. With a
    // mouse the cell highlights are reset at that moment.
    returnedFromConversion = false;
    if (!isPadInUse())
      itemGrid->resetCellHighlights();
  }
  CustomPage::onShapeCursorIsOverChanged(p_New, p_Previous);
  if (comparisonOpen)
    return;
  // Shapes that are not grid cells are passed as invalid, so the tracker treats moving onto a
  // button or a panel as leaving the cell.
  tracker.onShapeCursorIsOverChanged(isItemGridCell(p_New) ? p_New : Ref::Invalid,
                                     isItemGridCell(p_Previous) ? p_Previous : Ref::Invalid);
  if (!gridFocused || isMaterialCellShape(p_New))
    return;
  ItemInstance* item = getGridCellItem(p_New);
  onItemHovered(item);
  updateActionAvailability(item);
  // The last argument is true only in the return phase, with a mouse, while the cursor is not on a
  // grid cell.
  showSelection(item, returnedFromConversion && !isPadInUse() && !isItemGridCell(p_New));
}

// Chooses between two offers that exclude each other: a convertible item enables the material
// panel, any other the confirm button. A null item gets default readiness, and an open comparison
// switches both off.
void CraftingPage::updateActionAvailability(ItemInstance* p_Item)
{
  const Readiness readiness = p_Item != nullptr ? getReadiness(p_Item) : Readiness{};
  const bool pageActive = !readiness.convertible && !comparisonOpen && grid() != nullptr && grid()->isVisible();
  setCategoryEnabled(titleKey, pageActive);
  if (input() != nullptr)
  {
    // The category above does not depend on readiness, so a press can still reach pressConfirm for
    // an item that is not ready. Only the hold itself is tied to it.
    if (Tessel::Core::Next::UserInputActionEvent* binding = input()->getActionBinding(confirm.hold))
      binding->setHoldReady(readiness.ready && pageActive);
  }
  setCategoryEnabled(kCategoryOpenMaterialPanel, readiness.convertible && !comparisonOpen);
  updateInputLegend();
}

// The order of the tests matters: comparison inputs come first, then the base class, then the
// page's own actions. False is also returned for some actions that were carried out, such as
// browsing.
bool CraftingPage::handleInputAction(Name32 p_Action)
{
  const Ref over = UI::System::getShapeCursorIsOver();
  if (p_Action == kActionSelect && comparisonOpen && isNavigationButton(over))
  {
    // Builds the name of the navigation button that belongs to this page: the digit '3' gives
    // btn_3. Selecting that button keeps the comparison panel, any other hides it, and the action
    // is then processed further.
    const char own[] = {'b', 't', 'n', '_', confirm.ownButtonDigit, '\0'};
    if (UI::Shape::getName(over) != Name32(own))
    {
      // The page is about to change: the comparison panel goes at once.
      if (Tessel::Core::Interpolation::isAlive(comparisonAnimation))
        Tessel::Core::Interpolation::destroyRef(comparisonAnimation);
      if (PanelItemDetails* b = details(kWidgetDetailsB))
        b->fadeVisible(false, true);
    }
  }
  if (p_Action == kActionPreviousItem || p_Action == kActionNextItem)
  {
    browse(p_Action == kActionPreviousItem ? -1 : 1);
    return false;
  }
  if (p_Action == kActionPreviewLevelDown || p_Action == kActionPreviewLevelUp)
  {
    previewLevel(p_Action == kActionPreviewLevelDown ? -1 : 1);
    return false;
  }
  // The close action is taken over only while the comparison is open, where it closes just the
  // comparison; otherwise it goes on to the base class.
  if (p_Action == kActionToggleComparison || (p_Action == kActionCloseMenu && comparisonOpen))
  {
    toggleComparison();
    return true;
  }
  // With the comparison open everything below is blocked, so no craft and no conversion can start
  // behind it.
  if (comparisonOpen || CustomPage::handleInputAction(p_Action))
    return false;
  if (p_Action == kActionOpenMaterialPanel)
    return openMaterialPanel();
  if (p_Action == kActionConvertHold)
    return false;
  if (p_Action == kActionCloseMaterialPanel)
    return closeMaterialPanel();
  if (p_Action == confirm.pressed)
    return pressConfirm();
  if (p_Action == confirm.released)
  {
    // Letting go restores the standard hold time, since the binding may have been given another
    // one through applyHoldTime.
    applyHoldTime(kHoldTime, false);
    tracker.reset();
    return true;
  }
  // The cursor must still be on the cell marked by the press. Without this test, a hold begun on
  // one item could finish on another.
  if (p_Action == confirm.hold)
    return over.valid() && tracker.isTrackedShape(over) && completeHold(over);
  return false;
}

// Returns true when the press was accepted, even if materials are lacking. In that case this press
// marks no cell for the hold to complete on.
bool CraftingPage::pressConfirm()
{
  const Ref over = UI::System::getShapeCursorIsOver();
  ItemInstance* item = isItemGridCell(over) ? getGridCellItem(over) : nullptr;
  if (item == nullptr || context == nullptr || !checkAction(item))
    return false;
  if (VTHelper::isCraftingPossible(item, context->playerStats.getLive(), context->materialItems, playthrough(), confirm.actionType)
          .enoughMaterials)
    tracker.setTrackedShape(over);
  return true;
}

// Moves the focus from the grid to the conversion panel. All conditions are tested first, so a
// refusal leaves the focus and the look of the grid unchanged.
bool CraftingPage::openMaterialPanel()
{
  const Ref over = UI::System::getShapeCursorIsOver();
  ItemInstance* item = isItemGridCell(over) ? getGridCellItem(over) : nullptr;
  ItemGrid* itemGrid = grid();
  if (!canOpenMaterialPanel(item) || panel() == nullptr || itemGrid == nullptr)
    return false;
  // Remembers the item the conversion is for; closeMaterialPanel clears it again.
  conversionItem = item;
  panel()->prepareForFocus();
  pushPanelFocusChange(kWidgetMaterialConversion);
  // The lock keeps the grid's selection in place while the focus is on the panel, so closing finds
  // the same hovered cell and can undo its alpha setting.
  itemGrid->setSelectionLocked(true);
  // The hovered cell stays bright while the rest of the grid dims.
  if (const ItemGridCell* cell = itemGrid->getHoveredCell())
    UI::Shape::setAlphaInherited(cell->cellShape, false);
  UI::Shape::setAlphaValue(itemGrid->getShapeRoot(), 0.2f);
  setCategoryEnabled(kCategoryOpenMaterialPanel, false);
  updateInputLegend();
  SoundSystem::playUISound(kSoundMenuMove, false);
  return true;
}

// Undoes openMaterialPanel: focus, selection lock, alpha inheritance of the hovered cell and
// brightness of the grid all go back.
bool CraftingPage::closeMaterialPanel()
{
  ItemGrid* itemGrid = grid();
  popPanelFocusChange();
  if (itemGrid != nullptr)
  {
    itemGrid->setSelectionLocked(false);
    if (const ItemGridCell* cell = itemGrid->getHoveredCell())
      UI::Shape::setAlphaInherited(cell->cellShape, true);
  }
  // A conversion may have changed the stock, so what is on offer for the hovered item is decided
  // anew.
  updateActionAvailability(hoveredItem());
  if (itemGrid != nullptr)
    UI::Shape::setAlphaValue(itemGrid->getShapeRoot(), 1.0f);
  conversionItem = nullptr;
  // Tells onShapeCursorIsOverChanged that the cursor may still rest where the panel was, and not
  // on a cell.
  returnedFromConversion = true;
  SoundSystem::playUISound(kSoundMenuMove, false);
  return true;
}

// Steps through the grid's items while the hovered cell stays where it is; only browseOffset
// changes.
void CraftingPage::browse(int32_t p_Step)
{
  const ItemGridCell* cell = grid() != nullptr ? grid()->getHoveredCell() : nullptr;
  if (cell != nullptr)
  {
    const int32_t index = cell->itemIndex + browseOffset + p_Step;
    // Browsing stops at both ends without wrapping. With 6 items, cell index 4 and offset 1, a
    // step of 1 would reach index 6, so the offset stays at 1.
    if (index >= 0 && index < int32_t(grid()->getItems().size()))
    {
      browseOffset += p_Step;
      // The previewed level belonged to the item just left, so the next one starts at its own
      // level.
      previewLevelOffset = 0;
    }
  }
  if (PanelItemDetails* a = details(kWidgetDetailsA))
  {
    a->setDisplayFlags(browseDisplayFlags());
    const ItemInstance* entry = browsedItem();
    a->setItem(entry, entry != nullptr ? entry->getItemLevel() : 0, nullptr, 0, 2u);
  }
  SoundSystem::playUISound(kSoundMenuMove, false);
}

// Opens or closes the comparison. The flag flips first, because the input and availability updates
// called further down read the new state from it.
void CraftingPage::toggleComparison()
{
  comparisonOpen = !comparisonOpen;
  // A quick second toggle can arrive while the panel is still moving. The old animation is ended
  // so that two do not drive the same position.
  if (Tessel::Core::Interpolation::isAlive(comparisonAnimation))
    Tessel::Core::Interpolation::destroyRef(comparisonAnimation);
  PanelItemDetails* b = details(kWidgetDetailsB);
  ItemGrid* itemGrid = grid();
  const Ref gridRoot = itemGrid != nullptr ? itemGrid->getShapeRoot() : Ref::Invalid;
  const Ref bRoot = b != nullptr ? b->getShapeRoot() : Ref::Invalid;
  if (comparisonOpen)
  {
    const Ref target = UI::Shape::findChildByName(pageRoot, kComparisonPosition);
    comparisonAnimation = Tessel::Core::PropertyHelper::animate(
        bRoot, kPosition, positionOf(target), 0.35f, 10u, 0.0f, true);
    if (b != nullptr)
      b->activate(this);
    fillComparison(true);
    // The first details panel takes the focus while the comparison is open.
    if (details(kWidgetDetailsA) != nullptr)
      pushPanelFocusChange(kWidgetDetailsA);
    UI::Shape::setAlphaValue(gridRoot, 0.2f);
    UI::Shape::setDepthOffset(gridRoot, -5.0f);
    if (panel() != nullptr)
      panel()->setPromptImagesDisabled(true);
  }
  else
  {
    // The way back leads to the panel's own widget slot, not to a remembered position, so it ends
    // correctly even if the opening move was cut short.
    comparisonAnimation = Tessel::Core::PropertyHelper::animate(
        bRoot, kPosition, positionOf(widgetSlots[kWidgetDetailsB]), 0.35f, 10u, 0.0f,
        true);
    // Both offsets are cleared before the details are filled again, so that browsedItem is the
    // hovered item once more.
    browseOffset = 0;
    previewLevelOffset = 0;
    fillComparison(false);
    // Matches the focus push made on opening. The stack is tested because it may already be empty.
    if (details(kWidgetDetailsA) != nullptr && !panelStack.empty())
      popPanelFocusChange();
    UI::Shape::setAlphaValue(gridRoot, 1.0f);
    UI::Shape::setDepthOffset(gridRoot, 0.0f);
    if (b != nullptr)
      b->deactivate();
    // Browsing never moved the hovered cell, so the cursor returns to the cell from which the
    // comparison was opened.
    if (const ItemGridCell* cell = itemGrid != nullptr ? itemGrid->getHoveredCell() : nullptr)
      moveCursorToShape(cell->cellShape);
    if (panel() != nullptr)
      panel()->setPromptImagesDisabled(false);
  }
  if (b != nullptr)
    b->fadeVisible(comparisonOpen, false);
  onInputDeviceChanged(isPadInUse());
  if (itemGrid != nullptr)
    itemGrid->setVisibleFlag(!comparisonOpen);
  UI::Shape::setVisible(UI::Shape::findDeepChildByName(pageRoot, kGearGridFrameA), comparisonOpen);
  UI::Shape::setVisible(UI::Shape::findDeepChildByName(pageRoot, kGearGridFrameB), comparisonOpen);
  // The first call ran before the grid's visible flag was set. updateActionAvailability asks the
  // grid whether it is visible, so the categories are worked out again with the new flag.
  onInputDeviceChanged(isPadInUse());
  SoundSystem::playUISound(kSoundMenuMove, false);
}
} // namespace Vantrel::UINext

namespace Vantrel::VTHelper
{
// Finds the worn piece to set against p_Item, or null when the item has no type, is of none of the
// listed kinds, or the slot is empty.
ItemInstance* getComparisonItem(const ItemInstance* p_Item, const UINext::MenuContext& p_Context)
{
  if (p_Item == nullptr || p_Item->getItemType() == nullptr)
    return nullptr;
  const uint32_t flags = p_Item->getItemType()->getItemFlags();
  // The slot of the first kind the flags carry; the left piece is the second of a pair.
  struct Kind
  {
    uint32_t flag;
    uint32_t slot;
    // 0 means there is no second piece. Slot 0 can serve as this marker because it is the weapon
    // slot and never the second of a pair.
    uint32_t pairSlot;
  };
  constexpr Kind kKinds[] = {{kItemFlagBody, 3u, 0u}, {kItemFlagHead, 2u, 0u}, {kItemFlagArms, 4u, 5u},
                             {kItemFlagLegs, 7u, 6u}, {kItemFlagWeapon, 0u, 0u}};
  // The table order decides for an item with several flags: one marked as both body and head is
  // compared with the body slot.
  for (const Kind& kind : kKinds)
  {
    if ((flags & kind.flag) == 0u)
      continue;
    ItemInstance* worn = getEquippedGearItem(kind.slot, p_Context);
    ItemInstance* other = kind.pairSlot != 0u ? getEquippedGearItem(kind.pairSlot, p_Context) : nullptr;
    // The second piece is taken only when both are worn and its level is strictly higher: levels 7
    // and 9 give the second, 8 and 8 the first.
    if (worn != nullptr && other != nullptr && other->getItemLevel() > worn->getItemLevel())
      return other;
    return worn;
  }
  return nullptr;
}
} // namespace Vantrel::VTHelper
