/*
 * Loads quality presets and post-processing values into the live settings and holds the setters
 * that switch between them. _loadQualitySettings acts on the current quality level: a preset level
 * or a named file is parsed straight into ms_QualitySettings, while the custom level parses all
 * presets and picks a record per category. Limits are applied after parsing. Setters store the new
 * level first, because the load reads it back, and most of them also flag a configuration reload.
 * The post-processing part reads the settings document and passes its values on to
 * g_FrameParameters.
 */
#include "TesselRendererFoundationName.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererLogging.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSettingsJson.h"
#include "TesselRendererVulkanState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Tessel::Renderer::Settings
{
namespace
{
const char* qualityBoolText(bool p_Value)
{
  return p_Value ? "true" : "false";
}

// One present category object of a quality settings file: looks its keys up through their
// Names, stores the values read and logs each one. A value of the wrong type keeps the target
// as it was (a switch turns off), with one warning naming the file and the key.
class QualityCategoryReader
{
public:
  // The category and both texts are kept by reference or pointer, so they must outlive the reader.
  // A category that is not an object is reported once, here, and find then returns null for its
  // keys.
  QualityCategoryReader(const Foundation::JsonValue& p_Category, const char* p_File, const char* p_CategoryName)
      : m_Category(p_Category), m_File(p_File), m_CategoryName(p_CategoryName)
  {
    if (!m_Category.IsObject())
      Internal::warnWrongType(m_File, m_CategoryName, "an object", "the values already in use");
  }

  // Sets m_KeyText before looking, as log and warnKept name the key of the latest call. Each read
  // method therefore starts with find.
  const Foundation::JsonValue* find(const char* p_Key)
  {
    const Foundation::Name name(p_Key);
    m_KeyText = name.c_str();
    if (!m_Category.IsObject())
      return nullptr;
    const auto member = m_Category.FindMember(m_KeyText);
    return member != m_Category.MemberEnd() ? &member->value : nullptr;
  }

  void readUint(const char* p_Key, uint32_t& p_Target)
  {
    const Foundation::JsonValue* value = find(p_Key);
    if (value == nullptr)
      return;
    char text[16];
    // The text is prepared for both outcomes: the new number for the log line, or the current one
    // for the warning that it is kept.
    snprintf(text, sizeof(text), "%u", value->IsUint() ? value->GetUint() : p_Target);
    if (!value->IsUint())
      return warnKept("a whole number", text);
    p_Target = value->GetUint();
    log(text);
  }

  void readFloat(const char* p_Key, float& p_Target)
  {
    const Foundation::JsonValue* value = find(p_Key);
    if (value == nullptr)
      return;
    if (value->IsNumber())
      p_Target = value->GetFloat();
    char text[64];
    // Formatted after the assignment, so it shows the new value if one was taken and the old one
    // otherwise.
    snprintf(text, sizeof(text), "%.8f", double(p_Target));
    if (!value->IsNumber())
      return warnKept("a number", text);
    log(text);
  }

  // Only the literal true reads as true.
  void readBool(const char* p_Key, bool& p_Target)
  {
    const Foundation::JsonValue* value = find(p_Key);
    if (value == nullptr)
      return;
    // Unlike the other read methods, a wrong type changes the target here: it becomes false, even
    // if it was true. The warning is then followed by the usual log line.
    p_Target = value->IsBool() && value->GetBool();
    if (!value->IsBool())
      warnKept("true or false", qualityBoolText(p_Target));
    log(qualityBoolText(p_Target));
  }

  void readUvec2(const char* p_Key, glm::uvec2& p_Target)
  {
    const Foundation::JsonValue* value = find(p_Key);
    if (value == nullptr)
      return;
    // Array, length and element types are tested in this order because a later test is valid only
    // when the earlier ones hold. Further elements are ignored.
    if (!value->IsArray() || value->Size() < 2u || !(*value)[0].IsUint() || !(*value)[1].IsUint())
    {
      char text[48];
      snprintf(text, sizeof(text), "(%u, %u)", p_Target.x, p_Target.y);
      return warnKept("an array of two whole numbers", text);
    }
    p_Target = glm::uvec2((*value)[0].GetUint(), (*value)[1].GetUint());
    Logging::logMessage(Logging::kInfo, "%s = '(%u, %u)'", m_KeyText, p_Target.x, p_Target.y);
  }

  // With p_AboveZero a side of 0 is refused like a value of the wrong type.
  void readUvec3(const char* p_Key, glm::uvec3& p_Target, bool p_AboveZero = false)
  {
    const Foundation::JsonValue* value = find(p_Key);
    if (value == nullptr)
      return;
    const bool wholeNumbers = value->IsArray() && value->Size() >= 3u && (*value)[0].IsUint() && (*value)[1].IsUint() &&
                              (*value)[2].IsUint();
    // wholeNumbers is tested first, so the elements are fetched only once they are known to be
    // there and unsigned. With p_AboveZero, [160, 0, 64] is refused and the old size stays.
    if (!wholeNumbers ||
        (p_AboveZero && ((*value)[0].GetUint() == 0u || (*value)[1].GetUint() == 0u || (*value)[2].GetUint() == 0u)))
    {
      char text[64];
      snprintf(text, sizeof(text), "(%u, %u, %u)", p_Target.x, p_Target.y, p_Target.z);
      return warnKept(p_AboveZero ? "an array of three whole numbers above 0" : "an array of three whole numbers", text);
    }
    p_Target = glm::uvec3((*value)[0].GetUint(), (*value)[1].GetUint(), (*value)[2].GetUint());
    Logging::logMessage(Logging::kInfo, "%s = '(%u, %u, %u)'", m_KeyText, p_Target.x, p_Target.y, p_Target.z);
  }

  // The whole number is logged; its low 8 bits are stored. A present category without the key
  // clears the flags.
  void readFeatureFlags(const char* p_Key, uint8_t& p_Target)
  {
    const Foundation::JsonValue* value = find(p_Key);
    if (value == nullptr)
    {
      p_Target = 0u;
      return;
    }
    char text[16];
    if (!value->IsUint())
    {
      snprintf(text, sizeof(text), "%u", unsigned(p_Target));
      return warnKept("a whole number", text);
    }
    // 511 is logged as 511 and stored as 255; 256 is stored as 0.
    const uint32_t read = value->GetUint();
    p_Target = static_cast<uint8_t>(read & 0xFFu);
    snprintf(text, sizeof(text), "%u", read);
    log(text);
  }

private:
  void log(const char* p_ValueText) { Logging::logMessage(Logging::kInfo, "%s = '%s'", m_KeyText, p_ValueText); }
  void warnKept(const char* p_Expected, const char* p_ValueText)
  {
    // The key is shown with its category, such as "shadows/pssm_split_count", since names like
    // "enabled" occur in several categories.
    const Foundation::String key = Foundation::String(m_CategoryName) + "/" + m_KeyText;
    Internal::warnWrongType(m_File, key.c_str(), p_Expected, (Foundation::String("'") + p_ValueText + "'").c_str());
  }

  const Foundation::JsonValue& m_Category;
  const char* m_File;
  const char* m_CategoryName;
  const char* m_KeyText = "";
};

// p_Document must be an object, as rapidjson's FindMember requires; the callers test that first.
// The result points into the document and must not outlive it.
const Foundation::JsonValue* findCategory(const Foundation::JsonDocument& p_Document, const char* p_Category)
{
  const auto member = p_Document.FindMember(p_Category);
  return member != p_Document.MemberEnd() ? &member->value : nullptr;
}

// Appends to the target's list without looking for names already in it. A caller that loads again
// has to clear the list first, as loadPresetQualitySettings does.
void readShaderFeatures(const Foundation::JsonValue& p_Features, const char* p_File, QualitySettings& p_Target)
{
  const Foundation::JsonValue& shaderFeatures = p_Features;
  TESSELR_ASSERT(shaderFeatures.IsArray());
  if (!shaderFeatures.IsArray())
    return;
  // One warning covers the whole array, however many entries are skipped.
  bool warned = false;
  for (const Foundation::JsonValue& element : p_Features.GetArray())
  {
    const bool valid = element.IsObject() && element.HasMember("name") && element["name"].IsString() &&
                       element.HasMember("value") && element["value"].IsUint();
    if (!valid)
    {
      if (!warned)
        Internal::warnWrongType(p_File, "shader_features",
                                "an array of objects with a text \"name\" and a whole \"value\"",
                                "only the entries that are");
      warned = true;
      continue;
    }
    const auto name = element.FindMember("name");
    const auto value = element.FindMember("value");
    ShaderFeature feature;
    feature.name.assign(name->value.GetString(), name->value.GetStringLength());
    feature.value = value->value.GetUint();
    p_Target.shaderFeatures.push_back(feature);
  }
}

// Applied to the live record after parsing, since the readers store a file's numbers unchecked
// against these limits.
void clampQualitySettings(QualitySettings& p_Settings)
{
  ShadowSettings& shadows = p_Settings.shadows;
  shadows.pssmSplitCount = std::min(shadows.pssmSplitCount, 5u);
  shadows.maxDynamicShadowCastingLights = std::min(shadows.maxDynamicShadowCastingLights, 16u);
  // Uses the total that was just limited, so the order matters. A file with 20 lights and 18 per
  // frame ends at 16 and 16; the other way round 18 would remain, above the total.
  shadows.maxDynamicShadowCastingLightsPerFrame =
      std::min(shadows.maxDynamicShadowCastingLightsPerFrame, shadows.maxDynamicShadowCastingLights);
  p_Settings.streaming.minQualityLevel = std::min(p_Settings.streaming.minQualityLevel, 4u);
  p_Settings.streaming.maxQualityLevel = std::min(p_Settings.streaming.maxQualityLevel, 4u);
}

// Used on the two paths where no preset file fills the live feature list: the custom level and a
// settings document that names no file. The list was cleared shortly before, so the entry is not
// doubled.
void appendVolumetricCloudsFeature()
{
  ShaderFeature feature;
  feature.name = "GLOBAL_FEAT_VOLUMETRIC_CLOUDS";
  feature.value = 1u;
  ms_QualitySettings.shaderFeatures.push_back(feature);
}

// With the working directory "/opt/app/" the name "mine" gives
// "/opt/app/config/mine.quality_settings.json". The directory has to end in a slash, which
// initWorkingDirectory ensures.
Foundation::String presetPath(const char* p_PresetName)
{
  return ms_WorkingDirectory + "config/" + p_PresetName + ".quality_settings.json";
}

// The category levels pick one of the four preset records; a level past them takes the last.
uint32_t presetIndex(uint32_t p_CategoryLevel)
{
  // With four presets, level 7 gives index 3.
  return std::min(p_CategoryLevel, kQualityPresetCount - 1u);
}

// Mixes presets: shadows may come from one file and streaming from another. Everything else the
// four files set, such as the ssr or ssao switches, is dropped with the local array, and the live
// values stay.
void loadCustomQualitySettings()
{
  QualitySettings presets[kQualityPresetCount];
  // The result is not checked. A preset whose file cannot be used keeps the initial values of its
  // record.
  for (uint32_t i = 0u; i < kQualityPresetCount; ++i)
    _parseQualitySettingsFile(presetPath(kQualityPresetNames[i]), presets[i]);
  appendVolumetricCloudsFeature();

  QualitySettings& live = ms_QualitySettings;
  live.shadows = presets[presetIndex(live.shadowsQualityLevel)].shadows;
  live.volumetrics = presets[presetIndex(live.volumetricsQualityLevel)].volumetrics;
  live.streaming = presets[presetIndex(live.streamingQualityLevel)].streaming;
  // Just this one field is taken over, so the live occlusion culling switch is left alone.
  live.general.mipStrippingLevel = presets[presetIndex(live.generalQualityLevel)].general.mipStrippingLevel;
}

// Clamps a category level into the preset range, with a warning when it was outside.
uint32_t clampCategoryLevel(uint32_t p_QualityLevel, const char* p_Category)
{
  if (p_QualityLevel < kQualityPresetCount)
    return p_QualityLevel;
  Logging::logMessage(Logging::kWarning, "%s quality level %u out of range, clamped to %u...", p_Category, p_QualityLevel,
                      kQualityPresetCount - 1u);
  return kQualityPresetCount - 1u;
}

void requestConfigurationReload()
{
  // This only raises a flag; the renderer's reconfiguration is not done here.
  System::ms_ConfigurationReloadPending = 1u;
}

// Stores a different category level and reloads the quality settings.
void setCategoryLevel(uint32_t QualitySettings::*p_Level, uint32_t p_QualityLevel, const char* p_Category,
                      bool p_RequestReload)
{
  // Clamping comes before the comparison, so repeating a level that is too high warns again but
  // does not reload once the highest preset is set.
  const uint32_t level = clampCategoryLevel(p_QualityLevel, p_Category);
  if (ms_QualitySettings.*p_Level == level)
    return;
  // Stored before the load, which reads it under kCustom. When qualityLevel is one of the preset
  // levels, the load writes that preset's index back over all four category levels, so a single
  // category can differ only under kCustom.
  ms_QualitySettings.*p_Level = level;
  if (p_RequestReload)
    requestConfigurationReload();
  _loadQualitySettings();
}
} // namespace

// Overwrites just what the file names. On failure, or where a category is absent, p_Target keeps
// what it held, so when the live record is passed, values from the preset before it can remain.
void _parseQualitySettingsFile(const Foundation::String& p_Path, QualitySettings& p_Target)
{
  Foundation::JsonDocument document;
  if (Internal::loadJsonFile(p_Path.c_str(), true, document) != Internal::JsonFileResult::kOk || !document.IsObject())
  {
    Logging::logMessage(Logging::kWarning, "%s", "Failed to parse/load quality settings file, using defaults...");
    return;
  }
  const char* file = p_Path.c_str();

  if (const Foundation::JsonValue* category = findCategory(document, "shadows"))
  {
    QualityCategoryReader reader(*category, file, "shadows");
    // The counts are stored as read; clampQualitySettings has to run on the record before it is
    // used.
    reader.readUint("pssm_split_count", p_Target.shadows.pssmSplitCount);
    reader.readFloat("pssm_split_exponent", p_Target.shadows.pssmSplitExponent);
    reader.readFloat("pssm_shadow_range", p_Target.shadows.pssmShadowRange);
    reader.readUint("shadow_map_resolution", p_Target.shadows.shadowMapResolution);
    reader.readUint("max_dynamic_shadow_casting_lights", p_Target.shadows.maxDynamicShadowCastingLights);
    reader.readUint("max_dynamic_shadow_casting_lights_per_frame", p_Target.shadows.maxDynamicShadowCastingLightsPerFrame);
  }
  if (const Foundation::JsonValue* category = findCategory(document, "volumetrics"))
  {
    QualityCategoryReader reader(*category, file, "volumetrics");
    // A side of 0 would make volumes that cannot exist and dispatches of no groups.
    reader.readUvec3("volume_resolution", p_Target.volumetrics.volumeResolution, true);
    reader.readFloat("depth_exponent", p_Target.volumetrics.depthExponent);
    reader.readFloat("depth_range", p_Target.volumetrics.depthRange);
  }
  if (const Foundation::JsonValue* category = findCategory(document, "streaming"))
  {
    QualityCategoryReader reader(*category, file, "streaming");
    reader.readUint("min_quality_level", p_Target.streaming.minQualityLevel);
    reader.readUint("max_quality_level", p_Target.streaming.maxQualityLevel);
  }
  if (const Foundation::JsonValue* category = findCategory(document, "general"))
  {
    QualityCategoryReader reader(*category, file, "general");
    reader.readUint("mip_stripping_level", p_Target.general.mipStrippingLevel);
    reader.readBool("occlusion_culling_enabled", p_Target.general.occlusionCullingEnabled);
  }
  // This category is an array and not an object, so it bypasses QualityCategoryReader and has its
  // own checks.
  if (const Foundation::JsonValue* category = findCategory(document, "shader_features"))
    readShaderFeatures(*category, file, p_Target);
  if (const Foundation::JsonValue* category = findCategory(document, "dynamic_resolution"))
  {
    QualityCategoryReader reader(*category, file, "dynamic_resolution");
    reader.readBool("enabled", p_Target.dynamicResolution.enabled);
    reader.readBool("scale_only_width", p_Target.dynamicResolution.scaleOnlyWidth);
    reader.readFloat("adaption_factor", p_Target.dynamicResolution.adaptionFactor);
    reader.readUvec2("min_backbuffer_size", p_Target.dynamicResolution.minBackbufferSize);
  }
  if (const Foundation::JsonValue* category = findCategory(document, "sss"))
    QualityCategoryReader(*category, file, "sss").readBool("enabled", p_Target.sssEnabled);
  if (const Foundation::JsonValue* category = findCategory(document, "ssr"))
    QualityCategoryReader(*category, file, "ssr").readBool("enabled", p_Target.ssrEnabled);
  if (const Foundation::JsonValue* category = findCategory(document, "ssao"))
    QualityCategoryReader(*category, file, "ssao").readBool("enabled", p_Target.ssaoEnabled);
  if (const Foundation::JsonValue* category = findCategory(document, "lighting"))
    QualityCategoryReader(*category, file, "lighting").readFeatureFlags("feature_flags", p_Target.lightingFeatureFlags);
  if (const Foundation::JsonValue* category = findCategory(document, "cube_map_processing"))
    QualityCategoryReader(*category, file, "cube_map_processing")
        .readUvec2("resolution", p_Target.cubeMapProcessingResolution);
  if (const Foundation::JsonValue* category = findCategory(document, "antialiasing"))
  {
    QualityCategoryReader reader(*category, file, "antialiasing");
    reader.readBool("enableTAA", p_Target.temporalAAEnabled);
    reader.readBool("enableSMAA", p_Target.smaaEnabled);
  }
  if (const Foundation::JsonValue* category = findCategory(document, "eye_adaptation"))
    QualityCategoryReader(*category, file, "eye_adaptation")
        .readBool("enableEyeAdaptation", p_Target.eyeAdaptationEnabled);
  if (const Foundation::JsonValue* category = findCategory(document, "hair_transparents"))
    QualityCategoryReader(*category, file, "hair_transparents")
        .readBool("enableHairTransparents", p_Target.hairTransparentsEnabled);
}

// Keeps the post-processing values between loads. The functions below copy them, or numbers
// derived from them, to g_FrameParameters, so writing here alone does not change the frame.
PostProcessingSettings ms_PostProcessingSettings;

namespace
{
// Four numbers; anything else keeps the target with a warning.
void readVector(const Foundation::JsonValue& p_Category, const char* p_Key, glm::vec4& p_Target)
{
  // p_Category must be an object; the caller tests this before the call.
  const auto member = p_Category.FindMember(p_Key);
  if (member == p_Category.MemberEnd())
    return;
  const Foundation::JsonValue& value = member->value;
  // Exactly four elements are required, while the size readers above accept longer arrays. The
  // loop stops at the first element that is not a number.
  bool numbers = value.IsArray() && value.Size() == 4u;
  for (rapidjson::SizeType i = 0u; numbers && i < 4u; ++i)
    numbers = value[i].IsNumber();
  if (!numbers)
  {
    Internal::warnWrongType("settings", p_Key, "an array of four numbers", "the default");
    return;
  }
  p_Target = glm::vec4(value[0].GetFloat(), value[1].GetFloat(), value[2].GetFloat(), value[3].GetFloat());
}
} // namespace

// A key the document lacks keeps its value: a document of overrides changes only what it names.
void _readSettingsDocumentPostProcessing()
{
  if (ms_SettingsDocument.IsObject())
  {
    Foundation::JsonDocument copy;
    copy.CopyFrom(ms_SettingsDocument, copy.GetAllocator());
    // Replaces the value the preset just set, which is why this function has to run after
    // _loadQualitySettings.
    if (const Foundation::JsonValue* category = findCategory(copy, "eye_adaptation"))
      QualityCategoryReader(*category, "settings", "eye_adaptation").readBool("enableEyeAdaptation", ms_QualitySettings.eyeAdaptationEnabled);
    if (const Foundation::JsonValue* category = findCategory(copy, "vegetation"))
      QualityCategoryReader(*category, "settings", "vegetation").readBool("enabled", ms_VegetationEnabled);
    if (const Foundation::JsonValue* category = findCategory(copy, "post_processing"))
    {
      PostProcessingSettings& target = ms_PostProcessingSettings;
      QualityCategoryReader reader(*category, "settings", "post_processing");
      // The dot is part of the key. These are flat names in "post_processing", not nested objects.
      reader.readFloat("motion_blur.intensity", target.motionBlurIntensity);
      reader.readFloat("lensflares.streak_mix_factor", target.lensflareStreakMixFactor);
      if (category->IsObject())
      {
        readVector(*category, "lensflares.params", target.lensflareParams);
        readVector(*category, "lensghost.params", target.lensghostParams);
      }
      // Writes the w component that "lensflares.params" may have set just before, so it must come
      // second. Params of [1, 2, 3, 4] with a step scale of 0.5 end as (1, 2, 3, 0.5).
      reader.readFloat("lensflares.step_scale", target.lensflareParams.w);
    }
  }
  // Done even when the document is not an object, so the frame parameters receive the stored
  // values in any case.
  g_FrameParameters.lensflareParams = ms_PostProcessingSettings.lensflareParams;
  g_FrameParameters.lensghostParams = ms_PostProcessingSettings.lensghostParams;
  // The stored value goes through its own setter, which clamps it and updates the frame parameter
  // derived from it.
  setBloomIntensity(ms_PostProcessingSettings.bloomIntensity);
  setChromaShiftIntensity(ms_PostProcessingSettings.chromaShiftIntensity);
}

namespace
{
// The stored intensity; a value that is no number changes nothing.
float intensityOf(float p_Intensity, float p_Stored)
{
  // The clamp would pass NaN on, so it is caught first. Otherwise 1.5 becomes 1 and -0.2 becomes
  // 0.
  if (std::isnan(p_Intensity))
    return p_Stored;
  return std::min(std::max(p_Intensity, 0.0f), 1.0f);
}
} // namespace

void setBloomIntensity(float p_Intensity)
{
  float& stored = ms_PostProcessingSettings.bloomIntensity;
  stored = intensityOf(p_Intensity, stored);
  // The bright pass's scale, 1 at full intensity.
  g_FrameParameters.bloomSceneValues0.y = stored;
}

void setChromaShiftIntensity(float p_Intensity)
{
  float& stored = ms_PostProcessingSettings.chromaShiftIntensity;
  stored = intensityOf(p_Intensity, stored);
  // Red further out, blue further in.
  glm::vec4& shift = g_FrameParameters.colorGrading[0];
  // The two factors lie equally far from 1 on either side. At intensity 0 both are exactly 1, so
  // there is no shift.
  shift.x = 1.0f + stored * kChromaShiftAtFullIntensity;
  shift.w = 1.0f - stored * kChromaShiftAtFullIntensity;
}

namespace
{
// Declared early so that _loadQualitySettings can call it; both unnamed namespace blocks in one
// source file are the same namespace.
void loadPresetQualitySettings();
} // namespace

void _loadQualitySettings()
{
  loadPresetQualitySettings();
}

namespace
{
void loadPresetQualitySettings()
{
  QualitySettings& live = ms_QualitySettings;
  // readShaderFeatures and appendVolumetricCloudsFeature append, so without this a reload would
  // list the features twice.
  live.shaderFeatures.clear();
  if (live.qualityLevel == kCustom)
  {
    loadCustomQualitySettings();
    clampQualitySettings(live);
    return;
  }

  // The third preset is the fallback. It applies to a quality level outside the known ones and
  // gives the category levels for a file whose name is not a preset's.
  uint32_t index = 2u;
  Foundation::String name = kQualityPresetNames[2];
  if (live.qualityLevel >= kLow && live.qualityLevel <= kVeryHigh)
  {
    // kLow maps to index 0, so the preset names must stand in the same order as the levels from
    // kLow to kVeryHigh.
    index = live.qualityLevel - kLow;
    name = kQualityPresetNames[index];
  }
  else if (live.qualityLevel == kSettingsFile)
  {
    // A settings document that is not an object has no members to look at, not even an end.
    const SettingsDocument::ValueType* file = nullptr;
    if (ms_SettingsDocument.IsObject())
    {
      const auto member = ms_SettingsDocument.FindMember("quality_settings");
      if (member != ms_SettingsDocument.MemberEnd() && member->value.IsString())
        file = &member->value;
    }
    // Covers a missing key, a value that is not a text and a document that is not an object. The
    // record keeps its values and category levels; just the feature list is set anew.
    if (file == nullptr)
    {
      Logging::logMessage(Logging::kWarning, "No quality settings file specified, using default settings...");
      appendVolumetricCloudsFeature();
      return;
    }
    name.assign(file->GetString(), file->GetStringLength());
    // A preset's name sets its index as well. Any other name still loads its own file, with the
    // category levels at 2.
    for (uint32_t i = 0u; i < kQualityPresetCount; ++i)
      if (name == kQualityPresetNames[i])
        index = i;
  }

  // Recorded so that a later change to kCustom starts from this preset's levels in all four
  // categories.
  live.volumetricsQualityLevel = index;
  live.shadowsQualityLevel = index;
  live.streamingQualityLevel = index;
  live.generalQualityLevel = index;
  _parseQualitySettingsFile(presetPath(name.c_str()), live);
  clampQualitySettings(live);
}
} // namespace

void setQualityLevel(uint32_t p_QualityLevel)
{
  if (p_QualityLevel == ms_QualitySettings.qualityLevel)
    return;
  // Must be stored before _loadQualitySettings, which chooses by it. The level is not clamped: an
  // unknown one loads the fallback preset.
  ms_QualitySettings.qualityLevel = p_QualityLevel;
  // Choosing custom only records the choice; the next category setter loads the presets.
  if (p_QualityLevel == kCustom)
    return;
  requestConfigurationReload();
  _loadQualitySettings();
}

void setShadowsQualityLevel(uint32_t p_QualityLevel)
{
  setCategoryLevel(&QualitySettings::shadowsQualityLevel, p_QualityLevel, "Shadows", true);
}

void setVolumetricsQualityLevel(uint32_t p_QualityLevel)
{
  setCategoryLevel(&QualitySettings::volumetricsQualityLevel, p_QualityLevel, "Volumetrics", true);
}

void setGeneralQualityLevel(uint32_t p_QualityLevel)
{
  setCategoryLevel(&QualitySettings::generalQualityLevel, p_QualityLevel, "General", true);
}

void setStreamingQualityLevel(uint32_t p_QualityLevel)
{
  // The image streaming reads its bounds every frame; no reconfiguration needed.
  setCategoryLevel(&QualitySettings::streamingQualityLevel, p_QualityLevel, "Streaming", false);
}
} // namespace Tessel::Renderer::Settings
