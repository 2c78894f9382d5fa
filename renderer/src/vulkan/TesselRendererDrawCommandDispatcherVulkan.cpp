/*
 * Records draws of Resources::DrawCommand entries into a Vulkan command buffer, taking parameters
 * either from the entry itself or from a GPU buffer. Both recording paths check the reference,
 * bind pipeline, descriptor sets and vertex buffers through one shared helper, then choose between
 * an indexed and a non-indexed draw. The last pipeline reference travels by reference from the
 * caller through each draw into the binding call, so one variable should accompany one command
 * buffer. Viewport, scissor and stencil reference are set separately from the draws.
 */
#include "vulkan/TesselRendererDrawCommandDispatcherVulkan.h"

#include "TesselRendererCommandBindingVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererVulkanState.h"

namespace Tessel::Renderer::DrawCommandDispatcher
{
namespace
{
using Resources::DrawCommand;
using Resources::Ref;

// Byte size of one VkDrawIndirectCommand: four 32-bit values. The indexed record below has five,
// hence 20.
constexpr uint32_t kDrawIndirectStride = 16u;
constexpr uint32_t kDrawIndexedIndirectStride = 20u;

// False when the command cannot be recorded.
bool bindDrawCommandResources(VkCommandBuffer p_CommandBuffer, Ref p_DrawCommandRef, Ref& p_LastPipelineRef)
{
  const CommandBindingVulkan::PipelineBinding binding = CommandBindingVulkan::bindPipelineAndDescriptorSets(
      p_CommandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, SOA_RES(DrawCommand, pipelineRef, p_DrawCommandRef),
      SOA_RES(DrawCommand, vkDescriptorSet, p_DrawCommandRef), SOA_RES(DrawCommand, dynamicOffsets, p_DrawCommandRef),
      p_LastPipelineRef);
  if (binding == CommandBindingVulkan::PipelineBinding::kMissing)
    return false;
  // Relaxed order suffices because the counter is a plain tally that publishes no other data.
  if (binding == CommandBindingVulkan::PipelineBinding::kChanged)
    Statistics::ms_PipelineChangeCount.fetch_add(1u, std::memory_order_relaxed);
  const Foundation::Vector<VkBuffer>& vertexBuffers = SOA_RES(DrawCommand, vkVertexBuffers, p_DrawCommandRef);
  // Vulkan requires a binding count above zero, so a draw without vertex buffers skips the call.
  // The offsets array must hold at least as many entries as there are buffers, since the driver
  // reads both with the same count; buffer i lands on binding i.
  if (!vertexBuffers.empty())
    vkCmdBindVertexBuffers(p_CommandBuffer, 0u, uint32_t(vertexBuffers.size()), vertexBuffers.data(),
                           SOA_RES(DrawCommand, vkVertexBufferOffsets, p_DrawCommandRef).data());
  return true;
}

void bindIndexBuffer(VkCommandBuffer p_CommandBuffer, Ref p_DrawCommandRef, Ref p_IndexBufferRef)
{
  // Every buffer type other than kIndex16 is read as 32-bit indices.
  const VkIndexType indexType = SOA_RES(Resources::Buffer, descBufferType, p_IndexBufferRef) == Resources::BufferType::kIndex16
                                    ? VK_INDEX_TYPE_UINT16
                                    : VK_INDEX_TYPE_UINT32;
  vkCmdBindIndexBuffer(p_CommandBuffer, SOA_RES(Resources::Buffer, vkBuffer, p_IndexBufferRef),
                       SOA_RES(DrawCommand, vkIndexBufferOffset, p_DrawCommandRef), indexType);
}
} // namespace

void recordDrawCommand(VkCommandBuffer p_CommandBuffer, Ref p_DrawCommandRef, Ref& p_LastPipelineRef)
{
  TESSELR_ASSERT(Resources::DrawCommand::isAlive(p_DrawCommandRef));
  if (!DrawCommand::checkRef(p_DrawCommandRef))
    return;
  // A missing pipeline drops this draw alone; the caller gets no signal and can go on with the
  // next one.
  if (!bindDrawCommandResources(p_CommandBuffer, p_DrawCommandRef, p_LastPipelineRef))
    return;
  const Ref indexBufferRef = SOA_RES(DrawCommand, descIndexBufferRef, p_DrawCommandRef);
  const uint32_t instanceCount = SOA_RES(DrawCommand, descInstanceCount, p_DrawCommandRef);
  // A valid index buffer decides for the indexed draw even if the index count is 0. Without one, a
  // vertex count of 0 records no draw, though the bindings made above stay in the command buffer.
  if (indexBufferRef.isValid())
  {
    bindIndexBuffer(p_CommandBuffer, p_DrawCommandRef, indexBufferRef);
    vkCmdDrawIndexed(p_CommandBuffer, SOA_RES(DrawCommand, descIndexCount, p_DrawCommandRef), instanceCount, 0u, 0, 0u);
  }
  else if (SOA_RES(DrawCommand, descVertexCount, p_DrawCommandRef) != 0u)
    vkCmdDraw(p_CommandBuffer, SOA_RES(DrawCommand, descVertexCount, p_DrawCommandRef), instanceCount, 0u, 0u);
}

void recordIndirectDrawCommand(VkCommandBuffer p_CommandBuffer, Ref p_DrawCommandRef, Ref& p_LastPipelineRef)
{
  TESSELR_ASSERT(Resources::DrawCommand::isAlive(p_DrawCommandRef));
  if (!DrawCommand::checkRef(p_DrawCommandRef))
    return;
  if (!bindDrawCommandResources(p_CommandBuffer, p_DrawCommandRef, p_LastPipelineRef))
    return;
  const Ref drawIndirectBufferRef = SOA_RES(DrawCommand, descIndirectBufferRef, p_DrawCommandRef);
  TESSELR_ASSERT(drawIndirectBufferRef.isValid());
  if (!drawIndirectBufferRef.isValid())
    return;
  const VkBuffer indirectBuffer = SOA_RES(Resources::Buffer, vkBuffer, drawIndirectBufferRef);
  TESSELR_ASSERT(nullptr != indirectBuffer);
  if (indirectBuffer == VK_NULL_HANDLE)
    return;
  const uint32_t offset = SOA_RES(DrawCommand, descIndirectBufferOffsetInBytes, p_DrawCommandRef);
  const Ref indexBufferRef = SOA_RES(DrawCommand, descIndexBufferRef, p_DrawCommandRef);
  // Here the index count merely helps select the record layout; the count actually drawn comes
  // from the indirect buffer. With an index buffer but a count of 0 the non-indexed path is taken,
  // so the buffer must then hold a 16-byte record at the offset.
  if (indexBufferRef.isValid() && SOA_RES(DrawCommand, descIndexCount, p_DrawCommandRef) != 0u)
  {
    bindIndexBuffer(p_CommandBuffer, p_DrawCommandRef, indexBufferRef);
    vkCmdDrawIndexedIndirect(p_CommandBuffer, indirectBuffer, offset, 1u, kDrawIndexedIndirectStride);
  }
  else
    vkCmdDrawIndirect(p_CommandBuffer, indirectBuffer, offset, 1u, kDrawIndirectStride);
}

void setDynamicState(VkCommandBuffer p_CommandBuffer, Ref p_FramebufferRef, uint8_t p_StencilRef)
{
  // Scissor and viewport both cover the whole framebuffer: an extent of 1920 x 1080 gives a 1920 x
  // 1080 rectangle at the origin, with depth mapped to 0 to 1.
  const glm::uvec2 extent = Resources::Framebuffer::getExtent(p_FramebufferRef);
  const VkRect2D scissor = {{0, 0}, {extent.x, extent.y}};
  vkCmdSetScissor(p_CommandBuffer, 0u, 1u, &scissor);
  const VkViewport viewport = {0.0f, 0.0f, float(extent.x), float(extent.y), 0.0f, 1.0f};
  vkCmdSetViewport(p_CommandBuffer, 0u, 1u, &viewport);
  vkCmdSetStencilReference(p_CommandBuffer, VK_STENCIL_FACE_FRONT_BIT, p_StencilRef);
}
} // namespace Tessel::Renderer::DrawCommandDispatcher
