#pragma once
// Stateless adaptors through which every renderer container allocates from a named heap.

#include "TesselRendererMemory.h"

#include <cstddef>
#include <new>

namespace Tessel::Renderer::Foundation
{
// The heap is chosen by the tag at compile time; all adaptors of one tag are interchangeable.
template <typename Tag>
class EASTLAllocator
{
public:
  void* allocate(size_t p_SizeInBytes, int /*p_Flags*/ = 0)
  {
    return Memory::ensureAllocator<Tag>()->allocate(static_cast<uint32_t>(p_SizeInBytes));
  }
  void* allocate(size_t p_SizeInBytes, size_t p_Alignment, size_t /*p_AlignmentOffset*/, int /*p_Flags*/ = 0)
  {
    return Memory::ensureAllocator<Tag>()->allocateAligned(static_cast<uint32_t>(p_SizeInBytes),
                                                           static_cast<uint32_t>(p_Alignment));
  }
  void deallocate(void* p_Memory, size_t /*p_SizeInBytes*/)
  {
    Memory::free<Tag>(p_Memory);
  }
  bool operator==(const EASTLAllocator&) const { return true; }
  bool operator!=(const EASTLAllocator&) const { return false; }
};

// The heap's default allocation is 8-byte aligned; element types with a larger
// alignment (16-byte vectors included) take the aligned path so they are never misplaced.
constexpr size_t kDefaultHeapAlignment = 8u;

// Storage for p_Count elements of T from the heap of Tag, on the path the alignment needs.
template <typename T, typename Tag>
void* allocateElements(size_t p_Count)
{
  EASTLAllocator<Tag> adaptor;
  return alignof(T) <= kDefaultHeapAlignment ? adaptor.allocate(p_Count * sizeof(T))
                                             : adaptor.allocate(p_Count * sizeof(T), alignof(T), 0u);
}

// Standard-library face of EASTLAllocator. Exhaustion has already been logged by the
// heap; the container gets std::bad_alloc rather than a null pointer to write through.
template <typename T, typename Tag>
class StdAllocator
{
public:
  using value_type = T;

  StdAllocator() noexcept = default;
  template <typename U>
  StdAllocator(const StdAllocator<U, Tag>&) noexcept
  {
  }

  T* allocate(size_t p_Count)
  {
    if (p_Count > 0xFFFFFFFFu / sizeof(T))
      throw std::bad_alloc();
    void* memory = allocateElements<T, Tag>(p_Count);
    if (memory == nullptr)
      throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* p_Memory, size_t p_Count) noexcept
  {
    EASTLAllocator<Tag>().deallocate(p_Memory, p_Count * sizeof(T));
  }

  template <typename U>
  struct rebind
  {
    using other = StdAllocator<U, Tag>;
  };
  template <typename U>
  bool operator==(const StdAllocator<U, Tag>&) const noexcept
  {
    return true;
  }
  template <typename U>
  bool operator!=(const StdAllocator<U, Tag>&) const noexcept
  {
    return false;
  }
};
} // namespace Tessel::Renderer::Foundation
