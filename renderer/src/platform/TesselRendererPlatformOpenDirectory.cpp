/*
 * Looks for a desktop launcher on PATH and starts it as a child process. The two steps are
 * independent: posix_spawnp does its own PATH lookup, so openDirectory can still fail after
 * canOpenDirectory returned true.
 */
#include "platform/TesselRendererPlatformOpenDirectory.h"

#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Tessel::Renderer::Platform
{
namespace
{
constexpr const char* kLauncher = "xdg-open";
}

bool canOpenDirectory()
{
  const char* searchPath = getenv("PATH");
  if (searchPath == nullptr)
    return false;
  const std::string paths(searchPath);
  size_t start = 0u;
  // Using <= lets a trailing colon yield one last empty element.
  while (start <= paths.size())
  {
    size_t end = paths.find(':', start);
    if (end == std::string::npos)
      end = paths.size();
    // An empty element stands for the current directory: "/bin::/opt" is searched as "/bin", "."
    // and "/opt".
    const std::string directory = end > start ? paths.substr(start, end - start) : std::string(".");
    if (access((directory + "/" + kLauncher).c_str(), X_OK) == 0)
      return true;
    start = end + 1u;
  }
  return false;
}

bool openDirectory(const char* p_Directory)
{
  std::string launcher(kLauncher);
  std::string directory(p_Directory);
  // The argument vector takes writable pointers, hence the string copies, and must end in null.
  char* arguments[] = {launcher.data(), directory.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, kLauncher, nullptr, nullptr, arguments, environ) != 0)
    return false;
  // The launcher returns at once after handing the directory on; reap it without blocking the
  // frame for long.
  int status = 0;
  waitpid(child, &status, WNOHANG);
  return true;
}
} // namespace Tessel::Renderer::Platform
