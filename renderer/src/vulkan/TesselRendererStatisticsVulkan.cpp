/*
 * Measures GPU time per named timing with Vulkan timestamp queries and runs the statistics
 * background task. One query pool is split into two equal slots, and frames alternate between
 * them, so one frame's results can be read while the other slot is in use. For a slot the order is
 * read, reset, then begin and end timestamps; a bit per slot in each timing tells which results
 * are still awaited. Results turn into milliseconds and go on to the recorded statistics.
 */
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererHelperVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererTaskScheduler.h"
#include "TesselRendererVulkanState.h"

#include <algorithm>

namespace Tessel::Renderer::Statistics
{
VkQueryPool ms_VulkanTimestampQueryPool = VK_NULL_HANDLE;
// Together with the frame number below, this notes which primary command buffer recorded the
// latest query reset. 0xFFFF stands for no reset so far.
uint16_t ms_TimestampQueriesResetCommandBuffer = 0xFFFFu;
uint32_t ms_TimestampQueriesResetFrame = 0u;

namespace
{
Tasks::Scheduler g_StatsScheduler;

// There is a single shared task set, so it is enqueued only when none of its subtasks is running.
// A request during a run is dropped, not queued.
void enqueueBackgroundWork()
{
  if (Internal::g_BackgroundWorkerTaskSet.m_RunningSubTaskCount.load() == 0u)
    g_StatsScheduler.enqueueTask(Internal::g_BackgroundWorkerTaskSet);
}

// Frame index 5 uses slot 1 and frame index 6 uses slot 0.
uint32_t currentSlot()
{
  return System::ms_FrameBufferIndex % 2u;
}

// Timing numbers are relative to a slot: query 6 in slot 1 lands at kTimestampQueriesPerSlot + 6.
// An index out of range or a missing pool is ignored, so callers may time passes even when the
// pool could not be created.
void writeTimestamp(uint16_t p_GpuTimingIndex, uint16_t p_CommandBufferIndex, bool p_End)
{
  if (p_GpuTimingIndex >= ms_GpuTimingEntries.size() || ms_VulkanTimestampQueryPool == VK_NULL_HANDLE)
    return;
  GpuTimingEntry& query = ms_GpuTimingEntries[p_GpuTimingIndex];
  TESSELR_ASSERT(query.allocated);
  const uint32_t slot = currentSlot();
  const uint32_t index = slot * kTimestampQueriesPerSlot + (p_End ? query.endQueryIndex : query.beginQueryIndex);
  // At the bottom of the pipe the timestamp is taken once all earlier commands have completed, so
  // the difference of two covers the work recorded between them.
  vkCmdWriteTimestamp(CommandBufferManagerVulkan::getCommandBuffer(p_CommandBufferIndex),
                      VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, ms_VulkanTimestampQueryPool, index);
  // Only the end marks the slot as pending, since a lone begin has no duration to read. Slot 1
  // sets bit value 2.
  if (p_End)
    query.pendingResultMask |= 1u << slot;
}

// One read-back of a query: its ticks and whether the GPU has written them yet.
struct QueryResult
{
  // The two 64-bit fields mirror what Vulkan writes per query with the 64-bit and availability
  // flags, so their order and size must stay as they are.
  uint64_t ticks;
  uint64_t available;
};

// The lowest and highest query index of the slot's timings still waiting for their results;
// false when none is waiting.
bool pendingQueryRange(uint32_t p_Slot, uint32_t& p_First, uint32_t& p_Last)
{
  // These start values leave first above last when no entry matches, which is what the return
  // tests. Timings with queries 4, 5 and 10, 11 give the range 4 to 11.
  p_First = UINT32_MAX;
  p_Last = 0u;
  for (const GpuTimingEntry& entry : ms_GpuTimingEntries)
  {
    if (!entry.allocated || (entry.pendingResultMask & (1u << p_Slot)) == 0u)
      continue;
    p_First = std::min({p_First, entry.beginQueryIndex, entry.endQueryIndex});
    p_Last = std::max({p_Last, entry.beginQueryIndex, entry.endQueryIndex});
  }
  return p_First <= p_Last;
}
} // namespace

void init()
{
  g_StatsScheduler.init(Tasks::SchedulerSettings::forInstance("Stats"));
  ms_BackgroundWork = &enqueueBackgroundWork;
  initVulkan();
}

void shutdown()
{
  // The hook is cleared first so that no new work is enqueued through it while the running task is
  // awaited. Only then can the scheduler stop and the pool be destroyed.
  ms_BackgroundWork = nullptr;
  g_StatsScheduler.waitForTask(Internal::g_BackgroundWorkerTaskSet);
  g_StatsScheduler.shutdown();
  shutdownVulkan();
}

void initVulkan()
{
  VkQueryPoolCreateInfo createInfo = {};
  createInfo.sType = VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO;
  createInfo.queryType = VK_QUERY_TYPE_TIMESTAMP;
  createInfo.queryCount = 2u * kTimestampQueriesPerSlot;
  if (TESSELR_VK_CHECK(vkCreateQueryPool(System::ms_VulkanDevice, &createInfo, Vulkan::allocationCallbacks,
                                         &ms_VulkanTimestampQueryPool)))
    incrementTypeCounter(Foundation::Name("(Vulkan) QueryPool"));
  resetTimestampQueryIndices();
}

void shutdownVulkan()
{
  if (ms_VulkanTimestampQueryPool != VK_NULL_HANDLE)
  {
    vkDestroyQueryPool(System::ms_VulkanDevice, ms_VulkanTimestampQueryPool, Vulkan::allocationCallbacks);
    decrementTypeCounter(Foundation::Name("(Vulkan) QueryPool"));
  }
  ms_VulkanTimestampQueryPool = VK_NULL_HANDLE;
  ms_VulkanAvailableTimestampQueryIndices.clear();
  ms_GpuTimingEntries.clear();
}

void writeGpuTimestampBegin(uint16_t p_GpuTimingIndex, uint16_t p_CommandBufferIndex)
{
  writeTimestamp(p_GpuTimingIndex, p_CommandBufferIndex, false);
}

void writeGpuTimestampEnd(uint16_t p_GpuTimingIndex, uint16_t p_CommandBufferIndex)
{
  writeTimestamp(p_GpuTimingIndex, p_CommandBufferIndex, true);
}

// Has to run before resetGpuTimestampQueries for the same slot, because the reset drops the
// pending bits and with them any result not yet read.
void readGpuTimestampResults()
{
  if (ms_VulkanTimestampQueryPool == VK_NULL_HANDLE)
    return;
  const uint32_t slot = currentSlot();
  uint32_t first = 0u;
  uint32_t last = 0u;
  if (!pendingQueryRange(slot, first, last))
    return;
  // The slot's results come back in one call: a frame holds a timing per pass, and each call is
  // a round trip into the driver (tens of microseconds on a CPU device). The whole slot was reset before its
  // timestamps were written, so the queries between the timings' own only read as unavailable.
  static Foundation::Vector<QueryResult> s_Results;
  s_Results.resize(last - first + 1u);
  const VkResult read = vkGetQueryPoolResults(System::ms_VulkanDevice, ms_VulkanTimestampQueryPool,
                                              slot * kTimestampQueriesPerSlot + first, uint32_t(s_Results.size()),
                                              s_Results.size() * sizeof(QueryResult), s_Results.data(), sizeof(QueryResult),
                                              VK_QUERY_RESULT_64_BIT | VK_QUERY_RESULT_WITH_AVAILABILITY_BIT);
  // VK_NOT_READY only says that some query in the range is unavailable; the availability words are
  // still written and decide per timing below.
  if (read != VK_SUCCESS && read != VK_NOT_READY)
    return;
  const double timestampPeriod = double(System::ms_VulkanPhysicalDeviceProperties.limits.timestampPeriod);
  for (GpuTimingEntry& entry : ms_GpuTimingEntries)
  {
    if (!entry.allocated || (entry.pendingResultMask & (1u << slot)) == 0u)
      continue;
    const QueryResult& begin = s_Results[entry.beginQueryIndex - first];
    const QueryResult& end = s_Results[entry.endQueryIndex - first];
    // The pending bit stays set, so the timing is tried again at the next read of this slot unless
    // a reset comes first.
    if (begin.available == 0u || end.available == 0u)
      continue;
    const uint64_t ticks = end.ticks - begin.ticks;
    // timestampPeriod is nanoseconds per tick, so the factor equals the period times 0.000001:
    // 500000 ticks at 2 ns give 1 ms.
    entry.timeInMs = float(double(ticks) * (0.000001 / (1.0 / timestampPeriod)));
    entry.pendingResultMask &= ~(1u << slot);
    recordGpuTiming(entry.nameHash, entry.timeInMs);
  }
}

// Vulkan requires queries to be reset before they are written again. The reset is recorded into
// the current command buffer, so it must come ahead of the slot's timestamps there and outside a
// render pass.
void resetGpuTimestampQueries()
{
  const uint32_t slot = currentSlot();
  for (GpuTimingEntry& entry : ms_GpuTimingEntries)
    entry.pendingResultMask &= ~(1u << slot);
  if (ms_VulkanTimestampQueryPool == VK_NULL_HANDLE)
    return;
  vkCmdResetQueryPool(Vulkan::getCurrentCommandBuffer(), ms_VulkanTimestampQueryPool, slot * kTimestampQueriesPerSlot,
                      kTimestampQueriesPerSlot);
  ms_TimestampQueriesResetCommandBuffer = System::ms_CurrentPrimaryCommandBufferIndex;
  ms_TimestampQueriesResetFrame = ms_FrameCounter;
}
} // namespace Tessel::Renderer::Statistics
