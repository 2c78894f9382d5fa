/*
 * Holds the renderer's settings as shared globals and fills them from a JSON file, from setters
 * and from built-in defaults. init finds the working directory, which load needs to build the
 * file's path. A successful load stores the document, applies its keys, loads the quality preset
 * it names, applies the post-processing overrides and then runs the registered callbacks. Setters
 * that affect the swapchain raise ms_SwapchainUpdateRequired, while a new render scale is held as
 * pending until _applyRenderScale.
 */
#include "TesselRendererSettings.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererLoggingInternal.h"
#include "TesselRendererResources.h"
#include "TesselRendererSettingsJson.h"
#include "TesselRendererVulkanState.h"
#include "platform/TesselRendererPlatformCurrentDirectory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace Tessel::Renderer::Settings
{
GeneralSettings ms_GeneralSettings;
QualitySettings ms_QualitySettings;
Foundation::String ms_RendererConfig = "simple";
Foundation::String ms_MaterialPassConfig = "simple";
Foundation::String ms_GpuProgramConfig = "vulkan";
// Raised when the back buffer size or a vsync setting really changes, and overwritten in either
// direction through setSwapchainUpdateRequired.
bool ms_SwapchainUpdateRequired = false;
Foundation::String ms_WorkingDirectory;
SettingsDocument ms_SettingsDocument;

bool extendedChecksEnabled = false;
Foundation::String errorReportWebhook;
Foundation::String profilingReportsRemoteDirectory;
Foundation::String errorReportTool = "/usr/bin/curl";

namespace
{
// readGeneralSettings compares the live values with these constants to tell whether a setting is
// still untouched, so setDefaults has to assign the very same values. The frame time is compared
// exactly, which works because it is copied from the constant and not computed again.
constexpr uint32_t kDefaultGpuDeviceIdHint = 0xFFFFFFFFu;
constexpr float kDefaultTargetFrameTimeInMs = 16.666666f;
const glm::uvec2 kDefaultBackbufferSize(1920u, 1080u);

// Guards ms_WorkingDirectory while setWorkingDirectory replaces it and copyWorkingDirectory reads
// it, possibly from a logging thread.
std::mutex g_WorkingDirectoryLock;
Foundation::Vector<SettingsReadCallback> g_SettingsReadCallbacks;

struct SettingsFlagKey
{
  const char* key;
  uint8_t flag;
};
// In the order the file is read.
constexpr SettingsFlagKey kSettingsFlagKeys[] = {
    {"validation_enabled", kValidationEnabled},
    {"renderdoc_layer_enabled", kRenderdocLayerEnabled},
    {"gpu_program_hot_reloading_disabled", kGpuProgramHotReloadingDisabled},
    {"config_hot_reloading_disabled", kConfigHotReloadingDisabled},
    {"final_build", kFinalBuild},
    {"event_polling_disabled", kEventPollingDisabled},
    {"slack_messages_disabled", kSlackMessagesDisabled},
};

const char* boolText(bool p_Value)
{
  return p_Value ? "true" : "false";
}

bool isJsonTrue(const Foundation::JsonValue& p_Value)
{
  // The type is tested first because rapidjson's GetBool may be called on a boolean only.
  return p_Value.IsBool() && p_Value.GetBool();
}

// A switch that is not true or false counts as false, with one warning.
bool readSwitch(const char* p_File, const char* p_Key, const Foundation::JsonValue& p_Value)
{
  if (!p_Value.IsBool())
    Internal::warnWrongType(p_File, p_Key, "true or false", "false");
  return isJsonTrue(p_Value);
}

// Warns of a value that is not of the expected kind; p_Current is what stays in use.
void warnKept(const char* p_File, const char* p_Key, const char* p_Expected, const Foundation::String& p_Current)
{
  Internal::warnWrongType(p_File, p_Key, p_Expected, ("'" + p_Current + "'").c_str());
}

Foundation::String numberText(double p_Value)
{
  // 4294967295 is printed in full, where %g would give 4.29497e+09; 16.666666 becomes 16.6667. The
  // bound of 1e19 lies below 2^64, so the conversion to uint64_t stays defined, and the range test
  // must come before it.
  char text[64];
  // Whole numbers in full, others short.
  if (p_Value >= 0.0 && p_Value < 1e19 && p_Value == double(uint64_t(p_Value)))
    snprintf(text, sizeof(text), "%.0f", p_Value);
  else
    snprintf(text, sizeof(text), "%g", p_Value);
  return Foundation::String(text);
}

// The member of p_Object named by p_Key; the key becomes a Name first, and p_KeyText receives
// the text the name table gives back for it.
const Foundation::JsonValue* findSettingsMember(const Foundation::JsonValue& p_Object, const char* p_Key,
                                                const char*& p_KeyText)
{
  // The key text is written before the object test, so callers can name the key even when the
  // lookup fails. A returned pointer refers into p_Object and is good only while that document is
  // unchanged.
  const Foundation::Name name(p_Key);
  p_KeyText = name.c_str();
  if (!p_Object.IsObject())
    return nullptr;
  const auto member = p_Object.FindMember(p_KeyText);
  return member != p_Object.MemberEnd() ? &member->value : nullptr;
}

// The text of a small file up to its first NUL byte, without the line breaks that end it (an
// editor's last newline is no part of a directory name); false when it cannot be read.
bool readDirectoryFileText(const Foundation::String& p_Path, Foundation::String& p_Text)
{
  Foundation::Vector<char> text;
  if (!Internal::readWholeFile(p_Path.c_str(), text))
    return false;
  // readWholeFile put a zero behind the bytes, so the buffer can be read as a C string even when
  // the file is empty.
  p_Text = text.data();
  // A file holding "sub\r\n" loses both characters and yields "sub". Line breaks further inside
  // the text are kept.
  while (!p_Text.empty() && (p_Text[p_Text.size() - 1u] == '\n' || p_Text[p_Text.size() - 1u] == '\r'))
    p_Text.resize(p_Text.size() - 1u);
  return true;
}

void replaceAll(Foundation::String& p_Text, char p_From, char p_To)
{
  for (size_t i = 0u; i < p_Text.size(); ++i)
    if (p_Text[i] == p_From)
      p_Text[i] = p_To;
}

// Replaces the first "//" by "/" until none is left.
void collapseDoubleSlashes(Foundation::String& p_Text)
{
  // The search restarts from the beginning after a replacement, so longer runs shrink step by
  // step: "a///b" becomes "a//b" and then "a/b".
  for (;;)
  {
    const char* text = p_Text.c_str();
    const char* found = strstr(text, "//");
    if (found == nullptr)
      return;
    const size_t position = size_t(found - text);
    // Both pointers refer into p_Text, so the result is built in a separate string before p_Text
    // is overwritten. For "a//b" the position is 1: "a/" is kept and "b" appended.
    Foundation::String collapsed;
    collapsed.assign(text, position + 1u);
    collapsed.append(text + position + 2u);
    p_Text = collapsed;
  }
}

// Whether a setting is untouched is judged by its value alone. A setter that happens to store the
// starting value, such as 1920 x 1080, therefore still leaves the file free to replace it.
void readGeneralSettings(const SettingsDocument& p_Document, const char* p_File)
{
  const char* keyText = nullptr;
  GeneralSettings& general = ms_GeneralSettings;
  // Run-time changes (setters, earlier loads) win over the file: a value is taken only while
  // it still has its starting value.
  if (general.backbufferSize == kDefaultBackbufferSize)
  {
    const Foundation::JsonValue* value = findSettingsMember(p_Document, "backbuffer_size", keyText);
    // The order of the tests matters: rapidjson allows indexing only on an array with enough
    // elements. Elements after the second are ignored.
    const bool valid = value != nullptr && value->IsArray() && value->Size() >= 2u && (*value)[0].IsUint() &&
                       (*value)[1].IsUint();
    if (value != nullptr && !valid)
      warnKept(p_File, keyText, "an array of two whole numbers",
               "(" + numberText(general.backbufferSize.x) + ", " + numberText(general.backbufferSize.y) + ")");
    if (valid)
    {
      general.backbufferSize = glm::uvec2((*value)[0].GetUint(), (*value)[1].GetUint());
      Logging::logMessage(Logging::kInfo, "%s = '(%u, %u)'", keyText, general.backbufferSize.x,
                          general.backbufferSize.y);
    }
  }
  if (general.gpuDeviceIdHint == kDefaultGpuDeviceIdHint)
  {
    const Foundation::JsonValue* value = findSettingsMember(p_Document, "gpu_device_id_hint", keyText);
    if (value != nullptr && !value->IsUint())
      warnKept(p_File, keyText, "a whole number", numberText(general.gpuDeviceIdHint));
    if (value != nullptr && value->IsUint())
    {
      general.gpuDeviceIdHint = value->GetUint();
      char text[16];
      snprintf(text, sizeof(text), "%u", general.gpuDeviceIdHint);
      Logging::logMessage(Logging::kInfo, "%s = '%s'", keyText, text);
    }
  }
  if (general.targetFrameTimeInMs == kDefaultTargetFrameTimeInMs)
  {
    // IsNumber accepts whole numbers too, so 33 is read as 33.0.
    const Foundation::JsonValue* value = findSettingsMember(p_Document, "target_frame_time_in_ms", keyText);
    if (value != nullptr && !value->IsNumber())
      warnKept(p_File, keyText, "a number", numberText(general.targetFrameTimeInMs));
    if (value != nullptr && value->IsNumber())
    {
      general.targetFrameTimeInMs = value->GetFloat();
      char text[64];
      snprintf(text, sizeof(text), "%.8f", double(general.targetFrameTimeInMs));
      Logging::logMessage(Logging::kInfo, "%s = '%s'", keyText, text);
    }
  }
  // "particles": { "enabled_features": N }, the particle system's feature switches at its start.
  if (general.particleEnabledFeatures == kDefaultParticleEnabledFeatures)
  {
    // The second lookup replaces keyText with "enabled_features" alone, so the messages below
    // spell out the full path instead.
    const Foundation::JsonValue* particles = findSettingsMember(p_Document, "particles", keyText);
    const Foundation::JsonValue* value =
        particles != nullptr ? findSettingsMember(*particles, "enabled_features", keyText) : nullptr;
    // The field has 16 bits. Without the upper limit 65536 would be cut to 0 by the cast.
    if (value != nullptr && !(value->IsUint() && value->GetUint() <= 0xFFFFu))
      warnKept(p_File, "particles.enabled_features", "a whole number from 0 to 65535",
               numberText(general.particleEnabledFeatures));
    else if (value != nullptr)
    {
      general.particleEnabledFeatures = uint16_t(value->GetUint());
      Logging::logMessage(Logging::kInfo, "particles.enabled_features = '%u'", uint32_t(general.particleEnabledFeatures));
    }
  }
  // The starting value is true, so the file can turn this off but not on again: after
  // setVsyncEnabled(false) a "vsync": true in the file is not even looked up. vsync_adaptive
  // follows the same rule.
  if (general.vsync)
  {
    const Foundation::JsonValue* value = findSettingsMember(p_Document, "vsync", keyText);
    if (value != nullptr)
    {
      general.vsync = readSwitch(p_File, keyText, *value);
      Logging::logMessage(Logging::kInfo, "%s = '%s'", keyText, boolText(general.vsync));
    }
  }
  if (general.vsyncAdaptive)
  {
    const Foundation::JsonValue* value = findSettingsMember(p_Document, "vsync_adaptive", keyText);
    if (value != nullptr)
    {
      general.vsyncAdaptive = readSwitch(p_File, keyText, *value);
      Logging::logMessage(Logging::kInfo, "%s = '%s'", keyText, boolText(general.vsyncAdaptive));
    }
  }
}

// Unlike the general settings read at the end, flags, config names, log level and report targets
// are taken from the file on each load, even if they were changed at run time.
void readSettingsKeys(const SettingsDocument& p_Document, bool p_FinalBuild, const char* p_File)
{
  const char* keyText = nullptr;
  // The flags are rebuilt from zero, so a flag set by an earlier load or by setFlags is cleared
  // when its key is absent here.
  uint8_t flags = 0u;
  for (const SettingsFlagKey& flagKey : kSettingsFlagKeys)
  {
    const Foundation::JsonValue* value = findSettingsMember(p_Document, flagKey.key, keyText);
    if (value != nullptr)
    {
      const bool on = readSwitch(p_File, keyText, *value);
      Logging::logMessage(Logging::kInfo, "%s = '%s'", keyText, boolText(on));
      if (on)
        flags |= flagKey.flag;
    }
    // This stands outside the test for a present key, so the caller's final build request holds
    // both when the file lacks "final_build" and when it says false.
    if (flagKey.flag == kFinalBuild && p_FinalBuild)
      flags |= kFinalBuild;
  }
  ms_GeneralSettings.flags = Flags::fromBits(flags);

  struct ConfigNameKey
  {
    const char* key;
    Foundation::String* target;
  };
  // The pointers lead to the live globals, so a missing key or one of the wrong type leaves the
  // name from before, at first "simple", "simple" and "vulkan".
  const ConfigNameKey configNames[] = {
      {"renderer_config", &ms_RendererConfig},
      {"material_pass_config", &ms_MaterialPassConfig},
      {"gpu_program_config", &ms_GpuProgramConfig},
  };
  for (const ConfigNameKey& configName : configNames)
  {
    const Foundation::JsonValue* value = findSettingsMember(p_Document, configName.key, keyText);
    if (value != nullptr && !value->IsString())
      warnKept(p_File, keyText, "a text", *configName.target);
    if (value != nullptr && value->IsString())
    {
      configName.target->assign(value->GetString(), value->GetStringLength());
      Logging::logMessage(Logging::kInfo, "%s = '%s'", keyText, configName.target->c_str());
    }
  }

  // Read with the quality presets; only its type can be checked here.
  const Foundation::JsonValue* quality = findSettingsMember(p_Document, "quality_settings", keyText);
  if (quality != nullptr && !quality->IsString())
    Internal::warnWrongType(p_File, keyText, "a text naming a quality settings file", "the default quality settings");

  const Foundation::JsonValue* level = findSettingsMember(p_Document, "log_reporting_level", keyText);
  if (level != nullptr && !level->IsUint())
    warnKept(p_File, keyText, "a whole number", numberText(Logging::getMinimumLevel()));
  if (level != nullptr && level->IsUint())
  {
    // Stored before its own line, which the new level may already drop.
    Logging::setMinimumLevel(static_cast<uint8_t>(level->GetUint()));
    // Reads the level back from the logger, so the line shows what is really in force.
    Logging::logMessage(Logging::kInfo, "%s = '%u'", keyText, unsigned(Logging::getMinimumLevel()));
  }

  const Foundation::JsonValue* webhook = findSettingsMember(p_Document, "error_report_webhook", keyText);
  if (webhook != nullptr && !webhook->IsString())
    warnKept(p_File, keyText, "a text", errorReportWebhook);
  if (webhook != nullptr && webhook->IsString())
    errorReportWebhook.assign(webhook->GetString(), webhook->GetStringLength());
  const Foundation::JsonValue* tool = findSettingsMember(p_Document, "error_report_tool", keyText);
  if (tool != nullptr && !tool->IsString())
    warnKept(p_File, keyText, "a text", errorReportTool);
  if (tool != nullptr && tool->IsString())
    errorReportTool.assign(tool->GetString(), tool->GetStringLength());
  const Foundation::JsonValue* reports = findSettingsMember(p_Document, "profiling_reports_remote_directory", keyText);
  if (reports != nullptr && !reports->IsString())
    warnKept(p_File, keyText, "a text", profilingReportsRemoteDirectory);
  if (reports != nullptr && reports->IsString())
  {
    profilingReportsRemoteDirectory.assign(reports->GetString(), reports->GetStringLength());
    // A file name can then be appended directly: "reports" becomes "reports/". An empty text stays
    // empty and does not turn into the root directory.
    if (!profilingReportsRemoteDirectory.empty() && profilingReportsRemoteDirectory[profilingReportsRemoteDirectory.size() - 1u] != '/')
      profilingReportsRemoteDirectory.push_back('/');
  }

  readGeneralSettings(p_Document, p_File);
}

// Reads, applies and logs one settings file; false after the failure path.
bool loadSettingsFile(const char* p_Path, bool p_FinalBuild)
{
  Logging::logMessage(Logging::kInfo, "Parsing settings file '%s'...", p_Path);
  Logging::logMessage(Logging::kInfo, "// ->");
  Logging::pushIndent();

  // Parsing goes into a local document, so a failed read leaves ms_SettingsDocument with its
  // earlier content.
  SettingsDocument document;
  const Internal::JsonFileResult result = Internal::loadJsonFile(p_Path, true, document);
  const bool loaded = result == Internal::JsonFileResult::kOk;
  if (loaded)
  {
    // The order of these steps counts. _loadQualitySettings looks up "quality_settings" in
    // ms_SettingsDocument, so the swap comes first. The post-processing pass may override the
    // preset's eye adaptation, so it follows the preset. Callbacks come last and see the finished
    // settings.
    ms_SettingsDocument.Swap(document);
    readSettingsKeys(ms_SettingsDocument, p_FinalBuild, p_Path);
    _loadQualitySettings();
    _readSettingsDocumentPostProcessing();
    // By index: a callback may register further callbacks.
    for (size_t i = 0u; i < g_SettingsReadCallbacks.size(); ++i)
      g_SettingsReadCallbacks[i]();
  }
  else
  {
    // The general and quality records are reset here. The three config names, the log level and
    // the previously stored document are kept, and the callbacks do not run.
    ms_GeneralSettings.setDefaults();
    ms_QualitySettings.setDefaults();
    Logging::logMessage(Logging::kWarning, "Failed to find/parse renderer settings, using default values!");
  }

  // An empty text in the file passes the string check in readSettingsKeys, so these asserts are
  // where an empty config name shows up.
  TESSELR_ASSERT(!ms_RendererConfig.empty());
  TESSELR_ASSERT(!ms_MaterialPassConfig.empty());
  TESSELR_ASSERT(!ms_GpuProgramConfig.empty());

  Logging::popIndent();
  Logging::logMessage(Logging::kInfo, "// <-");
  return loaded;
}
} // namespace

// A bit that matches none of the seven masks has no field to go to, so it is dropped and bits()
// will not return it.
Flags Flags::fromBits(uint8_t p_Bits)
{
  Flags flags;
  flags.validationEnabled = (p_Bits & kValidationEnabled) != 0u;
  flags.gpuProgramHotReloadingDisabled = (p_Bits & kGpuProgramHotReloadingDisabled) != 0u;
  flags.configHotReloadingDisabled = (p_Bits & kConfigHotReloadingDisabled) != 0u;
  flags.renderdocLayerEnabled = (p_Bits & kRenderdocLayerEnabled) != 0u;
  flags.finalBuild = (p_Bits & kFinalBuild) != 0u;
  flags.eventPollingDisabled = (p_Bits & kEventPollingDisabled) != 0u;
  flags.slackMessagesDisabled = (p_Bits & kSlackMessagesDisabled) != 0u;
  return flags;
}

// Rebuilds the mask that fromBits takes apart. A new flag has to be added to both, and to
// kSettingsFlagKeys if the file should set it.
uint8_t Flags::bits() const
{
  const auto bit = [](uint32_t p_Set, FlagBits p_Bit) { return p_Set != 0u ? uint8_t(p_Bit) : uint8_t(0u); };
  return uint8_t(bit(validationEnabled, kValidationEnabled) |
                 bit(gpuProgramHotReloadingDisabled, kGpuProgramHotReloadingDisabled) |
                 bit(configHotReloadingDisabled, kConfigHotReloadingDisabled) |
                 bit(renderdocLayerEnabled, kRenderdocLayerEnabled) | bit(finalBuild, kFinalBuild) |
                 bit(eventPollingDisabled, kEventPollingDisabled) | bit(slackMessagesDisabled, kSlackMessagesDisabled));
}

// Puts back the starting values that readGeneralSettings tests for, so after this call the next
// successful load may take these settings from its file again. Changing a value here without
// changing the matching test would make the file's entry be ignored.
void GeneralSettings::setDefaults()
{
  backbufferSize = kDefaultBackbufferSize;
  gpuDeviceIdHint = kDefaultGpuDeviceIdHint;
  targetFrameTimeInMs = kDefaultTargetFrameTimeInMs;
  vsync = true;
  vsyncAdaptive = true;
  reservedValue = 0u;
  particleEnabledFeatures = kDefaultParticleEnabledFeatures;
  flags = Flags();
}

void QualitySettings::setDefaults()
{
  // With kSettingsFile the next _loadQualitySettings takes its preset from the settings document.
  // The category levels of 2 match the fallback index used there.
  qualityLevel = kSettingsFile;
  volumetricsQualityLevel = 2u;
  shadowsQualityLevel = 2u;
  streamingQualityLevel = 2u;
  generalQualityLevel = 2u;
  dynamicResolution = DynamicResolutionSettings();
  temporalAAEnabled = false;
  smaaEnabled = true;
  sssEnabled = true;
  ssrEnabled = false;
  ssaoEnabled = true;
  hairTransparentsEnabled = true;
  lightingFeatureFlags = 0xFFu;
  volumetrics = VolumetricsSettings();
  shadows = ShadowSettings();
  streaming = StreamingSettings();
  general = GeneralQualitySettings();
  cubeMapProcessingResolution = glm::uvec2(256u, 256u);
  shaderFeatures.clear();
}

// Callbacks run in order of registration at the end of each successful load. One added twice runs
// twice, and one added after a load first runs at the next.
void addSettingsReadCallback(SettingsReadCallback p_Callback)
{
  g_SettingsReadCallbacks.push_back(p_Callback);
}

void setWorkingDirectory(const char* p_Path)
{
  std::lock_guard<std::mutex> guard(g_WorkingDirectoryLock);
  ms_WorkingDirectory = p_Path;
}

// Callers get their own copy, since a pointer into the string could dangle once
// setWorkingDirectory assigns a new one. A path longer than the buffer is cut to p_Capacity - 1
// characters and still terminated.
void copyWorkingDirectory(char* p_Buffer, size_t p_Capacity)
{
  std::lock_guard<std::mutex> guard(g_WorkingDirectoryLock);
  snprintf(p_Buffer, p_Capacity, "%s", ms_WorkingDirectory.c_str());
}

namespace
{
// The log sits below the renderer: it finds its "logging/" below this working directory.
[[maybe_unused]] const bool g_WorkingDirectoryOffered = [] {
  // Runs during static initialization, after the string and the mutex defined further up in the
  // same file. Until initWorkingDirectory has run, the copied text is empty.
  Logging::Internal::services().copyWorkingDirectory = &copyWorkingDirectory;
  return true;
}();
} // namespace

// Builds the directory from the process's current one. In "/opt/app" without a "working_dir" file
// the path becomes "/opt/app/../"; a "renderer_dir" file found there that holds "renderer" extends
// it to "/opt/app/../renderer/". The ".." is left in the path as it is.
void initWorkingDirectory()
{
  Resources::g_ValidateRefGenerations = false;
  char currentDirectory[4096];
  Platform::getCurrentDirectory(currentDirectory, sizeof(currentDirectory));

  Foundation::String path(currentDirectory);
  path.push_back(Platform::kDirectorySeparator);
  Foundation::String text;
  // The file's text is appended to the current directory, so it is treated as a relative path even
  // if it starts with a slash.
  if (readDirectoryFileText(path + "working_dir", text))
  {
    path.append(text);
    path.push_back('/');
  }
  else
  {
    path.append("../");
  }
  if (readDirectoryFileText(path + "renderer_dir", text))
  {
    path.append(text);
    path.push_back('/');
  }
  replaceAll(path, '\\', '/');
  collapseDoubleSlashes(path);
  // Adding a slash and collapsing again leaves exactly one at the end, whether or not the path
  // already had it. load relies on that when it appends the file name directly.
  path.push_back('/');
  collapseDoubleSlashes(path);

  setWorkingDirectory(path.c_str());
  Logging::logMessage(Logging::kInfo, "Using working directory '%s'...", ms_WorkingDirectory.c_str());
}

// Must run before load(bool), which puts ms_WorkingDirectory in front of the file name.
void init()
{
  extendedChecksEnabled = false;
  initWorkingDirectory();
}

bool load(bool p_FinalBuild)
{
  Foundation::String fileName = ms_WorkingDirectory + "settings." + "vulkan";
  if (p_FinalBuild)
  {
    // The file is opened just to see whether it exists. From "/opt/app/" a final build reads
    // "settings.vulkan.final_build.json" if present and "settings.vulkan.json" otherwise;
    // p_FinalBuild is passed on in both cases.
    FILE* probe = fopen((fileName + ".final_build.json").c_str(), "rb");
    if (probe != nullptr)
    {
      fclose(probe);
      fileName.append(".final_build");
    }
  }
  fileName.append(".json");
  return loadSettingsFile(fileName.c_str(), p_FinalBuild);
}

// The path is used as given, without the working directory in front. Null becomes an empty text,
// because the path is printed and turned into strings further down.
bool load(const char* p_Path)
{
  return loadSettingsFile(p_Path != nullptr ? p_Path : "", false);
}

// Replaces the whole set, so a flag missing from p_Flags is switched off.
void setFlags(uint8_t p_Flags)
{
  ms_GeneralSettings.flags = Flags::fromBits(p_Flags);
}

namespace
{
// The scale in effect and the one last asked for. They differ from setRenderScale until
// _applyRenderScale.
float g_RenderScale = 1.0f;
float g_PendingRenderScale = 1.0f;
// The size the back buffer has at scale 1; kept while a scale other than 1 applies.
glm::uvec2 g_UnscaledBackbufferSize(0u);

// Scale 1 returns the size untouched, without a trip through float. Otherwise halves round up:
// 1081 at 0.5 is 540.5 and gives 541. A side of 1 at 0.25 would round to 0 and is raised to 1.
glm::uvec2 scaledSize(const glm::uvec2& p_Size, float p_Scale)
{
  if (p_Scale == 1.0f)
    return p_Size;
  return glm::max(glm::uvec2(uint32_t(std::lround(float(p_Size.x) * p_Scale)), uint32_t(std::lround(float(p_Size.y) * p_Scale))),
                  glm::uvec2(1u));
}
} // namespace

// Takes the size before scaling: with a scale of 0.5 in effect, 1920 x 1080 stores 960 x 540. The
// unscaled size is remembered even when the early return is taken, because later scale changes
// start from it.
void setBackbufferSize(const glm::uvec2& p_BackbufferSize)
{
  g_UnscaledBackbufferSize = p_BackbufferSize;
  const glm::uvec2 size = scaledSize(p_BackbufferSize, g_RenderScale);
  if (size == ms_GeneralSettings.backbufferSize)
    return;
  ms_GeneralSettings.backbufferSize = size;
  ms_SwapchainUpdateRequired = true;
}

void setRenderScale(float p_Scale)
{
  // The clamp below would let NaN through, and since NaN equals nothing, each such call would then
  // ask for another reload.
  if (std::isnan(p_Scale))
    return;
  const float scale = std::min(std::max(p_Scale, kMinRenderScale), kMaxRenderScale);
  // Compared with the pending scale, so asking again for the same one before it is applied has no
  // effect.
  if (scale == g_PendingRenderScale)
    return;
  g_PendingRenderScale = scale;
  // The images of the frame are made anew at the new size.
  System::ms_ConfigurationReloadPending = 1u;
}

// Returns the scale last asked for, which may not be in effect yet.
float getRenderScale()
{
  return g_PendingRenderScale;
}

void _applyRenderScale()
{
  if (g_PendingRenderScale == g_RenderScale)
    return;
  // At scale 1 the back buffer is its own unscaled size, whoever set it.
  if (g_RenderScale == 1.0f)
    g_UnscaledBackbufferSize = ms_GeneralSettings.backbufferSize;
  g_RenderScale = g_PendingRenderScale;
  // Working from the unscaled size keeps scales from multiplying. For 1920 x 1080, going from 0.5
  // to 0.75 gives 1440 x 810, not 720 x 405.
  const glm::uvec2 size = scaledSize(g_UnscaledBackbufferSize, g_RenderScale);
  if (size == ms_GeneralSettings.backbufferSize)
    return;
  ms_GeneralSettings.backbufferSize = size;
  ms_SwapchainUpdateRequired = true;
  Logging::logMessage(Logging::kInfo, "Render scale %.2f: back buffer (%u, %u)", double(g_RenderScale), size.x, size.y);
}

void setCasEnabled(bool p_Enabled)
{
  ms_QualitySettings.casEnabled = p_Enabled;
}

void setDynamicResolutionSettings(const glm::uvec2& p_MinBackbufferSize, bool p_Enabled, int32_t p_Mode)
{
  DynamicResolutionSettings& settings = ms_QualitySettings.dynamicResolution;
  settings.enabled = p_Enabled;
  settings.minBackbufferSize = p_MinBackbufferSize;
  // Any mode other than 1 or 2 leaves scaleOnlyWidth as it is.
  if (p_Mode == 1)
    settings.scaleOnlyWidth = true;
  else if (p_Mode == 2)
    settings.scaleOnlyWidth = false;
}

void setGpuDeviceIdHint(uint32_t p_GpuDeviceIdHint)
{
  ms_GeneralSettings.gpuDeviceIdHint = p_GpuDeviceIdHint;
}

void setReservedValue(uint32_t p_Value)
{
  ms_GeneralSettings.reservedValue = p_Value;
}

// Writes to the live record only. Loading a preset file that has an "ssr" switch replaces the
// value; the lighting flags and the occlusion culling switch below behave likewise.
void setSsrEnabled(bool p_Enabled)
{
  ms_QualitySettings.ssrEnabled = p_Enabled;
}

void setLightingFeatureFlags(uint8_t p_Flags)
{
  ms_QualitySettings.lightingFeatureFlags = p_Flags;
}

void setOcclusionCullingEnabled(bool p_Enabled)
{
  ms_QualitySettings.general.occlusionCullingEnabled = p_Enabled;
}

void setStreamingLevelClampEnabled(bool p_Enabled)
{
  ms_QualitySettings.streaming.levelClampEnabled = p_Enabled;
}

void setTargetFrameTimeInMs(float p_TargetFrameTimeInMs)
{
  // A NaN is unequal to itself, so the second comparison filters it out.
  if (p_TargetFrameTimeInMs != ms_GeneralSettings.targetFrameTimeInMs && p_TargetFrameTimeInMs == p_TargetFrameTimeInMs)
    ms_GeneralSettings.targetFrameTimeInMs = p_TargetFrameTimeInMs;
}

// An unchanged value returns early, so repeated calls do not ask for a swapchain update.
// setVsyncAdaptive does the same.
void setVsyncEnabled(bool p_Enabled)
{
  if (p_Enabled == ms_GeneralSettings.vsync)
    return;
  ms_GeneralSettings.vsync = p_Enabled;
  ms_SwapchainUpdateRequired = true;
}

void setVsyncAdaptive(bool p_Adaptive)
{
  if (p_Adaptive == ms_GeneralSettings.vsyncAdaptive)
    return;
  ms_GeneralSettings.vsyncAdaptive = p_Adaptive;
  ms_SwapchainUpdateRequired = true;
}

void setSwapchainUpdateRequired(bool p_Required)
{
  ms_SwapchainUpdateRequired = p_Required;
}
} // namespace Tessel::Renderer::Settings
