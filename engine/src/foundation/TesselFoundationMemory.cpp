/*
 * Allocates memory through malloc while counting live blocks and bytes, in total and, for blocks,
 * by category. Categorized allocations pass through DefaultMemoryAllocator, so they appear in both
 * counts, and a category can be told to fail its next allocations. The end of the file
 * instantiates the string templates that use the engine's allocator.
 */
#include "TesselFoundationMemory.h"

#include <atomic>
#include <cstdlib>

namespace Tessel::Core
{
namespace
{
// The header in front of every block keeps its size for the live-byte count.
constexpr size_t kHeaderSize = 16u;

// Relaxed atomics keep each counter exact by itself, but a reader may see the count and the bytes
// briefly out of step.
std::atomic<uint64_t> s_LiveCount{0u};
std::atomic<uint64_t> s_LiveBytes{0u};
std::atomic<uint64_t> s_CategoryLiveCount[kMemoryCategoryCount];
std::atomic<uint32_t> s_CategoryFailures[kMemoryCategoryCount];
} // namespace

void* DefaultMemoryAllocator::allocate(size_t p_Size, const char*, int, const char*)
{
  // The caller's pointer lies 16 bytes into the block: a request for 100 bytes takes 116 from
  // malloc and adds 100 to the live bytes.
  void* block = std::malloc(p_Size + kHeaderSize);
  if (block == nullptr)
    return nullptr;
  *static_cast<size_t*>(block) = p_Size;
  s_LiveCount.fetch_add(1u, std::memory_order_relaxed);
  s_LiveBytes.fetch_add(p_Size, std::memory_order_relaxed);
  return static_cast<char*>(block) + kHeaderSize;
}

void DefaultMemoryAllocator::deallocate(void* p_Memory)
{
  if (p_Memory == nullptr)
    return;
  // Steps back to the header, so only pointers from allocate may come here. The size must be read
  // before the block is freed.
  void* block = static_cast<char*>(p_Memory) - kHeaderSize;
  s_LiveCount.fetch_sub(1u, std::memory_order_relaxed);
  s_LiveBytes.fetch_sub(*static_cast<size_t*>(block), std::memory_order_relaxed);
  std::free(block);
}

uint64_t DefaultMemoryAllocator::getLiveAllocationCount()
{
  return s_LiveCount.load(std::memory_order_relaxed);
}

uint64_t DefaultMemoryAllocator::getLiveBytes()
{
  return s_LiveBytes.load(std::memory_order_relaxed);
}

namespace Detail
{
void* allocateCategorized(uint32_t p_Category, size_t p_Size)
{
  // A pending failure is used up and reported as null, just like exhausted memory, without
  // touching the live count.
  if (s_CategoryFailures[p_Category].load(std::memory_order_relaxed) > 0u)
  {
    s_CategoryFailures[p_Category].fetch_sub(1u, std::memory_order_relaxed);
    return nullptr;
  }
  void* memory = DefaultMemoryAllocator::allocate(p_Size);
  if (memory != nullptr)
    s_CategoryLiveCount[p_Category].fetch_add(1u, std::memory_order_relaxed);
  return memory;
}

// The block does not record its category, so the caller must pass the one it was allocated with,
// or two counts drift.
void freeCategorized(uint32_t p_Category, void* p_Memory)
{
  if (p_Memory == nullptr)
    return;
  s_CategoryLiveCount[p_Category].fetch_sub(1u, std::memory_order_relaxed);
  DefaultMemoryAllocator::deallocate(p_Memory);
}
} // namespace Detail

uint64_t getCategoryLiveAllocationCount(uint32_t p_Category)
{
  return p_Category < kMemoryCategoryCount ? s_CategoryLiveCount[p_Category].load(std::memory_order_relaxed) : 0u;
}
} // namespace Tessel::Core

namespace Tessel::Core
{
void failNextCategorizedAllocations(uint32_t p_Category, uint32_t p_Count)
{
  // Sets the number of pending failures rather than adding to it, so 0 cancels those left.
  if (p_Category < kMemoryCategoryCount)
    s_CategoryFailures[p_Category].store(p_Count, std::memory_order_relaxed);
}
} // namespace Tessel::Core

// Explicit instantiation emits these templates' code in this unit, where units that declare them
// extern can link to it.
template class std::basic_string<char, std::char_traits<char>, Tessel::Foundation::Memory::StlAllocator<char>>;
template Tessel::Foundation::String std::operator+(const Tessel::Foundation::String&, const Tessel::Foundation::String&);
template Tessel::Foundation::String std::operator+(const Tessel::Foundation::String&, const char*);
template Tessel::Foundation::String std::operator+(const char*, const Tessel::Foundation::String&);
template Tessel::Foundation::String std::operator+(Tessel::Foundation::String&&, const Tessel::Foundation::String&);
template Tessel::Foundation::String std::operator+(Tessel::Foundation::String&&, const char*);
