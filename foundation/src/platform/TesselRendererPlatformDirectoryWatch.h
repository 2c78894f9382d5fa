#pragma once
// Change notifications for the files below a directory, polled without blocking.

#include <cstdint>

namespace Tessel::Renderer::Platform
{
struct DirectoryWatch;

// Longest path handed to a change callback, in bytes; longer ones are cut.
constexpr uint32_t kMaxChangedPathLength = 511u;

// Null when p_Directory cannot be opened for watching. With p_WatchSubtree, every directory
// below it is watched as well, including directories created later.
DirectoryWatch* openDirectoryWatch(const char* p_Directory, bool p_WatchSubtree);
void closeDirectoryWatch(DirectoryWatch* p_Watch);

// Receives the path of one written, created or moved-in file, relative to the watched
// directory, with "/" between the directories.
using DirectoryChangeCallback = void (*)(void* p_UserData, const char* p_Path);

// Hands every change queued since the last call to p_OnChange, in the order of the
// notifications, and returns without waiting for more.
void readDirectoryChanges(DirectoryWatch* p_Watch, DirectoryChangeCallback p_OnChange, void* p_UserData);
} // namespace Tessel::Renderer::Platform
