/*
 * Hands web addresses, profile requests and restarts to the operating system, and keeps cloud
 * saves in a plain local directory. Each such request that is accepted leaves a line in the call
 * transcript, then goes to ms_LaunchRecorder if one is set, which takes the place of the real
 * action; otherwise it is carried out or logged as failed. For the saves, the constructor only
 * chooses the path, initialize() creates the directory, and wipeCloudSaves() empties it.
 */
#include "TesselCorePlatformContext.h"

#include "TesselCoreCallTranscript.h"
#include "TesselCoreLog.h"
#include "TesselCorePlatformLauncher.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Tessel::Core
{
const Foundation::Name32 PlatformContext::EventGameplayOptionChanged("EventGameplayOptionChanged");

bool PlatformContext::isWebAddress(const Foundation::String& p_Address)
{
  const std::string address(p_Address.c_str());
  size_t hostStart = 0u;
  for (const char* scheme : {"http://", "https://"})
  {
    const size_t length = std::char_traits<char>::length(scheme);
    if (address.size() > length && address.compare(0u, length, scheme) == 0)
      hostStart = length;
  }
  if (hostStart == 0u || address[hostStart] == '/')
    return false;
  for (const char character : address)
  {
    // Spaces, control characters and DEL are refused anywhere in the address; bytes from 0x80 up,
    // as in UTF-8 text, pass.
    const unsigned char byte = static_cast<unsigned char>(character);
    if (byte <= 0x20u || byte == 0x7Fu)
      return false;
  }
  return true;
}

bool PlatformContext::openURL(const Foundation::String& p_Address)
{
  // Checked first, so a refused address reaches neither the transcript nor the recorder.
  if (!isWebAddress(p_Address))
  {
    LogManager::getDefaultLog()->logMessage(__FILE__, __FUNCTION__, __LINE__, 2,
                                            "Refused to open '" + p_Address + "': not an http(s) address");
    return false;
  }
  CallTranscript::record("PlatformContext::openURL " + p_Address);
  if (ms_LaunchRecorder)
  {
    ms_LaunchRecorder("openURL", p_Address);
    return true;
  }
  // True means only that the opener was started, not that a page was shown.
  if (Platform::Launcher::openAddress(p_Address))
    return true;
  LogManager::getDefaultLog()->logMessage(__FILE__, __FUNCTION__, __LINE__, 2,
                                          "Could not start xdg-open for '" + p_Address + "'");
  return false;
}

bool PlatformContext::showPlayerProfile(uint64_t p_PlayerId)
{
  const Foundation::String id = Foundation::StringUtil::toString(p_PlayerId);
  CallTranscript::record("PlatformContext::showPlayerProfile " + id);
  if (ms_LaunchRecorder)
  {
    ms_LaunchRecorder("showPlayerProfile", id);
    return true;
  }
  LogManager::getDefaultLog()->logMessage(__FILE__, __FUNCTION__, __LINE__, 2,
                                          "The platform shows no player profiles; player " + id + " is not shown");
  return false;
}

bool PlatformContext::restart()
{
  CallTranscript::record("PlatformContext::restart");
  if (ms_LaunchRecorder)
  {
    ms_LaunchRecorder("restart", Foundation::String());
    return true;
  }
  // On success this does not return: the process image is replaced and no destructors run.
  // Reaching the next line is therefore itself the failure.
  Platform::Launcher::reexecute();
  LogManager::getDefaultLog()->logMessage(__FILE__, __FUNCTION__, __LINE__, 1, "Could not start the game again");
  return false;
}

// The first variable that is set and not empty wins. With VANTREL_CLOUD_SAVE_DIR empty and
// XDG_DATA_HOME "/data" the result is "/data/vantrel/cloud_saves". The last fallback is relative
// to the working directory.
SteamPlatformContext::SteamPlatformContext(int p_AppId, bool) : m_AppId(p_AppId)
{
  CallTranscript::record("SteamPlatformContext::SteamPlatformContext");
  const char* configured = std::getenv("VANTREL_CLOUD_SAVE_DIR");
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (configured != nullptr && configured[0] != '\0')
    m_CloudDirectory = configured;
  else if (dataHome != nullptr && dataHome[0] != '\0')
    m_CloudDirectory = Foundation::String(dataHome) + "/vantrel/cloud_saves";
  else if (home != nullptr && home[0] != '\0')
    m_CloudDirectory = Foundation::String(home) + "/.local/share/vantrel/cloud_saves";
  else
    m_CloudDirectory = "cloud_saves";
}

SteamPlatformContext::~SteamPlatformContext()
{
  CallTranscript::record("SteamPlatformContext::~SteamPlatformContext");
}

PlatformContextResult SteamPlatformContext::initialize()
{
  CallTranscript::record("SteamPlatformContext::initialize");
  std::error_code error;
  // A directory that already exists is no error, so initialize() can be repeated.
  std::filesystem::create_directories(m_CloudDirectory.c_str(), error);
  m_Initialized = !error && std::filesystem::is_directory(m_CloudDirectory.c_str(), error);
  if (!m_Initialized)
  {
    LogManager::getDefaultLog()->logMessage("src/core/TesselCorePlatformContext.cpp",
                                            "Tessel::Core::SteamPlatformContext::initialize", __LINE__, 2,
                                            "The cloud-save directory '" + m_CloudDirectory + "' is not available");
    return kPlatformContextUnavailable;
  }
  return kPlatformContextOk;
}

void SteamPlatformContext::checkChunkAvailability()
{
  CallTranscript::record("SteamPlatformContext::checkChunkAvailability");
}

void SteamPlatformContext::onPostApplicationInit(Application*)
{
  CallTranscript::record("SteamPlatformContext::onPostApplicationInit");
}

// Deletes what is in the directory but keeps the directory itself. An empty one counts as wiped;
// one that cannot be opened gives false.
bool SteamPlatformContext::wipeCloudSaves()
{
  CallTranscript::record("SteamPlatformContext::wipeCloudSaves");
  std::error_code error;
  std::filesystem::directory_iterator entries(m_CloudDirectory.c_str(), error);
  if (error)
    return false;
  bool wiped = true;
  for (const std::filesystem::directory_entry& entry : entries)
  {
    // Each entry has its own error code, so one that cannot be removed turns the result false
    // without stopping the rest.
    std::error_code removeError;
    std::filesystem::remove_all(entry.path(), removeError);
    if (removeError)
      wiped = false;
  }
  return wiped;
}
} // namespace Tessel::Core
