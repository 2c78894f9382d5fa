#pragma once
// Linear allocators (the "Frame Allocator" for scoped scratch memory and the
// "Name Allocator" behind the name table) and the allocator faces that rapidjson
// and containers use.

#include "TesselRendererFoundationAllocatorAdaptors.h"
#include "TesselRendererFoundationContainers.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Tessel::Renderer::Memory
{
// Hands out offsets into a block it does not own; memory comes back by restoring a
// saved offset or by resetting. 0xFFFFFFFF is never a valid offset.
class LinearAllocator
{
public:
  static constexpr uint32_t kInvalidOffset = 0xFFFFFFFFu;

  uint32_t allocate(uint32_t p_SizeInBytes, uint32_t p_Alignment);
  uint32_t tryAllocate(uint32_t p_SizeInBytes, uint32_t p_Alignment);
  void pushOffset();
  void popOffset();
  void reset();

  const char* m_Name = "Unnamed";
  uint32_t m_Capacity = 0u;
  uint32_t m_Offset = 0u;
  uint32_t m_StartOffset = 0u;
  Foundation::Vector<uint32_t> m_OffsetStack;
};

namespace Internal
{
extern LinearAllocator g_FrameAllocator;
extern uint8_t* g_FrameAllocatorMemory;
} // namespace Internal

// Sets up the 32 MiB Frame Allocator; must run once before the first frame allocation.
void initFrameAllocator();
// Returns the Frame Allocator's block to the process heap.
void shutdownFrameAllocator();
// Scratch memory from the Frame Allocator; null after the failure has been logged.
void* frameAllocate(uint32_t p_SizeInBytes, uint32_t p_Alignment);

// Saves the Frame Allocator's offset and restores it on every way out of the scope.
class FrameScope
{
public:
  FrameScope() { Internal::g_FrameAllocator.pushOffset(); }
  ~FrameScope() { Internal::g_FrameAllocator.popOffset(); }
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;
};

// Allocator over the Frame Allocator; storage is abandoned and comes back with the scope.
class FrameAllocatorAdaptor
{
public:
  void* allocate(size_t p_SizeInBytes, size_t p_Alignment, size_t /*p_AlignmentOffset*/)
  {
    return frameAllocate(static_cast<uint32_t>(p_SizeInBytes), p_Alignment > 16u ? static_cast<uint32_t>(p_Alignment) : 4u);
  }
  void deallocate(void*, size_t) {}
};

// A byte vector on the Frame Allocator: lives inside one FrameScope. Growth zero-fills;
// when the Frame Allocator cannot supply the storage the vector keeps its old size.
class FrameVector
{
public:
  // false when the storage could not be had (the failure has been logged).
  bool resize(uint32_t p_Size);
  uint8_t* data() { return m_Data; }
  const uint8_t* data() const { return m_Data; }
  uint32_t size() const { return m_Size; }
  uint32_t capacity() const { return m_Capacity; }

private:
  uint8_t* m_Data = nullptr;
  uint32_t m_Size = 0u;
  uint32_t m_Capacity = 0u;
};
} // namespace Tessel::Renderer::Memory

namespace Tessel::Renderer::Foundation
{
// rapidjson's base allocator over the "RapidJson" heap. rapidjson writes through whatever its
// allocator gives, so a request the heap has no room for (a document larger than the heap) is
// served by the system heap instead of failing; each block is freed where it came from.
class RapidJsonBaseAllocator
{
  static constexpr size_t kLargestHeapBlock = 0x7FFFFFFFu;

public:
  static const bool kNeedFree = true;
  void* Malloc(size_t p_Size)
  {
    if (p_Size == 0u)
      return nullptr;
    if (p_Size <= kLargestHeapBlock)
      if (void* memory = Memory::ensureAllocator<Memory::RapidJsonAllocator>()->tryReallocate(nullptr, uint32_t(p_Size)))
        return memory;
    return std::malloc(p_Size);
  }
  void* Realloc(void* p_Original, size_t p_OriginalSize, size_t p_NewSize)
  {
    if (p_Original == nullptr)
      return Malloc(p_NewSize);
    if (p_NewSize == 0u)
    {
      Free(p_Original);
      return nullptr;
    }
    Memory::TlsfAllocator* heap = Memory::getAllocator<Memory::RapidJsonAllocator>();
    if (heap == nullptr || !heap->owns(p_Original))
      return std::realloc(p_Original, p_NewSize);
    if (p_NewSize <= kLargestHeapBlock)
      if (void* memory = heap->tryReallocate(p_Original, uint32_t(p_NewSize)))
        return memory;
    void* memory = std::malloc(p_NewSize);
    if (memory == nullptr)
      return nullptr;
    memcpy(memory, p_Original, p_OriginalSize < p_NewSize ? p_OriginalSize : p_NewSize);
    heap->free(p_Original);
    return memory;
  }
  static void Free(void* p_Memory)
  {
    if (p_Memory == nullptr)
      return;
    Memory::TlsfAllocator* heap = Memory::getAllocator<Memory::RapidJsonAllocator>();
    if (heap != nullptr && heap->owns(p_Memory))
      heap->free(p_Memory);
    else
      std::free(p_Memory);
  }
  bool operator==(const RapidJsonBaseAllocator&) const { return true; }
  bool operator!=(const RapidJsonBaseAllocator&) const { return false; }
};
} // namespace Tessel::Renderer::Foundation
