#pragma once
// The character editor's model of the hero: the one context that binds the editor to the
// player character and to the menu character the editor scene shows, a look record per gender
// with a backup of each, and the operations that put a look's options onto a head morph.
// Everything here runs on the frame thread.

#include "TesselCorePtr.h"
#include "TesselFoundationName32.h"

#include <cstdint>

namespace Tessel::Core
{
class GameObject;
class MorphMeshComponent;
class CombatGearComponent;
class GenericDataComponent;
class GenericDataContainer;
} // namespace Tessel::Core

namespace Vantrel
{
using Tessel::Foundation::Name32;

class VantrelAppModule;

// A head is female when its base configuration's template is this one.
inline constexpr Name32 kFemaleTemplateName{0x98E28594u};

// The editable features; grid cells, buttons and looks use them as keys.
namespace CharacterEditorFeature
{
inline const Name32 kFace{"face"};
inline const Name32 kOutfit{"outfit"};
inline const Name32 kSkinColor{"skin_color"};
inline const Name32 kSkinMaterial{"skin_material"};
inline const Name32 kAge{"age"};
inline const Name32 kFullness{"fullness"};
inline const Name32 kEyeColor{"eye_color"};
inline const Name32 kHair{"hair"};
inline const Name32 kHairColor{"hair_color"};
inline const Name32 kBeard{"beard"};
inline const Name32 kEyebrowColor{"eyebrow_color"};
inline const Name32 kNose{"nose"};
inline const Name32 kEyes{"eyes"};
inline const Name32 kMouth{"mouth"};
inline const Name32 kChin{"chin"};
inline const Name32 kCheeks{"cheeks"};
inline const Name32 kEars{"ears"};
inline const Name32 kEyebrows{"eyebrows"};
// The shape feature without a page: only presets and the randomiser set it.
inline constexpr Name32 kHiddenShapeFeature{0xE815498Fu};
} // namespace CharacterEditorFeature

// The choices made for one gender. The fields from skinColor to shapeFeatures follow the
// layout of the engine's preset indices, which the randomiser writes over them in place.
struct CharacterLook
{
  // 0: head preset facePreset as setHeadPreset applies it; 1: randomised; 2: edited option by
  // option. Re-applying a look runs setHeadPreset for 0 and sets every stored option otherwise.
  uint32_t editMode = 0u;
  uint8_t facePreset = 0u;
  uint8_t outfitIndex = 0u;
  uint8_t originStory = 0u;
  uint8_t skinColor = 0u;
  uint8_t skinMaterial = 0u;
  uint8_t ageIndex = 0u;
  uint8_t fullnessIndex = 0u;
  uint8_t eyeColor = 0u;
  uint8_t hairModel = 0u;
  uint8_t hairColor = 0u;
  uint8_t beardIndex = 0u;
  uint8_t eyebrowColor = 0u;
  // One option per shape feature, in the order of kHeadFeatureNames.
  uint8_t shapeFeatures[8] = {};
};

// Bound again at every activation of the editor; lives for the whole run.
struct CharacterEditorContext
{
  Tessel::Core::GameObject* character = nullptr;
  Tessel::Core::GameObject* characterHead = nullptr;
  // The head the editor edits; the menu head receives copies of it.
  Tessel::Core::MorphMeshComponent* headMorph = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::CombatGearComponent> characterGear;
  // Holds "IsFemale" and "OriginStoryIndex".
  Tessel::Core::WeakPtr<Tessel::Core::GenericDataComponent> characterData;
  Tessel::Core::GameObject* menuCharacter = nullptr;
  Tessel::Core::GameObject* menuCharacterHead = nullptr;
  Tessel::Core::GameObject* cameraRig = nullptr;
  Tessel::Core::GameObject* camera = nullptr;
  Tessel::Core::MorphMeshComponent* menuHeadMorph = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::CombatGearComponent> menuCharacterGear;
  uint8_t gender = 0u;
  // The gender at the last undo snapshot.
  uint8_t startGender = 0u;
  // [0] male, [1] female: the current looks; [2], [3]: their backups.
  CharacterLook looks[4];
  // Receives "outfit_index" when the editor ends.
  Tessel::Core::GenericDataContainer* guiData = nullptr;

  CharacterLook& currentLook() { return looks[gender]; }
  const CharacterLook& currentLook() const { return looks[gender]; }
};

// The editor's one context.
extern CharacterEditorContext characterEditorContext;

// The page whose content has the input focus, or 11 while the navigation bar has it.
inline constexpr int32_t kPageFocusNavigation = 11;
extern int32_t pageFocus;

// Fills the context from the game application module and reads the gender from the head's
// configuration; true when both the player character and the menu character exist.
bool bindCharacterContext(CharacterEditorContext& p_Context, VantrelAppModule& p_Module);

// Stores the option in the current look's field of the feature and applies it to the morph.
void setHeadFeature(uint8_t p_Option, Name32 p_Feature, Tessel::Core::MorphMeshComponent* p_Morph);
// Rebuilds the morph from head preset p_Preset of the current gender and sets every derived
// option through setHeadFeature.
void setHeadPreset(uint8_t p_Preset, Tessel::Core::MorphMeshComponent* p_Morph);
// Sets the current look's head on the morph again, from its preset or option by option, as
// the look was made (after a gender switch or an undo).
void reapplyLook(Tessel::Core::MorphMeshComponent* p_Morph);
// Whether the option is the current look's value of the feature.
bool isCurrentOption(uint8_t p_Option, Name32 p_Feature);
} // namespace Vantrel
