#pragma once
// Reading a whole file into memory, the one way every reader of the engine, the renderer and the
// game takes: a regular file only (a directory, a pipe or a device is refused before a byte is
// read, so nothing blocks and nothing runs unbounded), within the reader's own limit, checked
// before anything is allocated for it. A refusal carries its reason for the reader's one line,
// which names the file.

#include <cstdint>
#include <new>
#include <string>

namespace Tessel::Foundation
{
struct WholeFile
{
  enum class Outcome
  {
    kRead,
    // No file by that name (or no path): many readers take this silently as "nothing stored".
    kMissing,
    kRefused,
  };
  Outcome outcome = Outcome::kRead;
  // Why the file was not read, as the end of a sentence naming it ("it is a directory").
  std::string reason;

  bool read() const { return outcome == Outcome::kRead; }
  bool missing() const { return outcome == Outcome::kMissing; }
  bool refused() const { return outcome == Outcome::kRefused; }
};

namespace WholeFileInternal
{
// An open descriptor of the regular file at p_Path and its size, or -1 with p_File saying why.
int openRegularFile(const char* p_Path, uint64_t p_MaxSize, uint64_t& p_Size, WholeFile& p_File);
// Reads p_Size bytes into p_Data and closes the descriptor; false (p_File saying why) when the
// file ended early or could not be read.
bool readAndClose(int p_Descriptor, void* p_Data, uint64_t p_Size, WholeFile& p_File);
void closeRefused(int p_Descriptor, uint64_t p_Size, WholeFile& p_File);
} // namespace WholeFileInternal

// Fills p_Bytes (any container with resize() and data() over bytes) with the file at p_Path
// when it is a regular file of at most p_MaxSize bytes; otherwise p_Bytes is left empty.
template <typename Bytes>
WholeFile readWholeFile(const char* p_Path, uint64_t p_MaxSize, Bytes& p_Bytes)
{
  WholeFile file;
  p_Bytes.clear();
  uint64_t size = 0u;
  const int descriptor = WholeFileInternal::openRegularFile(p_Path, p_MaxSize, size, file);
  if (descriptor < 0)
    return file;
  try
  {
    p_Bytes.resize(size);
  }
  catch (const std::bad_alloc&)
  {
    WholeFileInternal::closeRefused(descriptor, size, file);
    return file;
  }
  if (!WholeFileInternal::readAndClose(descriptor, p_Bytes.data(), size, file))
    p_Bytes.clear();
  return file;
}
} // namespace Tessel::Foundation
