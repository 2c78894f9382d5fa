/*
 * Defines the Vulkan state shared across the renderer and a thin layer of functions over the
 * command buffer, GPU memory and deferred deletion managers. The variables start as null or
 * placeholder values and must be filled during start-up before the functions that read them are
 * used. Callers of the layer pass plain integers and flags, which are converted here to the
 * managers' enum types. The layer adds little logic of its own: size checking and failure counting
 * for GPU memory, error logging for Vulkan results and a fixed order for shutdown.
 */
#include "TesselRendererVulkanState.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererSystemVulkan.h"

#include <atomic>
#include <cinttypes>

namespace Tessel::Renderer::System
{
Memory::TlsfAllocator* ms_VulkanAllocator = nullptr;
VkAllocationCallbacks ms_VulkanAllocationCallbacks = {};
VkInstance ms_VulkanInstance = VK_NULL_HANDLE;
VkPhysicalDevice ms_VulkanPhysicalDevice = VK_NULL_HANDLE;
VkPhysicalDeviceProperties ms_VulkanPhysicalDeviceProperties = {};
VkPhysicalDeviceFeatures ms_VulkanPhysicalDeviceFeatures = {};
VkPhysicalDeviceMemoryProperties ms_VulkanPhysicalDeviceMemoryProperties = {};
// All bits set stands for a family not chosen yet, since 0 is a valid queue family index.
uint32_t ms_VulkanGraphicsAndComputeQueueFamilyIndex = 0xFFFFFFFFu;
uint32_t ms_VulkanTransferQueueFamilyIndex = 0xFFFFFFFFu;
VkDevice ms_VulkanDevice = VK_NULL_HANDLE;
VkQueue ms_VulkanGraphicsAndComputeQueue = VK_NULL_HANDLE;
VkQueue ms_VulkanTransferQueue = VK_NULL_HANDLE;
bool ms_VulkanDedicatedAllocationEnabled = false;
VkDescriptorPool ms_VulkanDescriptorPool = VK_NULL_HANDLE;
Foundation::Vector<VkFence> ms_VulkanFrameFences;
Foundation::Vector<VkSemaphore> ms_VulkanRenderFinishedSemaphores;
uint32_t ms_VulkanPendingFenceMask = 0u;
VkPipelineCache ms_VulkanPipelineCache = VK_NULL_HANDLE;
VkDescriptorSetLayout ms_VulkanGlobalImageDescriptorSetLayout = VK_NULL_HANDLE;
VkDescriptorSet ms_VulkanGlobalImageDescriptorSet = VK_NULL_HANDLE;

uint32_t ms_FrameBufferIndex = 0u;
bool ms_RenderToWindows = true;
uint8_t ms_ConfigurationReloadPending = 0u;
bool ms_ShutdownRequested = false;
void (*ms_ReloadConfigurationFunction)() = nullptr;
// Index that getCurrentCommandBuffer resolves. 0xFFFF is the start value, so a real index must be
// stored before recording.
uint16_t ms_CurrentPrimaryCommandBufferIndex = 0xFFFFu;
} // namespace Tessel::Renderer::System

namespace Tessel::Renderer::Vulkan
{
Foundation::Vector<CommandBuffer> commandBuffers;
// Null makes Vulkan use the driver's own host allocator. Objects must be destroyed with callbacks
// compatible with those they were created with, so this may not change while any are alive.
const VkAllocationCallbacks* allocationCallbacks = nullptr;

// The marker functions stay null until fetchDebugMarkerEntryPoints finds them, so test a pointer
// before calling through it.
PFN_vkDebugMarkerSetObjectTagEXT vkDebugMarkerSetObjectTagEXT = nullptr;
PFN_vkDebugMarkerSetObjectNameEXT vkDebugMarkerSetObjectNameEXT = nullptr;
PFN_vkCmdDebugMarkerBeginEXT vkCmdDebugMarkerBeginEXT = nullptr;
PFN_vkCmdDebugMarkerEndEXT vkCmdDebugMarkerEndEXT = nullptr;
PFN_vkCmdDebugMarkerInsertEXT vkCmdDebugMarkerInsertEXT = nullptr;

// A reference, not a copy: names added through either variable show up in both.
Foundation::HashMap<uint64_t, uint32_t>& ms_ObjectNames = DebuggingVulkan::g_VulkanObjectNames;

namespace
{
DeviceQueueHint hintOf(bool p_ImmediateTransfer)
{
  return p_ImmediateTransfer ? DeviceQueueHint::kImmediateTransfer : DeviceQueueHint::kGraphicsAndCompute;
}
} // namespace

// Needs ms_VulkanDevice to be set. The pointers belong to that one device and must be fetched
// again if another is created.
void fetchDebugMarkerEntryPoints()
{
  // A device without the extension returns null for each of them.
  const VkDevice vulkanDevice = System::ms_VulkanDevice;
  vkDebugMarkerSetObjectTagEXT =
      reinterpret_cast<PFN_vkDebugMarkerSetObjectTagEXT>(vkGetDeviceProcAddr(vulkanDevice, "vkDebugMarkerSetObjectTagEXT"));
  vkDebugMarkerSetObjectNameEXT =
      reinterpret_cast<PFN_vkDebugMarkerSetObjectNameEXT>(vkGetDeviceProcAddr(vulkanDevice, "vkDebugMarkerSetObjectNameEXT"));
  vkCmdDebugMarkerBeginEXT =
      reinterpret_cast<PFN_vkCmdDebugMarkerBeginEXT>(vkGetDeviceProcAddr(vulkanDevice, "vkCmdDebugMarkerBeginEXT"));
  vkCmdDebugMarkerEndEXT = reinterpret_cast<PFN_vkCmdDebugMarkerEndEXT>(vkGetDeviceProcAddr(vulkanDevice, "vkCmdDebugMarkerEndEXT"));
  vkCmdDebugMarkerInsertEXT =
      reinterpret_cast<PFN_vkCmdDebugMarkerInsertEXT>(vkGetDeviceProcAddr(vulkanDevice, "vkCmdDebugMarkerInsertEXT"));
}

VkCommandBuffer getCurrentCommandBuffer()
{
  return CommandBufferManagerVulkan::getCommandBuffer(System::ms_CurrentPrimaryCommandBufferIndex);
}

const char* getVkResultString(VkResult p_Result)
{
  return System::getVkResultString(p_Result);
}

// Only VK_SUCCESS passes. Positive codes such as VK_INCOMPLETE or VK_SUBOPTIMAL_KHR are logged and
// return false too, so calls where they are normal need their own handling. Execution goes on
// after a failure; the caller has to act on the result.
bool checkResult(VkResult p_Result, const char* p_Call, const char* p_File, uint32_t p_Line)
{
  if (p_Result == VK_SUCCESS)
    return true;
  Logging::logMessage(Logging::kRenderError, "Failed to execute Vulkan command '%s' (file '%s' in line '%u'), returned: '%s'",
                      p_Call, p_File, p_Line, System::getVkResultString(p_Result));
  return false;
}

uint16_t allocatePrimaryCommandBuffer(bool p_ImmediateTransfer)
{
  return CommandBufferManagerVulkan::allocatePrimaryCommandBuffer(hintOf(p_ImmediateTransfer));
}

bool beginPrimaryCommandBuffer(uint16_t p_Entry)
{
  return CommandBufferManagerVulkan::beginPrimaryCommandBuffer(p_Entry);
}

bool endPrimaryCommandBuffer(uint16_t p_Entry)
{
  return CommandBufferManagerVulkan::endPrimaryCommandBuffer(p_Entry);
}

// Pass the same flag as to allocatePrimaryCommandBuffer: a command buffer may only be submitted to
// a queue of the family its pool was created for.
bool submitAndWait(uint16_t p_Entry, bool p_ImmediateTransfer)
{
  return CommandBufferManagerVulkan::submitAndWait(p_Entry, hintOf(p_ImmediateTransfer));
}

void releasePrimaryCommandBuffer(uint16_t p_Entry)
{
  CommandBufferManagerVulkan::releaseCommandBuffer(p_Entry);
}

namespace
{
// Atomic, so allocations on several threads can count failures without a lock.
std::atomic<uint32_t> g_FailedGpuMemoryAllocations{0u};
} // namespace

VulkanGpuMemoryAllocationInfo allocateGpuMemory(uint8_t p_MemoryPoolType, uint8_t p_MemoryPoolTag, uint64_t p_Size,
                                                uint32_t p_Alignment, uint32_t p_MemoryTypeBits)
{
  // The manager takes a 32-bit size. Without this test a request of 4294967296 bytes would be cut
  // to 0 by the cast below; 4294967295 still passes.
  if (p_Size > UINT32_MAX)
  {
    Logging::logMessage(Logging::kWarning, "Refusing a GPU memory allocation of %" PRIu64 " bytes (4 GiB and above)", p_Size);
    ++g_FailedGpuMemoryAllocations;
    return {};
  }
  VulkanGpuMemoryAllocationInfo allocation = Memory::GpuMemoryManagerVulkan::allocate(
      Memory::GpuMemoryUsage(p_MemoryPoolType), Memory::GpuMemoryLifetime(p_MemoryPoolTag), uint32_t(p_Size), p_Alignment,
      p_MemoryTypeBits);
  // A request for zero bytes that yields no memory is not counted as a failure.
  if (allocation.memory == VK_NULL_HANDLE && p_Size != 0u)
    ++g_FailedGpuMemoryAllocations;
  return allocation;
}

// The count only grows, so compare two readings to learn whether allocations failed in between.
uint32_t getFailedGpuMemoryAllocationCount()
{
  return g_FailedGpuMemoryAllocations.load();
}

void freeGpuMemory(const VulkanGpuMemoryAllocationInfo& p_Allocation)
{
  Memory::GpuMemoryManagerVulkan::free(p_Allocation);
}

void freeGpuMemoryWithTag(uint8_t p_MemoryPoolTag)
{
  Memory::GpuMemoryManagerVulkan::freeAll(Memory::GpuMemoryLifetime(p_MemoryPoolTag));
}

uint32_t getGpuMemoryAllocationCount(uint8_t p_MemoryPoolTag)
{
  return Memory::GpuMemoryManagerVulkan::getAllocationCount(Memory::GpuMemoryLifetime(p_MemoryPoolTag));
}

void queueDeferredDeletion(uint8_t p_Kind, uint64_t p_Handle)
{
  SystemVulkan::queueDeferredDeletion(VulkanResourceType(p_Kind), p_Handle, VK_NULL_HANDLE);
}

// Works through the queued objects before the queued memory, as an object should be gone before
// the memory bound to it is released.
void processDeferredDeletions()
{
  SystemVulkan::processDeferredDeletions(false);
  Memory::GpuMemoryManagerVulkan::releaseDeferredAllocations(false);
}

// Must run while the device still exists, and does nothing without one. The wait comes first
// because the forced deletion after it assumes that the GPU no longer uses anything; the memory
// manager is destroyed only once the queued objects are gone.
void shutdownResourceServices()
{
  if (System::ms_VulkanDevice == VK_NULL_HANDLE)
    return;
  vkDeviceWaitIdle(System::ms_VulkanDevice);
  SystemVulkan::processDeferredDeletions(true);
  Memory::GpuMemoryManagerVulkan::destroy();
  if (CommandBufferManagerVulkan::isInitialized())
    CommandBufferManagerVulkan::destroy();
}
} // namespace Tessel::Renderer::Vulkan
