#pragma once
// The renderer's settings: the general settings and start-up switches from the settings file,
// the quality settings from the preset files, the configuration names, the working directory,
// and the switches that turn render passes on and off.

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationContainers.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>

namespace Tessel::Renderer::Settings
{
enum FlagBits : uint8_t
{
  kValidationEnabled = 1u << 0,
  kGpuProgramHotReloadingDisabled = 1u << 1,
  kConfigHotReloadingDisabled = 1u << 2,
  kRenderdocLayerEnabled = 1u << 3,
  kFinalBuild = 1u << 4,
  kEventPollingDisabled = 1u << 5,
  kSlackMessagesDisabled = 1u << 6,
};

// The start-up switches, one byte; converts to and from its bit pattern (bit 7 never set).
struct Flags
{
  uint8_t validationEnabled : 1;
  uint8_t gpuProgramHotReloadingDisabled : 1;
  uint8_t configHotReloadingDisabled : 1;
  uint8_t renderdocLayerEnabled : 1;
  uint8_t finalBuild : 1;
  uint8_t eventPollingDisabled : 1;
  uint8_t slackMessagesDisabled : 1;
  uint8_t unused : 1;

  constexpr Flags()
      : validationEnabled(0u), gpuProgramHotReloadingDisabled(0u), configHotReloadingDisabled(0u),
        renderdocLayerEnabled(0u), finalBuild(0u), eventPollingDisabled(0u), slackMessagesDisabled(0u), unused(0u)
  {
  }
  static Flags fromBits(uint8_t p_Bits);
  uint8_t bits() const;
  operator uint8_t() const { return bits(); }
};
static_assert(sizeof(Flags) == 1u, "The switches are one byte");

struct GeneralSettings
{
  GeneralSettings() { setDefaults(); }
  void setDefaults();

  glm::uvec2 backbufferSize;
  uint32_t gpuDeviceIdHint;
  float targetFrameTimeInMs;
  bool vsync;
  bool vsyncAdaptive;
  uint32_t reservedValue;
  // The particle system's feature switches at its start ("particles.enabled_features").
  uint16_t particleEnabledFeatures;
  Flags flags;
};
constexpr uint16_t kDefaultParticleEnabledFeatures = 0xFFFFu;

struct DynamicResolutionSettings
{
  bool enabled = false;
  bool scaleOnlyWidth = true;
  glm::uvec2 minBackbufferSize = glm::uvec2(1280u, 720u);
  float adaptionFactor = 0.05f;
};

struct VolumetricsSettings
{
  glm::uvec3 volumeResolution = glm::uvec3(160u, 90u, 128u);
  float depthExponent = 2.0f;
  float depthRange = 25000.0f;
};

struct ShadowSettings
{
  uint32_t pssmSplitCount = 3u;
  uint32_t shadowMapResolution = 1024u;
  float pssmSplitExponent = 3.0f;
  float pssmShadowRange = 5000.0f;
  uint32_t maxDynamicShadowCastingLights = 16u;
  uint32_t maxDynamicShadowCastingLightsPerFrame = 2u;
};

struct StreamingSettings
{
  uint32_t minQualityLevel = 0u;
  uint32_t maxQualityLevel = 0u;
  // Bounds the level the image streaming chooses by minQualityLevel + 2; no file key.
  bool levelClampEnabled = true;
};

struct GeneralQualitySettings
{
  uint32_t mipStrippingLevel = 0u;
  bool occlusionCullingEnabled = true;
};

struct ShaderFeature
{
  Foundation::String name;
  uint32_t value = 0u;
};

enum QualityLevel : uint32_t
{
  kSettingsFile = 0u,
  kLow,
  kMedium,
  kHigh,
  kVeryHigh,
  kCustom,
};

// Preset index 0 to 3 -> preset file stem.
inline constexpr const char* kQualityPresetNames[4] = {"low", "medium", "high", "very_high"};
inline constexpr uint32_t kQualityPresetCount = 4u;

struct QualitySettings
{
  QualitySettings() { setDefaults(); }
  // Every value back to its default and an empty shader feature list; casEnabled and
  // eyeAdaptationEnabled keep their values.
  void setDefaults();

  uint32_t qualityLevel;
  uint32_t volumetricsQualityLevel;
  uint32_t shadowsQualityLevel;
  uint32_t streamingQualityLevel;
  uint32_t generalQualityLevel;
  DynamicResolutionSettings dynamicResolution;
  bool temporalAAEnabled;
  bool smaaEnabled;
  bool sssEnabled;
  bool ssrEnabled;
  bool ssaoEnabled;
  bool casEnabled = false;
  bool eyeAdaptationEnabled = false;
  bool hairTransparentsEnabled;
  uint8_t lightingFeatureFlags;
  VolumetricsSettings volumetrics;
  ShadowSettings shadows;
  StreamingSettings streaming;
  GeneralQualitySettings general;
  glm::uvec2 cubeMapProcessingResolution;
  Foundation::Vector<ShaderFeature> shaderFeatures;
};

using SettingsDocument = rapidjson::GenericDocument<rapidjson::UTF8<>,
                                                    rapidjson::MemoryPoolAllocator<Foundation::RapidJsonBaseAllocator>,
                                                    Foundation::RapidJsonBaseAllocator>;

extern GeneralSettings ms_GeneralSettings;
extern QualitySettings ms_QualitySettings;

// The post-processing passes' parameters: section "post_processing" of the settings file, keys
// "motion_blur.intensity", "lensflares.streak_mix_factor", "lensflares.step_scale",
// "lensflares.params" and "lensghost.params" (four numbers each). A file without the section
// gives the defaults, which show every effect on the default scene.
struct PostProcessingSettings
{
  // 0 draws no motion blur; 100 blurs along the whole motion of a frame.
  float motionBlurIntensity = 50.0f;
  // 0 draws white streaks, 1 streaks in the tints of their samples.
  float lensflareStreakMixFactor = 0.5f;
  // x the luminance above which flares start, y their strength, z the weight of the bloom in the
  // bright pass, w the streak step scale ("lensflares.step_scale").
  glm::vec4 lensflareParams = glm::vec4(1.0f, 1.0f, 0.5f, 1.0f);
  // x the number of ghosts, y their spacing towards the centre, z their strength, w unused.
  glm::vec4 lensghostParams = glm::vec4(4.0f, 0.35f, 1.0f, 0.0f);
  // The player's intensities, 0 to 1 (1: the full effect): the bloom's bright part and the
  // chromatic aberration. Set through setBloomIntensity and setChromaShiftIntensity.
  float bloomIntensity = 1.0f;
  float chromaShiftIntensity = 1.0f;
};
// How far the chromatic aberration moves the red and the blue of the picture's edge, as a share
// of their distance from the centre, at full intensity.
constexpr float kChromaShiftAtFullIntensity = 0.006f;
extern PostProcessingSettings ms_PostProcessingSettings;
// Reads the section of the settings document (defaults where a key is missing; a value of the
// wrong type keeps the default with a warning) and hands the lens flare vectors to the frame's
// uniform values. Also reads the document's own "eye_adaptation" section over the preset's, and
// the "vegetation" section.
void _readSettingsDocumentPostProcessing();
// Each stores the intensity (below 0 taken as 0, above 1 as 1; NaN keeps the stored one) and
// hands it to the frame's values: the bloom scales its bright part by it, the composite moves
// red and blue apart by it times kChromaShiftAtFullIntensity.
void setBloomIntensity(float p_Intensity);
void setChromaShiftIntensity(float p_Intensity);
inline float getBloomIntensity() { return ms_PostProcessingSettings.bloomIntensity; }
inline float getChromaShiftIntensity() { return ms_PostProcessingSettings.chromaShiftIntensity; }
// "vegetation.enabled": false switches the vegetation off, nothing is spawned or drawn.
inline bool ms_VegetationEnabled = true;
// Stems of "config/<name>.renderer_config.json", ".matpass_config.json", ".gpu_program_config.json".
extern Foundation::String ms_RendererConfig;
extern Foundation::String ms_MaterialPassConfig;
extern Foundation::String ms_GpuProgramConfig;
// Asks the frame end to re-create the first window's swap chain.
extern bool ms_SwapchainUpdateRequired;
// Prefix of every file path of the renderer; "/" separated, ends in one "/". Empty before
// initWorkingDirectory.
extern Foundation::String ms_WorkingDirectory;
// The last settings file that parsed; a null value before.
extern SettingsDocument ms_SettingsDocument;

// Enables the resource model's generation checks and the posting of error reports.
extern bool extendedChecksEnabled;
// Error reports: the chat webhook address (empty: never posted, never logged) and the
// transfer tool, relative to the working directory unless absolute.
extern Foundation::String errorReportWebhook;
extern Foundation::String errorReportTool;
// The shared directory of the profiling reports' "Remote" location, ending with a separator
// ("profiling_reports_remote_directory"); empty unless a settings file names one.
extern Foundation::String profilingReportsRemoteDirectory;

// ---- Working directory and settings file ---------------------------------------------------
// Current directory + "working_dir" text (else "../") + "renderer_dir" text, "/" separated.
void initWorkingDirectory();
// initWorkingDirectory, and the extended checks off until a tool switches them on.
void init();
// Reads settings.vulkan.json (settings.vulkan.final_build.json when p_FinalBuild and it exists)
// from the working directory and then the quality settings; failures end in logged defaults
// and false.
bool load(bool p_FinalBuild);
// Reads one settings file by path the same way; false when it could not be read or parsed.
bool load(const char* p_Path);
// Run in registration order after each settings file that parsed, once its keys are read and
// before anything reads the new document: a program's own keys, which no shipped file holds, put
// back into the document by the callback hold through a reload of the file. Never removed.
using SettingsReadCallback = void (*)();
void addSettingsReadCallback(SettingsReadCallback p_Callback);
// Sets the working directory; taken as given (callers pass a path ending in "/").
void setWorkingDirectory(const char* p_Path);
// Copies the working directory for threads other than the one that sets it (the log writer).
void copyWorkingDirectory(char* p_Buffer, size_t p_Capacity);

// ---- Getters --------------------------------------------------------------------------------
inline const glm::uvec2& getBackbufferSize() { return ms_GeneralSettings.backbufferSize; }
inline bool isCasEnabled() { return ms_QualitySettings.casEnabled; }
inline const glm::uvec2& getCubeMapProcessingResolution() { return ms_QualitySettings.cubeMapProcessingResolution; }
inline const DynamicResolutionSettings& getDynamicResolutionSettings() { return ms_QualitySettings.dynamicResolution; }
inline bool isEyeAdaptationEnabled() { return ms_QualitySettings.eyeAdaptationEnabled; }
inline Flags getFlags() { return ms_GeneralSettings.flags; }
inline uint32_t getGpuDeviceIdHint() { return ms_GeneralSettings.gpuDeviceIdHint; }
inline uint32_t getQualityLevel() { return ms_QualitySettings.qualityLevel; }
inline const GeneralQualitySettings& getGeneralQualitySettings() { return ms_QualitySettings.general; }
inline uint32_t getReservedValue() { return ms_GeneralSettings.reservedValue; }
inline uint16_t getParticleEnabledFeatures() { return ms_GeneralSettings.particleEnabledFeatures; }
inline bool isHairTransparentsEnabled() { return ms_QualitySettings.hairTransparentsEnabled; }
inline bool isStreamingLevelClampEnabled() { return ms_QualitySettings.streaming.levelClampEnabled; }
inline const uint8_t& getLightingFeatureFlags() { return ms_QualitySettings.lightingFeatureFlags; }
inline bool isSmaaEnabled() { return ms_QualitySettings.smaaEnabled; }
inline bool isSsaoEnabled() { return ms_QualitySettings.ssaoEnabled; }
inline bool isSsrEnabled() { return ms_QualitySettings.ssrEnabled; }
inline bool isSssEnabled() { return ms_QualitySettings.sssEnabled; }
inline const Foundation::Vector<ShaderFeature>& getShaderFeatures() { return ms_QualitySettings.shaderFeatures; }
inline uint32_t getShadowsQualityLevel() { return ms_QualitySettings.shadowsQualityLevel; }
inline const ShadowSettings& getShadowSettings() { return ms_QualitySettings.shadows; }
inline uint32_t getStreamingQualityLevel() { return ms_QualitySettings.streamingQualityLevel; }
inline const StreamingSettings& getStreamingSettings() { return ms_QualitySettings.streaming; }
inline bool isTemporalAAEnabled() { return ms_QualitySettings.temporalAAEnabled; }
inline float getTargetFrameTimeInMs() { return ms_GeneralSettings.targetFrameTimeInMs; }
inline uint32_t getGeneralQualityLevel() { return ms_QualitySettings.generalQualityLevel; }
inline bool isVsyncAdaptive() { return ms_GeneralSettings.vsyncAdaptive; }
inline bool isVsyncEnabled() { return ms_GeneralSettings.vsync; }
inline uint32_t getVolumetricsQualityLevel() { return ms_QualitySettings.volumetricsQualityLevel; }
inline const VolumetricsSettings& getVolumetricsSettings() { return ms_QualitySettings.volumetrics; }

// ---- Plain setters --------------------------------------------------------------------------
void setFlags(uint8_t p_Flags);
// A different size is stored and asks for a new swap chain. The size is that of scale 1: a
// render scale other than 1 stores it times the scale.
void setBackbufferSize(const glm::uvec2& p_BackbufferSize);
// The render scale: every image of the frame, sized by the back buffer, has the back buffer's
// size at scale 1 times it (0.5 to 1.5; NaN changes nothing); the frame's copy to the screen
// fits the picture to the window. A different scale asks for a configuration reload, at whose
// start _applyRenderScale resizes the back buffer, so no frame draws between the two sizes.
constexpr float kMinRenderScale = 0.5f;
constexpr float kMaxRenderScale = 1.5f;
void setRenderScale(float p_Scale);
// The scale asked for last (1 before any).
float getRenderScale();
void _applyRenderScale();
void setCasEnabled(bool p_Enabled);
// Stores enabled and the minimum size; p_Mode 1 sets scaleOnlyWidth, 2 clears it, others keep it.
void setDynamicResolutionSettings(const glm::uvec2& p_MinBackbufferSize, bool p_Enabled, int32_t p_Mode);
void setGpuDeviceIdHint(uint32_t p_GpuDeviceIdHint);
void setReservedValue(uint32_t p_Value);
void setSsrEnabled(bool p_Enabled);
void setLightingFeatureFlags(uint8_t p_Flags);
void setOcclusionCullingEnabled(bool p_Enabled);
void setStreamingLevelClampEnabled(bool p_Enabled);
// A different value is stored; NaN never is.
void setTargetFrameTimeInMs(float p_TargetFrameTimeInMs);
// A different value is stored and asks for a new swap chain.
void setVsyncEnabled(bool p_Enabled);
void setVsyncAdaptive(bool p_Adaptive);
void setSwapchainUpdateRequired(bool p_Required);

// ---- Quality levels -------------------------------------------------------------------------
// Each stores a different level, requests a configuration reload (not the streaming setter;
// not setQualityLevel with kCustom, which only records the choice) and reloads the quality
// settings. Category levels above 3 are clamped to 3 with a warning.
void setQualityLevel(uint32_t p_QualityLevel);
void setShadowsQualityLevel(uint32_t p_QualityLevel);
void setVolumetricsQualityLevel(uint32_t p_QualityLevel);
void setGeneralQualityLevel(uint32_t p_QualityLevel);
void setStreamingQualityLevel(uint32_t p_QualityLevel);
// Rebuilds the quality settings from the preset file(s) the levels select, then clamps.
void _loadQualitySettings();
// Reads one quality settings file into p_Target; on failure p_Target is untouched.
void _parseQualitySettingsFile(const Foundation::String& p_Path, QualitySettings& p_Target);

// ---- Render-pass switches -------------------------------------------------------------------
// Each stores a different value and switches its passes.
void setTemporalAAEnabled(bool p_Enabled);
void setEyeAdaptationEnabled(bool p_Enabled);
void setHairTransparentsEnabled(bool p_Enabled);
void setSmaaEnabled(bool p_Enabled);
void setSsaoEnabled(bool p_Enabled);
void setSssEnabled(bool p_Enabled);
// Every switch from the stored values; the configuration load's last step.
void applyRenderPassSwitches();
void _applyTemporalAARenderPasses(bool p_Enabled);
void _applySmaaRenderPasses(bool p_Enabled);
void _applySssRenderPasses(bool p_Enabled);
void _applySsaoRenderPasses(bool p_Enabled);
void _applyEyeAdaptationRenderPasses(bool p_Enabled);
void _applyHairTransparentsRenderPasses(bool p_Enabled);
// "PostCombineAvgLumHDR" runs with HDR10 output, "PostCombineAvgLum" without; only when both exist.
void _applyLuminanceRenderPasses();
} // namespace Tessel::Renderer::Settings
