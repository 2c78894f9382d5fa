#include "TesselRendererComputeCommandDispatcher.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcePreparation.h"
#include "vulkan/TesselRendererComputeCommandDispatcherVulkan.h"

#include <mutex>

namespace Tessel::Renderer
{
Foundation::Vector<uint16_t> g_ComputeCommandBuffersToChain;

namespace
{
constexpr uint32_t kComputeParallelThreshold = 64u;
constexpr uint32_t kComputeMinRange = 32u;
constexpr uint32_t kComputeDispatchProfileColor = 0x80ff00ffu;

uint16_t openComputeSecondaryCommandBuffer(uint32_t p_ThreadSlot)
{
  uint16_t entry = CommandBufferManagerVulkan::kInvalidEntry;
  {
    std::lock_guard<std::mutex> lock(CommandBufferManagerVulkan::getAllocationMutex());
    entry = CommandBufferManagerVulkan::allocateSecondaryCommandBuffer(p_ThreadSlot, DeviceQueueHint::kGraphicsAndCompute);
  }
  if (entry == CommandBufferManagerVulkan::kInvalidEntry)
    return entry;
  TESSELR_PROFILE_SCOPE("Renderer", "beginSecondaryCommandBuffer", kComputeDispatchProfileColor);
  CommandBufferManagerVulkan::beginSecondaryCommandBuffer(entry);
  return entry;
}

void recordComputeRange(uint16_t p_Entry, const Foundation::Vector<Resources::Ref>& p_Refs, uint32_t p_First, uint32_t p_End)
{
  const VkCommandBuffer commandBuffer = CommandBufferManagerVulkan::getCommandBuffer(p_Entry);
  Resources::Ref lastPipelineRef;
  for (uint32_t i = p_First; i < p_End; ++i)
    ComputeCommandDispatcher::recordAnyComputeCommand(commandBuffer, p_Refs[i], lastPipelineRef);
}

void endComputeSecondaryCommandBuffer(uint16_t p_Entry)
{
  TESSELR_PROFILE_SCOPE("Renderer", "endSecondaryCommandBuffer", kComputeDispatchProfileColor);
  CommandBufferManagerVulkan::endSecondaryCommandBuffer(p_Entry);
}
} // namespace

void ComputeCommandDispatchParallelTaskSet::execute(uint64_t p_Range, uint32_t p_WorkerIndex, uint32_t p_SubTaskIndex)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Dispatch Compute Commands", kComputeDispatchProfileColor);
  const uint32_t threadId = p_SubTaskIndex;
  TESSELR_ASSERT(threadId < (uint32_t)allocatedCommandBufferPerThread.size());
  if (threadId >= allocatedCommandBufferPerThread.size())
    return;
  uint16_t& entry = allocatedCommandBufferPerThread[threadId];
  if (entry == CommandBufferManagerVulkan::kInvalidEntry)
  {
    TESSELR_PROFILE_SCOPE("Renderer", "Commandbuffer Allocation", kComputeDispatchProfileColor);
    entry = openComputeSecondaryCommandBuffer(threadId);
  }
  if (entry == CommandBufferManagerVulkan::kInvalidEntry)
    return;
  recordComputeRange(entry, *computeCommandRefs, Tasks::getRangeStart(p_Range), Tasks::getRangeEnd(p_Range));
}

namespace ComputeCommandDispatcher
{
void dispatchComputeCommands(const Foundation::Vector<Resources::Ref>& p_ComputeCommandRefs, uint16_t p_PrimaryCommandBuffer)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Dispatch Compute Commands", kComputeDispatchProfileColor);
  const uint32_t count = uint32_t(p_ComputeCommandRefs.size());
  if (count == 0u)
    return;
  g_ComputeCommandBuffersToChain.clear();
  Tasks::Scheduler* scheduler = System::ms_SystemScheduler;
  if (count < kComputeParallelThreshold || scheduler == nullptr)
  {
    TESSELR_PROFILE_SCOPE("Renderer", "ComputeCommandDispatcher ST rendering", kComputeDispatchProfileColor);
    const uint16_t entry = openComputeSecondaryCommandBuffer(0u);
    if (entry == CommandBufferManagerVulkan::kInvalidEntry)
      return;
    g_ComputeCommandBuffersToChain.push_back(entry);
    recordComputeRange(entry, p_ComputeCommandRefs, 0u, count);
    endComputeSecondaryCommandBuffer(entry);
  }
  else
  {
    TESSELR_PROFILE_SCOPE("Renderer", "ComputeCommandDispatcher MT rendering", kComputeDispatchProfileColor);
    ComputeCommandDispatchParallelTaskSet taskSet;
    taskSet.m_SetSize = count;
    taskSet.m_PartitionsPerThread = 1u;
    taskSet.m_MinRange = kComputeMinRange;
    taskSet.computeCommandRefs = &p_ComputeCommandRefs;
    taskSet.allocatedCommandBufferPerThread.assign(scheduler->getWorkerCount() + 1u, CommandBufferManagerVulkan::kInvalidEntry);
    scheduler->enqueueTask(taskSet);
    scheduler->waitForTask(taskSet);
    for (const uint16_t entry : taskSet.allocatedCommandBufferPerThread)
    {
      if (entry == CommandBufferManagerVulkan::kInvalidEntry)
        continue;
      g_ComputeCommandBuffersToChain.push_back(entry);
      endComputeSecondaryCommandBuffer(entry);
    }
  }
  TESSELR_PROFILE_SCOPE("Renderer", "chainCommandBuffers", kComputeDispatchProfileColor);
  CommandBufferManagerVulkan::executeSecondaryCommandBuffers(p_PrimaryCommandBuffer, g_ComputeCommandBuffersToChain.data(),
                                                             uint32_t(g_ComputeCommandBuffersToChain.size()));
}
} // namespace ComputeCommandDispatcher
} // namespace Tessel::Renderer
