#pragma once
// Recording of one-time command buffers and read-back of GPU buffers and images for the GPU
// tests: what a test checks of the GPU is copied into host-visible memory once the queue is idle.

#include "TesselRendererTestVulkan.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace Tessel::Renderer::Testing
{
// Records p_Record into a fresh command buffer, submits it alone and waits for the queue; false
// when the submission fails.
bool runOneTimeCommands(TestVulkanContext& p_Context, const std::function<void(VkCommandBuffer)>& p_Record);

// p_Size bytes of p_Buffer from p_Offset, after every earlier write to it (transfer, shader or
// host) has finished. The buffer needs VK_BUFFER_USAGE_TRANSFER_SRC_BIT. Empty on failure.
std::vector<uint8_t> readBackBuffer(TestVulkanContext& p_Context, VkBuffer p_Buffer, VkDeviceSize p_Offset,
                                    VkDeviceSize p_Size);

// Mip 0, layer 0 of a colour image, rows tightly packed (p_Width * p_BytesPerTexel bytes each).
// The image is read in p_Layout and left in it. Empty on failure.
std::vector<uint8_t> readBackImage(TestVulkanContext& p_Context, VkImage p_Image, VkImageLayout p_Layout,
                                   uint32_t p_Width, uint32_t p_Height, uint32_t p_BytesPerTexel);
} // namespace Tessel::Renderer::Testing
