// Runs the renderer library on its own: system start-up, render process, a number of frames
// and shutdown, all on the main thread, optionally with a screenshot of the last frame.

#include "TesselRendererHostOptions.h"
#include "TesselRendererHostDebugWindows.h"
#include "TesselRendererHostInputScript.h"
#include "TesselRendererDefaultScene.h"
#include "TesselRendererVegetationEvents.h"
#include "TesselRendererHostLightingReport.h"
#include "TesselRendererHostSceneOption.h"
#include "TesselRendererDefaultSceneOverlay.h"

#include "TesselParticleSystem.h"
#include "TesselParticleSystemDefinitions.h"
#include "TesselParticleSystemFrameUpdate.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererDebugViewsUi.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererFoundationOutOfMemory.h"
#include "TesselRendererImageFile.h"
#include "TesselRendererIrradianceGridManager.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemory.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderingDynamicResolution.h"
#include "TesselRendererRenderingIBL.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationJsonParse.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererScreenshotManager.h"
#include "TesselRendererFoundationOutputPaths.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemFramePacing.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemReload.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererVulkanState.h"
#include "renderpasses/TesselRendererRenderPassPerPixelPicking.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Renderer = Tessel::Renderer;
using Tessel::RendererHost::Options;

namespace
{
constexpr float kFrameTime = 1.0f / 60.0f;
// What a run takes of the address space after its start, beside its screenshots: the frames'
// buffers and the threads' heaps (about 140 MB with the default scene), with room to spare.
constexpr uint64_t kRunMemoryAfterStart = 256ull << 20u;
// A screenshot holds its picture about four times at once: the read-back buffer, the texture it
// is copied into, and the encoder's filtered rows and output.
constexpr uint64_t kScreenshotBytesPerPixel = 16u;

// To the error output after a complaint, to the standard output when asked for.
void printUsage(const char* p_Program, FILE* p_Out = stderr)
{
  fprintf(p_Out,
          "usage: %s [--frames N] [--headless] [--screenshot FILE.png] [--data DIR] [--report-every N]\n"
          "       [--scene default|empty] [--size WxH] [--pass-off Type:Name]... [--set section.key=value]...\n"
          "       [--pick u,v] [--debug-ui] [--debug-lines FLAGS] [--debug-geometry FLAGS] [--debug-view NAME] [--capture-probes]\n"
          "       [--prewarm] [--gpu-time-bias MS]\n"
          "       [--debug-window-at N:NAME]... [--screenshot-at N:FILE]... [--input-script FILE] [-h|--help]\n"
          "  --frames N        frames to render (default 5)\n"
          "  --headless        no window and no display needed\n"
          "  --screenshot FILE write a PNG of the scene after the frames\n"
          "  --data DIR        the data directory (default: the build's data directory)\n"
          "  --report-every N  print live resources, resident memory, the render size and the visible\n"
          "                    lighting every N frames\n"
          "  --scene NAME      the scene to render: default (lights, meshes, decals, fog, probes) or empty\n"
          "  --size WxH        the backbuffer size\n"
          "  --pass-off T:N    make the pass of type T (without \"RenderPass\") named N inactive\n"
          "  --set S.K=V       override a setting: key K of section S (\"general\": the top level), V as JSON\n"
          "  --debug-view NAME show the debug view of that label (\"Normal\", \"Albedo\", ...) through the\n"
          "                    debug views window, open from the first frame\n"
          "  --pick u,v        after the frames print the draw command under the normalised position\n"
          "                    (\"pick <id> <generation> <name>\", or \"pick none\")\n"
          "  --debug-ui        open the renderer's debug window and the lighting debug view\n"
          "  --debug-lines F   the flags of the \"DebugLine\" pass (0x0FF3: outline everything visible)\n"
          "  --debug-geometry F the flags of the \"DebugGeometry\" pass (0x1FF7: the scene's lights, decals,\n"
          "                    fog volumes, probes and emitters too)\n"
          "  --prewarm         prewarm the default effect's emitters that ask for it before the first frame\n"
          "  --gpu-time-bias MS add MS (0 to 33) to the GPU frame time the dynamic resolution steers by, as the\n"
          "                    dynamic resolution window's bias does: it scales as on a GPU that much slower\n"
          "  --capture-probes  capture the irradiance grid's probes and the scene's own from the first\n"
          "                    frame on; the last frames are rendered once the captures are processed\n"
          "  --debug-window-at N:NAME  from frame N the debug window NAME is open, the one named before closes\n"
          "                    (names: see --help's last line)\n"
          "  --screenshot-at N:FILE    write a PNG of frame N (repeatable)\n"
          "  --input-script FILE       replay the keys, cursor, wheel and button of the game's input-script\n"
          "                    format into the debug and tool windows\n"
          "  -h, --help        print this and exit\n",
          p_Program);
  std::string names;
  for (const std::string& name : Tessel::RendererHost::debugWindowNames())
    names += " " + name;
  fprintf(p_Out, "debug windows:%s\n", names.c_str());
}

// The line of --pick: the draw command the "Picking" pass drew under (u, v), after every frame
// in flight has finished so that the read-back holds the last frame.
void printPick(float p_U, float p_V)
{
  using PickingPool = Renderer::RenderPasses::PassPool<Renderer::RenderPasses::PerPixelPickingData>;
  Renderer::SystemVulkan::waitForAllFrames();
  Renderer::Resources::Ref command;
  for (const Renderer::Resources::Ref pass : PickingPool::ms_ActiveRefs)
    if (SOA_RES(PickingPool, descName, pass) == Renderer::Foundation::Name("Picking").m_Hash)
      command = Renderer::RenderPasses::PerPixelPicking::pickDrawCommand(pass, glm::vec2(p_U, p_V));
  if (!command.isValid())
  {
    printf("pick none\n");
    return;
  }
  const Renderer::Foundation::String name =
      Renderer::Foundation::NameTable::copyString(SOA_RES(Renderer::Resources::DrawCommand, name, command));
  printf("pick %u %u %s\n", command.d.id, uint32_t(command.d.generationId), name.c_str());
}

// Writes the overrides as a settings document ({"section": {"key": value}}, keys of "general" at
// the top level) into a temporary file and hands its path to p_Read. false, with the reason on
// stderr, when it cannot be written or p_Read refuses it.
template <typename Read>
bool readSettingOverrides(const std::vector<std::pair<std::string, std::string>>& p_Settings, Read p_Read)
{
  Renderer::Foundation::JsonDocument document;
  document.SetObject();
  auto& allocator = document.GetAllocator();
  for (const auto& [path, text] : p_Settings)
  {
    // A value that is not JSON is the text itself.
    Renderer::Foundation::JsonDocument valueDocument;
    Renderer::Foundation::JsonParse::Refusal refusal;
    Renderer::Foundation::JsonValue value;
    if (!Renderer::Foundation::JsonParse::parse(text.data(), text.size(), valueDocument,
                                                Renderer::Foundation::JsonParse::Comments::kRefused, refusal))
      value.SetString(text.c_str(), rapidjson::SizeType(text.size()), allocator);
    else
      value.CopyFrom(valueDocument, allocator);
    const size_t dot = path.find('.');
    const std::string section = dot == std::string::npos ? std::string("general") : path.substr(0u, dot);
    const std::string key = dot == std::string::npos ? path : path.substr(dot + 1u);
    Renderer::Foundation::JsonValue* target = &document;
    if (section != "general")
    {
      if (!document.HasMember(section.c_str()))
        document.AddMember(Renderer::Foundation::JsonValue(section.c_str(), allocator),
                           Renderer::Foundation::JsonValue(rapidjson::kObjectType), allocator);
      target = &document[section.c_str()];
      if (!target->IsObject())
        target->SetObject();
    }
    target->RemoveMember(key.c_str());
    target->AddMember(Renderer::Foundation::JsonValue(key.c_str(), allocator), value, allocator);
  }
  // The copy goes where the user keeps temporary files (TMPDIR), as every other program's.
  std::error_code folderError;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(folderError);
  if (folderError)
  {
    const char* asked = getenv("TMPDIR");
    fprintf(stderr, "--set: cannot write the overrides: the temporary folder '%s' is no folder (%s)\n",
            asked != nullptr ? asked : "", folderError.message().c_str());
    return false;
  }
  std::string path = (folder / "tessel_host_settings_XXXXXX").string();
  const int descriptor = mkstemp(path.data());
  if (descriptor < 0)
  {
    fprintf(stderr, "--set: cannot write the overrides in '%s': %s\n", folder.c_str(), strerror(errno));
    return false;
  }
  close(descriptor);
  Renderer::Foundation::JSONHelper::writePrettyFile(path.c_str(), document);
  const bool read = p_Read(path.c_str());
  unlink(path.c_str());
  if (!read)
    fprintf(stderr, "--set: the overrides could not be read\n");
  return read;
}

// The presentation switches and the frame-rate cap are the renderer's to change while it runs:
// they go through its setters after the start, which re-create the swap chain for a new present
// mode, instead of being read with the settings file.
struct PresentationSetting
{
  const char* key;
  bool isSwitch;
  void (*setSwitch)(bool);
  void (*setNumber)(float);
};
const PresentationSetting kPresentationSettings[] = {
    {"vsync", true, &Renderer::Settings::setVsyncEnabled, nullptr},
    {"vsync_adaptive", true, &Renderer::Settings::setVsyncAdaptive, nullptr},
    {"target_frame_time_in_ms", false, nullptr, &Renderer::Settings::setTargetFrameTimeInMs},
};

const PresentationSetting* findPresentationSetting(const std::string& p_Path)
{
  const std::string key = p_Path.rfind("general.", 0u) == 0u ? p_Path.substr(8u) : p_Path;
  for (const PresentationSetting& setting : kPresentationSettings)
    if (key == setting.key)
      return &setting;
  return nullptr;
}

// Moves the presentation overrides out of p_Settings into p_Presentation; false, with the reason
// on stderr, for a value of the wrong kind.
bool takePresentationOverrides(std::vector<std::pair<std::string, std::string>>& p_Settings,
                               std::vector<std::pair<const PresentationSetting*, std::string>>& p_Presentation)
{
  for (auto it = p_Settings.begin(); it != p_Settings.end();)
  {
    const PresentationSetting* setting = findPresentationSetting(it->first);
    if (setting == nullptr)
    {
      ++it;
      continue;
    }
    char* end = nullptr;
    const float number = setting->isSwitch ? 0.0f : strtof(it->second.c_str(), &end);
    const bool valid = setting->isSwitch ? (it->second == "true" || it->second == "false")
                                         : (!it->second.empty() && end != nullptr && *end == '\0' && number >= 0.0f);
    if (!valid)
    {
      fprintf(stderr, "--set %s needs %s\n", it->first.c_str(), setting->isSwitch ? "true or false" : "a number of 0 or more");
      return false;
    }
    p_Presentation.emplace_back(setting, it->second);
    it = p_Settings.erase(it);
  }
  return true;
}

// The configurations the renderer loads by name from config/ ("<name>.renderer_config.json" and
// so on). The data's settings file, read after the overrides, names its own: an override of one
// is put back once the settings are read, or it would be dropped without a word.
struct ConfigNameOverride
{
  const char* key;
  Renderer::Foundation::String* target;
};
const ConfigNameOverride kConfigNameOverrides[] = {
    {"renderer_config", &Renderer::Settings::ms_RendererConfig},
    {"material_pass_config", &Renderer::Settings::ms_MaterialPassConfig},
    {"gpu_program_config", &Renderer::Settings::ms_GpuProgramConfig},
};
constexpr size_t kMaxConfigNameLength = 128u;

const ConfigNameOverride* findConfigNameOverride(const std::string& p_Key)
{
  for (const ConfigNameOverride& config : kConfigNameOverrides)
    if (p_Key == config.key || p_Key == std::string("general.") + config.key)
      return &config;
  return nullptr;
}

// A configuration's name is a file name's start in config/: a path, or a text longer than any
// name, steers the renderer elsewhere. false, with the override on stderr (cut short), for such.
bool checkConfigNameOverrides(const std::vector<std::pair<std::string, std::string>>& p_Settings)
{
  for (const auto& [key, value] : p_Settings)
  {
    if (findConfigNameOverride(key) == nullptr)
      continue;
    const bool plain = !value.empty() && value.size() <= kMaxConfigNameLength &&
                       std::all_of(value.begin(), value.end(), [](unsigned char p_Char) {
                         return std::isalnum(p_Char) != 0 || p_Char == '_' || p_Char == '-' || p_Char == '.';
                       }) &&
                       value.find("..") == std::string::npos;
    if (!plain)
    {
      fprintf(stderr, "--set %s needs the name of a configuration in config/ (up to %zu letters, digits, '_', '-' or '.'), not '%s%s'\n",
              key.c_str(), kMaxConfigNameLength, value.substr(0u, 40u).c_str(), value.size() > 40u ? "..." : "");
      return false;
    }
  }
  return true;
}

void applyConfigNameOverrides(const std::vector<std::pair<std::string, std::string>>& p_Settings)
{
  for (const auto& [key, value] : p_Settings)
    if (const ConfigNameOverride* config = findConfigNameOverride(key))
    {
      config->target->assign(value.c_str(), value.size());
      Renderer::Logging::logMessage(Renderer::Logging::kInfo, "%s = '%s' (--set)", config->key, value.c_str());
    }
}

void applyPresentationOverrides(const std::vector<std::pair<const PresentationSetting*, std::string>>& p_Presentation)
{
  for (const auto& [setting, text] : p_Presentation)
  {
    if (setting->isSwitch)
      setting->setSwitch(text == "true");
    else
      setting->setNumber(strtof(text.c_str(), nullptr));
  }
}

bool applySettingOverrides(const std::vector<std::pair<std::string, std::string>>& p_Settings)
{
  // The overrides are read as a settings file of their own, before the data's: one that names
  // no quality preset would fall back to the default quality with a warning, whatever preset the
  // data's settings file names. They name that one unless they name their own.
  std::vector<std::pair<std::string, std::string>> settings = p_Settings;
  const bool namesPreset = std::any_of(settings.begin(), settings.end(), [](const auto& p_Setting) {
    return p_Setting.first == "quality_settings" || p_Setting.first == "general.quality_settings";
  });
  Renderer::Foundation::JsonDocument file;
  if (!namesPreset && Renderer::Foundation::JSONHelper::parseFile("settings.vulkan.json", file) && file.IsObject() &&
      file.HasMember("quality_settings") && file["quality_settings"].IsString())
    settings.insert(settings.begin(), {"quality_settings", file["quality_settings"].GetString()});
  return readSettingOverrides(settings, [](const char* p_Path) { return Renderer::Settings::load(p_Path); });
}

// The quality categories ("antialiasing.enableTAA", "shadows.pssm_split_count", ...) come from the
// quality preset the settings file names, read after the overrides: they are read again on top.
void applyQualitySettingOverrides(const std::vector<std::pair<std::string, std::string>>& p_Settings)
{
  readSettingOverrides(p_Settings, [](const char* p_Path) {
    Renderer::Settings::_parseQualitySettingsFile(p_Path, Renderer::Settings::ms_QualitySettings);
    return true;
  });
}

// An override of a key that neither the settings file nor its quality preset has would change
// nothing anyone reads, silently: each gets one warning.
void warnUnknownSettingOverrides(const std::vector<std::pair<std::string, std::string>>& p_Settings)
{
  const Renderer::Settings::SettingsDocument& settings = Renderer::Settings::ms_SettingsDocument;
  std::string presetName = "high";
  if (settings.IsObject() && settings.HasMember("quality_settings") && settings["quality_settings"].IsString())
    presetName = settings["quality_settings"].GetString();
  const std::string presetPath =
      std::string(Renderer::Settings::ms_WorkingDirectory.c_str()) + "config/" + presetName + ".quality_settings.json";
  Renderer::Foundation::JsonDocument preset;
  Renderer::Foundation::JSONHelper::parseFile(presetPath.c_str(), preset);
  const auto holds = [](const auto& p_Document, const std::string& p_Section, const std::string& p_Key) {
    if (!p_Document.IsObject())
      return false;
    if (p_Section == "general")
      return p_Document.HasMember(p_Key.c_str());
    const auto section = p_Document.FindMember(p_Section.c_str());
    return section != p_Document.MemberEnd() && section->value.IsObject() && section->value.HasMember(p_Key.c_str());
  };
  for (const auto& [path, text] : p_Settings)
  {
    const size_t dot = path.find('.');
    const std::string section = dot == std::string::npos ? std::string("general") : path.substr(0u, dot);
    const std::string key = dot == std::string::npos ? path : path.substr(dot + 1u);
    if (!holds(settings, section, key) && !holds(preset, section, key))
      Renderer::Logging::logMessage(Renderer::Logging::kWarning, "--set %s: neither the settings file nor '%s' has this key",
                                    path.c_str(), presetPath.c_str());
  }
}

// The particles of a frame are simulated once the G-buffer can be sampled: the shipped render
// steps run this task after the scene's G-buffer barriers. Headless runs advance a fixed step; a
// frame that takes no time (a probe capture's face) leaves the particles as they were.
void updateParticleSystem(float p_DeltaTime, uint8_t p_FrustumSetIndex)
{
  Tessel::ParticleSystem::update(p_DeltaTime > 0.0f ? kFrameTime : 0.0f, p_FrustumSetIndex);
}

// The particle definitions and the particle system, without an engine: no level places effects
// and both particle clocks run at real time. false after a line naming the failure (the
// renderer then runs without particles).
bool startParticleSystem()
{
  Tessel::ParticleSystem::initDefinitions(Tessel::ParticleSystem::DefinitionCapacities(), "");
  if (!Tessel::ParticleSystem::init())
  {
    Tessel::ParticleSystem::shutdownDefinitions();
    fprintf(stderr, "the particle system did not start: see the log\n");
    return false;
  }
  Tessel::ParticleSystem::loadDefinitions();
  return true;
}

// Captures go on between frames, one cube-map face per frame, until the processing thread has
// turned every captured probe into its lighting; then the frames after it are lit by them.
// false when they are not delivered within the time a capture can take.
bool finishProbeCaptures()
{
  constexpr auto kTimeout = std::chrono::seconds(120);
  const auto start = std::chrono::steady_clock::now();
  while (Renderer::Rendering::IBL::getPendingCount() > 0u)
  {
    if (std::chrono::steady_clock::now() - start > kTimeout)
    {
      fprintf(stderr, "--capture-probes: %u probes were not processed in time\n", Renderer::Rendering::IBL::getPendingCount());
      return false;
    }
    Renderer::Rendering::IBL::update(1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void reportStartFailure()
{
  const char* reason = Renderer::System::ms_StartFailure.empty() ? "see the log" : Renderer::System::ms_StartFailure.c_str();
  fprintf(stderr, "the renderer did not start: %s\n", reason);
}

uint64_t residentMemoryKiB()
{
  FILE* file = fopen("/proc/self/statm", "r");
  if (file == nullptr)
    return 0u;
  unsigned long long pages = 0u;
  unsigned long long resident = 0u;
  const int read = fscanf(file, "%llu %llu", &pages, &resident);
  fclose(file);
  return read == 2 ? resident * uint64_t(sysconf(_SC_PAGESIZE)) / 1024u : 0u;
}

// One line: frame number, resident memory, then the live count of every type that has any; then
// the render size, the visible lighting and the plants' events, a line each.
void printReport(uint32_t p_Frame)
{
  char frameTime[32];
  snprintf(frameTime, sizeof(frameTime), "%.1f", double(Renderer::System::ms_LastFrameIntervalNs) / 1.0e6);
  std::string line = "frame " + std::to_string(p_Frame) + " frame_ms " + frameTime + " rss_kib " + std::to_string(residentMemoryKiB());
  for (const Renderer::Resources::ResourceTypeEntry& entry : Renderer::System::ms_ResourceTypeEntries)
  {
    if (entry.activeRefs == nullptr || entry.activeRefs->empty())
      continue;
    line += std::string(" ") + Renderer::Foundation::NameTable::getString(entry.typeName) + "=" +
            std::to_string(entry.activeRefs->size());
  }
  printf("%s\n", line.c_str());
  // The size the dynamic resolution rendered the frame's scene at.
  const glm::uvec2 rendered = Renderer::Rendering::DynamicResolution::g_CurrentResolution;
  printf("render %u %u\n", rendered.x, rendered.y);
  printf("%s\n", Tessel::RendererHost::formatLightingReport(Tessel::RendererHost::collectLightingReport()).c_str());
  // The plants' events delivered to the scene's listeners, as the vegetation window lists them.
  printf("vegetation events=%zu\n", size_t(Renderer::VegetationSystem::eventHistory.size()));
  // The live emitter instances and the particle time the oldest has lived.
  using Tessel::ParticleSystem::EmitterInstance;
  float oldest = 0.0f;
  for (const Renderer::Resources::Ref instance : EmitterInstance::ms_ActiveRefs)
    oldest = std::max(oldest, EmitterInstance::ms_Data.age[instance.d.id]);
  printf("particles emitters=%zu oldest_age=%.4f\n", size_t(EmitterInstance::ms_ActiveRefs.size()), double(oldest));
  fflush(stdout);
}

// The run's failed GPU allocations that a failed screenshot's line named already.
uint32_t g_FailedAllocationsNamed = 0u;

// The screenshot manager appends ".png" to the name it is given. The picture is the last frame,
// blitted by one more frame at a standing clock, as the frames before it left it.
bool takeScreenshot(const std::string& p_File)
{
  std::filesystem::path stem = std::filesystem::absolute(p_File);
  if (stem.extension() == ".png")
    stem.replace_extension();
  const std::filesystem::path written = stem.string() + ".png";
  // A picture an earlier run left under the name is no picture of this one.
  std::error_code error;
  const bool existedBefore = std::filesystem::exists(written, error);
  const std::filesystem::file_time_type before =
      existedBefore ? std::filesystem::last_write_time(written, error) : std::filesystem::file_time_type();
  const uint32_t failedBefore = Renderer::Vulkan::getFailedGpuMemoryAllocationCount();
  Renderer::ScreenshotManager::takeScreenshot(stem.string().c_str(), Renderer::Foundation::kPng, false, 1u);
  Renderer::ScreenshotManager::waitForPendingWrites();
  if (!std::filesystem::exists(written, error) || (existedBefore && std::filesystem::last_write_time(written, error) == before))
  {
    const uint32_t failedDuring = Renderer::Vulkan::getFailedGpuMemoryAllocationCount() - failedBefore;
    g_FailedAllocationsNamed += failedDuring;
    fprintf(stderr, "no screenshot was written to '%s'%s\n", written.string().c_str(),
            failedDuring != 0u ? ": the GPU memory for its picture could not be allocated" : "");
    return false;
  }
  if (written != std::filesystem::absolute(p_File))
    std::filesystem::rename(written, std::filesystem::absolute(p_File), error);
  return !error;
}
// The passes "--pass-off" names. A configuration reload (a swap chain made anew, a changed file)
// sets every pass up again from its description, so they are made inactive again after each one.
std::vector<std::pair<std::string, std::string>> g_PassesOff;

// false, with the pass on stderr, when the configuration has no such pass.
bool applyPassesOff()
{
  for (const auto& [type, name] : g_PassesOff)
  {
    uint8_t* flags = Renderer::System::findRenderPassFlags(type.c_str(), name.c_str());
    if (flags == nullptr)
    {
      fprintf(stderr, "--pass-off: the configuration has no pass of type '%s' named '%s'\n", type.c_str(), name.c_str());
      return false;
    }
    *flags |= Renderer::kRenderPassInactive;
  }
  return true;
}

// The flags an option gives the pass of that type and name (each of the host's debug passes is
// named after its type). A reload sets the pass up again from its description, so the host sets
// them again after each one. false, with the option on stderr, when the configuration has no
// such pass.
template <typename PassData, typename Column>
bool applyPassFlags(const char* p_Option, const char* p_Pass, Column PassData::*p_Flags, uint16_t p_Value)
{
  using Pool = Renderer::RenderPasses::PassPool<PassData>;
  const Renderer::RenderPassEntry* entry = Renderer::System::findRenderPassInstance(p_Pass, p_Pass);
  if (entry == nullptr || !Pool::isAlive(entry->ref))
  {
    fprintf(stderr, "%s: the configuration has no pass of type '%s' named '%s'\n", p_Option, p_Pass, p_Pass);
    return false;
  }
  (Pool::ms_Data.*p_Flags)[entry->ref.d.id] = p_Value;
  return true;
}

uint16_t g_DebugLineFlags = 0u;
uint16_t g_DebugGeometryFlags = 0u;

bool applyDebugLineFlags()
{
  return applyPassFlags("--debug-lines", "DebugLine", &Renderer::RenderPasses::DebugLineData::flags, g_DebugLineFlags);
}

bool applyDebugGeometryFlags()
{
  return applyPassFlags("--debug-geometry", "DebugGeometry", &Renderer::RenderPasses::DebugGeometryData::descFlags,
                        g_DebugGeometryFlags);
}
} // namespace

int main(int p_ArgumentCount, char** p_Arguments)
{
  // Memory an address-space limit refuses where nothing answers it ends the run with a line.
  Tessel::Renderer::Foundation::endRunsOutOfMemoryWithALine("");
  Options options;
  std::string error;
  std::vector<std::string> words(p_Arguments + 1, p_Arguments + p_ArgumentCount);
  Tessel::RendererHost::SceneKind sceneKind = Tessel::RendererHost::SceneKind::kDefault;
  if (!Tessel::RendererHost::extractSceneOption(words, sceneKind, error) || !Tessel::RendererHost::parseOptions(words, options, error))
  {
    fprintf(stderr, "%s\n", error.c_str());
    printUsage(p_Arguments[0]);
    return 2;
  }
  if (options.help)
  {
    printUsage(p_Arguments[0], stdout);
    return 0;
  }
  // Under an address-space limit every heap arena the C library opens for another thread
  // reserves its share of the limit: two keep what the run reserves the same on any machine.
  rlimit addressSpace{};
  if (getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY)
    mallopt(M_ARENA_MAX, 2);
  // The renderer's heaps before anything takes from them: a limit without room for one ends the
  // run here, as a start the renderer could not make.
  const std::string heaps = Renderer::Memory::reserveHeaps();
  if (!heaps.empty())
  {
    fprintf(stderr, "the renderer did not start: %s\n", heaps.c_str());
    return 1;
  }
  int32_t debugView = 0;
  if (!options.debugView.empty())
  {
    debugView = Renderer::DebugViews::findDebugView(options.debugView.c_str());
    if (debugView < 0)
    {
      fprintf(stderr, "--debug-view: no debug view is named '%s'; the views are:", options.debugView.c_str());
      for (const char* label : Renderer::DebugViews::kDebugViewLabels)
        fprintf(stderr, " \"%s\"", label);
      fprintf(stderr, "\n");
      printUsage(p_Arguments[0]);
      return 2;
    }
  }
  for (const auto& [frame, name] : options.debugWindowsAt)
  {
    if (!Tessel::RendererHost::isDebugWindowName(name))
    {
      fprintf(stderr, "--debug-window-at: no debug window is named '%s'\n", name.c_str());
      printUsage(p_Arguments[0]);
      return 2;
    }
  }
  // The script is read where the host was started, before it enters the data directory.
  Tessel::RendererHost::InputScript inputScript;
  if (!options.inputScript.empty() && !inputScript.load(options.inputScript, error))
  {
    fprintf(stderr, "--input-script: '%s' %s\n", options.inputScript.c_str(), error.c_str());
    printUsage(p_Arguments[0]);
    return 2;
  }
  // Each picture needs a file of its own, away from the script it plays and the data it reads.
  {
    std::vector<Renderer::Foundation::NamedPath> written;
    if (!options.screenshotFile.empty())
      written.push_back({"--screenshot " + options.screenshotFile, options.screenshotFile, true});
    for (const auto& [frame, file] : options.screenshotsAt)
      written.push_back({"--screenshot-at " + std::to_string(frame) + ":" + file, file, true});
    std::vector<Renderer::Foundation::NamedPath> read;
    if (!options.inputScript.empty())
      read.push_back({"--input-script " + options.inputScript, options.inputScript});
    const std::string clash = Renderer::Foundation::findOutputClash(
        written, read, options.dataDirectory.empty() ? std::string(TESSEL_DATA_DIR) : options.dataDirectory);
    if (!clash.empty())
    {
      fprintf(stderr, "%s\n", clash.c_str());
      printUsage(p_Arguments[0]);
      return 2;
    }
  }
  for (auto& [frame, file] : options.screenshotsAt)
    file = std::filesystem::absolute(file).string();
  if (options.headless)
    setenv("TESSEL_HEADLESS", "1", 1);
  // A screenshot path stays relative to where the host was started.
  if (!options.screenshotFile.empty())
    options.screenshotFile = std::filesystem::absolute(options.screenshotFile).string();
  const std::string dataDirectory = options.dataDirectory.empty() ? std::string(TESSEL_DATA_DIR) : options.dataDirectory;
  // The renderer finds its working directory from the current one (the data's "working_dir").
  if (chdir(dataDirectory.c_str()) != 0)
  {
    fprintf(stderr, "cannot enter the data directory '%s'\n", dataDirectory.c_str());
    printUsage(p_Arguments[0]);
    return 2;
  }

  std::vector<std::pair<const PresentationSetting*, std::string>> presentation;
  if (!takePresentationOverrides(options.settings, presentation))
  {
    printUsage(p_Arguments[0]);
    return 2;
  }
  if (!checkConfigNameOverrides(options.settings))
  {
    printUsage(p_Arguments[0]);
    return 2;
  }
  // The log is the host's to start; the renderer's shutdown stops it.
  Renderer::Logging::init();
  if (options.width != 0u)
    Renderer::Settings::setBackbufferSize(glm::uvec2(options.width, options.height));
  // Overrides are read before the settings file: the file does not change what was already set.
  if (!options.settings.empty() && !applySettingOverrides(options.settings))
  {
    Renderer::Logging::shutdown();
    return 2;
  }
  // Profiling reports and error reports are filed under the application's name.
  Renderer::System::ms_ReportContext = "tessel_renderer_host";
  Renderer::System::registerRenderStepTask("ParticleSystemUpdate", &updateParticleSystem);
  Renderer::System::init(false, std::thread::hardware_concurrency());
  if (!Renderer::System::ms_Initialized)
  {
    Renderer::Logging::shutdown();
    reportStartFailure();
    return 1;
  }
  if (!options.settings.empty())
  {
    applyQualitySettingOverrides(options.settings);
    applyConfigNameOverrides(options.settings);
    warnUnknownSettingOverrides(options.settings);
  }
  if (sceneKind == Tessel::RendererHost::SceneKind::kDefault)
    Tessel::RendererHost::enableSceneOverlaySteps();
  if (!Renderer::System::initRenderProcess())
  {
    Renderer::System::shutdown();
    reportStartFailure();
    return 1;
  }
  // What the start's own check let through is the run's: an allocation refused from here on
  // left a buffer, a pass or a picture without its memory.
  const uint32_t failedAllocationsAtStart = Renderer::Vulkan::getFailedGpuMemoryAllocationCount();
  applyPresentationOverrides(presentation);
  g_PassesOff.assign(options.passesOff.begin(), options.passesOff.end());
  if (!applyPassesOff())
  {
    Renderer::System::shutdown();
    return 2;
  }
  if (!g_PassesOff.empty())
    Renderer::System::addReloadFinishedCallback([] { applyPassesOff(); });
  g_DebugLineFlags = options.debugLineFlags;
  g_DebugGeometryFlags = options.debugGeometryFlags;
  if ((options.debugLines && !applyDebugLineFlags()) || (options.debugGeometry && !applyDebugGeometryFlags()))
  {
    Renderer::System::shutdown();
    return 2;
  }
  if (options.debugLines)
    Renderer::System::addReloadFinishedCallback([] { applyDebugLineFlags(); });
  if (options.debugGeometry)
    Renderer::System::addReloadFinishedCallback([] { applyDebugGeometryFlags(); });
  if (!options.debugView.empty())
  {
    // The closed debug views window switches the debug passes off while the debug UI is drawn;
    // the immediate tasks run after it and before the render steps, so the view holds in every
    // frame (and after a reload) without the window covering the picture.
    Renderer::DebugViews::Internal::g_DebugViewMode = debugView;
    Renderer::System::ms_ImmediateTasks.push_back({Renderer::Foundation::Name("HostDebugView").m_Hash, [](float, uint8_t) {
      Renderer::DebugViews::applyDebugPassSwitches(Renderer::DebugViews::Internal::g_DebugViewMode);
    }});
  }
  const uint32_t failedAllocationsBeforeParticles = Renderer::Vulkan::getFailedGpuMemoryAllocationCount();
  const bool particles = startParticleSystem();
  // Particle buffers without memory would be drawn from and written to every frame: a start
  // whose particle buffers got none ends here, as the game's does.
  if (particles && Renderer::Vulkan::getFailedGpuMemoryAllocationCount() != failedAllocationsBeforeParticles)
  {
    Tessel::ParticleSystem::shutdown();
    Tessel::ParticleSystem::shutdownDefinitions();
    Renderer::System::shutdown();
    fprintf(stderr, "the particle system did not start: the GPU memory for its buffers could not be allocated\n");
    return 1;
  }
  if (options.debugUi)
  {
    Renderer::System::ms_ShowRendererWindow = true;
    Renderer::System::ms_DebugWindowFlags.lightingDebugView = true;
  }
  Tessel::RendererHost::DefaultScene scene;
  if (sceneKind == Tessel::RendererHost::SceneKind::kDefault && !Tessel::RendererHost::buildDefaultScene(scene))
    fprintf(stderr, "the default scene could not be built; rendering without it\n");
  // The host's own drawing: the Custom pass's marker over the default scene, its static meshes
  // and the assets the frame's overrides act on.
  if (sceneKind == Tessel::RendererHost::SceneKind::kDefault)
  {
    Tessel::RendererHost::installSceneOverlay();
    if (!Tessel::RendererHost::placeDefaultSceneStaticMeshes(scene))
      fprintf(stderr, "the default scene's static meshes could not be placed\n");
    if (!Tessel::RendererHost::placeDefaultSceneOverriddenAssets(scene))
      fprintf(stderr, "the default scene's overridden assets could not all be placed\n");
    Tessel::RendererHost::placeDefaultScenePlantsWalker(scene);
  }
  std::string unplaced;
  if (sceneKind == Tessel::RendererHost::SceneKind::kDefault && particles &&
      !Tessel::RendererHost::spawnDefaultParticleEffect(scene, &unplaced))
    fprintf(stderr, "the default particle effect could not be placed: %s\n", unplaced.c_str());
  // The effect's sparks start as if they had been flying for their prewarming time.
  if (sceneKind == Tessel::RendererHost::SceneKind::kDefault && particles && options.prewarm)
    printf("particles prewarmed in %u off-screen frames\n", Tessel::ParticleSystem::prewarm());
  if (options.captureProbes)
  {
    // As the irradiance grid editor's "Process All Probes": every probe of the loaded grid, whose
    // lighting the grid then takes from the captures; and the scene's own probes.
    Renderer::Foundation::Vector<Renderer::Resources::Ref> probes = Renderer::IrradianceGridManager::Internal::g_ProbeRefs;
    probes.insert(probes.end(), scene.irradianceProbes.begin(), scene.irradianceProbes.end());
    if (probes.empty())
      fprintf(stderr, "--capture-probes: the scene has no irradiance probes\n");
    Renderer::Rendering::IBL::captureProbes(probes, "host");
  }
  // The run's later requests are taken from what the start leaves under an address-space limit: a
  // start that leaves too little ends here, not in a later frame with a picture without its memory.
  uint64_t runMemory = kRunMemoryAfterStart;
  if (!options.screenshotFile.empty() || !options.screenshotsAt.empty())
  {
    const glm::uvec2 backbuffer = Renderer::Settings::getBackbufferSize();
    runMemory += kScreenshotBytesPerPixel * uint64_t(backbuffer.x) * uint64_t(backbuffer.y);
  }
  if (!Renderer::Memory::GpuMemoryManagerVulkan::startRunWithHostRoomFor(runMemory))
  {
    if (particles)
    {
      Tessel::ParticleSystem::shutdown();
      Tessel::ParticleSystem::shutdownDefinitions();
    }
    Renderer::System::shutdown();
    fprintf(stderr, "the renderer did not start: the %llu MB the run takes after its start are not left under the address-space limit\n",
            static_cast<unsigned long long>(runMemory >> 20u));
    return 1;
  }
  bool capturesDone = true;
  // The frames after the captures: the last is lit by every captured probe, with the temporal
  // passes settled again after the camera cut.
  constexpr uint32_t kFramesAfterCaptures = 3u;
  std::string tourWindow;
  bool screenshotsTaken = true;
  for (uint32_t frame = 1u; frame <= options.frameCount; ++frame)
  {
    if (options.captureProbes && frame + kFramesAfterCaptures == options.frameCount + 1u)
      capturesDone = finishProbeCaptures();
    // Probe captures progress between frames, one face at a time.
    Renderer::Rendering::IBL::update(1u);
    for (const auto& [at, name] : options.debugWindowsAt)
    {
      if (at != frame)
        continue;
      if (!tourWindow.empty())
        Tessel::RendererHost::closeDebugWindow(tourWindow);
      tourWindow = name;
      Tessel::RendererHost::openDebugWindow(tourWindow);
    }
    if (!tourWindow.empty())
      Tessel::RendererHost::unfoldDebugWindowSections(tourWindow);
    Tessel::RendererHost::updateDefaultScene(scene, kFrameTime);
    const glm::uvec2 backbuffer = Renderer::Settings::getBackbufferSize();
    inputScript.deliverFrame(frame, float(backbuffer.x), float(backbuffer.y));
    if (options.gpuTimeBiasInMs > 0.0f)
      Renderer::Statistics::getGpuTiming(Renderer::Foundation::Name("Render Frame")).timeInMs += options.gpuTimeBiasInMs;
    Renderer::System::renderFrame(kFrameTime, 1.0f);
    if (options.reportInterval != 0u && frame % options.reportInterval == 0u)
      printReport(frame);
    for (const auto& [at, file] : options.screenshotsAt)
    {
      if (at == frame && takeScreenshot(file))
        printf("screenshot: %s\n", file.c_str());
      else if (at == frame)
        screenshotsTaken = false;
    }
  }
  if (options.captureProbes && options.frameCount < kFramesAfterCaptures)
    capturesDone = finishProbeCaptures();
  if (!tourWindow.empty())
    Tessel::RendererHost::closeDebugWindow(tourWindow);
  if (options.pick)
    printPick(options.pickX, options.pickY);
  const bool screenshotTaken = options.screenshotFile.empty() || takeScreenshot(options.screenshotFile);
  if (particles)
  {
    Tessel::ParticleSystem::shutdown();
    Tessel::ParticleSystem::shutdownDefinitions();
  }
  const uint32_t failedAllocations = Renderer::Vulkan::getFailedGpuMemoryAllocationCount() - failedAllocationsAtStart;
  Renderer::System::shutdown();
  if (failedAllocations > g_FailedAllocationsNamed)
    fprintf(stderr, "%u GPU memory allocations failed during the run (see the log); it ends with a failure\n",
            failedAllocations - g_FailedAllocationsNamed);
  return screenshotTaken && screenshotsTaken && capturesDone && failedAllocations == 0u ? 0 : 1;
}
