#include "TesselRendererTaskScheduler.h"

#include <cmath>
#include <cstring>

#include <microprofile.h>

namespace Tessel::Renderer::Tasks
{
namespace
{
constexpr uint32_t kSchedulerProfileColor = 0x80ff00ffu;
// No write index has this value before the ring has taken 2^64 - 1 entries.
constexpr uint64_t kNoWriteIndex = ~uint64_t(0u);
using EntryRing = Scheduler::EntryRing;

uint64_t itemCountOf(const ClaimedEntry& p_Entry)
{
  return std::max<uint64_t>(getRangeEnd(p_Entry.m_Argument) - getRangeStart(p_Entry.m_Argument), 1u);
}

uint64_t claimRunLength(const ClaimedEntry& p_First)
{
  return p_First.m_RunLength;
}

bool isOfSameTask(const ClaimedEntry& p_First, const ClaimedEntry& p_Next)
{
  return p_First.m_Task == p_Next.m_Task;
}

// Keeps the task's item cost, written only when it changes by more than half or double so that
// the threads reading it keep their copy of its cache line.
void recordRunTicks(UserTask& p_Task, uint64_t p_Ticks, uint64_t p_ItemCount)
{
  const uint64_t itemCost = std::clamp<uint64_t>(p_Ticks * UserTask::kItemCostScale / p_ItemCount, 1u, 0xFFFFFFFFu);
  const uint64_t known = p_Task.m_ItemCost.load(std::memory_order_relaxed);
  if (known == 0u || itemCost > known * 2u || itemCost * 2u < known)
    p_Task.m_ItemCost.store(static_cast<uint32_t>(itemCost), std::memory_order_relaxed);
}
} // namespace

// The entries a thread has run and not yet taken off their task's running count. A thread
// that runs several entries of one task in a row takes them off together, before it runs an
// entry of another task and whenever it finds no entry to claim: the task cannot finish before
// the entry this thread claimed meanwhile has run, so its waiting thread sees 0 no later than
// with one update per entry, while the count's cache line, which that thread polls, changes
// hands once instead of once per entry.
class Scheduler::FinishedEntries
{
public:
  ~FinishedEntries() { flush(); }

  // Before the entry runs: the counts of another task are not held back while it does.
  void startEntryOf(UserTask* p_Task)
  {
    if (p_Task != m_Task)
    {
      flush();
      m_Task = p_Task;
    }
  }
  void finishEntry() { ++m_Count; }
  // Before anything but claiming the next entry: a thread holding back counts must not pause,
  // sleep or leave.
  void flush()
  {
    if (m_Count == 0u)
      return;
    m_Task->m_RunningSubTaskCount.fetch_sub(m_Count, std::memory_order_acq_rel);
    m_Count = 0u;
  }
  uint64_t heldCountOf(const UserTask& p_Task) const { return m_Task == &p_Task ? m_Count : 0u; }

private:
  UserTask* m_Task = nullptr;
  uint64_t m_Count = 0u;
};

// A worker's watch over the oldest entry while it leaves that entry to waiting threads. The
// hold-off counts from the moment this worker first saw the entry the oldest, so that it needs
// no clock written by the producer.
class Scheduler::HoldOff
{
public:
  bool allowsClaim(const ClaimedEntry& p_Oldest, uint64_t p_ReadIndex)
  {
    const uint32_t holdOffTicks = p_Oldest.m_WorkerHoldOffTicks;
    if (holdOffTicks == 0u)
      return true;
    const uint64_t now = Foundation::readTimestampCounter();
    if (p_ReadIndex != m_ReadIndex)
    {
      m_ReadIndex = p_ReadIndex;
      m_Since = now;
      return false;
    }
    return now - m_Since >= holdOffTicks;
  }

private:
  uint64_t m_ReadIndex = ~uint64_t(0u);
  uint64_t m_Since = 0u;
};

SchedulerSettings SchedulerSettings::forInstance(const char* p_Name, uint32_t p_HostWorkerCount)
{
  SchedulerSettings settings;
  settings.name = Foundation::Name(p_Name);
  if (strcmp(p_Name, "System") == 0)
  {
    settings.workerCount = p_HostWorkerCount;
    settings.priority = Foundation::ThreadPriority::kHighest;
  }
  else if (strcmp(p_Name, "IBL") == 0)
  {
    settings.workerCount = kAllHardwareThreads;
  }
  return settings;
}

Scheduler::~Scheduler()
{
  shutdown();
}

void Scheduler::init(const SchedulerSettings& p_Settings)
{
  if (isRunning())
    return;
  m_SpinCount = p_Settings.spinCount;
  m_SpinCycles = p_Settings.spinCycles;
  m_Name = p_Settings.name;
  m_Running.store(true, std::memory_order_release);
  m_SleepingCount.store(0u);
  m_IdleCount.store(0u);
  m_ComingCount.store(0u);

  const uint32_t workerCount = computeWorkerCount(p_Settings.workerCount);
  Logging::logMessage(Logging::kInfo,
                      "Initializing task scheduler '%s' with '%u' worker threads (workers starting on hardware thread '%u')...",
                      Foundation::NameTable::getString(m_Name.m_Hash), workerCount, kFirstWorkerHardwareThread);

  m_Semaphore.create(0u, kSemaphoreMaximumCount);
  const Foundation::AffinityMask affinity = Foundation::makeWorkerAffinityMask(workerCount);
  const Foundation::ThreadPriority priority = p_Settings.priority;
  m_Workers.reserve(workerCount);
  for (uint32_t workerIndex = 1u; workerIndex <= workerCount; ++workerIndex)
  {
    // The thread sets its own priority: Linux changes priorities per thread id, which only
    // the thread itself knows.
    m_Workers.emplace_back(
        [this, workerIndex, priority]()
        {
          Foundation::setCurrentThreadPriority(priority);
          _workerEntryPoint(workerIndex);
          MicroProfileOnThreadExit();
        });
    Foundation::setThreadAffinity(m_Workers.back(), affinity);
  }
}

uint64_t Scheduler::computeClaimRunLength(uint32_t p_ItemCost, uint64_t p_ItemCount)
{
  if (p_ItemCost == 0u)
    return 1u;
  const uint64_t entryCost = std::max<uint64_t>(p_ItemCount, 1u) * p_ItemCost;
  return std::max<uint64_t>(uint64_t(kClaimRunTicks) * UserTask::kItemCostScale / entryCost, 1u);
}

uint32_t Scheduler::computeChunkSize(uint32_t p_SetSize, uint32_t p_WorkerCount, uint32_t p_PartitionsPerThread,
                                     uint32_t p_MinRange)
{
  const float partitions = float(uint64_t(p_WorkerCount) + 1u) * float(std::max(p_PartitionsPerThread, 1u));
  const float chunk = std::ceil(float(p_SetSize) / partitions);
  const uint32_t items = chunk >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(chunk);
  return std::max({items, p_MinRange, 1u});
}

void Scheduler::_enqueueEntries(UserTask& p_Task)
{
  uint32_t remaining = p_Task.m_SetSize;
  if (remaining == 0u)
    return;
  const uint32_t chunk = computeChunkSize(p_Task.m_SetSize, getWorkerCount(), p_Task.m_PartitionsPerThread, p_Task.m_MinRange);
  // Every entry is counted before the first one is published: one update of a counter that
  // the consumers are already decrementing, instead of one per entry.
  const uint64_t entryCount = (uint64_t(remaining) + chunk - 1u) / chunk;
  p_Task.m_RunningSubTaskCount.fetch_add(entryCount, std::memory_order_acq_rel);
  const uint32_t runLength = static_cast<uint32_t>(
      std::min<uint64_t>(computeClaimRunLength(p_Task.m_ItemCost.load(std::memory_order_relaxed), chunk), kMaxClaimRun));
  // A run is longer than one entry only once the task is timed and its entries are short.
  const uint64_t runs = (entryCount + runLength - 1u) / runLength;
  const uint32_t workerHoldOff = runs == 1u && runLength > 1u ? kWorkerHoldOffTicks : 0u;

  // The entries are written first and published together: one store that the polling
  // consumers see, instead of one per entry. The ring is only looked at closely when it might
  // be full: the read index seen last is never ahead of the real one, so a ring with room by
  // that estimate has room.
  uint64_t knownReadIndex = m_Ring.m_ReadIndex.load(std::memory_order_acquire);
  uint64_t writeIndex = m_Ring.m_WriteIndex.load(std::memory_order_relaxed);
  uint64_t unpublished = 0u;
  uint32_t start = 0u;
  uint32_t subTaskIndex = 0u;
  do
  {
    const uint32_t count = std::min(remaining, chunk);
    if (writeIndex - knownReadIndex >= kRingSize)
    {
      // What is written goes out first, so that the ring can drain.
      m_Ring.publish(unpublished);
      unpublished = 0u;
      _waitForFreeSlot();
      knownReadIndex = m_Ring.m_ReadIndex.load(std::memory_order_acquire);
    }
    m_Ring.slot(writeIndex).set(uint64_t(start) | (uint64_t(start + count) << 32u), subTaskIndex, &p_Task, runLength,
                                workerHoldOff);
    ++writeIndex;
    ++unpublished;
    remaining -= count;
    start += count;
    ++subTaskIndex;
  } while (remaining > 0u);
  m_Ring.publish(unpublished);

  // A sleeper per run of entries the threads are expected to claim (one per entry until the
  // task's items are timed); one call wakes them all (Semaphore::release). A set left to its
  // waiting thread wakes nobody while a worker is awake and idle, which takes the set over if
  // nobody comes to wait for it: a worker woken for it would mostly find it gone. The fence
  // orders the publication before the look at the idle workers; the last of them to stop idling
  // after that look sees the set before it sleeps (_sleepUntilWoken). A worker woken for such a
  // set counts as coming until it is idle, so that the sets enqueued meanwhile do not wake one
  // more worker each.
  if (workerHoldOff > 0u)
  {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (m_IdleCount.load(std::memory_order_relaxed) > 0u || m_ComingCount.load(std::memory_order_relaxed) > 0u ||
        m_SleepingCount.load(std::memory_order_acquire) == 0u)
      return;
    m_ComingCount.fetch_add(1u, std::memory_order_acq_rel);
    if (_claimSleepers(1u) == 0u)
      _dropComing();
    return;
  }
  _claimSleepers(runs);
}

uint64_t Scheduler::_claimSleepers(uint64_t p_Wanted)
{
  // Each permit goes with a sleeper taken off the count here, so that a sleeper woken but not yet
  // running, or one that found work before it blocked, is never woken a second time: a permit
  // left on the semaphore would get a worker up later for nothing.
  uint64_t sleeping = m_SleepingCount.load(std::memory_order_acquire);
  uint64_t claimed = 0u;
  do
  {
    claimed = std::min(p_Wanted, sleeping);
    if (claimed == 0u)
      return 0u;
  } while (!m_SleepingCount.compare_exchange_weak(sleeping, sleeping - claimed, std::memory_order_acq_rel));
  m_Semaphore.release(static_cast<uint32_t>(claimed));
  return claimed;
}

void Scheduler::_dropComing()
{
  uint32_t coming = m_ComingCount.load(std::memory_order_relaxed);
  while (coming > 0u && !m_ComingCount.compare_exchange_weak(coming, coming - 1u, std::memory_order_acq_rel))
  {
  }
}

void Scheduler::_waitForFreeSlot()
{
  if (m_Ring.hasRoom())
    return;
  // A full ring must not lose a pending entry: run entries here, as a waiting thread
  // would, until a slot is free.
  while (m_Ring.size() >= kRingSize)
  {
    ClaimedEntry entry;
    if (m_Ring.tryTake(entry))
      _runEntry(entry, 0u);
  }
}

void Scheduler::_executeEntry(const ClaimedEntry& p_Entry, uint32_t p_WorkerIndex)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Execute Task", kSchedulerProfileColor);
  p_Entry.m_Task->execute(p_Entry.m_Argument, p_WorkerIndex, p_Entry.m_SubTaskIndex);
}

void Scheduler::_runEntry(const ClaimedEntry& p_Entry, uint32_t p_WorkerIndex)
{
  _executeEntry(p_Entry, p_WorkerIndex);
  p_Entry.m_Task->m_RunningSubTaskCount.fetch_sub(1u, std::memory_order_acq_rel);
}

void Scheduler::waitForTask(UserTask& p_Task)
{
  if (p_Task.m_RunningSubTaskCount.load(std::memory_order_acquire) == 0u)
    return;
  TESSELR_PROFILE_SCOPE("Renderer", "Wait And Help Out", kSchedulerProfileColor);
  uint64_t emptyAt = kNoWriteIndex;
  FinishedEntries finished;
  ClaimedEntry run[kMaxClaimRun];
  for (;;)
  {
    // Done once the only entries left on the count are those held back here, which are given
    // back on leaving (as are those of another task): without claiming one entry more.
    if (p_Task.m_RunningSubTaskCount.load(std::memory_order_acquire) == finished.heldCountOf(p_Task))
      return;
    uint32_t count = 0u;
    if (_claimRun(run, count, emptyAt, nullptr) == EntryRing::Claim::kTaken)
      _runClaimed(run, count, 0u, finished);
    else
      finished.flush();
  }
}

void Scheduler::run(UserTask& p_Task)
{
  if (p_Task.m_SetSize == 0u)
    return;
  if (!runsOnCallingThread(p_Task))
  {
    enqueueTask(p_Task);
    waitForTask(p_Task);
    return;
  }
  TESSELR_PROFILE_SCOPE("Renderer", "Execute Task", kSchedulerProfileColor);
  const uint64_t start = Foundation::readTimestampCounter();
  p_Task.execute(uint64_t(p_Task.m_SetSize) << 32u, 0u, 0u);
  recordRunTicks(p_Task, Foundation::readTimestampCounter() - start, p_Task.m_SetSize);
}

EntryRing::Claim Scheduler::_claimRun(ClaimedEntry* p_Run, uint32_t& p_Count, uint64_t& p_EmptyAt, HoldOff* p_HoldOff)
{
  if (p_HoldOff == nullptr)
    return m_Ring.tryClaimRun(p_Run, kMaxClaimRun, p_Count, p_EmptyAt, claimRunLength, isOfSameTask);
  return m_Ring.tryClaimRun(p_Run, kMaxClaimRun, p_Count, p_EmptyAt, claimRunLength, isOfSameTask,
                            [p_HoldOff](const ClaimedEntry& p_Oldest, uint64_t p_ReadIndex)
                            { return p_HoldOff->allowsClaim(p_Oldest, p_ReadIndex); });
}

void Scheduler::_runClaimed(const ClaimedEntry* p_Run, uint32_t p_Count, uint32_t p_WorkerIndex, FinishedEntries& p_Finished)
{
  UserTask& task = *p_Run[0].m_Task;
  p_Finished.startEntryOf(&task);
  uint64_t items = 0u;
  const uint64_t start = Foundation::readTimestampCounter();
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    _executeEntry(p_Run[i], p_WorkerIndex);
    p_Finished.finishEntry();
    items += itemCountOf(p_Run[i]);
  }
  // Before the counts are given back: the task may be gone once its owner sees them.
  recordRunTicks(task, Foundation::readTimestampCounter() - start, items);
}

void Scheduler::_spinWait(uint64_t p_Ticks)
{
  const uint64_t start = Foundation::readTimestampCounter();
  while (Foundation::readTimestampCounter() - start < p_Ticks)
    Foundation::pauseProcessor();
}

bool Scheduler::_sleepOnSemaphore(bool p_LookFirst)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Wait For New Tasks To Arrive", kSchedulerProfileColor);
  m_SleepingCount.fetch_add(1u, std::memory_order_acq_rel);
  // Pairs with the fence in _enqueueEntries: either the set is seen here, or the enqueue saw
  // this worker no longer idle and already counted asleep, and woke a sleeper for the set.
  bool sleep = true;
  if (p_LookFirst)
  {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    sleep = m_Ring.size() == 0u;
  }
  if (!sleep)
  {
    // Off the count again, unless every sleeper counted has been claimed by an enqueue
    // meanwhile: one permit then stands for this worker, and it takes it as if it had slept.
    uint64_t sleeping = m_SleepingCount.load(std::memory_order_acquire);
    while (sleeping > 0u && !m_SleepingCount.compare_exchange_weak(sleeping, sleeping - 1u, std::memory_order_acq_rel))
    {
    }
    if (sleeping > 0u)
      return false;
  }
  // The enqueue that released the permit has taken this sleeper off the count.
  m_Semaphore.wait();
  return true;
}

void Scheduler::_sleepUntilWoken(bool& p_Idle, uint32_t& p_Spins)
{
  // The last idle worker does not sleep while entries are pending: a set left to its waiting
  // thread woke nobody while this worker was idle, and leaving would make the next set wake a
  // sleeper. It polls once more, and tries to sleep again as soon as it finds the ring empty.
  if (m_IdleCount.load(std::memory_order_relaxed) <= 1u && m_Ring.size() > 0u)
  {
    p_Spins = m_SpinCount - 1u;
    return;
  }
  // The look again once no longer idle settles the race with an enqueue that looked meanwhile.
  const bool lastIdle = _setIdle(p_Idle, false);
  if (!_sleepOnSemaphore(lastIdle))
  {
    p_Spins = m_SpinCount - 1u;
    return;
  }
  // Idle before it stops counting as coming, so that it always counts as one or the other.
  _setIdle(p_Idle, true);
  _dropComing();
  p_Spins = 0u;
}

bool Scheduler::_setIdle(bool& p_Idle, bool p_NowIdle)
{
  if (p_Idle == p_NowIdle)
    return false;
  p_Idle = p_NowIdle;
  if (p_NowIdle)
  {
    m_IdleCount.fetch_add(1u, std::memory_order_acq_rel);
    return false;
  }
  return m_IdleCount.fetch_sub(1u, std::memory_order_acq_rel) == 1u;
}

void Scheduler::_workerEntryPoint(uint32_t p_WorkerIndex)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Worker Entry Point", kSchedulerProfileColor);
  uint32_t spins = 0u;
  uint64_t emptyAt = kNoWriteIndex;
  uint64_t roundEmptyAt = kNoWriteIndex;
  FinishedEntries finished;
  HoldOff holdOff;
  bool idle = false;
  ClaimedEntry run[kMaxClaimRun];
  for (;;)
  {
    uint32_t count = 0u;
    const EntryRing::Claim claim = _claimRun(run, count, emptyAt, &holdOff);
    if (claim == EntryRing::Claim::kTaken)
    {
      _setIdle(idle, false);
      _runClaimed(run, count, p_WorkerIndex, finished);
      spins = 0u;
      continue;
    }
    // Another thread claimed the entry first: the ring is not empty, so this is no idle spin,
    // and the finished entries are held back while the next one may still be of their task.
    if (claim == EntryRing::Claim::kLost)
      continue;
    finished.flush();
    if (!isRunning())
    {
      _setIdle(idle, false);
      return;
    }
    _setIdle(idle, true);
    // Work is pending: no idle spin, and no sleep either, or the entry could wait for a thread
    // that never comes. The read index is looked at again only now and then meanwhile, which
    // leaves its cache line to the waiting thread that claims the entry.
    if (claim == EntryRing::Claim::kHeldBack)
    {
      _spinWait(kWorkerHoldOffTicks / 8u);
      continue;
    }
    // The write index at which the ring was last found empty moves with every set published and
    // taken by others meanwhile, which tells the round whether sets kept coming.
    if (spins++ == 0u)
      roundEmptyAt = emptyAt;
    if (spins < m_SpinCount)
    {
      _spinWait(uint64_t(spins) * m_SpinCycles);
    }
    else if (_keepsWatching(emptyAt != roundEmptyAt))
    {
      // A round of one pause: the worker sleeps after the first pause in which no set came.
      roundEmptyAt = emptyAt;
      spins = m_SpinCount - 1u;
      _spinWait(kWatchPauseTicks);
    }
    else
    {
      _sleepUntilWoken(idle, spins);
    }
    if (!isRunning())
    {
      _setIdle(idle, false);
      return;
    }
  }
}

void Scheduler::shutdown()
{
  if (!isRunning())
    return;
  m_Running.store(false, std::memory_order_release);
  // One release per worker, not per sleeper counted: a worker that decides to block after the
  // flag was cleared must still wake up, or its join never returns.
  m_Semaphore.release(static_cast<uint32_t>(m_Workers.size()));
  for (std::thread& worker : m_Workers)
    worker.join();
  m_Semaphore.close();
  m_Workers.clear();
}
} // namespace Tessel::Renderer::Tasks
