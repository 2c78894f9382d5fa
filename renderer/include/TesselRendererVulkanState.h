#pragma once
// The Vulkan back end's state that the renderer's base services read.

#include "TesselRendererFoundationContainers.h"

#include <vulkan/vulkan.h>

#include <cstdint>

namespace Tessel::Renderer::Vulkan
{
constexpr uint16_t kNoCommandBuffer = 0xFFFFu;

struct CommandBuffer
{
  VkCommandBuffer vkCommandBuffer = VK_NULL_HANDLE;
};

// Indexed by a 16-bit command-buffer index.
extern Foundation::Vector<CommandBuffer> commandBuffers;
// The frame's primary command buffer; kNoCommandBuffer while none is recorded.
extern uint16_t currentCommandBufferIndex;

extern VkInstance instance;
extern VkPhysicalDevice physicalDevice;
extern VkPhysicalDeviceProperties physicalDeviceProperties;
extern VkDevice device;
extern VkQueue queue;
extern uint32_t queueFamilyIndex;
// Host allocations of Vulkan objects; null uses the driver's own.
extern const VkAllocationCallbacks* allocationCallbacks;

// VK_EXT_debug_marker; null while the device does not offer it.
extern PFN_vkDebugMarkerSetObjectTagEXT vkDebugMarkerSetObjectTagEXT;
extern PFN_vkDebugMarkerSetObjectNameEXT vkDebugMarkerSetObjectNameEXT;
extern PFN_vkCmdDebugMarkerBeginEXT vkCmdDebugMarkerBeginEXT;
extern PFN_vkCmdDebugMarkerEndEXT vkCmdDebugMarkerEndEXT;
extern PFN_vkCmdDebugMarkerInsertEXT vkCmdDebugMarkerInsertEXT;

// Run right after device creation; entry points the device lacks stay null.
void fetchDebugMarkerEntryPoints();
// The Vulkan command buffer of the frame's primary command buffer, or VK_NULL_HANDLE.
VkCommandBuffer getCurrentCommandBuffer();
} // namespace Tessel::Renderer::Vulkan
