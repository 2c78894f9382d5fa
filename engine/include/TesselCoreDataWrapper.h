#pragma once
// A byte buffer handed to the description readers; frees the buffer on destruction unless
// told that someone else owns it.

#include "TesselFoundationAssert.h"
#include "TesselFoundationMemory.h"

#include <cstdint>

namespace Tessel::Core
{
template <typename T>
class DataWrapper
{
public:
  DataWrapper() = default;
  DataWrapper(const DataWrapper&) = delete;
  DataWrapper& operator=(const DataWrapper&) = delete;
  virtual ~DataWrapper()
  {
    if (releaseDataOnDestruction)
    {
      DefaultMemoryAllocator::deallocate(data);
      data = nullptr;
    }
  }

  virtual void release()
  {
    if (!TESSEL_FATAL_ASSERT(releaseDataOnDestruction,
                             "Release should not be called if getReleaseDataOnDestruction is set to false (because "
                             "then the data was probably not allocated by us"))
      return;
    DefaultMemoryAllocator::deallocate(data);
    data = nullptr;
  }
  virtual void setReleaseDataOnDestruction(bool p_Release) { releaseDataOnDestruction = p_Release; }
  virtual bool getReleaseDataOnDestruction() const { return releaseDataOnDestruction; }

  T* data = nullptr;
  uint32_t size = 0u;
  bool releaseDataOnDestruction = true;
  // Left to the description readers.
  bool readerFlag = false;
  uint32_t readerValue = 0u;
};
} // namespace Tessel::Core
