#pragma once
// The binding that draw and compute commands share: the command's pipeline and its three
// descriptor sets (the command's own, the global samplers, the global images).

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"

#include <vulkan/vulkan.h>

namespace Tessel::Renderer::CommandBindingVulkan
{
enum class PipelineBinding : uint8_t
{
  kMissing = 0u, // nothing bound: the command must be skipped
  kKept,         // the pipeline of the previous command stays bound
  kChanged,      // the pipeline was bound
};

// A missing pipeline, layout or descriptor set would fault the GPU: such a command is reported
// through the ref checks and gets kMissing. p_LastPipelineRef is the pipeline bound last on
// p_CommandBuffer and is updated on a change.
PipelineBinding bindPipelineAndDescriptorSets(VkCommandBuffer p_CommandBuffer, VkPipelineBindPoint p_BindPoint,
                                              Resources::Ref p_PipelineRef, VkDescriptorSet p_CommandDescriptorSet,
                                              const Foundation::Vector<uint32_t>& p_DynamicOffsets,
                                              Resources::Ref& p_LastPipelineRef);
} // namespace Tessel::Renderer::CommandBindingVulkan
