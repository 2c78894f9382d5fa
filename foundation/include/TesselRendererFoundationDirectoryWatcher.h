#pragma once
// Watches directories for file writes and reports each changed file once it has been quiet
// for more than kQuietTimeInMs, so that a burst of writes produces one reload.
// Everything runs on the thread that calls update (the frame's thread); nothing is locked.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"

#include <cstdint>
#include <memory>

namespace Tessel::Renderer::Platform
{
struct DirectoryWatch;
} // namespace Tessel::Renderer::Platform

namespace Tessel::Renderer::Foundation
{
class DirectoryWatcher
{
public:
  using Callback = void (*)(const String& p_Path);
  using ClockFunction = uint64_t (*)();

  static constexpr uint64_t kQuietTimeInMs = 250u;

  // A directory that cannot be opened is reported; its watch stays and reports nothing.
  static void watchDirectory(Name p_Name, const char* p_Directory, bool p_WatchSubtree, Callback p_Callback);
  // Removes the first watch of that name; an unknown name changes nothing.
  static void unwatchDirectory(Name p_Name);
  // Once per frame: collects new changes, then reports the changes that have become quiet.
  static void update();

  // Milliseconds of the steady clock by default; null restores it.
  static void setClock(ClockFunction p_Clock);

private:
  static void _onChangesCompleted(void* p_WatchedDirectory, const char* p_Path);
  static void _reportQuietChanges(uint32_t p_WatchIndex);
};

namespace Internal
{
struct DirectoryWatchCloser
{
  void operator()(Platform::DirectoryWatch* p_Watch) const;
};

struct PendingChange
{
  String path;
  uint64_t timeStamp;
};

struct WatchedDirectory
{
  Name name;
  // Null when the directory could not be opened. The operating system's state lives behind it,
  // so entries may move within the list.
  std::unique_ptr<Platform::DirectoryWatch, DirectoryWatchCloser> handle;
  DirectoryWatcher::Callback callback = nullptr;
  // In the order in which the paths were first seen.
  Vector<PendingChange> pendingChanges;
  bool watchSubtree = false;
};

extern Vector<WatchedDirectory> g_WatchedDirectories;
} // namespace Internal
} // namespace Tessel::Renderer::Foundation
