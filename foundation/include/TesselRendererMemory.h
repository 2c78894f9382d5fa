#pragma once
// Named TLSF heaps with allocation tracking.
//
// Each heap is one pool obtained once from malloc (in a leak-checked build mapped beside the
// checker's heap, see TesselRendererPlatformPoolMemory.h) and divided by TLSF; every block
// it hands out carries a 16-byte AllocationMetaData header directly below the user
// pointer, and live blocks are listed in a 64000-slot allocation table that the
// error report and the statistics window read without locking.

#include "TesselRendererFoundationMutex.h"
#include "TesselRendererFoundationTlsf.h"
#include "TesselRendererLogging.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace Tessel::Renderer::Memory
{
// Heap tags: the tag chooses the heap at compile time.
struct MainAllocator
{
  static constexpr const char* kName = "Main";
  static constexpr uint64_t kPoolSize = 0x8000000ull;
};
struct STLAllocator
{
  static constexpr const char* kName = "STL";
  static constexpr uint64_t kPoolSize = 0x14000000ull;
};
struct STLStringAllocator
{
  static constexpr const char* kName = "STLString";
  static constexpr uint64_t kPoolSize = 0x800000ull;
};
struct LuaAllocator
{
  static constexpr const char* kName = "Lua";
  static constexpr uint64_t kPoolSize = 0x100000ull;
};
struct RapidJsonAllocator
{
  static constexpr const char* kName = "RapidJson";
  static constexpr uint64_t kPoolSize = 0x2000000ull;
};

struct AllocationMetaData
{
  uint32_t alignmentInBytes;
  uint32_t sizeInBytes;
  uint8_t category;
  uint8_t reserved[3];
  uint32_t allcationTableIdx;
};
static_assert(sizeof(AllocationMetaData) == 16u, "The block header layout is read by the statistics");

class TlsfAllocator
{
public:
  static constexpr uint32_t kAllocationTableSlotCount = 64000u;
  static constexpr uint32_t kUntracked = 0xFFFFFFFFu;
  static constexpr uint32_t kHeaderSize = 16u;

  TlsfAllocator() = default;
  // The table belongs to the heap, the pool to whoever provided it.
  ~TlsfAllocator();
  TlsfAllocator(const TlsfAllocator&) = delete;
  TlsfAllocator& operator=(const TlsfAllocator&) = delete;

  // Builds the heap over p_Mem (p_MemorySize bytes) and obtains its table; a null pool
  // reports the assertion and leaves a heap whose every allocation fails.
  void init(const char* p_Name, void* p_Mem, uint64_t p_MemorySize);

  void* allocate(uint32_t p_SizeInBytes);
  void* allocateAligned(uint32_t p_SizeInBytes, uint32_t p_AlignmentInBytes);
  void* reallocate(void* p_Memory, uint32_t p_SizeInBytes);
  // As reallocate (a null p_Memory allocates), but a heap without room gives null without a
  // report: for callers that serve the request elsewhere.
  void* tryReallocate(void* p_Memory, uint32_t p_SizeInBytes);
  void free(void* p_Memory);
  // Whether p_Memory lies in this heap's pool.
  bool owns(const void* p_Memory) const
  {
    const uint8_t* memory = static_cast<const uint8_t*>(p_Memory);
    const uint8_t* base = static_cast<const uint8_t*>(m_Memory);
    return base != nullptr && memory >= base && memory < base + m_MemorySize;
  }

  // Header of a block this heap handed out.
  static AllocationMetaData* getMetaData(void* p_Memory)
  {
    return reinterpret_cast<AllocationMetaData*>(static_cast<uint8_t*>(p_Memory) - kHeaderSize);
  }
  // Smallest multiple of the alignment (at least 1) that is at least 16.
  static uint64_t headerSpan(uint32_t p_AlignmentInBytes)
  {
    // Powers of two, the usual case, without the division.
    if ((p_AlignmentInBytes & (p_AlignmentInBytes - 1u)) == 0u)
      return p_AlignmentInBytes > kHeaderSize ? p_AlignmentInBytes : kHeaderSize;
    return uint64_t(p_AlignmentInBytes) + 15u - (15u % p_AlignmentInBytes);
  }

  uint32_t m_AllocatedBytes[2] = {0u, 0u};
  uint32_t m_AllocationTableSize = 0u;
  uint32_t* m_MemoryTrackingAllocationTable = nullptr;
  const char* m_Name = "Unnamed";
  // Recursive; spins briefly before it sleeps, as the renderer's workers share the heaps.
  Foundation::RecursiveMutex m_Mutex;
  tlsf_t m_Tlsf = nullptr;
  uint64_t m_MemorySize = 0u;
  void* m_Memory = nullptr;

private:
  // Lists the block in the table when there is room, writes its header and counts it.
  void _track(AllocationMetaData* p_MetaData, uint32_t p_AlignmentInBytes, uint32_t p_SizeInBytes);
  // Removes the block from the table and the counters.
  void _untrack(AllocationMetaData* p_MetaData);
  void _count(uint32_t p_SizeInBytes, uint8_t p_Category, bool p_Add);
  void* _resize(void* p_Memory, uint32_t p_SizeInBytes);
  static void _checkMemoryArea(void* p_Mem)
  {
    TESSELR_ASSERT(p_Mem && "No memory area provided");
  }
  void _checkTable() const
  {
    TESSELR_ASSERT(nullptr != m_MemoryTrackingAllocationTable);
  }
};

namespace Internal
{
// Table upkeep. Inconsistencies are reported; no slot outside the table is ever touched.

// Appends the header offset at the end of the table; the caller checked there is room.
inline uint32_t trackAllocation(uint32_t* p_AllocationTable, uint32_t& p_AllocationTableSize, uint32_t p_HeaderOffset)
{
  const uint32_t allocationTableIndex = p_AllocationTableSize++;
  TESSELR_ASSERT(p_AllocationTable[allocationTableIndex] == (uint32_t)-1);
  p_AllocationTable[allocationTableIndex] = p_HeaderOffset;
  return allocationTableIndex;
}

// Frees the slot of a tracked block by moving the last used slot into it.
inline void untrackAllocation(uint32_t* p_AllocationTable, uint32_t& p_AllocationTableSize, uint8_t* p_MemoryBase,
                              uint64_t p_MemorySize, AllocationMetaData* metaData)
{
  if (p_AllocationTableSize < 2u)
  {
    TESSELR_ASSERT(p_AllocationTableSize > 0u);
    TESSELR_ASSERT(metaData->allcationTableIdx == 0u);
    p_AllocationTable[0] = TlsfAllocator::kUntracked;
  }
  else
  {
    const uint32_t lastIndex = p_AllocationTableSize - 1u;
    const uint32_t lastOffset = p_AllocationTable[lastIndex];
    // A slot pointing outside the pool cannot be followed.
    AllocationMetaData* lastMetaData = uint64_t(lastOffset) + sizeof(AllocationMetaData) <= p_MemorySize
                                           ? reinterpret_cast<AllocationMetaData*>(p_MemoryBase + lastOffset)
                                           : nullptr;
    if (lastMetaData != nullptr)
      TESSELR_ASSERT(lastMetaData->allcationTableIdx == p_AllocationTableSize - 1u);
    const uint32_t index = metaData->allcationTableIdx;
    if (index < lastIndex)
    {
      p_AllocationTable[index] = lastOffset;
      if (lastMetaData != nullptr)
        lastMetaData->allcationTableIdx = index;
    }
    p_AllocationTable[lastIndex] = TlsfAllocator::kUntracked;
  }
  if (p_AllocationTableSize > 0u)
    --p_AllocationTableSize;
}

// A header alignment of 0 gives no span; such a block is left alone.
inline bool checkAlignment(uint32_t p_AlignmentInBytes)
{
  TESSELR_ASSERT(p_AlignmentInBytes > 0u);
  return p_AlignmentInBytes > 0u;
}

// An aligned request of 0 is served with alignment 1.
inline uint32_t checkRequestedAlignment(uint32_t p_AlignmentInBytes)
{
  TESSELR_ASSERT(p_AlignmentInBytes > 0u && "Alignment has to be > 0");
  return p_AlignmentInBytes > 0u ? p_AlignmentInBytes : 1u;
}
} // namespace Internal

namespace Internal
{
template <typename Tag>
inline std::atomic<TlsfAllocator*> g_Allocator{nullptr};
} // namespace Internal

// One-time creation of the heap of Tag: its pool, TLSF over it, the table.
TlsfAllocator* createAllocatorInstance(const char* p_Name, uint64_t p_PoolSize);

template <typename Tag>
void createAllocator()
{
  Internal::g_Allocator<Tag>.store(createAllocatorInstance(Tag::kName, Tag::kPoolSize), std::memory_order_release);
}

template <typename Tag>
TlsfAllocator* ensureAllocator()
{
  // A heap is published only once it is complete; from then on every allocation finds it
  // here, without the once flag's bookkeeping.
  if (TlsfAllocator* allocator = Internal::g_Allocator<Tag>.load(std::memory_order_acquire))
    return allocator;
  static std::once_flag onceFlag;
  std::call_once(onceFlag, &createAllocator<Tag>);
  return Internal::g_Allocator<Tag>.load(std::memory_order_acquire);
}

// The heap of Tag when it exists; freeing never creates a heap.
template <typename Tag>
TlsfAllocator* getAllocator()
{
  return Internal::g_Allocator<Tag>.load(std::memory_order_acquire);
}

template <typename Tag>
void* allocate(uint32_t p_SizeInBytes)
{
  return ensureAllocator<Tag>()->allocate(p_SizeInBytes);
}

template <typename Tag>
void* allocateAligned(uint32_t p_SizeInBytes, uint32_t p_AlignmentInBytes)
{
  return ensureAllocator<Tag>()->allocateAligned(p_SizeInBytes, p_AlignmentInBytes);
}

template <typename Tag>
void* reallocate(void* p_Memory, uint32_t p_SizeInBytes)
{
  if (p_SizeInBytes == 0u)
  {
    if (TlsfAllocator* allocator = getAllocator<Tag>())
      allocator->free(p_Memory);
    return nullptr;
  }
  return ensureAllocator<Tag>()->reallocate(p_Memory, p_SizeInBytes);
}

template <typename Tag>
void free(void* p_Memory)
{
  if (p_Memory == nullptr)
    return;
  if (TlsfAllocator* allocator = getAllocator<Tag>())
    allocator->free(p_Memory);
}

// Ensures the five heaps and appends them to the registry: Main, STL, STLString, Lua, RapidJson.
void registerAllocators();
// Makes those five heaps now, each with its whole pool, for a program to call first: a pool that
// an address-space limit leaves no room for is found where the program can still end with its
// line, not by an allocation somewhere later that can only throw. Empty when every pool is
// there, else which one is not ("the 320 MB heap 'STL' could not be reserved").
std::string reserveHeaps();

// The Vulkan back end's heap (256 MiB), first in the registry.
TlsfAllocator* createVulkanAllocator();
} // namespace Tessel::Renderer::Memory
