#pragma once
// The heaps' lock: recursive, so that a thread holding it may allocate again (the log does
// while a heap reports a failure), and short-waited: its holders keep it for a few hundred
// nanoseconds, so a thread that finds it taken spins briefly before it sleeps in the kernel.
// Threads that find it taken queue up: only the first of them watches the lock word, the others
// each watch a word of their own until their turn comes, so a release brings the lock word to
// one waiter instead of making every waiter fetch it and race for it.
// While the process has a single thread the lock word is set and cleared with plain stores:
// a locked read-modify-write makes every heap operation wait until the stores of the one before
// have reached the cache, and with nobody to race there is nothing to lock against.

#include "TesselRendererFoundationThreading.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Tessel::Renderer::Foundation
{
class alignas(64) RecursiveMutex
{
public:
  RecursiveMutex() = default;
  RecursiveMutex(const RecursiveMutex&) = delete;
  RecursiveMutex& operator=(const RecursiveMutex&) = delete;

  // A free lock is taken without looking at the owner. A thread that finds it held can only
  // be its owner when it holds some heap lock already, which is rare (the log allocating while
  // a heap reports a failure): every other waiter goes on without bringing the owner's
  // bookkeeping over from the holder, who writes it again when it lets go.
  void lock()
  {
    if (!_tryAcquire())
    {
      if (s_HeldByThisThread > 0u && m_Owner.load(std::memory_order_relaxed) == currentThreadToken())
      {
        ++m_Depth;
        return;
      }
      _lockContended();
    }
    _becomeOwner();
  }
  bool try_lock()
  {
    if (!_tryAcquire())
    {
      if (s_HeldByThisThread == 0u || m_Owner.load(std::memory_order_relaxed) != currentThreadToken())
        return false;
      ++m_Depth;
      return true;
    }
    _becomeOwner();
    return true;
  }
  void unlock()
  {
    if (--m_Depth > 0u)
      return;
    m_Owner.store(0u, std::memory_order_relaxed);
    --s_HeldByThisThread;
    // With no other thread there is no waiter to hand the lock to or to wake.
    if (isOnlyThreadOfProcess())
    {
      m_State.store(kUnlocked, std::memory_order_release);
      return;
    }
    uint32_t expected = kLocked;
    if (!m_State.compare_exchange_strong(expected, kUnlocked, std::memory_order_release, std::memory_order_relaxed))
      _handOver();
  }

private:
  static constexpr uint32_t kUnlocked = 0u;
  static constexpr uint32_t kLocked = 1u;
  // The first waiter has waited long enough: the lock goes to it at the next unlock, not to
  // whoever comes by first; the holder wakes it when it has gone to sleep.
  static constexpr uint32_t kLockedHandOverWanted = 2u;
  static constexpr uint32_t kLockedHandOverWantedAsleep = 3u;
  static constexpr uint32_t kHandedOver = 4u;
  static constexpr size_t kLockCacheLineSize = 64u;

  // Unique among the running threads; only the owner ever finds its own token in m_Owner.
  static uintptr_t currentThreadToken()
  {
    static thread_local char s_Token = 0;
    return reinterpret_cast<uintptr_t>(&s_Token);
  }
  void _becomeOwner()
  {
    m_Owner.store(currentThreadToken(), std::memory_order_relaxed);
    m_Depth = 1u;
    ++s_HeldByThisThread;
  }
  bool _tryAcquire()
  {
    // Looking first keeps a taken lock's word where it is: a failing exchange would take it
    // away from the holder all the same.
    if (m_State.load(std::memory_order_relaxed) != kUnlocked)
      return false;
    if (isOnlyThreadOfProcess())
    {
      m_State.store(kLocked, std::memory_order_relaxed);
      return true;
    }
    uint32_t expected = kUnlocked;
    return m_State.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed);
  }
  void _lockContended();
  void _handOver();

  struct QueuedWaiter;

  // The word the first waiter watches has a cache line of its own: the owner's bookkeeping
  // below does not take it away from it, nor the heap's data beside the lock, nor the queue's
  // end, which every newcomer rewrites.
  alignas(kLockCacheLineSize) std::atomic<uint32_t> m_State{kUnlocked};
  // The last thread in the queue of waiters, null when nobody queues.
  alignas(kLockCacheLineSize) std::atomic<QueuedWaiter*> m_QueueTail{nullptr};
  alignas(kLockCacheLineSize) std::atomic<uintptr_t> m_Owner{0u};
  // Written by the owner only.
  uint32_t m_Depth = 0u;
  // How many of these locks the running thread holds (each counted once, however deep).
  static inline thread_local uint32_t s_HeldByThisThread = 0u;
};
} // namespace Tessel::Renderer::Foundation
