#pragma once
// How many GPU timing entries are taken: a pass set-up takes one per scope it times, its teardown
// gives them back, so tests compare the count around a reload.

#include "TesselRendererStatistics.h"

#include <cstdint>

namespace Tessel::Renderer::Testing
{
inline uint32_t allocatedTimingEntries()
{
  uint32_t count = 0u;
  for (const Statistics::GpuTimingEntry& entry : Statistics::ms_GpuTimingEntries)
    count += entry.allocated != 0u ? 1u : 0u;
  return count;
}
} // namespace Tessel::Renderer::Testing
