#include "TesselCoreFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace Tessel::Core
{
bool FileWriter::writeAtomically(const Foundation::String& p_Path, const uint8_t* p_Data, size_t p_Size)
{
  const std::filesystem::path path(p_Path.c_str());
  std::error_code error;
  if (path.has_parent_path())
  {
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
      return false;
  }
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr)
    return false;
  const size_t room = std::min(p_Size, ms_SpaceLeft);
  bool written = room == 0u || std::fwrite(p_Data, 1u, room, file) == room;
  written = room == p_Size && written;
  if (ms_SpaceLeft != kNoLimit)
    ms_SpaceLeft -= room;
  written = std::fflush(file) == 0 && written;
  written = ::fsync(fileno(file)) == 0 && written;
  written = std::fclose(file) == 0 && written;
  if (written)
  {
    std::filesystem::rename(temporary, path, error);
    written = !error;
  }
  if (!written)
    std::filesystem::remove(temporary, error);
  return written;
}
} // namespace Tessel::Core
