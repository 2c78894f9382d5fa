/*
 * Prepares draw commands by storing, per command, the descriptor set, the table of dynamic
 * offsets, and the vertex and index buffer values in the forms Vulkan takes. Creation works only
 * on commands without the created flag and destruction only on those with it, so the two must
 * alternate. Destruction gives up the vertex arrays but keeps the dynamic offset tables, which the
 * next creation resets or resizes.
 */
#include "TesselRendererResourcesCommandInternal.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"

namespace Tessel::Renderer::Resources::DrawCommandVulkan
{
void createInternalResources(const RefList& p_Refs)
{
  const auto areInternalResourcesCreated = [](Ref p_Ref) { return DrawCommand::areInternalResourcesCreated(p_Ref); };
  for (const Ref p_Ref : p_Refs)
  {
    if (!DrawCommand::checkInternalRef(p_Ref))
      continue;
    // Read apart from the assertion, so a second create is skipped even where the assertion does
    // not stop the program.
    const bool created = areInternalResourcesCreated(p_Ref);
    TESSELR_ASSERT(false == areInternalResourcesCreated(p_Ref) && "Internal resources already created");
    if (created)
      continue;
    Foundation::Vector<uint8_t>& slots = SOA_RES(DrawCommand, dynamicOffsetIndices, p_Ref);
    slots.assign(kDrawCommandDynamicOffsetSlotCount, kNoDynamicOffsetSlot);
    const ResourceBindings& bound = SOA_RES(DrawCommand, descBoundResources, p_Ref);
    uint32_t position = 0u;
    for (const BoundResource& entry : bound)
    {
      if (entry.bindingType != BindingType::kUniformBufferDynamic)
        continue;
      // The position counts dynamic entries only, whether slotted or not. Given a dynamic buffer
      // of slot 2, a storage buffer and a dynamic buffer of slot 0, both slots in range, slots[2]
      // becomes 0, slots[0] becomes 1 and two offsets are kept.
      if (entry.uniformSlot < kDrawCommandDynamicOffsetSlotCount)
        slots[entry.uniformSlot] = uint8_t(position);
      ++position;
    }
    SOA_RES(DrawCommand, dynamicOffsets, p_Ref).resize(position, 0u);
    SOA_RES(DrawCommand, vkDescriptorSet, p_Ref) =
        Internal::allocateCommandDescriptorSet(SOA_RES(DrawCommand, pipelineRef, p_Ref), bound,
                                               SOA_RES(DrawCommand, boundResourcesHash, p_Ref),
                                               SOA_RES(DrawCommand, boundImagesHash, p_Ref));
    SOA_RES(DrawCommand, vkIndexBufferOffset, p_Ref) = uint64_t(SOA_RES(DrawCommand, descIndexBufferOffsetInBytes, p_Ref));
    const Foundation::Vector<Ref>& vertexBuffers = SOA_RES(DrawCommand, descVertexBufferRefs, p_Ref);
    Foundation::Vector<uint64_t>& offsets = SOA_RES(DrawCommand, vkVertexBufferOffsets, p_Ref);
    Foundation::Vector<VkBuffer>& buffers = SOA_RES(DrawCommand, vkVertexBuffers, p_Ref);
    offsets.resize(vertexBuffers.size(), 0u);
    buffers.resize(vertexBuffers.size(), VK_NULL_HANDLE);
    const uint64_t vertexOffset = SOA_RES(DrawCommand, descVertexBufferOffsetInBytes, p_Ref);
    // Both arrays run parallel to the vertex buffer references, and every buffer gets the same
    // byte offset. The handles are copies taken now, so a buffer that is given another VkBuffer
    // later needs the command's resources created anew.
    for (size_t k = 0u; k < vertexBuffers.size(); ++k)
    {
      offsets[k] = vertexOffset;
      buffers[k] = SOA_RES(Buffer, vkBuffer, vertexBuffers[k]);
    }
    SOA_RES(DrawCommand, flags, p_Ref) |= kInternalResourcesCreatedFlag;
  }
}

void destroyInternalResources(const RefList& p_Refs)
{
  const auto areInternalResourcesCreated = [](Ref p_Ref) { return DrawCommand::areInternalResourcesCreated(p_Ref); };
  for (const Ref p_Ref : p_Refs)
  {
    if (!DrawCommand::checkInternalRef(p_Ref))
      continue;
    const bool created = areInternalResourcesCreated(p_Ref);
    TESSELR_ASSERT(areInternalResourcesCreated(p_Ref) && "Internal resources not created");
    if (!created)
      continue;
    // The set stays in the layout's cache, possibly shared with other commands.
    SOA_RES(DrawCommand, vkDescriptorSet, p_Ref) = VK_NULL_HANDLE;
    // Swapping with an empty temporary gives up the storage, whereas clear() could keep the
    // capacity.
    Foundation::Vector<uint64_t>().swap(SOA_RES(DrawCommand, vkVertexBufferOffsets, p_Ref));
    Foundation::Vector<VkBuffer>().swap(SOA_RES(DrawCommand, vkVertexBuffers, p_Ref));
    SOA_RES(DrawCommand, vkIndexBufferOffset, p_Ref) = 0u;
    SOA_RES(DrawCommand, flags, p_Ref) &= uint8_t(~kInternalResourcesCreatedFlag);
  }
}
} // namespace Tessel::Renderer::Resources::DrawCommandVulkan
