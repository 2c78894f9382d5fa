/*
 * Hands out Vulkan command buffers as 16-bit indices into one table and recycles them per
 * buffering index. An allocation first looks for an idle entry of the same kind and takes a new
 * buffer from the matching pool only when there is none. resetCommandPools frees the entries of
 * the current buffering index, so it belongs before new recording for that index. One-off work can
 * instead go through allocate, begin, record, end, submitAndWait and releaseCommandBuffer.
 * initialize has to run before the first allocation, as it reserves the table and creates the
 * pools.
 */
#include "TesselRendererCommandBufferManagerVulkan.h"

#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"

namespace Tessel::Renderer
{
// An alias, not a second table: the entries live in Vulkan::commandBuffers, and a change through
// either name is seen through both.
Foundation::Vector<CommandBufferManagerVulkan::VulkanCommandBufferEntry>& CommandBufferManagerVulkan::ms_VulkanCommandBufferEntries =
    Vulkan::commandBuffers;

namespace
{
constexpr uint8_t kInUse = Vulkan::kCommandBufferInUse;
// findFreeEntry compares this bit, so a buffer allocated for immediate transfers is not reused for
// other work, nor the other way round.
constexpr uint8_t kImmediateTransfer = Vulkan::kCommandBufferImmediateTransfer;

// Per buffering index: one pool per recording thread.
Foundation::Vector<Foundation::Vector<VkCommandPool>> g_VulkanDefaultCommandPools;
// Per buffering index; null without a separate transfer family.
Foundation::Vector<VkCommandPool> g_VulkanImmediateTransferCommandPools;
// Fences that are free for submitAndWait, which takes one from the back and puts it back after the
// wait. The size therefore limits how many submissions can be waited for at once.
Foundation::Vector<VkFence> g_VulkanFencePool;

VkCommandPool createCommandPool(uint32_t p_QueueFamilyIndex)
{
  VkCommandPoolCreateInfo createInfo = {};
  createInfo.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
  // Allows one buffer to be reset without its whole pool. releaseCommandBuffer needs this for
  // vkResetCommandBuffer, and so does vkBeginCommandBuffer when it implicitly resets a reused
  // buffer that still holds an old recording.
  createInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
  createInfo.queueFamilyIndex = p_QueueFamilyIndex;
  VkCommandPool pool = VK_NULL_HANDLE;
  TESSELR_VK_CHECK(vkCreateCommandPool(System::ms_VulkanDevice, &createInfo, Vulkan::allocationCallbacks, &pool));
  DebuggingVulkan::countObjectCreated("(Vulkan) CommandPool");
  return pool;
}

// Null is a normal input, because the transfer slots stay null without a separate transfer family.
// Returning early also keeps the object counter from being lowered for them.
void destroyCommandPool(VkCommandPool p_Pool)
{
  if (p_Pool == VK_NULL_HANDLE)
    return;
  vkDestroyCommandPool(System::ms_VulkanDevice, p_Pool, Vulkan::allocationCallbacks);
  DebuggingVulkan::countObjectDestroyed("(Vulkan) CommandPool");
}

// Wraps the frame index into the range of the pool tables: with 3 buffers, frame index 7 gives 7 %
// 3 = 1. The buffer count must not be zero.
uint32_t currentBufferingIndex()
{
  return System::ms_FrameBufferIndex % System::ms_MultiBufferingBufferCount;
}

// Linear search for an idle entry. Level, thread, buffering index and transfer bit must all match,
// because a Vulkan command buffer stays tied to the level and pool it was allocated with. A looser
// match could give a thread a buffer from another thread's pool.
uint16_t findFreeEntry(CommandBufferLevel p_Level, uint32_t p_ThreadId, uint32_t p_BufferingIndex, bool p_Transfer)
{
  Foundation::Vector<Vulkan::CommandBuffer>& entries = CommandBufferManagerVulkan::ms_VulkanCommandBufferEntries;
  for (size_t i = 0u; i < entries.size(); ++i)
  {
    Vulkan::CommandBuffer& entry = entries[i];
    if ((entry.flags & kInUse) == 0u && entry.level == uint8_t(p_Level) && entry.threadId == p_ThreadId &&
        entry.bufferingIndex == p_BufferingIndex && ((entry.flags & kImmediateTransfer) != 0u) == p_Transfer &&
        entry.vkCommandBuffer != VK_NULL_HANDLE)
    {
      // Claimed before the index is returned, so that the next search passes over it. Test and
      // claim are separate steps, so two threads must not search at the same time.
      entry.flags |= kInUse;
      return uint16_t(i);
    }
  }
  return CommandBufferManagerVulkan::kInvalidEntry;
}

// Allocates one Vulkan buffer from p_Pool and adds it to the table, already marked as in use. A
// null pool, a full table or a failed allocation gives kInvalidEntry and leaves the table as it
// was.
uint16_t appendEntry(VkCommandPool p_Pool, CommandBufferLevel p_Level, uint32_t p_ThreadId, uint32_t p_BufferingIndex,
                     bool p_Transfer)
{
  Foundation::Vector<Vulkan::CommandBuffer>& entries = CommandBufferManagerVulkan::ms_VulkanCommandBufferEntries;
  // Growing would move the table under the threads that read it.
  TESSELR_ASSERT(entries.size() < entries.capacity() &&
                 "CommandBufferManagerVulkan::ms_VulkanCommandBufferEntries.size() < "
                 "CommandBufferManagerVulkan::ms_VulkanCommandBufferEntries.capacity()");
  // The last test keeps each new index below kInvalidEntry, so a real index cannot be mistaken for
  // the failure marker.
  if (p_Pool == VK_NULL_HANDLE || entries.size() >= entries.capacity() ||
      entries.size() >= CommandBufferManagerVulkan::kInvalidEntry)
    return CommandBufferManagerVulkan::kInvalidEntry;
  VkCommandBufferAllocateInfo allocateInfo = {};
  allocateInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
  allocateInfo.commandPool = p_Pool;
  allocateInfo.level = p_Level == CommandBufferLevel::kPrimary ? VK_COMMAND_BUFFER_LEVEL_PRIMARY : VK_COMMAND_BUFFER_LEVEL_SECONDARY;
  allocateInfo.commandBufferCount = 1u;
  VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
  if (!TESSELR_VK_CHECK(vkAllocateCommandBuffers(System::ms_VulkanDevice, &allocateInfo, &commandBuffer)))
    return CommandBufferManagerVulkan::kInvalidEntry;
  Vulkan::CommandBuffer entry;
  entry.vkCommandBuffer = commandBuffer;
  entry.level = uint8_t(p_Level);
  entry.flags = uint8_t(kInUse | (p_Transfer ? kImmediateTransfer : 0u));
  // Buffering index and thread id are stored in 8 bits but searched for as 32-bit values, so both
  // must stay at 255 or below for findFreeEntry to match the entry again.
  entry.bufferingIndex = uint8_t(p_BufferingIndex);
  entry.threadId = uint8_t(p_ThreadId);
  entries.push_back(entry);
  return uint16_t(entries.size() - 1u);
}

// Null for an index out of range and also when there is no separate transfer family; the allocate
// functions then fall back to threadPool.
VkCommandPool transferPool(uint32_t p_BufferingIndex)
{
  return p_BufferingIndex < g_VulkanImmediateTransferCommandPools.size() ? g_VulkanImmediateTransferCommandPools[p_BufferingIndex]
                                                                         : VK_NULL_HANDLE;
}

// An index without a pool gives null, which appendEntry turns into kInvalidEntry.
VkCommandPool threadPool(uint32_t p_BufferingIndex, uint32_t p_ThreadId)
{
  if (p_BufferingIndex >= g_VulkanDefaultCommandPools.size() ||
      p_ThreadId >= g_VulkanDefaultCommandPools[p_BufferingIndex].size())
    return VK_NULL_HANDLE;
  return g_VulkanDefaultCommandPools[p_BufferingIndex][p_ThreadId];
}

// p_Inheritance is null for primary buffers; Vulkan requires it for secondary ones, even when they
// run outside a render pass.
bool beginCommandBuffer(VkCommandBuffer p_CommandBuffer, VkCommandBufferUsageFlags p_Flags,
                        const VkCommandBufferInheritanceInfo* p_Inheritance)
{
  if (p_CommandBuffer == VK_NULL_HANDLE)
    return false;
  VkCommandBufferBeginInfo beginInfo = {};
  beginInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
  beginInfo.flags = p_Flags;
  beginInfo.pInheritanceInfo = p_Inheritance;
  return TESSELR_VK_CHECK(vkBeginCommandBuffer(p_CommandBuffer, &beginInfo));
}
} // namespace

// The pool table doubles as the state flag: initialize sizes it and destroy swaps it for an empty
// one.
bool CommandBufferManagerVulkan::isInitialized()
{
  return !g_VulkanDefaultCommandPools.empty();
}

// initialize gives each buffering index the same number of pools, so the first one stands for all.
// Usable thread ids run from 0 to this count minus 1.
uint32_t CommandBufferManagerVulkan::getThreadPoolCount()
{
  return g_VulkanDefaultCommandPools.empty() ? 0u : uint32_t(g_VulkanDefaultCommandPools[0].size());
}

// Sets up the table, the pools and the fences, in that order. The device and the queue family
// indices must already be known. A second call without destroy in between returns at the pool
// check, so neither pools nor fences are created twice.
void CommandBufferManagerVulkan::initialize(uint32_t p_WorkerThreadCount)
{
  Logging::logMessage(Logging::kInfo, "Initializing Vulkan Command Buffer Manager...");
  Logging::ScopedIndent indent;
  // Reserved up front because appendEntry refuses to grow the table beyond its capacity.
  if (ms_VulkanCommandBufferEntries.capacity() < kEntryCapacity)
    ms_VulkanCommandBufferEntries.reserve(kEntryCapacity);
  {
    Logging::logMessage(Logging::kInfo, "Creating Vulkan Command Pools...");
    Logging::ScopedIndent poolIndent;
    TESSELR_ASSERT(g_VulkanDefaultCommandPools.empty());
    if (!g_VulkanDefaultCommandPools.empty())
      return;
    g_VulkanDefaultCommandPools.resize(System::ms_MultiBufferingBufferCount);
    g_VulkanImmediateTransferCommandPools.assign(System::ms_MultiBufferingBufferCount, VK_NULL_HANDLE);
    for (uint32_t b = 0u; b < System::ms_MultiBufferingBufferCount; ++b)
    {
      Foundation::Vector<VkCommandPool>& commandPoolArray = g_VulkanDefaultCommandPools[b];
      TESSELR_ASSERT(commandPoolArray.empty());
      // One pool per worker plus pool 0, which also serves the primary buffers: 4 workers give 5
      // pools for thread ids 0 to 4.
      commandPoolArray.resize(p_WorkerThreadCount + 1u);
      for (VkCommandPool& pool : commandPoolArray)
        pool = createCommandPool(System::ms_VulkanGraphicsAndComputeQueueFamilyIndex);
      // UINT32_MAX stands for no separate transfer family. The slot then stays null, and transfer
      // buffers come from the thread pools.
      if (System::ms_VulkanTransferQueueFamilyIndex != UINT32_MAX)
        g_VulkanImmediateTransferCommandPools[b] = createCommandPool(System::ms_VulkanTransferQueueFamilyIndex);
    }
  }
  Logging::logMessage(Logging::kInfo, "Initializing fence pool with a capacity of %u...", kFencePoolSize);
  g_VulkanFencePool.reserve(kFencePoolSize);
  for (uint32_t i = 0u; i < kFencePoolSize; ++i)
  {
    VkFenceCreateInfo createInfo = {};
    createInfo.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
    // Signaled is also the state of a fence that returns from a completed wait, so new and used
    // fences look alike; submitAndWait resets either kind before submitting.
    createInfo.flags = VK_FENCE_CREATE_SIGNALED_BIT;
    VkFence fence = VK_NULL_HANDLE;
    TESSELR_VK_CHECK(vkCreateFence(System::ms_VulkanDevice, &createInfo, Vulkan::allocationCallbacks, &fence));
    DebuggingVulkan::countObjectCreated("(Vulkan) Fence");
    // A fence that could not be created is left out, so submitAndWait only ever takes real handles
    // from the pool.
    if (fence != VK_NULL_HANDLE)
      g_VulkanFencePool.push_back(fence);
  }
}

// The GPU must have finished with the buffers and fences before this runs. Destroying a pool also
// frees the command buffers allocated from it, so the table entries need no freeing of their own.
void CommandBufferManagerVulkan::destroy()
{
  Logging::logMessage(Logging::kInfo, "Destroying Vulkan Command Buffer Manager...");
  Logging::ScopedIndent indent;
  for (Foundation::Vector<VkCommandPool>& commandPoolArray : g_VulkanDefaultCommandPools)
  {
    for (VkCommandPool pool : commandPoolArray)
      destroyCommandPool(pool);
    commandPoolArray.clear();
  }
  for (VkCommandPool pool : g_VulkanImmediateTransferCommandPools)
    destroyCommandPool(pool);
  for (VkFence fence : g_VulkanFencePool)
  {
    vkDestroyFence(System::ms_VulkanDevice, fence, Vulkan::allocationCallbacks);
    DebuggingVulkan::countObjectDestroyed("(Vulkan) Fence");
  }
  // The temporaries take the storage with them when they go. With the pool table empty,
  // isInitialized returns false and initialize can run again.
  Foundation::Vector<Foundation::Vector<VkCommandPool>>().swap(g_VulkanDefaultCommandPools);
  Foundation::Vector<VkCommandPool>().swap(g_VulkanImmediateTransferCommandPools);
  Foundation::Vector<VkFence>().swap(g_VulkanFencePool);
  Foundation::Vector<VulkanCommandBufferEntry>().swap(ms_VulkanCommandBufferEntries);
}

// Recycles the buffers of the current buffering index in one go. Vulkan forbids resetting a pool
// while one of its buffers is still pending, so the GPU must have finished the work last submitted
// for this index.
void CommandBufferManagerVulkan::resetCommandPools()
{
  const uint32_t b = currentBufferingIndex();
  if (b >= g_VulkanDefaultCommandPools.size())
    return;
  for (VkCommandPool pool : g_VulkanDefaultCommandPools[b])
    TESSELR_VK_CHECK(vkResetCommandPool(System::ms_VulkanDevice, pool, 0u));
  // This also releases entries from a separate transfer pool, which the loop above does not reset.
  // Their old recording is dropped when vkBeginCommandBuffer implicitly resets the buffer.
  for (VulkanCommandBufferEntry& entry : ms_VulkanCommandBufferEntries)
  {
    if (entry.bufferingIndex == b)
      entry.flags &= uint8_t(~kInUse);
  }
}

// Primary buffers belong to thread id 0 whichever thread asks. Vulkan wants access to a pool and
// to recording on its buffers serialized, so nothing else may use pool 0 meanwhile.
uint16_t CommandBufferManagerVulkan::allocatePrimaryCommandBuffer(DeviceQueueHint p_DeviceQueueHint)
{
  const uint32_t b = currentBufferingIndex();
  const bool transfer = p_DeviceQueueHint == DeviceQueueHint::kImmediateTransfer;
  const uint16_t reused = findFreeEntry(CommandBufferLevel::kPrimary, 0u, b, transfer);
  if (reused != kInvalidEntry)
    return reused;
  // Without a transfer pool the buffer comes from thread pool 0, but the entry still gets the
  // transfer bit and is reused for transfers only.
  const VkCommandPool pool = transfer && transferPool(b) != VK_NULL_HANDLE ? transferPool(b) : threadPool(b, 0u);
  return appendEntry(pool, CommandBufferLevel::kPrimary, 0u, b, transfer);
}

uint16_t CommandBufferManagerVulkan::allocateSecondaryCommandBuffer(uint32_t p_ThreadId, DeviceQueueHint p_DeviceQueueHint)
{
  const bool transfer = p_DeviceQueueHint == DeviceQueueHint::kImmediateTransfer;
  // The report names the condition as written, without the brackets the compiler asks for.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
  TESSELR_ASSERT(p_DeviceQueueHint != DeviceQueueHint::kImmediateTransfer ||
                 p_ThreadId == 0u && "Transfers are not supported from multiple threads");
#pragma GCC diagnostic pop
  // A transfer pool must never be shared by two threads: other threads record on their own pool.
  const bool useTransfer = transfer && p_ThreadId == 0u;
  const uint32_t b = currentBufferingIndex();
  TESSELR_ASSERT(p_ThreadId < getThreadPoolCount() && "No command pool for this thread");
  // Ends the call even if the assertion above lets execution continue.
  if (p_ThreadId >= getThreadPoolCount())
    return kInvalidEntry;
  // Searches with useTransfer rather than the hint: a transfer request from thread 2 is treated as
  // a plain secondary buffer of thread 2, both here and in appendEntry.
  const uint16_t reused = findFreeEntry(CommandBufferLevel::kSecondary, p_ThreadId, b, useTransfer);
  if (reused != kInvalidEntry)
    return reused;
  const VkCommandPool pool = useTransfer && transferPool(b) != VK_NULL_HANDLE ? transferPool(b) : threadPool(b, p_ThreadId);
  return appendEntry(pool, CommandBufferLevel::kSecondary, p_ThreadId, b, useTransfer);
}

// An index past the table gives null, and that includes kInvalidEntry because the table never
// grows beyond it. The begin, end, copy and submit functions test for null, so the result of a
// failed allocation can be passed to them and they do nothing.
VkCommandBuffer CommandBufferManagerVulkan::getCommandBuffer(uint16_t p_EntryIndex)
{
  return p_EntryIndex < ms_VulkanCommandBufferEntries.size() ? ms_VulkanCommandBufferEntries[p_EntryIndex].vkCommandBuffer
                                                             : VK_NULL_HANDLE;
}

bool CommandBufferManagerVulkan::beginPrimaryCommandBuffer(uint16_t p_EntryIndex)
{
  TESSELR_PROFILE_SCOPE("Renderer", "beginPrimaryCommandBuffer", 0x80ff00ff);
  // One-time submit means the buffer must be recorded anew before it is submitted again.
  return beginCommandBuffer(getCommandBuffer(p_EntryIndex), VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT, nullptr);
}

bool CommandBufferManagerVulkan::endPrimaryCommandBuffer(uint16_t p_EntryIndex)
{
  TESSELR_PROFILE_SCOPE("Renderer", "endPrimaryCommandBuffer", 0x80ff00ff);
  const VkCommandBuffer commandBuffer = getCommandBuffer(p_EntryIndex);
  return commandBuffer != VK_NULL_HANDLE && TESSELR_VK_CHECK(vkEndCommandBuffer(commandBuffer));
}

// For draws that continue subpass 0 of the given render pass; the primary buffer must execute the
// result inside an instance of a compatible render pass. Both refs are read directly, so they must
// be valid.
bool CommandBufferManagerVulkan::beginSecondaryCommandBuffer(uint16_t p_EntryIndex, Resources::Ref p_RenderPass,
                                                             Resources::Ref p_Framebuffer)
{
  VkCommandBufferInheritanceInfo inheritance = {};
  inheritance.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_INHERITANCE_INFO;
  inheritance.renderPass = SOA_RES(Resources::RenderPass, vkRenderPass, p_RenderPass);
  inheritance.subpass = 0u;
  inheritance.framebuffer = SOA_RES(Resources::Framebuffer, vkFramebuffer, p_Framebuffer);
  return beginCommandBuffer(getCommandBuffer(p_EntryIndex),
                            VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT | VK_COMMAND_BUFFER_USAGE_RENDER_PASS_CONTINUE_BIT,
                            &inheritance);
}

// For work outside a render pass: the inheritance structure is still passed, with render pass and
// framebuffer left null.
bool CommandBufferManagerVulkan::beginSecondaryCommandBuffer(uint16_t p_EntryIndex)
{
  VkCommandBufferInheritanceInfo inheritance = {};
  inheritance.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_INHERITANCE_INFO;
  return beginCommandBuffer(getCommandBuffer(p_EntryIndex), VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT, &inheritance);
}

bool CommandBufferManagerVulkan::endSecondaryCommandBuffer(uint16_t p_EntryIndex)
{
  const VkCommandBuffer commandBuffer = getCommandBuffer(p_EntryIndex);
  return commandBuffer != VK_NULL_HANDLE && TESSELR_VK_CHECK(vkEndCommandBuffer(commandBuffer));
}

// Records the secondaries in the order given. Indices without a buffer are dropped and the rest
// close up: 3, kInvalidEntry, 5 passes two handles. The secondaries must have been ended before
// this call.
void CommandBufferManagerVulkan::executeSecondaryCommandBuffers(uint16_t p_EntryIndex, const uint16_t* p_Secondaries,
                                                                uint32_t p_Count)
{
  const VkCommandBuffer primary = getCommandBuffer(p_EntryIndex);
  if (p_Count == 0u || primary == VK_NULL_HANDLE)
    return;
  Memory::FrameScope scope;
  auto* handles = static_cast<VkCommandBuffer*>(Memory::frameAllocate(p_Count * uint32_t(sizeof(VkCommandBuffer)), 8u));
  if (handles == nullptr)
    return;
  uint32_t count = 0u;
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    const VkCommandBuffer secondary = getCommandBuffer(p_Secondaries[i]);
    if (secondary != VK_NULL_HANDLE)
      handles[count++] = secondary;
  }
  // Vulkan does not accept a count of zero, which is what remains when no index had a buffer.
  if (count > 0u)
    vkCmdExecuteCommands(primary, count, handles);
}

// Copies the whole source buffer. Both buffers are expected to have the same size; the ranged
// overload checks the range again before recording.
void CommandBufferManagerVulkan::copyBuffer(uint16_t p_EntryIndex, Resources::Ref p_SrcBuffer, Resources::Ref p_DstBuffer)
{
  const uint32_t size = SOA_RES(Resources::Buffer, descSizeInBytes, p_SrcBuffer);
  TESSELR_ASSERT(size == SOA_RES(Resources::Buffer, descSizeInBytes, p_DstBuffer) &&
                 "SOA_RES(Buffer, descSizeInBytes, p_SrcBuffer) == SOA_RES(Buffer, descSizeInBytes, p_DstBuffer)");
  copyBuffer(p_EntryIndex, p_SrcBuffer, p_DstBuffer, 0u, 0u, size);
}

void CommandBufferManagerVulkan::copyBuffer(uint16_t p_EntryIndex, Resources::Ref p_SrcBuffer, Resources::Ref p_DstBuffer,
                                            uint32_t p_SrcOffset, uint32_t p_DstOffset, uint32_t p_Size)
{
  const uint64_t srcSize = SOA_RES(Resources::Buffer, descSizeInBytes, p_SrcBuffer);
  const uint64_t dstSize = SOA_RES(Resources::Buffer, descSizeInBytes, p_DstBuffer);
  // Widened to 64 bits before adding, because a 32-bit sum can wrap: 0xFFFFFFF0 + 0x20 would
  // become 0x10 and pass as in range.
  const bool srcInRange = uint64_t(p_SrcOffset) + p_Size <= srcSize;
  const bool dstInRange = uint64_t(p_DstOffset) + p_Size <= dstSize;
  TESSELR_ASSERT(srcInRange && "p_SrcOffset + p_Size <= SOA_RES(Buffer, descSizeInBytes, p_SrcBuffer)");
  TESSELR_ASSERT(dstInRange && "p_DstOffset + p_Size <= SOA_RES(Buffer, descSizeInBytes, p_DstBuffer)");
  const VkCommandBuffer commandBuffer = getCommandBuffer(p_EntryIndex);
  // A copy out of range would corrupt other memory: it is not recorded.
  if (!srcInRange || !dstInRange || p_Size == 0u || commandBuffer == VK_NULL_HANDLE)
    return;
  VkBufferCopy region = {};
  region.srcOffset = p_SrcOffset;
  region.dstOffset = p_DstOffset;
  region.size = p_Size;
  vkCmdCopyBuffer(commandBuffer, SOA_RES(Resources::Buffer, vkBuffer, p_SrcBuffer),
                  SOA_RES(Resources::Buffer, vkBuffer, p_DstBuffer), 1u, &region);
}

void CommandBufferManagerVulkan::transferToShaderReadBarrier(uint16_t p_EntryIndex, Resources::Ref p_Buffer)
{
  const VkCommandBuffer commandBuffer = getCommandBuffer(p_EntryIndex);
  if (commandBuffer == VK_NULL_HANDLE || !Resources::Buffer::checkRef(p_Buffer))
    return;
  const VkBuffer buffer = SOA_RES(Resources::Buffer, vkBuffer, p_Buffer);
  if (buffer == VK_NULL_HANDLE)
    return;
  transferToShaderReadBarrier(commandBuffer, buffer);
}

// Makes earlier transfer writes to the whole buffer visible to compute, vertex and fragment
// shaders, so it goes after the copy and before the first reader. Reads as vertex, index or
// indirect data are not covered. The buffer's queue family must support these shader stages, which
// a transfer-only family does not.
void CommandBufferManagerVulkan::transferToShaderReadBarrier(VkCommandBuffer p_CommandBuffer, VkBuffer p_Buffer)
{
  VkBufferMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER;
  barrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  barrier.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
  // Ignored on both sides: the barrier orders access and does not move the buffer between queue
  // families.
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.buffer = p_Buffer;
  barrier.offset = 0u;
  barrier.size = VK_WHOLE_SIZE;
  vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT,
                       VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_VERTEX_SHADER_BIT |
                           VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                       0u, 0u, nullptr, 1u, &barrier, 0u, nullptr);
}

// Submits one ended command buffer and blocks the calling thread, without a time limit, until the
// GPU has executed it. False means that there was no buffer or fence, or that a Vulkan call
// failed.
bool CommandBufferManagerVulkan::submitAndWait(uint16_t p_EntryIndex, DeviceQueueHint p_DeviceQueueHint)
{
  const VkCommandBuffer commandBuffer = getCommandBuffer(p_EntryIndex);
  TESSELR_ASSERT(!g_VulkanFencePool.empty() && "Fence pool exhausted");
  if (commandBuffer == VK_NULL_HANDLE || g_VulkanFencePool.empty())
    return false;
  const VkFence fence = g_VulkanFencePool.back();
  g_VulkanFencePool.pop_back();
  // After a failure the remaining steps are skipped. This matters most for the wait: a fence that
  // was reset but never submitted would not be signaled, and the wait would not end.
  bool done = TESSELR_VK_CHECK(vkResetFences(System::ms_VulkanDevice, 1u, &fence));
  VkSubmitInfo submitInfo = {};
  submitInfo.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
  submitInfo.commandBufferCount = 1u;
  submitInfo.pCommandBuffers = &commandBuffer;
  // The hint should be the one used for the allocation, since a command buffer may only go to a
  // queue of the family its pool was created for.
  const VkQueue queue = p_DeviceQueueHint == DeviceQueueHint::kImmediateTransfer && System::ms_VulkanTransferQueue != VK_NULL_HANDLE
                            ? System::ms_VulkanTransferQueue
                            : System::ms_VulkanGraphicsAndComputeQueue;
  done = done && TESSELR_VK_CHECK(vkQueueSubmit(queue, 1u, &submitInfo, fence));
  done = done && TESSELR_VK_CHECK(vkWaitForFences(System::ms_VulkanDevice, 1u, &fence, VK_TRUE, UINT64_MAX));
  g_VulkanFencePool.push_back(fence);
  return done;
}

// Returns an entry before the next resetCommandPools, once its submission has completed; Vulkan
// forbids resetting a pending buffer. The entry keeps its handle and its place in the table, so
// other indices stay valid and findFreeEntry can reuse it.
void CommandBufferManagerVulkan::releaseCommandBuffer(uint16_t p_EntryIndex)
{
  if (p_EntryIndex >= ms_VulkanCommandBufferEntries.size())
    return;
  VulkanCommandBufferEntry& entry = ms_VulkanCommandBufferEntries[p_EntryIndex];
  entry.flags &= uint8_t(~kInUse);
  TESSELR_VK_CHECK(vkResetCommandBuffer(entry.vkCommandBuffer, 0u));
}

// The functions here do not take this lock themselves, so callers that share the table or the
// fence pool between threads must hold it. The static is built on first use.
std::mutex& CommandBufferManagerVulkan::getAllocationMutex()
{
  static std::mutex mutex;
  return mutex;
}
} // namespace Tessel::Renderer
