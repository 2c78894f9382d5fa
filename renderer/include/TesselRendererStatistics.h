#pragma once
// Renderer statistics: smoothed CPU and GPU timings per name, counters, memory figures, the
// tracked resource types and heaps, progress reports, timing histories and the timings snapshot.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResources.h"

#include <vulkan/vulkan.h>

#include <atomic>
#include <cstdint>

namespace Tessel::Renderer::Memory
{
class TlsfAllocator;
}

namespace Tessel::Renderer::Statistics
{
// ---- Switch and frame counter ----------------------------------------------------------------
// False in a final build: the tools and the histories then do nothing.
extern bool ms_Enabled;
// Statistics frame number; update adds 1 at its end.
extern uint32_t ms_FrameCounter;
// Pipeline binds since the last update; any thread adds to it.
extern std::atomic<uint64_t> ms_PipelineChangeCount;

// ---- Timings ---------------------------------------------------------------------------------
struct TimingEntry
{
  // Smoothed duration, clamped to [0, 1000] ms after every update.
  float timeInMs = 0.0f;
  // ms_FrameCounter at the last measurement.
  uint32_t lastUpdateFrame = 0u;
};
using CpuTiming = TimingEntry;

using TimingMap = Foundation::HashMap<uint32_t, TimingEntry>;
extern TimingMap ms_CpuTimings;
extern TimingMap ms_GpuTimings;

// Found or inserted ({0, 0}).
TimingEntry& getCpuTiming(Foundation::Name p_Name);
TimingEntry& getGpuTiming(Foundation::Name p_Name);

// Folds a measured duration into the name's CPU timing: half the new value plus half the old one.
void recordCpuTiming(uint32_t p_Name, uint64_t p_ElapsedMicroseconds);
// Folds a raw GPU measurement into the name's GPU timing the same way.
void recordGpuTiming(uint32_t p_Name, float p_RawTimeInMs);
// Steady clock in microseconds.
uint64_t getCpuTimeMicroseconds();
// Steady clock in milliseconds.
uint64_t getCpuTimeMilliseconds();

// Times the enclosing block on the render thread.
class ScopedCpuTiming
{
public:
  explicit ScopedCpuTiming(Foundation::Name p_Name) : nameHash(p_Name.m_Hash), startInMicroseconds(getCpuTimeMicroseconds()) {}
  explicit ScopedCpuTiming(const char* p_Label) : ScopedCpuTiming(Foundation::Name(p_Label)) {}
  ~ScopedCpuTiming() { recordCpuTiming(nameHash, getCpuTimeMicroseconds() - startInMicroseconds); }
  ScopedCpuTiming(const ScopedCpuTiming&) = delete;
  ScopedCpuTiming& operator=(const ScopedCpuTiming&) = delete;

  uint32_t nameHash;
  uint64_t startInMicroseconds;
};

// ---- GPU timings -----------------------------------------------------------------------------
constexpr uint32_t kTimestampQueriesPerSlot = 256u;
// Returned when no query indices are left; timestamp writes ignore it.
constexpr uint16_t kInvalidGpuTiming = 0xFFFFu;

struct GpuTimingEntry
{
  uint32_t nameHash = 0u;
  // Last raw measurement, unsmoothed.
  float timeInMs = 0.0f;
  uint32_t beginQueryIndex = 0u;
  uint32_t endQueryIndex = 0u;
  // Bit s: frame slot s holds an end timestamp not yet read back.
  uint32_t pendingResultMask = 0u;
  uint8_t allocated = 0u;
};
extern Foundation::Vector<GpuTimingEntry> ms_GpuTimingEntries;
// Free query indices, used as a stack at the back.
extern Foundation::Vector<uint32_t> ms_VulkanAvailableTimestampQueryIndices;

// Fills the free query indices 255 .. 0 (0 handed out first).
void resetTimestampQueryIndices();
// Takes the first free entry (or a new one) and two query indices; kInvalidGpuTiming after the
// assertion when no indices are left.
uint16_t allocateGpuTiming(Foundation::Name p_Name);
// Gives the entry's indices back, begin then end.
void releaseGpuTiming(uint16_t p_GpuTimingIndex);

// The timestamp query pool: two halves of 256 queries, half s for frame slot s.
extern VkQueryPool ms_VulkanTimestampQueryPool;

// Start-up after the Vulkan device and command buffer manager exist: the "Stats" scheduler and
// the query pool. Shutdown stops both.
void init();
void shutdown();
void initVulkan();
void shutdownVulkan();
// Records one timestamp of the timing into the command buffer of entry p_CommandBufferIndex.
void writeGpuTimestampBegin(uint16_t p_GpuTimingIndex, uint16_t p_CommandBufferIndex);
void writeGpuTimestampEnd(uint16_t p_GpuTimingIndex, uint16_t p_CommandBufferIndex);
// After the frame waited for its slot: folds the slot's finished measurements into the GPU
// timings, then resets the slot's queries in the frame's primary command buffer.
void readGpuTimestampResults();
void resetGpuTimestampQueries();
// The command buffer entry and ms_FrameCounter of the last query reset: timestamps written
// elsewhere (a one-off command buffer, a frame before the reset) would hit queries not reset.
extern uint16_t ms_TimestampQueriesResetCommandBuffer;
extern uint32_t ms_TimestampQueriesResetFrame;

// Measures the GPU time between its construction and destruction on one command buffer.
class GpuTimingScope
{
public:
  GpuTimingScope(uint16_t p_CommandBufferIndex, uint16_t p_GpuTimingIndex)
      : commandBufferIndex(p_CommandBufferIndex), gpuTimingIndex(p_GpuTimingIndex)
  {
    writeGpuTimestampBegin(gpuTimingIndex, commandBufferIndex);
  }
  ~GpuTimingScope() { writeGpuTimestampEnd(gpuTimingIndex, commandBufferIndex); }
  GpuTimingScope(const GpuTimingScope&) = delete;
  GpuTimingScope& operator=(const GpuTimingScope&) = delete;

  uint16_t commandBufferIndex;
  uint16_t gpuTimingIndex;
};

// ---- Counters --------------------------------------------------------------------------------
struct ResourceCounter
{
  int32_t current = 0;
  // Smallest and largest value since the counter was made; a new counter has seen none.
  int32_t lowest = INT32_MAX;
  int32_t highest = 0;
};
using CounterMap = Foundation::HashMap<uint32_t, ResourceCounter>;
// Live object counts by kind ("(Vulkan) Buffer", ...).
extern CounterMap ms_ResourceCounters;
inline CounterMap& ms_TypeCounters = ms_ResourceCounters;
// Values other code sets each frame ("TotalPipelineChangeCount", ...).
extern CounterMap ms_CustomCounters;

// Adds p_Delta to the category's count and updates its lowest and highest values.
void changeResourceCounter(uint32_t p_CategoryName, int32_t p_Delta);
void incrementTypeCounter(Foundation::Name p_Name);
void decrementTypeCounter(Foundation::Name p_Name);
void setCustomCounter(Foundation::Name p_Name, uint32_t p_Value);
// 0 for a category never counted.
int32_t getResourceCount(uint32_t p_CategoryName);

// ---- Memory, tracked types and heaps, progress -------------------------------------------------
struct MemoryUsage
{
  uint64_t totalInBytes = 0u;
  uint64_t usedInBytes = 0u;
};
using MemoryTrackingEntry = MemoryUsage;
// Name hash -> memory usage ("GPU Mem. (HO)", "UniformPerFrame", ...), overwritten every frame.
extern Foundation::HashMap<uint32_t, MemoryUsage> memoryUsageTable;
inline Foundation::HashMap<uint32_t, MemoryUsage>& ms_MemoryTrackingEntries = memoryUsageTable;

struct ResourceTrackingEntry
{
  uint32_t nameHash = 0u;
  const Foundation::Vector<Resources::Ref>* activeRefs = nullptr;
  const void* userData = nullptr;
};
extern Foundation::Vector<ResourceTrackingEntry> ms_TrackedResources;
extern Foundation::Vector<Memory::TlsfAllocator*> ms_TrackedAllocators;

struct ProgressEntry
{
  Foundation::String name;
  uint64_t lastReportInMs = 0u;
  float progress = 0.0f;
};
extern Foundation::HashMap<uint32_t, ProgressEntry> ms_ProgressEntries;
void reportProgress(float p_Progress, const Foundation::String& p_Text);

// ---- Frame -----------------------------------------------------------------------------------
// The frame's last step: publishes the pipeline change count, drops timings not measured for
// more than 60 frames, runs the background work, counts the frame.
void update();
// Work update hands to the "Stats" scheduler (the names-table write); none until installed.
extern void (*ms_BackgroundWork)();

// ---- Timing histories ------------------------------------------------------------------------
constexpr uint32_t kTimingHistorySampleCount = 300u;

struct TimingHistory
{
  uint16_t firstSampleIndex = 0u;
  uint16_t sampleCount = 0u;
  bool selected = false;
  float averageInMs = 0.0f;
  float samples[kTimingHistorySampleCount] = {};
};
using TimingHistoryMap = Foundation::HashMap<uint32_t, TimingHistory>;
extern TimingHistoryMap ms_CpuTimingHistories;
extern TimingHistoryMap ms_GpuTimingHistories;

struct TimingRow
{
  uint32_t nameHash = 0u;
  float value = 0.0f;
};

// Appends every timing's current value to its history.
void _updateTimingHistories(TimingHistoryMap& p_Histories, const TimingMap& p_Timings);
// One row per history with its average rounded to hundredths, largest first, ties in map order.
void _collectSortedTimings(const TimingHistoryMap& p_Histories, Foundation::Vector<TimingRow>& p_Rows);

// ---- Dashboard and tables ------------------------------------------------------------------
// Bar colour of a fraction (packed ImGui ABGR): red above 0.9, orange above 0.75, yellow above
// 0.5, green otherwise.
uint32_t getBarColour(float p_Fraction);
// Case-insensitive: the filter occurs in the name; an empty filter lets everything pass.
bool passesFilter(const char* p_Name, const char* p_Filter);
// "value (Min.: min / Max.: max)", numbers above 999 as "%.2fk" of thousands.
Foundation::String formatCounterText(uint32_t p_Current, uint32_t p_Min, uint32_t p_Max);
// Fraction of a counter's value between its bounds; 0 when they are equal.
float getCounterFraction(const ResourceCounter& p_Counter);

// "[TSL] Dashboard" and the timing graph windows; updates the histories every frame.
void drawDashboard(bool* p_Open);
void _drawTimingsSection(const char* p_Title, TimingHistoryMap& p_Histories, const char* p_Filter, uint32_t p_FilterLength);
void _drawTimingsGraphWindow(const char* p_Title, TimingHistoryMap& p_Histories);
void _drawAllocatorDetails(Memory::TlsfAllocator* p_Allocator);

// ---- Performance overlay -------------------------------------------------------------------
// The machine's processor usage (0 to 1); the last value when a sample cannot be taken.
float getCpuUtilisation();
// Particles reserved in the particle pool, out of 1000000; none until the particle system installs it.
extern uint32_t (*ms_ReservedParticleCount)();
// The small window in the main window's top right corner; nothing while ms_Enabled is false.
void drawOverlay();
void _drawGpuMemoryUsage(uint32_t p_NameHash);

// ---- Timings snapshot ------------------------------------------------------------------------
// Text of the renderer's context in snapshot file names; "<unknown>" until a host names it.
extern Foundation::String g_ContextLabel;
// Writes working directory + "statistics/<context>-<seconds>.timings.json"; the path written,
// empty when the file could not be opened.
Foundation::String saveTimingsSnapshot(const TimingHistoryMap& p_CpuHistories, const TimingHistoryMap& p_GpuHistories);
// The snapshot of p_Seconds; saveTimingsSnapshot passes the current system time.
Foundation::String _saveTimingsSnapshotAt(const TimingHistoryMap& p_CpuHistories, const TimingHistoryMap& p_GpuHistories,
                                          uint64_t p_Seconds);
} // namespace Tessel::Renderer::Statistics
