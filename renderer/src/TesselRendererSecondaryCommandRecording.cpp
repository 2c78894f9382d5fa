/*
 * Records a counted range of items into Vulkan secondary command buffers, either in one buffer on
 * the calling thread or spread over the scheduler's workers. In the parallel case recordOnWorkers
 * prepares a table with a slot per thread index, execute opens a buffer in its slot on first use
 * and records its sub-range there, and after the wait the used slots are chained and ended.
 * Recording needs no lock because a slot's buffer is filled by the thread with that index.
 */
#include "TesselRendererSecondaryCommandRecording.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"

#include <mutex>

namespace Tessel::Renderer
{
namespace
{
constexpr uint32_t kRecordingProfileColor = 0x80ff00ffu;
}

void SecondaryCommandRecordingTaskSet::execute(uint64_t p_Range, uint32_t p_WorkerIndex, uint32_t p_SubTaskIndex)
{
  (void)p_WorkerIndex;
  // This index picks the table slot and is handed to openCommandBuffer. With 4 workers the table
  // has 5 entries, so 0 to 4 are valid.
  const uint32_t threadId = p_SubTaskIndex;
  TESSELR_ASSERT(threadId < (uint32_t)allocatedCommandBufferPerThread.size());
  if (threadId >= allocatedCommandBufferPerThread.size())
    return;
  uint16_t& entry = allocatedCommandBufferPerThread[threadId];
  // A slot that receives a second range finds its entry open and records on into the same buffer.
  // That is why execute does not end it.
  if (entry == CommandBufferManagerVulkan::kInvalidEntry)
  {
    TESSELR_PROFILE_SCOPE("Renderer", "Commandbuffer Allocation", kRecordingProfileColor);
    entry = openCommandBuffer(threadId);
  }
  // The range stays unrecorded when no buffer could be opened. The slot remains invalid, so a
  // later range on it tries again.
  if (entry == CommandBufferManagerVulkan::kInvalidEntry)
    return;
  recordRange(CommandBufferManagerVulkan::getCommandBuffer(entry), Tasks::getRangeStart(p_Range), Tasks::getRangeEnd(p_Range));
}

namespace SecondaryCommandRecording
{
bool recordsInParallel(uint32_t p_Count)
{
  return p_Count >= kParallelThreshold;
}

uint16_t allocateAndBegin(uint32_t p_ThreadSlot, Resources::Ref p_RenderPassRef, Resources::Ref p_FramebufferRef)
{
  uint16_t entry = CommandBufferManagerVulkan::kInvalidEntry;
  {
    // Workers can arrive here together, so the allocation is serialized. Beginning the buffer
    // happens after the lock is released, on an entry this thread alone holds.
    std::lock_guard<std::mutex> lock(CommandBufferManagerVulkan::getAllocationMutex());
    entry = CommandBufferManagerVulkan::allocateSecondaryCommandBuffer(p_ThreadSlot, DeviceQueueHint::kGraphicsAndCompute);
  }
  if (entry == CommandBufferManagerVulkan::kInvalidEntry)
    return entry;
  TESSELR_PROFILE_SCOPE("Renderer", "beginSecondaryCommandBuffer", kRecordingProfileColor);
  // A secondary buffer that runs inside a render pass must name the pass it inherits when it
  // begins.
  if (p_RenderPassRef.isValid())
    CommandBufferManagerVulkan::beginSecondaryCommandBuffer(entry, p_RenderPassRef, p_FramebufferRef);
  else
    CommandBufferManagerVulkan::beginSecondaryCommandBuffer(entry);
  return entry;
}

void end(uint16_t p_Entry)
{
  TESSELR_PROFILE_SCOPE("Renderer", "endSecondaryCommandBuffer", kRecordingProfileColor);
  CommandBufferManagerVulkan::endSecondaryCommandBuffer(p_Entry);
}

void recordOnThisThread(SecondaryCommandRecordingTaskSet& p_TaskSet, uint32_t p_Count, Foundation::Vector<uint16_t>& p_Chain)
{
  const uint16_t entry = p_TaskSet.openCommandBuffer(0u);
  if (entry == CommandBufferManagerVulkan::kInvalidEntry)
    return;
  p_Chain.push_back(entry);
  p_TaskSet.recordRange(CommandBufferManagerVulkan::getCommandBuffer(entry), 0u, p_Count);
  end(entry);
}

void recordOnWorkers(SecondaryCommandRecordingTaskSet& p_TaskSet, uint32_t p_Count, Tasks::Scheduler& p_Scheduler,
                     Foundation::Vector<uint16_t>& p_Chain)
{
  // The set must be complete before enqueueTask, since workers may start on it at once.
  p_TaskSet.m_SetSize = p_Count;
  p_TaskSet.m_PartitionsPerThread = 1u;
  p_TaskSet.m_MinRange = kMinRange;
  p_TaskSet.allocatedCommandBufferPerThread.assign(p_Scheduler.getWorkerCount() + 1u, CommandBufferManagerVulkan::kInvalidEntry);
  p_Scheduler.enqueueTask(p_TaskSet);
  // Workers write the table and record until this returns, so the loop below must not start
  // earlier.
  p_Scheduler.waitForTask(p_TaskSet);
  // The chain follows slot order, not item order, as the scheduler decides which slot got which
  // range.
  for (const uint16_t entry : p_TaskSet.allocatedCommandBufferPerThread)
  {
    if (entry == CommandBufferManagerVulkan::kInvalidEntry)
      continue;
    p_Chain.push_back(entry);
    end(entry);
  }
}
} // namespace SecondaryCommandRecording
} // namespace Tessel::Renderer
