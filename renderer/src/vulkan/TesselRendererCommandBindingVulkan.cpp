/*
 * Resolves a pipeline ref to its Vulkan pipeline and layout, then records the binds a command
 * needs. The checks come before the first vkCmd call, so a kMissing result leaves both the command
 * buffer and the caller's last-pipeline ref untouched. The caller carries that ref from one
 * command to the next, which lets a run of commands with the same pipeline bind it once.
 */
#include "TesselRendererCommandBindingVulkan.h"

#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererVulkanState.h"

namespace Tessel::Renderer::CommandBindingVulkan
{
PipelineBinding bindPipelineAndDescriptorSets(VkCommandBuffer p_CommandBuffer, VkPipelineBindPoint p_BindPoint,
                                              Resources::Ref p_PipelineRef, VkDescriptorSet p_CommandDescriptorSet,
                                              const Foundation::Vector<uint32_t>& p_DynamicOffsets,
                                              Resources::Ref& p_LastPipelineRef)
{
  if (!Resources::Pipeline::checkRef(p_PipelineRef))
    return PipelineBinding::kMissing;
  const Resources::Ref layoutRef = SOA_RES(Resources::Pipeline, descPipelineLayoutRef, p_PipelineRef);
  if (!Resources::PipelineLayout::checkRef(layoutRef))
    return PipelineBinding::kMissing;
  const VkDescriptorSet descSets[] = {p_CommandDescriptorSet, StatesVulkan::ms_VulkanGlobalSamplerDescriptorSet,
                                      System::ms_VulkanGlobalImageDescriptorSet};
  TESSELR_ASSERT(nullptr != descSets[0u] && nullptr != descSets[1u]);
  const VkPipeline pipeline = SOA_RES(Resources::Pipeline, vkPipeline, p_PipelineRef);
  const VkPipelineLayout layout = SOA_RES(Resources::PipelineLayout, vkPipelineLayout, layoutRef);
  if (descSets[0u] == VK_NULL_HANDLE || descSets[1u] == VK_NULL_HANDLE || pipeline == VK_NULL_HANDLE || layout == VK_NULL_HANDLE)
    return PipelineBinding::kMissing;
  PipelineBinding binding = PipelineBinding::kKept;
  if (p_PipelineRef != p_LastPipelineRef)
  {
    vkCmdBindPipeline(p_CommandBuffer, p_BindPoint, pipeline);
    p_LastPipelineRef = p_PipelineRef;
    binding = PipelineBinding::kChanged;
  }
  // Sets 0, 1 and 2 are bound even when the pipeline is kept, since the command's own set and its
  // dynamic offsets can differ between two commands that share a pipeline.
  vkCmdBindDescriptorSets(p_CommandBuffer, p_BindPoint, layout, 0u, 3u, descSets, uint32_t(p_DynamicOffsets.size()),
                          p_DynamicOffsets.empty() ? nullptr : p_DynamicOffsets.data());
  return binding;
}
} // namespace Tessel::Renderer::CommandBindingVulkan
