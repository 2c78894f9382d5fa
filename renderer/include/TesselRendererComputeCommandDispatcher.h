#pragma once
// Records lists of compute commands into secondary command buffers, in parallel for long lists,
// and makes the caller's primary command buffer execute them in list order.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"
#include "TesselRendererSecondaryCommandRecording.h"

#include <cstdint>

namespace Tessel::Renderer
{
// One call's ranges of a long list; slot k holds the secondary buffer of range k.
struct ComputeCommandDispatchParallelTaskSet final : public SecondaryCommandRecordingTaskSet
{
  uint16_t openCommandBuffer(uint32_t p_ThreadSlot) override;
  void recordRange(VkCommandBuffer p_CommandBuffer, uint32_t p_First, uint32_t p_End) override;

  const Foundation::Vector<Resources::Ref>* computeCommandRefs = nullptr;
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
