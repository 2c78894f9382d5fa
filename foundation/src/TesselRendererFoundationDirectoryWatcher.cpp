/*
 * Collects file changes for the watched directories and reports each path once it has stayed quiet
 * for a while. Each update() has the platform layer pass new changes to _onChangesCompleted, which
 * stamps them in the watch's pending list, then calls back for those old enough. The watches and
 * the clock are globals, so nothing moves forward unless update() is called repeatedly.
 */
#include "TesselRendererFoundationDirectoryWatcher.h"

#include "TesselRendererLogging.h"
#include "platform/TesselRendererPlatformDirectoryWatch.h"

#include <chrono>

namespace Tessel::Renderer::Foundation
{
namespace Internal
{
Vector<WatchedDirectory> g_WatchedDirectories;

void DirectoryWatchCloser::operator()(Platform::DirectoryWatch* p_Watch) const
{
  Platform::closeDirectoryWatch(p_Watch);
}

uint64_t directoryWatcherSteadyClock()
{
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

DirectoryWatcher::ClockFunction g_DirectoryWatcherClock = &directoryWatcherSteadyClock;
} // namespace Internal

void DirectoryWatcher::watchDirectory(Name p_Name, const char* p_Directory, bool p_WatchSubtree, Callback p_Callback)
{
  Internal::WatchedDirectory& watch = Internal::g_WatchedDirectories.emplace_back();
  watch.name = p_Name;
  watch.watchSubtree = p_WatchSubtree;
  watch.callback = p_Callback;
  // A directory that can't be opened keeps its entry with a null handle: update() skips reading
  // it, and it can still be removed by name.
  watch.handle.reset(Platform::openDirectoryWatch(p_Directory, p_WatchSubtree));
  if (watch.handle == nullptr)
    Logging::logMessage(Logging::kWarning, "Invalid directory to watch provided!");
}

void DirectoryWatcher::unwatchDirectory(Name p_Name)
{
  // Removes the first watch of that name. The last one takes its place, so order and indices
  // change.
  auto& watches = Internal::g_WatchedDirectories;
  for (size_t i = 0u; i < watches.size(); ++i)
  {
    if (watches[i].name != p_Name)
      continue;
    // Closing drops the notifications still queued for the watch.
    if (i + 1u != watches.size())
      watches[i] = std::move(watches.back());
    watches.pop_back();
    return;
  }
}

void DirectoryWatcher::update()
{
  auto& watches = Internal::g_WatchedDirectories;
  for (uint32_t i = 0u; i < watches.size(); ++i)
  {
    if (watches[i].handle != nullptr)
      Platform::readDirectoryChanges(watches[i].handle.get(), &_onChangesCompleted, &watches[i]);
    _reportQuietChanges(i);
  }
}

void DirectoryWatcher::setClock(ClockFunction p_Clock)
{
  Internal::g_DirectoryWatcherClock = p_Clock != nullptr ? p_Clock : &Internal::directoryWatcherSteadyClock;
}

void DirectoryWatcher::_onChangesCompleted(void* p_WatchedDirectory, const char* p_Path)
{
  auto* watch = static_cast<Internal::WatchedDirectory*>(p_WatchedDirectory);
  String path(p_Path);
  // Slashes are unified before the comparison below, so "a\b" and "a/b" count as one path.
  path.replace('\\', '/');
  const uint64_t now = Internal::g_DirectoryWatcherClock();
  for (Internal::PendingChange& change : watch->pendingChanges)
  {
    if (change.path == path)
    {
      // Another change restarts the wait, so a file written in several bursts is reported once,
      // after the last.
      change.timeStamp = now;
      return;
    }
  }
  watch->pendingChanges.push_back({std::move(path), now});
}

void DirectoryWatcher::_reportQuietChanges(uint32_t p_WatchIndex)
{
  Internal::WatchedDirectory& watch = Internal::g_WatchedDirectories[p_WatchIndex];
  // Callbacks run after the scan: they may reload for a long time and may add or remove watches.
  Vector<String> quietPaths;
  auto& changes = watch.pendingChanges;
  for (size_t i = 0u; i < changes.size();)
  {
    const uint64_t now = Internal::g_DirectoryWatcherClock();
    // The first test keeps the unsigned subtraction from wrapping when the clock stands at or
    // before the stamp, as one set by setClock() may.
    if (now <= changes[i].timeStamp || now - changes[i].timeStamp <= DirectoryWatcher::kQuietTimeInMs)
    {
      ++i;
      continue;
    }
    quietPaths.push_back(std::move(changes[i].path));
    changes.erase(changes.begin() + static_cast<ptrdiff_t>(i));
  }

  // Copied because a callback that adds or removes watches can move or destroy the entry behind
  // the reference.
  const Callback callback = watch.callback;
  if (callback == nullptr)
    return;
  for (const String& path : quietPaths)
    callback(path);
}
} // namespace Tessel::Renderer::Foundation
