#pragma once
// Every Vulkan command buffer of the renderer: one command pool per buffering index and
// recording thread, command buffers handed out as 16-bit entry indexes and recycled per
// buffering index, and one-off jobs submitted with a pooled fence and a blocking wait.

#include "TesselRendererResources.h"
#include "TesselRendererVulkanState.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <mutex>

namespace Tessel::Renderer
{
enum class DeviceQueueHint : uint8_t
{
  kGraphicsAndCompute = 0u,
  kImmediateTransfer = 1u,
};

enum class CommandBufferLevel : uint8_t
{
  kPrimary = 1u,
  kSecondary = 2u,
};

class CommandBufferManagerVulkan
{
public:
  using VulkanCommandBufferEntry = Vulkan::CommandBuffer;
  static constexpr uint32_t kEntryCapacity = 1280u;
  static constexpr uint32_t kFencePoolSize = 16u;
  static constexpr uint16_t kInvalidEntry = Vulkan::kNoCommandBuffer;

  // The table never moves its storage while the renderer runs: workers read it while others append.
  static Foundation::Vector<VulkanCommandBufferEntry>& ms_VulkanCommandBufferEntries;

  // One pool per buffering index for the render thread (0) and each of the worker threads.
  static void initialize(uint32_t p_WorkerThreadCount);
  // Destroys the pools and fences and forgets every entry; after all frames have finished.
  static void destroy();
  static bool isInitialized();
  static uint32_t getThreadPoolCount();

  static void resetCommandPools();
  // kInvalidEntry when no command buffer could be had.
  static uint16_t allocatePrimaryCommandBuffer(DeviceQueueHint p_DeviceQueueHint);
  // Callers hold getAllocationMutex() around the call.
  static uint16_t allocateSecondaryCommandBuffer(uint32_t p_ThreadId, DeviceQueueHint p_DeviceQueueHint);

  static bool beginPrimaryCommandBuffer(uint16_t p_EntryIndex);
  static bool endPrimaryCommandBuffer(uint16_t p_EntryIndex);
  static bool beginSecondaryCommandBuffer(uint16_t p_EntryIndex, Resources::Ref p_RenderPass, Resources::Ref p_Framebuffer);
  static bool beginSecondaryCommandBuffer(uint16_t p_EntryIndex);
  static bool endSecondaryCommandBuffer(uint16_t p_EntryIndex);
  static void executeSecondaryCommandBuffers(uint16_t p_EntryIndex, const uint16_t* p_Secondaries, uint32_t p_Count);
  static void copyBuffer(uint16_t p_EntryIndex, Resources::Ref p_SrcBuffer, Resources::Ref p_DstBuffer);
  static void copyBuffer(uint16_t p_EntryIndex, Resources::Ref p_SrcBuffer, Resources::Ref p_DstBuffer,
                         uint32_t p_SrcOffset, uint32_t p_DstOffset, uint32_t p_Size);
  // Orders the transfer writes recorded so far into the whole buffer before later shader reads
  // of it (compute, vertex and fragment stages).
  static void transferToShaderReadBarrier(uint16_t p_EntryIndex, Resources::Ref p_Buffer);
  static void transferToShaderReadBarrier(VkCommandBuffer p_CommandBuffer, VkBuffer p_Buffer);
  // Blocks until the GPU has run the entry; false when the submit or the wait failed.
  static bool submitAndWait(uint16_t p_EntryIndex, DeviceQueueHint p_DeviceQueueHint);
  static void releaseCommandBuffer(uint16_t p_EntryIndex);
  static std::mutex& getAllocationMutex();

  // The entry's command buffer, or null for an index outside the table.
  static VkCommandBuffer getCommandBuffer(uint16_t p_EntryIndex);
};
} // namespace Tessel::Renderer
