#pragma once
// The Vulkan system state every part of the back end reads: instance, device, queues, the
// allocation callbacks, the descriptor pool, the frame fences and semaphores and the pipeline
// cache, with the result check and the deferred deletion of objects frames in flight may use.
// The Vulkan:: names below are the short forms the resource model records with.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererHelperVulkan.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"

#include <vulkan/vulkan.h>

#include <cstdint>

namespace Tessel::Renderer::Memory
{
class TlsfAllocator;
}

namespace Tessel::Renderer::System
{
constexpr uint32_t ms_MultiBufferingBufferCount = 2u;

// The "Vulkan" heap the driver's host allocations come from; null before start-up.
extern Memory::TlsfAllocator* ms_VulkanAllocator;
extern VkAllocationCallbacks ms_VulkanAllocationCallbacks;
extern VkInstance ms_VulkanInstance;
extern VkPhysicalDevice ms_VulkanPhysicalDevice;
extern VkPhysicalDeviceProperties ms_VulkanPhysicalDeviceProperties;
extern VkPhysicalDeviceFeatures ms_VulkanPhysicalDeviceFeatures;
extern VkPhysicalDeviceMemoryProperties ms_VulkanPhysicalDeviceMemoryProperties;
extern uint32_t ms_VulkanGraphicsAndComputeQueueFamilyIndex;
extern uint32_t ms_VulkanTransferQueueFamilyIndex;
extern VkDevice ms_VulkanDevice;
extern VkQueue ms_VulkanGraphicsAndComputeQueue;
// Null when the device has no separate transfer family.
extern VkQueue ms_VulkanTransferQueue;
extern bool ms_VulkanDedicatedAllocationEnabled;
extern VkDescriptorPool ms_VulkanDescriptorPool;
extern Foundation::Vector<VkFence> ms_VulkanFrameFences;
extern Foundation::Vector<VkSemaphore> ms_VulkanRenderFinishedSemaphores;
// Bit i: a frame with buffering index i is submitted and its fence not yet waited for.
extern uint32_t ms_VulkanPendingFenceMask;
extern VkPipelineCache ms_VulkanPipelineCache;
// Set 2 of every pipeline layout: the global arrays of sampled images, one binding per view
// dimensionality (2D, cube, 3D), each indexed by image id.
constexpr uint32_t ms_VulkanGlobalImageDescriptorSetSize = 8192u;
constexpr uint32_t ms_VulkanGlobalImageBindingCount = 3u;
extern VkDescriptorSetLayout ms_VulkanGlobalImageDescriptorSetLayout;
extern VkDescriptorSet ms_VulkanGlobalImageDescriptorSet;

// The render system's frame state the back end reads.
// ms_FrameCounter & 1: the half of every double-buffered per-frame resource the frame uses.
extern uint32_t ms_FrameBufferIndex;
extern bool ms_RenderToWindows;
// A reload request for the end of the next frame's presentation; the presentation tests and
// clears it, the quality setters raise it.
extern uint8_t ms_ConfigurationReloadPending;
// Raised instead of ending the process when the main window is closed.
extern bool ms_ShutdownRequested;
// The render system's configuration reload, run at frame end on request; null until set.
extern void (*ms_ReloadConfigurationFunction)();
// Entry index of the frame's primary command buffer; 0xFFFF while none is recorded.
extern uint16_t ms_CurrentPrimaryCommandBufferIndex;
} // namespace Tessel::Renderer::System

namespace Tessel::Renderer
{
enum class VulkanResourceType : uint8_t
{
  kBuffer = 0u,
  kImage,
  kImageView,
  kShaderModule,
  kCommandPool,
  kDescriptorPool,
  kPipelineLayout,
  kDescriptorSetLayout,
  kPipeline,
  kRenderPass,
  kDescriptorSet,
  kFramebuffer,
  kCount
};

struct DeferredVulkanDeletion
{
  VulkanResourceType type;
  uint8_t framesWaited;
  uint64_t handle;
  // The pool of a descriptor set; null for every other type.
  VkDescriptorPool pool;
};
} // namespace Tessel::Renderer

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
  uint8_t threadId = 0u;
};

// The command buffer manager's entry table, indexed by a 16-bit entry index.
extern Foundation::Vector<CommandBuffer> commandBuffers;
inline uint16_t& currentCommandBufferIndex = System::ms_CurrentPrimaryCommandBufferIndex;

inline VkInstance& instance = System::ms_VulkanInstance;
inline VkPhysicalDevice& physicalDevice = System::ms_VulkanPhysicalDevice;
inline VkPhysicalDeviceProperties& physicalDeviceProperties = System::ms_VulkanPhysicalDeviceProperties;
inline VkDevice& device = System::ms_VulkanDevice;
inline VkQueue& queue = System::ms_VulkanGraphicsAndComputeQueue;
inline uint32_t& queueFamilyIndex = System::ms_VulkanGraphicsAndComputeQueueFamilyIndex;
// Host allocations of Vulkan objects: the "Vulkan" heap after start-up, the driver's own before.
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

// --- Command buffers for one-off jobs ---------------------------------------------------------
uint16_t allocatePrimaryCommandBuffer(bool p_ImmediateTransfer);
bool beginPrimaryCommandBuffer(uint16_t p_Entry);
bool endPrimaryCommandBuffer(uint16_t p_Entry);
// Submits the entry and blocks until the GPU has executed it.
bool submitAndWait(uint16_t p_Entry, bool p_ImmediateTransfer);
// After the wait: the entry is free again and its command buffer reset.
void releasePrimaryCommandBuffer(uint16_t p_Entry);

// --- GPU memory by pool type (usage) and tag (lifetime) ---------------------------------------
using VulkanGpuMemoryAllocationInfo = Memory::GpuMemoryAllocation;
// A size the allocator cannot address (4 GiB and above) is refused like memory that is not there.
VulkanGpuMemoryAllocationInfo allocateGpuMemory(uint8_t p_MemoryPoolType, uint8_t p_MemoryPoolTag, uint64_t p_Size,
                                                uint32_t p_Alignment, uint32_t p_MemoryTypeBits);
// Allocations refused since the process started; a start compares the count around what it makes.
uint32_t getFailedGpuMemoryAllocationCount();
// Released at the third frame start from now.
void freeGpuMemory(const VulkanGpuMemoryAllocationInfo& p_Allocation);
// Released at once.
void freeGpuMemoryWithTag(uint8_t p_MemoryPoolTag);
uint32_t getGpuMemoryAllocationCount(uint8_t p_MemoryPoolTag);

// --- Deferred deletion ------------------------------------------------------------------------
constexpr uint8_t kDeferredBuffer = uint8_t(VulkanResourceType::kBuffer);
constexpr uint8_t kDeferredImage = uint8_t(VulkanResourceType::kImage);
constexpr uint8_t kDeferredImageView = uint8_t(VulkanResourceType::kImageView);
void queueDeferredDeletion(uint8_t p_Kind, uint64_t p_Handle);
// Once per frame start: objects and memory handed over two frame starts ago are destroyed.
void processDeferredDeletions();
// Waits for the device, destroys everything waiting and gives all GPU memory and command
// buffers back; before the device goes away.
void shutdownResourceServices();

// Objects named under validation (handle -> resource name hash).
extern Foundation::HashMap<uint64_t, uint32_t>& ms_ObjectNames;
} // namespace Tessel::Renderer::Vulkan
