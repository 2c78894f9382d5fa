#include "TesselCorePlatformLauncher.h"

#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Tessel::Core::Platform
{
bool Launcher::openAddress(const Foundation::String& p_Address)
{
  std::string program = "xdg-open";
  std::string address(p_Address.c_str());
  char* arguments[] = {program.data(), address.data(), nullptr};
  pid_t child = 0;
  if (::posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0)
    return false;
  // The opener hands the address to the browser and ends; reap it when it already has, so
  // that no finished child lingers while the game runs on.
  int status = 0;
  ::waitpid(child, &status, WNOHANG);
  return true;
}

bool Launcher::reexecute()
{
  // The kernel keeps the original arguments, each ended by a NUL byte.
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> parts;
  std::string current;
  for (const char character : line)
  {
    if (character == '\0')
    {
      parts.push_back(current);
      current.clear();
    }
    else
      current.push_back(character);
  }
  if (!current.empty())
    parts.push_back(current);
  if (parts.empty())
    return false;
  std::vector<char*> arguments;
  for (std::string& part : parts)
    arguments.push_back(part.data());
  arguments.push_back(nullptr);
  ::execv("/proc/self/exe", arguments.data());
  return false;
}
} // namespace Tessel::Core::Platform
