#pragma once
// Steps of creating and destroying the internal resources that draw and compute commands share.

#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererStreamingSystem.h"

namespace Tessel::Renderer::Resources
{
namespace Internal
{
// The command's pipeline layout binding list; null, after the lookups' reports, when the chain
// of Refs is broken.
template <typename Pool>
const Foundation::Vector<ResourceBinding>* commandLayoutBindings(Ref p_CommandRef)
{
  if (!Pool::checkRef(p_CommandRef))
    return nullptr;
  const Ref pipelineRef = SOA_RES(Pool, pipelineRef, p_CommandRef);
  if (!Pipeline::checkRef(pipelineRef))
    return nullptr;
  const Ref layoutRef = SOA_RES(Pipeline, descPipelineLayoutRef, pipelineRef);
  if (!PipelineLayout::checkRef(layoutRef))
    return nullptr;
  return &SOA_RES(PipelineLayout, descResourceBindings, layoutRef);
}

// The backend-independent steps of creating a command's internal resources, shared by both
// command types. Commands that the Vulkan half will refuse are left alone here.
template <typename Pool, typename BindDebugBuffer>
void prepareCommandInternalResources(const RefList& p_Refs, BindDebugBuffer p_BindDebugBuffer)
{
  const Ref debugBuffer = getDebugBufferRef();
  if (debugBuffer.isValid())
  {
    for (const Ref ref : p_Refs)
    {
      if (Pool::isAlive(ref) && Pool::isCompatible(ref) && !Pool::areInternalResourcesCreated(ref))
        p_BindDebugBuffer(ref, debugBuffer);
    }
  }
  for (const Ref ref : p_Refs)
  {
    if (!Pool::isAlive(ref) || !Pool::isCompatible(ref) || Pool::areInternalResourcesCreated(ref))
      continue;
    const ResourceBindings& bound = SOA_RES(Pool, descBoundResources, ref);
    SOA_RES(Pool, boundResourcesHash, ref) = computeBoundResourcesHash(bound);
    SOA_RES(Pool, boundImagesHash, ref) = computeBoundImagesHash(bound);
    for (const BoundResource& entry : bound)
      StreamingSystem::addImageReference(entry.resourceRef, ref);
  }
}

template <typename Pool>
void releaseCommandInternalResources(const RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!Pool::isAlive(ref) || !Pool::isCompatible(ref) || !Pool::areInternalResourcesCreated(ref))
      continue;
    Foundation::Vector<uint8_t>().swap(SOA_RES(Pool, dynamicOffsetIndices, ref));
    for (const BoundResource& entry : SOA_RES(Pool, descBoundResources, ref))
      StreamingSystem::removeImageReference(entry.resourceRef, ref);
  }
  const Ref debugBuffer = getDebugBufferRef();
  if (!debugBuffer.isValid())
    return;
  for (const Ref ref : p_Refs)
  {
    if (!Pool::isAlive(ref) || !Pool::isCompatible(ref) || !Pool::areInternalResourcesCreated(ref))
      continue;
    ResourceBindings& bound = SOA_RES(Pool, descBoundResources, ref);
    for (size_t i = 0u; i < bound.size();)
    {
      if (bound[i].resourceRef == debugBuffer)
      {
        bound[i] = bound.back();
        bound.pop_back();
      }
      else
        ++i;
    }
  }
}
} // namespace Internal

namespace Internal
{
// The command's set-0 descriptor set for its bound resources, from its pipeline layout's cache.
VkDescriptorSet allocateCommandDescriptorSet(Ref p_PipelineRef, const Foundation::Vector<BoundResource>& p_BoundResources,
                                             uint32_t p_BoundResourcesHash, uint32_t p_BoundImagesHash);
} // namespace Internal
} // namespace Tessel::Renderer::Resources
