/*
 * Records a list of compute commands into secondary command buffers and then executes those from
 * the given primary command buffer. The count and the presence of a scheduler decide whether one
 * thread or several do the recording; both ways use the same task set, which opens a command
 * buffer and records a range of the list into it.
 */
#include "TesselRendererComputeCommandDispatcher.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcePreparation.h"
#include "vulkan/TesselRendererComputeCommandDispatcherVulkan.h"

namespace Tessel::Renderer
{
// Shared by all dispatches and cleared at the start of each non-empty one, so two dispatches must
// not overlap.
Foundation::Vector<uint16_t> g_ComputeCommandBuffersToChain;

namespace
{
constexpr uint32_t kComputeDispatchProfileColor = 0x80ff00ffu;
} // namespace

uint16_t ComputeCommandDispatchParallelTaskSet::openCommandBuffer(uint32_t p_ThreadSlot)
{
  return SecondaryCommandRecording::allocateAndBegin(p_ThreadSlot);
}

void ComputeCommandDispatchParallelTaskSet::recordRange(VkCommandBuffer p_CommandBuffer, uint32_t p_First, uint32_t p_End)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Dispatch Compute Commands", kComputeDispatchProfileColor);
  // Starts invalid for each range, since Vulkan carries no bound pipeline over from another
  // command buffer; the first command therefore binds its own.
  Resources::Ref lastPipelineRef;
  for (uint32_t i = p_First; i < p_End; ++i)
    ComputeCommandDispatcher::recordAnyComputeCommand(p_CommandBuffer, (*computeCommandRefs)[i], lastPipelineRef);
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
  ComputeCommandDispatchParallelTaskSet taskSet;
  // Only a pointer is kept, so the list must stay unchanged until recording ends.
  taskSet.computeCommandRefs = &p_ComputeCommandRefs;
  Tasks::Scheduler* scheduler = System::ms_SystemScheduler;
  if (!SecondaryCommandRecording::recordsInParallel(count) || scheduler == nullptr)
  {
    TESSELR_PROFILE_SCOPE("Renderer", "ComputeCommandDispatcher ST rendering", kComputeDispatchProfileColor);
    SecondaryCommandRecording::recordOnThisThread(taskSet, count, g_ComputeCommandBuffersToChain);
  }
  else
  {
    TESSELR_PROFILE_SCOPE("Renderer", "ComputeCommandDispatcher MT rendering", kComputeDispatchProfileColor);
    SecondaryCommandRecording::recordOnWorkers(taskSet, count, *scheduler, g_ComputeCommandBuffersToChain);
  }
  // Recording may yield no command buffer, and then there is nothing to execute.
  if (g_ComputeCommandBuffersToChain.empty())
    return;
  TESSELR_PROFILE_SCOPE("Renderer", "chainCommandBuffers", kComputeDispatchProfileColor);
  CommandBufferManagerVulkan::executeSecondaryCommandBuffers(p_PrimaryCommandBuffer, g_ComputeCommandBuffersToChain.data(),
                                                             uint32_t(g_ComputeCommandBuffersToChain.size()));
}
} // namespace ComputeCommandDispatcher
} // namespace Tessel::Renderer
