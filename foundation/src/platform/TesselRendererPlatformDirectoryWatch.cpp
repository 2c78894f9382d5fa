#include "platform/TesselRendererPlatformDirectoryWatch.h"

#include "TesselRendererFoundationContainers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace Tessel::Renderer::Platform
{
struct DirectoryWatch
{
  int fd = -1;
  bool watchSubtree = false;
  Foundation::String rootPath;
  // Watch descriptor -> the directory's path relative to the root, "" or ending in "/".
  Foundation::HashMap<int, Foundation::String> relativeDirectories;
  alignas(inotify_event) char notificationBuffer[65536];
};

namespace
{
constexpr uint32_t kInotifyWatchMask = IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_CREATE | IN_ONLYDIR;

bool isDotDirectoryEntry(const dirent* p_Entry)
{
  return strcmp(p_Entry->d_name, ".") == 0 || strcmp(p_Entry->d_name, "..") == 0;
}

// Symbolic links are not followed: a link back up the tree would never end.
bool isSubdirectoryEntry(int p_DirectoryFd, const dirent* p_Entry)
{
  if (p_Entry->d_type != DT_UNKNOWN)
    return p_Entry->d_type == DT_DIR;
  struct stat status;
  return fstatat(p_DirectoryFd, p_Entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

void reportChangedPath(const Foundation::String& p_Path, DirectoryChangeCallback p_OnChange, void* p_UserData)
{
  if (p_Path.size() <= kMaxChangedPathLength)
  {
    p_OnChange(p_UserData, p_Path.c_str());
    return;
  }
  const Foundation::String cut(p_Path.c_str(), kMaxChangedPathLength);
  p_OnChange(p_UserData, cut.c_str());
}

// Watches p_Relative (below the root) and, with the subtree flag, the directories below it.
// With a callback, the files already in those directories are reported: they may have been
// written before the watch existed.
bool addInotifyWatchRecursive(DirectoryWatch& p_Watch, const Foundation::String& p_Relative,
                              DirectoryChangeCallback p_OnChange, void* p_UserData)
{
  const Foundation::String fullPath = p_Watch.rootPath + p_Relative;
  const int wd = inotify_add_watch(p_Watch.fd, fullPath.c_str(), kInotifyWatchMask);
  if (wd < 0)
    return false;
  p_Watch.relativeDirectories[wd] = p_Relative;
  if (!p_Watch.watchSubtree && p_OnChange == nullptr)
    return true;

  DIR* directory = opendir(fullPath.c_str());
  if (directory == nullptr)
    return true;
  while (const dirent* entry = readdir(directory))
  {
    if (isDotDirectoryEntry(entry))
      continue;
    const Foundation::String child = p_Relative + entry->d_name;
    if (isSubdirectoryEntry(dirfd(directory), entry))
    {
      if (p_Watch.watchSubtree)
        addInotifyWatchRecursive(p_Watch, child + "/", p_OnChange, p_UserData);
    }
    else if (p_OnChange != nullptr)
    {
      reportChangedPath(child, p_OnChange, p_UserData);
    }
  }
  closedir(directory);
  return true;
}

void handleInotifyEvent(DirectoryWatch& p_Watch, const inotify_event& p_Event, DirectoryChangeCallback p_OnChange,
                 void* p_UserData)
{
  if ((p_Event.mask & IN_IGNORED) != 0u)
  {
    p_Watch.relativeDirectories.erase(p_Event.wd);
    return;
  }
  const auto directory = p_Watch.relativeDirectories.find(p_Event.wd);
  // An overflowed queue carries no name: the changes it lost cannot be recovered.
  if (directory == p_Watch.relativeDirectories.end() || p_Event.len == 0u)
    return;

  const Foundation::String path = directory->second + p_Event.name;
  if ((p_Event.mask & IN_ISDIR) != 0u)
  {
    // Files in a directory moved in were written before; only a new directory's files are news.
    const bool created = (p_Event.mask & IN_CREATE) != 0u;
    if (p_Watch.watchSubtree && (created || (p_Event.mask & IN_MOVED_TO) != 0u))
      addInotifyWatchRecursive(p_Watch, path + "/", created ? p_OnChange : nullptr, p_UserData);
    return;
  }
  reportChangedPath(path, p_OnChange, p_UserData);
}
} // namespace

DirectoryWatch* openDirectoryWatch(const char* p_Directory, bool p_WatchSubtree)
{
  if (p_Directory == nullptr || p_Directory[0] == '\0')
    return nullptr;
  DirectoryWatch* watch = new (std::nothrow) DirectoryWatch();
  if (watch == nullptr)
    return nullptr;
  watch->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  watch->watchSubtree = p_WatchSubtree;
  watch->rootPath = p_Directory;
  if (watch->rootPath[watch->rootPath.size() - 1u] != '/')
    watch->rootPath += "/";
  if (watch->fd < 0 || !addInotifyWatchRecursive(*watch, "", nullptr, nullptr))
  {
    closeDirectoryWatch(watch);
    return nullptr;
  }
  return watch;
}

void closeDirectoryWatch(DirectoryWatch* p_Watch)
{
  if (p_Watch == nullptr)
    return;
  // Closing the descriptor drops every watch on it.
  if (p_Watch->fd >= 0)
    close(p_Watch->fd);
  delete p_Watch;
}

void readDirectoryChanges(DirectoryWatch* p_Watch, DirectoryChangeCallback p_OnChange, void* p_UserData)
{
  for (;;)
  {
    const ssize_t bytes = read(p_Watch->fd, p_Watch->notificationBuffer, sizeof(p_Watch->notificationBuffer));
    if (bytes <= 0)
    {
      if (bytes < 0 && errno == EINTR)
        continue;
      return; // EAGAIN: nothing more queued
    }
    for (ssize_t offset = 0; offset < bytes;)
    {
      const inotify_event* event = reinterpret_cast<const inotify_event*>(p_Watch->notificationBuffer + offset);
      handleInotifyEvent(*p_Watch, *event, p_OnChange, p_UserData);
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}
} // namespace Tessel::Renderer::Platform
