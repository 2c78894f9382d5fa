/*
 * Keeps running counts per resource category and smoothed CPU timings per name, in shared maps
 * under 32-bit keys that the rest of the renderer updates and reads.
 */
#include "TesselRendererResourceStatistics.h"

#include <algorithm>
#include <chrono>

namespace Tessel::Renderer::Statistics
{
Foundation::HashMap<uint32_t, ResourceCounter> ms_ResourceCounters;
Foundation::HashMap<uint32_t, CpuTiming> ms_CpuTimings;
uint32_t ms_FrameCounter = 0u;
Foundation::Vector<GpuTimingEntry> ms_GpuTimingEntries;
Foundation::Vector<uint32_t> ms_VulkanAvailableTimestampQueryIndices;

void changeResourceCounter(uint32_t p_CategoryName, int32_t p_Delta)
{
  ResourceCounter& counter = ms_ResourceCounters[p_CategoryName];
  counter.current += p_Delta;
  counter.lowest = std::min(counter.lowest, counter.current);
  counter.highest = std::max(counter.highest, counter.current);
}

int32_t getResourceCount(uint32_t p_CategoryName)
{
  const auto it = ms_ResourceCounters.find(p_CategoryName);
  return it != ms_ResourceCounters.end() ? it->second.current : 0;
}

void recordCpuTiming(uint32_t p_Name, uint64_t p_ElapsedMicroseconds)
{
  CpuTiming& timing = ms_CpuTimings[p_Name];
  // Half the new sample plus half the old value, turned from microseconds into milliseconds:
  // 0.0005 is 0.001 times 0.5. With 4 ms stored, a sample of 2000 gives 1 + 2 = 3 ms.
  const float value = static_cast<float>(p_ElapsedMicroseconds) * 0.0005f + timing.milliseconds * 0.5f;
  timing.frame = ms_FrameCounter;
  timing.milliseconds = std::clamp(value, 0.0f, 1000.0f);
}

uint64_t getCpuTimeMicroseconds()
{
  // The steady clock never runs backwards, but its epoch is arbitrary, so only the difference
  // between two results has a meaning.
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) / 1000u;
}
} // namespace Tessel::Renderer::Statistics
