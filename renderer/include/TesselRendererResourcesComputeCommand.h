#pragma once
// Compute commands (type 3): one compute dispatch with its pipeline, the resources bound to the
// program's bindings by name, and the work-group counts or the indirect arguments. The compute
// pipeline and its layout are built once per program and shared through two caches.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceColumns.h"
#include "TesselRendererResourcesManager.h"

#include <cstddef>
#include <cstdint>

namespace Tessel::Renderer::Resources
{
constexpr uint8_t kNoUniformSlot = 13u;
constexpr uint32_t kWholeBufferRange = 0xFFFFFFFFu;
constexpr uint8_t kNoDynamicOffsetSlot = 255u;
// Uniform slots of a compute command's dynamic uniform buffers.
constexpr uint8_t kPerInstanceCompute = 10u;
constexpr uint8_t kPerViewCompute = 11u;
constexpr uint8_t kComputeIndirectFlag = 1u;

namespace Internal
{
// Compute pipeline and pipeline layout per program key; filled by ComputeCommand::create,
// emptied by ComputeCommand::releaseCachedPipelines.
inline Foundation::HashMap<uint32_t, Ref> g_ComputePipelineCache;
inline Foundation::HashMap<uint32_t, Ref> g_ComputePipelineLayoutCache;
// djb2 over the Ref's eight bytes: the key of both caches.
uint32_t computeProgramKey(Ref p_ProgramRef);
// djb2 over the raw bytes of the list.
uint32_t computeBoundResourcesHash(const Foundation::Vector<BoundResource>& p_BoundResources);
// Over the internal-resources versions of the bound images; 42 without images.
uint32_t computeBoundImagesHash(const Foundation::Vector<BoundResource>& p_BoundResources);
// The Buffer commands bind as "DebugBuffer" while it exists; the invalid Ref otherwise.
Ref getDebugBufferRef();
} // namespace Internal

class ComputeCommand : public ResourcePool<ResourceType::kComputeCommand, ComputeCommandData>
{
public:
  // A command dispatching the program with one work group; the invalid Ref when a pool is exhausted.
  static Ref create(Foundation::Name p_Name, Ref p_GpuProgramRef);

  // Bind to the compute binding of that name of the command's pipeline; false when the program
  // declares no such binding.
  static bool bindBuffer(Ref p_ComputeCommandRef, Foundation::Name p_BindingName, Ref p_BufferRef, uint8_t p_UniformSlot,
                         uint32_t p_Range, uint32_t p_Offset);
  static bool bindImage(Ref p_ComputeCommandRef, Foundation::Name p_BindingName, Ref p_ImageRef, uint8_t p_Sampler,
                        uint8_t p_ImageViewFlags, uint8_t p_ArrayLayer, uint8_t p_MipLevel);
  static bool setBuffer(Ref p_ComputeCommandRef, Foundation::Name p_BindingName, Ref p_BufferRef, uint8_t p_UniformSlot,
                        uint32_t p_Range, uint32_t p_Offset)
  {
    return bindBuffer(p_ComputeCommandRef, p_BindingName, p_BufferRef, p_UniformSlot, p_Range, p_Offset);
  }
  static bool setImage(Ref p_ComputeCommandRef, Foundation::Name p_BindingName, Ref p_ImageRef, uint8_t p_Sampler,
                       uint8_t p_ImageViewFlags, uint8_t p_ArrayLayer, uint8_t p_MipLevel)
  {
    return bindImage(p_ComputeCommandRef, p_BindingName, p_ImageRef, p_Sampler, p_ImageViewFlags, p_ArrayLayer, p_MipLevel);
  }

  // Binds the debug buffer, hashes the bindings, registers the images with the streaming system
  // and gets the descriptor set. Bindings made afterwards need a destroy and create to take effect.
  static void createInternalResources(RefList& p_Refs);
  static void destroyInternalResources(RefList& p_Refs);
  // Frees the bound-resource and dynamic-offset lists, then the slot.
  static void destroyResource(Ref p_Ref);
  static void destroy(Ref p_Ref) { destroyResource(p_Ref); }

  // Hands every cached compute pipeline and layout to deferred destruction and empties the caches;
  // configuration reload and shutdown.
  static void releaseCachedPipelines();
};

// The Vulkan half of the internal resources: dynamic-offset slots, descriptor set.
namespace ComputeCommandVulkan
{
void createInternalResources(const RefList& p_Refs);
void destroyInternalResources(const RefList& p_Refs);
} // namespace ComputeCommandVulkan

// Rebuilds the descriptor set of a draw or compute command for new hashes; the streaming system
// calls it when a bound image was re-created.
void refreshCommandDescriptorSet(Ref p_CommandRef, uint32_t p_BoundResourcesHash, uint32_t p_BoundImagesHash);
} // namespace Tessel::Renderer::Resources
