#pragma once
// The pools of resource types 1 to 22 apart from Buffer, with their destroy variants and the
// functions their registry entries hold. Subsystems that give a type its GPU objects grow the
// create- and destroy-internal functions here; until then they keep the created mark only.

#include "TesselRendererResourceColumns.h"
#include "TesselRendererResourcesFramebuffer.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererResourcesMeshInstance.h"

namespace Tessel::Renderer::Resources
{
// Create- and destroy-internal functions that only keep the created mark; Vulkan handles the
// destroy side finds are handed to deferred deletion.
template <typename Pool>
struct MarkOnlyInternalResources
{
  static void createInternalResources(RefList& p_Refs) { Pool::markInternalResourcesCreated(p_Refs); }
  static void destroyInternalResources(RefList& p_Refs) { Pool::markInternalResourcesDestroyed(p_Refs); }
};

// Types 5 to 9 build their Vulkan side in the back end; these entry points are the ones the
// type registry holds, and hand the Refs on.
class Framebuffer : public ResourcePool<ResourceType::kFramebuffer, FramebufferData>
{
public:
  static glm::uvec2 getExtent(Ref p_FramebufferRef) { return getFramebufferExtent(p_FramebufferRef); }
  static void createInternalResources(RefList& p_Refs);
  static void destroyInternalResources(RefList& p_Refs);
};

class Pipeline : public ResourcePool<ResourceType::kPipeline, PipelineData>
{
public:
  // A reused slot must not keep the last pipeline's description: a stale compute program would
  // turn a graphics pipeline into a compute one. Refs invalid, state selectors 0, no blend states.
  static Ref createResource(Foundation::Name p_Name);
  static void createInternalResources(RefList& p_Refs);
  static void destroyInternalResources(RefList& p_Refs);
};

class PipelineLayout : public ResourcePool<ResourceType::kPipelineLayout, PipelineLayoutData>
{
public:
  static void createInternalResources(RefList& p_Refs);
  // Also gives up every cached descriptor set of the layout.
  static void destroyInternalResources(RefList& p_Refs);
};

class RenderPass : public ResourcePool<ResourceType::kRenderPass, RenderPassData>
{
public:
  static void createInternalResources(RefList& p_Refs);
  static void destroyInternalResources(RefList& p_Refs);
};

class VertexLayout : public ResourcePool<ResourceType::kVertexLayout, VertexLayoutData>
{
public:
  static void createInternalResources(RefList& p_Refs);
  // Empties the description lists; a layout owns no Vulkan object.
  static void destroyInternalResources(RefList& p_Refs);
};

class Frustum : public ResourcePool<ResourceType::kFrustum, FrustumData>
{
};

class Camera : public ResourcePool<ResourceType::kCamera, CameraData>
{
public:
  // Destroys the camera's frustum first and clears the camera's handle to it.
  static void destroyResource(Ref p_Ref);
};

class Light : public ResourcePool<ResourceType::kLight, LightData>
{
};
class FogVolume : public ResourcePool<ResourceType::kFogVolume, FogVolumeData>
{
};
class IrradianceProbe : public ResourcePool<ResourceType::kIrradianceProbe, IrradianceProbeData>
{
public:
  // A reused slot must not keep its last probe's description: flags 0, position 0, half extents
  // 250, identity orientation, blend weight 1 and no irradiance.
  static Ref createResource(Foundation::Name p_Name);
};
class SpecularProbe : public ResourcePool<ResourceType::kSpecularProbe, SpecularProbeData>
{
};
class Decal : public ResourcePool<ResourceType::kDecal, DecalData>
{
};
class CustomMeshInstance : public ResourcePool<ResourceType::kCustomMeshInstance, CustomMeshInstanceData>
{
};

// Frees a list column's storage for one slot, leaving it empty with no capacity.
template <typename Pool, typename Column>
void releaseListStorage(Column& p_Column, Ref p_Ref)
{
  auto& list = Pool::lookup(p_Column, p_Ref);
  std::remove_reference_t<decltype(list)>().swap(list);
}
} // namespace Tessel::Renderer::Resources
