#include "platform/TesselRendererPlatformProcess.h"

#include <cerrno>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Tessel::Renderer::Platform
{
int runProcessAndWait(const char* p_Path, const char* const* p_Arguments)
{
  pid_t child = 0;
  // posix_spawn takes the vector as char* const*; it does not modify the strings.
  if (posix_spawn(&child, p_Path, nullptr, nullptr, const_cast<char* const*>(p_Arguments), environ) != 0)
    return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
  {
    if (errno != EINTR)
      return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void terminateProcess(int p_ExitCode)
{
  // Whatever the console still buffers would be lost by _exit.
  fflush(stdout);
  fflush(stderr);
  _exit(p_ExitCode);
}

bool setCurrentThreadLowestPriority()
{
  // On Linux the nice value is per thread; raising it needs no privileges.
  return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19) == 0;
}
} // namespace Tessel::Renderer::Platform
