/*
 * Watches directories for changes and passes the path of each reported entry to the callback
 * registered for its directory. One shared state, created by init and destroyed by shutdown, holds
 * the platform watcher and a map from its watch numbers to callbacks. Callbacks run inside update,
 * on the calling thread, so nothing is delivered until it is called.
 */
#include "TesselFoundationFileSystemWatcher.h"

#include "TesselFoundationPlatformFileWatch.h"

#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

namespace Tessel::Foundation
{
namespace
{
struct Watch
{
  String directory;
  FileSystemWatcher::Callback callback;
  uint32_t flags = 0u;
};

struct WatcherState
{
  Platform::FileWatch platform;
  std::map<int, Watch> watches;
};

std::unique_ptr<WatcherState>& state()
{
  static std::unique_ptr<WatcherState> s_State;
  return s_State;
}

String withSlash(const String& p_Directory)
{
  // Gives a prefix that a file name can be appended to, "ui" becoming "ui/"; an empty path stays
  // empty.
  return !p_Directory.empty() && p_Directory.back() != '/' ? p_Directory + "/" : p_Directory;
}

bool addOne(const String& p_Directory, const FileSystemWatcher::Callback& p_Callback, uint32_t p_Flags)
{
  const int watch = state()->platform.addDirectory(std::string(p_Directory.c_str()));
  if (watch < 0)
    return false;
  // If the platform returns a number already in the map, the new callback replaces the old one.
  state()->watches[watch] = Watch{withSlash(p_Directory), p_Callback, p_Flags};
  return true;
}
} // namespace

bool FileSystemWatcher::init()
{
  if (!state())
    state() = std::make_unique<WatcherState>();
  // The state exists even when the platform watcher did not open, so isInitialized can be true
  // after init returned false.
  return state()->platform.isOpen();
}

void FileSystemWatcher::shutdown()
{
  state().reset();
}

bool FileSystemWatcher::isInitialized()
{
  return state() != nullptr;
}

bool FileSystemWatcher::addDirectoryWatch(const String& p_Directory, const Callback& p_Callback, uint32_t p_Flags, bool p_Recursive)
{
  if (!state() || !addOne(p_Directory, p_Callback, p_Flags))
    return false;
  if (p_Recursive)
  {
    std::error_code error;
    // Covers the subdirectories present at this moment; later ones are not added. One that cannot
    // be watched is skipped without changing the result.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(p_Directory.c_str()), error))
    {
      if (entry.is_directory(error))
        addOne(String(entry.path().string().c_str()), p_Callback, p_Flags);
    }
  }
  return true;
}

void FileSystemWatcher::update()
{
  if (!state())
    return;
  state()->platform.poll([](int p_Watch, const std::string& p_Name) {
    const auto found = state()->watches.find(p_Watch);
    if (found != state()->watches.end() && found->second.callback)
      found->second.callback(found->second.directory + p_Name.c_str());
  });
}

uint32_t FileSystemWatcher::getWatchCount()
{
  return state() ? static_cast<uint32_t>(state()->watches.size()) : 0u;
}
} // namespace Tessel::Foundation
