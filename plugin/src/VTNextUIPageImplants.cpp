// The implants page: the player's implants in the item grid and the sixteen implant slots,
// moving between them with the pad, putting implants on and off and switching sets.

#include "VTNextUIPageImplants.h"

#include "TesselCoreInputSystem.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreStringTable.h"
#include "TesselFoundationStringUtil.h"
#include "TesselFoundationAssert.h"
#include "TesselUISystem.h"
#include "VTNextUIGameState.h"
#include "VTNextUIGearSlots.h"
#include "VTNextUIImplantRules.h"
#include "VTNextUIItemDetails.h"
#include "VTNextUIItemImages.h"
#include "VTNextUIPageInput.h"
#include "VTNextUIStatusBar.h"
#include "VTNextUITextFormat.h"
#include "VTNextUITradeRules.h"

#include <map>

namespace Vantrel::UINext
{
using namespace Tessel::Core;
namespace UI = Tessel::UI;

namespace
{
constexpr Name32 kImplantSlotsRoot{0x43ae7ebfu};
constexpr Name32 kImplantSlotLock{0x76946d28u};
constexpr Name32 kImplantSlotEmpty{0x905f75e1u};
constexpr Name32 kSlotBackground{0xeb402c81u};
constexpr Name32 kSlotIcon{0xeb442d7du};
constexpr Name32 kGearSetIndicator{0x9977f3bau};
constexpr Name32 kImplantSlotsConnector{0xa2068eb2u};
constexpr Name32 kCellEmptyHint{0x43e2a692u};
constexpr Name32 kSetMarkers[kEquipmentSetCount] = {Name32(0x83bb4c79u), Name32(0x83bb4c7au), Name32(0x83bb4c7bu)};
constexpr Name32 kSetMarkerActive{0xa9133e22u};
constexpr Name32 kSetMarkerHover{0x68d10300u};
constexpr Name32 kFallbackItemIcon{0x7da830d6u};
constexpr Name32 kKeyboardSetSwitchImage{0x03e106f4u};
constexpr Name32 kTextSwitchEquipmentSet{0x3c38a705u};
constexpr Name32 kImplantEquipEffect{0xeb894a66u};
constexpr Name32 kActionToggleImplant{0x101692f8u};
constexpr Name32 kActionImplantsNextSet{0x576071b4u};
constexpr Name32 kActionImplantsPreviousSet{0x241d1814u};
constexpr Name32 kCategoryImplants{0xa7da38c5u};
const Name32 kImageComponent("Image");
const Name32 kItemIconAtlas("vt_ui_items");
const Name32 kPadSetSwitchImage("thumb_r_ud_64");

// The slot shapes row by row, left to right; slot k uses entry kImplantSlotOrder[k].
constexpr uint32_t kImplantSlotShapeNames[kImplantSetSlotCount] = {
    0x0a626a5eu, 0x0a626a5fu, 0x0a626a60u, 0x0a626a61u, 0x0ae079dfu, 0x0ae079e0u, 0x0ae079e1u, 0x0ae079e2u,
    0x0b5e8960u, 0x0b5e8961u, 0x0b5e8962u, 0x0b5e8963u, 0x0bdc98e1u, 0x0bdc98e2u, 0x0bdc98e3u, 0x0bdc98e4u};
// Slots open in the order of k, so this table decides where they appear. Taking the shapes as four
// rows of four, slots 0 to 7 fill the two middle columns from the top down, 8 to 11 the outer
// columns of the middle rows and 12 to 15 the corners. Slot 9, for example, uses entry 7, the
// right end of the second row.
constexpr uint32_t kImplantSlotOrder[kImplantSetSlotCount] = {1u, 2u, 5u, 6u, 9u, 10u, 13u, 14u, 4u, 7u, 8u, 11u, 0u, 3u, 12u, 15u};

// clang-format off
const GridFilter kImplantFilters[] = {
  {Name32(0xc1773bb6u), 0x200u,      0u,     0x9002000u,               0u, 0x4007u, 1u},
  {Name32(0xb2d79d3du), 0x20000200u, 0x200u, 0x9002000u,               0u, 0x4007u, 1u},
  {Name32(0x36cc7783u), 0x200u,      0x200u, 0x9002000u | 0x20000000u, 0u, 0x4007u, 1u},
};
// clang-format on

ItemInstanceList listedImplants(const MenuContext& p_Context)
{
  const InventoryComponent* inventory = p_Context.playerInventory.getLive();
  return inventory != nullptr ? inventory->getItemListMatching(VTHelper::kItemFlagImplant, VTHelper::kItemFlagTieredMaterial)
                              : ItemInstanceList();
}

// The set marker (SetMarker0..2) the shape is or belongs to, with the set it stands for.
int32_t setMarkerOf(Ref p_Shape, Ref* p_Marker)
{
  // The climb is a single level, from a marker's active or hover picture to the marker. p_Marker
  // is written on success alone, so a caller's Ref stays as it was when -1 is returned.
  Ref shape = p_Shape;
  const Name32 name = UI::Shape::getName(shape);
  if (name == kSetMarkerActive || name == kSetMarkerHover)
    shape = UI::Shape::getParent(shape);
  for (uint32_t set = 0u; set < kEquipmentSetCount; ++set)
  {
    if (shape.valid() && UI::Shape::getName(shape) == kSetMarkers[set])
    {
      if (p_Marker != nullptr)
        *p_Marker = shape;
      return static_cast<int32_t>(set);
    }
  }
  return -1;
}

// The grid cell the shape is or lies in; null outside the grid.
ItemGridCell* gridCellOf(ItemGrid* p_Grid, Ref p_Shape)
{
  if (p_Grid == nullptr || !p_Shape.valid())
    return nullptr;
  // The cursor may rest on a shape nested in a cell, so for each cell the ancestors of p_Shape are
  // walked upwards in search of the cell's own shape.
  for (uint32_t column = 0u; column < kGridSize; ++column)
  {
    for (uint32_t row = 0u; row < kGridSize; ++row)
    {
      ItemGridCell& cell = p_Grid->getCell(column, row);
      for (Ref shape = p_Shape; shape.valid(); shape = UI::Shape::getParent(shape))
      {
        if (shape == cell.cellShape)
          return &cell;
      }
    }
  }
  return nullptr;
}

// The slot the pad goes to from the grid's first column, by the cell's row and the slots open.
uint32_t slotLeftOfGridRow(uint32_t p_Row, int32_t p_Open)
{
  // Each threshold is one above the slot it returns, because slot k opens with a count of k + 1.
  // In row 2, 12 open slots lead to slot 11 at the right end of the third slot row; with 11 open
  // that one is still locked and slot 9, one row higher, is taken.
  switch (p_Row)
  {
  case 0u:
    return p_Open >= 14 ? 13u : 1u;
  case 1u:
    return p_Open >= 10 ? 9u : 3u;
  case 2u:
    return p_Open >= 12 ? 11u : p_Open >= 10 ? 9u : p_Open >= 6 ? 5u : 3u;
  case 3u:
    return p_Open >= 16 ? 15u : p_Open >= 12 ? 11u : p_Open >= 8 ? 7u : p_Open >= 6 ? 5u : p_Open == 5 ? 4u : 3u;
  case 4u:
    return p_Open >= 16   ? 15u
           : p_Open >= 12 ? 11u
           : p_Open >= 8  ? 7u
           : p_Open == 7  ? 6u
           : p_Open == 6  ? 5u
           : p_Open == 5  ? 4u
                          : 3u;
  default:
    return 3u;
  }
}

// Whether slot k is at the right edge of the open slots, where the pad goes on to the grid.
bool isRightEdgeSlot(uint32_t p_Slot, int32_t p_Open)
{
  // The counts are tested from high to low, so an odd count falls to the step below it: 13 open
  // slots are treated as 12 and give slots 9 and 11. With no slot open the result is false.
  const auto in = [p_Slot](std::initializer_list<uint32_t> p_Slots) { return std::find(p_Slots.begin(), p_Slots.end(), p_Slot) != p_Slots.end(); };
  if (p_Open >= 16)
    return in({9u, 11u, 13u, 15u});
  if (p_Open >= 14)
    return in({9u, 11u, 13u});
  if (p_Open >= 12)
    return in({9u, 11u});
  if (p_Open >= 10)
    return in({7u, 9u});
  if (p_Open >= 8)
    return in({1u, 3u, 5u, 7u});
  if (p_Open >= 6)
    return in({1u, 3u, 5u});
  if (p_Open >= 4)
    return in({1u, 3u});
  if (p_Open >= 2)
    return in({1u});
  return p_Open == 1 && p_Slot == 0u;
}

// Must be kept in step with slotLeftOfGridRow: with 16 slots open, slots 9, 11, 13 and 15 lead to
// rows 1, 2, 0 and 4, and those rows lead back to the same slots. p_Slot indexes the table without
// a check, so it has to be below kImplantSetSlotCount.
uint32_t gridRowRightOfSlot(uint32_t p_Slot)
{
  constexpr uint32_t kRows[kImplantSetSlotCount] = {0u, 0u, 1u, 1u, 2u, 2u, 3u, 3u, 1u, 1u, 2u, 2u, 0u, 0u, 3u, 4u};
  return kRows[p_Slot];
}

String interfaceText(Name32 p_Id)
{
  StringMultiTable* tables = StringMultiTable::getInstancePtr();
  bool found = false;
  const String text = tables != nullptr ? tables->getString(Helper::kInterfaceTable, p_Id, found) : String();
  return found ? text : String();
}
} // namespace

bool isImplantSlot(Ref p_Shape)
{
  return p_Shape.valid() && UI::Shape::getName(UI::Shape::getParent(p_Shape)) == kImplantSlotsRoot;
}

// Reads back the pointer that ImplantSlots::initShapeRefs stored as user data. The record belongs
// to the page's slots, and handleInputAction tests isImplantSlot before asking for it.
ImplantSlot* getImplantSlotRecord(Ref p_Shape) { return p_Shape.valid() ? getShapeUserRecord<ImplantSlot>(p_Shape) : nullptr; }

ItemInstance* getImplantSlotItem(Ref p_Shape)
{
  const ImplantSlot* slot = getImplantSlotRecord(p_Shape);
  return slot != nullptr ? slot->item : nullptr;
}

void ImplantSlots::initShapeRefs(Ref p_PageRoot)
{
  view.root = UI::Shape::findChildByName(p_PageRoot, kImplantSlotsRoot);
  if (!TESSEL_FATAL_ASSERT(view.root.valid(), "Invalid shape ref"))
    return;
  view.restPosition = UI::Shape::getPosition(view.root);
  for (uint32_t k = 0u; k < kImplantSetSlotCount; ++k)
  {
    ImplantSlot& slot = slots[k];
    slot.index = static_cast<int32_t>(k);
    slot.root = UI::Shape::findChildByName(view.root, Name32(kImplantSlotShapeNames[kImplantSlotOrder[k]]));
    if (!TESSEL_FATAL_ASSERT(slot.root.valid(), "Invalid Implant Slot Shape::Ref"))
      continue;
    slot.lockShape = UI::Shape::findChildByName(slot.root, kImplantSlotLock);
    slot.emptyShape = UI::Shape::findChildByName(slot.root, kImplantSlotEmpty);
    slot.backgroundShape = UI::Shape::findChildByName(slot.root, kSlotBackground);
    slot.backgroundImage = slot.backgroundShape;
    slot.iconImage = Helper::findComponentByShapeName(slot.root, kImageComponent, kSlotIcon);
    // The shape now carries the address of this element, so the slots must stay where they are for
    // as long as the shape can be asked for its record.
    UI::Shape::setUserData(slot.root, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&slot)));
  }
}

void ImplantSlots::refresh(MenuContext& p_Context)
{
  Helper::ensureGameObjectCache(p_Context);
  // The old pointers are dropped first because slot.item does not own its implant: a slot that
  // gets no worn item below must not keep pointing to one that may have left the inventory.
  for (ImplantSlot& slot : slots)
    slot.item = nullptr;
  ImplantsPage::syncActiveSetImplants(p_Context);
  const InventoryComponent* inventory = p_Context.playerInventory.getLive();
  const Name32* entries = VTHelper::getEquipmentSets()->activeImplants();
  for (uint32_t k = 0u; k < kImplantSetSlotCount; ++k)
  {
    ImplantSlot& slot = slots[k];
    const Ptr<ItemInstance> item = entries[k].valid() && inventory != nullptr ? inventory->getItem(entries[k]) : Ptr<ItemInstance>();
    if (item && item->isEquipped())
    {
      UI::Component::Image::setImageName(slot.backgroundImage, Helper::getTierBackgroundImage(item->getItemLevel()));
      slot.item = item.get();
      if (!setImageIfPresent(slot.iconImage, kItemIconAtlas, item->getItemType()->getIconName()))
        setImageIfPresent(slot.iconImage, kItemIconAtlas, kFallbackItemIcon);
    }
    // With a count of 5, slots 0 to 4 are open: k = 4 gives 5 > 5, which is false, and k = 5 gives
    // 6 > 5, so it is locked.
    const bool locked = static_cast<int32_t>(k) + 1 > p_Context.implantSlotCount;
    const bool occupied = entries[k].valid();
    UI::Shape::setVisible(slot.root, true);
    UI::Shape::setInputReceptionMode(slot.root, locked ? 0u : 2u);
    UI::Shape::setVisible(slot.lockShape, locked);
    UI::Shape::setVisible(slot.emptyShape, !locked && !occupied);
    UI::Shape::setVisible(slot.backgroundShape, occupied);
    // Has to follow the line that makes the slot visible. While playthroughNumber is 0 the four
    // corner slots, 12 to 15, are not drawn at all, not even as locked.
    if (p_Context.playthroughNumber == 0 && k >= 12u)
      UI::Shape::setVisible(slot.root, false);
  }
}

void ImplantSlots::resetEffects()
{
  for (ImplantSlot& slot : slots)
  {
    Helper::stopParticleEffectOnShape(slot.backgroundShape);
    UI::Shape::setVisible(UI::Shape::findChildByName(slot.root, kCellEmptyHint), false);
  }
}

// Needs a refresh beforehand, which fills slot.item. When the implant was just taken off, no slot
// holds it and nothing plays, so handleInputAction can call it for both directions of a toggle.
void ImplantSlots::playEquipEffect(const ItemInstance* p_Item)
{
  for (ImplantSlot& slot : slots)
  {
    if (slot.item != nullptr && slot.item == p_Item)
      Helper::createFxOnce(Helper::FxParameters{slot.backgroundShape, 1.1f, kImplantEquipEffect, 1u});
  }
}

void ImplantsPage::initShapeRefs(Ref p_UiRoot)
{
  CustomPage::initShapeRefs(p_UiRoot);
  implantSlots.initShapeRefs(pageRoot);
  fillGridFilters(gridSetup, kImplantFilters, std::size(kImplantFilters));
  for (uint32_t filter = 0u; filter < gridSetup.filterCount; ++filter)
  {
    gridSetup.filterHasItems[filter] = 1u;
    gridSetup.excludedFromAll[filter] = 0u;
  }
  gridSetup.skipWhenEmptyDefault = 0u;
  // Worn implants are left out of the grid and appear in the slots instead. One that is taken off
  // comes back into the grid, where handleInputAction looks for it to play its effect.
  gridSetup.hideEquipped = 1u;
  gridSetup.displayFlags = ShowEquippedMark | ShowNewMark | ShowFavouriteMark;
  gridSetup.columns = 4u;
  // slotLeftOfGridRow and gridRowRightOfSlot are written for rows 0 to 4, so a different row count
  // needs changes there as well.
  gridSetup.rows = 5u;
  VT_CHECK_FILTER_COUNT(gridSetup, 3u);
  setIndicator = UI::Shape::findDeepChildByName(pageRoot, kGearSetIndicator);
}

// Keeps one implant per type name, the one of the highest level, and the first found when levels
// are equal. With levels 3, 5 and 4 in that order, the 5 replaces the 3, which is removed, and the
// 4 is removed on arrival. Whether an implant is worn plays no part.
void ImplantsPage::removeDuplicateImplants(MenuContext& p_Context)
{
  InventoryComponent* inventory = p_Context.playerInventory.getLive();
  if (inventory == nullptr)
    return;
  std::map<uint32_t, Ptr<ItemInstance>> best;
  for (const Ptr<ItemInstance>& item : listedImplants(p_Context))
  {
    Ptr<ItemInstance>& kept = best[item->getItemTypeName().getHash()];
    if (!kept)
      kept = item;
    else if (kept->getItemLevel() < item->getItemLevel())
    {
      inventory->removeItem(kept);
      kept = item;
    }
    else
      inventory->removeItem(item);
  }
  EquipmentSets& sets = *VTHelper::getEquipmentSets();
  for (Name32* entries : sets.implantItemTypeNames)
  {
    // Works within one set: a name may stand in several sets, but in the same set the first
    // mention stays and later ones are blanked, so A, B, A becomes A, B, Blank.
    // ImplantSlots::refresh looks items up by name, so a repeated name would show the same implant
    // in two slots.
    for (uint32_t i = 1u; i < kImplantSetSlotCount; ++i)
    {
      if (entries[i].valid() && std::find(entries, entries + i, entries[i]) != entries + i)
        entries[i] = Name32::Blank;
    }
  }
}

void ImplantsPage::activate(Ref p_VideoShape)
{
  if (ItemGrid* itemGrid = grid(); itemGrid != nullptr && context != nullptr)
    itemGrid->setup(&gridSetup, context->playerInventory.getLive());
  if (auto* details = static_cast<PanelItemDetails*>(widgets[kWidgetDetailsA]))
  {
    details->setDisplayFlags(0x21u);
    UI::Shape::setAlphaValue(details->getFadeShape(), 1.0f);
    UI::Shape::setVisible(details->getPromptShape(), false);
  }
  if (context != nullptr)
  {
    Helper::ensureGameObjectCache(*context);
    removeDuplicateImplants(*context);
    // The order matters: refresh reads implantSlotCount to decide which slots are locked, so the
    // count is updated before it. It also runs syncActiveSetImplants, and the second
    // updateUsedImplantSlots call works on the state after that sync.
    context->updateImplantSlotCount();
    updateUsedImplantSlots(*context);
    implantSlots.refresh(*context);
    updateUsedImplantSlots(*context);
  }
  videoFrameColor = kSetVideoTint[VTHelper::getEquipmentSets()->activeSet];
  CustomPage::activate(p_VideoShape);
  pushPanelFocusChange(kWidgetItemGrid);
  setCategoryEnabled(kCategoryImplants, true);
  updateSetIndicator();
  makeShapeTransition(slotsTransition, implantSlots.view.root, UI::Shape::findChildByName(widgetContainer, kImplantSlotsConnector),
                      implantSlots.view.root, gridTransition.positionToB, gridTransition.positionToA);
  if (useConnectorTransitions && !skipTransitionsOnce)
  {
    slotsTransition.stopAnimations();
    // Jumps to pose A before playing, so the movement starts from there even if an earlier run was
    // stopped halfway.
    slotsTransition.applyPose(slotsTransition.poseA);
    slotsTransition.play(false);
  }
}

void ImplantsPage::deactivate()
{
  CustomPage::deactivate();
  setCategoryEnabled(kCategoryImplants, false);
  implantSlots.resetEffects();
  // Both are stopped and put into pose B, so that neither stays halfway when the page is left
  // during its animation.
  for (ShapeTransition* transition : {&gridTransition, &detailsTransition})
  {
    transition->stopAnimations();
    transition->applyPose(transition->poseB);
  }
}

void ImplantsPage::updateInputLegend()
{
  // The base call comes first because the set-switch hint is appended to inputLegend. A hidden or
  // missing indicator means no hint.
  CustomPage::updateInputLegend();
  if (!setIndicator.valid() || !UI::Shape::getVisible(setIndicator))
    return;
  String prompt;
  if (isPadInUse())
    prompt = "<img image=gui_buttons:thumb_r_ud_64 scale=" + Tessel::Foundation::StringUtil::toString(2.0f) + ">";
  else if (Globals::inputSystem != nullptr && !Globals::inputSystem->generateBindingImageryTag(kActionNextEquipmentSet, prompt, 2u, 2.0f))
    Globals::inputSystem->generateBindingString(kActionNextEquipmentSet, prompt, 2u, 2.0f, false, 1); // a key without a picture
  inputLegend += "         " + prompt + "    " + interfaceText(kTextSwitchEquipmentSet);
  if (legendText.valid())
    UI::Component::Text::setText(legendText, inputLegend);
}

void ImplantsPage::onInputDeviceChanged(bool p_Pad)
{
  CustomPage::onInputDeviceChanged(p_Pad);
  if (setIndicator.valid() && UI::Shape::getVisible(setIndicator))
    setInputButtonImage(UI::Shape::getChildByIndex(setIndicator, 3u), kPadSetSwitchImage, kKeyboardSetSwitchImage, Name32::Blank,
                        1.0f, 1.0f);
}

void ImplantsPage::onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous)
{
  CustomPage::onShapeCursorIsOverChanged(p_New, p_Previous);
  Ref marker;
  // Asking again with the parent covers a shape lying inside a marker or inside its active or
  // hover picture, since setMarkerOf climbs one level at most.
  if (setMarkerOf(p_New, &marker) >= 0 || setMarkerOf(UI::Shape::getParent(p_New), &marker) >= 0)
  {
    UI::Shape::setVisible(UI::Shape::findDeepChildByName(marker, kSetMarkerHover), true);
    SoundSystem::playUISound(kSoundMenuMove, false);
  }
  Ref previousMarker;
  if (setMarkerOf(p_Previous, &previousMarker) >= 0 || setMarkerOf(UI::Shape::getParent(p_Previous), &previousMarker) >= 0)
  {
    Ref current;
    setMarkerOf(p_New, &current);
    // Moving from a marker to its own active or hover picture leaves current equal to
    // previousMarker, so the highlight stays on.
    if (current != previousMarker)
      UI::Shape::setVisible(UI::Shape::findDeepChildByName(previousMarker, kSetMarkerHover), false);
  }
  if (isImplantSlot(p_Previous))
    UI::Shape::setVisible(UI::Shape::findChildByName(p_Previous, kCellEmptyHint), false);
  ItemInstance* item = nullptr;
  if (ItemGridCell* cell = gridCellOf(grid(), p_New))
    item = cell->item;
  else if (isImplantSlot(p_New))
  {
    item = getImplantSlotItem(p_New);
    UI::Shape::setVisible(UI::Shape::findChildByName(p_New, kCellEmptyHint), true);
    SoundSystem::playUISound(kSoundMenuMove, false);
  }
  auto* details = static_cast<PanelItemDetails*>(widgets[kWidgetDetailsA]);
  auto* statusBar = static_cast<StatusBar*>(widgets[kWidgetStatusBar]);
  // The gauge gets the change that toggling would bring: for an implant of weight 30, 30 while it
  // is free and -30 while it is worn, as it would then come off. With no item under the cursor it
  // gets 0 and the details panel a null item.
  const int32_t weight = item != nullptr ? Helper::Stats::getItemGearWeight(*item) : 0;
  if (statusBar != nullptr)
    statusBar->updateWeightGauge(item != nullptr && item->isEquipped() ? -weight : weight);
  if (details != nullptr)
    details->setItem(item, item != nullptr ? item->getItemLevel() : 0, nullptr, 0, 0u);
}

// Requires a context, which is dereferenced without a test. The slots are filled anew from the
// active set, so a slot.item read before this call may differ afterwards.
void ImplantsPage::refreshAfterToggle()
{
  if (ItemGrid* itemGrid = grid())
    itemGrid->refreshCells();
  if (auto* statusBar = static_cast<StatusBar*>(widgets[kWidgetStatusBar]))
  {
    statusBar->updateWeightGauge(0);
    statusBar->updateAttributeTexts();
  }
  implantSlots.refresh(*context);
  updateUsedImplantSlots(*context);
}

// Pad movement between grid and slots is settled before the base page sees the action, because the
// slots' right edge and the grid's first column have rules of their own. Actions the base page
// does not take go on to set selection, toggling and set switching.
bool ImplantsPage::handleInputAction(Name32 p_Action)
{
  UI::System::updateShapeCursorIsOver();
  const Ref under = UI::System::getShapeCursorIsOver();
  const int32_t open = context != nullptr ? context->implantSlotCount : 0;
  ItemGridCell* cell = gridCellOf(grid(), under);
  if (cell != nullptr && cell->column == 0u && p_Action == kActionGridLeft)
  {
    moveCursorToShape(implantSlots.slots[slotLeftOfGridRow(cell->row, open)].root);
    return true;
  }
  if (const ImplantSlot* slot = isImplantSlot(under) ? getImplantSlotRecord(under) : nullptr)
  {
    const uint32_t k = static_cast<uint32_t>(slot->index);
    if (p_Action == kActionGridRight && isRightEdgeSlot(k, open) && grid() != nullptr)
    {
      moveCursorToShape(grid()->getCell(0u, gridRowRightOfSlot(k)).cellShape);
      return true;
    }
    // The position in this array is the direction number passed to navigateInDirection, so 0 is
    // up, 1 down, 2 left and 3 right.
    const Name32 directions[4] = {kActionGridUp, kActionGridDown, kActionGridLeft, kActionGridRight};
    for (uint8_t direction = 0u; direction < 4u; ++direction)
    {
      if (p_Action == directions[direction])
      {
        navigateInDirection(implantSlots.view.root, direction, 3.14159265f / 4.0f);
        return true;
      }
    }
  }
  if (CustomPage::handleInputAction(p_Action))
    return false;
  // Null when another kind of state is on top; the set switches below then do nothing.
  auto* state = dynamic_cast<NextUIGameState*>(GameStateManager::getInstance()->getTopGameState());
  const uint8_t active = VTHelper::getEquipmentSets()->activeSet;
  if (p_Action == kActionSelect)
  {
    const int32_t set = setMarkerOf(UI::Shape::getParent(under), nullptr);
    if (set >= 0 && set != active && state != nullptr)
      state->beginEquipmentSetSwitch(static_cast<uint8_t>(set), false);
    return false;
  }
  if (p_Action == kActionToggleImplant)
  {
    if (cell != nullptr && cell->item != nullptr)
    {
      // Held in a local because refreshAfterToggle refills the grid, after which cell->item may be
      // a different implant or none.
      ItemInstance* item = cell->item;
      if (toggleImplant(item))
      {
        refreshAfterToggle();
        implantSlots.playEquipEffect(item);
      }
      return true;
    }
    ImplantSlot* slot = isImplantSlot(under) ? getImplantSlotRecord(under) : nullptr;
    if (slot != nullptr && slot->item != nullptr)
    {
      ItemInstance* item = slot->item;
      if (toggleImplant(item))
      {
        slot->item = nullptr;
        refreshAfterToggle();
        // The implant taken off is looked up in the refreshed grid, as its cell is not known in
        // advance. If no visible cell shows it, no effect plays.
        for (uint32_t column = 0u; grid() != nullptr && column < kGridSize; ++column)
        {
          for (uint32_t row = 0u; row < kGridSize; ++row)
          {
            const ItemGridCell& shown = grid()->getCell(column, row);
            if (shown.item == item && UI::Shape::getVisible(shown.cellShape))
              Helper::createFxOnce(Helper::FxParameters{shown.backgroundShape, 1.1f, kImplantEquipEffect, 1u});
          }
        }
      }
      return true;
    }
    return false;
  }
  if ((p_Action == kActionImplantsNextSet || p_Action == kActionImplantsPreviousSet) && state != nullptr)
  {
    const bool next = p_Action == kActionImplantsNextSet;
    // Stepping back adds 2 instead of subtracting 1, which keeps the value from passing below zero
    // before the modulo. With three sets, set 0 goes back to (0 + 2) % 3 = 2 and set 2 goes
    // forward to (2 + 1) % 3 = 0.
    state->beginEquipmentSetSwitch(static_cast<uint8_t>((active + (next ? 1u : 2u)) % kEquipmentSetCount), !next);
  }
  return false;
}
} // namespace Vantrel::UINext
