/*
 * Scans one directory without descending into it, testing the name before the file type so that
 * only matching names cost a stat call.
 */
#include "platform/TesselRendererPlatformFileSearch.h"

#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace Tessel::Renderer::Platform
{
void findFiles(const char* p_Directory, const char* p_Suffix, Foundation::Vector<Foundation::String>& p_Names)
{
  DIR* directory = opendir(p_Directory);
  if (directory == nullptr)
    return;
  const size_t suffixLength = strlen(p_Suffix);
  while (const dirent* entry = readdir(directory))
  {
    const size_t length = strlen(entry->d_name);
    // The length test must come first, or the comparison would start before the name. "a.txt" with
    // ".txt" compares from index 1.
    if (length < suffixLength || strcmp(entry->d_name + length - suffixLength, p_Suffix) != 0)
      continue;
    const Foundation::String path = Foundation::String(p_Directory) + "/" + entry->d_name;
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
      p_Names.emplace_back(entry->d_name);
  }
  closedir(directory);
}
} // namespace Tessel::Renderer::Platform
