/*
 * Drives a menu panel that shows the material tiers an item needs for construction or upgrade and
 * lets the player break one unit of a tier down into two of the tier below. setItem is the hub: it
 * works out the required tier and amount, binds a material item to each cell and previews the
 * cascade with computeMaterialConversion. The press, hold and release actions then work on the
 * cell under the cursor, and a hold changes the shared materialItems counts and refreshes texts
 * and prompt. initShapes has to run first, because the other methods use the shape references it
 * fills. The functions at the end hold the conversion arithmetic and the check whether a craft
 * action can go ahead.
 */
#include "VTNextUIMaterialConversionPanel.h"

#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreSoundSystem.h"
#include "TesselFoundationAssert.h"
#include "TesselUI3DShape.h"
#include "TesselUISystem.h"
#include "VTNextUIItemGrid.h"
#include "VTNextUIItemImages.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUIPage.h"
#include "VTNextUIPageInput.h"
#include "VTNextUITextFormat.h"

#include <algorithm>
#include <cstdio>

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;
using Tessel::Core::ItemInstance;
using Tessel::Core::ItemType;
using Tessel::Core::SoundSystem;
using Tessel::Foundation::String;

namespace
{
// Names of shapes in the layout. The names of cell parts repeat in each cell, so initShapes
// searches for them below the cell's own root and not below the panel root.
const Name32 kPanelRoot(0x70776194u);
const Name32 kPlaceholderA(0x4efcdf67u);
const Name32 kPlaceholderB(0x3431c5a2u);
const Name32 kTechscrapCostRoot(0xdefb871du);
const Name32 kTechscrapCostFraction(0x1dffb990u);
const Name32 kTechscrapCostRing(0xd22a8275u);
const Name32 kTechscrapOwnedText(0x13664cc9u);
const Name32 kTechscrapCostText(0x007cc262u);
const Name32 kLabelText(0xd755c845u);
const Name32 kInteractionRoot(0x613acbcfu);
const Name32 kInputButton(0xac1a37adu);
const Name32 kInputButtonOverlay(0x3d108ffau);
const Name32 kStatusImageA(0xb5f6fc17u);
const Name32 kStatusImageB(0x36ac6b49u);
const Name32 kMaterialCells(0x8e4000d4u);
const Name32 kCellExcludedShape(0x9a83d758u);
const Name32 kCellEmptyHint(0x43e2a692u);
const Name32 kCellContent(0x33c61f02u);
const Name32 kImgBg(0xeb402c81u);
const Name32 kImgFg(0xeb442d7du);
const Name32 kCellDim(0xd875b734u);
const Name32 kCellCountText(0x9387f8b5u);
const Name32 kProgressRoot(0xe21a12e5u);
const Name32 kProgressBar(0x28a945bfu);
const Name32 kConversionArrow(0x68556450u);
const Name32 kConversionFx(0xa32d2a53u);
const Name32 kConversionLabel(0x1d331194u);
const Name32 kCellSelection(0x13c7fd2au);
const Name32 kRequiredAmountText(0xbe36387cu);
const Name32 kTierLabel(0xd227b4b1u);

// Component kinds, passed to findComponentByShapeName together with a shape name, because one
// shape can be wanted both as a shape and as the component it carries.
const Name32 kText("Text");
const Name32 kImage("Image");
const Name32 kClockwork("Clockwork");
const Name32 kParticleEffect("ParticleEffect");
const Name32 kPanel("Panel");

const Name32 kTechscrapCostCaption(0x1609b7feu);
const Name32 kPromptNoItem(0x8fb683a4u);
const Name32 kPromptConstruct(0xe4be9b7bu);
const Name32 kPromptConstructUnavailable(0xd34c39c7u);
const Name32 kPromptUpgrade(0x95237df7u);
const Name32 kPromptUpgradeUnavailable(0x34329f65u);
const Name32 kPromptConvertMaterials(0xb928a958u);
const Name32 kPromptNotEnoughResources(0x93e6c09bu);
const Name32 kMaterialShortageFx(0xb2a0d865u);
const Name32 kTechscrapShortageFx(0xc183f95fu);
const Name32 kSoundCraftSuccess(0x4808aaafu);

const Name32 kActionConvertPressed(0xf13cddddu);
const Name32 kActionConvertReleased(0x94815afdu);
const Name32 kActionConvertHold(0x716d155bu);
const Name32 kActionMaterialCellLeft(0xd09090a5u);
const Name32 kActionMaterialCellRight(0x891da533u);
const Name32 kActionCloseMaterialPanel(0x3a6ea447u);
const Name32 kActionConstructHold(0x5b84fb2bu);
const Name32 kCategoryMenuC(0x27171435u);

constexpr float kCellSearchAngle = 1.1780972f;

// Green marks a requirement that is met, yellow a shortage that conversion can cover, red one that
// it cannot, and grey the state without an item or with an unavailable action.
const glm::vec4 kStatusGreen(83.0f / 255.0f, 177.0f / 255.0f, 109.0f / 255.0f, 1.0f);
const glm::vec4 kStatusYellow(207.0f / 255.0f, 196.0f / 255.0f, 48.0f / 255.0f, 1.0f);
const glm::vec4 kStatusRed(197.0f / 255.0f, 38.0f / 255.0f, 34.0f / 255.0f, 1.0f);
const glm::vec4 kStatusGrey(0.7f, 0.7f, 0.7f, 1.0f);
const glm::vec4 kRingGreen(0.15f, 0.75f, 0.28f, 1.0f);
const glm::vec4 kRingRed(0.77f, 0.15f, 0.13f, 1.0f);
const glm::vec4 kWhite(1.0f);

// The colour of the k-th tier of a playthrough (k = 1..10; 0 for none).
const glm::vec4 kMaterialTierColors[11] = {
    {0.27f, 0.28f, 0.32f, 1.0f}, {0.53f, 0.53f, 0.57f, 1.0f}, {0.54f, 0.46f, 0.30f, 1.0f}, {0.18f, 0.35f, 0.20f, 1.0f},
    {0.25f, 0.65f, 0.35f, 1.0f}, {0.09f, 0.32f, 0.69f, 1.0f}, {0.18f, 0.73f, 0.91f, 1.0f}, {1.0f, 0.55f, 0.23f, 1.0f},
    {0.79f, 0.22f, 0.31f, 1.0f}, {0.45f, 0.26f, 0.65f, 1.0f}, {0.90f, 0.74f, 0.25f, 1.0f}};

Tessel::Core::Next::InputSystem* input() { return Tessel::Core::Globals::inputSystem; }

// The type whose flags and levels the panel follows: a construction plan's product.
const ItemType* materialTypeOf(const ItemInstance* p_Item)
{
  const ItemType* type = p_Item != nullptr ? p_Item->getItemType() : nullptr;
  // A plan is swapped for its product, because the tiers and icons belong to the thing being
  // built. If no product is found, the plan's own type is returned; a null item gives null.
  if (type != nullptr && (type->getItemFlags() & VTHelper::kItemFlagConstructionPlan) != 0u)
  {
    if (const ItemType* product = VTHelper::getItemTypeFromBlueprintType(type))
      return product;
  }
  return type;
}

// Implants number their tiers in one row, while other items continue at tier 11 in later
// playthroughs. setItem uses this to decide whether to fold tiers above 10 back onto the cells.
bool isImplantItem(const ItemInstance* p_Item)
{
  const ItemType* type = materialTypeOf(p_Item);
  return type != nullptr && (type->getItemFlags() & VTHelper::kItemFlagImplant) != 0u;
}

Ref child(Ref p_Shape, Name32 p_Name) { return UI::Shape::findChildByName(p_Shape, p_Name); }
Ref deep(Ref p_Shape, Name32 p_Name) { return UI::Shape::findDeepChildByName(p_Shape, p_Name); }
} // namespace

// Index 0 is the colour for no tier and larger indices are capped at 10. Callers holding a
// zero-based cell index pass index + 1 for the cell's own colour and the plain index for the tier
// below.
const glm::vec4& getMaterialTierColor(uint32_t p_Index) { return kMaterialTierColors[std::min<uint32_t>(p_Index, 10u)]; }

// A cell is recognised by name alone: its parent must be the cells root and it must not be the one
// excluded sibling. Validity and liveness are tested first, so the cursor's shape can be passed in
// unchecked.
bool isMaterialCellShape(Ref p_Shape)
{
  if (!p_Shape.valid() || !UI::Shape::isAlive(p_Shape))
    return false;
  return UI::Shape::getName(UI::Shape::getParent(p_Shape)) == kMaterialCells && UI::Shape::getName(p_Shape) != kCellExcludedShape;
}

// An upgrade asks for the item's next target level, a construction for the entry level of the
// plan's product. Other action types raise the assertion and yield 0, which setItem later clamps
// to the first cell.
int32_t getRequiredMaterialTier(const ItemInstance* p_Item, int32_t p_ActionType, int32_t p_Playthrough)
{
  if (p_ActionType == VTHelper::Upgrade)
    return VTHelper::getUpgradeTargetLevel(p_Item, p_Playthrough);
  if (p_ActionType == VTHelper::Construct)
    return VTHelper::getEntryLevel(materialTypeOf(p_Item), p_Playthrough);
  TESSEL_FATAL_ASSERT(false, "Called with unsupported ActionType");
  return 0;
}

int32_t PanelMaterialConversion::playthrough() const
{
  return context != nullptr ? context->playthroughNumber : 0;
}

// The record is the pointer that setItem stores as user data on the cell root, so this lookup
// depends on setItem having run with an item. Shapes that are not cells give null.
PanelMaterialConversion::MaterialCell* PanelMaterialConversion::cellOf(Ref p_Shape) const
{
  return isMaterialCellShape(p_Shape) ? getShapeUserRecord<MaterialCell>(p_Shape) : nullptr;
}

// Lookups go from the outside in: the panel root, then its sections, then each cell. A missing
// section ends the method early and leaves the later references unset.
void PanelMaterialConversion::initShapes(Ref p_Root, Name32)
{
  if (!TESSEL_FATAL_ASSERT(p_Root.valid(), "Uninitialized Ref"))
    return;
  shapeRoot = deep(p_Root, kPanelRoot);
  if (!TESSEL_FATAL_ASSERT(shapeRoot.valid(), "invalid root shape"))
    return;
  placeholderA = deep(shapeRoot, kPlaceholderA);
  placeholderB = deep(shapeRoot, kPlaceholderB);
  techscrapRoot = deep(shapeRoot, kTechscrapCostRoot);
  if (!TESSEL_FATAL_ASSERT(techscrapRoot.valid(), "invalid techscrap cost root shape"))
    return;
  techscrapFraction = Helper::findComponentByShapeName(techscrapRoot, kClockwork, kTechscrapCostFraction);
  techscrapRing = Helper::findComponentByShapeName(techscrapRoot, kClockwork, kTechscrapCostRing);
  techscrapOwnedText = Helper::findComponentByShapeName(techscrapRoot, kText, kTechscrapOwnedText);
  techscrapCostText = Helper::findComponentByShapeName(techscrapRoot, kText, kTechscrapCostText);
  // The same label name is used below the techscrap root and the interaction root, so the root
  // given to the search decides which of the two texts is found.
  techscrapCaption = Helper::findComponentByShapeName(techscrapRoot, kText, kLabelText);
  interactionRoot = deep(shapeRoot, kInteractionRoot);
  if (!TESSEL_FATAL_ASSERT(interactionRoot.valid(), "invalid interaction root shape"))
    return;
  promptButton = deep(interactionRoot, kInputButton);
  promptButtonImage = Helper::findComponentByShapeName(interactionRoot, kImage, kInputButton);
  promptButtonOverlay = Helper::findComponentByShapeName(interactionRoot, kImage, kInputButtonOverlay);
  promptText = Helper::findComponentByShapeName(interactionRoot, kText, kLabelText);
  statusImageA = Helper::findComponentByShapeName(shapeRoot, kImage, kStatusImageA);
  statusImageB = Helper::findComponentByShapeName(shapeRoot, kImage, kStatusImageB);
  cellsRoot = deep(shapeRoot, kMaterialCells);
  if (!TESSEL_FATAL_ASSERT(cellsRoot.valid(), "invalid material conversion root shape"))
    return;
  for (uint32_t c = 0u; c < kMaterialCellCount; ++c)
  {
    MaterialCell& cell = cells[c];
    // Resetting the whole record drops the references and material pointer of an earlier layout
    // before the new shapes are looked up.
    cell = MaterialCell{};
    char name[16];
    // The layout counts its cells from 1, the array from 0: cells[0] belongs to "shape_1".
    std::snprintf(name, sizeof(name), "shape_%u", c + 1u);
    cell.root = deep(cellsRoot, Name32(name));
    if (!TESSEL_FATAL_ASSERT(cell.root.valid(), "invalid material cell shape"))
      return;
    const Ref content = child(cell.root, kCellContent);
    cell.emptyHint = deep(cell.root, kCellEmptyHint);
    cell.emptyHintImage = UI::Component::Image::findRefByShape(cell.emptyHint);
    cell.countText = Helper::findComponentByShapeName(content, kText, kCellCountText);
    cell.background = Helper::findComponentByShapeName(content, kImage, kImgBg);
    cell.icon = Helper::findComponentByShapeName(content, kImage, kImgFg);
    cell.dim = child(content, kCellDim);
    cell.progressRoot = deep(content, kProgressRoot);
    // The progress bar is kept twice, as a shape here and as its Panel component on the next line,
    // since the two are addressed by different calls.
    cell.progressBar = deep(content, kProgressBar);
    cell.progressPanel = Helper::findComponentByShapeName(content, kPanel, kProgressBar);
    cell.conversionArrow = child(cell.root, kConversionArrow);
    cell.conversionFx = child(cell.conversionArrow, kConversionFx);
    cell.conversionArrowImage = UI::Component::Image::findRefByShape(cell.conversionArrow);
    cell.conversionLabel = child(cell.root, kConversionLabel);
    cell.selection = child(cell.root, kCellSelection);
    cell.selectionImage = UI::Component::Image::findRefByShape(cell.selection);
    cell.requiredAmountText = Helper::findComponentByShapeName(cell.selection, kText, kRequiredAmountText);
    cell.tierLabel = child(cell.root, kTierLabel);
    cell.tierLabelText = UI::Component::Text::findRefByShape(cell.tierLabel);
    cell.inputButton = child(cell.root, kInputButton);
    cell.inputButtonImage = UI::Component::Image::findRefByShape(cell.inputButton);
    cell.conversionFxEffect = Helper::findComponentByShapeName(cell.conversionArrow, kParticleEffect, kConversionFx);
    cell.inputButtonEffect = UI::Component::ParticleEffect::findRefByShape(cell.inputButton);
    TESSEL_FATAL_ASSERT(cell.inputButtonEffect.valid(), "Not able to retrieve component.");
    cell.index = static_cast<uint8_t>(c);
  }
}

void PanelMaterialConversion::activate(CustomPage* p_Page)
{
  ComplexWidget::activate(p_Page);
  // The page is checked after the base class has run; without one, the tracker colours and input
  // images are left as they were.
  if (owningPage == nullptr)
    return;
  setPromptImagesDisabled(false);
  tracker.progressColor = kStatusYellow;
  tracker.warningColor = kStatusRed;
  tracker.errorColor = kStatusRed;
  onInputDeviceChanged(isPadInUse());
}

// Undoes what activation and focus have switched on: input reception, the input categories,
// looping effects and the hold tracker. The material pointers in the cells are not cleared here.
void PanelMaterialConversion::deactivate()
{
  // The panel stays visible: hiding it is the page's business.
  owningPage = nullptr;
  UI::Shape::setInputReceptionMode(shapeRoot, 0u);
  setInputCategoryEnabled(false);
  focused = false;
  setCategoryEnabled(kCategoryMenuC, true);
  // selectedIndex may still be outside the array when no item has been set, so it is checked
  // before it is used.
  if (selectedIndex >= 0 && selectedIndex < int32_t(kMaterialCellCount))
    Helper::stopParticleEffectOnShape(cells[selectedIndex].selection);
  Helper::stopParticleEffectOnShape(techscrapRing);
  tracker.reset();
}

void PanelMaterialConversion::setFocus(bool p_Focus, bool p_MoveCursor)
{
  ComplexWidget::setFocus(p_Focus, p_MoveCursor);
  if (p_Focus)
  {
    for (MaterialCell& cell : cells)
      Helper::stopParticleEffectOnShape(cell.conversionFx);
  }
  // Reads focused, not p_Focus, so it follows the state the base class ended up with. The category
  // is on exactly when the panel does not have the focus.
  setCategoryEnabled(kCategoryMenuC, !focused);
}

bool PanelMaterialConversion::onInputPushed(const Tessel::Core::Next::PolledEventData& p_Event)
{
  // The tracker sees the pushed event only for the hold action; for the others the short circuit
  // returns false without touching it.
  return p_Event.action == kActionConvertHold && tracker.handleInputPushed(p_Event);
}

bool PanelMaterialConversion::hasEnoughMaterials() const
{
  if (selectedIndex < 0 || selectedIndex >= int32_t(kMaterialCellCount))
    return false;
  const ItemInstance* material = cells[selectedIndex].material;
  // Both sides are compared as 64-bit values, which keeps an unsigned quantity from being compared
  // with a signed amount. No selection or no material counts as not enough.
  return material != nullptr && int64_t(material->getQuantity()) >= requiredAmount;
}

void PanelMaterialConversion::moveFromCell(Ref p_Shape, uint8_t p_Direction)
{
  if (isMaterialCellShape(p_Shape))
    navigateInDirection(cellsRoot, p_Direction, kCellSearchAngle);
}

// Press starts tracking a cell, hold converts one unit, and release restores the colours that
// press has changed. Left and right move between cells. Actions it does not know return false.
bool PanelMaterialConversion::onInputAction(Name32 p_Action)
{
  const Ref over = UI::System::getShapeCursorIsOver();
  if (p_Action == kActionConvertPressed)
  {
    if (!over.valid() || !isMaterialCellShape(over))
      return true;
    MaterialCell* cell = getShapeUserRecord<MaterialCell>(over);
    if (!TESSEL_FATAL_ASSERT(cell != nullptr, "nullptr") || !TESSEL_FATAL_ASSERT(cell->material != nullptr, "nullptr"))
      return true;
    // The tracker remembers the pressed cell, so a hold that arrives after the cursor has moved to
    // another cell is ignored further down.
    tracker.setTrackedShape(over);
    // The bar takes the colour of the tier the unit becomes.
    tracker.progressColor = getMaterialTierColor(cell->index);
    tracker.warningColor = kStatusRed;
    tracker.errorColor = kStatusRed;
    // The arrow takes the lower tier's colour too while the button is down. The cell at index 4
    // has colour 5 of its own and uses colour 4 here; release puts colour 5 back.
    UI::Component::Image::setImageColor(cell->conversionArrowImage, getMaterialTierColor(cell->index));
    // Only a cell with stock that is not the required tier can be broken down, since splitting the
    // required tier would enlarge the very shortage to be covered. The other cases fall through to
    // the red error display.
    if (cell->material->getQuantity() >= 1u && cell->material->getItemLevel() != requiredTier)
      return true;
    tracker.setUIRefsFromShape(over);
    tracker.showError();
    if (cell->index == selectedIndex)
    {
      UI::Component::Image::setImageColor(cell->selectionImage, kStatusRed);
      UI::Component::Image::setImageColor(cell->emptyHintImage, kStatusRed);
      tracker.reset();
    }
    UI::Component::Image::setImageColor(cell->conversionArrowImage, kStatusRed);
    return true;
  }
  if (p_Action == kActionConvertReleased)
  {
    tracker.reset();
    // The cell under the cursor at release is the one restored, and cellOf gives null if the
    // cursor is no longer over a cell.
    if (MaterialCell* cell = cellOf(over))
    {
      if (cell->index == selectedIndex)
      {
        UI::Component::Image::setImageColor(cell->selectionImage, kStatusYellow);
        UI::Component::Image::setImageColor(cell->emptyHintImage, kWhite);
      }
      if (cell->material == nullptr || cell->material->getQuantity() < 1u)
      {
        UI::Shape::setVisible(cell->emptyHint, true);
        UI::Shape::setVisible(cell->conversionArrow, false);
        UI::Shape::setVisible(cell->conversionLabel, false);
      }
      else
        UI::Component::Image::setImageColor(cell->conversionArrowImage, getMaterialTierColor(cell->index + 1u));
    }
    return true;
  }
  if (p_Action == kActionConvertHold)
  {
    // Converts one unit of the tracked cell. The later steps depend on the order: change the
    // counts, refresh the cell, then the texts and the prompt, and only then ask whether the
    // shortage is covered.
    if (!over.valid() || !tracker.isTrackedShape(over))
      return true;
    MaterialCell* cell = cellOf(over);
    if (cell == nullptr)
      return true;
    if (!TESSEL_FATAL_ASSERT(cell->material != nullptr, "nullptr"))
      return true;
    // Taken before the counts change, because the test below asks whether the emptied cell was the
    // highest owned tier before this conversion.
    const uint8_t highestBefore = context != nullptr ? VTHelper::getHighestOwnedMaterialLevel(*context, item) : 0u;
    const uint32_t quantity = cell->material->getQuantity();
    // An empty cell would drop to -1, and the first cell has no neighbour at index - 1 to receive
    // the result, so neither gets to the conversion.
    if (quantity != 0u && context != nullptr && cell->index > 0u)
    {
      // The material items carry no category of their own: the shown item's category keys them.
      const uint32_t categoryFlags = VTHelper::getMaterialCategoryFlags(item);
      const int32_t level = cell->material->getItemLevel();
      const ItemInstance* below = cells[cell->index - 1u].material;
      const int32_t belowQuantity = below != nullptr ? int32_t(below->getQuantity()) : 0;
      // One unit becomes two of the next lower level. With 3 units at level 5 and 4 at level 4,
      // these two calls write 2 and 6. Both quantities were read beforehand, and a missing lower
      // item counts as 0.
      VTHelper::setMaterialCount(context->materialItems, categoryFlags, level, int32_t(quantity) - 1);
      VTHelper::setMaterialCount(context->materialItems, categoryFlags, level - 1, belowQuantity + 2);
      SoundSystem::playUISound(kSoundCraftSuccess, false);
      Helper::FxParameters fx;
      fx.shape = cell->conversionFx;
      Helper::createFxOnce(fx);
    }
    // The quantity is asked from the item again, since the local value is the count from before
    // the conversion.
    const bool empty = cell->material->getQuantity() < 1u;
    if (empty)
    {
      UI::Shape::setVisible(cell->conversionArrow, false);
      UI::Shape::setVisible(cell->emptyHint, true);
      UI::Shape::setVisible(cell->conversionLabel, false);
    }
    else
      UI::Component::Image::setImageColor(cell->conversionArrowImage, getMaterialTierColor(cell->index + 1u));
    // With a pad, emptying the highest owned tier moves the cursor on by the same route as the
    // left action, so it does not stay on a cell with nothing left to convert.
    if (cell->material->getQuantity() == 0u && cell->material->getItemLevel() == int32_t(highestBefore) && isPadInUse())
      onInputAction(kActionMaterialCellLeft);
    updateMaterialCounts();
    tracker.reset();
    // Convertible is passed as true, so a remaining shortage keeps the convert prompt. The
    // techscrap result is the one stored by setItem, as this step changes material counts only.
    updateInteractionPrompt(item, actionType, false, hasEnoughMaterials(), techscrapAffordable, true);
    if (hasEnoughMaterials())
    {
      // The page closes the panel once the shortfall is covered.
      Tessel::Core::GameStateManager* states = Tessel::Core::GameStateManager::getInstancePtr();
      if (Tessel::Core::GameState* state = states != nullptr ? states->getActiveGameState() : nullptr)
        state->onInputAction(kActionCloseMaterialPanel, 0u, 1.0f);
      return true;
    }
    // Reached only when a hold has run and the required amount is still not there; the other ways
    // out of the hold branch return true.
    return false;
  }
  if (p_Action == kActionMaterialCellLeft || p_Action == kActionMaterialCellRight)
  {
    moveFromCell(over, p_Action == kActionMaterialCellLeft ? 2u : 3u);
    return true;
  }
  return false;
}

// Sets up the newly hovered cell first and then clears the one left behind. Shapes that are not
// cells are passed to the tracker as invalid, so it follows cells only.
void PanelMaterialConversion::onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous)
{
  tracker.onShapeCursorIsOverChanged(isMaterialCellShape(p_New) ? p_New : Ref::Invalid,
                                     isMaterialCellShape(p_Previous) ? p_Previous : Ref::Invalid);
  if (MaterialCell* cell = cellOf(p_New))
  {
    if (cell->index > 0u)
      UI::Shape::setVisible(cell->dim, false);
    // The required tier gets no arrow, label or button, because its units are the ones to be kept.
    // An empty cell may have them switched on here, and the block below then hides the arrow and
    // label again.
    if (cell->material != nullptr && cell->material->getItemLevel() != requiredTier)
    {
      UI::Shape::setVisible(cell->conversionArrow, true);
      UI::Shape::setVisible(cell->conversionLabel, true);
      UI::Shape::setVisible(cell->inputButton, true);
    }
    if (cell->material != nullptr && cell->material->getQuantity() > 0u)
      UI::Component::Image::setImageColor(cell->conversionArrowImage, getMaterialTierColor(cell->index + 1u));
    else
    {
      UI::Shape::setVisible(cell->conversionArrow, false);
      UI::Shape::setVisible(cell->emptyHint, true);
      UI::Shape::setVisible(cell->conversionLabel, false);
    }
    SoundSystem::playUISound(kSoundMenuMove, false);
  }
  if (MaterialCell* old = cellOf(p_Previous))
  {
    UI::Shape::setVisible(old->conversionArrow, false);
    UI::Shape::setVisible(old->emptyHint, false);
    UI::Shape::setVisible(old->conversionLabel, false);
    UI::Shape::setVisible(old->inputButton, false);
    Helper::stopParticleEffectOnShape(old->conversionFx);
    // A cell that is left goes back to the dimming chosen by setItem: bright from selectedIndex to
    // lastConvertedIndex, dark outside. With 2 and 4, cells 2, 3 and 4 stay bright.
    UI::Shape::setVisible(old->dim, int32_t(old->index) < selectedIndex || old->index > lastConvertedIndex);
  }
  if (p_New.valid())
  {
    const Ref parent = UI::Shape::getParent(p_New);
    // The cells root is found by a deep search and need not be a direct child of the panel, so it
    // and its children are tested separately. An invalid new shape does not count as leaving.
    const bool inPanel = p_New == shapeRoot || parent == shapeRoot || p_New == cellsRoot || parent == cellsRoot;
    // The cursor has left the panel: the page takes the focus back.
    if (!inPanel && owningPage != nullptr)
      owningPage->popPanelFocusChange();
  }
}

// Also called at the end of activate and setItem, so button images and cursor follow the current
// device without waiting for a change. promptVisible is only combined with the pad state here, not
// recomputed.
void PanelMaterialConversion::onInputDeviceChanged(bool p_Pad)
{
  UI::Shape::setVisible(promptButton, promptVisible && p_Pad);
  if (p_Pad)
  {
    Name32 set = Name32::Blank;
    Name32 image = Name32::Blank;
    if (input() != nullptr && input()->queryBindingImagery(kActionConstructHold, set, image, 2u, false))
    {
      UI::Component::Image::setImageSetName(promptButtonImage, set);
      UI::Component::Image::setImageName(promptButtonImage, image);
    }
  }
  for (MaterialCell& cell : cells)
  {
    UI::Component::Image::setImageEnabled(cell.inputButtonImage, p_Pad);
    UI::Component::ParticleEffect::setParticleEffectEnabled(cell.inputButtonEffect, p_Pad);
    setInputButtonImage(cell.inputButtonImage, Name32("btn_x_64"), Name32::Blank, Name32::Blank, 1.0f, 1.0f);
  }
  // The cursor is moved only if the panel has the focus and no cell is hovered, so a position the
  // player has chosen is kept.
  if (focused && p_Pad && !isMaterialCellShape(UI::System::getShapeCursorIsOver()))
    moveCursorToShape(focusShape);
}

// Fills the techscrap display and returns whether the cost can be paid. With a null item the cost
// and caption are blank, the dial is at 0 and the result is false; setItem uses this for an
// unavailable action.
bool PanelMaterialConversion::updateTechscrapCosts(const ItemInstance* p_Item, int32_t p_ActionType)
{
  const int32_t owned = context != nullptr ? VTHelper::getTotalTechScrap(context->playerStats.getLive()) : 0;
  String ownedText = Helper::formatThousands(owned);
  String costText;
  glm::vec4 ring = kWhite;
  Name32 caption = Name32::Blank;
  float angle = 0.0f;
  bool affordable = false;
  if (p_Item != nullptr)
  {
    const int32_t ng = playthrough();
    int32_t cost = 0;
    bool supported = true;
    if (p_ActionType == VTHelper::Construct)
      cost = VTHelper::getConstructTechScrapCost(p_Item->getItemType(), VTHelper::getEntryLevel(materialTypeOf(p_Item), ng));
    else if (p_ActionType == VTHelper::Upgrade)
      cost = VTHelper::getUpgradeTechScrapCost(p_Item->getItemType(), VTHelper::getUpgradeTargetLevel(p_Item, ng),
                                               p_Item->getItemLevel());
    else
      supported = TESSEL_FATAL_ASSERT(false, "Called with unsupported ActionType");
    if (supported)
    {
      costText = Helper::formatThousands(cost);
      caption = kTechscrapCostCaption;
      if (cost > owned)
      {
        ownedText = Helper::colorText(ownedText, Helper::kColorNegative);
        ring = kRingRed;
      }
      else
      {
        ownedText = Helper::colorText(ownedText, Helper::kColorPositive);
        ring = kRingGreen;
        affordable = true;
        // With nothing owned the dial stays at 0, even when a cost of 0 makes the action
        // affordable.
        if (owned >= 1)
        {
          // The dial shows the share of the owned techscrap the action would use. A cost of 250
          // out of 1000 gives 0.25 and 90 degrees. The lower bound of 0.01 keeps a sliver of 3.6
          // degrees visible when the cost is tiny or 0.
          const float fraction = std::clamp(float(cost) / std::max(float(owned), 0.000001f), 0.01f, 1.0f);
          angle = fraction * 360.0f;
        }
      }
    }
  }
  UI::Component::Text::setStringId(techscrapCaption, caption);
  UI::Component::Text::setText(techscrapCostText, costText);
  UI::Component::Text::setText(techscrapOwnedText, ownedText);
  // The angle was worked out in degrees and is turned into radians here; the ring below gets a
  // full circle directly in radians.
  UI::Component::Clockwork::setClockworkAngle(techscrapFraction, angle * 0.017453292f);
  UI::Component::Clockwork::setClockworkColor(techscrapFraction, kWhite);
  UI::Component::Clockwork::setClockworkAngle(techscrapRing, 6.2831855f);
  UI::Component::Clockwork::setClockworkColor(techscrapRing, ring);
  return affordable;
}

// Picks one text and two colours: colourA for the prompt text and status images, colourB for the
// frame of the required cell. The conditions overwrite one another, so their order decides which
// shortage is reported.
void PanelMaterialConversion::updateInteractionPrompt(const ItemInstance* p_Item, int32_t p_ActionType, bool actionUnavailable,
                                                      bool p_EnoughMaterials, bool p_EnoughTechScrap, bool p_Convertible)
{
  promptVisible = isPadInUse();
  glm::vec4 colourA = kStatusGrey;
  glm::vec4 colourB = kStatusGrey;
  glm::vec4 overlay(1.0f, 1.0f, 1.0f, 0.0f);
  const glm::vec4 shaded(0.0f, 0.0f, 0.0f, 0.75f);
  Name32 text = Name32::Blank;
  const bool construct = p_ActionType == VTHelper::Construct;
  if (p_Item == nullptr)
  {
    text = kPromptNoItem;
    promptVisible = false;
  }
  else if (actionUnavailable)
  {
    text = construct ? kPromptConstructUnavailable : kPromptUpgradeUnavailable;
    overlay = shaded;
    promptVisible = false;
  }
  else
  {
    text = construct ? kPromptConstruct : p_ActionType == VTHelper::Upgrade ? kPromptUpgrade : Name32::Blank;
    colourA = colourB = kStatusGreen;
    // Starts from green and is then made worse step by step. If materials are short but
    // convertible and techscrap is short as well, the text ends as not enough resources with
    // colourA red, while colourB stays yellow because the materials can still be obtained.
    if (!p_EnoughMaterials && p_Convertible)
    {
      text = kPromptConvertMaterials;
      colourA = colourB = kStatusYellow;
      overlay = shaded;
    }
    if (!p_EnoughTechScrap)
    {
      text = kPromptNotEnoughResources;
      colourA = kStatusRed;
      overlay = shaded;
    }
    if (!p_EnoughMaterials && !p_Convertible)
    {
      text = kPromptNotEnoughResources;
      colourA = colourB = kStatusRed;
      overlay = shaded;
    }
    if (p_EnoughMaterials)
      colourB = kStatusGreen;
  }
  UI::Component::Text::setStringId(promptText, text);
  UI::Component::Text::setTextColor(promptText, glm::vec4(colourA.r, colourA.g, colourA.b, 1.0f));
  UI::Component::Image::setImageColor(statusImageB, colourA);
  UI::Component::Image::setImageColor(statusImageA, colourA);
  if (selectedIndex >= 0 && selectedIndex < int32_t(kMaterialCellCount))
    UI::Component::Image::setImageColor(cells[selectedIndex].selectionImage, colourB);
  UI::Component::Image::setImageColor(promptButtonOverlay, overlay);
  UI::Shape::setVisible(promptButton, promptVisible);
  // The overlay is transparent only if no shortage or block has shaded it, so its alpha doubles as
  // the sign that the action is ready.
  if (promptVisible && overlay.a < 0.000001f)
  {
    // The action can be done at once: the button pulses.
    Helper::FxParameters fx;
    fx.shape = promptButton;
    Helper::createFxLoop(fx);
  }
  else
    Helper::stopParticleEffectOnShape(promptButton);
}

// Refreshes the numbers only. A cell without a material shows 0, and the required amount is
// written just to the selected cell.
void PanelMaterialConversion::updateMaterialCounts()
{
  if (item == nullptr)
    return;
  for (MaterialCell& cell : cells)
  {
    UI::Component::Text::setText(cell.countText,
                                 Helper::formatThousands(cell.material != nullptr ? int32_t(cell.material->getQuantity()) : 0));
    UI::Component::Text::setTextColor(cell.countText, kWhite);
  }
  if (selectedIndex >= 0 && selectedIndex < int32_t(kMaterialCellCount))
    UI::Component::Text::setText(cells[selectedIndex].requiredAmountText, Helper::formatThousands(requiredAmount));
}

// Rebuilds the whole panel for an item and action. Tier, selected cell and amount come first, then
// the cells are filled, and only then are the conversion preview, prompt, focus cell and dimming
// derived from them.
void PanelMaterialConversion::setItem(ItemInstance* p_Item, int32_t p_ActionType, bool actionUnavailable)
{
  techscrapAffordable = updateTechscrapCosts(actionUnavailable ? nullptr : p_Item, p_ActionType);
  item = p_Item;
  actionType = p_ActionType;
  // Has to come before selectedIndex is replaced, otherwise a shortage effect started by
  // flashMaterialShortage would keep looping on the previous cell.
  if (selectedIndex >= 0 && selectedIndex < int32_t(kMaterialCellCount))
    Helper::stopParticleEffectOnShape(cells[selectedIndex].selection);
  Helper::stopParticleEffectOnShape(techscrapRing);
  UI::Shape::setVisible(placeholderA, false);
  UI::Shape::setVisible(placeholderB, false);
  Tessel::Math2::UVector2 size = UI::Shape::getSize(shapeRoot);
  // Without an item or context the material pointers are cleared and the row is shifted to the
  // position of zero shown cells. The earlier selectedIndex and requiredAmount are kept.
  if (p_Item == nullptr || context == nullptr)
  {
    for (MaterialCell& cell : cells)
    {
      cell.material = nullptr;
      UI::Shape::setVisible(cell.root, false);
    }
    size.offsetX = -2500.0f;
    UI::Shape::setSize(shapeRoot, size);
    updateInteractionPrompt(nullptr, p_ActionType, false, false, false, false);
    return;
  }
  const int32_t ng = playthrough();
  const bool implant = isImplantItem(p_Item);
  const ItemType* materialType = materialTypeOf(p_Item);
  const uint32_t categoryFlags = VTHelper::getMaterialCategoryFlags(p_Item);
  requiredTier = getRequiredMaterialTier(p_Item, p_ActionType, ng);
  // Tiers above 10 fold back onto the same cells unless the item is an implant: tier 13 gives
  // index 2, just as tier 3 does. The clamp below catches tier 0 and tiers past the last cell.
  selectedIndex = (!implant && requiredTier > 10) ? requiredTier - 11 : requiredTier - 1;
  selectedIndex = std::clamp(selectedIndex, 0, int32_t(kMaterialCellCount) - 1);
  requiredAmount = int32_t(VTHelper::getMaterialCost(p_Item, requiredTier, p_ActionType, ng));

  const int32_t highest = VTHelper::getHighestOwnedMaterialLevel(*context, p_Item);
  // The row reaches to the highest owned tier or to the required cell, whichever is further. With
  // a highest tier of 14 and index 2, shown goes from 14 to 4, and the offset becomes -250 * 6 =
  // -1500.
  int32_t shown = std::max(highest, selectedIndex + 1);
  if (!implant && shown > 10)
    shown -= 10;
  size.offsetX = -250.0f * float(10 - shown);
  UI::Shape::setSize(shapeRoot, size);

  // Outside the first playthrough, cell 0 stands for tier 11 unless the item is an implant. This
  // matches the folding above: required tier 13 has index 2, and cell 2 is given tier 11 + 2.
  const int32_t firstTier = (!implant && ng != 0) ? 11 : 1;
  for (uint32_t c = 0u; c < kMaterialCellCount; ++c)
  {
    MaterialCell& cell = cells[c];
    const int32_t tier = firstTier + int32_t(c);
    for (Ref hidden : {cell.emptyHint, cell.progressRoot, cell.selection, cell.conversionArrow, cell.conversionLabel, cell.inputButton})
      UI::Shape::setVisible(hidden, false);
    UI::Component::Image::setImageColor(cell.emptyHintImage, kWhite);
    UI::Shape::setVisible(cell.root, tier <= std::max(requiredTier, highest));
    // Input is switched on for each cell in the loop, so the exception for the first cell has to
    // follow after it.
    UI::Shape::setInputReceptionMode(cell.root, 1u);
    UI::Component::Text::setTextColor(cell.tierLabelText, getMaterialTierColor(c + 1u));
    UI::Component::Text::setText(cell.tierLabelText, Tessel::UI3D::TextComponent::getLocalizedStringFromName(
                                                         Name32(("ID_GUI_TIER" + std::to_string(tier)).c_str())));
    UI::Component::Image::setImageName(cell.background, Helper::getTierBackgroundImage(tier));
    UI::Component::Image::setImageName(cell.icon, Name32(getMaterialIconNameAt(materialType, tier).c_str()));
    // The shape stores the address of an element of the cells array. The panel must therefore keep
    // that array in place as long as cellOf can be asked about these shapes.
    UI::Shape::setUserData(cell.root, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&cell)));
    cell.material = VTHelper::getMaterialItemInstance(context->materialItems, categoryFlags, tier);
    TESSEL_FATAL_ASSERT(cell.material != nullptr, "material item instance is nullptr");
    cell.index = static_cast<uint8_t>(c);
  }
  if (!actionUnavailable)
    UI::Shape::setVisible(cells[selectedIndex].selection, true);
  // The lowest tier cannot be broken down.
  UI::Shape::setInputReceptionMode(cells[0].root, 0u);

  uint8_t conversions[21] = {};
  // A dry run: p_Apply is false, so the owned counts stay as they are and only the number of units
  // to break down per tier is returned.
  const bool convertible = VTHelper::computeMaterialConversion(uint32_t(std::max(requiredTier, 0)), uint32_t(requiredAmount), p_Item,
                                                               context->materialItems, ng, false, conversions);
  const int32_t cap = VTHelper::getLevelCap(materialType, ng);
  // If the cursor is already on a cell, the hover handler governs which arrows are shown, so the
  // marks are left out.
  if (!isMaterialCellShape(UI::System::getShapeCursorIsOver()) && !actionUnavailable)
  {
    // The cells the cascade would break down are marked.
    for (int32_t t = 1; t <= std::min(cap, 20); ++t)
    {
      if (conversions[t] == 0u)
        continue;
      // Turns a tier back into a cell index: with ten cells, tiers 3 and 13 both give 2. Adding 1
      // to that gives the cell's colour.
      MaterialCell& cell = cells[uint32_t(t - 1) % kMaterialCellCount];
      UI::Shape::setVisible(cell.conversionArrow, true);
      // The effect stays hidden at this point and is made visible by prepareForFocus.
      UI::Shape::setVisible(cell.conversionFx, false);
      restartParticleEffect(cell.conversionFx);
      UI::Shape::setVisible(cell.conversionLabel, true);
      UI::Component::Image::setImageColor(cell.conversionArrowImage, getMaterialTierColor(uint32_t(t - 1) % kMaterialCellCount + 1u));
    }
  }
  const ItemInstance* selected = cells[selectedIndex].material;
  const bool enough = selected != nullptr && int64_t(selected->getQuantity()) >= requiredAmount;
  updateInteractionPrompt(p_Item, p_ActionType, actionUnavailable, enough, techscrapAffordable, convertible);

  // A pad user's cursor starts on the highest tier that has to be broken down.
  focusShape = cells[selectedIndex].root;
  // Default for the case that nothing has to be converted: focus and bright range are both just
  // the required cell.
  lastConvertedIndex = static_cast<uint8_t>(selectedIndex);
  // Walks down from the top, so the first tier found with conversions is the highest one. It ends
  // above requiredTier, which is never broken down itself.
  for (int32_t t = std::min(cap, 20); t > requiredTier; --t)
  {
    if (conversions[t] > 0u)
    {
      lastConvertedIndex = static_cast<uint8_t>(uint32_t(t - 1) % kMaterialCellCount);
      focusShape = cells[lastConvertedIndex].root;
      break;
    }
  }
  if (!actionUnavailable)
  {
    for (MaterialCell& cell : cells)
    {
      // Only cells that take part in the cascade stay bright. With required tier 3 and conversions
      // up to tier 5, these are indices 2 to 4; the others are dimmed and their tier label drops
      // to an alpha of 0.2.
      const bool outside = int32_t(cell.index) < selectedIndex || cell.index > lastConvertedIndex;
      UI::Shape::setVisible(cell.dim, outside);
      UI::Shape::setAlphaValue(cell.tierLabel, outside ? 0.2f : 1.0f);
    }
  }
  updateMaterialCounts();
  // Comes last because it may move the cursor to focusShape, which is only settled above.
  onInputDeviceChanged(isPadInUse());
}

// Narrows the marks of the whole cascade down to the cell on which the cursor is to start. It
// relies on the focusShape chosen by setItem.
void PanelMaterialConversion::prepareForFocus()
{
  for (MaterialCell& cell : cells)
  {
    UI::Shape::setVisible(cell.conversionFx, true);
    if (!(cell.root == focusShape))
    {
      UI::Shape::setVisible(cell.conversionArrow, false);
      UI::Shape::setVisible(cell.conversionLabel, false);
    }
  }
}

void PanelMaterialConversion::setPromptImagesDisabled(bool p_Disabled)
{
  UI::Component::Image::setImageEnabled(promptButtonImage, !p_Disabled);
  UI::Component::Image::setImageEnabled(promptButtonOverlay, !p_Disabled);
}

// The effect loops until setItem or deactivate stops it on the same shape. Without a valid
// selection nothing happens.
void PanelMaterialConversion::flashMaterialShortage()
{
  if (selectedIndex < 0 || selectedIndex >= int32_t(kMaterialCellCount))
    return;
  Helper::FxParameters fx;
  fx.shape = cells[selectedIndex].selection;
  fx.effectName = kMaterialShortageFx;
  Helper::createFxLoop(fx);
}

void PanelMaterialConversion::flashTechscrapShortage()
{
  Helper::FxParameters fx;
  fx.shape = techscrapRing;
  fx.effectName = kTechscrapShortageFx;
  Helper::createFxLoop(fx);
}
} // namespace Vantrel::UINext

namespace Vantrel::VTHelper
{
// The flags are the key under which the material table is read and written. A plan uses its
// product's flags. If there is no item, or the product is not found, the result is 0, whereas
// materialTypeOf falls back to the plan.
uint32_t getMaterialCategoryFlags(const ItemInstance* p_Item)
{
  const ItemType* type = p_Item != nullptr ? p_Item->getItemType() : nullptr;
  if (type != nullptr && (type->getItemFlags() & kItemFlagConstructionPlan) != 0u)
    type = getItemTypeFromBlueprintType(type);
  return type != nullptr ? type->getItemFlags() : 0u;
}

// Works out whether the required amount can be reached by breaking down higher tiers, on a local
// copy of the counts. p_Conversions[t] receives the units taken from tier t and is filled even
// when the result is false. The table is written only on success with p_Apply set.
bool computeMaterialConversion(uint32_t p_RequiredTier, uint32_t p_RequiredAmount, const ItemInstance* p_Item, MaterialTable& p_Table,
                               int32_t p_Playthrough, bool p_Apply, uint8_t (&p_Conversions)[21])
{
  (void)p_Playthrough;
  const uint32_t flags = getMaterialCategoryFlags(p_Item);
  int32_t count[21] = {};
  for (int32_t t = 1; t <= 20; ++t)
  {
    count[t] = getMaterialCount(p_Table, flags, t);
    p_Conversions[t] = 0u;
  }
  p_Conversions[0] = 0u;
  // The tier is capped at the last array slot. At 20 there is no higher tier to take from, so the
  // loop does not run and the stock alone decides.
  const uint32_t r = std::min<uint32_t>(p_RequiredTier, 20u);
  const int32_t amount = int32_t(std::min<uint32_t>(p_RequiredAmount, 0x7FFFFFFFu));
  if (count[r] < amount)
  {
    // Take from the lowest tier above r that has stock and refill the tiers in between one
    // unit at a time.
    uint8_t j = static_cast<uint8_t>(r + 1u);
    while (j <= 20u)
    {
      // Steps back down as soon as the tier below holds at least two units, so that stock is used
      // before more is taken from above. Needing 1 of tier 3 with a single unit of tier 5: tier 5
      // becomes two of tier 4, j returns to 4, one of those becomes two of tier 3, and the loop
      // ends with one conversion each for tiers 5 and 4.
      if (j > r + 1u && count[j - 1] > 1)
        --j;
      else if (count[j] < 1)
        ++j;
      else
      {
        count[j - 1] += 2;
        count[j] -= 1;
        ++p_Conversions[j];
      }
      if (count[r] >= amount)
        break;
    }
  }
  const bool result = count[r] >= amount;
  if (result && p_Apply)
  {
    for (int32_t t = 1; t <= 20; ++t)
      setMaterialCount(p_Table, flags, t, count[t]);
  }
  return result;
}
} // namespace Vantrel::VTHelper

namespace Vantrel::UINext
{
// Combines the limits of the action itself with techscrap and materials. A material shortage does
// not block the action if conversion could cover it. Nothing is converted here.
bool MenuContext::canPerformCraftAction(const ItemInstance* p_Item, int32_t p_ActionType)
{
  if (p_Item == nullptr)
    return false;
  // Runs before the live inventory and player stats are read below.
  Helper::ensureGameObjectCache(*this);
  const ItemType* type = p_Item->getItemType();
  bool allowed = true;
  if (p_ActionType == VTHelper::Construct)
    allowed = !VTHelper::isBlueprintAlreadyConstructed(type, playerInventory.getLive());
  else if (p_ActionType == VTHelper::Upgrade)
    allowed = p_Item->getItemLevel() < VTHelper::getLevelCap(type, playthroughNumber);
  const VTHelper::CraftCheck check =
      VTHelper::isCraftingPossible(p_Item, playerStats.getLive(), materialItems, playthroughNumber, p_ActionType);
  bool materials = check.enoughMaterials;
  if (!materials)
  {
    const int32_t level = p_ActionType == VTHelper::Construct ? VTHelper::getEntryLevel(materialTypeOf(p_Item), playthroughNumber)
                          : p_ActionType == VTHelper::Upgrade ? VTHelper::getUpgradeTargetLevel(p_Item, playthroughNumber)
                                                              : 0;
    uint8_t conversions[21] = {};
    // Another dry run with p_Apply false, using the same rule as the panel, so an action allowed
    // because of convertible stock also finds a cascade to show there.
    materials = VTHelper::computeMaterialConversion(uint32_t(std::max(level, 0)),
                                                    VTHelper::getMaterialCost(p_Item, level, p_ActionType, playthroughNumber), p_Item,
                                                    materialItems, playthroughNumber, false, conversions);
  }
  bool result = allowed && check.enoughTechScrap && materials;
  // Whether the plan is unlocked matters only for construction; for an upgrade that part of the
  // check is ignored.
  if (p_ActionType == VTHelper::Construct)
    result = result && check.planUnlocked;
  return result;
}
} // namespace Vantrel::UINext
