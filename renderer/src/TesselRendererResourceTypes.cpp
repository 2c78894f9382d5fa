#include "TesselRendererResourceTypes.h"

#include "TesselRendererVulkanState.h"

namespace Tessel::Renderer::Resources
{
namespace
{
// Hands the Vulkan handle of every listed resource to deferred deletion and clears the mark.
template <typename Pool, typename Handle>
void destroyVulkanHandles(RefList& p_Refs, Foundation::Vector<Handle>& p_Column, uint8_t p_Kind)
{
  for (const Ref ref : p_Refs)
  {
    if (!Pool::checkInternalRef(ref))
      continue;
    TESSELR_ASSERT(Pool::areInternalResourcesCreated(ref) && "Internal resources not created");
    Handle& handle = Pool::lookup(p_Column, ref);
    if (handle != VK_NULL_HANDLE)
      Vulkan::queueDeferredDeletion(p_Kind, reinterpret_cast<uint64_t>(handle));
    handle = VK_NULL_HANDLE;
    Pool::lookup(Pool::ms_Data.flags, ref) &= static_cast<uint8_t>(~kInternalResourcesCreatedFlag);
  }
}
} // namespace

void GpuProgram::destroyInternalResourcesAndLists(RefList& p_Refs)
{
  destroyInternalResources(p_Refs);
  for (const Ref ref : p_Refs)
  {
    releaseListStorage<GpuProgram>(ms_Data.descFeatureNames, ref);
    releaseListStorage<GpuProgram>(ms_Data.includedFileNames, ref);
  }
}

void ComputeCommand::destroyInternalResources(RefList& p_Refs)
{
  // Descriptor sets go back with their pool, owned by the back end.
  markInternalResourcesDestroyed(p_Refs);
}

void ComputeCommand::destroyResource(Ref p_Ref)
{
  releaseListStorage<ComputeCommand>(ms_Data.descBoundResources, p_Ref);
  releaseListStorage<ComputeCommand>(ms_Data.dynamicOffsets, p_Ref);
  destroyResourceCommon(p_Ref);
}

void DrawCommand::destroyResource(Ref p_Ref)
{
  releaseListStorage<DrawCommand>(ms_Data.dynamicOffsets, p_Ref);
  releaseListStorage<DrawCommand>(ms_Data.descBoundResources, p_Ref);
  releaseListStorage<DrawCommand>(ms_Data.descVertexBufferRefs, p_Ref);
  destroyResourceCommon(p_Ref);
}

void Framebuffer::destroyInternalResources(RefList& p_Refs)
{
  destroyVulkanHandles<Framebuffer>(p_Refs, ms_Data.vkFramebuffer, Vulkan::kDeferredFramebuffer);
}

void Pipeline::destroyInternalResources(RefList& p_Refs)
{
  destroyVulkanHandles<Pipeline>(p_Refs, ms_Data.vkPipeline, Vulkan::kDeferredPipeline);
}

void RenderPass::destroyInternalResources(RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!checkInternalRef(ref))
      continue;
    TESSELR_ASSERT(areInternalResourcesCreated(ref) && "Internal resources not created");
    VkRenderPass& renderPass = SOA(vkRenderPass, ref);
    if (renderPass != VK_NULL_HANDLE)
      vkDestroyRenderPass(Vulkan::device, renderPass, Vulkan::allocationCallbacks);
    renderPass = VK_NULL_HANDLE;
    SOA(flags, ref) &= static_cast<uint8_t>(~kInternalResourcesCreatedFlag);
  }
}

void Camera::destroyResource(Ref p_Ref)
{
  Ref& frustumRef = SOA(frustumRef, p_Ref);
  if (frustumRef.isValid())
    Frustum::destroyResource(frustumRef);
  frustumRef = Ref();
  destroyResourceCommon(p_Ref);
}

void Mesh::destroyResource(Ref p_Ref)
{
  releaseListStorage<Mesh>(ms_Data.descMaterialNamesPerSubMesh, p_Ref);
  destroyResourceCommon(p_Ref);
}

void MeshInstance::destroyResource(Ref p_Ref)
{
  releaseListStorage<MeshInstance>(ms_Data.materialPassInstanceIndices, p_Ref);
  destroyResourceCommon(p_Ref);
}
} // namespace Tessel::Renderer::Resources
