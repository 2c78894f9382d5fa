#pragma once
// Recording of one-time command buffers and read-back of GPU buffers and images for the GPU
// tests: what a test checks of the GPU is copied into host-visible memory once the queue is idle.

#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererTestVulkan.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace Tessel::Renderer::Testing
{
// A buffer in memory the host maps: the target of copies the host reads, or data the GPU reads.
struct HostVisibleBuffer
{
  VkBuffer buffer = VK_NULL_HANDLE;
  Memory::GpuMemoryAllocation memory;

  // False when the buffer or its memory cannot be had.
  bool create(VkDeviceSize p_Size, VkBufferUsageFlags p_Usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT);
  std::vector<uint8_t> bytes(VkDeviceSize p_Size) const;
  // Only after the queue has finished with the buffer.
  void release();
  // While frames in flight may still use it: the buffer goes through the deferred deletion.
  void releaseAfterFrames();
};

// A command buffer of the context in recording state, for one submission.
VkCommandBuffer beginOneTimeCommands(TestVulkanContext& p_Context);

// Records p_Record into a fresh command buffer, submits it alone and waits for the queue; false
// when the submission fails.
bool runOneTimeCommands(TestVulkanContext& p_Context, const std::function<void(VkCommandBuffer)>& p_Record);

// Writes of p_SourceStage become visible to the host once the queue is done.
void recordHostReadBarrier(VkCommandBuffer p_CommandBuffer, VkPipelineStageFlags p_SourceStage = VK_PIPELINE_STAGE_TRANSFER_BIT,
                           VkAccessFlags p_SourceAccess = VK_ACCESS_TRANSFER_WRITE_BIT);

// Moves mip 0, layer 0 of p_Image from p_OldLayout to p_NewLayout: what p_SourceAccess wrote in
// p_SourceStage becomes visible to p_DestinationAccess in p_DestinationStage.
void recordImageTransition(VkCommandBuffer p_CommandBuffer, VkImage p_Image, VkImageAspectFlags p_Aspect, VkImageLayout p_OldLayout,
                           VkImageLayout p_NewLayout, VkPipelineStageFlags p_SourceStage, VkAccessFlags p_SourceAccess,
                           VkPipelineStageFlags p_DestinationStage, VkAccessFlags p_DestinationAccess);

// Records the copy of mip 0, layer 0 of a colour image into p_Target, rows tightly packed, made
// visible to the host once the queue is done. The image is read in p_Layout and left in it.
void recordImageReadBack(VkCommandBuffer p_CommandBuffer, VkImage p_Image, VkImageLayout p_Layout, uint32_t p_Width,
                         uint32_t p_Height, const HostVisibleBuffer& p_Target);

// p_Size bytes of p_Buffer from p_Offset, after every earlier write to it (transfer, shader or
// host) has finished. The buffer needs VK_BUFFER_USAGE_TRANSFER_SRC_BIT. Empty on failure.
std::vector<uint8_t> readBackBuffer(TestVulkanContext& p_Context, VkBuffer p_Buffer, VkDeviceSize p_Offset,
                                    VkDeviceSize p_Size);

// Mip 0, layer 0 of a colour image, rows tightly packed (p_Width * p_BytesPerTexel bytes each).
// The image is read in p_Layout and left in it. Empty on failure.
std::vector<uint8_t> readBackImage(TestVulkanContext& p_Context, VkImage p_Image, VkImageLayout p_Layout,
                                   uint32_t p_Width, uint32_t p_Height, uint32_t p_BytesPerTexel);
} // namespace Tessel::Renderer::Testing
