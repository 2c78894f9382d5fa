#pragma once
// Whole user files (save games, the platform's stored files) written so that a failure never
// costs the file already there: the bytes go into a temporary file beside the target, which
// replaces the target only once every byte is on disk. A missing folder of the target is made
// first, so the first save of a fresh installation finds its folder.

#include "TesselFoundationStringUtil.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace Tessel::Core
{
class FileWriter
{
public:
  // True when the target holds exactly the bytes; false leaves the target as it was and no
  // temporary file behind.
  static bool writeAtomically(const Foundation::String& p_Path, const uint8_t* p_Data, size_t p_Size);

  // The storage a write may still fill, in bytes, as a nearly full disk would: a write that
  // needs more stops after that many bytes and fails. No limit unless set.
  static void setSpaceLeft(size_t p_Bytes) { ms_SpaceLeft = p_Bytes; }
  static void clearSpaceLimit() { ms_SpaceLeft = kNoLimit; }

private:
  static constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();
  static inline size_t ms_SpaceLeft = kNoLimit;
};
} // namespace Tessel::Core
