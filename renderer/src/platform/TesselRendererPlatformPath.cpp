/*
 * Makes a path absolute by putting the current directory in front of it. The text is only joined,
 * so ".", ".." and symbolic links stay in the result.
 */
#include "platform/TesselRendererPlatformPath.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace Tessel::Renderer::Platform
{
std::string getFullPathName(const char* p_Path)
{
  if (p_Path[0] == '/')
    return std::string(p_Path);
  // getcwd with a null buffer sizes the result itself (glibc), so no path length is assumed.
  char* currentDirectory = getcwd(nullptr, 0u);
  if (currentDirectory == nullptr)
    return std::string(p_Path);
  std::string path = std::string(currentDirectory) + "/" + p_Path;
  // getcwd allocated this buffer with malloc, so it is released with free once copied.
  free(currentDirectory);
  return path;
}

bool getFullPathName(const char* p_Path, char* p_Buffer, size_t p_Capacity)
{
  if (p_Capacity == 0u)
    return false;
  // Emptied before the first later return, so each failure below leaves an empty string.
  p_Buffer[0] = '\0';
  std::string path;
  if (p_Path[0] != '/')
  {
    char currentDirectory[PATH_MAX];
    if (getcwd(currentDirectory, sizeof(currentDirectory)) == nullptr)
      return false;
    path = std::string(currentDirectory) + "/";
  }
  path += p_Path;
  // The terminator counts too: a path of 9 characters needs a capacity of 10.
  if (path.size() + 1u > p_Capacity)
    return false;
  memcpy(p_Buffer, path.c_str(), path.size() + 1u);
  return true;
}
} // namespace Tessel::Renderer::Platform
