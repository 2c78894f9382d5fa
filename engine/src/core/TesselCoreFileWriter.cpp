/*
 * Puts a byte buffer on disk so that the target path shows either its former content or the
 * complete new one. The bytes go to a temporary file in the same folder, are flushed and synced,
 * and only then renamed onto the target.
 */
#include "TesselCoreFileWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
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
  // A name of this write's own: another instance (or thread) saving to the same folder at once
  // writes its own file, and each rename puts a whole file in place.
  static std::atomic<uint64_t> s_Writes{0u};
  std::filesystem::path temporary;
  int descriptor = -1;
  for (int attempt = 0; attempt < 16 && descriptor < 0; ++attempt)
  {
    temporary = path;
    temporary += ".tmp." + std::to_string(long(::getpid())) + "." + std::to_string(s_Writes.fetch_add(1u));
    // O_EXCL refuses a name that already exists, so a leftover file costs one attempt and the next
    // counter value is tried.
    descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno != EEXIST)
      return false;
  }
  if (descriptor < 0)
    return false;
  FILE* file = ::fdopen(descriptor, "wb");
  if (file == nullptr)
  {
    ::close(descriptor);
    std::filesystem::remove(temporary, error);
    return false;
  }
  // With 10 bytes left and 25 to write, 10 go out and the write still counts as failed.
  const size_t room = std::min(p_Size, ms_SpaceLeft);
  bool written = room == 0u || std::fwrite(p_Data, 1u, room, file) == room;
  written = room == p_Size && written;
  if (ms_SpaceLeft != kNoLimit)
    ms_SpaceLeft -= room;
  written = std::fflush(file) == 0 && written;
  written = ::fsync(fileno(file)) == 0 && written;
  // The call stands left of the && so that the file is closed even after an earlier step failed.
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
