#pragma once
// A ring of N elements (N a power of two) with the oldest at head and the newest at tail.
// An empty ring holds head = tail = -1.

#include "TesselFoundationAssert.h"

#include <cstdint>

namespace Tessel::Core
{
template <typename T, int32_t N>
class RingBuffer
{
  static_assert(N > 0 && (N & (N - 1)) == 0, "RingBuffer capacity must be a power of two");

public:
  // A push into a full ring is reported and changes nothing.
  void push_back(const T& p_Value)
  {
    if (m_Count == 0)
    {
      m_Head = 0;
      m_Tail = 0;
    }
    else
    {
      int32_t next = (m_Tail + 1) % N;
      if (!TESSEL_FATAL_ASSERT(next != m_Head, "RingBuffer is full!"))
        return;
      m_Tail = next;
    }
    m_Elements[m_Tail] = p_Value;
    ++m_Count;
  }
  void pop_front()
  {
    if (!TESSEL_FATAL_ASSERT(m_Count != 0, "RingBuffer is empty!"))
      return;
    m_Head = (m_Head + 1) % N;
    --m_Count;
    if (m_Count == 0)
    {
      m_Head = -1;
      m_Tail = -1;
    }
  }
  void clear()
  {
    m_Head = -1;
    m_Tail = -1;
    m_Count = 0;
  }

  // The i-th element from the oldest; callers stay below size().
  T& operator[](int32_t p_Index) { return m_Elements[(m_Head + p_Index) % N]; }
  const T& operator[](int32_t p_Index) const { return m_Elements[(m_Head + p_Index) % N]; }
  T& front() { return m_Elements[m_Head < 0 ? 0 : m_Head]; }
  T& back() { return m_Elements[m_Tail < 0 ? 0 : m_Tail]; }
  int32_t size() const { return m_Count; }
  static constexpr int32_t capacity() { return N; }
  bool empty() const { return m_Count == 0; }
  bool full() const { return m_Count == N; }
  int32_t head() const { return m_Head; }
  int32_t tail() const { return m_Tail; }

private:
  int32_t m_Head = -1;
  int32_t m_Tail = -1;
  int32_t m_Count = 0;
  T m_Elements[N]{};
};
} // namespace Tessel::Core
