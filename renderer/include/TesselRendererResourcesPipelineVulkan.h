#pragma once
// The Vulkan objects of pipeline layouts (type 7) with their cached set-0 descriptor sets, and
// of pipelines (type 6). Every pipeline layout has three sets: 0 the programs' own resources,
// 1 the global samplers, 2 the global image array.

#include "TesselRendererHelperVulkan.h"
#include "TesselRendererResourceTypes.h"

#include <cstdint>

namespace Tessel::Renderer::Resources
{
// Other values report an assertion and give the vertex stage.
VkShaderStageFlags getVkShaderStageFlags(GpuProgramType p_Type);

// Fills the layout's set-0 bindings, as the program reflection does.
void setResourceBindings(Ref p_PipelineLayoutRef, const Foundation::Vector<ResourceBinding>& p_Bindings);
Foundation::Vector<ResourceBinding> getResourceBindings(Ref p_PipelineLayoutRef);

// What a descriptor write binds: a buffer range or an image view with its sampler.
struct DescriptorResource
{
  uint8_t binding;
  BindingType type;
  VkBuffer buffer;
  uint32_t offset;
  uint32_t range;
  VkImageView view;
  VkImageLayout layout;
  uint8_t samplerIndex;
};

namespace PipelineLayoutVulkan
{
void createInternalResources(const RefList& p_Refs);
// Hands the layouts, set-0 layouts and every cached set to deferred deletion.
void destroyInternalResources(const RefList& p_Refs);
VkDescriptorSetLayout getDescriptorSetLayout(Ref p_PipelineLayoutRef);
// The set-0 descriptor set for the resources under the key: the cached one while the version
// matches, else a newly written one. Null, with a report, when no set could be had.
VkDescriptorSet _allocateDescriptorSets(Ref p_PipelineLayoutRef, const Foundation::Vector<DescriptorResource>& p_Resources,
                                        uint32_t p_Key, uint32_t p_Version);
uint32_t getCachedDescriptorSetCount(Ref p_PipelineLayoutRef);
} // namespace PipelineLayoutVulkan

namespace PipelineVulkan
{
void createInternalResources(const RefList& p_Refs);
void destroyInternalResources(const RefList& p_Refs);
} // namespace PipelineVulkan
} // namespace Tessel::Renderer::Resources
