#include "TesselRendererTaskScheduler.h"

#include "renderer/support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

namespace Foundation = Tessel::Renderer::Foundation;
namespace Tasks = Tessel::Renderer::Tasks;
using Tessel::Renderer::Testing::LogCapture;

namespace
{
std::atomic<uint32_t> g_PretendedHardwareThreads{8u};
// The fewest sets of a burst, as many as the short sets are timed with before they are known short.
constexpr uint32_t kBurstSets = 20u;

uint32_t pretendedHardwareThreadCount()
{
  return g_PretendedHardwareThreads.load();
}

// Runs each test on a machine with the hardware thread count the test chooses.
class TaskSchedulerTest : public ::testing::Test
{
protected:
  void SetUp() override { Foundation::setHardwareThreadCountFunction(&pretendedHardwareThreadCount); }
  void TearDown() override { Foundation::setHardwareThreadCountFunction(nullptr); }

  void startScheduler(Tasks::Scheduler& p_Scheduler, uint32_t p_HardwareThreads, const char* p_Name = "Stats",
                      uint32_t p_HostWorkerCount = 0u)
  {
    g_PretendedHardwareThreads.store(p_HardwareThreads);
    p_Scheduler.init(Tasks::SchedulerSettings::forInstance(p_Name, p_HostWorkerCount));
  }

  LogCapture m_Log;
};

struct ExecutedEntry
{
  uint32_t start;
  uint32_t end;
  uint32_t subTaskIndex;
  uint32_t workerIndex;
  std::thread::id thread;
};

// A task that records every entry it runs.
class RecordingTask : public Tasks::UserTask
{
public:
  void execute(uint64_t p_Argument, uint32_t p_WorkerIndex, uint32_t p_SubTaskIndex) override
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Entries.push_back({Tasks::getRangeStart(p_Argument), Tasks::getRangeEnd(p_Argument), p_SubTaskIndex, p_WorkerIndex,
                         std::this_thread::get_id()});
  }
  std::vector<ExecutedEntry> sortedEntries()
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<ExecutedEntry> entries = m_Entries;
    std::sort(entries.begin(), entries.end(),
              [](const ExecutedEntry& a, const ExecutedEntry& b) { return a.subTaskIndex < b.subTaskIndex; });
    return entries;
  }

private:
  std::mutex m_Mutex;
  std::vector<ExecutedEntry> m_Entries;
};
} // namespace

TEST_F(TaskSchedulerTest, ChunkSizeSpreadsTheSetOverThreadsAndPartitions)
{
  struct Case
  {
    uint32_t setSize;
    uint32_t workerCount;
    uint32_t partitionsPerThread;
    uint32_t minRange;
    uint32_t expectedChunk;
  };
  const Case cases[] = {
      {100u, 7u, 4u, 0u, 4u}, // ceil(100 / 32)
      {10u, 7u, 4u, 8u, 8u},  // the minimum range wins
      {10u, 0u, 4u, 0u, 3u},  // the waiting thread alone
      {1u, 7u, 4u, 0u, 1u},   // never below one item
      {5u, 3u, 0u, 0u, 2u},   // no partitions counts as one
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tasks::Scheduler::computeChunkSize(c.setSize, c.workerCount, c.partitionsPerThread, c.minRange), c.expectedChunk)
        << c.setSize << " items, " << c.workerCount << " workers";
}

TEST_F(TaskSchedulerTest, EnqueueSplitsTheSetIntoOrderedRanges)
{
  struct Case
  {
    uint32_t hardwareThreads;
    uint32_t setSize;
    uint32_t minRange;
    std::vector<std::pair<uint32_t, uint32_t>> expectedRanges;
  };
  std::vector<std::pair<uint32_t, uint32_t>> hundredInFours;
  for (uint32_t start = 0u; start < 100u; start += 4u)
    hundredInFours.push_back({start, start + 4u});
  const Case cases[] = {
      {8u, 100u, 0u, hundredInFours},
      {8u, 10u, 8u, {{0u, 8u}, {8u, 10u}}},
      {1u, 100u, 0u, {{0u, 25u}, {25u, 50u}, {50u, 75u}, {75u, 100u}}},
  };
  for (const Case& c : cases)
  {
    Tasks::Scheduler scheduler;
    startScheduler(scheduler, c.hardwareThreads, "IBL");
    RecordingTask task;
    task.m_SetSize = c.setSize;
    task.m_MinRange = c.minRange;
    scheduler.enqueueTask(task);
    scheduler.waitForTask(task);
    EXPECT_EQ(task.m_RunningSubTaskCount.load(), 0u);

    const std::vector<ExecutedEntry> entries = task.sortedEntries();
    ASSERT_EQ(entries.size(), c.expectedRanges.size()) << c.setSize << " items on " << c.hardwareThreads << " threads";
    for (uint32_t i = 0u; i < entries.size(); ++i)
    {
      EXPECT_EQ(entries[i].subTaskIndex, i);
      EXPECT_EQ(entries[i].start, c.expectedRanges[i].first);
      EXPECT_EQ(entries[i].end, c.expectedRanges[i].second);
    }
    scheduler.shutdown();
  }
}

TEST_F(TaskSchedulerTest, EmptySetEnqueuesNothing)
{
  Tasks::Scheduler scheduler;
  startScheduler(scheduler, 4u, "IBL");
  RecordingTask task;
  task.m_SetSize = 0u;
  scheduler.enqueueTask(task);
  EXPECT_EQ(task.m_RunningSubTaskCount.load(), 0u);
  EXPECT_EQ(scheduler.getPendingEntryCount(), 0u);
  scheduler.waitForTask(task);
  EXPECT_TRUE(task.sortedEntries().empty());
}

TEST_F(TaskSchedulerTest, WithoutWorkersTheWaitingThreadRunsEverything)
{
  Tasks::Scheduler scheduler;
  startScheduler(scheduler, 1u, "IBL");
  EXPECT_EQ(scheduler.getWorkerCount(), 0u);

  RecordingTask task;
  task.m_SetSize = 40u;
  scheduler.enqueueTask(task);
  EXPECT_EQ(task.m_RunningSubTaskCount.load(), 4u);
  scheduler.waitForTask(task);
  const std::vector<ExecutedEntry> entries = task.sortedEntries();
  ASSERT_EQ(entries.size(), 4u);
  for (const ExecutedEntry& entry : entries)
  {
    EXPECT_EQ(entry.workerIndex, 0u);
    EXPECT_EQ(entry.thread, std::this_thread::get_id());
  }
}

// The waiting thread runs entries of any task in ring order, and gives back the running counts
// of every entry it ran before it returns, its own task's and the other's; once its own task is
// done it leaves the other's pending entries alone.
TEST_F(TaskSchedulerTest, WaitingForOneOfTwoTasksSettlesBothCounts)
{
  struct Case
  {
    bool waitedTaskFirst;
    size_t otherEntriesRun;
    uint64_t otherCountLeft;
  };
  for (const Case& c : {Case{true, 0u, 4u}, Case{false, 4u, 0u}})
  {
    SCOPED_TRACE(c.waitedTaskFirst ? "waited task enqueued first" : "other task enqueued first");
    Tasks::Scheduler scheduler;
    startScheduler(scheduler, 1u, "IBL");
    RecordingTask waited;
    RecordingTask other;
    waited.m_SetSize = 40u;
    other.m_SetSize = 40u;
    scheduler.enqueueTask(c.waitedTaskFirst ? waited : other);
    scheduler.enqueueTask(c.waitedTaskFirst ? other : waited);

    scheduler.waitForTask(waited);
    EXPECT_EQ(waited.m_RunningSubTaskCount.load(), 0u);
    EXPECT_EQ(waited.sortedEntries().size(), 4u);
    EXPECT_EQ(other.m_RunningSubTaskCount.load(), c.otherCountLeft);
    EXPECT_EQ(other.sortedEntries().size(), c.otherEntriesRun);

    scheduler.waitForTask(other);
    EXPECT_EQ(other.m_RunningSubTaskCount.load(), 0u);
    EXPECT_EQ(other.sortedEntries().size(), 4u);
    EXPECT_EQ(scheduler.getPendingEntryCount(), 0u);
  }
}

TEST_F(TaskSchedulerTest, EachWorkerIndexRunsOnOneThreadOnly)
{
  Tasks::Scheduler scheduler;
  startScheduler(scheduler, 5u, "IBL");
  ASSERT_EQ(scheduler.getWorkerCount(), 4u);

  std::map<uint32_t, std::thread::id> threadOfIndex;
  for (uint32_t round = 0u; round < 50u; ++round)
  {
    RecordingTask task;
    task.m_SetSize = 64u;
    scheduler.enqueueTask(task);
    scheduler.waitForTask(task);
    uint32_t covered = 0u;
    for (const ExecutedEntry& entry : task.sortedEntries())
    {
      ASSERT_LE(entry.workerIndex, 4u);
      auto [it, inserted] = threadOfIndex.emplace(entry.workerIndex, entry.thread);
      EXPECT_EQ(it->second, entry.thread) << "worker index " << entry.workerIndex << " ran on two threads";
      covered += entry.end - entry.start;
    }
    EXPECT_EQ(covered, 64u);
  }
  if (threadOfIndex.count(0u) != 0u)
  {
    EXPECT_EQ(threadOfIndex[0u], std::this_thread::get_id());
  }
}

TEST_F(TaskSchedulerTest, EnqueueingATaskInFlightIsReportedAndCounted)
{
  Tasks::Scheduler scheduler;
  startScheduler(scheduler, 1u, "IBL");
  RecordingTask task;
  task.m_SetSize = 4u;
  scheduler.enqueueTask(task);
  EXPECT_EQ(m_Log.count("Task still in flight!"), 0u);
  scheduler.enqueueTask(task);
  EXPECT_EQ(m_Log.count("Task still in flight!", Tessel::Renderer::Logging::kError), 1u);
  EXPECT_EQ(task.m_RunningSubTaskCount.load(), 8u);
  scheduler.waitForTask(task);
  EXPECT_EQ(task.sortedEntries().size(), 8u);
}

TEST_F(TaskSchedulerTest, FullRingNeverOverwritesAPendingEntry)
{
  constexpr uint32_t kEntryCount = Tasks::Scheduler::kRingSize + 200u;
  Tasks::Scheduler scheduler;
  startScheduler(scheduler, 1u, "IBL");
  RecordingTask task;
  task.m_SetSize = kEntryCount;
  task.m_PartitionsPerThread = kEntryCount;
  scheduler.enqueueTask(task);
  EXPECT_GE(m_Log.count("false == isFull()"), 1u);
  EXPECT_LE(scheduler.getPendingEntryCount(), uint64_t(Tasks::Scheduler::kRingSize));
  scheduler.waitForTask(task);

  const std::vector<ExecutedEntry> entries = task.sortedEntries();
  ASSERT_EQ(entries.size(), kEntryCount);
  for (uint32_t i = 0u; i < kEntryCount; ++i)
  {
    ASSERT_EQ(entries[i].subTaskIndex, i);
    EXPECT_EQ(entries[i].start, i);
    EXPECT_EQ(entries[i].workerIndex, 0u);
  }
}

TEST_F(TaskSchedulerTest, FullRingWithBusyWorkersRunsEveryEntryOnce)
{
  constexpr uint32_t kEntryCount = 2u * Tasks::Scheduler::kRingSize;
  Tasks::Scheduler scheduler;
  startScheduler(scheduler, 4u, "IBL");
  std::vector<std::atomic<uint32_t>> runs(kEntryCount);
  Tasks::LambdaUserTask task([&](uint64_t p_Argument, uint32_t, uint32_t)
                             { runs[Tasks::getRangeStart(p_Argument)].fetch_add(1u); });
  task.m_SetSize = kEntryCount;
  task.m_PartitionsPerThread = kEntryCount;
  scheduler.enqueueTask(task);
  scheduler.waitForTask(task);
  for (uint32_t i = 0u; i < kEntryCount; ++i)
    ASSERT_EQ(runs[i].load(), 1u) << "entry " << i;
}

TEST_F(TaskSchedulerTest, WorkerCountFollowsTheInstanceAndTheMachine)
{
  struct Case
  {
    const char* name;
    uint32_t hostWorkerCount;
    uint32_t hardwareThreads;
    uint32_t expectedWorkers;
    Foundation::ThreadPriority expectedPriority;
  };
  const Case cases[] = {
      {"IBL", 0u, 16u, 15u, Foundation::ThreadPriority::kLowest},
      {"Stats", 0u, 16u, 1u, Foundation::ThreadPriority::kLowest},
      {"ScreenshotManager", 0u, 16u, 1u, Foundation::ThreadPriority::kLowest},
      {"Static Meshes", 0u, 2u, 1u, Foundation::ThreadPriority::kLowest},
      {"VideoCaptureManagerEncoding", 0u, 1u, 0u, Foundation::ThreadPriority::kLowest},
      {"IBL", 0u, 1u, 0u, Foundation::ThreadPriority::kLowest},
      {"System", 4u, 16u, 4u, Foundation::ThreadPriority::kHighest},
      {"System", 8u, 4u, 3u, Foundation::ThreadPriority::kHighest},
      {"IBL", 0u, 200u, 199u, Foundation::ThreadPriority::kLowest},
  };
  for (const Case& c : cases)
  {
    g_PretendedHardwareThreads.store(c.hardwareThreads);
    const Tasks::SchedulerSettings settings = Tasks::SchedulerSettings::forInstance(c.name, c.hostWorkerCount);
    EXPECT_EQ(Tasks::Scheduler::computeWorkerCount(settings.workerCount), c.expectedWorkers)
        << c.name << " on " << c.hardwareThreads << " hardware threads";
    EXPECT_EQ(settings.priority, c.expectedPriority) << c.name;
    EXPECT_EQ(settings.spinCount, 50u);
    EXPECT_EQ(settings.spinCycles, 10u);
    EXPECT_STREQ(settings.name.c_str(), c.name);
  }
  EXPECT_EQ(m_Log.count("availableHardwareThreads > 0u"), 0u);

  g_PretendedHardwareThreads.store(0u);
  EXPECT_EQ(Tasks::Scheduler::computeWorkerCount(Tasks::SchedulerSettings::kAllHardwareThreads), 0u);
  EXPECT_EQ(m_Log.count("availableHardwareThreads > 0u", Tessel::Renderer::Logging::kError), 1u);
}

TEST_F(TaskSchedulerTest, InitStartsTheWorkersAndLogsOnce)
{
  Tasks::Scheduler scheduler;
  startScheduler(scheduler, 16u, "IBL");
  EXPECT_TRUE(scheduler.isRunning());
  EXPECT_EQ(scheduler.getWorkerCount(), 15u);
  EXPECT_EQ(m_Log.count("Initializing task scheduler 'IBL' with '15' worker threads (workers starting on hardware thread '1')...",
                        Tessel::Renderer::Logging::kInfo),
            1u);
  // A running scheduler ignores a second init.
  startScheduler(scheduler, 16u, "Stats");
  EXPECT_EQ(scheduler.getWorkerCount(), 15u);
  EXPECT_EQ(m_Log.count("Initializing task scheduler"), 1u);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

TEST(TaskSchedulerAffinityTest, WorkerMaskCoversHardwareThreadsOneToN)
{
  EXPECT_EQ(Foundation::makeWorkerAffinityMask(15u).to_ullong(), 0xFFFEull);
  EXPECT_EQ(Foundation::makeWorkerAffinityMask(1u).to_ullong(), 0x2ull);
  EXPECT_TRUE(Foundation::makeWorkerAffinityMask(0u).none());

  // 64 and more hardware threads: a 64-bit shift would overflow here.
  for (uint32_t workerCount : {63u, 64u, 127u, 255u})
  {
    const Foundation::AffinityMask mask = Foundation::makeWorkerAffinityMask(workerCount);
    EXPECT_EQ(mask.count(), workerCount);
    EXPECT_FALSE(mask.test(0u));
    EXPECT_TRUE(mask.test(workerCount));
    EXPECT_FALSE(mask.test(workerCount + 1u));
  }
}

// A process confined to some hardware threads (as `taskset -c` confines it) counts those and
// keeps its workers among them: its first thread stands for thread 0, the workers take the next
// ones, and a mask of threads the process does not have is refused (the workers keep the
// process's). Each case runs in a child process, since a confinement cannot be lifted again.
TEST(TaskSchedulerAffinityTest, WorkersStayInsideTheHardwareThreadsOfTheProcess)
{
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
  if (!CPU_ISSET(0, &allowed) || !CPU_ISSET(2, &allowed))
    GTEST_SKIP() << "the process may not run on hardware threads 0 and 2";

  enum ChildResult : int
  {
    kInside = 0,
    kEscaped = 1,
    kNotConfined = 3,
    kMiscounted = 4,
  };
  struct Case
  {
    std::vector<int> confinedTo;
    // What every worker's mask holds, 4 hardware threads pretended (3 workers, threads 1 to 3).
    std::vector<int> workerThreads;
  };
  const Case cases[] = {
      {{0, 2}, {2}},
      {{2}, {2}},
      {{0}, {0}},
  };
  for (const Case& c : cases)
  {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
      cpu_set_t confined;
      CPU_ZERO(&confined);
      for (int thread : c.confinedTo)
        CPU_SET(thread, &confined);
      if (sched_setaffinity(0, sizeof(confined), &confined) != 0)
        _exit(kNotConfined);
      Foundation::setHardwareThreadCountFunction(nullptr);
      if (Foundation::getHardwareThreadCount() != c.confinedTo.size())
        _exit(kMiscounted);
      Foundation::setHardwareThreadCountFunction([]() { return 4u; });
      Tasks::Scheduler scheduler;
      scheduler.init(Tasks::SchedulerSettings::forInstance("IBL"));
      std::atomic<uint32_t> workerEntries{0u};
      std::atomic<uint32_t> escaped{0u};
      Tasks::LambdaUserTask task(
          [&](uint64_t, uint32_t p_WorkerIndex, uint32_t)
          {
            // The workers may share the waiting thread's one hardware thread: its entries leave
            // it to them for a while.
            if (p_WorkerIndex == 0u)
            {
              std::this_thread::sleep_for(std::chrono::microseconds(200));
              return;
            }
            cpu_set_t set;
            sched_getaffinity(0, sizeof(set), &set);
            ++workerEntries;
            bool same = CPU_COUNT(&set) == int(c.workerThreads.size());
            for (int thread : c.workerThreads)
              same = same && CPU_ISSET(thread, &set);
            if (!same)
              ++escaped;
          });
      // Rounds until a worker has taken an entry, however long a busy machine keeps them off
      // (CTest's TIMEOUT bounds workers that never run).
      while (workerEntries.load() == 0u)
      {
        task.m_SetSize = 64u;
        scheduler.enqueueTask(task);
        scheduler.waitForTask(task);
      }
      scheduler.shutdown();
      _exit(escaped.load() == 0u ? kInside : kEscaped);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "confined to " << c.confinedTo.size() << " hardware threads";
    EXPECT_EQ(WEXITSTATUS(status), kInside) << "confined to hardware threads starting at " << c.confinedTo.front()
                                            << ", " << c.confinedTo.size() << " of them";
  }
}

TEST_F(TaskSchedulerTest, WorkersStayOffTheRenderersHardwareThread)
{
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
  if (!CPU_ISSET(0, &allowed) || !CPU_ISSET(1, &allowed))
    GTEST_SKIP() << "the process may not run on hardware threads 0 and 1";

  Tasks::Scheduler scheduler;
  startScheduler(scheduler, 3u, "IBL");
  std::atomic<uint32_t> onThreadZero{0u};
  std::atomic<uint32_t> workerEntries{0u};
  Tasks::LambdaUserTask task(
      [&](uint64_t, uint32_t p_WorkerIndex, uint32_t)
      {
        if (p_WorkerIndex == 0u)
          return;
        cpu_set_t set;
        sched_getaffinity(0, sizeof(set), &set);
        ++workerEntries;
        if (CPU_ISSET(0, &set))
          ++onThreadZero;
      });
  // Rounds until a worker has taken an entry, so that there is one to look at.
  while (workerEntries.load() == 0u)
  {
    task.m_SetSize = 64u;
    scheduler.enqueueTask(task);
    scheduler.waitForTask(task);
  }
  EXPECT_EQ(onThreadZero.load(), 0u);
}

TEST_F(TaskSchedulerTest, ShutdownJoinsEveryWorkerWhateverItsState)
{
  // Never started: nothing to do, also from the destructor.
  {
    Tasks::Scheduler scheduler;
    scheduler.shutdown();
    EXPECT_FALSE(scheduler.isRunning());
  }
  // All workers asleep on the semaphore.
  {
    Tasks::Scheduler scheduler;
    startScheduler(scheduler, 5u, "IBL");
    while (scheduler.getSleepingCount() != scheduler.getWorkerCount())
      std::this_thread::yield();
    scheduler.shutdown();
    EXPECT_FALSE(scheduler.isRunning());
    EXPECT_EQ(scheduler.getWorkerCount(), 0u);
    scheduler.shutdown();
  }
  // Workers caught anywhere between spinning and blocking; the destructor shuts down.
  for (uint32_t round = 0u; round < 30u; ++round)
  {
    Tasks::Scheduler scheduler;
    startScheduler(scheduler, 4u, "IBL");
    if (round % 2u == 1u)
    {
      Tasks::LambdaUserTask task([](uint64_t, uint32_t, uint32_t) {});
      task.m_SetSize = 16u;
      scheduler.enqueueTask(task);
      scheduler.waitForTask(task);
    }
  }
  // Restarted after a shutdown.
  Tasks::Scheduler scheduler;
  startScheduler(scheduler, 3u, "IBL");
  scheduler.shutdown();
  startScheduler(scheduler, 3u, "IBL");
  RecordingTask task;
  task.m_SetSize = 12u;
  scheduler.enqueueTask(task);
  scheduler.waitForTask(task);
  EXPECT_EQ(task.sortedEntries().size(), 12u);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

TEST_F(TaskSchedulerTest, ManySmallTaskSetsComputeTheRightSums)
{
  Tasks::Scheduler scheduler;
  startScheduler(scheduler, 4u, "IBL");
  for (uint32_t round = 0u; round < 200u; ++round)
  {
    std::vector<uint64_t> partialSums(scheduler.getWorkerCount() + 1u, 0u);
    Tasks::LambdaUserTask task(
        [&](uint64_t p_Argument, uint32_t p_WorkerIndex, uint32_t)
        {
          for (uint32_t i = Tasks::getRangeStart(p_Argument); i < Tasks::getRangeEnd(p_Argument); ++i)
            partialSums[p_WorkerIndex] += i;
        });
    task.m_SetSize = 1000u + round;
    scheduler.enqueueTask(task);
    scheduler.waitForTask(task);
    uint64_t sum = 0u;
    for (uint64_t partial : partialSums)
      sum += partial;
    const uint64_t n = task.m_SetSize;
    ASSERT_EQ(sum, n * (n - 1u) / 2u) << "round " << round;
  }
}

TEST(TaskSchedulerClaimRunTest, RunLengthFollowsWhatTheTasksItemsCost)
{
  struct Case
  {
    const char* what;
    uint32_t itemCost;
    uint64_t itemCount;
    uint64_t expected;
  };
  constexpr uint32_t kTicks = Tasks::Scheduler::kClaimRunTicks;
  constexpr uint32_t kScale = static_cast<uint32_t>(Tasks::UserTask::kItemCostScale);
  const Case cases[] = {
      {"never timed", 0u, 2u, 1u},
      {"an eighth of the claim per entry", kScale, kTicks / 8u, 8u},
      {"entries of no items count as one item", kScale, 0u, kTicks},
      {"an entry longer than the claim", kScale * 2u, kTicks, 1u},
      {"a set grown since it was timed", kScale, uint64_t(kTicks) * 1000u, 1u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tasks::Scheduler::computeClaimRunLength(c.itemCost, c.itemCount), c.expected) << c.what;
}

TEST(TaskSchedulerClaimRunTest, ARunStopsAtAnotherTaskAndAtItsBounds)
{
  struct NamedTask : Tasks::UserTask
  {
    void execute(uint64_t, uint32_t, uint32_t) override {}
  };
  NamedTask first;
  NamedTask second;
  struct Case
  {
    const char* what;
    uint64_t maxCount;
    uint32_t capacity;
    uint32_t expectedCount;
  };
  const Case cases[] = {
      {"as many as wanted", 3u, 8u, 3u},
      {"not into the next task's entries", 100u, 8u, 5u},
      {"no more than there is room for", 100u, 2u, 2u},
      {"at least the oldest entry", 0u, 8u, 1u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Tasks::Scheduler::EntryRing ring;
    for (uint32_t i = 0u; i < 7u; ++i)
      ring.slot(i).set(i, i, i < 5u ? static_cast<Tasks::UserTask*>(&first) : &second);
    ring.publish(7u);

    Tasks::TaskQueueEntry run[8];
    uint32_t count = 99u;
    uint64_t emptyAt = ~uint64_t(0u);
    const auto maxCount = [&](const Tasks::TaskQueueEntry&) { return c.maxCount; };
    const auto sameTask = [](const Tasks::TaskQueueEntry& p_First, const Tasks::TaskQueueEntry& p_Next)
    { return p_First.m_Task.load() == p_Next.m_Task.load(); };
    ASSERT_EQ(ring.tryClaimRun(run, c.capacity, count, emptyAt, maxCount, sameTask), Tasks::Scheduler::EntryRing::Claim::kTaken);
    ASSERT_EQ(count, c.expectedCount);
    for (uint32_t i = 0u; i < count; ++i)
      EXPECT_EQ(run[i].m_Argument.load(), i);
    EXPECT_EQ(ring.size(), 7u - count);

    // What is left is claimed in order, then the ring reports itself empty.
    uint32_t taken = count;
    while (ring.tryClaimRun(run, c.capacity, count, emptyAt, maxCount, sameTask) == Tasks::Scheduler::EntryRing::Claim::kTaken)
    {
      EXPECT_EQ(run[0].m_Argument.load(), taken);
      taken += count;
    }
    EXPECT_EQ(taken, 7u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(emptyAt, 7u);
  }
}

// Tasks enqueued again and again are timed and their short entries claimed in runs: every entry
// still runs once, with its own range and sub-task index, and a run never takes entries of the
// task enqueued after it.
TEST_F(TaskSchedulerTest, TimedTasksRunEveryEntryOnceRoundAfterRound)
{
  Tasks::Scheduler scheduler;
  startScheduler(scheduler, 8u, "IBL");
  struct CountingTask : Tasks::UserTask
  {
    void execute(uint64_t p_Argument, uint32_t, uint32_t p_SubTaskIndex) override
    {
      runs[p_SubTaskIndex].fetch_add(1u);
      for (uint32_t i = Tasks::getRangeStart(p_Argument); i < Tasks::getRangeEnd(p_Argument); ++i)
        sum.fetch_add(i, std::memory_order_relaxed);
    }
    std::atomic<uint32_t> runs[64] = {};
    std::atomic<uint64_t> sum{0u};
  };
  CountingTask first;
  CountingTask second;
  // Fewer entries than a run may take: a run of the first task's entries would reach into the
  // second's.
  first.m_SetSize = 10u;
  second.m_SetSize = 1000u;
  for (uint32_t round = 0u; round < 500u; ++round)
  {
    scheduler.enqueueTask(first);
    scheduler.enqueueTask(second);
    scheduler.waitForTask(round % 2u == 0u ? first : second);
    scheduler.waitForTask(round % 2u == 0u ? second : first);
    for (CountingTask* task : {&first, &second})
    {
      const uint64_t n = task->m_SetSize;
      ASSERT_EQ(task->sum.exchange(0u), n * (n - 1u) / 2u) << "round " << round;
      for (std::atomic<uint32_t>& runs : task->runs)
        ASSERT_LE(runs.exchange(0u), 1u) << "round " << round;
    }
  }
  EXPECT_NE(first.m_ItemCost.load(), 0u);
  EXPECT_NE(second.m_ItemCost.load(), 0u);
}

// A set short enough to be left to its waiting thread still runs when nobody waits for it: the
// workers take it over, whether they are polling when it comes, going to sleep or asleep.
TEST_F(TaskSchedulerTest, ShortSetsNobodyWaitsForStillRun)
{
  Tasks::Scheduler scheduler;
  startScheduler(scheduler, 4u, "IBL");
  struct CountingTask : Tasks::UserTask
  {
    void execute(uint64_t p_Argument, uint32_t, uint32_t) override
    {
      items.fetch_add(Tasks::getRangeEnd(p_Argument) - Tasks::getRangeStart(p_Argument), std::memory_order_relaxed);
    }
    std::atomic<uint32_t> items{0u};
  };
  CountingTask task;
  task.m_SetSize = 8u;
  // Timed first, so that its entries are known to be short.
  for (uint32_t round = 0u; round < 20u; ++round)
  {
    scheduler.enqueueTask(task);
    scheduler.waitForTask(task);
  }
  ASSERT_NE(task.m_ItemCost.load(), 0u);

  // From no pause at all to far longer than the workers poll before they sleep.
  for (const uint32_t pauseMicroseconds : {0u, 2u, 4u, 6u, 8u, 12u, 16u, 24u, 32u, 50000u})
  {
    for (uint32_t round = 0u; round < 20u; ++round)
    {
      const auto pauseEnd = std::chrono::steady_clock::now() + std::chrono::microseconds(pauseMicroseconds);
      while (std::chrono::steady_clock::now() < pauseEnd)
      {
      }
      task.items = 0u;
      scheduler.enqueueTask(task);
      while (task.m_RunningSubTaskCount.load() != 0u)
        std::this_thread::yield();
      ASSERT_EQ(task.m_RunningSubTaskCount.load(), 0u) << "after a pause of " << pauseMicroseconds << " us";
      EXPECT_EQ(task.items.load(), 8u);
    }
  }
}

TEST_F(TaskSchedulerTest, AfterABurstOfShortSetsEveryWorkerSleeps)
{
  Tasks::Scheduler scheduler;
  startScheduler(scheduler, 4u, "IBL");
  Tasks::LambdaUserTask task([](uint64_t, uint32_t, uint32_t) {});
  task.m_SetSize = 64u;
  // Long enough for the sets to be timed as short and for the workers' rounds of spins to end
  // while sets keep coming; a machine that stalls the loop still runs its sets.
  const auto burstEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  for (uint32_t sets = 0u; sets < kBurstSets || std::chrono::steady_clock::now() < burstEnd; ++sets)
  {
    scheduler.enqueueTask(task);
    scheduler.waitForTask(task);
  }
  ASSERT_NE(task.m_ItemCost.load(), 0u);
  // The worker that kept watching the ring goes to sleep once no set comes, as do the others.
  uint64_t sleeping = 0u;
  while ((sleeping = scheduler.getSleepingCount()) != scheduler.getWorkerCount())
    std::this_thread::yield();
  EXPECT_EQ(sleeping, scheduler.getWorkerCount());
}

// Every wake-up the enqueues give goes with a sleeper they take off the count: once the workers
// are all asleep after a burst of sets, no permit is left on the semaphore to get one up again
// for nothing, so they stay asleep while no set comes.
TEST_F(TaskSchedulerTest, RendererLetterAfterABurstTheWorkersStayAsleepUntilASetComes)
{
  Tasks::Scheduler scheduler;
  startScheduler(scheduler, 4u, "IBL");
  Tasks::LambdaUserTask task([](uint64_t, uint32_t, uint32_t) {});
  task.m_SetSize = 64u;
  for (int burst = 0; burst < 3; ++burst)
  {
    SCOPED_TRACE(burst);
    const auto burstEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
    for (uint32_t sets = 0u; sets < kBurstSets || std::chrono::steady_clock::now() < burstEnd; ++sets)
    {
      scheduler.enqueueTask(task);
      scheduler.waitForTask(task);
    }
    while (scheduler.getSleepingCount() != scheduler.getWorkerCount())
      std::this_thread::yield();
    ASSERT_EQ(scheduler.getSleepingCount(), scheduler.getWorkerCount());
    uint64_t fewestAsleep = scheduler.getWorkerCount();
    const auto quietEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    while (std::chrono::steady_clock::now() < quietEnd)
      fewestAsleep = std::min(fewestAsleep, scheduler.getSleepingCount());
    EXPECT_EQ(fewestAsleep, scheduler.getWorkerCount()) << "a worker woke with no set to run";
  }
}

// A set timed as short runs on the calling thread as one entry of all its items; a set never
// timed, or one whose items add up to the limit or more, is split as an enqueued one is.
TEST_F(TaskSchedulerTest, RunKeepsOnlySetsKnownToBeSmallOnTheCallingThread)
{
  constexpr uint64_t kLimit = uint64_t(Tasks::Scheduler::kCallingThreadSetTicks) * Tasks::UserTask::kItemCostScale;
  struct Case
  {
    const char* label;
    uint32_t setSize;
    uint64_t itemCost;
    bool onCallingThread;
  };
  const Case cases[] = {
      {"never timed", 128u, 0u, false},
      {"one tick per item", 128u, Tasks::UserTask::kItemCostScale, true},
      // A sixteenth of a tick per item: what the run really costs replaces it.
      {"timed as nearly free", 128u, 1u, true},
      {"just below the limit", 128u, kLimit / 128u - 1u, true},
      {"at the limit", 128u, kLimit / 128u, false},
      {"a long set of cheap items", 100000u, Tasks::UserTask::kItemCostScale, false},
      {"empty", 0u, Tasks::UserTask::kItemCostScale, true},
  };
  for (const Case& c : cases)
  {
    Tasks::Scheduler scheduler;
    startScheduler(scheduler, 8u, "IBL");
    RecordingTask task;
    task.m_SetSize = c.setSize;
    task.m_ItemCost.store(static_cast<uint32_t>(c.itemCost));
    ASSERT_EQ(Tasks::Scheduler::runsOnCallingThread(task), c.onCallingThread) << c.label;
    scheduler.run(task);
    EXPECT_EQ(task.m_RunningSubTaskCount.load(), 0u) << c.label;

    const std::vector<ExecutedEntry> entries = task.sortedEntries();
    if (c.setSize == 0u)
    {
      EXPECT_TRUE(entries.empty()) << c.label;
    }
    else if (c.onCallingThread)
    {
      ASSERT_EQ(entries.size(), 1u) << c.label;
      EXPECT_EQ(entries[0].start, 0u) << c.label;
      EXPECT_EQ(entries[0].end, c.setSize) << c.label;
      EXPECT_EQ(entries[0].workerIndex, 0u) << c.label;
      EXPECT_EQ(entries[0].thread, std::this_thread::get_id()) << c.label;
      // Timed as the workers time their entries: the next run decides on what this one cost.
      if (c.itemCost == 1u)
        EXPECT_GT(task.m_ItemCost.load(), 1u) << c.label;
    }
    else
    {
      const uint32_t chunk = Tasks::Scheduler::computeChunkSize(c.setSize, scheduler.getWorkerCount(), task.m_PartitionsPerThread, 0u);
      ASSERT_EQ(entries.size(), (c.setSize + chunk - 1u) / chunk) << c.label;
      uint32_t covered = 0u;
      for (const ExecutedEntry& entry : entries)
      {
        EXPECT_EQ(entry.start, covered) << c.label;
        covered = entry.end;
      }
      EXPECT_EQ(covered, c.setSize) << c.label;
    }
    scheduler.shutdown();
  }
}
