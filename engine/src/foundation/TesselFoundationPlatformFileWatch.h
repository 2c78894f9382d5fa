#pragma once
// Change notifications for directories: the thin platform layer of the file-system watcher
// (inotify on Linux).

#include <functional>
#include <string>

namespace Tessel::Foundation::Platform
{
class FileWatch
{
public:
  FileWatch();
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  bool isOpen() const { return m_Handle >= 0; }
  // Watches one directory for files written, created, moved in or deleted; -1 on failure.
  int addDirectory(const std::string& p_Directory);
  // Hands every pending change (watch id, file name) over without waiting.
  void poll(const std::function<void(int p_Watch, const std::string& p_Name)>& p_Change);

private:
  int m_Handle = -1;
};
} // namespace Tessel::Foundation::Platform
