#pragma once
// The heaps' lock: recursive, so that a thread holding it may allocate again (the log does
// while a heap reports a failure), and short-waited: its holders keep it for a few hundred
// nanoseconds, so a thread that finds it taken spins briefly before it sleeps in the kernel.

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

  // A free lock is taken without looking at the owner: only a thread that finds it held
  // checks whether it holds it itself (nobody else can find its token there).
  void lock()
  {
    const uintptr_t self = currentThreadToken();
    if (!_tryAcquire())
    {
      if (m_Owner.load(std::memory_order_relaxed) == self)
      {
        ++m_Depth;
        return;
      }
      _lockContended();
    }
    m_Owner.store(self, std::memory_order_relaxed);
    m_Depth = 1u;
  }
  bool try_lock()
  {
    const uintptr_t self = currentThreadToken();
    if (!_tryAcquire())
    {
      if (m_Owner.load(std::memory_order_relaxed) != self)
        return false;
      ++m_Depth;
      return true;
    }
    m_Owner.store(self, std::memory_order_relaxed);
    m_Depth = 1u;
    return true;
  }
  void unlock()
  {
    if (--m_Depth > 0u)
      return;
    m_Owner.store(0u, std::memory_order_relaxed);
    if (m_State.exchange(kUnlocked, std::memory_order_release) == kLockedWithSleepers)
      _wakeOne();
  }

private:
  static constexpr uint32_t kUnlocked = 0u;
  static constexpr uint32_t kLocked = 1u;
  static constexpr uint32_t kLockedWithSleepers = 2u;
  static constexpr size_t kLockCacheLineSize = 64u;

  // Unique among the running threads; only the owner ever finds its own token in m_Owner.
  static uintptr_t currentThreadToken()
  {
    static thread_local char s_Token = 0;
    return reinterpret_cast<uintptr_t>(&s_Token);
  }
  bool _tryAcquire()
  {
    uint32_t expected = kUnlocked;
    return m_State.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed);
  }
  void _lockContended();
  void _wakeOne();

  // The word the waiters watch has a cache line of its own: the owner's bookkeeping below
  // does not take it away from them, nor the heap's data beside the lock.
  alignas(kLockCacheLineSize) std::atomic<uint32_t> m_State{kUnlocked};
  alignas(kLockCacheLineSize) std::atomic<uintptr_t> m_Owner{0u};
  // Written by the owner only.
  uint32_t m_Depth = 0u;
};
} // namespace Tessel::Renderer::Foundation
