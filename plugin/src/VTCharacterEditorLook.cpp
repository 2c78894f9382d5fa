// The character editor's look records and the head operations that put them on a head morph.
#include "VTCharacterEditorContext.h"
#include "VTCharacterEditorGameState.h"
#include "VTApplicationModule.h"
#include "VTCharacterLookTables.h"
#include "VTGameObjectNames.h"

#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreLog.h"
#include "TesselCoreMorphConfiguration.h"
#include "TesselCoreMorphMeshBuilder.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselCoreRendererInterface.h"
#include "TesselFoundationAssert.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::GameObject;
using Tessel::Core::MorphConfiguration;
using Tessel::Core::MorphConfigurationManager;
using Tessel::Core::MorphMeshComponent;
namespace Feature = CharacterEditorFeature;

// Shared state of the editor: bindCharacterContext fills it, byGender reads its gender to choose
// tables, and the head operations read and write the look that currentLook() returns. Bind before
// applying any look, because the same option number can mean a different model, material or shape
// for each gender.
CharacterEditorContext characterEditorContext;
int32_t pageFocus = kPageFocusNavigation;

namespace
{
constexpr Name32 kCameraRigChild{0xE67610DCu};
constexpr Name32 kEditorCameraChild{1096467034u};

void warnLook(const char* p_Function, int p_Line, const Tessel::Foundation::String& p_Text)
{
  Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, p_Function, p_Line, 3, p_Text);
}

// Only the value 1 selects the female tables; every other value falls through to the male ones.
bool isFemale() { return characterEditorContext.gender == 1u; }

template <typename T>
const LookTable<T>& byGender(const LookTable<T>& p_Male, const LookTable<T>& p_Female)
{
  // Returns a reference to one of the two tables without copying it, so the arguments have to
  // outlive the use of the result, as the global look tables do.
  return isFemale() ? p_Female : p_Male;
}

// The first position of the name in the table; 0 with a warning when it is not there.
uint8_t findName(const LookTable<Name32>& p_Table, Name32 p_Name)
{
  // With duplicate names the lowest position wins. The position is narrowed to uint8_t, so a table
  // searched here must not grow past 256 entries. A name found at position 0 and a name not found
  // both give 0; only the warning tells them apart.
  for (size_t i = 0u; i < p_Table.size(); ++i)
  {
    if (p_Table[i] == p_Name)
      return static_cast<uint8_t>(i);
  }
  warnLook("Vantrel::setHeadPreset", __LINE__, "Blueprint feature is not part of presets.");
  return 0u;
}

// The first table colour within 0.05 of the tint in red, green and blue; 0 with a warning.
uint8_t findTint(const LookTable<glm::vec4>& p_Table, const glm::vec4& p_Tint)
{
  for (size_t i = 0u; i < p_Table.size(); ++i)
  {
    // Alpha is left out of the comparison; in kHairColors it carries the albedo intensity, not
    // part of the tint. Each channel has to be close by itself: a tint of (0.50, 0.30, 0.20)
    // matches a table colour of (0.54, 0.30, 0.20), but not (0.56, 0.30, 0.20), where red alone is
    // 0.06 away. The search stops at the first match, so table order decides between two close
    // colours.
    const glm::vec4& colour = p_Table[i];
    if (std::fabs(colour.r - p_Tint.r) < 0.05f && std::fabs(colour.g - p_Tint.g) < 0.05f &&
        std::fabs(colour.b - p_Tint.b) < 0.05f)
      return static_cast<uint8_t>(i);
  }
  warnLook("Vantrel::setHeadPreset", __LINE__, "Blueprint skin tint is not part of presets.");
  return 0u;
}

// The first fullness option whose skinny and fullness values are both within 0.1 of the pair.
uint8_t findWeights(const LookTable<float>& p_Skinny, const LookTable<float>& p_Fullness, float p_WantedSkinny,
                    float p_WantedFullness)
{
  // One index walks both tables below, so unequal lengths would read past the shorter one. A
  // mismatch is reported and gives option 0.
  if (!TESSEL_FATAL_ASSERT(p_Skinny.size() == p_Fullness.size(), "Array length mismatch!"))
    return 0u;
  for (size_t i = 0u; i < p_Skinny.size(); ++i)
  {
    // Both values must match at the same index. With the pairs (0.0, 0.0), (0.0, 0.5) and (0.5,
    // 0.0), a wanted (0.02, 0.45) fails on the first pair, because 0.45 is too far from 0.0, and
    // returns 1 for the second, with differences of 0.02 and 0.05.
    if (std::fabs(p_Skinny[i] - p_WantedSkinny) < 0.1f && std::fabs(p_Fullness[i] - p_WantedFullness) < 0.1f)
      return static_cast<uint8_t>(i);
  }
  warnLook("Vantrel::setHeadPreset", __LINE__, "Blueprint skinny/fat weight is not part of presets.");
  return 0u;
}

// The beard takes the hair colour.
void tintFirstAttachment(MorphMeshComponent& p_Morph, const glm::vec4& p_Colour)
{
  // The beard counts as the first attachment because the beard branch of setHeadFeature clears the
  // list before adding it. An attachment put in front of it would take the hair colour instead.
  std::vector<MorphMeshComponent::AttachmentMorphMesh>& attachments = p_Morph.getAttachmentMorphMeshNameArray();
  if (!attachments.empty())
    attachments.front().setAttachmentTint(p_Colour);
}

// The position of a shape feature in kHeadFeatureNames, -1 for another feature.
int32_t shapeFeaturePosition(Name32 p_Feature)
{
  // The position is also the index into CharacterLook::shapeFeatures and the number passed to
  // getBlueprintName, and isCurrentOption uses the same slots as fixed numbers. Reordering
  // kHeadFeatureNames therefore means changing those places too.
  for (size_t i = 0u; i < kHeadFeatureNames.size(); ++i)
  {
    if (kHeadFeatureNames[i] == p_Feature)
      return static_cast<int32_t>(i);
  }
  return -1;
}

// An option beyond its table would read past it: refused with a report.
template <typename T>
bool optionInTable(const LookTable<T>& p_Table, uint8_t p_Option)
{
  // The assertion yields its condition, so callers can return on false. A table of 8 entries
  // accepts 0 to 7, and an empty table refuses every option.
  return TESSEL_FATAL_ASSERT(p_Option < p_Table.size(), "Option index is out of range of its table");
}
} // namespace

// Looks up both characters and their parts afresh, so call it again whenever either object may
// have been replaced. The result is true only when the player and the menu character both exist; a
// missing head, rig or camera does not make it false, so users of those pointers have to test them
// separately.
bool bindCharacterContext(CharacterEditorContext& p_Context, VantrelAppModule& p_Module)
{
  Tessel::Core::WeakPtr<Tessel::Core::GenericDataComponent> global = p_Module.getGlobalDataComponent();
  // guiData is a plain address inside the component and does not keep it alive, unlike a check
  // through the weak pointer. It holds only as long as the component does.
  if (TESSEL_FATAL_ASSERT(global.isValid(), "The global data component is missing"))
    p_Context.guiData = &global.getLive()->getDataContainer();
  else
    p_Context.guiData = nullptr;

  p_Context.character = p_Module.getPlayer();
  p_Context.menuCharacter = p_Module.getPlayerInventoryObject();

  // Cleared before the lookup, so a character without a head leaves null here and not the pointer
  // of an earlier bind. setHeadFeature and setHeadPreset rely on null to recognise a missing head.
  p_Context.characterHead = nullptr;
  p_Context.headMorph = nullptr;
  if (GameObject* character = p_Context.character)
  {
    p_Context.characterGear = character->getComponent<Tessel::Core::CombatGearComponent>();
    Tessel::Core::WeakPtr<Tessel::Core::GenericDataComponent> data = Tessel::Core::staticPointerCast<Tessel::Core::GenericDataComponent>(
        character->getComponent(Tessel::Core::GenericDataComponent::getComponentTypeName()));
    // The live components are compared, so binding again to the same component leaves the stored
    // pointer untouched.
    if (data.getLive() != p_Context.characterData.getLive())
      p_Context.characterData = data;
    p_Context.characterHead = character->getChildByName(kHeadChild);
    if (p_Context.characterHead != nullptr)
      p_Context.headMorph = p_Context.characterHead->getComponent<MorphMeshComponent>().getLive();
  }

  p_Context.menuCharacterHead = nullptr;
  p_Context.menuHeadMorph = nullptr;
  p_Context.cameraRig = nullptr;
  p_Context.camera = nullptr;
  if (GameObject* menuCharacter = p_Context.menuCharacter)
  {
    p_Context.menuCharacterGear = menuCharacter->getComponent<Tessel::Core::CombatGearComponent>();
    p_Context.menuCharacterHead = menuCharacter->getChildByName(kHeadChild);
    if (p_Context.menuCharacterHead != nullptr)
      p_Context.menuHeadMorph = p_Context.menuCharacterHead->getComponent<MorphMeshComponent>().getLive();
    // The camera is a child of the rig, not of the menu character, so it can be looked up only
    // once the rig is found; otherwise it stays null from the reset above.
    p_Context.cameraRig = menuCharacter->getChildByName(kCameraRigChild);
    if (TESSEL_FATAL_ASSERT(p_Context.cameraRig != nullptr, "The menu character has no camera rig"))
      p_Context.camera = p_Context.cameraRig->getChildByName(kEditorCameraChild);
  }

  // Gender is worked out from the player's own head, not the menu character's. Without that head
  // morph the previous gender stays in force.
  if (p_Context.headMorph != nullptr)
  {
    const MorphConfigurationManager* manager = MorphConfigurationManager::getInstancePtr();
    const MorphConfiguration* configuration =
        manager != nullptr ? manager->getByName(p_Context.headMorph->getBaseMorphMeshConfigurationName()) : nullptr;
    // A missing manager or an unknown configuration counts as male, as does any template other
    // than kFemaleTemplateName.
    p_Context.gender = configuration != nullptr && configuration->getTemplateName() == kFemaleTemplateName ? 1u : 0u;
  }
  return p_Context.menuCharacter != nullptr && p_Context.character != nullptr;
}

// Applies one option to the morph and records it in the current look. Each branch first checks the
// option against every table it will index, then writes the look, then the morph, so a refused
// option leaves both unchanged. New branches should keep that order, because reapplyLook later
// rebuilds the head from what was recorded.
void setHeadFeature(uint8_t p_Option, Name32 p_Feature, MorphMeshComponent* p_Morph)
{
  // Without the head nothing is written: the look keeps matching the head it describes.
  if (!TESSEL_FATAL_ASSERT(p_Morph != nullptr, "MorphComponent not available"))
    return;
  MorphMeshComponent& morph = *p_Morph;
  CharacterLook& look = characterEditorContext.currentLook();

  if (p_Feature == Feature::kHair)
  {
    const LookTable<Name32>& models = byGender(kMaleHairModelNames, kFemaleHairModelNames);
    if (!optionInTable(models, p_Option))
      return;
    look.hairModel = p_Option;
    morph.setHairModelName(models[p_Option]);
    // A changed hair model is given the recorded hair colour again. If that index lies beyond the
    // table, entry 0 is used for the tint while the look keeps its own number; the table must
    // therefore hold at least one colour. Alpha goes separately into the albedo intensity.
    const glm::vec4 colour = kHairColors[look.hairColor < kHairColors.size() ? look.hairColor : 0u];
    morph.setHairTint(colour);
    morph.setHairAlbedoIntensity(colour.a);
  }
  else if (p_Feature == Feature::kBeard)
  {
    if (!optionInTable(kAttachmentMorphMeshNames, p_Option))
      return;
    look.beardIndex = p_Option;
    // Clearing first means a new beard replaces the old one and does not join it, which also keeps
    // it at the front for tintFirstAttachment.
    morph.clearAttachmentMorphMeshList();
    // The renderer makes the beard's mesh at the next generation.
    Tessel::Renderer::Resources::Ref mesh{0xFFFFFFFFu, 0xFFFFu, 0xFFFEu};
    morph.addAttachmentMorphMesh(kAttachmentMorphMeshNames[p_Option], mesh);
    // The beard is coloured from the look, while the hair colour branch tints a beard already
    // present. Beard and hair colour can therefore be applied in either order with the same
    // result.
    if (!morph.getAttachmentMorphMeshNameArray().empty())
      tintFirstAttachment(morph, kHairColors[look.hairColor < kHairColors.size() ? look.hairColor : 0u]);
  }
  else if (p_Feature == Feature::kHairColor)
  {
    if (!optionInTable(kHairColors, p_Option))
      return;
    look.hairColor = p_Option;
    const glm::vec4& colour = kHairColors[p_Option];
    morph.setHairTint(colour);
    morph.setHairAlbedoIntensity(colour.a);
    tintFirstAttachment(morph, colour);
  }
  else if (p_Feature == Feature::kSkinColor)
  {
    if (!optionInTable(kSkinColors, p_Option))
      return;
    look.skinColor = p_Option;
    morph.setSkinTint(kSkinColors[p_Option]);
  }
  else if (p_Feature == Feature::kSkinMaterial)
  {
    const LookTable<Name32>& materials = byGender(kMaleFaceMaterialNames, kFemaleFaceMaterialNames);
    if (!optionInTable(materials, p_Option))
      return;
    look.skinMaterial = p_Option;
    morph.setFaceMaterial(materials[p_Option]);
  }
  else if (p_Feature == Feature::kEyeColor)
  {
    if (!optionInTable(kEyeColors, p_Option))
      return;
    look.eyeColor = p_Option;
    morph.setEyeTint(kEyeColors[p_Option]);
  }
  else if (p_Feature == Feature::kEyebrowColor)
  {
    // Eyebrows share the hair colour table but have an index of their own, so changing the hair
    // colour leaves them as they are. The table's alpha is not passed on separately here.
    if (!optionInTable(kHairColors, p_Option))
      return;
    look.eyebrowColor = p_Option;
    morph.setEyebrowTint(kHairColors[p_Option]);
  }
  else if (p_Feature == Feature::kAge)
  {
    if (!optionInTable(kAgeSteps, p_Option))
      return;
    look.ageIndex = p_Option;
    // The mesh age and the displacement age take the same value and have to be changed together;
    // setHeadPreset sets the same pair.
    morph.setMorphMeshAge(kAgeSteps[p_Option]);
    morph.setMorphMeshDisplacementAge(kAgeSteps[p_Option]);
  }
  else if (p_Feature == Feature::kFullness)
  {
    const LookTable<float>& skinny = byGender(kMaleSkinninessSteps, kFemaleSkinninessSteps);
    const LookTable<float>& fullness = byGender(kMaleFullnessSteps, kFemaleFullnessSteps);
    // Skinniness and fullness are two halves of one option, so both tables must hold it before
    // either value is applied.
    if (!optionInTable(skinny, p_Option) || !optionInTable(fullness, p_Option))
      return;
    look.fullnessIndex = p_Option;
    morph.setMorphMeshDisplacementSkinny(skinny[p_Option]);
    morph.setMorphMeshDisplacementFullness(fullness[p_Option]);
  }
  else if (const int32_t position = shapeFeaturePosition(p_Feature); position >= 0)
  {
    const LookTable<Name32>& configurations = byGender(kMaleEditorHeadConfigurations, kFemaleEditorHeadConfigurations);
    const bool eyebrows = p_Feature == Feature::kEyebrows;
    // Eyebrows need a material as well as a shape under the same option number. Both tables are
    // checked before anything is written, so the shape cannot change without its material.
    if (eyebrows && !TESSEL_FATAL_ASSERT(p_Option < kEyebrowMaterialNames.size(),
                                         "index accessing the Eyebrow Material is out of range"))
      return;
    if (!optionInTable(configurations, p_Option))
      return;
    look.shapeFeatures[position] = p_Option;
    // Only the weights of p_Feature are requested from the configuration, which lets a head
    // combine, for example, the nose of option 2 with the chin of option 5.
    morph.copyFeatureWeightsFromBaseConfigurationAndUpdate(configurations[p_Option], p_Feature);
    if (eyebrows)
      morph.setEyebrowMaterialName(kEyebrowMaterialNames[p_Option]);
  }
  else
  {
    // Reached by a feature that has no branch above and is absent from kHeadFeatureNames; neither
    // the look nor the morph has been changed.
    TESSEL_FATAL_FAIL("Function called for unsupported Feature.");
  }
}

// Rebuilds the head from a preset and translates the preset's names, weights and tints back into
// option numbers, so the look describes it in the same terms as a hand-edited one. facePreset and
// editMode are not written here; they remain the caller's business.
void setHeadPreset(uint8_t p_Preset, MorphMeshComponent* p_Morph)
{
  if (!TESSEL_FATAL_ASSERT(p_Morph != nullptr, "MorphComponent not available"))
    return;
  const LookTable<Name32>& presets = byGender(kMalePresetHeadConfigurations, kFemalePresetHeadConfigurations);
  // Only this table's length is checked, yet the same number indexes the preset hair, material,
  // weight, attachment and age tables below. They have to stay parallel, with an entry for every
  // preset.
  if (!TESSEL_FATAL_ASSERT(p_Preset < presets.size(), "Head preset index is out of range"))
    return;
  const Name32 name = presets[p_Preset];
  // The preset's configuration must be known before the head is touched: a missing one would
  // leave a head rebuilt from nothing under an old look.
  const MorphConfigurationManager* manager = MorphConfigurationManager::getInstancePtr();
  const MorphConfiguration* configuration = manager != nullptr ? manager->getByName(name) : nullptr;
  if (!TESSEL_FATAL_ASSERT(configuration != nullptr, "Morph configuration of the head preset is missing"))
    return;

  MorphMeshComponent& morph = *p_Morph;
  morph.clearAttachmentMorphMeshList();
  morph.setBaseMorphMeshConfigurationNameNoGenerate(name);
  morph.regenerateAllAttachmentMorphMeshes();

  CharacterLook& look = characterEditorContext.currentLook();
  const LookTable<Name32>& shapeConfigurations = byGender(kMaleEditorHeadConfigurations, kFemaleEditorHeadConfigurations);
  // The shapes are only recorded, not applied, since the head already has them from the base
  // configuration set above. A later reapplyLook in an edit mode needs these numbers to restore
  // them one by one.
  for (size_t i = 0u; i < kHeadFeatureNames.size(); ++i)
    look.shapeFeatures[i] = findName(shapeConfigurations, configuration->getBlueprintName(static_cast<uint32_t>(i)));

  // If the preset's hair model is at position 5 of the gender's table, findName returns 5, and
  // setHeadFeature stores 5 in the look and puts that model on the head. For the moment the hair
  // has the previous look's colour; the hair colour step further down replaces it.
  setHeadFeature(findName(byGender(kMaleHairModelNames, kFemaleHairModelNames),
                          byGender(kMalePresetHairModels, kFemalePresetHairModels)[p_Preset]),
                 Feature::kHair, p_Morph);
  setHeadFeature(findName(byGender(kMaleFaceMaterialNames, kFemaleFaceMaterialNames),
                          byGender(kMalePresetFaceMaterials, kFemalePresetFaceMaterials)[p_Preset]),
                 Feature::kSkinMaterial, p_Morph);
  setHeadFeature(findWeights(byGender(kMaleSkinninessSteps, kFemaleSkinninessSteps),
                             byGender(kMaleFullnessSteps, kFemaleFullnessSteps),
                             byGender(kMalePresetSkinniness, kFemalePresetSkinniness)[p_Preset],
                             byGender(kMalePresetFullness, kFemalePresetFullness)[p_Preset]),
                 Feature::kFullness, p_Morph);
  morph.clearAttachmentMorphMeshList();
  setHeadFeature(findName(kAttachmentMorphMeshNames, byGender(kMalePresetAttachments, kFemalePresetAttachments)[p_Preset]),
                 Feature::kBeard, p_Morph);

  // The age is set directly, so the head shows the preset's exact value even when it is not one of
  // kAgeSteps.
  const float age = byGender(kMalePresetAges, kFemalePresetAges)[p_Preset];
  morph.setMorphMeshAge(age);
  morph.setMorphMeshDisplacementAge(age);
  // The age option follows the age the head now shows, so that a later re-apply of the look
  // (after an edit, a gender switch or an undo) keeps it.
  for (size_t i = 0u; i < kAgeSteps.size(); ++i)
  {
    // Compares with a small tolerance because exact equality is unreliable for floats: 0.5004
    // still counts as a step of 0.5. If no step is that close, ageIndex keeps its earlier value.
    if (std::fabs(kAgeSteps[i] - age) < 0.001f)
    {
      look.ageIndex = static_cast<uint8_t>(i);
      break;
    }
  }

  // Colours come after the hair and beard so that this call retints both with the preset's colour.
  // What is applied is the matching table entry, which may differ from the configuration's tint by
  // up to 0.05 per channel.
  setHeadFeature(findTint(kHairColors, configuration->getHairTint()), Feature::kHairColor, p_Morph);
  setHeadFeature(findTint(kSkinColors, configuration->getSkinTint()), Feature::kSkinColor, p_Morph);
  setHeadFeature(findTint(kEyeColors, configuration->getEyeTint()), Feature::kEyeColor, p_Morph);
  setHeadFeature(findTint(kHairColors, configuration->getEyebrowTint()), Feature::kEyebrowColor, p_Morph);
}

// Tells the grids which option to mark. Skin material, age and fullness are not handled and give
// false; refreshOptionDots reads age and fullness from the look directly.
bool isCurrentOption(uint8_t p_Option, Name32 p_Feature)
{
  const CharacterLook& look = characterEditorContext.currentLook();
  if (p_Feature == Feature::kHair)
    return look.hairModel == p_Option;
  if (p_Feature == Feature::kFace)
    return look.facePreset == p_Option;
  // The numbers used with shapeFeatures are positions in kHeadFeatureNames: nose 0, eyes 1, mouth
  // 2, chin 3, cheeks 4, ears 5, eyebrows 6.
  if (p_Feature == Feature::kEyes)
    return look.shapeFeatures[1] == p_Option;
  if (p_Feature == Feature::kEyebrows)
    return look.shapeFeatures[6] == p_Option;
  if (p_Feature == Feature::kBeard)
    return look.beardIndex == p_Option;
  if (p_Feature == Feature::kCheeks)
    return look.shapeFeatures[4] == p_Option;
  if (p_Feature == Feature::kChin)
    return look.shapeFeatures[3] == p_Option;
  if (p_Feature == Feature::kNose)
    return look.shapeFeatures[0] == p_Option;
  if (p_Feature == Feature::kMouth)
    return look.shapeFeatures[2] == p_Option;
  if (p_Feature == Feature::kEars)
    return look.shapeFeatures[5] == p_Option;
  if (p_Feature == Feature::kOutfit)
    return look.outfitIndex == p_Option;
  if (p_Feature == Feature::kHairColor)
    return look.hairColor == p_Option;
  if (p_Feature == Feature::kSkinColor)
    return look.skinColor == p_Option;
  if (p_Feature == Feature::kEyebrowColor)
    return look.eyebrowColor == p_Option;
  if (p_Feature == Feature::kEyeColor)
    return look.eyeColor == p_Option;
  return false;
}

void CharacterEditorGameState::preloadEditorTextures()
{
  // The flag belongs to this state object, so repeated calls on it return at once. Both genders
  // are preloaded, so a gender switch needs no second pass.
  if (m_TexturesPreloaded)
    return;
  using Tessel::Core::MorphMeshBuilder;
  for (const Name32 model : kMaleHairModelNames)
    MorphMeshBuilder::preloadTexturesFromModelName(model, MorphMeshBuilder::PreloadAll);
  for (const Name32 model : kFemaleHairModelNames)
    MorphMeshBuilder::preloadTexturesFromModelName(model, MorphMeshBuilder::PreloadAll);
  for (const Name32 material : kMaleFaceMaterialNames)
    MorphMeshBuilder::preloadTexturesFromMaterialName(material, MorphMeshBuilder::PreloadAll);
  for (const Name32 material : kFemaleFaceMaterialNames)
    MorphMeshBuilder::preloadTexturesFromMaterialName(material, MorphMeshBuilder::PreloadAll);
  m_TexturesPreloaded = true;
}

// Puts the stored look back on a head, for instance after the morph has been replaced. A null
// morph is reported by the functions called and changes nothing.
void reapplyLook(Tessel::Core::MorphMeshComponent* p_Morph)
{
  const CharacterLook& look = characterEditorContext.currentLook();
  // Mode 0 means an unedited preset, which is rebuilt whole from facePreset. Modes 1 and 2 apply
  // the recorded options one at a time, and any higher value leaves the head alone.
  if (look.editMode == 0u)
  {
    setHeadPreset(look.facePreset, p_Morph);
    return;
  }
  if (look.editMode > 2u)
    return;
  // setHeadFeature writes into the look it applies, so the options are read first.
  const CharacterLook options = look;
  // The options are applied on top of whatever base configuration the morph already has; this path
  // does not change the base.
  setHeadFeature(options.hairModel, Feature::kHair, p_Morph);
  setHeadFeature(options.beardIndex, Feature::kBeard, p_Morph);
  setHeadFeature(options.hairColor, Feature::kHairColor, p_Morph);
  setHeadFeature(options.skinColor, Feature::kSkinColor, p_Morph);
  setHeadFeature(options.skinMaterial, Feature::kSkinMaterial, p_Morph);
  setHeadFeature(options.eyeColor, Feature::kEyeColor, p_Morph);
  setHeadFeature(options.ageIndex, Feature::kAge, p_Morph);
  setHeadFeature(options.fullnessIndex, Feature::kFullness, p_Morph);
  setHeadFeature(options.eyebrowColor, Feature::kEyebrowColor, p_Morph);
  // sizeof gives bytes, which equals the number of entries only while shapeFeatures is an array of
  // one-byte options. A wider element type would need a different bound.
  for (size_t i = 0; i < kHeadFeatureNames.size() && i < sizeof(options.shapeFeatures); ++i)
    setHeadFeature(options.shapeFeatures[i], kHeadFeatureNames[i], p_Morph);
}
} // namespace Vantrel
