#include "TesselRendererVulkanState.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourceStatistics.h"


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

Foundation::HashMap<uint64_t, uint32_t> ms_ObjectNames;

namespace
{
// Memory pool types and tags as the resource model numbers them.
constexpr uint8_t kPoolStagingBuffers = 3u;
constexpr uint8_t kPoolReadBackBuffers = 4u;
constexpr uint8_t kPoolStagingImages = 5u;
constexpr uint8_t kTagCount = 6u;
// A hand-over at frame start n is destroyed at frame start n + 3 (counts 0, 1, 2).
constexpr uint8_t kFramesToWait = 2u;

struct DeferredDeletion
{
  uint8_t framesWaited;
  uint8_t kind;
  uint64_t handle;
};

struct PendingMemoryFree
{
  uint8_t framesWaited;
  VkDeviceMemory memory;
};

VkCommandPool g_TransferCommandPool = VK_NULL_HANDLE;
VkFence g_TransferFence = VK_NULL_HANDLE;
Foundation::Vector<DeferredDeletion> g_DeferredDeletions;
Foundation::Vector<PendingMemoryFree> g_PendingMemoryFrees;
Foundation::Vector<VulkanGpuMemoryAllocationInfo> g_AllocationsByTag[kTagCount];

bool ensureTransferObjects()
{
  if (g_TransferCommandPool == VK_NULL_HANDLE)
  {
    VkCommandPoolCreateInfo poolInfo = {};
    poolInfo.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    poolInfo.queueFamilyIndex = queueFamilyIndex;
    if (!TESSELR_VK_CHECK(vkCreateCommandPool(device, &poolInfo, allocationCallbacks, &g_TransferCommandPool)))
      return false;
  }
  if (g_TransferFence == VK_NULL_HANDLE)
  {
    VkFenceCreateInfo fenceInfo = {};
    fenceInfo.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
    if (!TESSELR_VK_CHECK(vkCreateFence(device, &fenceInfo, allocationCallbacks, &g_TransferFence)))
      return false;
  }
  return true;
}

VkCommandBuffer entryCommandBuffer(uint16_t p_Entry)
{
  TESSELR_ASSERT(p_Entry < commandBuffers.size());
  return p_Entry < commandBuffers.size() ? commandBuffers[p_Entry].vkCommandBuffer : VK_NULL_HANDLE;
}

uint32_t findMemoryType(uint32_t p_TypeBits, VkMemoryPropertyFlags p_Required, VkMemoryPropertyFlags p_Preferred)
{
  VkPhysicalDeviceMemoryProperties properties;
  vkGetPhysicalDeviceMemoryProperties(physicalDevice, &properties);
  for (VkMemoryPropertyFlags wanted : {p_Required | p_Preferred, p_Required})
  {
    for (uint32_t i = 0u; i < properties.memoryTypeCount; ++i)
    {
      if ((p_TypeBits & (1u << i)) != 0u && (properties.memoryTypes[i].propertyFlags & wanted) == wanted)
        return i;
    }
  }
  return UINT32_MAX;
}

void destroyObject(uint8_t p_Kind, uint64_t p_Handle)
{
  switch (p_Kind)
  {
  case kDeferredBuffer:
    vkDestroyBuffer(device, reinterpret_cast<VkBuffer>(p_Handle), allocationCallbacks);
    Statistics::changeResourceCounter(Foundation::Name("(Vulkan) Buffer").m_Hash, -1);
    break;
  case kDeferredImage:
    vkDestroyImage(device, reinterpret_cast<VkImage>(p_Handle), allocationCallbacks);
    Statistics::changeResourceCounter(Foundation::Name("(Vulkan) Image").m_Hash, -1);
    break;
  case kDeferredImageView:
    vkDestroyImageView(device, reinterpret_cast<VkImageView>(p_Handle), allocationCallbacks);
    break;
  case kDeferredFramebuffer:
    vkDestroyFramebuffer(device, reinterpret_cast<VkFramebuffer>(p_Handle), allocationCallbacks);
    break;
  case kDeferredPipeline:
    vkDestroyPipeline(device, reinterpret_cast<VkPipeline>(p_Handle), allocationCallbacks);
    break;
  case kDeferredRenderPass:
    vkDestroyRenderPass(device, reinterpret_cast<VkRenderPass>(p_Handle), allocationCallbacks);
    break;
  default:
    TESSELR_ASSERT(false && "Unknown deferred object kind");
    break;
  }
  ms_ObjectNames.erase(p_Handle);
}

void removeFromTagList(const VulkanGpuMemoryAllocationInfo& p_Allocation)
{
  if (p_Allocation.memoryPoolTag >= kTagCount)
    return;
  Foundation::Vector<VulkanGpuMemoryAllocationInfo>& list = g_AllocationsByTag[p_Allocation.memoryPoolTag];
  for (VulkanGpuMemoryAllocationInfo& entry : list)
  {
    if (entry.deviceMemory == p_Allocation.deviceMemory)
    {
      entry = list.back();
      list.pop_back();
      return;
    }
  }
}

void releaseMemory(VkDeviceMemory p_Memory)
{
  // Freeing unmaps implicitly.
  vkFreeMemory(device, p_Memory, allocationCallbacks);
}
} // namespace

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

const char* getVkResultString(VkResult p_Result)
{
  switch (p_Result)
  {
  case VK_SUCCESS:
    return "VK_SUCCESS";
  case VK_NOT_READY:
    return "VK_NOT_READY";
  case VK_TIMEOUT:
    return "VK_TIMEOUT";
  case VK_EVENT_SET:
    return "VK_EVENT_SET";
  case VK_EVENT_RESET:
    return "VK_EVENT_RESET";
  case VK_INCOMPLETE:
    return "VK_INCOMPLETE";
  case VK_ERROR_OUT_OF_HOST_MEMORY:
    return "VK_ERROR_OUT_OF_HOST_MEMORY";
  case VK_ERROR_OUT_OF_DEVICE_MEMORY:
    return "VK_ERROR_OUT_OF_DEVICE_MEMORY";
  case VK_ERROR_INITIALIZATION_FAILED:
    return "VK_ERROR_INITIALIZATION_FAILED";
  case VK_ERROR_DEVICE_LOST:
    return "VK_ERROR_DEVICE_LOST";
  case VK_ERROR_MEMORY_MAP_FAILED:
    return "VK_ERROR_MEMORY_MAP_FAILED";
  case VK_ERROR_LAYER_NOT_PRESENT:
    return "VK_ERROR_LAYER_NOT_PRESENT";
  case VK_ERROR_EXTENSION_NOT_PRESENT:
    return "VK_ERROR_EXTENSION_NOT_PRESENT";
  case VK_ERROR_FEATURE_NOT_PRESENT:
    return "VK_ERROR_FEATURE_NOT_PRESENT";
  case VK_ERROR_INCOMPATIBLE_DRIVER:
    return "VK_ERROR_INCOMPATIBLE_DRIVER";
  case VK_ERROR_TOO_MANY_OBJECTS:
    return "VK_ERROR_TOO_MANY_OBJECTS";
  case VK_ERROR_FORMAT_NOT_SUPPORTED:
    return "VK_ERROR_FORMAT_NOT_SUPPORTED";
  case VK_ERROR_FRAGMENTED_POOL:
    return "VK_ERROR_FRAGMENTED_POOL";
  case VK_ERROR_UNKNOWN:
    return "VK_ERROR_UNKNOWN";
  case VK_ERROR_OUT_OF_POOL_MEMORY:
    return "VK_ERROR_OUT_OF_POOL_MEMORY";
  case VK_ERROR_INVALID_EXTERNAL_HANDLE:
    return "VK_ERROR_INVALID_EXTERNAL_HANDLE";
  case VK_ERROR_FRAGMENTATION:
    return "VK_ERROR_FRAGMENTATION";
  case VK_ERROR_SURFACE_LOST_KHR:
    return "VK_ERROR_SURFACE_LOST_KHR";
  case VK_ERROR_NATIVE_WINDOW_IN_USE_KHR:
    return "VK_ERROR_NATIVE_WINDOW_IN_USE_KHR";
  case VK_SUBOPTIMAL_KHR:
    return "VK_SUBOPTIMAL_KHR";
  case VK_ERROR_OUT_OF_DATE_KHR:
    return "VK_ERROR_OUT_OF_DATE_KHR";
  case VK_ERROR_VALIDATION_FAILED_EXT:
    return "VK_ERROR_VALIDATION_FAILED_EXT";
  default:
    TESSELR_ASSERT(false && "Unknown VkResult");
    return "Unknown VkResult";
  }
}

bool checkResult(VkResult p_Result, const char* p_Call, const char* p_File, uint32_t p_Line)
{
  if (p_Result == VK_SUCCESS)
    return true;
  Logging::logMessage(Logging::kRenderError, "Failed to execute Vulkan command '%s' (file '%s' in line '%u'), returned: '%s'",
                      p_Call, p_File, p_Line, getVkResultString(p_Result));
  return false;
}

uint16_t allocatePrimaryCommandBuffer(bool p_ImmediateTransfer)
{
  for (size_t i = 0u; i < commandBuffers.size(); ++i)
  {
    CommandBuffer& entry = commandBuffers[i];
    const bool immediate = (entry.flags & kCommandBufferImmediateTransfer) != 0u;
    if (entry.level == 1u && (entry.flags & kCommandBufferInUse) == 0u && immediate == p_ImmediateTransfer &&
        entry.vkCommandBuffer != VK_NULL_HANDLE && immediate)
    {
      entry.flags |= kCommandBufferInUse;
      return static_cast<uint16_t>(i);
    }
  }
  if (!ensureTransferObjects())
    return kNoCommandBuffer;
  VkCommandBufferAllocateInfo allocateInfo = {};
  allocateInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
  allocateInfo.commandPool = g_TransferCommandPool;
  allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  allocateInfo.commandBufferCount = 1u;
  CommandBuffer entry;
  if (!TESSELR_VK_CHECK(vkAllocateCommandBuffers(device, &allocateInfo, &entry.vkCommandBuffer)))
    return kNoCommandBuffer;
  entry.flags = static_cast<uint8_t>(kCommandBufferInUse | (p_ImmediateTransfer ? uint32_t(kCommandBufferImmediateTransfer) : 0u));
  commandBuffers.push_back(entry);
  return static_cast<uint16_t>(commandBuffers.size() - 1u);
}

bool beginPrimaryCommandBuffer(uint16_t p_Entry)
{
  const VkCommandBuffer commandBuffer = entryCommandBuffer(p_Entry);
  if (commandBuffer == VK_NULL_HANDLE)
    return false;
  VkCommandBufferBeginInfo beginInfo = {};
  beginInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
  beginInfo.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  return TESSELR_VK_CHECK(vkBeginCommandBuffer(commandBuffer, &beginInfo));
}

bool endPrimaryCommandBuffer(uint16_t p_Entry)
{
  const VkCommandBuffer commandBuffer = entryCommandBuffer(p_Entry);
  return commandBuffer != VK_NULL_HANDLE && TESSELR_VK_CHECK(vkEndCommandBuffer(commandBuffer));
}

bool submitAndWait(uint16_t p_Entry, bool /*p_ImmediateTransfer*/)
{
  const VkCommandBuffer commandBuffer = entryCommandBuffer(p_Entry);
  if (commandBuffer == VK_NULL_HANDLE || !ensureTransferObjects())
    return false;
  if (!TESSELR_VK_CHECK(vkResetFences(device, 1u, &g_TransferFence)))
    return false;
  VkSubmitInfo submitInfo = {};
  submitInfo.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
  submitInfo.commandBufferCount = 1u;
  submitInfo.pCommandBuffers = &commandBuffer;
  if (!TESSELR_VK_CHECK(vkQueueSubmit(queue, 1u, &submitInfo, g_TransferFence)))
    return false;
  return TESSELR_VK_CHECK(vkWaitForFences(device, 1u, &g_TransferFence, VK_TRUE, UINT64_MAX));
}

void releasePrimaryCommandBuffer(uint16_t p_Entry)
{
  if (p_Entry >= commandBuffers.size())
    return;
  commandBuffers[p_Entry].flags &= static_cast<uint8_t>(~kCommandBufferInUse);
  TESSELR_VK_CHECK(vkResetCommandBuffer(commandBuffers[p_Entry].vkCommandBuffer, 0u));
}

VulkanGpuMemoryAllocationInfo allocateGpuMemory(uint8_t p_MemoryPoolType, uint8_t p_MemoryPoolTag, uint32_t p_Size,
                                                uint32_t /*p_Alignment*/, uint32_t p_MemoryTypeBits)
{
  VulkanGpuMemoryAllocationInfo allocation = {};
  const bool hostWrite = p_MemoryPoolType == kPoolStagingBuffers || p_MemoryPoolType == kPoolStagingImages;
  const bool hostRead = p_MemoryPoolType == kPoolReadBackBuffers;
  const VkMemoryPropertyFlags required =
      (hostWrite || hostRead) ? VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT : 0u;
  VkMemoryPropertyFlags preferred = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
  if (hostRead)
    preferred = VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
  else if (hostWrite)
    preferred = 0u;
  // The type search falls back to the required properties alone: the retry without preference.
  const uint32_t memoryType = findMemoryType(p_MemoryTypeBits, required, preferred);
  VkMemoryAllocateInfo allocateInfo = {};
  allocateInfo.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
  allocateInfo.allocationSize = p_Size;
  allocateInfo.memoryTypeIndex = memoryType;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  const bool allocated = memoryType != UINT32_MAX &&
                         vkAllocateMemory(device, &allocateInfo, allocationCallbacks, &memory) == VK_SUCCESS;
  TESSELR_ASSERT(allocated && "Failed to allocate GPU memory");
  if (!allocated)
    return allocation;
  void* mapped = nullptr;
  if ((hostWrite || hostRead) && !TESSELR_VK_CHECK(vkMapMemory(device, memory, 0u, VK_WHOLE_SIZE, 0u, &mapped)))
  {
    releaseMemory(memory);
    return allocation;
  }
  allocation.memoryPoolType = p_MemoryPoolType;
  allocation.memoryPoolTag = p_MemoryPoolTag;
  allocation.memoryTypeBits = p_MemoryTypeBits;
  allocation.offset = 0u;
  allocation.deviceMemory = memory;
  allocation.size = p_Size;
  allocation.mappedMemory = mapped;
  if (p_MemoryPoolTag < kTagCount)
    g_AllocationsByTag[p_MemoryPoolTag].push_back(allocation);
  return allocation;
}

void freeGpuMemory(const VulkanGpuMemoryAllocationInfo& p_Allocation)
{
  if (p_Allocation.deviceMemory == VK_NULL_HANDLE)
    return;
  removeFromTagList(p_Allocation);
  g_PendingMemoryFrees.push_back({0u, p_Allocation.deviceMemory});
}

void freeGpuMemoryWithTag(uint8_t p_MemoryPoolTag)
{
  if (p_MemoryPoolTag >= kTagCount)
    return;
  for (const VulkanGpuMemoryAllocationInfo& allocation : g_AllocationsByTag[p_MemoryPoolTag])
    releaseMemory(allocation.deviceMemory);
  g_AllocationsByTag[p_MemoryPoolTag].clear();
}

uint32_t getGpuMemoryAllocationCount(uint8_t p_MemoryPoolTag)
{
  return p_MemoryPoolTag < kTagCount ? static_cast<uint32_t>(g_AllocationsByTag[p_MemoryPoolTag].size()) : 0u;
}

void queueDeferredDeletion(uint8_t p_Kind, uint64_t p_Handle)
{
  g_DeferredDeletions.push_back({0u, p_Kind, p_Handle});
}

void processDeferredDeletions()
{
  size_t kept = 0u;
  for (DeferredDeletion& node : g_DeferredDeletions)
  {
    if (node.framesWaited < kFramesToWait)
    {
      ++node.framesWaited;
      g_DeferredDeletions[kept++] = node;
    }
    else
    {
      destroyObject(node.kind, node.handle);
    }
  }
  g_DeferredDeletions.resize(kept);

  kept = 0u;
  for (PendingMemoryFree& pending : g_PendingMemoryFrees)
  {
    if (pending.framesWaited < kFramesToWait)
    {
      ++pending.framesWaited;
      g_PendingMemoryFrees[kept++] = pending;
    }
    else
    {
      releaseMemory(pending.memory);
    }
  }
  g_PendingMemoryFrees.resize(kept);
}

void shutdownResourceServices()
{
  if (device == VK_NULL_HANDLE)
    return;
  vkDeviceWaitIdle(device);
  for (const DeferredDeletion& node : g_DeferredDeletions)
    destroyObject(node.kind, node.handle);
  g_DeferredDeletions.clear();
  for (const PendingMemoryFree& pending : g_PendingMemoryFrees)
    releaseMemory(pending.memory);
  g_PendingMemoryFrees.clear();
  for (uint8_t tag = 0u; tag < kTagCount; ++tag)
    freeGpuMemoryWithTag(tag);
  // The command buffers go with their pool; entries of other pools stay listed.
  for (CommandBuffer& entry : commandBuffers)
  {
    if ((entry.flags & kCommandBufferImmediateTransfer) != 0u)
      entry = CommandBuffer();
  }
  if (g_TransferCommandPool != VK_NULL_HANDLE)
    vkDestroyCommandPool(device, g_TransferCommandPool, allocationCallbacks);
  if (g_TransferFence != VK_NULL_HANDLE)
    vkDestroyFence(device, g_TransferFence, allocationCallbacks);
  g_TransferCommandPool = VK_NULL_HANDLE;
  g_TransferFence = VK_NULL_HANDLE;
}
} // namespace Tessel::Renderer::Vulkan
