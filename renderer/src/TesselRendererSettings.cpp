#include "TesselRendererSettings.h"

#include "TesselRendererLogging.h"

#include <rapidjson/error/en.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace Tessel::Renderer::Settings
{
Foundation::String workingDirectory;
bool extendedChecksEnabled = false;
Foundation::String errorReportWebhook;
Foundation::String errorReportTool = "/usr/bin/curl";

Foundation::String rendererConfig = "simple";
Foundation::String materialPassConfig = "simple";
Foundation::String gpuProgramConfig = "vulkan";
glm::uvec2 backbufferSize = glm::uvec2(1920u, 1080u);
glm::uvec2 minBackbufferSize = glm::uvec2(1280u, 720u);
glm::uvec3 volumeResolution = glm::uvec3(160u, 90u, 128u);
glm::uvec2 cubeMapProcessingResolution = glm::uvec2(256u, 256u);
Foundation::Vector<Foundation::String> qualityFeatureNames;
SettingsDocument settingsDocument;

namespace
{
struct SettingsFlagKey
{
  const char* key;
  uint8_t flag;
};
constexpr SettingsFlagKey kFlagKeys[] = {
    {"validation_enabled", kValidationEnabled},
    {"gpu_program_hot_reloading_disabled", kGpuProgramHotReloadingDisabled},
    {"config_hot_reloading_disabled", kConfigHotReloadingDisabled},
    {"renderdoc_layer_enabled", kRenderdocLayerEnabled},
    {"final_build", kFinalBuild},
    {"event_polling_disabled", kEventPollingDisabled},
    {"slack_messages_disabled", kSlackMessagesDisabled},
};

uint8_t g_SettingsFlags = 0u;
std::mutex g_WorkingDirectoryLock;

// The text of a small file without surrounding white space; false when it does not exist.
bool readDirectoryFile(const char* p_Path, Foundation::String& p_Text)
{
  FILE* file = fopen(p_Path, "rb");
  if (file == nullptr)
    return false;
  char buffer[4096];
  const size_t length = fread(buffer, 1u, sizeof(buffer) - 1u, file);
  fclose(file);
  size_t begin = 0u;
  size_t end = length;
  while (begin < end && (buffer[begin] == ' ' || buffer[begin] == '\t' || buffer[begin] == '\r' || buffer[begin] == '\n'))
    ++begin;
  while (end > begin && (buffer[end - 1u] == ' ' || buffer[end - 1u] == '\t' || buffer[end - 1u] == '\r' ||
                         buffer[end - 1u] == '\n'))
    --end;
  p_Text.assign(buffer + begin, end - begin);
  return true;
}

// Backslashes become slashes, runs of slashes one slash, and the path ends in a slash.
Foundation::String normalizeWorkingDirectory(const Foundation::String& p_Path)
{
  Foundation::String path;
  for (char character : p_Path)
  {
    const char normalized = character == '\\' ? '/' : character;
    if (normalized == '/' && !path.empty() && path[path.size() - 1u] == '/')
      continue;
    path.push_back(normalized);
  }
  if (path.empty() || path[path.size() - 1u] != '/')
    path.push_back('/');
  return path;
}

bool readSettingsFileText(const char* p_Path, Foundation::Vector<char>& p_Text)
{
  FILE* file = fopen(p_Path, "rb");
  if (file == nullptr)
    return false;
  char chunk[4096];
  size_t length = 0u;
  while ((length = fread(chunk, 1u, sizeof(chunk), file)) > 0u)
    p_Text.insert(p_Text.end(), chunk, chunk + length);
  fclose(file);
  p_Text.push_back('\0');
  return true;
}

void readSettingsString(const SettingsDocument& p_Document, const char* p_Key, Foundation::String& p_Target)
{
  const auto member = p_Document.FindMember(p_Key);
  if (member != p_Document.MemberEnd() && member->value.IsString())
    p_Target.assign(member->value.GetString(), member->value.GetStringLength());
}
} // namespace

uint8_t getFlags()
{
  return g_SettingsFlags;
}

void setFlags(uint8_t p_Flags)
{
  g_SettingsFlags = p_Flags;
}

void setWorkingDirectory(const char* p_Path)
{
  std::lock_guard<std::mutex> guard(g_WorkingDirectoryLock);
  workingDirectory = p_Path;
}

void copyWorkingDirectory(char* p_Buffer, size_t p_Capacity)
{
  std::lock_guard<std::mutex> guard(g_WorkingDirectoryLock);
  snprintf(p_Buffer, p_Capacity, "%s", workingDirectory.c_str());
}

void init()
{
  extendedChecksEnabled = false;

  char currentDirectory[4096];
  if (getcwd(currentDirectory, sizeof(currentDirectory)) == nullptr)
    currentDirectory[0] = '\0';

  // Programs run from the data directory itself unless "working_dir" points elsewhere.
  Foundation::String path(currentDirectory);
  path.push_back('/');
  Foundation::String relative;
  if (readDirectoryFile("working_dir", relative) && !relative.empty())
  {
    path.append(relative);
    path.push_back('/');
  }
  if (readDirectoryFile("renderer_dir", relative) && !relative.empty())
  {
    path.append(relative);
    path.push_back('/');
  }
  setWorkingDirectory(normalizeWorkingDirectory(path).c_str());
  Logging::logMessage(Logging::kInfo, "Using working directory '%s'...", workingDirectory.c_str());
}

bool load(const char* p_Path)
{
  Foundation::Vector<char> text;
  if (p_Path == nullptr || !readSettingsFileText(p_Path, text))
  {
    Logging::logMessage(Logging::kWarning, "Failed to read renderer settings file '%s'...", p_Path ? p_Path : "");
    return false;
  }
  SettingsDocument document;
  document.Parse<rapidjson::kParseCommentsFlag>(text.data());
  if (document.HasParseError() || !document.IsObject())
  {
    Logging::logMessage(Logging::kWarning, "Failed parsing renderer settings file '%s'. Received error: '%s'", p_Path,
                        document.HasParseError() ? rapidjson::GetParseError_En(document.GetParseError())
                                                 : "not an object");
    return false;
  }

  uint8_t flags = 0u;
  for (const SettingsFlagKey& flagKey : kFlagKeys)
  {
    const auto member = document.FindMember(flagKey.key);
    if (member != document.MemberEnd() && member->value.IsBool() && member->value.GetBool())
      flags |= flagKey.flag;
  }
  setFlags(flags);

  const auto level = document.FindMember("log_reporting_level");
  if (level != document.MemberEnd() && level->value.IsUint())
    Logging::setMinimumLevel(static_cast<uint8_t>(level->value.GetUint()));

  readSettingsString(document, "error_report_webhook", errorReportWebhook);
  readSettingsString(document, "error_report_tool", errorReportTool);

  settingsDocument.Swap(document);
  return true;
}
} // namespace Tessel::Renderer::Settings
