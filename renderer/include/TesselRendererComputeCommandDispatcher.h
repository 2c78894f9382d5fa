#pragma once
// Records lists of compute commands into secondary command buffers, in parallel for long lists,
// and makes the caller's primary command buffer execute them in list order.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"
#include "TesselRendererTaskScheduler.h"

#include <cstdint>

namespace Tessel::Renderer
{
// One call's ranges of a long list; slot k holds the secondary buffer of range k.
struct ComputeCommandDispatchParallelTaskSet : public Tasks::UserTask
{
  void execute(uint64_t p_Range, uint32_t p_WorkerIndex, uint32_t p_SubTaskIndex) override;

  const Foundation::Vector<Resources::Ref>* computeCommandRefs = nullptr;
  // Command buffer entry per scheduler thread; 0xFFFF: none yet.
  Foundation::Vector<uint16_t> allocatedCommandBufferPerThread;
};

// The secondary buffers of the last call, in execution order.
extern Foundation::Vector<uint16_t> g_ComputeCommandBuffersToChain;

namespace ComputeCommandDispatcher
{
// Lists of 64 commands or more are split over the "System" scheduler. No render pass may be open
// on the primary buffer; barriers are the caller's.
void dispatchComputeCommands(const Foundation::Vector<Resources::Ref>& p_ComputeCommandRefs, uint16_t p_PrimaryCommandBuffer);
// Records one command straight into the command buffer of the entry, binding its pipeline.
void dispatchComputeCommand(uint16_t p_CommandBuffer, Resources::Ref p_ComputeCommandRef);
} // namespace ComputeCommandDispatcher
} // namespace Tessel::Renderer
