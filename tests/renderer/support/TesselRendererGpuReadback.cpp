/*
 * Copies a range of a GPU buffer, or one colour image, into a mapped buffer and returns the bytes
 * as a vector. Both read-backs take the same path: create a HostVisibleBuffer, record barrier,
 * copy and host barrier through runOneTimeCommands, copy the mapped bytes out, then release the
 * buffer. The order matters, because the mapped bytes hold the result only after the submission
 * has completed, and the vector must be filled before the release. A failure at any step ends in
 * an empty vector.
 */
#include "TesselRendererGpuReadback.h"

#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererVulkanState.h"

namespace Tessel::Renderer::Testing
{
namespace
{
namespace Vulkan = Tessel::Renderer::Vulkan;
using Memory::GpuMemoryManagerVulkan;

// Earlier writes of any stage become visible to the transfer that copies them out.
void recordTransferReadBarrier(VkCommandBuffer p_CommandBuffer)
{
  VkMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
  barrier.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
  barrier.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
  // A global memory barrier names no resource, so it covers the source buffer whichever stage
  // wrote it.
  vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 1u,
                       &barrier, 0u, nullptr, 0u, nullptr);
}
} // namespace

// A failure part way leaves the handles made so far in the object, so the caller must call
// release() even after false. Call it on an empty object only, since the handles are overwritten
// without being freed.
bool HostVisibleBuffer::create(VkDeviceSize p_Size, VkBufferUsageFlags p_Usage)
{
  VkBufferCreateInfo createInfo = {};
  createInfo.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
  createInfo.size = p_Size;
  createInfo.usage = p_Usage;
  createInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  if (vkCreateBuffer(Vulkan::device, &createInfo, Vulkan::allocationCallbacks, &buffer) != VK_SUCCESS)
    return false;
  DebuggingVulkan::countObjectCreated("(Vulkan) Buffer");
  VkMemoryRequirements requirements;
  vkGetBufferMemoryRequirements(Vulkan::device, buffer, &requirements);
  memory = GpuMemoryManagerVulkan::allocate(Memory::GpuMemoryUsage::kReadBackBuffers, Memory::GpuMemoryLifetime::kDynamic,
                                            uint32_t(requirements.size), uint32_t(requirements.alignment),
                                            requirements.memoryTypeBits);
  // bytes() reads through this pointer, so an allocation without a mapping counts as a failure.
  if (memory.mappedData == nullptr)
    return false;
  // The allocation may begin inside a larger memory block, hence the bind at its own offset.
  return vkBindBufferMemory(Vulkan::device, buffer, memory.memory, memory.offset) == VK_SUCCESS;
}

// p_Size must not exceed the size given to create(), as nothing here checks it.
std::vector<uint8_t> HostVisibleBuffer::bytes(VkDeviceSize p_Size) const
{
  const auto* mapped = static_cast<const uint8_t*>(memory.mappedData);
  return std::vector<uint8_t>(mapped, mapped + p_Size);
}

void HostVisibleBuffer::release()
{
  // Buffer and memory are tested separately because create() can stop between the two.
  if (buffer != VK_NULL_HANDLE)
  {
    vkDestroyBuffer(Vulkan::device, buffer, Vulkan::allocationCallbacks);
    DebuggingVulkan::countObjectDestroyed("(Vulkan) Buffer");
  }
  if (memory.allocation != nullptr)
    GpuMemoryManagerVulkan::free(memory);
  // Cleared handles turn a second release into a no-op.
  buffer = VK_NULL_HANDLE;
  memory = {};
}

void HostVisibleBuffer::releaseAfterFrames()
{
  if (buffer != VK_NULL_HANDLE)
    SystemVulkan::queueDeferredDeletion(VulkanResourceType::kBuffer, DebuggingVulkan::handleValue(buffer));
  if (memory.allocation != nullptr)
    GpuMemoryManagerVulkan::free(memory);
  // With the handle cleared, a later release() cannot destroy the buffer that is already queued
  // for deletion.
  buffer = VK_NULL_HANDLE;
  memory = {};
}

VkCommandBuffer beginOneTimeCommands(TestVulkanContext& p_Context)
{
  const VkCommandBuffer commandBuffer = p_Context.allocateCommandBuffer();
  if (commandBuffer == VK_NULL_HANDLE)
    return VK_NULL_HANDLE;
  VkCommandBufferBeginInfo beginInfo = {};
  beginInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
  beginInfo.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  vkBeginCommandBuffer(commandBuffer, &beginInfo);
  return commandBuffer;
}

// p_Record is not called when no command buffer can be had. It runs before this function returns,
// so it may capture the caller's locals by reference.
bool runOneTimeCommands(TestVulkanContext& p_Context, const std::function<void(VkCommandBuffer)>& p_Record)
{
  const VkCommandBuffer commandBuffer = beginOneTimeCommands(p_Context);
  if (commandBuffer == VK_NULL_HANDLE)
    return false;
  p_Record(commandBuffer);
  vkEndCommandBuffer(commandBuffer);
  const bool submitted = p_Context.submitAndWait({commandBuffer});
  p_Context.freeCommandBuffer(commandBuffer);
  return submitted;
}

// Waiting for the queue does not by itself make device writes visible to the host; Vulkan also
// requires this dependency on the host stage.
void recordHostReadBarrier(VkCommandBuffer p_CommandBuffer, VkPipelineStageFlags p_SourceStage, VkAccessFlags p_SourceAccess)
{
  VkMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
  barrier.srcAccessMask = p_SourceAccess;
  barrier.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
  vkCmdPipelineBarrier(p_CommandBuffer, p_SourceStage, VK_PIPELINE_STAGE_HOST_BIT, 0u, 1u, &barrier, 0u, nullptr, 0u,
                       nullptr);
}

void recordImageTransition(VkCommandBuffer p_CommandBuffer, VkImage p_Image, VkImageAspectFlags p_Aspect, VkImageLayout p_OldLayout,
                           VkImageLayout p_NewLayout, VkPipelineStageFlags p_SourceStage, VkAccessFlags p_SourceAccess,
                           VkPipelineStageFlags p_DestinationStage, VkAccessFlags p_DestinationAccess)
{
  VkImageMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  barrier.srcAccessMask = p_SourceAccess;
  barrier.dstAccessMask = p_DestinationAccess;
  barrier.oldLayout = p_OldLayout;
  barrier.newLayout = p_NewLayout;
  // Equal, ignored families mean that no queue ownership transfer takes place.
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = p_Image;
  barrier.subresourceRange = {p_Aspect, 0u, 1u, 0u, 1u};
  vkCmdPipelineBarrier(p_CommandBuffer, p_SourceStage, p_DestinationStage, 0u, 0u, nullptr, 0u, nullptr, 1u, &barrier);
}

void recordImageReadBack(VkCommandBuffer p_CommandBuffer, VkImage p_Image, VkImageLayout p_Layout, uint32_t p_Width,
                         uint32_t p_Height, const HostVisibleBuffer& p_Target)
{
  recordImageTransition(p_CommandBuffer, p_Image, VK_IMAGE_ASPECT_COLOR_BIT, p_Layout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                        VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_ACCESS_MEMORY_WRITE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
                        VK_ACCESS_TRANSFER_READ_BIT);
  // Row length and image height stay zero, which Vulkan takes as tightly packed: at 320 texels of
  // 4 bytes, row 1 starts at byte 1280.
  VkBufferImageCopy region = {};
  region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 0u, 1u};
  region.imageExtent = {p_Width, p_Height, 1u};
  vkCmdCopyImageToBuffer(p_CommandBuffer, p_Image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, p_Target.buffer, 1u, &region);
  // Vulkan forbids a transition into UNDEFINED, and TRANSFER_SRC_OPTIMAL is already the current
  // layout, so in both cases the image stays in TRANSFER_SRC_OPTIMAL.
  if (p_Layout != VK_IMAGE_LAYOUT_UNDEFINED && p_Layout != VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL)
    recordImageTransition(p_CommandBuffer, p_Image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, p_Layout,
                          VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_READ_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                          VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT);
  recordHostReadBarrier(p_CommandBuffer);
}

std::vector<uint8_t> readBackBuffer(TestVulkanContext& p_Context, VkBuffer p_Buffer, VkDeviceSize p_Offset,
                                    VkDeviceSize p_Size)
{
  HostVisibleBuffer target;
  std::vector<uint8_t> result;
  // Vulkan allows neither empty buffers nor empty copies, so a size of zero returns an empty
  // vector without touching the device.
  if (p_Size > 0u && target.create(p_Size))
  {
    const bool done = runOneTimeCommands(p_Context, [&](VkCommandBuffer p_CommandBuffer) {
      recordTransferReadBarrier(p_CommandBuffer);
      // Source offset, target offset, size: 64 bytes from offset 256 land in bytes 0 to 63 of the
      // target.
      const VkBufferCopy region = {p_Offset, 0u, p_Size};
      vkCmdCopyBuffer(p_CommandBuffer, p_Buffer, target.buffer, 1u, &region);
      recordHostReadBarrier(p_CommandBuffer);
    });
    if (done)
      result = target.bytes(p_Size);
  }
  target.release();
  return result;
}

// p_BytesPerTexel only sizes the target, while the image's format decides how much the copy
// writes, so the two must agree. The image needs VK_IMAGE_USAGE_TRANSFER_SRC_BIT.
std::vector<uint8_t> readBackImage(TestVulkanContext& p_Context, VkImage p_Image, VkImageLayout p_Layout,
                                   uint32_t p_Width, uint32_t p_Height, uint32_t p_BytesPerTexel)
{
  // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits.
  const VkDeviceSize size = VkDeviceSize(p_Width) * p_Height * p_BytesPerTexel;
  HostVisibleBuffer target;
  std::vector<uint8_t> result;
  if (size > 0u && target.create(size))
  {
    const bool done = runOneTimeCommands(p_Context, [&](VkCommandBuffer p_CommandBuffer) {
      recordImageReadBack(p_CommandBuffer, p_Image, p_Layout, p_Width, p_Height, target);
    });
    if (done)
      result = target.bytes(size);
  }
  target.release();
  return result;
}
} // namespace Tessel::Renderer::Testing
