#pragma once
// The statistics the resource model writes: object counters per category and the smoothed CPU
// time of named blocks of work.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"

#include <cstdint>

namespace Tessel::Renderer::Statistics
{
struct ResourceCounter
{
  int32_t current = 0;
  int32_t lowest = 0;
  int32_t highest = 0;
};
// Category name hash ("(Vulkan) Buffer", ...) -> counter.
extern Foundation::HashMap<uint32_t, ResourceCounter> ms_ResourceCounters;
// Adds p_Delta to the category's count and updates its lowest and highest values.
void changeResourceCounter(uint32_t p_CategoryName, int32_t p_Delta);
// 0 for a category never counted.
int32_t getResourceCount(uint32_t p_CategoryName);

struct CpuTiming
{
  float milliseconds = 0.0f;
  uint32_t frame = 0u;
};
// Name hash of a timed block -> its smoothed duration.
extern Foundation::HashMap<uint32_t, CpuTiming> ms_CpuTimings;
// Incremented once per frame.
extern uint32_t ms_FrameCounter;

// One entry of the GPU timing table; allocated while a user holds it.
struct GpuTimingEntry
{
  uint32_t beginQueryIndex = 0u;
  uint32_t endQueryIndex = 0u;
  uint8_t allocated = 0u;
};
extern Foundation::Vector<GpuTimingEntry> ms_GpuTimingEntries;
// Free timestamp query indices; a user returns an index by appending it.
extern Foundation::Vector<uint32_t> ms_VulkanAvailableTimestampQueryIndices;

// Folds a measured duration into the block's record: the mean of the new value and the old
// one, clamped to [0, 1000] ms.
void recordCpuTiming(uint32_t p_Name, uint64_t p_ElapsedMicroseconds);
// Steady clock in microseconds.
uint64_t getCpuTimeMicroseconds();

// Times the enclosing block on the render thread.
class ScopedCpuTiming
{
public:
  explicit ScopedCpuTiming(const char* p_Label) : m_Name(Foundation::Name(p_Label).m_Hash), m_Start(getCpuTimeMicroseconds()) {}
  ~ScopedCpuTiming() { recordCpuTiming(m_Name, getCpuTimeMicroseconds() - m_Start); }
  ScopedCpuTiming(const ScopedCpuTiming&) = delete;
  ScopedCpuTiming& operator=(const ScopedCpuTiming&) = delete;

private:
  uint32_t m_Name;
  uint64_t m_Start;
};
} // namespace Tessel::Renderer::Statistics
