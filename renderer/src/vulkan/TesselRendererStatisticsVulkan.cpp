#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererHelperVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererTaskScheduler.h"
#include "TesselRendererVulkanState.h"

namespace Tessel::Renderer::Statistics
{
VkQueryPool ms_VulkanTimestampQueryPool = VK_NULL_HANDLE;
uint16_t ms_TimestampQueriesResetCommandBuffer = 0xFFFFu;
uint32_t ms_TimestampQueriesResetFrame = 0u;

namespace
{
Tasks::Scheduler g_StatsScheduler;

void enqueueBackgroundWork()
{
  if (Internal::g_BackgroundWorkerTaskSet.m_RunningSubTaskCount.load() == 0u)
    g_StatsScheduler.enqueueTask(Internal::g_BackgroundWorkerTaskSet);
}

uint32_t currentSlot()
{
  return System::ms_CurrentBufferingIndex % 2u;
}

void writeTimestamp(uint16_t p_GpuTimingIndex, uint16_t p_CommandBufferIndex, bool p_End)
{
  if (p_GpuTimingIndex >= ms_GpuTimingEntries.size() || ms_VulkanTimestampQueryPool == VK_NULL_HANDLE)
    return;
  GpuTimingEntry& query = ms_GpuTimingEntries[p_GpuTimingIndex];
  TESSELR_ASSERT(query.allocated);
  const uint32_t slot = currentSlot();
  const uint32_t index = slot * kTimestampQueriesPerSlot + (p_End ? query.endQueryIndex : query.beginQueryIndex);
  vkCmdWriteTimestamp(CommandBufferManagerVulkan::getCommandBuffer(p_CommandBufferIndex),
                      VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, ms_VulkanTimestampQueryPool, index);
  if (p_End)
    query.pendingResultMask |= 1u << slot;
}

bool readQuery(uint32_t p_Query, uint64_t& p_Ticks)
{
  return vkGetQueryPoolResults(System::ms_VulkanDevice, ms_VulkanTimestampQueryPool, p_Query, 1u, sizeof(uint64_t),
                               &p_Ticks, sizeof(uint64_t), VK_QUERY_RESULT_64_BIT) == VK_SUCCESS;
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

void readGpuTimestampResults()
{
  if (ms_VulkanTimestampQueryPool == VK_NULL_HANDLE)
    return;
  const uint32_t slot = currentSlot();
  const double timestampPeriod = double(System::ms_VulkanPhysicalDeviceProperties.limits.timestampPeriod);
  for (GpuTimingEntry& entry : ms_GpuTimingEntries)
  {
    if (!entry.allocated || (entry.pendingResultMask & (1u << slot)) == 0u)
      continue;
    uint64_t begin = 0u;
    uint64_t end = 0u;
    if (!readQuery(slot * kTimestampQueriesPerSlot + entry.beginQueryIndex, begin) ||
        !readQuery(slot * kTimestampQueriesPerSlot + entry.endQueryIndex, end))
      continue;
    const uint64_t ticks = end - begin;
    entry.timeInMs = float(double(ticks) * (0.000001 / (1.0 / timestampPeriod)));
    entry.pendingResultMask &= ~(1u << slot);
    recordGpuTiming(entry.nameHash, entry.timeInMs);
  }
}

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
