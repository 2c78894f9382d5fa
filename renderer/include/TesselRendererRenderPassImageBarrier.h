#pragma once
// What the compute passes share about the images they write: one image barrier as its own
// vkCmdPipelineBarrier, and new descriptor sets for every command that binds an image whose GPU
// objects were made anew.

#include "TesselRendererResources.h"

#include <vulkan/vulkan.h>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses
{
// The accesses a layout implies for the passes' images: GENERAL read and write, SHADER_READ_ONLY
// read, COLOR_ATTACHMENT read and write, TRANSFER_SRC transfer read, TRANSFER_DST transfer write,
// anything else none.
VkAccessFlags passImageLayoutAccess(VkImageLayout p_Layout);

// The attachment loads a barrier into an attachment layout waits for; on the side a barrier
// leaves they make nothing available, so that side names the attachment's writes alone.
constexpr VkAccessFlags kAttachmentLoadAccess =
    VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT;

// One vkCmdPipelineBarrier with exactly one image barrier (colour aspect, queue families ignored,
// dependency flags 0) over the given mips and layers; nothing for a null command buffer (reported)
// or a dead image. Goes through Internal::g_RecordPassImageBarrier.
void recordPassImageBarrier(VkCommandBuffer p_CommandBuffer, Resources::Ref p_ImageRef, VkImageLayout p_OldLayout,
                            VkImageLayout p_NewLayout, VkPipelineStageFlags p_SourceStages, VkPipelineStageFlags p_TargetStages,
                            uint32_t p_BaseMip, uint32_t p_MipCount, uint32_t p_BaseLayer, uint32_t p_LayerCount);

namespace Internal
{
// Records one pass image barrier into the command buffer; tests put a recorder in its place that
// watches the barriers (and hands them on to the Vulkan one when the frame must stay valid).
using PassImageBarrierRecorder = void (*)(VkCommandBuffer p_CommandBuffer, Resources::Ref p_ImageRef, VkImageLayout p_OldLayout,
                                          VkImageLayout p_NewLayout, VkPipelineStageFlags p_SourceStages,
                                          VkPipelineStageFlags p_TargetStages, uint32_t p_BaseMip, uint32_t p_MipCount,
                                          uint32_t p_BaseLayer, uint32_t p_LayerCount);
extern PassImageBarrierRecorder g_RecordPassImageBarrier;
void recordVulkanPassImageBarrier(VkCommandBuffer p_CommandBuffer, Resources::Ref p_ImageRef, VkImageLayout p_OldLayout,
                                  VkImageLayout p_NewLayout, VkPipelineStageFlags p_SourceStages, VkPipelineStageFlags p_TargetStages,
                                  uint32_t p_BaseMip, uint32_t p_MipCount, uint32_t p_BaseLayer, uint32_t p_LayerCount);
} // namespace Internal

// Every draw and compute command with GPU objects that binds the image gets a descriptor set for
// the image's current objects.
void refreshImageUsers(Resources::Ref p_ImageRef);
} // namespace Tessel::Renderer::RenderPasses
