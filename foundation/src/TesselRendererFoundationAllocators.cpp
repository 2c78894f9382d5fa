/*
 * Hands out frame memory by moving one offset forward through a single block, so nothing is freed
 * piece by piece. LinearAllocator works in offsets alone; frameAllocate adds them to the block's
 * address, which initFrameAllocator must have set up first. FrameVector builds a growing byte
 * array on top.
 */
#include "TesselRendererFoundationAllocators.h"

#include <cstdlib>

namespace Tessel::Renderer::Memory
{
namespace Internal
{
LinearAllocator g_FrameAllocator;
uint8_t* g_FrameAllocatorMemory = nullptr;
} // namespace Internal

namespace
{
constexpr uint32_t kFrameAllocatorCapacity = 0x2000000u;

// The first allocation starts at 0; every later one moves up by at least one
// alignment step, even when the offset is already aligned.
uint32_t computeStart(uint32_t p_Offset, uint32_t p_Alignment)
{
  // With alignment 16, offset 10 gives 26 & ~15 = 16, and offset 16 gives 32. The mask works only
  // for powers of two.
  return p_Offset == 0u ? 0u : (p_Offset + p_Alignment) & ~(p_Alignment - 1u);
}
} // namespace

uint32_t LinearAllocator::tryAllocate(uint32_t p_SizeInBytes, uint32_t p_Alignment)
{
  const uint64_t start = computeStart(m_Offset, p_Alignment);
  const uint64_t end = start + p_SizeInBytes;
  // Computed in 64 bits: a request near 4 GiB must fail, not wrap around into range.
  if (end > 0xFFFFFFFFu || end - m_StartOffset > m_Capacity || start == kInvalidOffset)
    return kInvalidOffset;
  // The offset moves only on success, so a refused request leaves room for a smaller one.
  m_Offset = static_cast<uint32_t>(end);
  return static_cast<uint32_t>(start);
}

uint32_t LinearAllocator::allocate(uint32_t p_SizeInBytes, uint32_t p_Alignment)
{
  const uint32_t offset = tryAllocate(p_SizeInBytes, p_Alignment);
  if (offset == kInvalidOffset)
    Logging::logMessage(Logging::kError, "Linear allocator '%s' failed to allocate memory...", m_Name);
  return offset;
}

void LinearAllocator::pushOffset()
{
  m_OffsetStack.push_back(m_Offset);
}

// Pops pair with pushes, last in first out. Whatever was allocated since the matching push may be
// handed out again.
void LinearAllocator::popOffset()
{
  TESSELR_ASSERT(false == m_OffsetStack.empty());
  if (m_OffsetStack.empty())
    return;
  m_Offset = m_OffsetStack.back();
  m_OffsetStack.pop_back();
}

void LinearAllocator::reset()
{
  m_Offset = m_StartOffset;
  // Saved offsets go too, so a push made before the reset has no matching pop after it.
  m_OffsetStack.clear();
}

void initFrameAllocator()
{
  LinearAllocator& allocator = Internal::g_FrameAllocator;
  allocator.m_Name = "Frame Allocator";
  allocator.m_Capacity = kFrameAllocatorCapacity;
  allocator.m_Offset = 0u;
  allocator.m_StartOffset = 0u;
  allocator.m_OffsetStack.clear();
  // A repeated init keeps the existing block and just starts over at offset 0.
  if (Internal::g_FrameAllocatorMemory == nullptr)
    Internal::g_FrameAllocatorMemory = static_cast<uint8_t*>(malloc(kFrameAllocatorCapacity));
  uint8_t* memory = Internal::g_FrameAllocatorMemory;
  TESSELR_ASSERT(nullptr != memory);
}

void shutdownFrameAllocator()
{
  ::free(Internal::g_FrameAllocatorMemory);
  Internal::g_FrameAllocatorMemory = nullptr;
  Internal::g_FrameAllocator.reset();
}

void* frameAllocate(uint32_t p_SizeInBytes, uint32_t p_Alignment)
{
  uint8_t* memory = Internal::g_FrameAllocatorMemory;
  TESSELR_ASSERT(nullptr != memory);
  if (memory == nullptr)
    return nullptr;
  const uint32_t offset = Internal::g_FrameAllocator.allocate(p_SizeInBytes, p_Alignment);
  return offset == LinearAllocator::kInvalidOffset ? nullptr : memory + offset;
}

bool FrameVector::resize(uint32_t p_Size)
{
  if (p_Size <= m_Capacity)
  {
    if (p_Size > m_Size)
      memset(m_Data + m_Size, 0, p_Size - m_Size);
    m_Size = p_Size;
    return true;
  }
  // Growth doubles the size in use, not the capacity: from 10 bytes, resize(12) reserves 20 and
  // resize(50) reserves 50.
  const uint64_t doubled = m_Size == 0u ? 1u : uint64_t(m_Size) * 2u;
  const uint32_t capacity = static_cast<uint32_t>(std::min<uint64_t>(std::max<uint64_t>(p_Size, doubled), 0xFFFFFFFFu));
  uint8_t* storage = static_cast<uint8_t*>(FrameAllocatorAdaptor().allocate(capacity, 1u, 0u));
  // A failed growth leaves data, size and capacity as they were.
  if (storage == nullptr)
    return false;
  if (m_Size > 0u)
    memcpy(storage, m_Data, m_Size);
  memset(storage + m_Size, 0, p_Size - m_Size);
  m_Data = storage;
  m_Size = p_Size;
  m_Capacity = capacity;
  return true;
}
} // namespace Tessel::Renderer::Memory
