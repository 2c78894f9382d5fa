/*
 * Connects several resource types to their Vulkan counterparts and holds the creation defaults of
 * pipelines and irradiance probes. The create and destroy calls for internal resources hand the
 * whole ref list on unchanged. A pool slot can be used again by a later resource, so the
 * createResource methods write their columns anew each time, and return early with the invalid ref
 * when the pool supplies none.
 */
#include "TesselRendererResourceTypes.h"

#include "TesselRendererResourcesPipelineVulkan.h"
#include "TesselRendererResourcesRenderPassVulkan.h"
#include "TesselRendererResourcesVertexLayoutVulkan.h"

namespace Tessel::Renderer::Resources
{
void Framebuffer::createInternalResources(RefList& p_Refs)
{
  FramebufferVulkan::createInternalResources(p_Refs);
}

void Framebuffer::destroyInternalResources(RefList& p_Refs)
{
  FramebufferVulkan::destroyInternalResources(p_Refs);
}

Ref Pipeline::createResource(Foundation::Name p_Name)
{
  const Ref ref = ResourcePool::createResource(p_Name);
  if (!ref.isValid())
    return ref;
  // The seven refs a pipeline can point to start out invalid, so none left by an earlier pipeline
  // in this slot is taken for its own.
  for (Foundation::Vector<Ref>* column :
       {&ms_Data.descVertexLayoutRef, &ms_Data.descPipelineLayoutRef, &ms_Data.descRenderPassRef, &ms_Data.descVertexGpuProgramRef,
        &ms_Data.descFragmentGpuProgramRef, &ms_Data.descGeometryGpuProgram, &ms_Data.descComputeGpuProgramRef})
    lookup(*column, ref) = Ref();
  SOA(descDepthStencilState, ref) = DepthStencilState(0u);
  SOA(descInputAssemblyState, ref) = InputAssemblyState(0u);
  SOA(descRasterizationState, ref) = RasterizationState(0u);
  // The blend states are a list per pipeline, so it is emptied rather than assigned a zero state.
  SOA(descBlendStates, ref).clear();
  return ref;
}

Ref IrradianceProbe::createResource(Foundation::Name p_Name)
{
  const Ref ref = ResourcePool::createResource(p_Name);
  if (!ref.isValid())
    return ref;
  SOA(descFlags, ref) = 0u;
  SOA(descPosition, ref) = glm::vec3(0.0f);
  // Half extents, so an untouched probe covers a box 500 units along each side, centred on the
  // origin.
  SOA(descHalfExtents, ref) = glm::vec3(250.0f);
  // glm takes w first, which makes this the identity rotation.
  SOA(descRotation, ref) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  SOA(descBlendWeight, ref) = 1.0f;
  SOA(descIrradianceSH, ref) = IrradianceSH{};
  return ref;
}

void Pipeline::createInternalResources(RefList& p_Refs)
{
  PipelineVulkan::createInternalResources(p_Refs);
}

void Pipeline::destroyInternalResources(RefList& p_Refs)
{
  PipelineVulkan::destroyInternalResources(p_Refs);
}

void PipelineLayout::createInternalResources(RefList& p_Refs)
{
  PipelineLayoutVulkan::createInternalResources(p_Refs);
}

void PipelineLayout::destroyInternalResources(RefList& p_Refs)
{
  PipelineLayoutVulkan::destroyInternalResources(p_Refs);
}

void RenderPass::createInternalResources(RefList& p_Refs)
{
  RenderPassVulkan::createInternalResources(p_Refs);
}

// Frames in flight may still record with the render pass: it goes through deferred deletion.
void RenderPass::destroyInternalResources(RefList& p_Refs)
{
  RenderPassVulkan::destroyInternalResources(p_Refs);
}

void VertexLayout::createInternalResources(RefList& p_Refs)
{
  VertexLayoutVulkan::createInternalResources(p_Refs);
}

void VertexLayout::destroyInternalResources(RefList& p_Refs)
{
  VertexLayoutVulkan::destroyInternalResources(p_Refs);
}

// A camera takes its frustum with it, so code that keeps a frustum ref must not use it after the
// camera is destroyed.
void Camera::destroyResource(Ref p_Ref)
{
  Ref& frustumRef = SOA(frustumRef, p_Ref);
  // At shutdown the frustum may have gone before its camera.
  if (frustumRef.isValid() && Frustum::isAlive(frustumRef))
    Frustum::destroyResource(frustumRef);
  // Reset before the slot is given back, so that it does not keep a ref to a destroyed frustum.
  frustumRef = Ref();
  destroyResourceCommon(p_Ref);
}
} // namespace Tessel::Renderer::Resources
