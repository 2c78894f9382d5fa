// The character editor's widgets that act on input themselves: the age and fullness steppers,
// the randomise button and the gender buttons.
#include "VTCharacterEditorContext.h"
#include "VTCharacterEditorGameState.h"
#include "VTCharacterEditorPages.h"
#include "VTCharacterEditorWidgets.h"
#include "VTCharacterLookTables.h"
#include "VTHardCodedGameplay.h"
#include "VTNextUIHelper.h"
#include "VTPropertyNames.h"

#include "TesselCoreApplication.h"
#include "TesselCoreGameState.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselCoreSoundSystem.h"
#include "TesselFoundationAssert.h"
#include "TesselUISystem.h"

#include <cstddef>
#include <cstring>

namespace Vantrel
{
using Tessel::Core::MorphMeshComponent;
namespace Feature = CharacterEditorFeature;

namespace
{
const Name32 kSelectAction("ce_select");
const Name32 kAdjustUpAction("ce_adjust_up");
const Name32 kAdjustDownAction("ce_adjust_down");
const Name32 kSelectSound("ui_menu_select");
const Name32 kMoveSound("ui_menu_move");
const Name32 kLeftArrowShape("shape_button_left");
const Name32 kRightArrowShape("shape_button_right");
const Name32 kMaleButtonShape("shape_button_male");
const Name32 kFemaleButtonShape("shape_button_female");
// pressArrow jumps to this scale and then animates back to a rest scale, so a press shows as a
// short swell of the arrow.
constexpr glm::vec3 kArrowPressScale{1.3f, 1.3f, 1.3f};
// An age arrow under the cursor rests at its hover scale.
constexpr glm::vec3 kAgeArrowHoverScale{1.15f, 1.15f, 1.0f};
constexpr glm::vec3 kArrowRestScale{1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kChosenGenderColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kOtherGenderColor{0.37f, 0.37f, 0.37f, 1.0f};

// The randomiser writes its options over the look's fields from skinColor on.
static_assert(sizeof(MorphMeshComponent::PresetIndices) == 17u);
// These offsets must agree because randomizeLook copies the indices as raw bytes. A field added
// to, removed from or moved within this stretch of either struct needs the same change in the
// other.
static_assert(offsetof(CharacterLook, shapeFeatures) - offsetof(CharacterLook, skinColor) ==
              offsetof(MorphMeshComponent::PresetIndices, shapeFeatures));
static_assert(offsetof(CharacterLook, eyebrowColor) - offsetof(CharacterLook, skinColor) ==
              offsetof(MorphMeshComponent::PresetIndices, eyebrowColor));

void playSound(Name32 p_Sound) { Tessel::Core::SoundSystem::playUISound(p_Sound, false); }

// Both heads are needed: the edit goes onto the player's head and is copied to the menu's.
bool morphsAvailable()
{
  // The assertion's result is passed on, so the input handlers can refuse the action before a
  // snapshot is taken or a head is touched.
  return TESSEL_FATAL_ASSERT(characterEditorContext.headMorph != nullptr && characterEditorContext.menuHeadMorph != nullptr,
                             "MorphComponents not available");
}

// The editor's undo snapshot, taken before every handled change.
void takeSnapshot()
{
  // Each step of the lookup may come back null. The snapshot is then skipped, and the caller's
  // edit still goes ahead.
  Tessel::Core::Application* application = Tessel::Core::Application::getInstancePtr();
  Tessel::Core::GameStateManager* states = application != nullptr ? application->getGameStateManager() : nullptr;
  auto* editor = states != nullptr ? dynamic_cast<CharacterEditorGameState*>(
                                         states->getGameStateByName(CharacterEditorGameState::kStateName))
                                   : nullptr;
  if (editor != nullptr)
    editor->takeUndoSnapshot();
}

// p_Rest is the scale the arrow keeps once the animation ends, so the caller has to choose it for
// where the cursor is. The enlarged scale is set first to give the animation its starting point.
void pressArrow(Ref p_Arrow, const glm::vec3& p_Rest)
{
  Tessel::UI::Shape::setScale(p_Arrow, kArrowPressScale);
  Tessel::Core::PropertyHelper::animate(p_Arrow, kScale, Tessel::Foundation::Variant(p_Rest), 0.5f, 2u, 0.0f, true);
}

// Every button without the age name counts as the fullness stepper in the helpers below, so
// callers check isStepper() first.
bool isAgeStepper(const Button& p_Button) { return p_Button.name == Button::kAgeName; }

// The number of options the stepper walks through and the look's current one.
uint32_t stepperOptionCount(const Button& p_Button)
{
  if (isAgeStepper(p_Button))
    return static_cast<uint32_t>(kAgeStepWeights.size());
  // The fullness count follows the current gender, because the two genders have separate weight
  // tables. Gender 1 is female; any other value takes the male table.
  return static_cast<uint32_t>(characterEditorContext.gender == 1u ? kFemaleBodyShapeWeights.size()
                                                                     : kMaleBodyShapeWeights.size());
}

uint8_t stepperOption(const Button& p_Button)
{
  const CharacterLook& look = characterEditorContext.currentLook();
  return isAgeStepper(p_Button) ? look.ageIndex : look.fullnessIndex;
}

// Wraps from the first option to the last: with 5 options, option 0 gives (5 + 0 - 1) % 5 = 4, and
// option 3 gives 2. Without p_Count in the sum, 0 - 1 would wrap as an unsigned number and the
// remainder would be 0 instead of 4. p_Count must not be zero.
uint8_t stepDown(uint32_t p_Count, uint8_t p_Option) { return static_cast<uint8_t>((p_Count + p_Option - 1u) % p_Count); }
// Wraps from the last option to the first: with 5 options, option 4 gives 5 % 5 = 0.
uint8_t stepUp(uint32_t p_Count, uint8_t p_Option) { return static_cast<uint8_t>((p_Option + 1u) % p_Count); }

// Uses the same age test as stepperOption, so the option that is read and the feature that is
// written belong together.
Name32 stepperFeature(const Button& p_Button) { return isAgeStepper(p_Button) ? Feature::kAge : Feature::kFullness; }

// The player's head is built again and copied to the menu character's; the look now counts as
// edited option by option.
void finishHeadEdit(Button& p_Button)
{
  // The order matters: the menu head copies from the player's head, so that one has to be rebuilt
  // first.
  characterEditorContext.headMorph->regenerateHeadMorphMesh();
  characterEditorContext.menuHeadMorph->copyPresetFromComponentAndGenerate(*characterEditorContext.headMorph);
  characterEditorContext.currentLook().editMode = 2u;
  refreshOptionDots(p_Button);
}

void randomizeLook(Button& p_Button)
{
  CharacterEditorContext& context = characterEditorContext;
  const bool female = context.gender == 1u;
  takeSnapshot();
  // All tables that differ by gender are chosen with the same flag, so the resulting indices fit
  // the tables later used for that gender. Only the male set passes attachment meshes; the female
  // one passes null.
  const MorphMeshComponent::GenerateFromPresetsInput input{
      female ? kFemaleEditorHeadConfigurations : kMaleEditorHeadConfigurations,
      kSkinColors,
      kAgeSteps,
      kAgeStepWeights,
      female ? kFemaleFaceMaterialNames : kMaleFaceMaterialNames,
      female ? kFemaleFaceMaterialWeights : kMaleFaceMaterialWeights,
      female ? kFemaleSkinninessSteps : kMaleSkinninessSteps,
      female ? kFemaleFullnessSteps : kMaleFullnessSteps,
      female ? kFemaleBodyShapeWeights : kMaleBodyShapeWeights,
      kEyeColors,
      female ? kFemaleHairModelNames : kMaleHairModelNames,
      kHairColors,
      female ? nullptr : &kAttachmentMorphMeshNames};
  MorphMeshComponent::PresetIndices indices;
  // Changes the player's head and reports the options it picked in indices, which are then stored
  // in the look so that the steppers continue from them.
  context.headMorph->generateRandomHeadFromPresets(input, indices);
  CharacterLook& look = context.currentLook();
  // Overwrites 17 bytes of the look starting at skinColor. The static assertions near the top
  // guard this layout.
  std::memcpy(&look.skinColor, &indices, sizeof(indices));
  context.menuHeadMorph->copyPresetFromComponentAndGenerate(*context.headMorph);
  // Mode 1 marks a look that came from the randomiser as a whole; finishHeadEdit sets 2 on the
  // next single step.
  look.editMode = 1u;
  refreshOptionDots(p_Button);
  playSound(kSelectSound);
}

} // namespace

// Works on the button stored in the shape under the cursor. It returns true when the action was
// used up and false when something else may still handle it.
bool Button::onInputAction(Name32 p_Action)
{
  const Ref shape = Tessel::UI::System::getShapeCursorIsOver();
  // This test has to come before the casts below: other shapes keep a plain number or a different
  // record type in their user value.
  if (!shape.valid() || !isButtonShape(shape))
    return false;
  if (p_Action == kSelectAction)
  {
    if (!morphsAvailable())
      return false;
    auto* button = reinterpret_cast<Button*>(Tessel::UI::Shape::getUserData(shape));
    if (button == nullptr)
      return false;
    if (button->name == kRandomizeName)
    {
      randomizeLook(*button);
      return true;
    }
    if (!button->isStepper())
      return false;
    // Taken only after all the checks that can refuse the action, and before the look is changed,
    // so undo returns to the state before this step.
    takeSnapshot();
    const uint32_t count = stepperOptionCount(*button);
    const uint8_t option = stepperOption(*button);
    const glm::vec3 rest = isAgeStepper(*button) ? kAgeArrowHoverScale : kArrowRestScale;
    // Both arrows and the button body carry the same record, so only the shape's name tells which
    // one was pressed.
    const Name32 part = Tessel::UI::Shape::getName(shape);
    if (part == kLeftArrowShape)
    {
      pressArrow(button->leftArrow, rest);
      setHeadFeature(stepDown(count, option), stepperFeature(*button), characterEditorContext.headMorph);
    }
    else if (part == kRightArrowShape)
    {
      pressArrow(button->rightArrow, rest);
      setHeadFeature(stepUp(count, option), stepperFeature(*button), characterEditorContext.headMorph);
    }
    finishHeadEdit(*button);
    playSound(kMoveSound);
    return true;
  }
  if (p_Action == kAdjustUpAction || p_Action == kAdjustDownAction)
  {
    if (!morphsAvailable())
      return false;
    auto* button = reinterpret_cast<Button*>(Tessel::UI::Shape::getUserData(shape));
    if (button == nullptr || !button->isStepper())
      return false;
    // The direction comes from the action and not from the shape, so adjusting works with the
    // cursor on any part of the stepper.
    const bool up = p_Action == kAdjustUpAction;
    takeSnapshot();
    const uint32_t count = stepperOptionCount(*button);
    const uint8_t option = stepperOption(*button);
    setHeadFeature(up ? stepUp(count, option) : stepDown(count, option), stepperFeature(*button),
                   characterEditorContext.headMorph);
    finishHeadEdit(*button);
    pressArrow(up ? button->rightArrow : button->leftArrow, kArrowRestScale);
    playSound(kMoveSound);
    return true;
  }
  return false;
}

bool GenderButtons::onInputAction(Name32 p_Action)
{
  const Ref shape = Tessel::UI::System::getShapeCursorIsOver();
  if (!shape.valid() || !isGenderButtonShape(shape) || p_Action != kSelectAction)
    return false;
  if (!morphsAvailable())
    return false;
  auto* buttons = reinterpret_cast<GenderButtons*>(Tessel::UI::Shape::getUserData(shape));
  if (buttons == nullptr || buttons->name != kName)
    return false;
  playSound(kSelectSound);
  takeSnapshot();

  const Name32 part = Tessel::UI::Shape::getName(shape);
  // A hit on this record outside the two named buttons is still used up, but chooses nothing.
  if (part != kMaleButtonShape && part != kFemaleButtonShape)
    return true;
  const uint8_t chosen = part == kFemaleButtonShape ? 1u : 0u;
  CharacterEditorContext& context = characterEditorContext;
  // Choosing the gender that is already set stops here, which spares a rebuild of both heads.
  if (chosen == context.gender)
    return true;

  // Set before the steps below, since the table choices in the steppers and the randomiser read
  // the gender from the context.
  context.gender = chosen;
  const bool female = chosen == 1u;
  Tessel::UI::Shape::setVisible(buttons->maleActiveShape, !female);
  Tessel::UI::Shape::setVisible(buttons->femaleActiveShape, female);
  Tessel::UI::Component::Image::setImageColor(buttons->maleImage, female ? kOtherGenderColor : kChosenGenderColor);
  Tessel::UI::Component::Image::setImageColor(buttons->femaleImage, female ? kChosenGenderColor : kOtherGenderColor);

  MorphMeshComponent* head = context.headMorph;
  // The attachments belong to the previous head, so they are dropped before the base mesh is
  // switched.
  head->clearAttachmentMorphMeshList();
  // Only names the new base, starting from the first configuration of the chosen gender; the
  // regenerate call that follows builds it.
  head->setBaseMorphMeshConfigurationNameNoGenerate(female ? kFemaleEditorHeadConfigurations.front()
                                                           : kMaleEditorHeadConfigurations.front());
  head->regenerateHeadAndAttachmentMorphMeshes();
  reapplyLook(head);
  const CharacterLook& look = context.currentLook();
  HardCodedGameplay::applyOutfitToCharacter(context.character, look.outfitIndex, female);
  HardCodedGameplay::applyOutfitToCharacter(context.menuCharacter, look.outfitIndex, female);
  // Built again after the look and outfit are applied, so that the menu head below copies the
  // finished state.
  head->regenerateHeadAndAttachmentMorphMeshes();
  context.menuHeadMorph->copyPresetFromComponentAndGenerate(*head);
  Helper::playIdleAnimation(context.menuCharacter, false, 1.0f);
  refreshFacePresetSelection(Name32::Blank);
  return true;
}
} // namespace Vantrel
