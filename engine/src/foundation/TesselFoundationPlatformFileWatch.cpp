/*
 * Wraps one non-blocking inotify handle: directories are added to it, and poll drains the queued
 * events into a callback. If the handle could not be created, adding answers -1 and polling does
 * nothing.
 */
#include "TesselFoundationPlatformFileWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Tessel::Foundation::Platform
{
FileWatch::FileWatch() : m_Handle(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
}

FileWatch::~FileWatch()
{
  if (m_Handle >= 0)
    close(m_Handle);
}

int FileWatch::addDirectory(const std::string& p_Directory)
{
  if (m_Handle < 0)
    return -1;
  return inotify_add_watch(m_Handle, p_Directory.c_str(), IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_DELETE);
}

void FileWatch::poll(const std::function<void(int, const std::string&)>& p_Change)
{
  if (m_Handle < 0)
    return;
  alignas(inotify_event) char buffer[4096];
  for (;;)
  {
    const ssize_t length = read(m_Handle, buffer, sizeof(buffer));
    // An empty queue makes the non-blocking read fail, which ends the loop.
    if (length <= 0)
      return;
    for (ssize_t offset = 0; offset < length;)
    {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      // Events about the watched directory itself carry no name; those about subdirectories are
      // skipped.
      if (event->len > 0u && (event->mask & IN_ISDIR) == 0u)
        p_Change(event->wd, std::string(event->name));
      // Events vary in size: len counts the name with its padding.
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}
} // namespace Tessel::Foundation::Platform
