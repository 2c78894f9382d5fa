#pragma once
// The Vulkan back end's state and the few back-end services the resource model calls: command
// buffers for immediate transfers, GPU memory by pool and tag, deferred deletion of objects that
// frames in flight may still use, and per-category object counters.

#include "TesselRendererFoundationContainers.h"

#include <vulkan/vulkan.h>

#include <cstdint>

namespace Tessel::Renderer::Vulkan
{
constexpr uint16_t kNoCommandBuffer = 0xFFFFu;

enum CommandBufferFlags : uint8_t
{
  kCommandBufferInUse = 1u << 0,
  kCommandBufferImmediateTransfer = 1u << 1,
};

struct CommandBuffer
{
  VkCommandBuffer vkCommandBuffer = VK_NULL_HANDLE;
  // 1 primary, 2 secondary.
  uint8_t level = 1u;
  uint8_t flags = 0u;
  uint8_t bufferingIndex = 0u;
  uint8_t threadIndex = 0u;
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

// Reports a failed Vulkan call at level 5 with the call's text, place and result name.
bool checkResult(VkResult p_Result, const char* p_Call, const char* p_File, uint32_t p_Line);
const char* getVkResultString(VkResult p_Result);
#define TESSELR_VK_CHECK(p_Call) ::Tessel::Renderer::Vulkan::checkResult((p_Call), "result", __FILE__, __LINE__)

// --- Command buffers ------------------------------------------------------------------------
// A primary entry not in use (a new one when none is free), marked in use.
uint16_t allocatePrimaryCommandBuffer(bool p_ImmediateTransfer);
bool beginPrimaryCommandBuffer(uint16_t p_Entry);
bool endPrimaryCommandBuffer(uint16_t p_Entry);
// Submits the entry and blocks until the GPU has executed it.
bool submitAndWait(uint16_t p_Entry, bool p_ImmediateTransfer);
// After the wait: the entry is free again and its command buffer reset.
void releasePrimaryCommandBuffer(uint16_t p_Entry);

// --- GPU memory -----------------------------------------------------------------------------
// The record of one GPU memory allocation; all zero means no memory.
struct VulkanGpuMemoryAllocationInfo
{
  uint8_t memoryPoolType;
  uint8_t memoryPoolTag;
  uint32_t memoryTypeBits;
  uint64_t offset;
  VkDeviceMemory deviceMemory;
  uint32_t size;
  // Host address of mapped memory; null when the memory is not mapped.
  void* mappedMemory;
  void* allocation;
};

// Memory by pool type: images and buffers device-local, staging host-visible for writing,
// read-back host-visible for reading; both host kinds stay mapped.
VulkanGpuMemoryAllocationInfo allocateGpuMemory(uint8_t p_MemoryPoolType, uint8_t p_MemoryPoolTag, uint32_t p_Size,
                                                uint32_t p_Alignment, uint32_t p_MemoryTypeBits);
// Released at the third frame start from now.
void freeGpuMemory(const VulkanGpuMemoryAllocationInfo& p_Allocation);
// Released at once.
void freeGpuMemoryWithTag(uint8_t p_MemoryPoolTag);
// Live allocations under the tag.
uint32_t getGpuMemoryAllocationCount(uint8_t p_MemoryPoolTag);

// --- Deferred deletion ----------------------------------------------------------------------
enum DeferredObjectKind : uint8_t
{
  kDeferredBuffer = 0u,
  kDeferredImage,
  kDeferredImageView,
  kDeferredFramebuffer,
  kDeferredPipeline,
  kDeferredRenderPass,
};
void queueDeferredDeletion(uint8_t p_Kind, uint64_t p_Handle);
// Once per frame start: objects and memory handed over two frame starts ago are destroyed.
void processDeferredDeletions();
// Destroys everything waiting, the command pool and the fence; before the device goes away.
void shutdownResourceServices();

// Objects named under validation (handle -> resource name hash).
extern Foundation::HashMap<uint64_t, uint32_t> ms_ObjectNames;
} // namespace Tessel::Renderer::Vulkan
