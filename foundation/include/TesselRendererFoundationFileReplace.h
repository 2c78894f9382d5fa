#pragma once
// Replacing a file as a whole: the bytes go to a temporary file beside it, which takes the
// file's place only once it is written whole.

#include <cstddef>
#include <cstdint>

namespace Tessel::Renderer::Foundation
{
enum class FileReplaceResult : uint8_t
{
  kReplaced,
  // The temporary file could not be created (no directory, no rights).
  kNotOpened,
  // Writing or closing the temporary file failed (full disk, lost device).
  kNotWritten,
  // The temporary file could not take the file's place.
  kNotReplaced,
};

// Writes p_SizeInBytes bytes to p_Path + ".tmp" and renames that over p_Path. On any failure the
// previous file at p_Path is left as it was and the temporary file is removed.
FileReplaceResult replaceFile(const char* p_Path, const void* p_Data, size_t p_SizeInBytes);
} // namespace Tessel::Renderer::Foundation
