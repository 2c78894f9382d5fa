/*
 * Runs the gear screen of the menu, which moves between a paperdoll of worn slots, an item grid
 * opened for one slot, and a comparison of two detail panels over that grid. The mode is not
 * stored in one place: the comparing flag marks the comparison, while the owning pages of the grid
 * and the first panel tell the grid from the paperdoll, so activating or deactivating those
 * widgets also changes how input is routed. handleInputAction tests for the comparison first, then
 * the grid, then the paperdoll. The item on show is the one in the cell under the cursor, shifted
 * by browseOffset and previewed at a level shifted by previewLevelOffset. Helpers at the end
 * decide whether a whole armour set can be worn within the weight capacity.
 */
#include "VTNextUIPageGear.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreAnimationPlaybackInfo.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSoundSystem.h"
#include "TesselFoundationAssert.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUISystem.h"
#include "VTArmorItemData.h"
#include "VTDroneModuleItemData.h"
#include "VTEquipmentSets.h"
#include "VTNextUIEquipRules.h"
#include "VTNextUIPageInput.h"
#include "VTPropertyNames.h"
#include "VTWeaponItemData.h"
#include "VTGameStates.h"
#include "VTGameplay.h"
#include "VTLimbHighlighting.h"
#include "VTNextUIGameState.h"
#include "VTNextUIGearSlots.h"
#include "VTNextUIItemDetails.h"
#include "VTNextUIItemGrid.h"
#include "VTNextUINavigation.h"
#include "VTNextUIPageInventory.h"
#include "VTNextUIStatusBar.h"
#include "VTNextUITextFormat.h"
#include "VTNextUITradeRules.h"

#include <cmath>

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;
using namespace Tessel::Core;
using Tessel::Foundation::Variant;

namespace
{
const Name32 kGearSetIndicator(0x9977f3bau);
const Name32 kGearGridFrameA(0x65e454deu);
const Name32 kGearGridFrameB(0xb7110d62u);
const Name32 kPaperdollPanelAPose(0xe210f885u);
const Name32 kPaperdollPanelBPose(0xecc9b2beu);
const Name32 kDetailsCConnector(0x0752ed81u);
const Name32 kGridConnector(0x3cdcddacu);
const Name32 kDetailsConnector(0xd4c11efeu);
const Name32 kCompareSlotA(0xe0f81036u);
const Name32 kCompareSlotB(0x16a4dfbbu);
// The position in this array is the equipment set number that handlePaperdollInput passes on when
// a marker is selected, so the order of the names matters.
const Name32 kSetMarkers[3] = {Name32(0x83bb4c79u), Name32(0x83bb4c7au), Name32(0x83bb4c7bu)};
const Name32 kImgActive(0xa9133e22u);
const Name32 kSetMarkerHover(0x68d10300u);
const Name32 kPaperdollDefaultFocus(0x96582087u);
const Name32 kFirstNavigationButton(0x4c1cb5edu);
const Name32 kKeyboardSetSwitchImage(0x03e106f4u);
const Name32 kTextSwitchEquipmentSet(0x3c38a705u);
const Name32 kSoundGridOpen(0x072e6d71u);
const Name32 kSoundFavouriteOn(0xaddea61fu);
const Name32 kSoundMenuTab(0xf412ab80u);
const Name32 kPosition("Position");
const Name32 kOrientation("Orientation");
const Name32 kActionHintInventory("inventory");
const Name32 kIdleAnimation(0x46f5c7b4u);

// One row of the filter table. initShapeRefs spreads the rows over the parallel arrays of
// gridSetup, keeping the row number as the index.
struct GearFilter
{
  Name32 name;
  // The item kind to list, handed to the grid as its second query mask. Arms and legs each fill
  // two rows with the same flag, one row for each side of the body.
  uint32_t queryMask2;
  uint32_t sortModes;
};
// The filter index is the gear slot it lists; the last one lists all gear.
const GearFilter kGearFilters[9] = {
    {Name32(0xdbe9d241u), VTHelper::kItemFlagWeapon, 0x8077u},      {Name32(0x65a6c1e2u), VTHelper::kItemFlagDroneModule, 0xb003u},
    {Name32(0x89fe82d8u), VTHelper::kItemFlagHead, 0x1307u},        {Name32(0x4b8ea1abu), VTHelper::kItemFlagBody, 0x1307u},
    // The arm and leg filters: the item grid dims the pieces worn on the other side by these names.
    {Name32(0x728bb599u), VTHelper::kItemFlagArms, 0x1307u},        {Name32(0xdb017b93u), VTHelper::kItemFlagArms, 0x1307u},
    {Name32(0xe05f22e5u), VTHelper::kItemFlagLegs, 0x1307u},        {Name32(0x77e95cebu), VTHelper::kItemFlagLegs, 0x1307u},
    {kFilterAllGear, 0x1000u, 0x7u},
};
const Name32 kGearCategories[6] = {kCategoryGearGrid,    kCategoryGearItemSet,  kCategoryItemActions,
                                   kCategoryGearCompareA, kCategoryGearCompareB, kCategoryGearCompareC};

// Goes by the type name of the additional data, not by the item flags. A null item, or a type
// whose additional data is not live, counts as no armour. canEquipItemSet at the end of the file
// relies on this too.
bool isArmorPiece(const ItemInstance* p_Item)
{
  const ItemTypeAdditionalData* data = p_Item != nullptr ? p_Item->getItemType()->getAdditionalData().getLive() : nullptr;
  return data != nullptr && data->getTypeName() == ItemDataArmorPiece::getStaticTypeName();
}

// Gives null when there is no state manager or when the state found under that name is of another
// class, so callers test the result before starting a set switch.
NextUIGameState* menuState()
{
  GameStateManager* states = GameStateManager::getInstance();
  return states != nullptr ? dynamic_cast<NextUIGameState*>(states->getGameStateByName(NextUIGameState::kName)) : nullptr;
}

void playSound(Name32 p_Sound)
{
  SoundSystem::playUISound(p_Sound, false);
}

Ref animateAlpha(Ref p_Shape, float p_Alpha, float p_Seconds, uint32_t p_Mode)
{
  return PropertyHelper::animate(p_Shape, kAlphaValue, Variant(p_Alpha), p_Seconds, p_Mode, 0.0f, true);
}

void setCategories(std::initializer_list<Name32> p_Categories, bool p_Enabled)
{
  for (const Name32 category : p_Categories)
    setCategoryEnabled(category, p_Enabled);
}

// The gear slot a filter compares with for an armour piece: body and head pieces their own, arm
// and leg pieces the filter's slot; none under all gear.
int32_t comparedSlot(const ItemInstance* p_Item, uint8_t p_Filter)
{
  const uint32_t flags = p_Item->getItemType()->getItemFlags();
  if ((flags & VTHelper::kItemFlagBody) != 0u)
    return 3;
  if ((flags & VTHelper::kItemFlagHead) != 0u)
    return 2;
  // Filter 5 gives slot 5, so an arm piece is weighed against what that arm wears. With the all
  // gear filter the side is open and the result is -1, which previewHoveredItem turns into no
  // current piece.
  return p_Filter >= 4u && p_Filter <= 7u ? static_cast<int32_t>(p_Filter) : -1;
}
} // namespace

// The cast is unchecked, so the index has to be one that holds a details panel. This page uses
// kWidgetDetailsA for the item being looked at and 6 for the piece being worn.
PanelItemDetails* GearPage::details(uint32_t p_Slot) const
{
  return static_cast<PanelItemDetails*>(widgets[p_Slot]);
}

StatusBar* GearPage::statusBar() const
{
  return static_cast<StatusBar*>(widgets[kWidgetStatusBar]);
}

// An owning page stands for an active widget. The panel is asked as well as the grid because
// toggleComparison deactivates the grid while the panels stay active, and the page must still not
// count as showing the paperdoll.
bool GearPage::isGridOrDetailsActive() const
{
  const ItemGrid* itemGrid = grid();
  const PanelItemDetails* first = details(kWidgetDetailsA);
  return (itemGrid != nullptr && itemGrid->getOwningPage() != nullptr) || (first != nullptr && first->getOwningPage() != nullptr);
}

// Tests depth alone: a shape exactly two levels below the paperdoll root is taken for a slot.
// Callers then read the slot number from its user data, so shapes placed at that depth have to
// carry one.
bool GearPage::isPaperdollSlotShape(Ref p_Shape) const
{
  const Ref parent = UI::Shape::getParent(p_Shape);
  return paperdoll.root.valid() && parent.valid() && UI::Shape::getParent(parent) == paperdoll.root;
}

// The cursor may rest on a marker or on an image inside it, so both the shape and its parent are
// compared with the marker names.
bool GearPage::isSetMarkerShape(Ref p_Shape)
{
  for (const Ref shape : {p_Shape, UI::Shape::getParent(p_Shape)})
  {
    const Name32 name = UI::Shape::getName(shape);
    if (shape.valid() && (name == kSetMarkers[0] || name == kSetMarkers[1] || name == kSetMarkers[2]))
      return true;
  }
  return false;
}

void GearPage::initShapeRefs(Ref p_UiRoot)
{
  CustomPage::initShapeRefs(p_UiRoot);
  paperdoll.owner = this;
  paperdoll.initShapeRefs(pageRoot);
  gridFrameA = UI::Shape::findChildByName(pageRoot, kGearGridFrameA);
  gridFrameB = UI::Shape::findChildByName(pageRoot, kGearGridFrameB);
  // Starts from a fresh setup, so fields that are not written below hold their defaults even if
  // this runs again.
  gridSetup = ItemGridSetup{};
  uint8_t filled = 0u;
  for (const GearFilter& filter : kGearFilters)
  {
    gridSetup.filterNames[filled] = filter.name;
    gridSetup.queryMask1[filled] = 0u;
    gridSetup.queryMask2[filled] = filter.queryMask2;
    gridSetup.queryMask3[filled] = 0x9002000u;
    gridSetup.queryMask5[filled] = 0u;
    gridSetup.sortModes[filled] = filter.sortModes;
    gridSetup.currentSortModes[filled] = 1u;
    gridSetup.filterHasItems[filled] = 1u;
    ++filled;
  }
  gridSetup.filterCount = filled;
  VT_CHECK_FILTER_COUNT(gridSetup, 9u);
  gridSetup.keepEmptyStacks[kDroneModuleFilter] = 1u;
  // Filters 5 and 7 repeat the item flags of 4 and 6. Leaving one of each pair out of the all gear
  // list keeps the same arm and leg pieces from being gathered twice.
  gridSetup.excludedFromAll[5] = 1u;
  gridSetup.excludedFromAll[7] = 1u;
  gridSetup.defaultFilter = kAllGearFilter;
  gridSetup.currentFilter = kAllGearFilter;
  gridSetup.displayFlags = ShowNewMark | ShowEquippedMark | ShowFavouriteMark | ShowQuantity;
  // toggleComparison uses these sizes to turn an item index into a row and a column: with 5
  // columns, index 17 is row 3, column 2.
  gridSetup.columns = 5u;
  gridSetup.rows = 3u;
  setIndicator = UI::Shape::findDeepChildByName(pageRoot, kGearSetIndicator);
}

void GearPage::activate(Ref p_VideoShape)
{
  paperdoll.update(*context);
  animateAlpha(setIndicator, 1.0f, 0.2f, 0u);
  // One flag decides whether the module slot is visible, whether its filter has items and whether
  // the companion figure is shown, so the paperdoll and the grid agree. The filter number doubles
  // as the slot number here.
  const bool droneActive = context->playerDrone != nullptr && context->playerDrone->isActive();
  UI::Shape::setVisible(paperdoll.slots[kDroneModuleFilter].slotShape, droneActive);
  if (GameObject* character = context->menuCharacter)
  {
    character->setActive(true);
    Helper::playIdleAnimation(character, true, 1.0f);
  }
  gridSetup.filterHasItems[kDroneModuleFilter] = droneActive ? 1u : 0u;
  if (droneActive && context->menuCharacterChild != nullptr)
  {
    context->menuCharacterChild->setActive(true);
    if (auto* animation = context->menuCharacterChild->findComponent<SkeletalAnimationComponent>())
      animation->setAnimationSelectorActionHint(kActionHintInventory);
    if (auto* actor = context->menuCharacterChild->findComponent<ActorControllerComponent>())
      actor->playAnimation(kIdleAnimation, AnimationPlaybackInfo{});
  }
  if (ItemGrid* itemGrid = grid())
    itemGrid->setup(&gridSetup, context->playerInventory.getLive());
  PanelItemDetails* first = details(kWidgetDetailsA);
  PanelItemDetails* second = details(6u);
  first->setDisplayFlags(0x24u);
  second->setDisplayFlags(0x32u);
  for (PanelItemDetails* panel : {first, second})
  {
    UI::Shape::setVisible(panel->getPromptShape(), false);
    panel->fadeVisible(false, true);
  }
  UI::Shape::setVisible(gridFrameA, false);
  UI::Shape::setVisible(gridFrameB, false);
  browseOffset = 0;
  previewLevelOffset = 0;
  keepCursorPredicate = [this](Ref p_Shape) { return isPaperdollSlotShape(p_Shape); };
  defaultFocusShape = UI::Shape::findChildByName(paperdoll.root, kPaperdollDefaultFocus);
  // A set number beyond the last one is held at the last, so the tint index stays within the
  // number of sets.
  videoFrameColor = kSetVideoTint[std::min<uint32_t>(VTHelper::getEquipmentSets()->activeSet, kEquipmentSetCount - 1u)];
  CustomPage::activate(p_VideoShape);
  // The page opens on the paperdoll, so these widgets are put to rest after the base activation.
  // Left active, they would make isGridOrDetailsActive send input to the grid straight away.
  for (ComplexWidget* widget : {static_cast<ComplexWidget*>(grid()), static_cast<ComplexWidget*>(first),
                                static_cast<ComplexWidget*>(second)})
    widget->deactivate();
  comparing = false;
  showCharacterForSlot(kOverviewPose, false);
  updateSetIndicator();
  setupGridTransitions();
  setupPaperdollTransitions();
  UI::Shape::setVisible(paperdoll.root, true);
  if (!gridModeActive)
    playPaperdollTransitions(false);
}

void GearPage::deactivate()
{
  CustomPage::deactivate();
  // closeGrid moves these towards pose A and the paperdoll panels towards pose B, so the page is
  // left in its paperdoll layout whichever mode it was in. Running animations are stopped first,
  // as they would go on changing the pose just applied.
  for (ShapeTransition* transition : {&gearGridTransition, &detailsTransitionA, &detailsTransitionC})
  {
    transition->stopAnimations();
    transition->applyPose(transition->poseA);
  }
  UI::Shape::setAlphaValue(gridFrameA, 1.0f);
  UI::Shape::setAlphaValue(gridFrameB, 1.0f);
  for (ShapeTransition* transition : {&panelTransitionA, &panelTransitionB})
  {
    transition->stopAnimations();
    transition->applyPose(transition->poseB);
  }
  // Reports each slot as one the cursor has just left. Outside the comparison this makes the
  // cursor handler turn off the highlight and empty the hover preview.
  for (const PaperdollSlot& slot : paperdoll.slots)
    onShapeCursorIsOverChanged(Ref::Invalid, slot.slotShape);
  setCategories({kCategoryGearGrid, kCategoryGearItemSet, kCategoryItemActions, kCategoryGearCompareA, kCategoryGearCompareB,
                 kCategoryGearCompareC},
                false);
  // The position and orientation animations are stopped before the overview pose is written, or a
  // turn still under way would overwrite it. The context may be missing here, so it is tested
  // first.
  if (GameObject* character = context != nullptr ? context->menuCharacter : nullptr)
  {
    character->stopAnimatingProperty(kPosition);
    character->stopAnimatingProperty(kOrientation);
    character->setWorldPosition(getSlotPosePosition(kOverviewPose));
    character->setWorldOrientation(getSlotPoseOrientation(kOverviewPose));
    character->setActive(false);
  }
  details(kWidgetDetailsA)->fadeVisible(false, true);
  details(6u)->fadeVisible(false, true);
  Interpolation::destroyRef(detailsMoveAnimation);
  Interpolation::destroyRef(compareMoveAnimation);
  if (context != nullptr && context->menuCharacterChild != nullptr)
    context->menuCharacterChild->setActive(false);
  LimbHighlighting::clearAll();
}

void GearPage::update(float p_Seconds)
{
  CustomPage::update(p_Seconds);
  paperdoll.updateLineEnds(*context);
  LimbHighlighting::update(p_Seconds);
}

void GearPage::updateInputLegend()
{
  CustomPage::updateInputLegend();
  if (isGridOrDetailsActive() || !UI::Shape::getVisible(setIndicator))
    return;
  // The hint is added to a local copy of the base legend, so repeated calls do not pile up several
  // hints.
  String legend = inputLegend + "         ";
  if (isPadInUse())
    legend += "<img image=gui_buttons:thumb_r_ud_64 scale=" + Tessel::Foundation::StringUtil::toString(2.0f) + ">";
  else if (Globals::inputSystem != nullptr)
  {
    // A key without a picture is still named, in its text form.
    String binding;
    if (!Globals::inputSystem->generateBindingImageryTag(kActionNextEquipmentSet, binding, 2u, 2.0f))
      Globals::inputSystem->generateBindingString(kActionNextEquipmentSet, binding, 2u, 2.0f, false, 0);
    legend += binding;
  }
  legend += "    " + Helper::getLocalizedString(kTextSwitchEquipmentSet, Helper::kInterfaceTable);
  UI::Component::Text::setText(legendText, legend);
}

// Sets the input categories for the current mode as well as for the device. On the paperdoll the
// gear categories are all off; otherwise the grid group and the comparison group are enabled in
// turn, one excluding the other. toggleComparison calls this after changing mode for that reason.
void GearPage::onInputDeviceChanged(bool p_Pad)
{
  CustomPage::onInputDeviceChanged(p_Pad);
  ItemGrid* itemGrid = grid();
  const bool gridActive = itemGrid != nullptr && itemGrid->getOwningPage() != nullptr;
  if (!gridActive && !comparing)
    setCategories({kCategoryGearGrid, kCategoryItemActions, kCategoryGearItemSet, kCategoryGearCompareA, kCategoryGearCompareB,
                   kCategoryGearCompareC},
                  false);
  else
  {
    if (itemGrid != nullptr)
      itemGrid->onInputDeviceChanged(!comparing);
    setCategories({kCategoryGearGrid, kCategoryGearItemSet, kCategoryItemActions}, !comparing);
    setCategories({kCategoryGearCompareA, kCategoryGearCompareB, kCategoryGearCompareC}, comparing);
    // Enabled by itself after the category changes, because equipping is handled both in the grid
    // and in the comparison, where the item action category is off.
    if (Globals::inputSystem != nullptr)
      Globals::inputSystem->setActionIdEnabled(kActionEquipItem, true);
  }
  setCategoryEnabled(titleKey, !gridActive && !comparing);
  updateInputLegend();
  // The image to replace is found by position, as the child with index 3 of the set indicator, so
  // the order of children in the UI data matters.
  if (!isGridOrDetailsActive() && UI::Shape::getVisible(setIndicator))
    setInputButtonImage(UI::Component::Image::findRefByShape(UI::Shape::getChildByIndex(setIndicator, 3u)), Name32("thumb_r_ud_64"),
                        kKeyboardSetSwitchImage, Name32::Blank, 1.0f, 1.0f);
}

bool GearPage::handleInputPushed(const Next::PolledEventData& p_Event)
{
  if (CustomPage::handleInputPushed(p_Event))
    return true;
  static float lastRotateValue = 0.0f;
  // An unchanged stick value is ignored, so holding the stick still does not keep starting the
  // same turn again.
  if (p_Event.action != kActionRotateCharacter || p_Event.x == lastRotateValue || context->menuCharacter == nullptr)
    return false;
  ItemGrid* itemGrid = grid();
  const uint32_t pose = itemGrid != nullptr && itemGrid->getOwningPage() != nullptr ? gridSetup.currentFilter : kOverviewPose;
  // A quaternion stores half the turn. The factor is 15 degrees in radians, so a value of 1 turns
  // the character by 30 degrees about the y axis and -0.5 turns it by 15 degrees the other way.
  const float angle = p_Event.x * 0.2617994f;
  const glm::quat turn(std::cos(angle), 0.0f, std::sin(angle), 0.0f);
  // The turn is applied to the slot's pose and not to the current orientation. Successive values
  // therefore do not add up, and a value of 0 leads back to the pose itself.
  if (Interpolator* interpolator = context->menuCharacter->animate(
          kOrientation, Tessel::Foundation::NonRTTIAny(getSlotPoseOrientation(pose) * turn, Name32("Quaternion")), 0.5f, 9u))
    interpolator->setClock(nullptr);
  lastRotateValue = p_Event.x;
  // The event is reported as unhandled even when it has turned the character.
  return false;
}

// Finds the item that browsing has reached, p_Offset further on. With the cursor on item 7 and a
// browseOffset of 2, an offset of 1 asks for item 10, which gives null in a list of ten. The
// cursor has to be over a grid cell, otherwise the result is null as well.
ItemInstance* GearPage::gridEntry(int32_t p_Offset) const
{
  const ItemGrid* itemGrid = grid();
  const ItemGridCell* cell = getGridCellData(UI::System::getShapeCursorIsOver());
  if (itemGrid == nullptr || cell == nullptr)
    return nullptr;
  const int32_t index = cell->itemIndex + browseOffset + p_Offset;
  const auto& items = itemGrid->getItems();
  return index >= 0 && index < static_cast<int32_t>(items.size()) ? items[static_cast<size_t>(index)] : nullptr;
}

// Filter numbers below the slot count are slot numbers too. The all gear filter has no slot of its
// own, so there is nothing to compare with and the result is null.
ItemInstance* GearPage::wornInFilterSlot() const
{
  return gridSetup.currentFilter < kGearSlotCount ? VTHelper::getEquippedGearItem(gridSetup.currentFilter, *context)
                                                             : nullptr;
}

void GearPage::onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous)
{
  CustomPage::onShapeCursorIsOverChanged(p_New, p_Previous);
  // The first panel follows browsing during a comparison. Carrying on would replace the browsed
  // item with whatever lies under the cursor.
  if (comparing)
    return;
  if (isPaperdollSlotShape(p_New))
  {
    // The mask keeps the index between 0 and 7, the range of the gear slots.
    paperdoll.setSlotHighlight(paperdoll.slots[UI::Shape::getUserData(p_New) & 7u], true, *context);
    playSound(kSoundMenuMove);
  }
  if (isPaperdollSlotShape(p_Previous))
    paperdoll.setSlotHighlight(paperdoll.slots[UI::Shape::getUserData(p_Previous) & 7u], false, *context);
  if (!isGridOrDetailsActive())
  {
    // Leads from an image inside a marker up to the marker, so that both stand for the same hover
    // target.
    const auto marker = [](Ref p_Shape) {
      const Name32 name = UI::Shape::getName(p_Shape);
      return name == kImgActive || name == kSetMarkerHover ? UI::Shape::getParent(p_Shape) : p_Shape;
    };
    if (isSetMarkerShape(p_New))
    {
      UI::Shape::setVisible(UI::Shape::findDeepChildByName(marker(p_New), kSetMarkerHover), true);
      playSound(kSoundMenuMove);
    }
    // Moving between a marker and its own image is not leaving it. Without the comparison of the
    // two markers, the hover image switched on just above would be switched off again.
    if (isSetMarkerShape(p_Previous) && marker(p_Previous) != marker(p_New))
      UI::Shape::setVisible(UI::Shape::findDeepChildByName(marker(p_Previous), kSetMarkerHover), false);
  }
  ItemInstance* item = isGridItemShape(p_New) ? getGridCellItem(p_New) : nullptr;
  // Item actions need an item: an empty cell, or a shape outside the grid, disables them and then
  // clears the preview through the null passed below.
  setCategories({kCategoryGearGrid, kCategoryItemActions}, item != nullptr);
  updateInputLegend();
  previewHoveredItem(item);
}

void GearPage::previewHoveredItem(ItemInstance* p_Item)
{
  PanelItemDetails* first = details(kWidgetDetailsA);
  StatusBar* bar = statusBar();
  if (p_Item == nullptr)
  {
    // A change of zero takes the preview of the last hovered piece off the weight gauge.
    bar->updateWeightGauge(0);
    first->setItem(nullptr, 0, nullptr, 0, 0u);
    return;
  }
  const ItemInstance* worn = wornInFilterSlot();
  first->setItem(p_Item, p_Item->getItemLevel(), worn, worn != nullptr ? worn->getItemLevel() : 0, 2u);
  setCategoryEnabled(kCategoryGearItemSet, !VTHelper::isDroneModule(p_Item) &&
                                               (p_Item->getItemType()->getItemFlags() & VTHelper::kItemFlagWeapon) == 0u &&
                                               VTHelper::canEquipItemSet(p_Item, nullptr));
  if (!isArmorPiece(p_Item))
    return;
  // For a piece already worn, the gauge shows what taking it off would do: a piece weighing 12
  // gives a change of -12.
  if (p_Item->isEquipped())
  {
    bar->updateWeightGauge(-Helper::Stats::getItemGearWeight(*p_Item));
    return;
  }
  const int32_t slot = comparedSlot(p_Item, gridSetup.currentFilter);
  ItemInstance* current = slot >= 0 ? VTHelper::getEquippedGearItem(static_cast<uint32_t>(slot), *context) : nullptr;
  int32_t change = 0;
  // Called here for the weight change it writes, not for its verdict. The change is measured
  // against the piece in the compared slot, or against none when the filter leaves the slot open.
  VTHelper::canEquipArmorPiece(p_Item, current, nullptr, &change);
  bar->updateWeightGauge(change);
}

void GearPage::browse(int32_t p_Step)
{
  // The step is taken only if there is an item to land on, so the offset stops at either end of
  // the list. The level preview is dropped with it, since it belonged to the item left behind.
  if (gridEntry(p_Step) != nullptr)
  {
    browseOffset += p_Step;
    previewLevelOffset = 0;
  }
  ItemInstance* item = gridEntry(0);
  PanelItemDetails* first = details(kWidgetDetailsA);
  // The two values differ in bit 0x80, which also decides whether the prompt shape is visible.
  // Drone modules go without it because previewLevel does nothing for them.
  const uint32_t flags = VTHelper::isDroneModule(item) ? 37u : 165u;
  first->setDisplayFlags(flags);
  UI::Shape::setAlphaValue(first->getFadeShape(), 1.0f);
  UI::Shape::setVisible(first->getPromptShape(), (flags & 0x80u) != 0u);
  const ItemInstance* worn = wornInFilterSlot();
  first->setItem(item, item != nullptr ? item->getItemLevel() : 0, worn, worn != nullptr ? worn->getItemLevel() : 0, 2u);
  playSound(kSoundMenuMove);
}

void GearPage::previewLevel(int32_t p_Step)
{
  ItemInstance* item = gridEntry(0);
  if (item == nullptr || VTHelper::isDroneModule(item))
    return;
  const ItemType* type = item->getItemType();
  // The level asked for is the item's own plus the preview so far plus this step. An item of level
  // 20 with an offset of 3 asks for 24 on a step up; if the cap is 23, the offset stays at 3 and
  // the panel shows 23 again. The item itself keeps its level.
  const int32_t level = item->getItemLevel() + previewLevelOffset + p_Step;
  const int32_t entry = (type->getItemFlags() & VTHelper::kItemFlagWeapon) != 0u ? 0 : VTHelper::getEntryLevel(type, context->playthroughNumber);
  if (level >= entry && level <= VTHelper::getLevelCap(type, context->playthroughNumber))
    previewLevelOffset += p_Step;
  PanelItemDetails* first = details(kWidgetDetailsA);
  first->setDisplayFlags(165u);
  const ItemInstance* worn = wornInFilterSlot();
  first->setItem(item, item->getItemLevel() + previewLevelOffset, worn, worn != nullptr ? worn->getItemLevel() : 0, 2u);
  playSound(kSoundMenuMove);
}

void GearPage::toggleComparison()
{
  // Flipped before anything else, because the fades, the category changes and the cursor handler
  // called further down read the new mode from it.
  comparing = !comparing;
  // The last move may still be running. Its animations are removed first, so that two of them do
  // not pull the same panel to different places.
  Interpolation::destroyRef(detailsMoveAnimation);
  Interpolation::destroyRef(compareMoveAnimation);
  PanelItemDetails* first = details(kWidgetDetailsA);
  PanelItemDetails* second = details(6u);
  ItemGrid* itemGrid = grid();
  const auto moveTo = [](const ComplexWidget* p_Panel, Ref p_Target) {
    const Tessel::Math2::UVector2 target = UI::Shape::getPosition(p_Target);
    return PropertyHelper::animate(p_Panel->getShapeRoot(), kPosition,
                                   Variant(glm::vec4(target.scaleX, target.offsetX, target.scaleY, target.offsetY)), 0.35f, 10u, 0.0f,
                                   true);
  };
  if (comparing)
  {
    detailsMoveAnimation = moveTo(first, UI::Shape::findChildByName(pageRoot, kCompareSlotA));
    compareMoveAnimation = moveTo(second, UI::Shape::findChildByName(pageRoot, kCompareSlotB));
    first->setDisplayFlags(VTHelper::isDroneModule(gridEntry(0)) ? 37u : 165u);
    // Paired with popPanelFocusChange in the other branch. openSlot and closeGrid hold a pair of
    // their own around this one, so each push needs its pop for the focus to return to the right
    // panel.
    pushPanelFocusChange(kWidgetDetailsA);
    UI::Shape::setAlphaValue(itemGrid->getShapeRoot(), 0.2f);
  }
  else
  {
    // The grid is active again before it takes the focus back and scrolls to the browsed
    // item: activating it later would put its first row back on top.
    itemGrid->activate(this);
    detailsMoveAnimation = moveTo(first, widgetSlots[kWidgetDetailsA]);
    compareMoveAnimation = moveTo(second, widgetSlots[6u]);
    const ItemGridCell* cell = getGridCellData(UI::System::getShapeCursorIsOver());
    // The index has to be worked out before browseOffset is cleared and before the focus returns,
    // since the cursor's cell is the starting point. Cell item 4 with an offset of 13 gives index
    // 17.
    const int32_t index = (cell != nullptr ? cell->itemIndex : 0) + browseOffset;
    browseOffset = 0;
    const auto& items = itemGrid->getItems();
    ItemInstance* item = index >= 0 && index < static_cast<int32_t>(items.size()) ? items[static_cast<size_t>(index)] : nullptr;
    const ItemInstance* worn = wornInFilterSlot();
    first->setItem(item, item != nullptr ? item->getItemLevel() : 0, worn, worn != nullptr ? worn->getItemLevel() : 0, 2u);
    first->setDisplayFlags(36u);
    popPanelFocusChange();
    UI::Shape::setAlphaValue(itemGrid->getShapeRoot(), 1.0f);
    // The rows the cells show now: browsing may have gone above them as well as below.
    const int32_t firstShown = itemGrid->getScrollRow();
    resetCursorToFirstCell(*itemGrid);
    // The lower bound of 1 keeps the division defined if the setup has no columns.
    const int32_t row = index / std::max<int32_t>(gridSetup.columns, 1);
    if (item != nullptr && (row < firstShown || row > firstShown + gridSetup.rows - 1))
    {
      // Puts the item on the bottom row shown, or scrolls to the top when it lies in the first
      // rows. With 5 columns and 3 rows, index 17 is in row 3, so the grid scrolls to row 1 and
      // the item appears in column 2 of the third visible row.
      const int32_t scroll = std::max(row - static_cast<int32_t>(gridSetup.rows) + 1, 0);
      // The cells are refilled for the new scroll position before the cursor moves, because the
      // cursor handler reads the item from the cell it lands on.
      itemGrid->scrollTo(static_cast<int16_t>(scroll));
      itemGrid->refreshCells();
      const ItemGridCell& shown = itemGrid->getCell(static_cast<uint32_t>(index % gridSetup.columns), static_cast<uint32_t>(row - scroll));
      moveCursorToShape(shown.cellShape);
    }
  }
  first->fadeVisible(comparing, false);
  second->fadeVisible(comparing, false);
  if (comparing)
    itemGrid->deactivate();
  onInputDeviceChanged(isPadInUse());
  playSound(kSoundMenuMove);
}

bool GearPage::handleInputAction(Name32 p_Action)
{
  // Another navigation button is about to be used from within the comparison, so both panels and
  // their moves are dropped at once. The action is not consumed here and ends as unhandled further
  // down.
  if (p_Action == kActionSelect && comparing)
  {
    const Ref shape = UI::System::getShapeCursorIsOver();
    if (isNavigationButton(shape) && UI::Shape::getName(shape) != kFirstNavigationButton)
    {
      Interpolation::destroyRef(detailsMoveAnimation);
      Interpolation::destroyRef(compareMoveAnimation);
      details(kWidgetDetailsA)->fadeVisible(false, true);
      details(6u)->fadeVisible(false, true);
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
  // Closing during a comparison goes back one step, to the grid. It has to be caught here, ahead
  // of handleGridInput, where the same action closes the grid.
  if (p_Action == kActionToggleComparison || (p_Action == NextUIGameState::kActionCloseMenu && comparing))
  {
    toggleComparison();
    return true;
  }
  if (p_Action == kActionEquipItem && comparing)
  {
    // Equips the item that browsing has reached, which may differ from the one in the cell under
    // the cursor.
    if (ItemInstance* item = gridEntry(0))
      equipFromGrid(item);
    return true;
  }
  if (comparing)
    return false;
  if (CustomPage::handleInputAction(p_Action))
    return true;
  const ItemGrid* itemGrid = grid();
  if (itemGrid != nullptr && itemGrid->getOwningPage() != nullptr)
    return handleGridInput(p_Action);
  const uint8_t set = VTHelper::getEquipmentSets()->activeSet;
  if (p_Action == kActionPreviousEquipmentSet || p_Action == kActionNextEquipmentSet)
  {
    if (NextUIGameState* state = menuState())
      state->beginEquipmentSetSwitch(static_cast<uint8_t>((set + (p_Action == kActionPreviousEquipmentSet ? 2u : 1u)) % 3u),
                                     p_Action == kActionPreviousEquipmentSet);
    return true;
  }
  return handlePaperdollInput(p_Action);
}

bool GearPage::handlePaperdollInput(Name32 p_Action)
{
  const Ref shape = UI::System::getShapeCursorIsOver();
  if (p_Action == kActionSelect)
  {
    const Name32 parent = UI::Shape::getName(UI::Shape::getParent(shape));
    for (uint8_t set = 0u; set < 3u; ++set)
    {
      // Selecting the marker of the set already in use does nothing. The name is compared with the
      // parent's because the cursor rests on an image inside the marker.
      if (shape.valid() && parent == kSetMarkers[set] && set != VTHelper::getEquipmentSets()->activeSet)
      {
        if (NextUIGameState* state = menuState())
          state->beginEquipmentSetSwitch(set, false);
      }
    }
  }
  // The order is part of the meaning: the position, from 0 for up and on clockwise to 3 for left,
  // is the direction number given to navigateInDirection.
  const Name32 directions[4] = {kActionPaperdollUp, kActionPaperdollRight, kActionPaperdollDown, kActionPaperdollLeft};
  for (uint8_t direction = 0u; direction < 4u; ++direction)
  {
    if (p_Action != directions[direction])
      continue;
    // A direction needs a slot to start from. When the cursor is elsewhere it is put on slot 0
    // first and then moved from there.
    if (!isPaperdollSlotShape(shape))
      moveCursorToShape(paperdoll.slots[0].slotShape);
    navigateInDirection(paperdoll.root, direction, 0.3927f);
    return true;
  }
  if (p_Action == kActionGearSlotSelect && isPaperdollSlotShape(shape))
  {
    openSlot(static_cast<uint32_t>(UI::Shape::getUserData(shape) & 7u));
    return true;
  }
  return false;
}

void GearPage::openSlot(uint32_t p_Slot)
{
  ItemGrid* itemGrid = grid();
  // Gives the grid its owning page, by which the input and legend code knows that the grid is
  // open, so it comes before the legend is updated.
  itemGrid->activate(this);
  // The slot number is used directly as the filter number. It is stored before applyCurrentFilter,
  // which takes the filter from the shared setup.
  gridSetup.currentFilter = static_cast<uint8_t>(p_Slot);
  itemGrid->applyCurrentFilter(nullptr);
  itemGrid->onInputDeviceChanged(isPadInUse());
  pushPanelFocusChange(kWidgetItemGrid);
  showCharacterForSlot(p_Slot, true);
  setCategoryEnabled(titleKey, false);
  setCategories({kCategoryGearGrid, kCategoryItemActions}, true);
  updateInputLegend();
  details(kWidgetDetailsA)->activate(this);
  details(6u)->activate(this);
  // A level preview left from the last slot would show this slot's items at levels outside
  // their bounds.
  browseOffset = 0;
  previewLevelOffset = 0;
  UI::Shape::setVisible(gridFrameA, true);
  UI::Shape::setVisible(gridFrameB, true);
  // The second panel shows the piece worn in the slot, so it stays as the reference while the
  // first panel follows the cursor.
  const ItemInstance* worn = VTHelper::getEquippedGearItem(p_Slot, *context);
  details(6u)->setItem(worn, worn != nullptr ? worn->getItemLevel() : 0, nullptr, 0, 0u);
  playPaperdollTransitions(true);
  if (!gridModeActive)
  {
    // The cursor is placed while the grid stands in its open pose, so that it goes to where the
    // first cell will end up. The grid is then put back to the pose its opening move starts from.
    gearGridTransition.applyPose(gearGridTransition.poseB);
    resetCursorToFirstCell(*itemGrid);
    gearGridTransition.applyPose(gearGridTransition.poseA);
  }
  playGridTransitions(false, gridModeActive);
  animateAlpha(setIndicator, 0.2f, 0.2f, 0u);
  playSound(kSoundGridOpen);
}

void GearPage::closeGrid()
{
  // Undoes openSlot. The widgets are deactivated before the legend is updated, because the hint
  // for switching sets is left out while the grid or the first panel is active.
  grid()->deactivate();
  details(kWidgetDetailsA)->deactivate();
  details(6u)->deactivate();
  UI::Shape::setVisible(gridFrameA, false);
  UI::Shape::setVisible(gridFrameB, false);
  popPanelFocusChange();
  setCategoryEnabled(titleKey, true);
  setCategories({kCategoryGearGrid, kCategoryGearItemSet}, false);
  updateInputLegend();
  animateAlpha(setIndicator, 1.0f, 0.2f, 0u);
  setPageVisible(true);
  gridModeActive = false;
  playGridTransitions(true, false);
  // As in openSlot, the panels are put in their final pose just long enough to place the cursor,
  // then back to where their move begins.
  panelTransitionA.applyPose(panelTransitionA.poseB);
  panelTransitionB.applyPose(panelTransitionB.poseB);
  const uint8_t filter = gridSetup.currentFilter;
  // Returns the cursor to the slot the grid was showing. The filter may have been changed to all
  // gear meanwhile, which has no slot, so slot 0 takes its place.
  moveCursorToShape(paperdoll.slots[filter < 8u ? filter : 0u].slotShape);
  panelTransitionA.applyPose(panelTransitionA.poseA);
  panelTransitionB.applyPose(panelTransitionB.poseA);
  playPaperdollTransitions(false);
  // Items may have been equipped while the grid was open, so the slots are filled again before the
  // paperdoll is used.
  paperdoll.update(*context);
  showCharacterForSlot(kOverviewPose, true);
  playSound(kSoundSelectFail);
}

bool GearPage::handleGridInput(Name32 p_Action)
{
  ItemGrid* itemGrid = grid();
  const Ref shape = UI::System::getShapeCursorIsOver();
  if (p_Action == NextUIGameState::kActionCloseMenu)
  {
    closeGrid();
    return true;
  }
  // The filter is read here and not changed. This branch brings the worn item, the offsets and the
  // character's pose in line with the filter now in gridSetup.
  if (p_Action == kActionPreviousFilter || p_Action == kActionNextFilter ||
      (p_Action == kActionSelect && itemGrid->isFilterButton(shape)))
  {
    const ItemInstance* worn = wornInFilterSlot();
    details(6u)->setItem(worn, worn != nullptr ? worn->getItemLevel() : 0, nullptr, 0, 0u);
    browseOffset = 0;
    previewLevelOffset = 0;
    showCharacterForSlot(gridSetup.currentFilter, true);
    playSound(kSoundMenuTab);
    return true;
  }
  ItemGridCell* cell = isItemGridCell(shape) ? getGridCellData(shape) : nullptr;
  if (p_Action == kActionEquipItemSet)
  {
    if (cell == nullptr || cell->dimmed)
      return false;
    // Set to zero here because canEquipItemSet writes a reason only when pieces are missing or the
    // weight is too high; other refusals leave it as it was.
    uint32_t reason = 0u;
    if (cell->item == nullptr || !VTHelper::canEquipItemSet(cell->item, &reason) || reason != 0u)
    {
      playSound(kSoundSelectFail);
      VTHelper::notifyGearTooHeavy();
      return true;
    }
    VTHelper::equipItemSet(cell->item);
    details(6u)->setItem(cell->item, cell->item->getItemLevel(), nullptr, 0, 0u);
    statusBar()->updateWeightGauge(0);
    statusBar()->updateAttributeTexts();
    notifyNewSetBonuses();
    playSound(kSoundGearEquipped);
    // The worn gear is stored after the change, so that the equipment set in use records the new
    // pieces. The cells are refreshed last for their equipped marks.
    storeEquipmentSet(*context);
    itemGrid->refreshCells();
    return true;
  }
  if (p_Action == kActionEquipItem)
  {
    if (cell == nullptr || cell->dimmed)
      return false;
    if (cell->item != nullptr)
      equipFromGrid(cell->item);
    return true;
  }
  if (p_Action == kActionToggleFavourite)
  {
    // An empty cell still consumes the action, while a cursor outside the cells leaves it
    // unhandled.
    if (cell == nullptr || cell->item == nullptr)
      return cell != nullptr;
    cell->item->setFavorite(!cell->item->isFavorite());
    itemGrid->updateSingleGridCell(cell);
    playSound(cell->item->isFavorite() ? kSoundFavouriteOn : ProgressTracker::kSoundHoldRefused);
    return true;
  }
  return false;
}

// Equips an item by the type name of its additional data, not by the current filter, and then
// brings the panels, the figures and the stored set up to date. The item must not be null; callers
// check that. The steps after the type branches run even when nothing was equipped.
void GearPage::equipFromGrid(ItemInstance* p_Item)
{
  ItemGrid* itemGrid = grid();
  StatusBar* bar = statusBar();
  PanelItemDetails* second = details(6u);
  InventoryComponent* inventory = context->playerInventory.getLive();
  // Also records the outcome: the refusal sound stands unless a branch replaces it, a blank name
  // means the weapon or module was worn already and nothing is played, and the equipped sound
  // marks success.
  Name32 sound = kSoundSelectFail;
  const ItemTypeAdditionalData* data = p_Item->getItemType()->getAdditionalData().getLive();
  const Name32 kind = data != nullptr ? data->getTypeName() : Name32::Blank;
  if (kind == ItemDataWeapon::getStaticTypeName())
  {
    sound = Name32::Blank;
    if (!p_Item->isEquipped())
    {
      VTHelper::equipWeapon(inventory, context->playerGear.getLive(), context->menuCharacterGear.getLive(), context->menuCharacter,
                            nullptr, p_Item);
      second->setItem(p_Item, p_Item->getItemLevel(), nullptr, 0, 0u);
      bar->updateAttributeTexts();
      sound = kSoundGearEquipped;
    }
  }
  else if (kind == ItemDataDroneModule::getStaticTypeName())
  {
    sound = Name32::Blank;
    if (!p_Item->isEquipped())
    {
      VTHelper::equipDroneModule(context->playerDrone, context->menuCharacterChild, VTHelper::getEquippedDroneModule(inventory), p_Item);
      second->setItem(p_Item, p_Item->getItemLevel(), nullptr, 0, 0u);
      sound = kSoundGearEquipped;
    }
  }
  else if (kind == ItemDataArmorPiece::getStaticTypeName())
  {
    // A piece that fits no slot under the current filter gives -1 and ends with the refusal sound,
    // without the message about weight.
    const int32_t slot = armorSlotFor(p_Item);
    if (slot >= 0)
    {
      ItemInstance* current = VTHelper::getEquippedGearItem(static_cast<uint32_t>(slot), *context);
      int32_t reason = 0;
      // The verdict is taken from the reason, where 0 means the piece may be worn. The piece now
      // in the slot is passed in because it would make room.
      VTHelper::canEquipArmorPiece(p_Item, current, &reason, nullptr);
      if (reason == 0)
      {
        // Unlike weapons and modules, a piece that is already worn is not skipped. If the call
        // reports that the piece was not put on, the second panel is emptied instead of showing
        // it.
        const bool putOn = VTHelper::equipArmorPiece(inventory, context->menuCharacter, VTHelper::kGearSlotPieceKind[slot], nullptr,
                                                     p_Item, true);
        bar->updateWeightGauge(0);
        bar->updateAttributeTexts();
        sound = kSoundGearEquipped;
        second->setItem(putOn ? p_Item : nullptr, p_Item->getItemLevel(), nullptr, 0, 0u);
        notifyNewSetBonuses();
      }
      else
        VTHelper::notifyGearTooHeavy();
    }
  }
  if (comparing)
    second->fadeVisible(true, true);
  if (sound.valid())
    playSound(sound);
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->copyPlayerLookToMenuCharacter();
  GameObject* drone = context->menuCharacterChild;
  if (drone != nullptr && drone->isActive())
  {
    if (auto* animation = drone->findComponent<SkeletalAnimationComponent>())
      animation->setAnimationSelectorActionHint(kActionHintInventory);
    if (auto* actor = drone->findComponent<ActorControllerComponent>())
      actor->playAnimation(kIdleAnimation, AnimationPlaybackInfo{});
  }
  // Comes after the player's look has been copied to the menu character, so that under the module
  // filter the figure and its main weapon end up hidden whatever the copy changed.
  if (gridSetup.currentFilter == kDroneModuleFilter && context->menuCharacter != nullptr)
  {
    if (auto* model = context->menuCharacter->findComponent<ModelComponent>())
      model->setModelVisible(false);
    const CombatGearComponent* gear = context->menuCharacterGear.getLive();
    if (GameObject* weapon = gear != nullptr ? gear->getMainWeaponObject() : nullptr)
      weapon->setActive(false);
  }
  storeEquipmentSet(*context);
  itemGrid->refreshCells();
}

// Chooses the slot a piece goes into, or -1 if the filter offers none. It differs from
// comparedSlot under the all gear filter, where this one settles on a side for arm and leg pieces.
int32_t GearPage::armorSlotFor(const ItemInstance* p_Item) const
{
  const uint32_t flags = p_Item->getItemType()->getItemFlags();
  if ((flags & VTHelper::kItemFlagBody) != 0u)
    return 3;
  if ((flags & VTHelper::kItemFlagHead) != 0u)
    return 2;
  const uint8_t filter = gridSetup.currentFilter;
  if (filter >= 4u && filter <= 7u)
    return filter;
  if (filter != kAllGearFilter)
    return -1;
  // Under all gear a piece keeps its side when worn, else fills the first free side.
  int32_t sides[2] = {-1, -1};
  // The numbering is not symmetrical: the right arm is 4 and the left 5, but the right leg is 7
  // and the left 6.
  if ((flags & VTHelper::kItemFlagArms) != 0u)
    sides[0] = 4, sides[1] = 5;
  else if ((flags & VTHelper::kItemFlagLegs) != 0u)
    sides[0] = 7, sides[1] = 6;
  else
    return -1;
  // The right arm and right leg are the first side; the left is flagged on the item.
  const int32_t right = sides[0];
  const int32_t left = sides[1];
  // A new piece prefers a free side, the right one first. An arm piece goes to slot 5 when slot 4
  // is taken and 5 is empty.
  if (!p_Item->isEquipped())
  {
    if (VTHelper::getEquippedGearItem(static_cast<uint32_t>(right), *context) == nullptr)
      return right;
    if (VTHelper::getEquippedGearItem(static_cast<uint32_t>(left), *context) == nullptr)
      return left;
  }
  // Reached by pieces already worn, which keep their side, and by new ones when both sides are
  // full. For the latter the flag on the item picks which worn piece is replaced.
  return p_Item->isLeftEquipped() ? left : right;
}

void GearPage::setupGridTransitions()
{
  const ComplexWidget* first = details(kWidgetDetailsA);
  const ComplexWidget* third = details(6u);
  // Each move runs between a connector shape and the open place of the widget. The panels take
  // that place from their widget slots, which toggleComparison also uses to bring them back.
  makeShapeTransition(gearGridTransition, grid()->getShapeRoot(), UI::Shape::findDeepChildByName(pageRoot, kGridConnector),
                      grid()->getShapeRoot(), 0.2f, 0.2f);
  makeShapeTransition(detailsTransitionA, first->getShapeRoot(), UI::Shape::findDeepChildByName(pageRoot, kDetailsConnector),
                      widgetSlots[kWidgetDetailsA], 0.2f, 0.2f);
  makeShapeTransition(detailsTransitionC, third->getShapeRoot(), UI::Shape::findDeepChildByName(pageRoot, kDetailsCConnector),
                      widgetSlots[6u], 0.2f, 0.2f);
}

void GearPage::setupPaperdollTransitions()
{
  const auto panel = [this](ShapeTransition& p_Transition, Ref p_Panel, Name32 p_Pose) {
    makeShapeTransition(p_Transition, p_Panel, UI::Shape::findDeepChildByName(pageRoot, p_Pose), p_Panel, 0.25f, 0.25f);
    // Set after makeShapeTransition, so these fade times replace whatever it stored for the alpha.
    p_Transition.alphaToB = 0.15f;
    p_Transition.alphaToA = 0.1f;
  };
  panel(panelTransitionA, paperdoll.panelA, kPaperdollPanelAPose);
  panel(panelTransitionB, paperdoll.panelB, kPaperdollPanelBPose);
}

void GearPage::playGridTransitions(bool p_TowardsA, bool p_Instantly)
{
  for (ShapeTransition* transition : {&gearGridTransition, &detailsTransitionA, &detailsTransitionC})
  {
    transition->stopAnimations();
    // A normal move starts from the opposite pose, while an instant one is placed at its goal at
    // once. Opening normally applies pose A and plays towards B; opening instantly applies B
    // straight away.
    const bool poseA = p_Instantly ? p_TowardsA : !p_TowardsA;
    transition->applyPose(poseA ? transition->poseA : transition->poseB);
    transition->play(p_TowardsA);
  }
  // The frames take their time from the first details panel. On opening they fade in over twice
  // the time the panel needs for its move.
  const float seconds =
      p_Instantly ? 0.01f : (p_TowardsA ? detailsTransitionA.positionToA : 2.0f * detailsTransitionA.positionToB);
  for (const Ref frame : {gridFrameA, gridFrameB})
  {
    UI::Shape::setAlphaValue(frame, p_TowardsA ? 1.0f : 0.0f);
    animateAlpha(frame, p_TowardsA ? 0.0f : 1.0f, seconds, 10u);
  }
}

// Starts from the far pose each time, so the whole move is seen even if an earlier one was cut
// short. The direction is the reverse of the grid's: openSlot sends these panels towards A while
// the grid goes towards B.
void GearPage::playPaperdollTransitions(bool p_TowardsA)
{
  for (ShapeTransition* transition : {&panelTransitionA, &panelTransitionB})
  {
    transition->stopAnimations();
    transition->applyPose(p_TowardsA ? transition->poseB : transition->poseA);
    transition->play(p_TowardsA);
  }
}
} // namespace Vantrel::UINext

namespace Vantrel::VTHelper
{
using namespace Tessel::Core;

// Accepts null, so the result of gridEntry can be passed in without a test.
bool isDroneModule(const ItemInstance* p_Item)
{
  return p_Item != nullptr && (p_Item->getItemType()->getItemFlags() & kItemFlagDroneModule) != 0u;
}

// Checks that the inventory holds a full set of the item's kind and that wearing it stays within
// the weight capacity. p_Reason may be null and is written only for those two refusals, so a
// caller who reads it has to clear it first.
bool canEquipItemSet(const ItemInstance* p_Item, uint32_t* p_Reason)
{
  if (!UINext::isArmorPiece(p_Item) || !p_Item->getItemType()->getItemSetName().valid())
    return false;
  UINext::MenuContext* context = UINext::getMenuContext();
  const InventoryComponent* inventory = context != nullptr ? context->playerInventory.getLive() : nullptr;
  if (inventory == nullptr)
    return false;
  const Name32 set = p_Item->getItemType()->getItemSetName();
  // Head, body, arms, legs: pieces needed, pieces found, the weight of the last one found.
  const uint32_t kindFlags[4] = {kItemFlagHead, kItemFlagBody, kItemFlagArms, kItemFlagLegs};
  const int32_t needed[4] = {1, 1, 2, 2};
  int32_t found[4] = {};
  int32_t weight[4] = {};
  int32_t wornCandidates = 0;
  for (const Ptr<ItemInstance>& piece : inventory->getItemArrayMatching(0u, 0x78u, 0xb002000u, 0u, 0u))
  {
    // The set takes the place of every armour piece worn now, of whichever set.
    if (piece->isEquipped())
      wornCandidates += Helper::Stats::getItemGearWeight(*piece);
    // Comes after the worn weight has been added up, because worn pieces of other sets would also
    // come off. Testing the set name earlier would count their weight twice over in the result.
    if (piece->getItemType()->getItemSetName() != set)
      continue;
    for (uint32_t kind = 0u; kind < 4u; ++kind)
    {
      if ((piece->getItemType()->getItemFlags() & kindFlags[kind]) == 0u)
        continue;
      // Counts copies as well. Spare ones do no harm, since the check below asks only for enough
      // pieces.
      ++found[kind];
      weight[kind] = Helper::Stats::getItemGearWeight(*piece);
      break;
    }
  }
  int32_t setWeight = 0;
  for (uint32_t kind = 0u; kind < 4u; ++kind)
  {
    if (found[kind] < needed[kind])
    {
      if (p_Reason != nullptr)
        *p_Reason = kItemSetIncomplete;
      return false;
    }
    // One weight stands for both pieces of a pair, so the two arms, like the two legs, are taken
    // to weigh the same. Head 4, body 10, arms 3 each and legs 5 each make 4 + 10 + 6 + 10 = 30.
    setWeight += needed[kind] * weight[kind];
  }
  // Replaces the armour worn now by the set, leaving other gear in the total. A total of 50 with
  // 22 of armour and a set of 30 gives 58, which passes at a capacity of 58 and fails at 57.
  const int32_t worn = Helper::Stats::getPlayerGearWeight() - wornCandidates + setWeight;
  if (worn > Helper::Stats::getPlayerGearWeightCapacity())
  {
    if (p_Reason != nullptr)
      *p_Reason = kItemSetTooHeavy;
    return false;
  }
  return true;
}
} // namespace Vantrel::VTHelper
