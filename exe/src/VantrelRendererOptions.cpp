#include "VantrelRendererOptions.h"

#include "TesselCoreRenderer.h"
#include "TesselCoreSettingsManager.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystemVulkan.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace Vantrel::RendererOptions
{
namespace
{
namespace Settings = Tessel::Renderer::Settings;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

// The index of a quality level's name ("Low:Medium:High:VeryHigh"), which is the renderer's
// preset index; a number is taken as it stands.
uint32_t qualityLevel(const String& p_Text)
{
  const char* const kNames[] = {"Low", "Medium", "High", "VeryHigh"};
  for (uint32_t i = 0u; i < 4u; ++i)
  {
    if (p_Text == kNames[i])
      return i;
  }
  return static_cast<uint32_t>(std::strtoul(p_Text.c_str(), nullptr, 10));
}

// The game's detail preset ("Auto:Low:Medium:High:VeryHigh:Custom") has the renderer's numbering of
// the overall level: Auto is the preset the settings file names.
uint32_t detailLevel(const String& p_Text)
{
  const char* const kNames[] = {"Auto", "Low", "Medium", "High", "VeryHigh", "Custom"};
  for (uint32_t i = 0u; i <= Settings::kCustom; ++i)
  {
    if (p_Text == kNames[i])
      return i;
  }
  const uint32_t level = static_cast<uint32_t>(std::strtoul(p_Text.c_str(), nullptr, 10));
  return level <= Settings::kCustom ? level : Settings::kSettingsFile;
}

// A category level the player picks holds only under the custom overall level: under a preset
// (the settings file's one included) each reload of the quality settings sets every category
// back to the preset's. A level the preset already gives changes nothing, so a preset choice
// followed by its own category levels stays that preset.
void applyCategoryLevel(uint32_t Settings::QualitySettings::*p_Level, void (*p_Set)(uint32_t), const String& p_Text)
{
  const uint32_t level = qualityLevel(p_Text);
  if (Settings::ms_QualitySettings.*p_Level == level)
    return;
  if (Settings::getQualityLevel() != Settings::kCustom)
    Settings::setQualityLevel(Settings::kCustom);
  p_Set(level);
}

bool flag(const String& p_Text)
{
  return p_Text == "true";
}

float number(const String& p_Text)
{
  return std::strtof(p_Text.c_str(), nullptr);
}

void applyAntiAliasing(const String& p_Mode)
{
  Settings::setSmaaEnabled(p_Mode == "SMAA" || p_Mode == "1");
  Settings::setTemporalAAEnabled(p_Mode == "TAA" || p_Mode == "2");
}

// Performance scales both axes of the back buffer, Quality only its width.
void applyDynamicResolutionMode(const String& p_Mode)
{
  const Settings::DynamicResolutionSettings& current = Settings::getDynamicResolutionSettings();
  if (p_Mode == "Performance" || p_Mode == "1")
    Settings::setDynamicResolutionSettings(current.minBackbufferSize, true, 2);
  else if (p_Mode == "Quality" || p_Mode == "2")
    Settings::setDynamicResolutionSettings(current.minBackbufferSize, true, 1);
  else
    Settings::setDynamicResolutionSettings(current.minBackbufferSize, false, 0);
}

// The smallest back buffer the dynamic resolution may go down to, as a share of the full one.
void applyDynamicResolutionFactor(const String& p_Factor)
{
  const float factor = number(p_Factor);
  if (!(factor > 0.0f && factor <= 1.0f))
    return;
  const glm::uvec2 full = Settings::getBackbufferSize();
  const glm::uvec2 smallest(std::max(1u, static_cast<uint32_t>(static_cast<float>(full.x) * factor)),
                            std::max(1u, static_cast<uint32_t>(static_cast<float>(full.y) * factor)));
  const Settings::DynamicResolutionSettings& current = Settings::getDynamicResolutionSettings();
  Settings::setDynamicResolutionSettings(smallest, current.enabled, 0);
}

// 0 to 1 of the option is 0 to 100 of the renderer, whose default 50 is the option's 0.5.
void applyMotionBlur(const String& p_Intensity)
{
  Settings::ms_PostProcessingSettings.motionBlurIntensity = std::max(0.0f, number(p_Intensity)) * 100.0f;
}

// The flares' strength of the renderer's settings file, scaled by the option.
void applyLensFlares(const String& p_Intensity)
{
  Tessel::Renderer::g_FrameParameters.lensflareParams.y =
      Settings::ms_PostProcessingSettings.lensflareParams.y * std::max(0.0f, number(p_Intensity));
}

// The cap holds while vertical synchronisation is off; 0 is no cap.
void applyMaxFrameRate(const String& p_Rate)
{
  const float rate = number(p_Rate);
  Settings::setTargetFrameTimeInMs(rate > 0.0f ? 1000.0f / rate : 0.0f);
}

// The renderer's main window follows the full-screen switch at its size; the swap chain is made
// anew for it at the next surface check.
void applyFullscreen(const String& p_Text)
{
  namespace SystemVulkan = Tessel::Renderer::SystemVulkan;
  for (const Tessel::Renderer::SwapchainEntry& swapchain : Tessel::Renderer::System::ms_VulkanSwapchains)
  {
    if (swapchain.name != Tessel::Renderer::Foundation::Name("Main").m_Hash)
      continue;
    const glm::uvec2 size = Settings::getBackbufferSize();
    SystemVulkan::setWindowMode(swapchain.windowHandle, size.x, size.y, true, flag(p_Text));
    return;
  }
}

struct Option
{
  const char* key;
  void (*apply)(const String& p_Text);
};

using Q = Settings::QualitySettings;

// The detail preset comes before the category levels it sets, as the options are registered.
const Option kOptions[] = {
    {"general_detail_level", [](const String& p_Text) { Settings::setQualityLevel(detailLevel(p_Text)); }},
    {"streaming_quality_level",
     [](const String& p_Text) { applyCategoryLevel(&Q::streamingQualityLevel, &Settings::setStreamingQualityLevel, p_Text); }},
    // Texture quality is the renderer's general quality: its mip stripping.
    {"texture_quality_level",
     [](const String& p_Text) { applyCategoryLevel(&Q::generalQualityLevel, &Settings::setGeneralQualityLevel, p_Text); }},
    {"shadows_quality_level",
     [](const String& p_Text) { applyCategoryLevel(&Q::shadowsQualityLevel, &Settings::setShadowsQualityLevel, p_Text); }},
    {"volumetrics_quality_level",
     [](const String& p_Text) { applyCategoryLevel(&Q::volumetricsQualityLevel, &Settings::setVolumetricsQualityLevel, p_Text); }},
    {"antialiasing_mode", &applyAntiAliasing},
    {"ssao_enabled", [](const String& p_Text) { Settings::setSsaoEnabled(flag(p_Text)); }},
    {"sss_enabled", [](const String& p_Text) { Settings::setSssEnabled(flag(p_Text)); }},
    {"ssr_enabled", [](const String& p_Text) { Settings::setSsrEnabled(flag(p_Text)); }},
    {"internal_renderbuffer_scale", [](const String& p_Text) { Settings::setRenderScale(number(p_Text)); }},
    {"dynamic_resolution_mode", &applyDynamicResolutionMode},
    {"dynamic_resolution_factor", &applyDynamicResolutionFactor},
    {"motion_blur_intensity", &applyMotionBlur},
    {"lens_flare_intensity", &applyLensFlares},
    {"bloom_intensity", [](const String& p_Text) { Settings::setBloomIntensity(number(p_Text)); }},
    {"chroma_shift_intensity", [](const String& p_Text) { Settings::setChromaShiftIntensity(number(p_Text)); }},
    {"vsync_enabled", [](const String& p_Text) { Settings::setVsyncEnabled(p_Text == "On" || flag(p_Text)); }},
    {"max_frame_rate", &applyMaxFrameRate},
    {"fullscreen", &applyFullscreen},
};

// The value of each option that the renderer has now, by key.
std::map<std::string, std::string>& reached()
{
  static std::map<std::string, std::string> s_Reached;
  return s_Reached;
}
} // namespace

void sync()
{
  Tessel::Core::SettingsManager* settings = Tessel::Core::SettingsManager::getInstancePtr();
  if (settings == nullptr)
    return;
  for (const Option& option : kOptions)
  {
    const Tessel::Core::Setting* setting = settings->getSettingByKey(Name32(option.key));
    if (setting == nullptr || setting->owner == nullptr)
      continue;
    // The applied value: a value the menu keeps pending has not reached the option yet.
    const String value = setting->owner->getPropertyValue(setting->propertyName);
    const auto known = reached().emplace(option.key, std::string(setting->defaultText.c_str()));
    if (known.first->second == value.c_str())
      continue;
    option.apply(value);
    known.first->second = value.c_str();
  }
}

void reset()
{
  reached().clear();
}

void getQualityLevels(uint8_t (&p_Levels)[4])
{
  sync();
  const Settings::QualitySettings& quality = Settings::ms_QualitySettings;
  p_Levels[Tessel::Core::QualityStreaming] = static_cast<uint8_t>(quality.streamingQualityLevel);
  p_Levels[Tessel::Core::QualityTexture] = static_cast<uint8_t>(quality.generalQualityLevel);
  p_Levels[Tessel::Core::QualityShadows] = static_cast<uint8_t>(quality.shadowsQualityLevel);
  p_Levels[Tessel::Core::QualityVolumetrics] = static_cast<uint8_t>(quality.volumetricsQualityLevel);
}

void getScalingModes(uint8_t& p_AntiAliasing, uint8_t& p_DynamicResolution)
{
  sync();
  p_AntiAliasing = Settings::isTemporalAAEnabled() ? 2u : Settings::isSmaaEnabled() ? 1u : 0u;
  const Settings::DynamicResolutionSettings& scaling = Settings::getDynamicResolutionSettings();
  p_DynamicResolution = !scaling.enabled ? 0u : scaling.scaleOnlyWidth ? 2u : 1u;
}
} // namespace Vantrel::RendererOptions
