#include "TesselRendererMemory.h"

#include "TesselRendererLogging.h"
#include "TesselRendererMemoryRegistry.h"
#include "platform/TesselRendererPlatformPoolMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Tessel::Renderer::Memory
{
namespace Internal
{
Tessel::Renderer::Foundation::Vector<TlsfAllocator*> g_RegisteredAllocators;
} // namespace Internal

namespace
{
constexpr uint32_t kAllocationTableBytes = TlsfAllocator::kAllocationTableSlotCount * sizeof(uint32_t);
constexpr uint8_t kDefaultCategory = 1u;
constexpr uint64_t kVulkanPoolSize = 0x10000000ull;
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "_track writes the header as two little-endian words");
} // namespace

TlsfAllocator::~TlsfAllocator()
{
  ::free(m_MemoryTrackingAllocationTable);
}

void TlsfAllocator::init(const char* p_Name, void* p_Mem, uint64_t p_MemorySize)
{
  _checkMemoryArea(p_Mem);
  m_Name = "Unnamed";
  m_Memory = p_Mem;
  m_MemorySize = p_MemorySize;
  // Without a pool there is no TLSF instance, and every allocation fails as on exhaustion.
  m_Tlsf = p_Mem ? tlsf_create_with_pool(p_Mem, static_cast<size_t>(p_MemorySize)) : nullptr;

  m_AllocatedBytes[0] = 0u;
  m_AllocatedBytes[1] = 0u;
  m_MemoryTrackingAllocationTable = static_cast<uint32_t*>(::malloc(kAllocationTableBytes));
  _checkTable();
  if (m_MemoryTrackingAllocationTable != nullptr)
    std::fill_n(m_MemoryTrackingAllocationTable, kAllocationTableSlotCount, kUntracked);
  m_AllocationTableSize = 0u;
  m_Name = p_Name;
}

void TlsfAllocator::_count(uint32_t p_SizeInBytes, uint8_t p_Category, bool p_Add)
{
  const uint32_t size = p_Add ? p_SizeInBytes : 0u - p_SizeInBytes;
  m_AllocatedBytes[0] += size;
  if (p_Category < 2u)
    m_AllocatedBytes[p_Category] += size;
}

void TlsfAllocator::_track(AllocationMetaData* p_MetaData, uint32_t p_AlignmentInBytes, uint32_t p_SizeInBytes)
{
  uint32_t index = kUntracked;
  if (m_MemoryTrackingAllocationTable != nullptr && m_AllocationTableSize < kAllocationTableSlotCount)
  {
    const uint32_t headerOffset =
        static_cast<uint32_t>(reinterpret_cast<uint8_t*>(p_MetaData) - static_cast<uint8_t*>(m_Memory));
    index = Internal::trackAllocation(m_MemoryTrackingAllocationTable, m_AllocationTableSize, headerOffset);
  }
  // Two 8-byte stores straight into the block: a header put together on the stack and copied
  // over is read back in wider pieces than it was written in, which the processor cannot
  // forward, and field by field it takes six stores.
  const uint64_t words[2] = {uint64_t(p_AlignmentInBytes) | (uint64_t(p_SizeInBytes) << 32u),
                             uint64_t(kDefaultCategory) | (uint64_t(index) << 32u)};
  memcpy(p_MetaData, words, sizeof(words));
  _count(p_SizeInBytes, kDefaultCategory, true);
  Platform::notePoolMemoryUsedUpTo(m_Memory, reinterpret_cast<uint8_t*>(p_MetaData) + kHeaderSize + p_SizeInBytes);
}

void TlsfAllocator::_untrack(AllocationMetaData* p_MetaData)
{
  if (m_MemoryTrackingAllocationTable != nullptr && p_MetaData->allcationTableIdx != kUntracked)
    Internal::untrackAllocation(m_MemoryTrackingAllocationTable, m_AllocationTableSize,
                                static_cast<uint8_t*>(m_Memory), m_MemorySize, p_MetaData);
  _count(p_MetaData->sizeInBytes, p_MetaData->category, false);
}

void* TlsfAllocator::allocate(uint32_t p_SizeInBytes)
{
  std::lock_guard<Foundation::RecursiveMutex> lock(m_Mutex);
  void* block = m_Tlsf ? tlsf_malloc(m_Tlsf, size_t(p_SizeInBytes) + kHeaderSize) : nullptr;
  if (block == nullptr)
  {
    Logging::logMessage(Logging::kError, "TLSF allocator '%s' failed to allocate memory...", m_Name);
    return nullptr;
  }
  _track(static_cast<AllocationMetaData*>(block), 1u, p_SizeInBytes);
  return static_cast<uint8_t*>(block) + kHeaderSize;
}

void* TlsfAllocator::allocateAligned(uint32_t p_SizeInBytes, uint32_t p_AlignmentInBytes)
{
  std::lock_guard<Foundation::RecursiveMutex> lock(m_Mutex);
  const uint32_t alignment = Internal::checkRequestedAlignment(p_AlignmentInBytes);
  const uint64_t span = headerSpan(alignment);
  void* block = m_Tlsf ? tlsf_memalign(m_Tlsf, alignment, size_t(p_SizeInBytes) + span) : nullptr;
  if (block == nullptr)
  {
    Logging::logMessage(Logging::kError, "TLSF allocator '%s' failed to allocate memory...", m_Name);
    return nullptr;
  }
  uint8_t* memory = static_cast<uint8_t*>(block) + span;
  _track(getMetaData(memory), alignment, p_SizeInBytes);
  return memory;
}

void TlsfAllocator::free(void* p_Memory)
{
  if (p_Memory == nullptr || m_Tlsf == nullptr)
    return;
  AllocationMetaData* metaData = getMetaData(p_Memory);
  // The caller's block is the caller's: its header can be on its way before the lock is held.
  __builtin_prefetch(metaData, 1);
  // So can the size word of the block that follows it in the pool, which TLSF reads and
  // rewrites when it returns the block: its place follows from the header's alignment and
  // size, which only the owner of the block writes (other frees rewrite the table index
  // beside them).
  uint32_t alignmentAndSize[2];
  memcpy(alignmentAndSize, metaData, sizeof(alignmentAndSize));
  if (alignmentAndSize[0] > 0u)
    __builtin_prefetch(static_cast<uint8_t*>(p_Memory) +
                           ((uint64_t(alignmentAndSize[1]) + kHeaderSize + 7u) & ~uint64_t(7u)) - kHeaderSize,
                       1);
  std::lock_guard<Foundation::RecursiveMutex> lock(m_Mutex);
  // Without a span the block start is unknown: the block stays live, listed and counted.
  if (!Internal::checkAlignment(metaData->alignmentInBytes))
    return;
  // The header of the block in the last slot is rewritten below, usually a cache miss: TLSF
  // returns the block while it is fetched. TLSF reuses the freed block's first bytes, so the
  // header is read first.
  const bool tracked = m_MemoryTrackingAllocationTable != nullptr && metaData->allcationTableIdx != kUntracked;
  if (tracked && m_AllocationTableSize > 0u)
    __builtin_prefetch(static_cast<uint8_t*>(m_Memory) + m_MemoryTrackingAllocationTable[m_AllocationTableSize - 1u], 1);
  AllocationMetaData header;
  memcpy(&header, metaData, sizeof(header));
  // In the last slot the table names this very header, which must still be intact.
  const bool untrackFirst = tracked && header.allcationTableIdx + 1u >= m_AllocationTableSize;
  if (untrackFirst)
    _untrack(metaData);
  tlsf_free(m_Tlsf, static_cast<uint8_t*>(p_Memory) - headerSpan(header.alignmentInBytes));
  if (!untrackFirst)
  {
    if (tracked)
      Internal::untrackAllocation(m_MemoryTrackingAllocationTable, m_AllocationTableSize,
                                  static_cast<uint8_t*>(m_Memory), m_MemorySize, &header);
    _count(header.sizeInBytes, header.category, false);
  }
}

void* TlsfAllocator::reallocate(void* p_Memory, uint32_t p_SizeInBytes)
{
  if (p_SizeInBytes == 0u)
  {
    free(p_Memory);
    return nullptr;
  }
  std::lock_guard<Foundation::RecursiveMutex> lock(m_Mutex);
  void* memory = _resize(p_Memory, p_SizeInBytes);
  if (memory == nullptr)
    Logging::logMessage(Logging::kError, "TLSF allocator '%s' failed to re-allocate memory...", m_Name);
  return memory;
}

void* TlsfAllocator::tryReallocate(void* p_Memory, uint32_t p_SizeInBytes)
{
  std::lock_guard<Foundation::RecursiveMutex> lock(m_Mutex);
  return _resize(p_Memory, p_SizeInBytes);
}

// The old block stays live, listed and counted whenever this gives null.
void* TlsfAllocator::_resize(void* p_Memory, uint32_t p_SizeInBytes)
{
  if (m_Tlsf == nullptr)
    return nullptr;
  const size_t blockBytes = size_t(p_SizeInBytes) + kHeaderSize;
  if (p_Memory == nullptr)
  {
    void* block = tlsf_realloc(m_Tlsf, nullptr, blockBytes);
    if (block == nullptr)
      return nullptr;
    _track(static_cast<AllocationMetaData*>(block), 1u, p_SizeInBytes);
    return static_cast<uint8_t*>(block) + kHeaderSize;
  }

  AllocationMetaData* metaData = getMetaData(p_Memory);
  if (!Internal::checkAlignment(metaData->alignmentInBytes))
    return nullptr;
  const AllocationMetaData oldHeader = *metaData;
  const uint64_t span = headerSpan(oldHeader.alignmentInBytes);
  uint8_t* oldBlock = static_cast<uint8_t*>(p_Memory) - span;
  _untrack(metaData);

  void* block = nullptr;
  if (span == kHeaderSize)
  {
    block = tlsf_realloc(m_Tlsf, oldBlock, blockBytes);
  }
  else
  {
    // TLSF moves a block from its start, and the user data of a wider span would land
    // at the wrong distance from the new header; copy it across instead.
    block = tlsf_malloc(m_Tlsf, blockBytes);
    if (block != nullptr)
    {
      memcpy(static_cast<uint8_t*>(block) + kHeaderSize, p_Memory, std::min(oldHeader.sizeInBytes, p_SizeInBytes));
      tlsf_free(m_Tlsf, oldBlock);
    }
  }
  if (block == nullptr)
  {
    _track(metaData, oldHeader.alignmentInBytes, oldHeader.sizeInBytes);
    return nullptr;
  }
  _track(static_cast<AllocationMetaData*>(block), 1u, p_SizeInBytes);
  return static_cast<uint8_t*>(block) + kHeaderSize;
}

TlsfAllocator* createAllocatorInstance(const char* p_Name, uint64_t p_PoolSize)
{
  TlsfAllocator* allocator = new TlsfAllocator();
  allocator->init(p_Name, Platform::obtainPoolMemory(p_PoolSize), p_PoolSize);
  return allocator;
}

void registerAllocators()
{
  Internal::g_RegisteredAllocators.push_back(ensureAllocator<MainAllocator>());
  Internal::g_RegisteredAllocators.push_back(ensureAllocator<STLAllocator>());
  Internal::g_RegisteredAllocators.push_back(ensureAllocator<STLStringAllocator>());
  Internal::g_RegisteredAllocators.push_back(ensureAllocator<LuaAllocator>());
  Internal::g_RegisteredAllocators.push_back(ensureAllocator<RapidJsonAllocator>());
}

namespace
{
template <typename Tag>
bool hasPool(std::string& p_Missing)
{
  const TlsfAllocator* heap = ensureAllocator<Tag>();
  if (heap != nullptr && heap->m_Memory != nullptr)
    return true;
  p_Missing = "the " + std::to_string(Tag::kPoolSize >> 20u) + " MB heap '" + Tag::kName + "' could not be reserved";
  return false;
}
} // namespace

std::string reserveHeaps()
{
  std::string missing;
  // In the order of their size: the largest is the first an address-space limit refuses.
  (void)(hasPool<STLAllocator>(missing) && hasPool<MainAllocator>(missing) && hasPool<RapidJsonAllocator>(missing) &&
         hasPool<STLStringAllocator>(missing) && hasPool<LuaAllocator>(missing));
  return missing;
}

TlsfAllocator* createVulkanAllocator()
{
  Logging::logMessage(Logging::kInfo, "Creating Vulkan allocator with '%.2f' MB of available memory...",
                      double(kVulkanPoolSize) / (1024.0 * 1024.0));
  TlsfAllocator* allocator = createAllocatorInstance("Vulkan", kVulkanPoolSize);
  Internal::g_RegisteredAllocators.push_back(allocator);
  return allocator;
}
} // namespace Tessel::Renderer::Memory
