/*
 * Records compute dispatches, direct or indirect, into a Vulkan command buffer. Both paths check
 * the command, bind its pipeline and descriptor sets through the shared helper and then record the
 * dispatch; a command that fails a check is skipped with nothing recorded. The last-pipeline ref
 * is passed through to the helper, so a caller must keep one per command buffer.
 */
#include "vulkan/TesselRendererComputeCommandDispatcherVulkan.h"

#include "TesselRendererCommandBindingVulkan.h"
#include "TesselRendererComputeCommandDispatcher.h"
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererVulkanState.h"

namespace Tessel::Renderer::ComputeCommandDispatcher
{
namespace
{
using Resources::ComputeCommand;
using Resources::Ref;

// False when the command cannot be recorded.
bool bindComputeCommandResources(VkCommandBuffer p_CommandBuffer, Ref p_ComputeCommandRef, Ref& p_LastPipelineRef)
{
  return CommandBindingVulkan::bindPipelineAndDescriptorSets(
             p_CommandBuffer, VK_PIPELINE_BIND_POINT_COMPUTE, SOA_RES(ComputeCommand, pipelineRef, p_ComputeCommandRef),
             SOA_RES(ComputeCommand, vkDescriptorSet, p_ComputeCommandRef),
             SOA_RES(ComputeCommand, dynamicOffsets, p_ComputeCommandRef),
             p_LastPipelineRef) != CommandBindingVulkan::PipelineBinding::kMissing;
}
} // namespace

void recordComputeCommand(VkCommandBuffer p_CommandBuffer, Ref p_ComputeCommandRef, Ref& p_LastPipelineRef)
{
  TESSELR_ASSERT(Resources::ComputeCommand::isAlive(p_ComputeCommandRef));
  if (!ComputeCommand::checkRef(p_ComputeCommandRef))
    return;
  if (!bindComputeCommandResources(p_CommandBuffer, p_ComputeCommandRef, p_LastPipelineRef))
    return;
  const glm::uvec3 groups = SOA_RES(ComputeCommand, descDispatchSize, p_ComputeCommandRef);
  // The sizes count workgroups, not invocations: with a local size of 8x8x1, groups of (4, 2, 1)
  // run 8 * 64 = 512 invocations.
  vkCmdDispatch(p_CommandBuffer, groups.x, groups.y, groups.z);
}

void recordIndirectComputeCommand(VkCommandBuffer p_CommandBuffer, Ref p_ComputeCommandRef, Ref& p_LastPipelineRef)
{
  TESSELR_ASSERT(Resources::ComputeCommand::isAlive(p_ComputeCommandRef));
  if (!ComputeCommand::checkRef(p_ComputeCommandRef))
    return;
  const Ref dispatchIndirectBufferRef = SOA_RES(ComputeCommand, dispatchIndirectBufferRef, p_ComputeCommandRef);
  TESSELR_ASSERT(dispatchIndirectBufferRef.isValid());
  if (!dispatchIndirectBufferRef.isValid())
    return;
  // Resolved before binding, so that a command without an indirect buffer changes neither the
  // bound pipeline nor p_LastPipelineRef.
  const VkBuffer indirectBuffer = SOA_RES(Resources::Buffer, vkBuffer, dispatchIndirectBufferRef);
  TESSELR_ASSERT(nullptr != indirectBuffer);
  if (indirectBuffer == VK_NULL_HANDLE)
    return;
  if (!bindComputeCommandResources(p_CommandBuffer, p_ComputeCommandRef, p_LastPipelineRef))
    return;
  // The GPU reads three 32-bit group counts at this offset when it executes the command, so
  // earlier GPU work can still write them. Vulkan requires the offset to be a multiple of 4.
  vkCmdDispatchIndirect(p_CommandBuffer, indirectBuffer, SOA_RES(ComputeCommand, dispatchIndirectOffset, p_ComputeCommandRef));
}

void recordAnyComputeCommand(VkCommandBuffer p_CommandBuffer, Ref p_ComputeCommandRef, Ref& p_LastPipelineRef)
{
  if ((SOA_RES(ComputeCommand, descFlags, p_ComputeCommandRef) & Resources::kComputeIndirectFlag) != 0u)
    recordIndirectComputeCommand(p_CommandBuffer, p_ComputeCommandRef, p_LastPipelineRef);
  else
    recordComputeCommand(p_CommandBuffer, p_ComputeCommandRef, p_LastPipelineRef);
}

// Records a single command outside a batch; p_CommandBuffer is an entry index of the command
// buffer manager, not a Vulkan handle.
void dispatchComputeCommand(uint16_t p_CommandBuffer, Ref p_ComputeCommandRef)
{
  // Starts from a default ref, as the caller passes no knowledge of what was bound before.
  Ref lastPipelineRef;
  recordAnyComputeCommand(CommandBufferManagerVulkan::getCommandBuffer(p_CommandBuffer), p_ComputeCommandRef, lastPipelineRef);
}
} // namespace Tessel::Renderer::ComputeCommandDispatcher
