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

// Standard-library face of EASTLAllocator: element alignments up to 16 take the
// direct path, larger ones the aligned path. Exhaustion has already been logged by
// the heap; the container gets std::bad_alloc rather than a null pointer to write through.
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
    const size_t bytes = p_Count * sizeof(T);
    if (p_Count > 0xFFFFFFFFu / sizeof(T))
      throw std::bad_alloc();
    EASTLAllocator<Tag> adaptor;
    void* memory = alignof(T) <= 16u ? adaptor.allocate(bytes) : adaptor.allocate(bytes, alignof(T), 0u);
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
