/*
 * Reads a regular file whole, in steps that leave the memory to the caller. openRegularFile checks
 * kind and size and hands out a descriptor with the size; the caller then provides that many bytes
 * and calls readAndClose, or closeRefused if it has no memory. Both of these close the descriptor,
 * so it must not be used afterwards. Failures put their outcome and a readable reason into the
 * WholeFile.
 */
#include "TesselFoundationWholeFile.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tessel::Foundation::WholeFileInternal
{
namespace
{
// Returns -1 so that a caller can record the refusal and return in one statement.
int refuse(WholeFile& p_File, std::string p_Reason, WholeFile::Outcome p_Outcome = WholeFile::Outcome::kRefused)
{
  p_File.outcome = p_Outcome;
  p_File.reason = std::move(p_Reason);
  return -1;
}

const char* kindOf(mode_t p_Mode)
{
  if (S_ISDIR(p_Mode))
    return "it is a directory";
  if (S_ISFIFO(p_Mode))
    return "it is a pipe, not a regular file";
  if (S_ISCHR(p_Mode) || S_ISBLK(p_Mode))
    return "it is a device, not a regular file";
  if (S_ISSOCK(p_Mode))
    return "it is a socket, not a regular file";
  return S_ISREG(p_Mode) ? nullptr : "it is not a regular file";
}

// -1 with the refusal of the file's kind or size, or 0 when it can be read.
int checkStatus(const struct stat& p_Status, uint64_t p_MaxSize, uint64_t& p_Size, WholeFile& p_File)
{
  if (const char* kind = kindOf(p_Status.st_mode))
    return refuse(p_File, kind);
  // A negative size counts as 0, as the cast would turn it into a huge number.
  const uint64_t size = p_Status.st_size > 0 ? uint64_t(p_Status.st_size) : 0u;
  if (size > p_MaxSize)
    return refuse(p_File, "it is larger than " + std::to_string(p_MaxSize) + " bytes (" + std::to_string(size) + ")");
  p_Size = size;
  return 0;
}
} // namespace

int openRegularFile(const char* p_Path, uint64_t p_MaxSize, uint64_t& p_Size, WholeFile& p_File)
{
  p_Size = 0u;
  if (p_Path == nullptr || p_Path[0] == '\0')
    return refuse(p_File, "no file is named", WholeFile::Outcome::kMissing);
  // The kind is checked before the file is opened: opening a pipe for reading waits for a writer.
  struct stat status{};
  if (::stat(p_Path, &status) != 0)
  {
    // Saved at once, because building the strings below may change errno.
    const int error = errno;
    // ENOTDIR means that a part of the path is a file, as in "a.txt/b", so the file counts as
    // missing too.
    return refuse(p_File, std::string("it cannot be read: ") + std::strerror(error),
                  error == ENOENT || error == ENOTDIR ? WholeFile::Outcome::kMissing : WholeFile::Outcome::kRefused);
  }
  if (checkStatus(status, p_MaxSize, p_Size, p_File) != 0)
    return -1;
  // Non-blocking all the same: the name may be given to a pipe between the check and the open.
  const int descriptor = ::open(p_Path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0)
    return refuse(p_File, std::string("it cannot be opened: ") + std::strerror(errno));
  // The opened file may differ from the one checked by name, so kind and size are taken again from
  // the descriptor.
  if (::fstat(descriptor, &status) != 0 || checkStatus(status, p_MaxSize, p_Size, p_File) != 0)
  {
    // A failed fstat gives no reason of its own, while checkStatus does. This relies on p_File
    // arriving with an empty reason.
    if (p_File.reason.empty())
      refuse(p_File, "it cannot be examined");
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

// p_Data must have room for p_Size bytes. For a size of 0 nothing is read and the result is true.
bool readAndClose(int p_Descriptor, void* p_Data, uint64_t p_Size, WholeFile& p_File)
{
  uint8_t* data = static_cast<uint8_t*>(p_Data);
  uint64_t done = 0u;
  bool failed = false;
  while (done < p_Size)
  {
    const ssize_t count = ::read(p_Descriptor, data + done, size_t(p_Size - done));
    // A signal interrupted the read before data came, so it is repeated.
    if (count < 0 && errno == EINTR)
      continue;
    // A count of 0 means the file ended early: one cut from 100 to 60 bytes after the check is
    // refused with "60 of 100". Bytes added since then are not read.
    if (count <= 0)
    {
      failed = true;
      break;
    }
    done += uint64_t(count);
  }
  ::close(p_Descriptor);
  if (failed)
    refuse(p_File, "it could not be read whole (" + std::to_string(done) + " of " + std::to_string(p_Size) + " bytes)");
  return !failed;
}

void closeRefused(int p_Descriptor, uint64_t p_Size, WholeFile& p_File)
{
  ::close(p_Descriptor);
  refuse(p_File, "there is no memory for its " + std::to_string(p_Size) + " bytes");
}
} // namespace Tessel::Foundation::WholeFileInternal
