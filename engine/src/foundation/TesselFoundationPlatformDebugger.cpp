#include "TesselFoundationPlatformDebugger.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

namespace Tessel::Foundation::Platform
{
bool isDebuggerAttached()
{
  // A tracing debugger shows up as a non-zero TracerPid of this process.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
  {
    if (line.rfind("TracerPid:", 0) == 0)
      return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
  }
  return false;
}

void breakIntoDebugger()
{
  std::raise(SIGTRAP);
}
} // namespace Tessel::Foundation::Platform
