#include "TesselRendererResources.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererFoundationThreading.h"
#include "TesselRendererVulkanState.h"

namespace Tessel::Renderer::Resources
{
namespace
{
struct ResourceTypeInfo
{
  const char* name;
  uint32_t poolSize;
};

// Pools of the types whose data the renderer keeps; other types have no pool yet.
ResourceTypeInfo getTypeInfo(uint16_t p_TypeId)
{
  switch (p_TypeId)
  {
  case ResourceType::kImage:
    return {"Image", ImageData::kPoolSize};
  case ResourceType::kBuffer:
    return {"Buffer", BufferData::kPoolSize};
  default:
    return {"Unknown", 0u};
  }
}

template <uint16_t ResType>
ResourceDataBase<ResType>& ensurePool(ResourceDataBase<ResType>& p_Data, uint32_t p_PoolSize)
{
  if (p_Data.size() == 0u)
  {
    p_Data.resize(p_PoolSize);
    p_Data.generations.assign(p_PoolSize, 0u);
    // Taken from the back: ids are handed out from 0 upwards.
    p_Data.freeIds.reserve(p_PoolSize);
    for (uint32_t id = p_PoolSize; id > 0u; --id)
      p_Data.freeIds.push_back(id - 1u);
  }
  return p_Data;
}

// Name hash -> live handle, per type.
Foundation::HashMap<uint64_t, Ref>& getNameMap()
{
  static Foundation::HashMap<uint64_t, Ref> nameMap;
  return nameMap;
}

uint64_t nameKey(uint16_t p_TypeId, uint32_t p_NameHash)
{
  return (uint64_t(p_TypeId) << 32u) | p_NameHash;
}

template <uint16_t ResType>
Ref allocateFromPool(ResourceDataBase<ResType>& p_Data, const ResourceTypeInfo& p_Info, uint32_t p_NameHash)
{
  ensurePool(p_Data, p_Info.poolSize);
  if (p_Data.freeIds.empty())
  {
    Logging::logMessage(Logging::kError, "'%s' resource pool exhausted (available Refs in total: %u)!", p_Info.name,
                        p_Data.size());
    return Ref();
  }
  const uint32_t id = p_Data.freeIds.back();
  p_Data.freeIds.pop_back();
  p_Data.names[id] = p_NameHash;
  p_Data.flags[id] = kResourceFlagAlive;
  return Ref(id, p_Data.generations[id], ResType);
}

template <uint16_t ResType>
void releaseToPool(ResourceDataBase<ResType>& p_Data, const Ref& p_Ref)
{
  const uint32_t id = p_Ref.d.id;
  p_Data.flags[id] = 0u;
  p_Data.names[id] = 0u;
  // Handles of the old generation are stale from here on; the invalid generation is never handed out.
  uint16_t generation = static_cast<uint16_t>(p_Data.generations[id] + 1u);
  if (generation == kInvalidGenerationId)
    generation = 0u;
  p_Data.generations[id] = generation;
  p_Data.freeIds.push_back(id);
}

bool isAlive(uint8_t p_Flags)
{
  return (p_Flags & kResourceFlagAlive) != 0u;
}

VkBufferUsageFlags getUsageFlags(uint8_t p_BufferType)
{
  VkBufferUsageFlags usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
  switch (p_BufferType)
  {
  case BufferType::kVertex:
    return usage | VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
  case BufferType::kIndex16:
  case BufferType::kIndex32:
    return usage | VK_BUFFER_USAGE_INDEX_BUFFER_BIT;
  case BufferType::kUniform:
    return usage | VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
  case BufferType::kStorage:
    return usage | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
  case BufferType::kStorageIndirect:
    return usage | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_INDIRECT_BUFFER_BIT;
  default:
    return usage;
  }
}

bool isHostReadable(uint8_t p_MemoryClass)
{
  return p_MemoryClass == MemoryClass::kGpuToCpu;
}

// The first memory type allowed by p_TypeBits that has p_Preferred, else one that has p_Required.
uint32_t findMemoryType(uint32_t p_TypeBits, VkMemoryPropertyFlags p_Required, VkMemoryPropertyFlags p_Preferred)
{
  VkPhysicalDeviceMemoryProperties properties;
  vkGetPhysicalDeviceMemoryProperties(Vulkan::physicalDevice, &properties);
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

void createVulkanObjects(BufferData& p_Data, uint32_t p_Id)
{
  VkBufferCreateInfo bufferInfo = {};
  bufferInfo.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
  bufferInfo.size = p_Data.descSizeInBytes[p_Id];
  bufferInfo.usage = getUsageFlags(p_Data.descBufferType[p_Id]);
  bufferInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  VkBuffer buffer = VK_NULL_HANDLE;
  VkResult result = vkCreateBuffer(Vulkan::device, &bufferInfo, Vulkan::allocationCallbacks, &buffer);
  if (result != VK_SUCCESS)
  {
    Logging::logMessage(Logging::kRenderError, "vkCreateBuffer failed (VkResult %d)", int(result));
    return;
  }

  VkMemoryRequirements requirements;
  vkGetBufferMemoryRequirements(Vulkan::device, buffer, &requirements);
  const bool hostReadable = isHostReadable(p_Data.descMemoryClass[p_Id]);
  const uint32_t memoryType =
      hostReadable ? findMemoryType(requirements.memoryTypeBits,
                                    VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
                                    VK_MEMORY_PROPERTY_HOST_CACHED_BIT)
                   : findMemoryType(requirements.memoryTypeBits, 0u, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
  VkMemoryAllocateInfo allocateInfo = {};
  allocateInfo.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
  allocateInfo.allocationSize = requirements.size;
  allocateInfo.memoryTypeIndex = memoryType;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  result = VK_ERROR_OUT_OF_DEVICE_MEMORY;
  if (memoryType != UINT32_MAX)
    result = vkAllocateMemory(Vulkan::device, &allocateInfo, Vulkan::allocationCallbacks, &memory);
  if (result == VK_SUCCESS)
    result = vkBindBufferMemory(Vulkan::device, buffer, memory, 0u);
  void* mappedMemory = nullptr;
  if (result == VK_SUCCESS && hostReadable)
    result = vkMapMemory(Vulkan::device, memory, 0u, VK_WHOLE_SIZE, 0u, &mappedMemory);
  if (result != VK_SUCCESS)
  {
    Logging::logMessage(Logging::kRenderError, "Failed to allocate buffer memory (VkResult %d)", int(result));
    vkFreeMemory(Vulkan::device, memory, Vulkan::allocationCallbacks);
    vkDestroyBuffer(Vulkan::device, buffer, Vulkan::allocationCallbacks);
    return;
  }

  p_Data.vulkanBuffer[p_Id] = buffer;
  p_Data.vulkanGpuMemoryAllocationInfo[p_Id] = {memory, requirements.size, mappedMemory};
  p_Data.flags[p_Id] |= kResourceFlagInternalResourcesCreated;
}
} // namespace

ImageData& ImageData::get()
{
  static ImageData data;
  return data;
}

BufferData& BufferData::get()
{
  static BufferData data;
  return data;
}

void BufferData::resize(uint32_t p_Count)
{
  ResourceDataBase::resize(p_Count);
  descBufferType.resize(p_Count);
  descMemoryClass.resize(p_Count);
  descLifetime.resize(p_Count);
  descSizeInBytes.resize(p_Count);
  vulkanBuffer.resize(p_Count);
  vulkanGpuMemoryAllocationInfo.resize(p_Count);
}

const char* ResourceManager::getTypeName(uint16_t p_TypeId)
{
  return getTypeInfo(p_TypeId).name;
}

Ref ResourceManager::createResource(uint16_t p_TypeId, const char* p_Name)
{
  const ResourceTypeInfo info = getTypeInfo(p_TypeId);
  const Foundation::Name name(p_Name);
  const uint64_t key = nameKey(p_TypeId, name.m_Hash);
  if (getNameMap().count(key) != 0u)
    Logging::logMessage(Logging::kDebug,
                        "Resource named '%s' of type '%s' already existing. This is perfectly fine, but be sure "
                        "to check if this is actually intended!",
                        p_Name, info.name);

  Ref ref;
  if (p_TypeId == ResourceType::kImage)
    ref = allocateFromPool(ImageData::get(), info, name.m_Hash);
  else if (p_TypeId == ResourceType::kBuffer)
    ref = allocateFromPool(BufferData::get(), info, name.m_Hash);
  else
    TESSELR_ASSERT(false && "Resource type keeps no data");

  if (ref.d.id != kInvalidId)
    getNameMap()[key] = ref;
  return ref;
}

Ref ResourceManager::createResource(const char* p_Name, const BufferDesc& p_Desc)
{
  const Ref ref = createResource(ResourceType::kBuffer, p_Name);
  if (ref.d.id == kInvalidId)
    return ref;
  BufferData& data = BufferData::get();
  data.descBufferType[ref.d.id] = p_Desc.bufferType;
  data.descMemoryClass[ref.d.id] = p_Desc.memoryClass;
  data.descLifetime[ref.d.id] = p_Desc.lifetime;
  data.descSizeInBytes[ref.d.id] = p_Desc.sizeInBytes;
  return ref;
}

void ResourceManager::destroyResource(const Ref& p_Ref)
{
  if (p_Ref.d.typeId == ResourceType::kImage)
  {
    ImageData& data = ImageData::get();
    if (!data.checkRef(p_Ref) || !isAlive(data.flags[p_Ref.d.id]))
      return;
    getNameMap().erase(nameKey(p_Ref.d.typeId, data.names[p_Ref.d.id]));
    releaseToPool(data, p_Ref);
  }
  else if (p_Ref.d.typeId == ResourceType::kBuffer)
  {
    BufferData& data = BufferData::get();
    if (!data.checkRef(p_Ref) || !isAlive(data.flags[p_Ref.d.id]))
      return;
    if (data.descLifetime[p_Ref.d.id] == Lifetime::kStatic)
      Logging::logMessage(Logging::kWarning, "Trying to free *static* buffer resource. Please check if this is "
                                             "actually intended or if it's a memory leak.");
    Buffer::destroyInternalResources(p_Ref);
    getNameMap().erase(nameKey(p_Ref.d.typeId, data.names[p_Ref.d.id]));
    releaseToPool(data, p_Ref);
  }
  else
  {
    TESSELR_ASSERT(false && "Resource type keeps no data");
  }
}

Ref ResourceManager::getResourceByName(uint16_t p_TypeId, const char* p_Name)
{
  const auto it = getNameMap().find(nameKey(p_TypeId, Foundation::hashName(p_Name)));
  return it != getNameMap().end() ? it->second : Ref();
}

void Buffer::createInternalResources(const Ref* p_BufferRefs, uint32_t p_Count)
{
  BufferData& data = BufferData::get();
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    const Ref& ref = p_BufferRefs[i];
    if (!data.checkRef(ref) || !isAlive(data.flags[ref.d.id]))
      continue;
    {
      Foundation::ReadLockGuard nameTableLock(&Foundation::NameTable::getLock());
      Logging::logMessage(Logging::kDebug, "Creating internal resources for buffer '%s'",
                          Foundation::NameTable::getString(data.names[ref.d.id]));
    }
    if ((data.flags[ref.d.id] & kResourceFlagInternalResourcesCreated) == 0u)
      createVulkanObjects(data, ref.d.id);
  }
}

void Buffer::destroyInternalResources(const Ref& p_BufferRef)
{
  BufferData& data = BufferData::get();
  if (!data.checkRef(p_BufferRef) || (data.flags[p_BufferRef.d.id] & kResourceFlagInternalResourcesCreated) == 0u)
    return;
  GpuMemoryAllocationInfo& allocation = data.vulkanGpuMemoryAllocationInfo[p_BufferRef.d.id];
  if (allocation.mappedMemory != nullptr)
    vkUnmapMemory(Vulkan::device, allocation.memory);
  vkDestroyBuffer(Vulkan::device, data.vulkanBuffer[p_BufferRef.d.id], Vulkan::allocationCallbacks);
  vkFreeMemory(Vulkan::device, allocation.memory, Vulkan::allocationCallbacks);
  allocation = {};
  data.vulkanBuffer[p_BufferRef.d.id] = VK_NULL_HANDLE;
  data.flags[p_BufferRef.d.id] &= static_cast<uint8_t>(~kResourceFlagInternalResourcesCreated);
}

void* Buffer::getMappedMemory(const Ref& p_BufferRef)
{
  using ResourceData = BufferData;
  if (!ResourceData::get().checkRef(p_BufferRef))
    return nullptr;
  TESSELR_ASSERT(SOA(vulkanGpuMemoryAllocationInfo, p_BufferRef).mappedMemory != nullptr && "Memory is not mappable");
  return SOA(vulkanGpuMemoryAllocationInfo, p_BufferRef).mappedMemory;
}
} // namespace Tessel::Renderer::Resources
