#pragma once
// The renderer's shared/exclusive lock and thread helpers.

#include "TesselRendererLogging.h"

#include <atomic>
#include <bitset>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#if defined(__GLIBC__)
#include <sys/single_threaded.h>
#endif

namespace Tessel::Renderer::Foundation
{
// Any number of readers at once; a waiting writer keeps out readers that arrive after it.
class ReadWriteLock
{
public:
  void lockRead();
  void unlockRead();
  void lockWrite();
  void unlockWrite();

private:
  // Lets tests look at the counters while threads queue on the gates.
  friend struct ReadWriteLockProbe;

  std::mutex m_Mutex;
  std::condition_variable m_ReadersDrainedGate;
  std::condition_variable m_EntryGate;
  uint32_t m_ReaderCount = 0u;
  bool m_WriterFlag = false;
};

struct ReadLockGuard
{
  explicit ReadLockGuard(ReadWriteLock* p_Lock, bool p_Owns = true) : m_Lock(p_Lock), m_Owns(p_Owns)
  {
    if (m_Owns)
      m_Lock->lockRead();
  }
  ~ReadLockGuard()
  {
    if (m_Owns)
      m_Lock->unlockRead();
  }
  ReadLockGuard(const ReadLockGuard&) = delete;
  ReadLockGuard& operator=(const ReadLockGuard&) = delete;

  ReadWriteLock* m_Lock;
  bool m_Owns;
};

struct WriteLockGuard
{
  explicit WriteLockGuard(ReadWriteLock* p_Lock) : m_Lock(p_Lock) { m_Lock->lockWrite(); }
  ~WriteLockGuard() { m_Lock->unlockWrite(); }
  WriteLockGuard(const WriteLockGuard&) = delete;
  WriteLockGuard& operator=(const WriteLockGuard&) = delete;

  ReadWriteLock* m_Lock;
};

enum class ThreadPriority : uint8_t
{
  kLowest,
  kHighest
};

// Changes the calling thread's priority. Raising it needs privileges that a user process
// usually lacks; the thread then keeps its priority and that counts as success.
bool trySetCurrentThreadPriority(ThreadPriority p_Priority);
inline void setCurrentThreadPriority(ThreadPriority p_Priority)
{
  const bool res = trySetCurrentThreadPriority(p_Priority);
  TESSELR_ASSERT(res);
}

// One bit per hardware thread; wide enough that machines with 64 or more hardware
// threads get a correct mask instead of a shifted-out one.
constexpr uint32_t kMaxAffinityHardwareThreads = 1024u;
using AffinityMask = std::bitset<kMaxAffinityHardwareThreads>;

// Hardware threads are numbered among those the process may run on: the machine's own numbers
// unless `taskset` or a CPU set confines the process, whose threads then stay inside it.

// Hardware threads 1 to p_WorkerCount: thread 0 belongs to the renderer's own thread.
AffinityMask makeWorkerAffinityMask(uint32_t p_WorkerCount);
// false when the platform refused the mask, or when the process has none of its threads (the
// thread then keeps the mask it has).
bool setThreadAffinity(std::thread& p_Thread, const AffinityMask& p_Mask);

// Number of hardware threads the process may run on (the platform's count where it cannot say).
uint32_t getHardwareThreadCount();
// Replaces the platform's answer (tests pretend to run on other machines); null restores it.
using HardwareThreadCountFunction = uint32_t (*)();
void setHardwareThreadCountFunction(HardwareThreadCountFunction p_Function);

// True while the calling thread is the only one in the process: nothing can race it for a
// lock, so a lock may be taken and let go with plain stores. False where the platform cannot
// tell. A thread that starts another sees it turn false first, and the new thread sees
// everything written before it started.
inline bool isOnlyThreadOfProcess()
{
#if defined(__GLIBC__)
  return __libc_single_threaded != 0;
#else
  return false;
#endif
}

// The processor's time-stamp counter, for spin waits measured in ticks.
uint64_t readTimestampCounter();
// The processor's hint that the caller is spinning.
void pauseProcessor();

// A counting semaphore without a name. A waiter watches the count for a few microseconds
// before it sleeps in the kernel; a release that finds nobody asleep makes no call into the
// kernel, and one that does wakes a single sleeper, which wakes the next while counts are left.
class Semaphore
{
public:
  static constexpr uint32_t WAIT_FAILED = 0xFFFFFFFFu;

  Semaphore() = default;
  ~Semaphore()
  {
    if (m_Open)
      _close();
  }
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  bool create(uint32_t p_InitialCount, uint32_t p_MaximumCount);
  // Raises the count by p_Count, never above the maximum.
  void release(uint32_t p_Count);
  // Blocks until the count is above 0 and takes one.
  void wait()
  {
    const uint32_t result = _wait();
    TESSELR_ASSERT(result != WAIT_FAILED);
  }
  void close()
  {
    const bool closed = _close();
    TESSELR_ASSERT(closed);
  }
  bool isOpen() const { return m_Open; }

private:
  uint32_t _wait();
  bool _close();
  bool _tryTake();
  void _passOn();

  // About ten microseconds at the usual time-stamp counter rates: longer than the gap between
  // two task sets of one frame, short against an idle frame.
  static constexpr uint64_t kSpinTicks = 20000u;

  std::atomic<uint32_t> m_Count{0u};
  // Threads that are about to block or blocked on m_Count.
  std::atomic<uint32_t> m_Sleepers{0u};
  // Waiters still watching the count before they block: one of them takes a new count and
  // passes the wake-up on, so the releasing thread need not enter the kernel.
  std::atomic<uint32_t> m_Spinners{0u};
  uint32_t m_MaximumCount = 0u;
  bool m_Open = false;
};
} // namespace Tessel::Renderer::Foundation
