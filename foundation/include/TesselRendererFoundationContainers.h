#pragma once
// The renderer's containers. Every one of them takes its memory from a named heap:
// growable containers from the "STL" heap, string overflow from the "STLString" heap.
// Fixed-capacity containers keep their first elements in place and only their
// overflow reaches the heap.

#include "TesselRendererFoundationAllocatorAdaptors.h"
#include "TesselRendererLogging.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstring>
#include <functional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Tessel::Renderer::Foundation
{
template <typename T>
using Vector = std::vector<T, StdAllocator<T, Memory::STLAllocator>>;

template <typename Key, typename Value, typename Hash = std::hash<Key>, typename Equal = std::equal_to<Key>>
using HashMap = std::unordered_map<Key, Value, Hash, Equal, StdAllocator<std::pair<const Key, Value>, Memory::STLAllocator>>;

template <typename Key, typename Hash = std::hash<Key>, typename Equal = std::equal_to<Key>>
using HashSet = std::unordered_set<Key, Hash, Equal, StdAllocator<Key, Memory::STLAllocator>>;

// ---------------------------------------------------------------------------------------------
// String: 32 characters in place (terminator included), longer texts on the "STLString" heap.
// ---------------------------------------------------------------------------------------------
class String
{
public:
  static constexpr uint32_t kInPlaceCapacity = 32u;
  static constexpr size_t npos = static_cast<size_t>(-1);

  String() { m_InPlace[0] = '\0'; }
  String(const char* p_Text) : String() { append(p_Text); }
  String(const char* p_Text, size_t p_Length) : String() { append(p_Text, p_Length); }
  String(const String& p_Other) : String() { append(p_Other.m_Data, p_Other.m_Size); }
  String(String&& p_Other) noexcept : String() { _steal(p_Other); }
  ~String() { _release(); }

  String& operator=(const String& p_Other)
  {
    if (this != &p_Other)
      assign(p_Other.m_Data, p_Other.m_Size);
    return *this;
  }
  String& operator=(String&& p_Other) noexcept
  {
    if (this != &p_Other)
    {
      _release();
      _steal(p_Other);
    }
    return *this;
  }
  String& operator=(const char* p_Text) { return assign(p_Text, p_Text ? strlen(p_Text) : 0u); }

  String& assign(const char* p_Text, size_t p_Length)
  {
    m_Size = 0u;
    m_Data[0] = '\0';
    return append(p_Text, p_Length);
  }

  String& append(const char* p_Text) { return p_Text ? append(p_Text, strlen(p_Text)) : *this; }
  String& append(const char* p_Text, size_t p_Length)
  {
    if (p_Length == 0u || !reserve(m_Size + p_Length))
      return *this;
    memmove(m_Data + m_Size, p_Text, p_Length);
    m_Size += static_cast<uint32_t>(p_Length);
    m_Data[m_Size] = '\0';
    return *this;
  }
  String& append(const String& p_Other) { return append(p_Other.m_Data, p_Other.m_Size); }
  String& append(size_t p_Count, char p_Character)
  {
    if (p_Count == 0u || !reserve(m_Size + p_Count))
      return *this;
    memset(m_Data + m_Size, p_Character, p_Count);
    m_Size += static_cast<uint32_t>(p_Count);
    m_Data[m_Size] = '\0';
    return *this;
  }
  String& push_back(char p_Character) { return append(1u, p_Character); }
  String& operator+=(const char* p_Text) { return append(p_Text); }
  String& operator+=(const String& p_Other) { return append(p_Other); }
  String& operator+=(char p_Character) { return append(1u, p_Character); }

  // Makes room for p_Length characters and the terminator; false when the
  // "STLString" heap is exhausted (the string then stays as it was).
  bool reserve(size_t p_Length)
  {
    if (p_Length < m_Capacity)
      return true;
    if (p_Length >= 0xFFFFFFFFu)
      return false;
    size_t capacity = std::max<size_t>(p_Length + 1u, size_t(m_Capacity) * 2u);
    if (capacity > 0xFFFFFFFFu)
      capacity = p_Length + 1u;
    char* storage = static_cast<char*>(EASTLAllocator<Memory::STLStringAllocator>().allocate(capacity));
    if (storage == nullptr)
      return false;
    memcpy(storage, m_Data, m_Size + 1u);
    _release();
    m_Data = storage;
    m_Capacity = static_cast<uint32_t>(capacity);
    return true;
  }

  // Empties the string and returns any overflow storage to its heap.
  void clear()
  {
    _release();
    m_Size = 0u;
    m_InPlace[0] = '\0';
  }

  void resize(size_t p_Length, char p_Fill = '\0')
  {
    if (p_Length <= m_Size)
    {
      m_Size = static_cast<uint32_t>(p_Length);
      m_Data[m_Size] = '\0';
      return;
    }
    append(p_Length - m_Size, p_Fill);
  }

  const char* c_str() const { return m_Data; }
  const char* data() const { return m_Data; }
  char* data() { return m_Data; }
  // Upper-cases every character in place, the C library's way.
  void toUpper()
  {
    for (uint32_t i = 0u; i < m_Size; ++i)
      m_Data[i] = static_cast<char>(toupper(static_cast<unsigned char>(m_Data[i])));
  }
  size_t size() const { return m_Size; }
  size_t length() const { return m_Size; }
  size_t capacity() const { return m_Capacity - 1u; }
  bool empty() const { return m_Size == 0u; }
  bool isInPlace() const { return m_Data == m_InPlace; }
  char& operator[](size_t p_Index) { return m_Data[p_Index]; }
  char operator[](size_t p_Index) const { return m_Data[p_Index]; }
  char* begin() { return m_Data; }
  char* end() { return m_Data + m_Size; }
  const char* begin() const { return m_Data; }
  const char* end() const { return m_Data + m_Size; }

  size_t find(const char* p_Text, size_t p_Position = 0u) const
  {
    if (p_Position > m_Size)
      return npos;
    const char* hit = strstr(m_Data + p_Position, p_Text);
    return hit ? static_cast<size_t>(hit - m_Data) : npos;
  }
  bool contains(const char* p_Text) const { return find(p_Text) != npos; }

  void replace(char p_From, char p_To) { std::replace(begin(), end(), p_From, p_To); }

  bool operator==(const String& p_Other) const
  {
    return m_Size == p_Other.m_Size && memcmp(m_Data, p_Other.m_Data, m_Size) == 0;
  }
  bool operator==(const char* p_Text) const { return strcmp(m_Data, p_Text ? p_Text : "") == 0; }
  bool operator!=(const String& p_Other) const { return !(*this == p_Other); }
  bool operator<(const String& p_Other) const
  {
    const int order = memcmp(m_Data, p_Other.m_Data, std::min(m_Size, p_Other.m_Size));
    return order != 0 ? order < 0 : m_Size < p_Other.m_Size;
  }

private:
  void _release()
  {
    if (m_Data != m_InPlace)
      EASTLAllocator<Memory::STLStringAllocator>().deallocate(m_Data, m_Capacity);
    m_Data = m_InPlace;
    m_Capacity = kInPlaceCapacity;
  }
  void _steal(String& p_Other)
  {
    if (p_Other.isInPlace())
    {
      memcpy(m_InPlace, p_Other.m_InPlace, p_Other.m_Size + 1u);
      m_Size = p_Other.m_Size;
    }
    else
    {
      m_Data = p_Other.m_Data;
      m_Capacity = p_Other.m_Capacity;
      m_Size = p_Other.m_Size;
      p_Other.m_Data = p_Other.m_InPlace;
      p_Other.m_Capacity = kInPlaceCapacity;
    }
    p_Other.m_Size = 0u;
    p_Other.m_InPlace[0] = '\0';
  }

  char* m_Data = m_InPlace;
  uint32_t m_Size = 0u;
  uint32_t m_Capacity = kInPlaceCapacity;
  char m_InPlace[kInPlaceCapacity];
};

inline String operator+(const char* p_Left, const String& p_Right)
{
  String result;
  result.append(p_Left);
  result.append(p_Right);
  return result;
}
inline String operator+(const String& p_Left, const char* p_Right)
{
  String result(p_Left);
  result.append(p_Right);
  return result;
}
inline String operator+(const String& p_Left, const String& p_Right)
{
  String result(p_Left);
  result.append(p_Right);
  return result;
}

// ---------------------------------------------------------------------------------------------
// FixedVector: Capacity elements in place; beyond that the elements move to the "STL" heap.
// ---------------------------------------------------------------------------------------------
template <typename T, uint32_t Capacity>
class FixedVector
{
public:
  FixedVector() = default;
  FixedVector(const FixedVector& p_Other)
  {
    for (const T& value : p_Other)
      push_back(value);
  }
  FixedVector& operator=(const FixedVector& p_Other)
  {
    if (this != &p_Other)
    {
      clear();
      for (const T& value : p_Other)
        push_back(value);
    }
    return *this;
  }
  ~FixedVector()
  {
    clear();
    _releaseOverflow();
  }

  template <typename... Args>
  T* emplace_back(Args&&... p_Args)
  {
    if (m_Size == m_Capacity && !_grow(m_Capacity * 2u))
      return nullptr;
    T* element = new (m_Data + m_Size) T(std::forward<Args>(p_Args)...);
    ++m_Size;
    return element;
  }
  T* push_back(const T& p_Value) { return emplace_back(p_Value); }
  void pop_back()
  {
    --m_Size;
    m_Data[m_Size].~T();
  }
  // Removes the element by moving the last one into its place.
  void erase_unsorted(T* p_Element)
  {
    T* last = m_Data + m_Size - 1u;
    if (p_Element != last)
      *p_Element = std::move(*last);
    pop_back();
  }
  void clear()
  {
    while (m_Size > 0u)
      pop_back();
  }

  T* data() { return m_Data; }
  const T* data() const { return m_Data; }
  uint32_t size() const { return m_Size; }
  uint32_t capacity() const { return m_Capacity; }
  bool empty() const { return m_Size == 0u; }
  bool isInPlace() const { return m_Data == reinterpret_cast<const T*>(m_InPlace); }
  T& operator[](uint32_t p_Index) { return m_Data[p_Index]; }
  const T& operator[](uint32_t p_Index) const { return m_Data[p_Index]; }
  T& back() { return m_Data[m_Size - 1u]; }
  T* begin() { return m_Data; }
  T* end() { return m_Data + m_Size; }
  const T* begin() const { return m_Data; }
  const T* end() const { return m_Data + m_Size; }

private:
  bool _grow(uint32_t p_Capacity)
  {
    void* memory = allocateElements<T, Memory::STLAllocator>(p_Capacity);
    if (memory == nullptr)
      return false;
    T* storage = static_cast<T*>(memory);
    for (uint32_t i = 0u; i < m_Size; ++i)
    {
      new (storage + i) T(std::move(m_Data[i]));
      m_Data[i].~T();
    }
    _releaseOverflow();
    m_Data = storage;
    m_Capacity = p_Capacity;
    return true;
  }
  void _releaseOverflow()
  {
    if (!isInPlace())
      EASTLAllocator<Memory::STLAllocator>().deallocate(m_Data, 0u);
    m_Data = reinterpret_cast<T*>(m_InPlace);
    m_Capacity = Capacity;
  }

  alignas(T) unsigned char m_InPlace[sizeof(T) * Capacity];
  T* m_Data = reinterpret_cast<T*>(m_InPlace);
  uint32_t m_Size = 0u;
  uint32_t m_Capacity = Capacity;
};

// ---------------------------------------------------------------------------------------------
// FixedHashMap: a chained hash map keyed by a 32-bit hash, used directly as the hash value.
// NodeCount nodes and the first bucket array live in place; nodes beyond the pool and larger
// bucket arrays come from the "STL" heap. New nodes go to the head of their bucket's chain;
// the map rehashes to about twice the bucket count when the element count passes it.
// Meant to be created once on the heap: the in-place storage is large.
// ---------------------------------------------------------------------------------------------
namespace Internal
{
uint32_t nextPrime(uint32_t p_Minimum);
uint32_t largestPrimeAtMost(uint32_t p_Maximum);
} // namespace Internal

template <typename Value, uint32_t NodeCount, uint32_t BucketCount>
class FixedHashMap
{
public:
  struct Node
  {
    uint32_t key;
    Value value;
    Node* next;
  };

  FixedHashMap()
  {
    m_BucketCount = Internal::largestPrimeAtMost(BucketCount);
    m_Buckets = m_InPlaceBuckets;
    std::fill(m_Buckets, m_Buckets + m_BucketCount, nullptr);
    for (uint32_t i = 0u; i < NodeCount; ++i)
      m_InPlaceNodes[i].next = i + 1u < NodeCount ? &m_InPlaceNodes[i + 1u] : nullptr;
    m_FreeNodes = NodeCount > 0u ? &m_InPlaceNodes[0] : nullptr;
  }
  ~FixedHashMap()
  {
    clear();
    if (m_Buckets != m_InPlaceBuckets)
      EASTLAllocator<Memory::STLAllocator>().deallocate(m_Buckets, 0u);
  }
  FixedHashMap(const FixedHashMap&) = delete;
  FixedHashMap& operator=(const FixedHashMap&) = delete;

  Value* find(uint32_t p_Key)
  {
    for (Node* node = m_Buckets[p_Key % m_BucketCount]; node != nullptr; node = node->next)
      if (node->key == p_Key)
        return &node->value;
    return nullptr;
  }
  const Value* find(uint32_t p_Key) const { return const_cast<FixedHashMap*>(this)->find(p_Key); }

  // The value of p_Key, inserted value-initialised when absent; null only when no node can be had.
  Value* findOrInsert(uint32_t p_Key)
  {
    if (Value* value = find(p_Key))
      return value;
    if (m_Size + 1u > m_BucketCount)
      _rehash(Internal::nextPrime(m_BucketCount * 2u));
    Node* node = _takeNode();
    if (node == nullptr)
      return nullptr;
    node->key = p_Key;
    node->value = Value();
    Node*& head = m_Buckets[p_Key % m_BucketCount];
    node->next = head;
    head = node;
    ++m_Size;
    return &node->value;
  }

  // Returns every node to the pool (overflow nodes to the heap); the bucket array stays.
  void clear()
  {
    for (uint32_t bucket = 0u; bucket < m_BucketCount; ++bucket)
    {
      Node* node = m_Buckets[bucket];
      while (node != nullptr)
      {
        Node* next = node->next;
        _returnNode(node);
        node = next;
      }
      m_Buckets[bucket] = nullptr;
    }
    m_Size = 0u;
  }

  // Visits every entry in bucket order, each chain from its head.
  template <typename Visitor>
  void forEach(Visitor&& p_Visitor) const
  {
    for (uint32_t bucket = 0u; bucket < m_BucketCount; ++bucket)
      for (const Node* node = m_Buckets[bucket]; node != nullptr; node = node->next)
        p_Visitor(node->key, node->value);
  }

  uint32_t size() const { return m_Size; }
  uint32_t bucketCount() const { return m_BucketCount; }

private:
  bool _isInPlace(const Node* p_Node) const
  {
    return p_Node >= m_InPlaceNodes && p_Node < m_InPlaceNodes + NodeCount;
  }
  Node* _takeNode()
  {
    if (m_FreeNodes != nullptr)
    {
      Node* node = m_FreeNodes;
      m_FreeNodes = node->next;
      return node;
    }
    return static_cast<Node*>(EASTLAllocator<Memory::STLAllocator>().allocate(sizeof(Node)));
  }
  void _returnNode(Node* p_Node)
  {
    if (_isInPlace(p_Node))
    {
      p_Node->next = m_FreeNodes;
      m_FreeNodes = p_Node;
    }
    else
    {
      EASTLAllocator<Memory::STLAllocator>().deallocate(p_Node, sizeof(Node));
    }
  }
  void _rehash(uint32_t p_BucketCount)
  {
    Node** buckets = m_InPlaceBuckets;
    if (p_BucketCount > BucketCount)
    {
      buckets = static_cast<Node**>(EASTLAllocator<Memory::STLAllocator>().allocate(
          size_t(p_BucketCount + 1u) * sizeof(Node*), 8u, 0u));
      if (buckets == nullptr)
        return; // keep the current buckets; the chains only get longer
    }
    Node* all = nullptr;
    for (uint32_t bucket = 0u; bucket < m_BucketCount; ++bucket)
    {
      Node* node = m_Buckets[bucket];
      while (node != nullptr)
      {
        Node* next = node->next;
        node->next = all;
        all = node;
        node = next;
      }
    }
    if (m_Buckets != m_InPlaceBuckets)
      EASTLAllocator<Memory::STLAllocator>().deallocate(m_Buckets, 0u);
    m_Buckets = buckets;
    m_BucketCount = p_BucketCount;
    std::fill(m_Buckets, m_Buckets + m_BucketCount, nullptr);
    while (all != nullptr)
    {
      Node* next = all->next;
      Node*& head = m_Buckets[all->key % m_BucketCount];
      all->next = head;
      head = all;
      all = next;
    }
  }

  Node m_InPlaceNodes[NodeCount];
  Node* m_InPlaceBuckets[BucketCount + 1u];
  Node* m_FreeNodes = nullptr;
  Node** m_Buckets = nullptr;
  uint32_t m_BucketCount = 0u;
  uint32_t m_Size = 0u;
};

// ---------------------------------------------------------------------------------------------
// FixedRing: a ring of Size entries between producers and consumers that count with 64-bit
// indices; an index's slot is index modulo Size. Pending entries are [read, write).
// A producer must check hasRoom() before filling the slot of the write index: the ring never
// overwrites an entry that has not been taken. Consumers that keep using a slot after taking
// it (instead of copying it out first) advance the read index only when done with it.
// ---------------------------------------------------------------------------------------------
constexpr size_t kCacheLineSize = 64u;

template <typename T, uint32_t Size>
class FixedRing
{
  static_assert((Size & (Size - 1u)) == 0u, "Ring size must be a power of two");

public:
  FixedRing() = default;

  uint64_t size() const
  {
    return m_WriteIndex.load(std::memory_order_acquire) - m_ReadIndex.load(std::memory_order_acquire);
  }
  bool isFull() const { return size() == Size; }

  // Reports the ring's invariants; true when the next write would not overwrite a pending entry.
  bool hasRoom() const
  {
    const uint64_t pending = size();
    TESSELR_ASSERT(size() <= Size);
    TESSELR_ASSERT(false == isFull());
    return pending < Size;
  }

  T& slot(uint64_t p_Index) { return m_Entries[p_Index & (Size - 1u)]; }

  // Publishes the entries written into the slots from the write index on (single producer at
  // a time); the producer checked there was room for each of them.
  void publish(uint64_t p_Count = 1u)
  {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_WriteIndex.store(m_WriteIndex.load(std::memory_order_relaxed) + p_Count, std::memory_order_release);
  }

  // Copies the oldest pending entry out (into a T or anything assignable from one) and claims
  // it; safe with any number of consumers.
  template <typename Out>
  bool tryTake(Out& p_Entry)
  {
    for (;;)
    {
      uint64_t read = m_ReadIndex.load(std::memory_order_acquire);
      std::atomic_thread_fence(std::memory_order_seq_cst);
      if (read >= m_WriteIndex.load(std::memory_order_acquire))
        return false;
      p_Entry = slot(read);
      if (m_ReadIndex.compare_exchange_weak(read, read + 1u, std::memory_order_acq_rel))
        return true;
    }
  }

  enum class Claim : uint8_t
  {
    kTaken,
    kEmpty,
    // Another consumer claimed the oldest entry first; entries may be left.
    kLost,
    // The consumer's p_MayClaim kept it from claiming the oldest entry for now.
    kHeldBack
  };

  // One attempt at claiming the oldest pending entry, for consumers that poll, and in the same
  // step the entries after it that belong with it (p_Continues(first, next)), at most
  // p_MaxCountFor(first) and p_Capacity in all, copied to p_Entries; p_Count is how many were
  // claimed. A consumer that knows the entries are short claims several at once, so that the
  // read index's cache line changes hands once for them instead of once each. Both callables
  // see copies that are stale when the claim fails, so they read nothing but the copies. The
  // copies may be of any type assignable from a T.
  // p_EmptyAt is the write index this consumer saw when it last found the ring empty (any value
  // that is never a write index at first, such as ~0): while the write index still holds it the
  // ring is still empty, since the read index never passes the write index, and the read index
  // is not looked at, so that idle pollers leave its cache line to the consumers claiming
  // entries. Loads in this order need no fence: the write index is read with acquire, which
  // makes the producer's slot writes visible, and the compare-and-swap fails if an entry copied
  // was claimed, and with it possibly refilled, meanwhile.
  template <typename Out, typename MaxCountFor, typename Continues>
  Claim tryClaimRun(Out* p_Entries, uint32_t p_Capacity, uint32_t& p_Count, uint64_t& p_EmptyAt,
                    MaxCountFor&& p_MaxCountFor, Continues&& p_Continues)
  {
    return tryClaimRun(p_Entries, p_Capacity, p_Count, p_EmptyAt, p_MaxCountFor, p_Continues,
                       [](const Out&, uint64_t) { return true; });
  }
  // The same, for a consumer that may leave the oldest entry alone for now: p_MayClaim(first,
  // read index) sees the copy of the oldest entry and its index before the claim is tried.
  template <typename Out, typename MaxCountFor, typename Continues, typename MayClaim>
  Claim tryClaimRun(Out* p_Entries, uint32_t p_Capacity, uint32_t& p_Count, uint64_t& p_EmptyAt,
                    MaxCountFor&& p_MaxCountFor, Continues&& p_Continues, MayClaim&& p_MayClaim)
  {
    p_Count = 0u;
    const uint64_t write = m_WriteIndex.load(std::memory_order_acquire);
    if (write == p_EmptyAt)
      return Claim::kEmpty;
    uint64_t read = m_ReadIndex.load(std::memory_order_acquire);
    if (read >= write)
    {
      p_EmptyAt = write;
      return Claim::kEmpty;
    }
    p_Entries[0] = slot(read);
    if (!p_MayClaim(p_Entries[0], read))
      return Claim::kHeldBack;
    const uint64_t pending = write - read;
    const uint64_t wanted = std::min<uint64_t>({pending, p_Capacity, std::max<uint64_t>(p_MaxCountFor(p_Entries[0]), 1u)});
    uint32_t count = 1u;
    while (count < wanted)
    {
      p_Entries[count] = slot(read + count);
      if (!p_Continues(p_Entries[0], p_Entries[count]))
        break;
      ++count;
    }
    // Slots up to the write index seen are not refilled before the read index passes them, and
    // the compare-and-swap fails if it has: what was copied is then thrown away.
    if (!m_ReadIndex.compare_exchange_strong(read, read + count, std::memory_order_acq_rel))
      return Claim::kLost;
    p_Count = count;
    return Claim::kTaken;
  }

  // Each index on its own cache line: consumers claiming entries do not slow the producer's
  // stores, nor the producer the consumers' claims.
  alignas(kCacheLineSize) std::atomic<uint64_t> m_WriteIndex{0u};
  alignas(kCacheLineSize) std::atomic<uint64_t> m_ReadIndex{0u};

private:
  // In place: a ring is a member of objects that static construction makes (the schedulers),
  // which must not take their storage from a heap that an address-space limit can leave empty.
  alignas(kCacheLineSize) std::array<T, Size> m_Entries{};
};
} // namespace Tessel::Renderer::Foundation
