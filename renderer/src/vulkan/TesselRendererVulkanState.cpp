#include "TesselRendererVulkanState.h"

namespace Tessel::Renderer::Vulkan
{
Foundation::Vector<CommandBuffer> commandBuffers;
uint16_t currentCommandBufferIndex = kNoCommandBuffer;

VkInstance instance = VK_NULL_HANDLE;
VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
VkPhysicalDeviceProperties physicalDeviceProperties = {};
VkDevice device = VK_NULL_HANDLE;
VkQueue queue = VK_NULL_HANDLE;
uint32_t queueFamilyIndex = 0u;
const VkAllocationCallbacks* allocationCallbacks = nullptr;

PFN_vkDebugMarkerSetObjectTagEXT vkDebugMarkerSetObjectTagEXT = nullptr;
PFN_vkDebugMarkerSetObjectNameEXT vkDebugMarkerSetObjectNameEXT = nullptr;
PFN_vkCmdDebugMarkerBeginEXT vkCmdDebugMarkerBeginEXT = nullptr;
PFN_vkCmdDebugMarkerEndEXT vkCmdDebugMarkerEndEXT = nullptr;
PFN_vkCmdDebugMarkerInsertEXT vkCmdDebugMarkerInsertEXT = nullptr;

void fetchDebugMarkerEntryPoints()
{
  // A device without the extension returns null for each of them.
  vkDebugMarkerSetObjectTagEXT =
      reinterpret_cast<PFN_vkDebugMarkerSetObjectTagEXT>(vkGetDeviceProcAddr(device, "vkDebugMarkerSetObjectTagEXT"));
  vkDebugMarkerSetObjectNameEXT =
      reinterpret_cast<PFN_vkDebugMarkerSetObjectNameEXT>(vkGetDeviceProcAddr(device, "vkDebugMarkerSetObjectNameEXT"));
  vkCmdDebugMarkerBeginEXT =
      reinterpret_cast<PFN_vkCmdDebugMarkerBeginEXT>(vkGetDeviceProcAddr(device, "vkCmdDebugMarkerBeginEXT"));
  vkCmdDebugMarkerEndEXT =
      reinterpret_cast<PFN_vkCmdDebugMarkerEndEXT>(vkGetDeviceProcAddr(device, "vkCmdDebugMarkerEndEXT"));
  vkCmdDebugMarkerInsertEXT =
      reinterpret_cast<PFN_vkCmdDebugMarkerInsertEXT>(vkGetDeviceProcAddr(device, "vkCmdDebugMarkerInsertEXT"));
}

VkCommandBuffer getCurrentCommandBuffer()
{
  if (currentCommandBufferIndex == kNoCommandBuffer || currentCommandBufferIndex >= commandBuffers.size())
    return VK_NULL_HANDLE;
  return commandBuffers[currentCommandBufferIndex].vkCommandBuffer;
}
} // namespace Tessel::Renderer::Vulkan
