// Which editor widget a hovered shape belongs to, and the highlight the widget part under the
// cursor shows: its "_hover" shape with a particle effect whose emitter shows the widget kind's
// highlight image. A stepper under the cursor also takes the left and right input for itself.
#include "VTCharacterEditorWidgets.h"

#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselFoundationVariant.h"
#include "TesselUISystem.h"
#include "VTCharacterEditorContext.h"
#include "VTCharacterEditorGameState.h"
#include "VTInputDeviceKinds.h"
#include "VTNextUIHelper.h"
#include "VTPropertyNames.h"

#include <glm/vec3.hpp>

namespace Vantrel
{
namespace
{
namespace UI = Tessel::UI;
using Tessel::UI::Component::ParticleEffect;

// Recognises a widget part by shape names alone: buttons by their own name, grid cells and
// navigation entries by the name of a shape above them. updateJob calls the five hover functions
// with the new and the previous shape when the two differ, and each passes over shapes that are
// not of its kind. They light the new part before they put out the old one, finding the effect
// shape through the record attached to the hovered shape or, for navigation entries, through a
// child's name. The button hover also switches input actions, reads pageFocus and writes
// sliderFocused.
const Name32 kButtonShape{"shape_button"};
const Name32 kLeftArrow{"shape_button_left"};
const Name32 kRightArrow{"shape_button_right"};
const Name32 kMaleButton{"shape_button_male"};
const Name32 kFemaleButton{"shape_button_female"};
const Name32 kGridShape{"shape_grid"};
const Name32 kGridBigShape{"shape_grid_big"};
const Name32 kNavigationShape{"shape_navigation"};
const Name32 kHoverShape{"_hover"};

const Name32 kSliderCategory{"slider"};
// Switched one by one by their action ids, while the slider actions are switched together as a
// category.
const Name32 kMoveWest{"ce_move_west"};
const Name32 kMoveEast{"ce_move_east"};
const Name32 kSelect{"ce_select"};

// The highlight images of the widget kinds (image set, image).
const Name32 kNextImageSet{"vt_ui_next"};
// Used for the small grid cells only; the other highlights take their images from kNextImageSet.
const Name32 kInventoryImageSet{"vt_ui_inventory"};
const Name32 kButtonHighlight{"icon_random_highlight"};
const Name32 kGenderHighlight{"icon_gender_highlight"};
const Name32 kNavigationHighlight{"icon_nav_highlight"};
const Name32 kCellHighlight{"icon_selection"};
const Name32 kFaceHighlight{"icon_face_highlight"};

// The highlight effects by the shape of the highlighted widget part.
constexpr Name32 kSquareEffect{0x95E4FD86u};
constexpr Name32 kWideEffect{0xD6F5CCAFu};
constexpr Name32 kTallEffect{0x5D689C11u};

Tessel::Core::Next::InputSystem* input() { return Tessel::Core::Globals::inputSystem; }

uint32_t deviceKind() { return input() != nullptr ? input()->getInputDeviceTypeUsedLast() : 0u; }

void setCategoryEnabled(Name32 p_Category, bool p_Enabled)
{
  // With no input system the switch is skipped, so the hover code can call this without a check of
  // its own.
  if (input() != nullptr)
    input()->setActionIdCategoryEnabled(p_Category, p_Enabled);
}

void setActionEnabled(Name32 p_Action, bool p_Enabled)
{
  if (input() != nullptr)
    input()->setActionIdEnabled(p_Action, p_Enabled);
}

// Climbs p_Levels parents and gives the name found there. When the chain ends earlier the result
// is an empty name, so a shape close to the root does not match any of the container names.
Name32 parentName(Ref p_Shape, uint32_t p_Levels)
{
  Ref shape = p_Shape;
  for (uint32_t i = 0u; i < p_Levels && shape.valid(); ++i)
    shape = UI::Shape::getParent(shape);
  return shape.valid() ? UI::Shape::getName(shape) : Name32();
}

// The animation runs on by itself; its Ref is not kept.
void animateArrowScale(Ref p_Arrow, float p_Scale)
{
  // Only width and height change; the depth scale stays 1.
  Tessel::Core::PropertyHelper::animate(p_Arrow, kScale, Tessel::Foundation::Variant(glm::vec3(p_Scale, p_Scale, 1.0f)), 0.5f,
                                        2u, 0.0f, true);
}

void highlightOn(Ref p_Shape, Name32 p_ImageSet, Name32 p_Image)
{
  UI::Shape::setVisible(p_Shape, true);
  attachHighlightEffect(p_Shape, p_ImageSet, p_Image);
}

void highlightOff(Ref p_Shape)
{
  UI::Shape::setVisible(p_Shape, false);
  removeHighlightEffect(p_Shape);
}

// The UI sheet of the state on top (the editor while it is active).
Ref activeEditorSheet()
{
  // Asks for an instance first, so that a hover outside a running state manager ends in
  // Ref::Invalid. The cast gives null when another kind of state is on top, which ends the same
  // way.
  if (!Tessel::Core::GameStateManager::hasInstance())
    return Ref::Invalid;
  auto* editor = dynamic_cast<CharacterEditorGameState*>(Tessel::Core::GameStateManager::getInstance()->getActiveGameState());
  return editor != nullptr ? editor->getUiSheet() : Ref::Invalid;
}
} // namespace

bool isButtonShape(Ref p_Shape)
{
  // The cursor may be over nothing, and the first previous shape is Ref::Invalid; both have to
  // answer false before a name is read.
  if (!p_Shape.valid())
    return false;
  const Name32 name = UI::Shape::getName(p_Shape);
  return name == kButtonShape || name == kLeftArrow || name == kRightArrow;
}

bool isGenderButtonShape(Ref p_Shape)
{
  if (!p_Shape.valid())
    return false;
  const Name32 name = UI::Shape::getName(p_Shape);
  return name == kMaleButton || name == kFemaleButton;
}

// A small cell lies two levels below its grid, with one shape in between, so the test looks at the
// grandparent.
bool isPresetGridCell(Ref p_Shape) { return p_Shape.valid() && parentName(p_Shape, 2u) == kGridShape; }

// A big cell is a direct child of its grid, one level less than a small cell.
bool isPresetGridBigCell(Ref p_Shape) { return p_Shape.valid() && parentName(p_Shape, 1u) == kGridBigShape; }

bool isNavigationEntry(Ref p_Shape) { return p_Shape.valid() && parentName(p_Shape, 1u) == kNavigationShape; }

// Restarts the effect when one is alive on the shape; otherwise it creates one, picks the effect
// object by the parent's proportions, puts the image on its emitter and only then gives the object
// to the new effect.
void attachHighlightEffect(Ref p_Shape, Name32 p_ImageSet, Name32 p_Image)
{
  Ref effect = ParticleEffect::findRefByShape(p_Shape);
  if (ParticleEffect::isAlive(effect))
  {
    // A live highlight starts over and keeps the images its effect shows.
    ParticleEffect::setParticleEffectVisible(effect, false);
    // Hiding and showing again is what starts the effect over. The images passed in are not used
    // on this path.
    ParticleEffect::setParticleEffectVisible(effect, true);
    return;
  }
  effect = ParticleEffect::createRef(p_Shape);
  // The effect fits the widget part the highlight covers: its parent's proportions.
  Name32 effectName = kSquareEffect;
  const Ref parent = UI::Shape::getParent(p_Shape);
  if (parent.valid())
  {
    const glm::vec2 base = UI::Shape::getRectangleBase(parent);
    const Tessel::Math2::UVector2 size = UI::Shape::getSize(parent);
    // Scaled part rounded to whole units, plus the fixed offset: scale 0.25 of a base 402 wide is
    // 100.5, which becomes 101, and an offset of 9 makes 110.
    const float width = float(int32_t(size.scaleX * base.x + 0.5f)) + size.offsetX;
    const float height = float(int32_t(size.scaleY * base.y + 0.5f)) + size.offsetY;
    // A parent without a real area keeps the square effect, and the division below never meets a
    // zero height.
    if (width > 0.0f && height > 0.0f)
    {
      const float ratio = width / height;
      // 200 by 100 gives 2.0 and the wide effect, 90 by 160 gives about 0.56 and the tall one.
      // Exactly 1.5 or 0.75 still counts as square.
      if (ratio > 1.5f)
        effectName = kWideEffect;
      else if (ratio < 0.75f)
        effectName = kTallEffect;
    }
  }
  const Ref effectObject = UI::ParticleSystem::Effect::findObjectByName(effectName, true);
  const std::vector<Ref> emitters = UI::ParticleSystem::Effect::getEmitters(effectObject);
  // The emitter belongs to the effect object: every highlight playing it shows this image now.
  if (!emitters.empty())
  {
    // Only the first emitter gets the image. It is written at each new attachment because another
    // kind of widget may have put its own image on the same effect object since.
    UI::ParticleSystem::Emitter::setImageSetName(emitters[0], Ref(0u, p_ImageSet, 0u));
    UI::ParticleSystem::Emitter::setImageName(emitters[0], Ref(0u, p_Image, 0u));
  }
  ParticleEffect::setParticleEffectRef(effect, effectObject);
}

// Destroys the effect and does not just hide it, so the next highlight on this shape goes through
// the creation path and picks its proportions and image anew. A shape without a live effect is
// left alone.
void removeHighlightEffect(Ref p_Shape)
{
  const Ref effect = ParticleEffect::findRefByShape(p_Shape);
  if (ParticleEffect::isAlive(effect))
    ParticleEffect::destroyRef(effect);
}

void updateButtonHover(Ref p_Hovered, Ref p_PreviouslyHovered)
{
  // Remembers that the new shape lit its highlight. When both shapes belong to the same button, as
  // with the two arrows of a stepper, they share one effectShape, and the leaving part below would
  // put out what was just lit.
  bool highlighted = false;
  if (isButtonShape(p_Hovered))
  {
    if (Button* button = UINext::getShapeUserRecord<Button>(p_Hovered))
    {
      // Other buttons, such as the one for randomizing, only get the highlight and leave the input
      // actions alone.
      if (button->isStepper())
      {
        // The stepper takes left and right for itself while the cursor is on it.
        setCategoryEnabled(kSliderCategory, true);
        setActionEnabled(kMoveWest, false);
        setActionEnabled(kMoveEast, false);
        // A gamepad loses the select action here and sees no arrow grow. With other devices the
        // arrow under the cursor grows to 1.15, while the middle shape of the button leaves both
        // arrows as they are.
        if (deviceKind() == kGamepadDevice)
          setActionEnabled(kSelect, false);
        else if (UI::Shape::getName(p_Hovered) == kLeftArrow)
          animateArrowScale(button->leftArrow, 1.15f);
        else if (UI::Shape::getName(p_Hovered) == kRightArrow)
          animateArrowScale(button->rightArrow, 1.15f);
        // Set before the refresh, which is given only the sheet, so that the prompts can already
        // go by the new value.
        sliderFocused = true;
        refreshButtonPrompts(activeEditorSheet());
      }
      if (button->effectShape.valid())
      {
        highlightOn(button->effectShape, kNextImageSet, kButtonHighlight);
        highlighted = true;
      }
    }
  }
  if (isButtonShape(p_PreviouslyHovered))
  {
    if (Button* button = UINext::getShapeUserRecord<Button>(p_PreviouslyHovered))
    {
      if (button->isStepper())
      {
        setCategoryEnabled(kSliderCategory, false);
        // While the navigation bar has the input the page's moves stay off.
        if (pageFocus != kPageFocusNavigation)
        {
          setActionEnabled(kMoveWest, true);
          setActionEnabled(kMoveEast, true);
          // Select comes back whatever the device is now, because the player may have changed
          // devices since the stepper was entered.
          setActionEnabled(kSelect, true);
        }
        // Brings the arrow back to its normal size. This also runs for a gamepad, where the arrow
        // was not enlarged and simply stays at 1.
        if (UI::Shape::getName(p_PreviouslyHovered) == kLeftArrow)
          animateArrowScale(button->leftArrow, 1.0f);
        else if (UI::Shape::getName(p_PreviouslyHovered) == kRightArrow)
          animateArrowScale(button->rightArrow, 1.0f);
      }
      sliderFocused = false;
      refreshButtonPrompts(activeEditorSheet());
      if (!highlighted && button->effectShape.valid())
        highlightOff(button->effectShape);
    }
  }
}

// Each gender has an effect shape of its own, so moving from one button to the other lights one
// and puts out the other without the flag that updateButtonHover needs. A shape that is not the
// male button is taken as the female one, which the name test before it guarantees.
void updateGenderButtonsHover(Ref p_Hovered, Ref p_PreviouslyHovered)
{
  if (isGenderButtonShape(p_Hovered))
  {
    if (GenderButtons* buttons = UINext::getShapeUserRecord<GenderButtons>(p_Hovered))
    {
      const Ref effect = UI::Shape::getName(p_Hovered) == kMaleButton ? buttons->maleEffectShape : buttons->femaleEffectShape;
      if (effect.valid())
        highlightOn(effect, kNextImageSet, kGenderHighlight);
    }
  }
  if (isGenderButtonShape(p_PreviouslyHovered))
  {
    if (GenderButtons* buttons = UINext::getShapeUserRecord<GenderButtons>(p_PreviouslyHovered))
    {
      const Ref effect =
          UI::Shape::getName(p_PreviouslyHovered) == kMaleButton ? buttons->maleEffectShape : buttons->femaleEffectShape;
      if (effect.valid())
        highlightOff(effect);
    }
  }
}

// The two shapes must differ: with the same cell as both, its highlight would be lit and put out
// again in one call. updateJob keeps to this by calling only when the hovered shape has changed.
void updatePresetGridHover(Ref p_Hovered, Ref p_PreviouslyHovered)
{
  if (isPresetGridCell(p_Hovered))
  {
    const PresetGridCell* cell = UINext::getShapeUserRecord<PresetGridCell>(p_Hovered);
    // A cell whose record has no valid cellShape gets no highlight; the leaving part makes the
    // same test, so the two stay in step.
    if (cell != nullptr && cell->cellShape.valid())
      highlightOn(cell->effectShape, kInventoryImageSet, kCellHighlight);
  }
  if (isPresetGridCell(p_PreviouslyHovered))
  {
    const PresetGridCell* cell = UINext::getShapeUserRecord<PresetGridCell>(p_PreviouslyHovered);
    if (cell != nullptr && cell->cellShape.valid())
      highlightOff(cell->effectShape);
  }
}

// Works like the small cells, but reads PresetGridBigCell records, so the two kinds of cell must
// be told apart by name before a record is read.
void updatePresetGridBigHover(Ref p_Hovered, Ref p_PreviouslyHovered)
{
  if (isPresetGridBigCell(p_Hovered))
  {
    const PresetGridBigCell* cell = UINext::getShapeUserRecord<PresetGridBigCell>(p_Hovered);
    if (cell != nullptr && cell->cellShape.valid())
      highlightOn(cell->effectShape, kNextImageSet, kFaceHighlight);
  }
  if (isPresetGridBigCell(p_PreviouslyHovered))
  {
    const PresetGridBigCell* cell = UINext::getShapeUserRecord<PresetGridBigCell>(p_PreviouslyHovered);
    if (cell != nullptr && cell->cellShape.valid())
      highlightOff(cell->effectShape);
  }
}

// Entries are handled without a record: the highlight is the "_hover" child of the entry itself,
// the same child whose effect updateNavigationColors restarts.
void updateNavigationHover(Navigation&, Ref p_Hovered, Ref p_PreviouslyHovered)
{
  if (isNavigationEntry(p_Hovered))
    highlightOn(UI::Shape::findChildByName(p_Hovered, kHoverShape), kNextImageSet, kNavigationHighlight);
  if (isNavigationEntry(p_PreviouslyHovered))
    highlightOff(UI::Shape::findChildByName(p_PreviouslyHovered, kHoverShape));
}
} // namespace Vantrel
