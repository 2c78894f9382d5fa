#pragma once
// The engine's memory: the default allocator with live-allocation tracking, the memory
// categories of engine objects, the STL allocators and the engine string.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

namespace Tessel::Core
{
// Every engine allocation goes through here; blocks are 16-byte aligned.
class DefaultMemoryAllocator
{
public:
  static void* allocate(size_t p_Size, const char* p_File = nullptr, int p_Line = 0, const char* p_Function = nullptr);
  static void deallocate(void* p_Memory);

  static uint64_t getLiveAllocationCount();
  static uint64_t getLiveBytes();
};

// Memory categories of engine objects: 0 objects, 1 descriptors, 10 object factories,
// 23 game-object components. Each category counts its live blocks.
constexpr uint32_t kMemoryCategoryCount = 32u;

namespace Detail
{
void* allocateCategorized(uint32_t p_Category, size_t p_Size);
void freeCategorized(uint32_t p_Category, void* p_Memory);
} // namespace Detail

uint64_t getCategoryLiveAllocationCount(uint32_t p_Category);
// The next allocations of the category (this many) yield nothing, as an exhausted heap
// would; for tests of the callers' failure handling.
void failNextCategorizedAllocations(uint32_t p_Category, uint32_t p_Count);

template <uint32_t Category>
class CategorizedMemoryAllocator
{
  static_assert(Category < kMemoryCategoryCount, "unknown memory category");

public:
  static constexpr uint32_t kCategory = Category;

  static void* allocateMemory(size_t p_Size) { return Detail::allocateCategorized(Category, p_Size); }
  static void freeMemory(void* p_Memory) { Detail::freeCategorized(Category, p_Memory); }
};

// Base of engine objects that take their memory from an allocation policy.
template <typename Policy>
class AllocatedObject
{
public:
  // noexcept: a failed allocation yields a null object instead of an exception.
  static void* operator new(size_t p_Size) noexcept { return Policy::allocateMemory(p_Size); }
  static void* operator new[](size_t p_Size) noexcept { return Policy::allocateMemory(p_Size); }
  static void* operator new(size_t, void* p_Place) noexcept { return p_Place; }
  static void operator delete(void* p_Memory) { Policy::freeMemory(p_Memory); }
  static void operator delete[](void* p_Memory) { Policy::freeMemory(p_Memory); }
  static void operator delete(void*, void*) noexcept {}
};

// The allocator of standard containers inside game classes; stateless, all instances
// are interchangeable.
template <typename T, typename Policy = CategorizedMemoryAllocator<0>>
class STLMemoryAllocator
{
public:
  using value_type = T;
  using is_always_equal = std::true_type;

  template <typename U>
  struct rebind
  {
    using other = STLMemoryAllocator<U, Policy>;
  };

  STLMemoryAllocator() = default;
  STLMemoryAllocator(const STLMemoryAllocator&) = default;
  template <typename U>
  STLMemoryAllocator(const STLMemoryAllocator<U, Policy>&)
  {
  }
  STLMemoryAllocator& operator=(const STLMemoryAllocator&) = default;
  virtual ~STLMemoryAllocator() = default;

  T* allocate(size_t p_Count)
  {
    void* memory = DefaultMemoryAllocator::allocate(p_Count * sizeof(T));
    if (memory == nullptr)
      throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* p_Memory, size_t) { DefaultMemoryAllocator::deallocate(p_Memory); }

  template <typename U>
  bool operator==(const STLMemoryAllocator<U, Policy>&) const
  {
    return true;
  }
};
} // namespace Tessel::Core

namespace Tessel::Foundation::Memory
{
// The engine's STL allocator: standard containers and the engine string allocate here.
template <typename T>
class StlAllocator
{
public:
  using value_type = T;
  using is_always_equal = std::true_type;

  StlAllocator() = default;
  template <typename U>
  StlAllocator(const StlAllocator<U>&)
  {
  }

  T* allocate(size_t p_Count)
  {
    void* memory = Core::DefaultMemoryAllocator::allocate(p_Count * sizeof(T));
    if (memory == nullptr)
      throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* p_Memory, size_t) { Core::DefaultMemoryAllocator::deallocate(p_Memory); }

  template <typename U>
  bool operator==(const StlAllocator<U>&) const
  {
    return true;
  }
};
} // namespace Tessel::Foundation::Memory

namespace Tessel::Foundation
{
// The engine string.
using String = std::basic_string<char, std::char_traits<char>, Memory::StlAllocator<char>>;
} // namespace Tessel::Foundation

// The engine string's members are compiled once, in the foundation (as the standard library
// does for std::string): every other object calls that copy instead of compiling its own, and
// objects built with less optimisation than the foundation do not link slower copies of their
// own in its place.
extern template class std::basic_string<char, std::char_traits<char>, Tessel::Foundation::Memory::StlAllocator<char>>;
extern template Tessel::Foundation::String std::operator+(const Tessel::Foundation::String&, const Tessel::Foundation::String&);
extern template Tessel::Foundation::String std::operator+(const Tessel::Foundation::String&, const char*);
extern template Tessel::Foundation::String std::operator+(const char*, const Tessel::Foundation::String&);
extern template Tessel::Foundation::String std::operator+(Tessel::Foundation::String&&, const Tessel::Foundation::String&);
extern template Tessel::Foundation::String std::operator+(Tessel::Foundation::String&&, const char*);
