#include "TesselRendererFoundationThreading.h"

#include "platform/TesselRendererPlatformFutex.h"

#include <algorithm>
#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#else
#include <chrono>
#endif

namespace Tessel::Renderer::Foundation
{
// ---------------------------------------------------------------------------------------------
// ReadWriteLock
// ---------------------------------------------------------------------------------------------
namespace
{
constexpr uint32_t kReadWriteLockMaxReaders = 0xFFFFFFFFu;
} // namespace

void ReadWriteLock::lockRead()
{
  std::unique_lock<std::mutex> lock(m_Mutex);
  while (m_WriterFlag || m_ReaderCount == kReadWriteLockMaxReaders)
    m_EntryGate.wait(lock);
  ++m_ReaderCount;
}

void ReadWriteLock::unlockRead()
{
  uint32_t readerCount;
  bool writerWaiting;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    readerCount = --m_ReaderCount;
    writerWaiting = m_WriterFlag;
  }
  if (writerWaiting)
  {
    if (readerCount == 0u)
      m_ReadersDrainedGate.notify_one();
  }
  else if (readerCount == kReadWriteLockMaxReaders - 1u)
  {
    m_EntryGate.notify_all();
  }
}

void ReadWriteLock::lockWrite()
{
  std::unique_lock<std::mutex> lock(m_Mutex);
  while (m_WriterFlag)
    m_EntryGate.wait(lock);
  // From here on new readers wait at the entry gate.
  m_WriterFlag = true;
  while (m_ReaderCount != 0u)
    m_ReadersDrainedGate.wait(lock);
}

void ReadWriteLock::unlockWrite()
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_WriterFlag = false;
  }
  m_EntryGate.notify_all();
}

// ---------------------------------------------------------------------------------------------
// Thread helpers
// ---------------------------------------------------------------------------------------------
namespace
{
// Per-thread nice values: Linux schedules each thread by its own nice value.
constexpr int kLowestThreadNice = 19;
constexpr int kHighestThreadNice = -10;

std::atomic<HardwareThreadCountFunction> g_HardwareThreadCountFunction{nullptr};

bool setCurrentThreadNice(int p_Nice)
{
  const id_t threadId = static_cast<id_t>(syscall(SYS_gettid));
  return setpriority(PRIO_PROCESS, threadId, p_Nice) == 0;
}

int getCurrentThreadNice()
{
  const id_t threadId = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, threadId);
  return errno == 0 ? nice : 0;
}
} // namespace

bool trySetCurrentThreadPriority(ThreadPriority p_Priority)
{
  if (p_Priority == ThreadPriority::kLowest)
  {
    // Lowering is always allowed; a thread that already runs below that stays there.
    return getCurrentThreadNice() >= kLowestThreadNice || setCurrentThreadNice(kLowestThreadNice);
  }
  if (getCurrentThreadNice() <= kHighestThreadNice || setCurrentThreadNice(kHighestThreadNice))
    return true;
  // Without the privilege to raise priorities the thread keeps its current one.
  return errno == EPERM || errno == EACCES;
}

AffinityMask makeWorkerAffinityMask(uint32_t p_WorkerCount)
{
  AffinityMask mask;
  for (uint32_t thread = 1u; thread <= p_WorkerCount && thread < kMaxAffinityHardwareThreads; ++thread)
    mask.set(thread);
  return mask;
}

namespace
{
// The hardware threads the process may run on, in ascending order (empty when the platform does
// not say): its main thread's set, which is what `taskset` and CPU sets confine, and which none
// of the renderer's threads narrows. Linux would otherwise let a thread pinned by number leave
// that set for threads other programs were given, and count threads the process never gets.
uint32_t readProcessHardwareThreads(uint32_t* p_Threads, uint32_t p_Capacity)
{
  cpu_set_t processSet;
  CPU_ZERO(&processSet);
  if (sched_getaffinity(getpid(), sizeof(processSet), &processSet) != 0)
    return 0u;
  uint32_t count = 0u;
  for (uint32_t cpu = 0u; cpu < CPU_SETSIZE && count < p_Capacity; ++cpu)
    if (CPU_ISSET(cpu, &processSet))
      p_Threads[count++] = cpu;
  return count;
}
} // namespace

bool setThreadAffinity(std::thread& p_Thread, const AffinityMask& p_Mask)
{
  // Hardware thread i is the process's i-th: on a machine the process has whole, the machine's
  // thread i; confined, the workers' threads 1 to N are those after the first of its own.
  uint32_t processThreads[CPU_SETSIZE];
  const uint32_t processThreadCount = readProcessHardwareThreads(processThreads, CPU_SETSIZE);
  cpu_set_t cpuSet;
  CPU_ZERO(&cpuSet);
  for (uint32_t thread = 0u; thread < kMaxAffinityHardwareThreads && thread < CPU_SETSIZE; ++thread)
  {
    if (!p_Mask.test(thread))
      continue;
    if (processThreadCount == 0u)
      CPU_SET(thread, &cpuSet);
    else if (thread < processThreadCount)
      CPU_SET(processThreads[thread], &cpuSet);
  }
  // None of the wanted threads is the process's: refused, and the thread keeps the mask it has.
  if (CPU_COUNT(&cpuSet) == 0)
    return false;
  return pthread_setaffinity_np(p_Thread.native_handle(), sizeof(cpuSet), &cpuSet) == 0;
}

uint32_t getHardwareThreadCount()
{
  if (HardwareThreadCountFunction function = g_HardwareThreadCountFunction.load(std::memory_order_acquire))
    return function();
  uint32_t processThreads[CPU_SETSIZE];
  const uint32_t processThreadCount = readProcessHardwareThreads(processThreads, CPU_SETSIZE);
  return processThreadCount > 0u ? processThreadCount : std::thread::hardware_concurrency();
}

void setHardwareThreadCountFunction(HardwareThreadCountFunction p_Function)
{
  g_HardwareThreadCountFunction.store(p_Function, std::memory_order_release);
}

#if defined(__x86_64__) || defined(__i386__)
uint64_t readTimestampCounter()
{
  return __rdtsc();
}

void pauseProcessor()
{
  __builtin_ia32_pause();
}
#else
uint64_t readTimestampCounter()
{
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

void pauseProcessor()
{
  std::this_thread::yield();
}
#endif

// ---------------------------------------------------------------------------------------------
// Semaphore
// ---------------------------------------------------------------------------------------------
bool Semaphore::create(uint32_t p_InitialCount, uint32_t p_MaximumCount)
{
  if (m_Open)
    return true;
  m_MaximumCount = p_MaximumCount;
  m_Count.store(std::min(p_InitialCount, p_MaximumCount), std::memory_order_release);
  m_Sleepers.store(0u, std::memory_order_release);
  m_Spinners.store(0u, std::memory_order_release);
  m_Open = true;
  return true;
}

void Semaphore::release(uint32_t p_Count)
{
  if (!m_Open || p_Count == 0u)
    return;
  uint32_t count = m_Count.load(std::memory_order_relaxed);
  uint32_t added = 0u;
  do
  {
    added = count < m_MaximumCount ? std::min(p_Count, m_MaximumCount - count) : 0u;
    if (added == 0u)
      return;
  } while (!m_Count.compare_exchange_weak(count, count + added, std::memory_order_seq_cst));
  // A sleeper registers itself before it blocks, and blocks only while the count is 0: either
  // it is seen here, or it sees the raised count and does not block. Only one sleeper is woken
  // here; each one that takes a count wakes up to two more while counts are left (_passOn), so the
  // releasing thread pays for one wake-up however many counts it adds, and for none while a
  // waiter still spins: a spinner leaves the spinners before it takes its last look at the count,
  // so one seen here takes the new count and passes the wake-up on. Nor when counts were left
  // over: the release that raised the count from 0 found a spinner or woke a sleeper, and that
  // thread has not taken its count yet, so it passes the wake-up on after taking it; a woken
  // sleeper stays among the sleepers until it runs, and waking again for it would be one more
  // call into the kernel per release while it is on its way.
  if (count > 0u || m_Spinners.load(std::memory_order_seq_cst) > 0u)
    return;
  if (m_Sleepers.load(std::memory_order_seq_cst) > 0u)
    Platform::futexWake(m_Count, 1u);
}

void Semaphore::_passOn()
{
  // Up to two more per thread that took a count: n sleepers are all awake after about log2(n)
  // wake-ups in a row instead of n, each of which waits for the kernel to run the woken thread.
  const uint32_t count = m_Count.load(std::memory_order_seq_cst);
  if (count > 0u && m_Sleepers.load(std::memory_order_seq_cst) > 0u)
    Platform::futexWake(m_Count, std::min(count, 2u));
}

bool Semaphore::_tryTake()
{
  uint32_t count = m_Count.load(std::memory_order_relaxed);
  while (count > 0u)
    if (m_Count.compare_exchange_weak(count, count - 1u, std::memory_order_acquire))
      return true;
  return false;
}

uint32_t Semaphore::_wait()
{
  if (!m_Open)
    return WAIT_FAILED;
  // A count that arrives within a few microseconds is taken without a round trip through the
  // kernel on either side: the count is watched with plain loads, and the releasing thread
  // finds nobody to wake.
  const uint64_t spinStart = readTimestampCounter();
  m_Spinners.fetch_add(1u, std::memory_order_seq_cst);
  bool spinning = true;
  while (!_tryTake())
  {
    if (spinning && readTimestampCounter() - spinStart < kSpinTicks)
    {
      while (m_Count.load(std::memory_order_relaxed) == 0u && readTimestampCounter() - spinStart < kSpinTicks)
        pauseProcessor();
      continue;
    }
    if (spinning)
    {
      // One more look at the count after leaving the spinners: a release that counted on this
      // waiter has raised it by now.
      spinning = false;
      m_Spinners.fetch_sub(1u, std::memory_order_seq_cst);
      continue;
    }
    m_Sleepers.fetch_add(1u, std::memory_order_seq_cst);
    Platform::futexWait(m_Count, 0u);
    m_Sleepers.fetch_sub(1u, std::memory_order_relaxed);
  }
  if (spinning)
    m_Spinners.fetch_sub(1u, std::memory_order_seq_cst);
  _passOn();
  return 0u;
}

bool Semaphore::_close()
{
  if (!m_Open)
    return false;
  m_Open = false;
  return true;
}
} // namespace Tessel::Renderer::Foundation
