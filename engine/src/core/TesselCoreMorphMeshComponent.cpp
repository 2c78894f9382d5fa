/*
 * Holds the look of a morph mesh and can draw a random one from preset tables. Public operations
 * first write themselves to the call transcript; plain setters then just store their value, while
 * operations that ask for an update also call generate(). The random path works in two passes: it
 * draws an index for each table, then resolves the indices into names, tints and weights. The
 * caller gets the indices back and can look the same options up in its tables.
 */
#include "TesselCoreMorphMeshComponent.h"

#include "TesselCoreCallTranscript.h"
#include "TesselCoreMorphConfiguration.h"
#include "TesselMath2Util.h"

namespace Tessel::Core
{
namespace
{
using Foundation::StringUtil;

Foundation::String colourText(const glm::vec4& p_Colour)
{
  return StringUtil::toString(p_Colour.r) + " " + StringUtil::toString(p_Colour.g) + " " + StringUtil::toString(p_Colour.b) +
         " " + StringUtil::toString(p_Colour.a);
}

// An option drawn uniformly; 0 for an empty table, without a draw.
template <typename T>
uint8_t drawUniform(const MorphMeshComponent::PresetTable<T>& p_Table)
{
  if (p_Table.empty())
    return 0u;
  // The upper bound is the last index: four options ask for 0 to 3. The result is one byte, so a
  // table must not exceed 256 options.
  return static_cast<uint8_t>(Math2::Util::randomInt(0, static_cast<int32_t>(p_Table.size()) - 1));
}

// An option drawn by weight; with no positive weight every option is as likely. Never past
// p_Limit options (the table the option selects from).
uint8_t drawWeighted(const MorphMeshComponent::PresetTable<float>& p_Weights, size_t p_Limit)
{
  const size_t count = std::min(p_Weights.size(), p_Limit);
  if (count == 0u)
    return 0u;
  float total = 0.0f;
  // Negative weights count as zero, here and in the walk below, so they cannot lower the total.
  for (size_t i = 0u; i < count; ++i)
    total += std::max(p_Weights[i], 0.0f);
  // Drawn before the total is tested, so a non-empty table uses exactly one random number
  // whichever branch follows.
  const int32_t draw = Math2::Util::randomInt(0, 32767);
  if (total <= 0.0f)
    return static_cast<uint8_t>(static_cast<size_t>(draw) % count);
  // Dividing by 32768 keeps the value below the total. With weights 1, 0, 3 and a draw of 16384 it
  // starts at 2; option 0 takes off 1, option 1 is passed over, and the remaining 1 is below 3, so
  // option 2 is chosen.
  float remaining = static_cast<float>(draw) / 32768.0f * total;
  for (size_t i = 0u; i < count; ++i)
  {
    const float weight = std::max(p_Weights[i], 0.0f);
    if (weight > 0.0f && remaining < weight)
      return static_cast<uint8_t>(i);
    remaining -= weight;
  }
  // Rounding left the draw past the last weight: the last option that has one.
  for (size_t i = count; i > 0u; --i)
  {
    if (p_Weights[i - 1u] > 0.0f)
      return static_cast<uint8_t>(i - 1u);
  }
  return 0u;
}

template <typename T>
T entryOr(const MorphMeshComponent::PresetTable<T>& p_Table, uint8_t p_Index, const T& p_Default)
{
  // Completes the draws above: an empty table yields index 0, which is out of range here and so
  // gives the default.
  return p_Index < p_Table.size() ? p_Table[p_Index] : p_Default;
}
} // namespace

void MorphMeshComponent::recordCall(const char* p_Operation) const
{
  // Tested first so that no text is built while the transcript is off; the other overloads do the
  // same.
  if (CallTranscript::isEnabled())
    CallTranscript::record(Foundation::String("MorphMeshComponent::") + p_Operation);
}

void MorphMeshComponent::recordCall(const char* p_Operation, Foundation::Name32 p_Name) const
{
  if (CallTranscript::isEnabled())
    CallTranscript::record(Foundation::String("MorphMeshComponent::") + p_Operation + " " + p_Name.getString());
}

void MorphMeshComponent::recordCall(const char* p_Operation, float p_Value) const
{
  if (CallTranscript::isEnabled())
    CallTranscript::record(Foundation::String("MorphMeshComponent::") + p_Operation + " " + StringUtil::toString(p_Value));
}

void MorphMeshComponent::recordCall(const char* p_Operation, const glm::vec4& p_Colour) const
{
  if (CallTranscript::isEnabled())
    CallTranscript::record(Foundation::String("MorphMeshComponent::") + p_Operation + " " + colourText(p_Colour));
}

void MorphMeshComponent::copyPresetFromComponentAndGenerate(const MorphMeshComponent& p_Source)
{
  recordCall("copyPresetFromComponentAndGenerate");
  // Copying from itself skips the assignments but still regenerates. Members are listed one by
  // one, so a new setting that belongs to the preset must be added here too.
  if (&p_Source != this)
  {
    m_BaseConfigurationName = p_Source.m_BaseConfigurationName;
    m_AddOnFlags = p_Source.m_AddOnFlags;
    m_TintBodyFeature = p_Source.m_TintBodyFeature;
    m_FaceMaterialName = p_Source.m_FaceMaterialName;
    m_HairModelName = p_Source.m_HairModelName;
    m_SkinTint = p_Source.m_SkinTint;
    m_HairTint = p_Source.m_HairTint;
    m_EyeTint = p_Source.m_EyeTint;
    m_EyebrowTint = p_Source.m_EyebrowTint;
    m_Age = p_Source.m_Age;
    m_DisplacementAge = p_Source.m_DisplacementAge;
    m_HairAlbedoIntensity = p_Source.m_HairAlbedoIntensity;
    m_DisplacementSkinny = p_Source.m_DisplacementSkinny;
    m_DisplacementFullness = p_Source.m_DisplacementFullness;
    m_EyebrowMaterialName = p_Source.m_EyebrowMaterialName;
    m_FeatureWeightsConfigurations = p_Source.m_FeatureWeightsConfigurations;
    m_RandomShapeConfigurations = p_Source.m_RandomShapeConfigurations;
    m_Attachments = p_Source.m_Attachments;
  }
  generate();
}

// Stores the name without calling generate(), as the plain setters after it do; a caller that
// changes several settings can then regenerate once.
void MorphMeshComponent::setFaceMaterial(Foundation::Name32 p_Name)
{
  recordCall("setFaceMaterial", p_Name);
  m_FaceMaterialName = p_Name;
}

void MorphMeshComponent::setHairAlbedoIntensity(float p_Intensity)
{
  recordCall("setHairAlbedoIntensity", p_Intensity);
  m_HairAlbedoIntensity = p_Intensity;
}

void MorphMeshComponent::setMorphMeshDisplacementSkinny(float p_Weight)
{
  recordCall("setMorphMeshDisplacementSkinny", p_Weight);
  m_DisplacementSkinny = p_Weight;
}

void MorphMeshComponent::setMorphMeshDisplacementFullness(float p_Weight)
{
  recordCall("setMorphMeshDisplacementFullness", p_Weight);
  m_DisplacementFullness = p_Weight;
}

void MorphMeshComponent::setEyebrowMaterialName(Foundation::Name32 p_Name)
{
  recordCall("setEyebrowMaterialName", p_Name);
  m_EyebrowMaterialName = p_Name;
}

void MorphMeshComponent::setBaseMorphMeshConfigurationNameNoGenerate(Foundation::Name32 p_Name)
{
  recordCall("setBaseMorphMeshConfigurationNameNoGenerate", p_Name);
  m_BaseConfigurationName = p_Name;
}

Foundation::Name32 MorphMeshComponent::getBaseMorphConfigurationTemplateName() const
{
  // Blank is returned both when there is no manager and when the base configuration's name is
  // unknown to it.
  const MorphConfigurationManager* manager = MorphConfigurationManager::getInstancePtr();
  const MorphConfiguration* configuration = manager != nullptr ? manager->getByName(m_BaseConfigurationName) : nullptr;
  return configuration != nullptr ? configuration->getTemplateName() : Foundation::Name32::Blank;
}

void MorphMeshComponent::copyFeatureWeightsFromBaseConfigurationAndUpdate(Foundation::Name32 p_Configuration,
                                                                          Foundation::Name32 p_Feature)
{
  if (CallTranscript::isEnabled())
  {
    CallTranscript::record("MorphMeshComponent::copyFeatureWeightsFromBaseConfigurationAndUpdate " +
                           p_Configuration.getString() + " " + p_Feature.getString());
  }
  // Each feature has one source configuration, so a second call for the same feature replaces the
  // first.
  m_FeatureWeightsConfigurations[p_Feature.getHash()] = p_Configuration;
  generate();
}

Foundation::Name32 MorphMeshComponent::getFeatureWeightsConfiguration(Foundation::Name32 p_Feature) const
{
  const auto found = m_FeatureWeightsConfigurations.find(p_Feature.getHash());
  return found != m_FeatureWeightsConfigurations.end() ? found->second : Foundation::Name32::Blank;
}

void MorphMeshComponent::regenerateHeadMorphMesh()
{
  recordCall("regenerateHeadMorphMesh");
  // There is no separate path for the head: this runs the full generate().
  generate();
}

void MorphMeshComponent::regenerateAllAttachmentMorphMeshes()
{
  recordCall("regenerateAllAttachmentMorphMeshes");
  // Each attachment is replaced by a fresh one with the same type and name and no mesh instance.
  // generate() is not called here.
  for (AttachmentMorphMesh& attachment : m_Attachments)
    attachment = AttachmentMorphMesh(attachment.getTypeName(), attachment.getAttachmentName(), kNoMeshInstance);
}

void MorphMeshComponent::generateRandomHeadFromPresets(const GenerateFromPresetsInput& p_Input, PresetIndices& p_Result)
{
  recordCall("generateRandomHeadFromPresets");
  // The order of the draws is part of the result: with the same random sequence, moving or adding
  // one changes all that follow. Empty tables use no random number.
  PresetIndices chosen;
  // Each slot draws on its own, so several may end up with the same configuration.
  for (uint8_t& slot : chosen.shapeFeatures)
    slot = drawUniform(p_Input.shapeConfigurations);
  chosen.skinColor = drawUniform(p_Input.skinColors);
  // Weights beyond the ages are ignored: five weights for three ages choose among the first three
  // only.
  chosen.ageIndex = drawWeighted(p_Input.ageWeights, p_Input.ages.size());
  chosen.skinMaterial = drawWeighted(p_Input.faceMaterialWeights, p_Input.faceMaterials.size());
  // One index picks from both the skinny and the fullness table, so the shorter one sets the
  // limit. With 4 and 3 values only options 0 to 2 can come up.
  chosen.fullnessIndex =
      drawWeighted(p_Input.fullnessWeights, std::min(p_Input.skinnyValues.size(), p_Input.fullnessValues.size()));
  chosen.eyeColor = drawUniform(p_Input.eyeColors);
  chosen.hairModel = drawUniform(p_Input.hairModels);
  chosen.hairColor = drawUniform(p_Input.hairColors);
  chosen.beardIndex = p_Input.attachments != nullptr ? drawUniform(*p_Input.attachments) : 0u;
  // The eyebrows take the hair's colour and need no draw of their own.
  chosen.eyebrowColor = chosen.hairColor;

  // Features assigned earlier from a configuration are dropped, so they do not mix with the newly
  // drawn shapes.
  m_FeatureWeightsConfigurations.clear();
  for (size_t slot = 0u; slot < m_RandomShapeConfigurations.size(); ++slot)
  {
    // The drawn indices are read by the same slot number, so shapeFeatures must have at least as
    // many slots as this member.
    m_RandomShapeConfigurations[slot] =
        entryOr(p_Input.shapeConfigurations, chosen.shapeFeatures[slot], Foundation::Name32::Blank);
  }
  // From here on an empty table gives a neutral value: white for tints, blank for names and zero
  // for age, skinny and fullness.
  m_SkinTint = entryOr(p_Input.skinColors, chosen.skinColor, glm::vec4(1.0f));
  m_FaceMaterialName = entryOr(p_Input.faceMaterials, chosen.skinMaterial, Foundation::Name32::Blank);
  m_Age = entryOr(p_Input.ages, chosen.ageIndex, 0.0f);
  m_DisplacementAge = m_Age;
  m_DisplacementSkinny = entryOr(p_Input.skinnyValues, chosen.fullnessIndex, 0.0f);
  m_DisplacementFullness = entryOr(p_Input.fullnessValues, chosen.fullnessIndex, 0.0f);
  m_EyeTint = entryOr(p_Input.eyeColors, chosen.eyeColor, glm::vec4(1.0f));
  m_HairModelName = entryOr(p_Input.hairModels, chosen.hairModel, Foundation::Name32::Blank);
  m_HairTint = entryOr(p_Input.hairColors, chosen.hairColor, glm::vec4(1.0f));
  // The alpha of the hair colour serves as the albedo intensity; with no hair colours the white
  // default makes it 1.
  m_HairAlbedoIntensity = m_HairTint.a;
  m_EyebrowTint = m_HairTint;
  // Old attachments go even when the input has no attachment table, so none is left over from the
  // previous look.
  m_Attachments.clear();
  if (p_Input.attachments != nullptr)
  {
    // A table that is present but empty still adds an attachment, with a blank name.
    const Foundation::Name32 attachment = entryOr(*p_Input.attachments, chosen.beardIndex, Foundation::Name32::Blank);
    m_Attachments.emplace_back(kHeadAttachmentType, attachment, kNoMeshInstance);
    // The attachment is coloured like the hair, so this must come after the hair tint has been
    // chosen.
    m_Attachments.back().setAttachmentTint(m_HairTint);
  }
  generate();
  // The caller's indices are replaced as a whole, and only after generate() has returned.
  p_Result = chosen;
}
} // namespace Tessel::Core
