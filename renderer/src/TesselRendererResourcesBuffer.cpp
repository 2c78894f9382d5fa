/*
 * Gives buffer resources their Vulkan buffers, memory and first contents, and takes them back.
 * Creation runs through _createInternalResources, which records the fills and staging copies of a
 * whole list into one command buffer, submits it and waits before releasing the staging memory.
 * Destruction queues the Vulkan buffer for deferred deletion and resets the slot. The created flag
 * in the flags column ties the two together: internal resources must be destroyed, which clears
 * it, before destroyResource is called.
 */
#include "TesselRendererResourcesBuffer.h"

#include "TesselRendererMemory.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSettings.h"
#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererSystem.h"
#include "TesselRendererVulkanState.h"

#include <cstring>

namespace Tessel::Renderer::Resources
{
namespace
{
// Indexed by buffer type, so the order must match BufferType and there must be a name for each
// value below kCount.
constexpr const char* kBufferTypeNames[] = {"Vertex", "Index16", "Index32", "Uniform", "Storage", "Indirect"};
constexpr const char* kVulkanBufferCounter = "(Vulkan) Buffer";

VkBufferUsageFlags getBufferUsage(uint8_t p_BufferType)
{
  // Both transfer bits go on whatever the type: the initial fill or copy writes the buffer as a
  // transfer destination.
  const VkBufferUsageFlags transfer = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
  switch (p_BufferType)
  {
  case BufferType::kVertex:
    return transfer | VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
  case BufferType::kIndex16:
  case BufferType::kIndex32:
    return transfer | VK_BUFFER_USAGE_INDEX_BUFFER_BIT;
  case BufferType::kUniform:
    return transfer | VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
  case BufferType::kStorage:
    return transfer | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
  case BufferType::kIndirect:
    // Storage usage as well, so shaders can write the indirect arguments.
    return transfer | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_INDIRECT_BUFFER_BIT;
  default:
    TESSELR_ASSERT(false && "Failed to map buffer type");
    return transfer | VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
  }
}

// A Vulkan buffer counted under "(Vulkan) Buffer" and, under validation, named.
VkBuffer createVulkanBuffer(uint32_t p_SizeInBytes, VkBufferUsageFlags p_Usage, uint32_t p_NameHash)
{
  VkBufferCreateInfo createInfo = {};
  createInfo.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
  createInfo.size = p_SizeInBytes;
  createInfo.usage = p_Usage;
  createInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  VkBuffer buffer = VK_NULL_HANDLE;
  // A failed creation leaves before the counter is raised, so the count covers only buffers that
  // exist.
  if (!TESSELR_VK_CHECK(vkCreateBuffer(Vulkan::device, &createInfo, Vulkan::allocationCallbacks, &buffer)))
    return VK_NULL_HANDLE;
  Statistics::changeResourceCounter(Foundation::Name(kVulkanBufferCounter).m_Hash, 1);
  DebuggingVulkan::setObjectName(reinterpret_cast<uint64_t>(buffer), Foundation::Name(p_NameHash));
  return buffer;
}

// Destroys at once, so the device must have finished with the buffer. The staging buffers meet
// this because they come here after submitAndWait.
void destroyVulkanBufferNow(VkBuffer p_Buffer)
{
  vkDestroyBuffer(Vulkan::device, p_Buffer, Vulkan::allocationCallbacks);
  Statistics::changeResourceCounter(Foundation::Name(kVulkanBufferCounter).m_Hash, -1);
  DebuggingVulkan::removeObjectName(reinterpret_cast<uint64_t>(p_Buffer));
}

Vulkan::VulkanGpuMemoryAllocationInfo allocateAndBind(VkBuffer p_Buffer, uint8_t p_PoolType, uint8_t p_PoolTag)
{
  VkMemoryRequirements requirements;
  vkGetBufferMemoryRequirements(Vulkan::device, p_Buffer, &requirements);
  Vulkan::VulkanGpuMemoryAllocationInfo allocation =
      Vulkan::allocateGpuMemory(p_PoolType, p_PoolTag, requirements.size,
                                static_cast<uint32_t>(requirements.alignment), requirements.memoryTypeBits);
  // When the allocation is refused the buffer stays unbound and the returned info has a null
  // memory handle, which the caller tests before recording any write to it.
  if (allocation.memory != VK_NULL_HANDLE)
    TESSELR_VK_CHECK(vkBindBufferMemory(Vulkan::device, p_Buffer, allocation.memory, allocation.offset));
  return allocation;
}

// Describes the initial contents without owning them; the data must stay readable until it has
// been copied to staging memory. If stride, count or element size is zero, the data is one
// contiguous block.
struct UploadSource
{
  const uint8_t* data;
  uint32_t strideInBytes;
  uint32_t elementCount;
  uint32_t elementSizeInBytes;
};

bool isStrided(const UploadSource& p_Source)
{
  return p_Source.strideInBytes != 0u && p_Source.elementCount != 0u && p_Source.elementSizeInBytes != 0u;
}

// A strided description must pack into the buffer; the staging memory is only that large.
bool stridedUploadFits(const UploadSource& p_Source, uint32_t p_SizeInBytes, uint32_t p_NameHash)
{
  if (!isStrided(p_Source))
    return true;
  // Multiplied in 64 bits, as 70000 elements of 70000 bytes would wrap in 32 bits to 605032704 and
  // could seem to fit.
  const uint64_t packed = uint64_t(p_Source.elementCount) * p_Source.elementSizeInBytes;
  // Gaps between elements are dropped, so 100 elements of 12 bytes at a stride of 16 need 1200
  // bytes, not 1600. An element larger than its stride would overlap the next one and is refused.
  if (packed <= p_SizeInBytes && p_Source.elementSizeInBytes <= p_Source.strideInBytes)
    return true;
  Logging::logMessage(Logging::kError,
                      "Refusing the upload of buffer '%s': %u elements of %u bytes at a stride of %u bytes do not fit "
                      "its %u bytes!",
                      Internal::nameText(p_NameHash).c_str(), p_Source.elementCount, p_Source.elementSizeInBytes,
                      p_Source.strideInBytes, p_SizeInBytes);
  return false;
}

// Contents that repeat one 32-bit word throughout (the default data buffers' constant bytes, an
// indirect buffer's zeros) are written by the device itself: a staging copy would take as much
// fresh host memory again and touch every byte twice more. Comparing the block with itself one
// word on stops at the first word that differs, so other contents cost next to nothing here.
bool findRepeatedWord(const UploadSource& p_Source, uint32_t p_SizeInBytes, uint32_t& p_Word)
{
  // vkCmdFillBuffer writes whole 32-bit words, so sizes that are not a multiple of four are left
  // to the staging path.
  if (p_Source.data == nullptr || isStrided(p_Source) || p_SizeInBytes < sizeof(uint32_t) ||
      p_SizeInBytes % sizeof(uint32_t) != 0u)
    return false;
  memcpy(&p_Word, p_Source.data, sizeof(uint32_t));
  // If the block equals itself shifted by one word, each word equals the one before it, and so the
  // first. At a size of exactly four bytes nothing is compared and the single word counts as
  // repeated.
  return memcmp(p_Source.data, p_Source.data + sizeof(uint32_t), p_SizeInBytes - sizeof(uint32_t)) == 0;
}

void fillStagingMemory(uint8_t* p_Staging, const UploadSource& p_Source, uint32_t p_SizeInBytes)
{
  // The contiguous case reads the full buffer size, so the source must hold at least that many
  // bytes.
  if (!isStrided(p_Source))
  {
    memcpy(p_Staging, p_Source.data, p_SizeInBytes);
    return;
  }
  // Packs the elements tightly: with 12-byte elements at a stride of 16, element 2 is read at byte
  // 32 and written at byte 24.
  for (uint32_t i = 0u; i < p_Source.elementCount; ++i)
    memcpy(p_Staging + size_t(i) * p_Source.elementSizeInBytes, p_Source.data + size_t(i) * p_Source.strideInBytes,
           p_Source.elementSizeInBytes);
}
} // namespace

const char* getBufferTypeName(uint8_t p_BufferType)
{
  return p_BufferType < BufferType::kCount ? kBufferTypeNames[p_BufferType] : "Unknown";
}



// Writes the columns anew, since the slot may have served an earlier buffer. The null vkBuffer
// matters most: _createInternalResources skips a slot that still has a handle. Size, type and data
// are set by the caller before the internal resources are created.
Ref Buffer::createResource(Foundation::Name p_Name)
{
  const Ref ref = ResourcePool::createResource(p_Name);
  if (!ref.isValid())
    return ref;
  SOA(flags, ref) = 0u;
  SOA(vkBuffer, ref) = VK_NULL_HANDLE;
  SOA(vulkanGpuMemoryAllocationInfo, ref) = {};
  SOA(descMemoryPoolType, ref) = uint8_t(Memory::GpuMemoryUsage::kBuffers);
  SOA(descMemoryPoolTag, ref) = uint8_t(Memory::GpuMemoryLifetime::kStatic);
  SOA(descFlags, ref) = 0u;
  SOA(descBufferType, ref) = BufferType::kVertex;
  SOA(descSizeInBytes, ref) = 0u;
  SOA(descData, ref) = nullptr;
  SOA(descDataStrideInBytes, ref) = 0u;
  SOA(descDataElementCount, ref) = 0u;
  SOA(descDataElementSizeInBytes, ref) = 0u;
  SOA(ownedData, ref) = nullptr;
  return ref;
}

// With a fill word, each buffer in the list is filled with it and its descData is ignored; with
// null, the contents come from the descriptions.
void Buffer::_createInternalResources(RefList& p_BufferRefs, const uint32_t* p_FillWord)
{
  for (const Ref bufferRef : p_BufferRefs)
  {
    if (SOA(descBufferType, bufferRef) == BufferType::kStorage)
      TESSELR_ASSERT(SOA(descSizeInBytes, bufferRef) % sizeof(uint32_t) == 0);
  }

  const uint16_t commandBufferEntry = Vulkan::allocatePrimaryCommandBuffer(true);
  Vulkan::beginPrimaryCommandBuffer(commandBufferEntry);
  // An entry out of range leaves a null handle. The buffers are then still created, but the fill
  // and copy commands below are not recorded.
  const VkCommandBuffer commandBuffer =
      commandBufferEntry < Vulkan::commandBuffers.size() ? Vulkan::commandBuffers[commandBufferEntry].vkCommandBuffer
                                                         : VK_NULL_HANDLE;
  Foundation::Vector<VkBuffer> stagingBuffers;
  Foundation::Vector<Vulkan::VulkanGpuMemoryAllocationInfo> stagingMemories;

  for (const Ref bufferRef : p_BufferRefs)
  {
    if (!checkInternalRef(bufferRef) || !checkRef(bufferRef))
      continue;
    checkInternalResourcesNotCreated(bufferRef);
    const uint32_t nameHash = SOA(name, bufferRef);
    Logging::logMessage(Logging::kDebug, "Creating internal resources for buffer '%s'",
                        Internal::nameText(nameHash).c_str());

    const uint32_t sizeInBytes = SOA(descSizeInBytes, bufferRef);
    VkBuffer& vkBuffer = SOA(vkBuffer, bufferRef);
    TESSELR_ASSERT(vkBuffer == nullptr);
    // A second creation would lose the first buffer and its memory.
    if (vkBuffer != VK_NULL_HANDLE)
      continue;
    vkBuffer = createVulkanBuffer(sizeInBytes, getBufferUsage(SOA(descBufferType, bufferRef)), nameHash);
    // The created flag stays clear here, so releaseLive does not ask for internal resources that
    // were never made.
    if (vkBuffer == VK_NULL_HANDLE)
      continue;
    SOA(vulkanGpuMemoryAllocationInfo, bufferRef) =
        allocateAndBind(vkBuffer, SOA(descMemoryPoolType, bufferRef), SOA(descMemoryPoolTag, bufferRef));

    UploadSource source = {static_cast<const uint8_t*>(SOA(descData, bufferRef)), SOA(descDataStrideInBytes, bufferRef),
                           SOA(descDataElementCount, bufferRef), SOA(descDataElementSizeInBytes, bufferRef)};
    // Indirect buffers without data are zeroed, so that reading one before it is written yields
    // zero counts instead of leftover memory.
    const bool indirectWithoutData =
        source.data == nullptr && SOA(descBufferType, bufferRef) == BufferType::kIndirect && sizeInBytes != 0u;
    uint32_t repeatedWord = p_FillWord != nullptr ? *p_FillWord : 0u;
    // Contents that are one repeated word need no staging buffer: a fill word from the caller,
    // zeros for an indirect buffer, or data found to repeat. repeatedWord starts at zero, which is
    // the value the indirect case uses.
    if (p_FillWord != nullptr || (indirectWithoutData && sizeInBytes % sizeof(uint32_t) == 0u) ||
        findRepeatedWord(source, sizeInBytes, repeatedWord))
    {
      if (commandBuffer != VK_NULL_HANDLE && SOA(vulkanGpuMemoryAllocationInfo, bufferRef).memory != VK_NULL_HANDLE)
        vkCmdFillBuffer(commandBuffer, vkBuffer, 0u, sizeInBytes, repeatedWord);
      // Set even when no memory was bound, because the Vulkan buffer exists and has to be
      // destroyed later.
      SOA(flags, bufferRef) |= kInternalResourcesCreatedFlag;
      continue;
    }
    void* zeroBlock = nullptr;
    // Reached only when the size is not a multiple of four, such as 18 bytes, which the device
    // fill cannot write. The zeros then go through staging like ordinary data.
    if (indirectWithoutData)
    {
      zeroBlock = Memory::allocate<Memory::STLAllocator>(sizeInBytes);
      if (zeroBlock != nullptr)
        memset(zeroBlock, 0, sizeInBytes);
      // Zero stride, count and size mark it as contiguous. If the block could not be allocated,
      // data is null and the upload is skipped.
      source = {static_cast<const uint8_t*>(zeroBlock), 0u, 0u, 0u};
    }

    // A buffer whose memory was refused takes no upload: the copy would write through it.
    if (source.data != nullptr && SOA(vulkanGpuMemoryAllocationInfo, bufferRef).memory != VK_NULL_HANDLE &&
        stridedUploadFits(source, sizeInBytes, nameHash))
    {
      const VkBuffer staging = createVulkanBuffer(sizeInBytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT,
                                                  Foundation::Name("Buffer Init. Staging Buffer").m_Hash);
      if (staging != VK_NULL_HANDLE)
      {
        // Kept in a list, since the copy recorded below reads from the buffer only when the
        // command buffer runs, after this loop.
        stagingBuffers.push_back(staging);
        const Vulkan::VulkanGpuMemoryAllocationInfo stagingMemory =
            allocateAndBind(staging, uint8_t(Memory::GpuMemoryUsage::kStagingBuffers), uint8_t(Memory::GpuMemoryLifetime::kVolatile));
        stagingMemories.push_back(stagingMemory);
        if (stagingMemory.mappedData != nullptr && commandBuffer != VK_NULL_HANDLE)
        {
          fillStagingMemory(static_cast<uint8_t*>(stagingMemory.mappedData), source, sizeInBytes);
          VkBufferCopy region = {};
          region.size = sizeInBytes;
          vkCmdCopyBuffer(commandBuffer, staging, vkBuffer, 1u, &region);
        }
      }
    }

    SOA(flags, bufferRef) |= kInternalResourcesCreatedFlag;
    // Can go now, as its bytes are already in staging memory.
    Memory::free<Memory::STLAllocator>(zeroBlock);
  }

  Vulkan::endPrimaryCommandBuffer(commandBufferEntry);
  // The wait is what allows the staging memory and buffers to be released right after.
  Vulkan::submitAndWait(commandBufferEntry, true);
  Vulkan::releasePrimaryCommandBuffer(commandBufferEntry);
  // The staging memory goes at once, and only it: the buffers made here may be volatile
  // themselves (the screenshot's and the probes' read-back buffers), and a copy into one whose
  // memory went with its staging would write into memory given back (a dedicated one unmapped).
  for (const Vulkan::VulkanGpuMemoryAllocationInfo& staging : stagingMemories)
    Memory::GpuMemoryManagerVulkan::freeNow(staging);
  for (VkBuffer staging : stagingBuffers)
    destroyVulkanBufferNow(staging);
}

void Buffer::createInternalResources(RefList& p_BufferRefs)
{
  _createInternalResources(p_BufferRefs, nullptr);
}

void Buffer::createInternalResourcesFilled(RefList& p_BufferRefs, uint32_t p_Word)
{
  // The device fill works in whole words, so the sizes must be multiples of four.
  for (const Ref bufferRef : p_BufferRefs)
    TESSELR_ASSERT(SOA(descSizeInBytes, bufferRef) % sizeof(uint32_t) == 0u);
  _createInternalResources(p_BufferRefs, &p_Word);
}

// Works in two passes: the first frees the CPU data the buffers own, the second gives up the
// Vulkan buffers and their memory. The warning about static buffers is held back during shutdown,
// when freeing them is expected.
void Buffer::destroyInternalResources(RefList& p_BufferRefs)
{
  for (const Ref bufferRef : p_BufferRefs)
  {
    if (SOA(descMemoryPoolTag, bufferRef) == uint8_t(Memory::GpuMemoryLifetime::kStatic) && !System::ms_ShutdownInProgress)
      Logging::logMessage(Logging::kWarning, "Trying to free *static* buffer resource. Please check if this is "
                                             "actually intended or if it's a memory leak.");
    void*& ownedData = SOA(ownedData, bufferRef);
    Memory::free<Memory::MainAllocator>(ownedData);
    // Cleared so that a second call on the same slot does not free the data again.
    ownedData = nullptr;
  }

  for (const Ref bufferRef : p_BufferRefs)
  {
    if (!checkInternalRef(bufferRef) || !checkRef(bufferRef))
      continue;
    checkInternalResourcesCreated(bufferRef);
    Logging::logMessage(Logging::kDebug, "Destryoing internal resources for buffer '%s'",
                        Internal::nameText(SOA(name, bufferRef)).c_str());
    VkBuffer& vkBuffer = SOA(vkBuffer, bufferRef);
    // Commands already submitted may still use the buffer, so its deletion is deferred. The slot's
    // handle is cleared at once, which lets the buffer be created again without waiting.
    if (vkBuffer != VK_NULL_HANDLE)
      Vulkan::queueDeferredDeletion(Vulkan::kDeferredBuffer, reinterpret_cast<uint64_t>(vkBuffer));
    vkBuffer = VK_NULL_HANDLE;
    Vulkan::VulkanGpuMemoryAllocationInfo& allocation = SOA(vulkanGpuMemoryAllocationInfo, bufferRef);
    Vulkan::freeGpuMemory(allocation);
    allocation = {};
    // Clears the created flag alone and leaves the other bits of the column as they are.
    SOA(flags, bufferRef) &= static_cast<uint8_t>(~kInternalResourcesCreatedFlag);
  }
}

void Buffer::destroyResource(Ref p_BufferRef)
{
  TESSELR_ASSERT(false == areInternalResourcesCreated(p_BufferRef));
  destroyResourceCommon(p_BufferRef);
}

// Only for buffers in mapped memory; others trip the assert. The pointer belongs to the buffer's
// allocation and must not be used once the internal resources are destroyed.
void* Buffer::getMappedMemory(Ref p_BufferRef)
{
  void* memory = SOA(vulkanGpuMemoryAllocationInfo, p_BufferRef).mappedData;
  TESSELR_ASSERT(memory && "Memory is not mappable");
  return memory;
}
} // namespace Tessel::Renderer::Resources
