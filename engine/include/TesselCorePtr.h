#pragma once
// Shared ownership: Ptr holds a strong reference, WeakPtr a weak one, both over one
// RefCounts block. The object dies with its last strong reference, the block with its
// last reference of either kind. Counts change only by atomic adds, so copies may be
// made and dropped on different threads; a single Ptr or WeakPtr is not itself safe for
// concurrent assignment.

#include "TesselFoundationAssert.h"
#include "TesselFoundationMemory.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace Tessel::Core
{
class RefCounts
{
public:
  // A fresh block is owned by one strong reference.
  RefCounts() = default;
  RefCounts(const RefCounts&) = delete;
  RefCounts& operator=(const RefCounts&) = delete;

  static void* operator new(size_t p_Size) noexcept { return DefaultMemoryAllocator::allocate(p_Size); }
  static void operator delete(void* p_Memory) { DefaultMemoryAllocator::deallocate(p_Memory); }

  int64_t addTotal(int64_t p_Delta) { return m_Total.fetch_add(p_Delta, std::memory_order_acq_rel) + p_Delta; }
  int64_t addStrong(int64_t p_Delta) { return m_Strong.fetch_add(p_Delta, std::memory_order_acq_rel) + p_Delta; }
  int64_t getTotal() const { return m_Total.load(std::memory_order_acquire); }
  int64_t getStrong() const { return m_Strong.load(std::memory_order_acquire); }

  // Takes a strong reference only while the object lives.
  bool tryAddStrong()
  {
    int64_t strong = m_Strong.load(std::memory_order_acquire);
    while (strong != 0)
    {
      if (m_Strong.compare_exchange_weak(strong, strong + 1, std::memory_order_acq_rel))
        return true;
    }
    return false;
  }

private:
  std::atomic<int64_t> m_Total{1};
  std::atomic<int64_t> m_Strong{1};
};
static_assert(sizeof(RefCounts) == 16u, "RefCounts is a 16-byte block");

template <typename T>
class WeakPtr;

template <typename T>
class Ptr
{
public:
  Ptr() = default;
  Ptr(std::nullptr_t) {}
  // Takes over a new object with a new block (both counts 1).
  explicit Ptr(T* p_Object)
  {
    if (p_Object == nullptr)
      return;
    counts = new RefCounts();
    if (counts == nullptr)
    {
      delete p_Object;
      return;
    }
    object = p_Object;
  }
  Ptr(const Ptr& p_Other) : object(p_Other.object), counts(p_Other.counts) { acquire(); }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ptr(const Ptr<U>& p_Other) : object(p_Other.object), counts(p_Other.counts)
  {
    acquire();
  }
  Ptr(Ptr&& p_Other) noexcept : object(p_Other.object), counts(p_Other.counts)
  {
    p_Other.object = nullptr;
    p_Other.counts = nullptr;
  }
  ~Ptr() { reset(); }

  Ptr& operator=(const Ptr& p_Other)
  {
    if (object == p_Other.object)
      return *this;
    reset();
    object = p_Other.object;
    counts = p_Other.counts;
    acquire();
    return *this;
  }
  Ptr& operator=(Ptr&& p_Other) noexcept
  {
    if (this != &p_Other)
    {
      Ptr moved(std::move(p_Other));
      std::swap(object, moved.object);
      std::swap(counts, moved.counts);
    }
    return *this;
  }
  Ptr& operator=(std::nullptr_t)
  {
    reset();
    return *this;
  }

  // Drops the strong reference: the object dies at strong count 0, the block at total 0.
  void reset()
  {
    if (object == nullptr)
      return;
    if (counts->addStrong(-1) == 0)
      delete object;
    object = nullptr;
    if (counts->addTotal(-1) == 0 && counts != nullptr)
      delete counts;
    counts = nullptr;
  }

  T* get() const { return object; }
  T* operator->() const { return object; }
  T& operator*() const { return *object; }
  explicit operator bool() const { return object != nullptr; }
  bool isValid() const { return object != nullptr; }
  RefCounts* getRefCounts() const { return counts; }

  bool operator==(const Ptr& p_Other) const { return object == p_Other.object; }
  bool operator!=(const Ptr& p_Other) const { return object != p_Other.object; }

  T* object = nullptr;
  RefCounts* counts = nullptr;

private:
  void acquire()
  {
    if (object == nullptr)
      return;
    counts->addStrong(1);
    counts->addTotal(1);
  }
};

template <typename T, typename... Args>
Ptr<T> makePtr(Args&&... p_Args)
{
  return Ptr<T>(new T(std::forward<Args>(p_Args)...));
}

template <typename T>
class WeakPtr
{
public:
  WeakPtr() = default;
  WeakPtr(std::nullptr_t) {}
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  WeakPtr(const Ptr<U>& p_Strong) : object(p_Strong.object), counts(p_Strong.counts)
  {
    acquire();
  }
  WeakPtr(const WeakPtr& p_Other) : object(p_Other.object), counts(p_Other.counts) { acquire(); }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  WeakPtr(const WeakPtr<U>& p_Other) : object(p_Other.object), counts(p_Other.counts)
  {
    acquire();
  }
  ~WeakPtr() { release(); }

  // Nothing changes when both sides give the same live object (expired counts as null).
  WeakPtr& operator=(const WeakPtr& p_Other)
  {
    if (getLive() == p_Other.getLive())
      return *this;
    release();
    object = p_Other.object;
    counts = p_Other.counts;
    acquire();
    return *this;
  }
  WeakPtr& operator=(std::nullptr_t)
  {
    release();
    return *this;
  }
  void reset() { release(); }

  // The object while its block exists and its strong count is not 0, else null.
  T* getLive() const { return counts != nullptr && counts->getStrong() != 0 ? object : nullptr; }
  bool isValid() const { return getLive() != nullptr; }
  bool expired() const { return getLive() == nullptr; }
  explicit operator bool() const { return isValid(); }

  // Reading an object that is not live is reported; callers test first.
  T* get() const
  {
    T* live = getLive();
    TESSEL_FATAL_ASSERT(live != nullptr, "WeakPtr does not point to a live object");
    return live;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  // A strong reference for the length of a call; null when the object is gone.
  Ptr<T> lock() const
  {
    Ptr<T> strong;
    if (object == nullptr || counts == nullptr || !counts->tryAddStrong())
      return strong;
    counts->addTotal(1);
    strong.object = object;
    strong.counts = counts;
    return strong;
  }

  T* object = nullptr;
  RefCounts* counts = nullptr;

private:
  void acquire()
  {
    if (object != nullptr)
      counts->addTotal(1);
  }
  void release()
  {
    if (object != nullptr && counts->addTotal(-1) == 0)
      delete counts;
    object = nullptr;
    counts = nullptr;
  }
};

// The same object and block seen as another type (the caller knows the dynamic type).
template <typename T, typename U>
WeakPtr<T> staticPointerCast(const WeakPtr<U>& p_Pointer)
{
  WeakPtr<T> result;
  if (p_Pointer.getLive() == nullptr)
    return result;
  result.object = static_cast<T*>(p_Pointer.object);
  result.counts = p_Pointer.counts;
  result.counts->addTotal(1);
  return result;
}
} // namespace Tessel::Core
