#pragma once
// Fixed-capacity arrays: FixedArray keeps its N elements inline, HeapArray in one block
// from its allocation policy. Misuse is reported through the fatal assertion and the
// operation then leaves the array as it was.

#include "TesselFoundationAssert.h"
#include "TesselFoundationMemory.h"

#include <new>
#include <utility>

namespace Tessel::Core
{
template <typename T, typename S, S N>
class FixedArray
{
public:
  FixedArray() = default;
  FixedArray(const FixedArray& p_Other) { *this = p_Other; }
  FixedArray& operator=(const FixedArray& p_Other)
  {
    for (S i = 0; i < p_Other.m_Count; ++i)
      m_Elements[i] = p_Other.m_Elements[i];
    m_Count = p_Other.m_Count;
    m_End = m_Elements + m_Count;
    return *this;
  }

  void push_back(const T& p_Value)
  {
    if (!TESSEL_FATAL_ASSERT(m_Count != m_Capacity, "Array is full"))
      return;
    *m_End = p_Value;
    ++m_End;
    ++m_Count;
  }
  void pop_back()
  {
    if (!TESSEL_FATAL_ASSERT(m_Count != 0, "Array is empty"))
      return;
    --m_End;
    --m_Count;
  }
  // On an empty array the report is made and the first slot is returned.
  T& back()
  {
    TESSEL_FATAL_ASSERT(m_Count != 0, "Array is empty");
    return m_Count != 0 ? m_End[-1] : m_Elements[0];
  }
  const T& back() const { return const_cast<FixedArray*>(this)->back(); }
  T& front()
  {
    TESSEL_FATAL_ASSERT(m_Count != 0, "Array is empty");
    return m_Elements[0];
  }
  const T& front() const { return const_cast<FixedArray*>(this)->front(); }
  // Elements are neither constructed nor destroyed.
  void resize(S p_Count)
  {
    if (!TESSEL_FATAL_ASSERT(p_Count <= m_Capacity, "Size too big!"))
      return;
    m_Count = p_Count;
    m_End = m_Elements + p_Count;
  }
  void clear() { resize(0); }

  T& operator[](S p_Index) { return m_Elements[p_Index]; }
  const T& operator[](S p_Index) const { return m_Elements[p_Index]; }
  S size() const { return m_Count; }
  S capacity() const { return m_Capacity; }
  bool empty() const { return m_Count == 0; }
  bool full() const { return m_Count == m_Capacity; }
  T* begin() { return m_Elements; }
  T* end() { return m_End; }
  const T* begin() const { return m_Elements; }
  const T* end() const { return m_End; }

private:
  T* m_End = m_Elements;
  S m_Count = 0;
  S m_Capacity = N;
  T m_Elements[N]{};
};

template <typename T, typename S, S N, typename Policy = CategorizedMemoryAllocator<0>>
class HeapArray
{
public:
  // Owns a block of N elements from the policy.
  HeapArray() : m_Block(static_cast<T*>(Policy::allocateMemory(sizeof(T) * N))), m_Owned(true)
  {
    m_Begin = m_End = m_Block;
    m_Capacity = m_Block != nullptr ? N : 0;
  }
  // Uses a block that stays the caller's.
  HeapArray(T* p_Block, S p_Capacity) : m_Begin(p_Block), m_End(p_Block), m_Capacity(p_Capacity), m_Block(p_Block)
  {
  }
  HeapArray(const HeapArray&) = delete;
  HeapArray& operator=(const HeapArray&) = delete;
  ~HeapArray()
  {
    for (T* element = m_Begin; element != m_End; ++element)
      element->~T();
    m_Count = 0;
    m_End = m_Begin;
    if (m_Owned)
    {
      Policy::freeMemory(m_Block);
      m_Block = nullptr;
      m_Capacity = 0;
    }
  }

  void push_back(const T& p_Value)
  {
    if (!TESSEL_FATAL_ASSERT(m_Count != m_Capacity, "Array is full"))
      return;
    new (m_End) T(p_Value);
    ++m_End;
    ++m_Count;
  }

  T& operator[](S p_Index) { return m_Begin[p_Index]; }
  const T& operator[](S p_Index) const { return m_Begin[p_Index]; }
  S size() const { return m_Count; }
  S capacity() const { return m_Capacity; }
  bool empty() const { return m_Count == 0; }
  T* begin() { return m_Begin; }
  T* end() { return m_End; }

private:
  T* m_Begin = nullptr;
  T* m_End = nullptr;
  S m_Count = 0;
  S m_Capacity = 0;
  T* m_Block = nullptr;
  bool m_Owned = false;
};
} // namespace Tessel::Core
