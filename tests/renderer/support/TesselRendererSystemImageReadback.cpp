/*
 * Copies image texels and buffer bytes between the GPU and host memory, blocking until the work is
 * done. Reads and writes go through a temporary HostBuffer and a command buffer recorded by
 * submitOnce, while fills only clear the image. The caller names the layout the image is in;
 * transition moves it to a transfer layout for the copy and back afterwards, so a wrong layout
 * makes the barriers invalid. Failures come back as an empty vector or false. No other thread may
 * use the queue meanwhile, since Vulkan leaves that synchronisation to the caller.
 */
#include "TesselRendererSystemImageReadback.h"

#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererVulkanState.h"

#include <cstring>
#include <functional>
#include <utility>

namespace Tessel::Renderer::Testing
{
namespace
{
// Picks the first memory type that the resource allows and that has all of p_Flags; extra
// properties do not rule a type out. With p_Bits 0b1010 only types 1 and 3 are candidates, and if
// type 1 lacks the host-visible flag the result is 3.
uint32_t readbackMemoryType(uint32_t p_Bits, VkMemoryPropertyFlags p_Flags)
{
  const VkPhysicalDeviceMemoryProperties& properties = System::ms_VulkanPhysicalDeviceMemoryProperties;
  for (uint32_t type = 0u; type < properties.memoryTypeCount; ++type)
    if ((p_Bits & (1u << type)) != 0u && (properties.memoryTypes[type].propertyFlags & p_Flags) == p_Flags)
      return type;
  return 0u;
}

// A buffer in host-visible, coherent memory, the other end of a copy.
struct HostBuffer
{
  VkBuffer buffer = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  VkDeviceSize size = 0u;

  // After a failure the handles made so far stay in the struct and the destructor releases them,
  // so callers can simply return. p_Size must not be zero, which Vulkan forbids for buffers.
  bool create(VkDeviceSize p_Size, VkBufferUsageFlags p_Usage)
  {
    const VkDevice device = System::ms_VulkanDevice;
    VkBufferCreateInfo bufferInfo = {};
    bufferInfo.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    bufferInfo.size = p_Size;
    bufferInfo.usage = p_Usage;
    if (vkCreateBuffer(device, &bufferInfo, nullptr, &buffer) != VK_SUCCESS)
      return false;
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(device, buffer, &requirements);
    VkMemoryAllocateInfo allocateInfo = {};
    allocateInfo.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    // The required size can exceed p_Size because of alignment, so the allocation uses it, while
    // size keeps the number of bytes asked for.
    allocateInfo.allocationSize = requirements.size;
    allocateInfo.memoryTypeIndex =
        readbackMemoryType(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    if (vkAllocateMemory(device, &allocateInfo, nullptr, &memory) != VK_SUCCESS)
      return false;
    vkBindBufferMemory(device, buffer, memory, 0u);
    size = p_Size;
    return true;
  }
  // Moves the whole buffer in one direction: p_ToBuffer reads size bytes from p_Source and ignores
  // p_Target, otherwise size bytes go to p_Target and p_Source is ignored. Coherent memory is what
  // makes explicit flush and invalidate calls unnecessary here.
  void copy(void* p_Target, const void* p_Source, bool p_ToBuffer) const
  {
    void* mapped = nullptr;
    vkMapMemory(System::ms_VulkanDevice, memory, 0u, size, 0u, &mapped);
    memcpy(p_ToBuffer ? mapped : p_Target, p_ToBuffer ? p_Source : mapped, size);
    vkUnmapMemory(System::ms_VulkanDevice, memory);
  }
  ~HostBuffer()
  {
    // Runs after the copy has finished, because submitOnce waits for the queue before its caller
    // can leave the scope. The null checks cover a create that stopped halfway.
    if (buffer != VK_NULL_HANDLE)
      vkDestroyBuffer(System::ms_VulkanDevice, buffer, nullptr);
    if (memory != VK_NULL_HANDLE)
      vkFreeMemory(System::ms_VulkanDevice, memory, nullptr);
  }
};

// Records p_Record into a command buffer of its own, submits it and waits for the queue.
bool submitOnce(const std::function<void(VkCommandBuffer)>& p_Record)
{
  const VkDevice device = System::ms_VulkanDevice;
  VkCommandPoolCreateInfo poolInfo = {};
  poolInfo.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
  poolInfo.queueFamilyIndex = System::ms_VulkanGraphicsAndComputeQueueFamilyIndex;
  VkCommandPool pool = VK_NULL_HANDLE;
  if (vkCreateCommandPool(device, &poolInfo, nullptr, &pool) != VK_SUCCESS)
    return false;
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
  p_Record(commandBuffer);
  vkEndCommandBuffer(commandBuffer);
  VkSubmitInfo submitInfo = {};
  submitInfo.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
  submitInfo.commandBufferCount = 1u;
  submitInfo.pCommandBuffers = &commandBuffer;
  // No fence is needed because the queue is drained below. Waiting matters twice: the pool must
  // not be destroyed while its command buffer is pending, and p_Record may refer to a HostBuffer
  // on the caller's stack.
  const bool submitted = vkQueueSubmit(System::ms_VulkanGraphicsAndComputeQueue, 1u, &submitInfo, VK_NULL_HANDLE) == VK_SUCCESS;
  if (submitted)
    vkQueueWaitIdle(System::ms_VulkanGraphicsAndComputeQueue);
  // Frees the command buffer along with the pool. After a failed submission nothing is pending, so
  // this is valid on that path too.
  vkDestroyCommandPool(device, pool, nullptr);
  return submitted;
}

// Moves one subresource from p_OldLayout to p_NewLayout after every earlier command.
void transition(VkCommandBuffer p_CommandBuffer, VkImage p_Image, const VkImageSubresourceRange& p_Range, VkImageLayout p_OldLayout,
                VkImageLayout p_NewLayout)
{
  VkImageMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  // The widest access and stage masks are used because the caller's earlier use of the image is
  // unknown here. That costs speed but spares a table of masks per layout.
  barrier.srcAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
  barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
  barrier.oldLayout = p_OldLayout;
  barrier.newLayout = p_NewLayout;
  // Both families are ignored because the barrier changes only the layout and the visibility of
  // writes, not the queue family that owns the image.
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = p_Image;
  barrier.subresourceRange = p_Range;
  vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0u, 0u, nullptr, 0u,
                       nullptr, 1u, &barrier);
}

// Copies p_Size bytes into the region of mip 0, layer 0 of a colour image at p_Offset of
// p_Extent texels, after clearing the layer to zero when p_ClearFirst; the image is written in
// p_Layout and left in it.
bool writeSystemImageRegion(Resources::Ref p_Image, VkImageLayout p_Layout, const void* p_Bytes, VkDeviceSize p_Size,
                            VkOffset3D p_Offset, VkExtent3D p_Extent, bool p_ClearFirst)
{
  // Frames submitted earlier may still be using the image, so they have to finish before it is
  // overwritten.
  vkDeviceWaitIdle(System::ms_VulkanDevice);
  HostBuffer source;
  if (!source.create(p_Size, VK_BUFFER_USAGE_TRANSFER_SRC_BIT))
    return false;
  // The bytes must be in the buffer before the commands are submitted below.
  source.copy(nullptr, p_Bytes, true);
  const VkImage image = SOA_RES(Resources::Image, vkImage, p_Image);
  const VkImageSubresourceRange range = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 1u, 0u, 1u};
  return submitOnce([&](VkCommandBuffer p_CommandBuffer) {
    transition(p_CommandBuffer, image, range, p_Layout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    if (p_ClearFirst)
    {
      const VkClearColorValue zero = {};
      vkCmdClearColorImage(p_CommandBuffer, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &zero, 1u, &range);
      // The layout stays the same, but the barrier is still needed: clear and copy are both
      // transfer writes, and without it the clear could land after the copied texels and erase
      // them.
      transition(p_CommandBuffer, image, range, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    }
    // Buffer offset, row length and image height stay zero, which means tightly packed rows from
    // the start of the buffer.
    VkBufferImageCopy region = {};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 0u, 1u};
    region.imageOffset = p_Offset;
    region.imageExtent = p_Extent;
    vkCmdCopyBufferToImage(p_CommandBuffer, source.buffer, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1u, &region);
    transition(p_CommandBuffer, image, range, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, p_Layout);
  });
}
} // namespace

std::vector<uint8_t> readSystemImageLayer(Resources::Ref p_Image, VkImageAspectFlags p_Aspect, uint32_t p_Layer,
                                          VkImageLayout p_Layout, uint32_t p_BytesPerTexel)
{
  return readSystemImageSubresource(p_Image, p_Aspect, 0u, p_Layer, 0u, p_Layout, p_BytesPerTexel);
}

std::vector<uint8_t> readSystemImageLevel(Resources::Ref p_Image, VkImageAspectFlags p_Aspect, uint32_t p_Layer,
                                          uint32_t p_Level, VkImageLayout p_Layout, uint32_t p_BytesPerTexel)
{
  return readSystemImageSubresource(p_Image, p_Aspect, p_Level, p_Layer, 0u, p_Layout, p_BytesPerTexel);
}

// The other image reads end up here. p_Layer selects an array layer and p_DepthSlice a slice of a
// 3D image, so one of the two is normally 0. The result holds rows from top to bottom without
// padding, and p_BytesPerTexel must match the format of the chosen aspect, as it alone determines
// the size of the buffer.
std::vector<uint8_t> readSystemImageSubresource(Resources::Ref p_Image, VkImageAspectFlags p_Aspect, uint32_t p_Mip,
                                                uint32_t p_Layer, uint32_t p_DepthSlice, VkImageLayout p_Layout,
                                                uint32_t p_BytesPerTexel)
{
  if (System::ms_VulkanDevice == VK_NULL_HANDLE || !Resources::Image::isAlive(p_Image))
    return {};
  vkDeviceWaitIdle(System::ms_VulkanDevice);
  // Each mip halves the dimensions, rounding down but never below 1: a 256 by 64 image is 32 by 8
  // at mip 3, and at mip 7 the shift gives 2 by 0, which becomes 2 by 1.
  const glm::uvec3 size = glm::max(SOA_RES(Resources::Image, descDimensions, p_Image) >> p_Mip, glm::uvec3(1u));
  HostBuffer target;
  if (!target.create(VkDeviceSize(size.x) * size.y * p_BytesPerTexel, VK_BUFFER_USAGE_TRANSFER_DST_BIT))
    return {};
  const VkImage image = SOA_RES(Resources::Image, vkImage, p_Image);
  // Only this one subresource changes layout, so the other mips and layers may be in different
  // layouts.
  const VkImageSubresourceRange range = {p_Aspect, p_Mip, 1u, p_Layer, 1u};
  const bool copied = submitOnce([&](VkCommandBuffer p_CommandBuffer) {
    transition(p_CommandBuffer, image, range, p_Layout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    VkBufferImageCopy region = {};
    region.imageSubresource = {p_Aspect, p_Mip, p_Layer, 1u};
    region.imageOffset = {0, 0, int32_t(p_DepthSlice)};
    region.imageExtent = {size.x, size.y, 1u};
    vkCmdCopyImageToBuffer(p_CommandBuffer, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, target.buffer, 1u, &region);
    transition(p_CommandBuffer, image, range, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, p_Layout);
  });
  if (!copied)
    return {};
  std::vector<uint8_t> bytes(target.size);
  target.copy(bytes.data(), nullptr, false);
  return bytes;
}

// Leaves the layer zero everywhere except at the given texel, because the region write clears
// first. That lets a test trace where a single texel ends up. The coordinates must lie inside mip
// 0.
bool writeSystemImageTexel(Resources::Ref p_Image, VkImageLayout p_Layout, uint32_t p_X, uint32_t p_Y, const void* p_Texel,
                           uint32_t p_BytesPerTexel)
{
  if (System::ms_VulkanDevice == VK_NULL_HANDLE || !Resources::Image::isAlive(p_Image))
    return false;
  return writeSystemImageRegion(p_Image, p_Layout, p_Texel, p_BytesPerTexel, {int32_t(p_X), int32_t(p_Y), 0}, {1u, 1u, 1u}, true);
}

bool writeSystemImageLayer(Resources::Ref p_Image, VkImageLayout p_Layout, const std::vector<uint8_t>& p_Texels,
                           uint32_t p_BytesPerTexel)
{
  if (System::ms_VulkanDevice == VK_NULL_HANDLE || !Resources::Image::isAlive(p_Image))
    return false;
  const glm::uvec3 size = SOA_RES(Resources::Image, descDimensions, p_Image);
  // The data has to fill the layer exactly: 64 by 32 texels of 4 bytes need 8192 bytes, and any
  // other count is refused before something is submitted.
  if (p_Texels.empty() || p_Texels.size() != size_t(size.x) * size.y * p_BytesPerTexel)
    return false;
  // No clear is needed, as the copy covers the full width and height.
  return writeSystemImageRegion(p_Image, p_Layout, p_Texels.data(), p_Texels.size(), {0, 0, 0}, {size.x, size.y, 1u}, false);
}

// The range from p_Offset over p_Size bytes must lie within the buffer, and the buffer must have
// been created with transfer-source usage, as vkCmdCopyBuffer requires.
std::vector<uint8_t> readSystemBuffer(Resources::Ref p_Buffer, VkDeviceSize p_Offset, VkDeviceSize p_Size)
{
  if (System::ms_VulkanDevice == VK_NULL_HANDLE || !Resources::Buffer::isAlive(p_Buffer) || p_Size == 0u)
    return {};
  vkDeviceWaitIdle(System::ms_VulkanDevice);
  HostBuffer target;
  if (!target.create(p_Size, VK_BUFFER_USAGE_TRANSFER_DST_BIT))
    return {};
  const VkBuffer buffer = SOA_RES(Resources::Buffer, vkBuffer, p_Buffer);
  const bool copied = submitOnce([&](VkCommandBuffer p_CommandBuffer) {
    VkMemoryBarrier barrier = {};
    barrier.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
    // Makes earlier shader or transfer writes visible to the copy. A buffer has no layout, so
    // nothing needs to be restored afterwards.
    barrier.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
    vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 1u, &barrier, 0u,
                         nullptr, 0u, nullptr);
    const VkBufferCopy region = {p_Offset, 0u, p_Size};
    vkCmdCopyBuffer(p_CommandBuffer, buffer, target.buffer, 1u, &region);
  });
  if (!copied)
    return {};
  std::vector<uint8_t> bytes(target.size);
  target.copy(bytes.data(), nullptr, false);
  return bytes;
}

bool fillSystemImage(Resources::Ref p_Image, VkImageLayout p_Layout, const VkClearColorValue& p_Value)
{
  if (System::ms_VulkanDevice == VK_NULL_HANDLE || !Resources::Image::isAlive(p_Image))
    return false;
  vkDeviceWaitIdle(System::ms_VulkanDevice);
  const VkImage image = SOA_RES(Resources::Image, vkImage, p_Image);
  // Takes in all mips and layers, so the whole image has to be in p_Layout beforehand. Only colour
  // images can be filled this way.
  const VkImageSubresourceRange range = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, VK_REMAINING_MIP_LEVELS, 0u, VK_REMAINING_ARRAY_LAYERS};
  return submitOnce([&](VkCommandBuffer p_CommandBuffer) {
    transition(p_CommandBuffer, image, range, p_Layout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    vkCmdClearColorImage(p_CommandBuffer, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &p_Value, 1u, &range);
    transition(p_CommandBuffer, image, range, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, p_Layout);
  });
}
} // namespace Tessel::Renderer::Testing
