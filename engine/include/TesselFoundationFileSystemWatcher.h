#pragma once
// Watches data directories and reports changed files on the game thread: the engine polls
// the watcher once per frame (Application's frame loop), so callbacks never run on another
// thread.
//
// The event-type flags of addDirectoryWatch are the engine's and kept with the watch; every
// watch reports files written, created, moved in or deleted. A recursive watch also covers
// the sub-directories that exist when it is added.

#include "TesselFoundationMemory.h"

#include <cstdint>
#include <functional>

namespace Tessel::Foundation
{
class FileSystemWatcher
{
public:
  using Callback = std::function<void(const String& p_Path)>;

  static bool init();
  static void shutdown();
  static bool isInitialized();
  // False when the watcher is not initialised or the directory cannot be watched.
  static bool addDirectoryWatch(const String& p_Directory, const Callback& p_Callback, uint32_t p_Flags, bool p_Recursive);
  // Hands the changes since the last call to their callbacks, with the directory and the
  // file name joined by '/'.
  static void update();
  static uint32_t getWatchCount();
};
} // namespace Tessel::Foundation
