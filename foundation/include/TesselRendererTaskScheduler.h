#pragma once
// The renderer's work queue: a ring of 1024 sub-task entries consumed by worker threads
// and by any thread that waits for a task.
//
// Enqueueing a task splits its items [0, m_SetSize) into ranges, one entry each; the task
// counts its unfinished entries in m_RunningSubTaskCount. A thread claims the oldest entry, and
// with it the next entries of the same task once that task's entries are known to be short.
// Workers are numbered 1 to N; index 0 is the waiting thread, so per-thread data of a task set
// needs N + 1 slots.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererFoundationThreading.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace Tessel::Renderer::Tasks
{
// The base of every renderer task and task set.
class UserTask
{
public:
  // Runs one entry. For entries made by enqueueTask, p_Argument is the range of items:
  // start in the low 32 bits, end (exclusive) in the high 32 bits.
  virtual void execute(uint64_t p_Argument, uint32_t p_WorkerIndex, uint32_t p_SubTaskIndex) = 0;

  uint32_t m_MinRange = 0u;
  uint32_t m_SetSize = 1u;
  uint32_t m_PartitionsPerThread = 4u;
  std::atomic<uint64_t> m_RunningSubTaskCount{0u};
  // Kept by the scheduler: the time-stamp-counter ticks one item of this task took when its
  // entries last ran, in kItemCostScale-ths of a tick (0 before they ever have). Entries known to
  // be short are claimed several at a time.
  static constexpr uint64_t kItemCostScale = 16u;
  std::atomic<uint32_t> m_ItemCost{0u};

protected:
  ~UserTask() = default;
};

inline uint32_t getRangeStart(uint64_t p_Argument)
{
  return static_cast<uint32_t>(p_Argument);
}
inline uint32_t getRangeEnd(uint64_t p_Argument)
{
  return static_cast<uint32_t>(p_Argument >> 32u);
}

// A task whose entries call a function; calling it without one ends the process.
class LambdaUserTask : public UserTask
{
public:
  using Function = std::function<void(uint64_t, uint32_t, uint32_t)>;

  LambdaUserTask() = default;
  explicit LambdaUserTask(Function p_Function) : m_Function(std::move(p_Function)) {}

  void execute(uint64_t p_Argument, uint32_t p_WorkerIndex, uint32_t p_SubTaskIndex) override
  {
    m_Function(p_Argument, p_WorkerIndex, p_SubTaskIndex);
  }

  Function m_Function;
};

// One ring slot. A consumer may copy a slot while the producer refills it for a later
// index (another consumer took the entry in between); the copy is then thrown away, but
// the fields are atomic so that the overlapping accesses are well defined.
struct TaskQueueEntry
{
  TaskQueueEntry() = default;
  TaskQueueEntry(const TaskQueueEntry& p_Other) { *this = p_Other; }
  TaskQueueEntry& operator=(const TaskQueueEntry& p_Other)
  {
    set(p_Other.m_Argument.load(std::memory_order_relaxed), p_Other.m_SubTaskIndex.load(std::memory_order_relaxed),
        p_Other.m_Task.load(std::memory_order_relaxed), p_Other.m_RunLength.load(std::memory_order_relaxed),
        p_Other.m_WorkerHoldOffTicks.load(std::memory_order_relaxed));
    return *this;
  }
  void set(uint64_t p_Argument, uint32_t p_SubTaskIndex, UserTask* p_Task, uint32_t p_RunLength = 1u,
           uint32_t p_WorkerHoldOffTicks = 0u)
  {
    m_Argument.store(p_Argument, std::memory_order_relaxed);
    m_SubTaskIndex.store(p_SubTaskIndex, std::memory_order_relaxed);
    m_RunLength.store(p_RunLength, std::memory_order_relaxed);
    m_WorkerHoldOffTicks.store(p_WorkerHoldOffTicks, std::memory_order_relaxed);
    m_Task.store(p_Task, std::memory_order_relaxed);
  }

  std::atomic<uint64_t> m_Argument{0u};
  std::atomic<uint32_t> m_SubTaskIndex{0u};
  // How many entries of its task a thread may claim together with this one, decided when the
  // task was enqueued: a consumer must not look into the task before its claim holds, since a
  // copy of a slot claimed meanwhile may name a task that has finished and is gone.
  std::atomic<uint32_t> m_RunLength{1u};
  // How long a worker that finds this entry the oldest leaves it to a waiting thread, in
  // time-stamp ticks (0: not at all); also decided at enqueue.
  std::atomic<uint32_t> m_WorkerHoldOffTicks{0u};
  std::atomic<UserTask*> m_Task{nullptr};
};

// A ring entry as a claim copies it out: plain fields, so that a thread's buffer for a run
// costs nothing to set up.
struct ClaimedEntry
{
  ClaimedEntry& operator=(const TaskQueueEntry& p_Entry)
  {
    m_Argument = p_Entry.m_Argument.load(std::memory_order_relaxed);
    m_SubTaskIndex = p_Entry.m_SubTaskIndex.load(std::memory_order_relaxed);
    m_RunLength = p_Entry.m_RunLength.load(std::memory_order_relaxed);
    m_WorkerHoldOffTicks = p_Entry.m_WorkerHoldOffTicks.load(std::memory_order_relaxed);
    m_Task = p_Entry.m_Task.load(std::memory_order_relaxed);
    return *this;
  }

  uint64_t m_Argument;
  uint32_t m_SubTaskIndex;
  uint32_t m_RunLength;
  uint32_t m_WorkerHoldOffTicks;
  UserTask* m_Task;
};

struct SchedulerSettings
{
  // Wanted worker count meaning "every hardware thread but the renderer's own".
  static constexpr uint32_t kAllHardwareThreads = 0xFFFFFFFFu;

  // The settings of the renderer's scheduler instances by name: "System" (p_HostWorkerCount
  // workers, highest priority), "IBL" (every hardware thread but one), and one worker for
  // "Stats", "ScreenshotManager", "Static Meshes" and "VideoCaptureManagerEncoding".
  static SchedulerSettings forInstance(const char* p_Name, uint32_t p_HostWorkerCount = 0u);

  Foundation::Name name;
  uint32_t spinCount = 50u;
  uint32_t spinCycles = 10u;
  // Capped at hardware threads - 1.
  uint32_t workerCount = 1u;
  Foundation::ThreadPriority priority = Foundation::ThreadPriority::kLowest;
};

class Scheduler
{
public:
  static constexpr uint32_t kRingSize = 1024u;
  using EntryRing = Foundation::FixedRing<TaskQueueEntry, kRingSize>;

  static constexpr uint32_t kSemaphoreMaximumCount = 9999u;
  static constexpr uint32_t kFirstWorkerHardwareThread = 1u;
  // A thread claims at once as many short entries of one task as take about this many ticks (a
  // microsecond or two), never more than kMaxClaimRun: a set whose entries are over in less time
  // than the read index takes to change hands runs fastest on the fewest threads.
  static constexpr uint32_t kClaimRunTicks = 4096u;
  static constexpr uint32_t kMaxClaimRun = 32u;
  // A set expected to be over in one such run costs less on the thread that waits for it than
  // the moves of its entries, its task and its count to another core: the workers leave it to a
  // waiting thread for this long after they first see it, then run it themselves, so that a set
  // nobody waits for yet is not left behind.
  static constexpr uint32_t kWorkerHoldOffTicks = kClaimRunTicks;
  // While such sets keep coming, the last idle worker stays awake after its round of spins and
  // looks at the ring once per hold-off: asleep, it would be woken by the next set, a call into
  // the kernel on the enqueuing thread every few sets; polling at the round's pace, it would pull
  // the ring's indices to its core for nearly every set its waiting thread runs alone.
  static constexpr uint32_t kWatchPauseTicks = kWorkerHoldOffTicks;
  // A whole set over in less than this (some ten microseconds) is done before a sleeping worker
  // would be awake, and the waiting thread would spend the rest of it watching the count of an
  // entry a worker holds: run() keeps it on the calling thread.
  static constexpr uint32_t kCallingThreadSetTicks = 8u * kClaimRunTicks;

  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Starts the workers unless running.
  void init(const SchedulerSettings& p_Settings);

  // Splits the task's items into entries and publishes them; wakes sleeping workers.
  void enqueueTask(UserTask& p_Task)
  {
    TESSELR_PROFILE_SCOPE("Renderer", "Enqueue Task", 0x80ff00ff);
    TESSELR_ASSERT(p_Task.m_RunningSubTaskCount == 0u && "Task still in flight!");
    _enqueueEntries(p_Task);
  }

  // Returns once every entry of the task has run, running queued entries of any task
  // meanwhile as worker 0.
  void waitForTask(UserTask& p_Task);

  // Runs the whole task and returns once it is done. A set too small to pay for the workers
  // (runsOnCallingThread) runs here as one entry of all its items, as worker 0 like a waiting
  // thread, and is timed as the workers time theirs; any other set is enqueued, split as
  // enqueueTask splits it, and waited for.
  void run(UserTask& p_Task);
  // Whether the task's set, at its items' known cost, takes less than kCallingThreadSetTicks in
  // all. A set never timed is not known to be small.
  static bool runsOnCallingThread(const UserTask& p_Task)
  {
    const uint64_t itemCost = p_Task.m_ItemCost.load(std::memory_order_relaxed);
    return itemCost != 0u && uint64_t(p_Task.m_SetSize) * itemCost < uint64_t(kCallingThreadSetTicks) * UserTask::kItemCostScale;
  }

  // Stops and joins the workers. Owners wait for their tasks first: entries still pending
  // stay in the ring and are not run.
  void shutdown();

  // Workers for a wanted count on this machine: every hardware thread but the renderer's own at most.
  static uint32_t computeWorkerCount(uint32_t p_WantedWorkerCount)
  {
    const uint32_t availableHardwareThreads = Foundation::getHardwareThreadCount();
    TESSELR_ASSERT(availableHardwareThreads > 0u);
    return availableHardwareThreads > 0u ? std::min(p_WantedWorkerCount, availableHardwareThreads - 1u) : 0u;
  }
  // Items per entry: the set spread over (N + 1) threads times the partitions per thread,
  // rounded up in single precision, and never below the task's minimum range.
  static uint32_t computeChunkSize(uint32_t p_SetSize, uint32_t p_WorkerCount, uint32_t p_PartitionsPerThread,
                                   uint32_t p_MinRange);
  // Entries to claim at once, starting with one of p_ItemCount items, for a task whose items cost
  // p_ItemCost (UserTask::m_ItemCost): as many as fill kClaimRunTicks. One while the items have
  // never been timed, or when one entry takes longer: a long entry claimed by a busy thread could
  // have run on an idle one. The cost is per item, not per entry, so that a set grown since it
  // was timed is not taken for a short one.
  static uint64_t computeClaimRunLength(uint32_t p_ItemCost, uint64_t p_ItemCount);

  bool isRunning() const { return m_Running.load(std::memory_order_acquire); }
  uint32_t getWorkerCount() const { return static_cast<uint32_t>(m_Workers.size()); }
  uint64_t getSleepingCount() const { return m_SleepingCount.load(std::memory_order_acquire); }
  uint64_t getPendingEntryCount() const { return m_Ring.size(); }
  Foundation::Name getName() const { return m_Name; }

private:
  class FinishedEntries;
  class HoldOff;

  void _enqueueEntries(UserTask& p_Task);
  void _waitForFreeSlot();
  // Runs the entry inside its profiler scope; the caller takes it off its task's running count.
  void _executeEntry(const ClaimedEntry& p_Entry, uint32_t p_WorkerIndex);
  // Claims the oldest pending entry, with the short entries of its task after it; a worker
  // passes its hold-off, a waiting thread none.
  EntryRing::Claim _claimRun(ClaimedEntry* p_Run, uint32_t& p_Count, uint64_t& p_EmptyAt, HoldOff* p_HoldOff);
  // Runs a claimed run of one task's entries and times it for the task's next claims.
  void _runClaimed(const ClaimedEntry* p_Run, uint32_t p_Count, uint32_t p_WorkerIndex, FinishedEntries& p_Finished);
  void _runEntry(const ClaimedEntry& p_Entry, uint32_t p_WorkerIndex);
  void _spinWait(uint64_t p_Ticks);
  // Sleeps on the semaphore; when p_LookFirst, only if no entry is pending. False when it did not.
  bool _sleepOnSemaphore(bool p_LookFirst);
  // A worker's sleep after its idle spins, with its idle flag and spin count kept.
  void _sleepUntilWoken(bool& p_Idle, uint32_t& p_Spins);
  // Takes up to p_Wanted sleepers off the sleeping count and releases one permit for each;
  // returns how many.
  uint64_t _claimSleepers(uint64_t p_Wanted);
  void _dropComing();
  // After a round of idle spins in which sets were published and taken by others
  // (p_SetsArrived): whether this worker keeps watching the ring instead of sleeping.
  bool _keepsWatching(bool p_SetsArrived) const
  {
    return p_SetsArrived && m_IdleCount.load(std::memory_order_relaxed) <= 1u;
  }
  // Keeps m_IdleCount: a worker is idle while it polls the ring between entries, awake. True
  // when this worker was the last idle one and no longer is.
  bool _setIdle(bool& p_Idle, bool p_NowIdle);
  void _workerEntryPoint(uint32_t p_WorkerIndex);

  uint32_t m_SpinCount = 50u;
  uint32_t m_SpinCycles = 10u;
  Foundation::Name m_Name;
  std::atomic<uint64_t> m_SleepingCount{0u};
  // Workers polling the ring for their next entry, neither running one nor asleep.
  std::atomic<uint32_t> m_IdleCount{0u};
  // Workers woken for a set left to its waiting thread and not yet idle (at most one).
  std::atomic<uint32_t> m_ComingCount{0u};
  Foundation::Semaphore m_Semaphore;
  // Written by the owning thread, read by the workers.
  std::atomic<bool> m_Running{false};
  Foundation::Vector<std::thread> m_Workers;
  // Holds the read and write indices; the slot of index i is i & 1023.
  EntryRing m_Ring;
};
} // namespace Tessel::Renderer::Tasks
