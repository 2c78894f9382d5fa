#include "TesselRendererSystemImageReadback.h"

#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererVulkanState.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Tessel::Renderer::Testing
{
namespace
{
uint32_t readbackMemoryType(uint32_t p_Bits, VkMemoryPropertyFlags p_Flags)
{
  const VkPhysicalDeviceMemoryProperties& properties = System::ms_VulkanPhysicalDeviceMemoryProperties;
  for (uint32_t type = 0u; type < properties.memoryTypeCount; ++type)
    if ((p_Bits & (1u << type)) != 0u && (properties.memoryTypes[type].propertyFlags & p_Flags) == p_Flags)
      return type;
  return 0u;
}
} // namespace

std::vector<uint8_t> readSystemImageLayer(Resources::Ref p_Image, VkImageAspectFlags p_Aspect, uint32_t p_Layer,
                                          VkImageLayout p_Layout, uint32_t p_BytesPerTexel)
{
  return readSystemImageLevel(p_Image, p_Aspect, p_Layer, 0u, p_Layout, p_BytesPerTexel);
}

std::vector<uint8_t> readSystemImageLevel(Resources::Ref p_Image, VkImageAspectFlags p_Aspect, uint32_t p_Layer,
                                          uint32_t p_Level, VkImageLayout p_Layout, uint32_t p_BytesPerTexel)
{
  const VkDevice device = System::ms_VulkanDevice;
  if (device == VK_NULL_HANDLE || !Resources::Image::isAlive(p_Image))
    return {};
  vkDeviceWaitIdle(device);
  const glm::uvec3 fullSize = SOA_RES(Resources::Image, descDimensions, p_Image);
  const glm::uvec3 size(std::max(fullSize.x >> p_Level, 1u), std::max(fullSize.y >> p_Level, 1u), 1u);
  const VkDeviceSize byteCount = VkDeviceSize(size.x) * size.y * p_BytesPerTexel;
  VkBufferCreateInfo bufferInfo = {};
  bufferInfo.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
  bufferInfo.size = byteCount;
  bufferInfo.usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
  VkBuffer buffer = VK_NULL_HANDLE;
  if (vkCreateBuffer(device, &bufferInfo, nullptr, &buffer) != VK_SUCCESS)
    return {};
  VkMemoryRequirements requirements;
  vkGetBufferMemoryRequirements(device, buffer, &requirements);
  VkMemoryAllocateInfo allocateInfo = {};
  allocateInfo.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
  allocateInfo.allocationSize = requirements.size;
  allocateInfo.memoryTypeIndex =
      readbackMemoryType(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
  VkDeviceMemory memory = VK_NULL_HANDLE;
  if (vkAllocateMemory(device, &allocateInfo, nullptr, &memory) != VK_SUCCESS)
  {
    vkDestroyBuffer(device, buffer, nullptr);
    return {};
  }
  vkBindBufferMemory(device, buffer, memory, 0u);

  VkCommandPoolCreateInfo poolInfo = {};
  poolInfo.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
  poolInfo.queueFamilyIndex = System::ms_VulkanGraphicsAndComputeQueueFamilyIndex;
  VkCommandPool pool = VK_NULL_HANDLE;
  vkCreateCommandPool(device, &poolInfo, nullptr, &pool);
  VkCommandBufferAllocateInfo commandInfo = {};
  commandInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
  commandInfo.commandPool = pool;
  commandInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  commandInfo.commandBufferCount = 1u;
  VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
  vkAllocateCommandBuffers(device, &commandInfo, &commandBuffer);
  VkCommandBufferBeginInfo beginInfo = {};
  beginInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
  beginInfo.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  vkBeginCommandBuffer(commandBuffer, &beginInfo);
  VkImageMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  barrier.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
  barrier.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
  barrier.oldLayout = p_Layout;
  barrier.newLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = SOA_RES(Resources::Image, vkImage, p_Image);
  barrier.subresourceRange = {p_Aspect, p_Level, 1u, p_Layer, 1u};
  vkCmdPipelineBarrier(commandBuffer, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 0u, nullptr, 0u,
                       nullptr, 1u, &barrier);
  VkBufferImageCopy region = {};
  region.imageSubresource = {p_Aspect, p_Level, p_Layer, 1u};
  region.imageExtent = {size.x, size.y, 1u};
  vkCmdCopyImageToBuffer(commandBuffer, barrier.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer, 1u, &region);
  std::swap(barrier.oldLayout, barrier.newLayout);
  barrier.srcAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
  barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
  vkCmdPipelineBarrier(commandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0u, 0u, nullptr, 0u,
                       nullptr, 1u, &barrier);
  vkEndCommandBuffer(commandBuffer);
  VkSubmitInfo submitInfo = {};
  submitInfo.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
  submitInfo.commandBufferCount = 1u;
  submitInfo.pCommandBuffers = &commandBuffer;
  std::vector<uint8_t> bytes;
  if (vkQueueSubmit(System::ms_VulkanGraphicsAndComputeQueue, 1u, &submitInfo, VK_NULL_HANDLE) == VK_SUCCESS)
  {
    vkQueueWaitIdle(System::ms_VulkanGraphicsAndComputeQueue);
    bytes.resize(byteCount);
    void* mapped = nullptr;
    vkMapMemory(device, memory, 0u, byteCount, 0u, &mapped);
    memcpy(bytes.data(), mapped, byteCount);
    vkUnmapMemory(device, memory);
  }
  vkDestroyCommandPool(device, pool, nullptr);
  vkDestroyBuffer(device, buffer, nullptr);
  vkFreeMemory(device, memory, nullptr);
  return bytes;
}
} // namespace Tessel::Renderer::Testing
