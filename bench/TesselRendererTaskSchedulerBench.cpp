// Scheduler throughput beside oneTBB on the same workloads, in the same run:
// - small sets (64 and 1000 trivial items) enqueued and waited for, per set;
// - one compute-bound set of 1,000,000 items of about 200 ns each (speed-up against a plain loop),
//   with the tasks' default 4 entries per thread and with 16, and how busy the threads were;
// - small sets enqueued from several threads at once, each thread owning its scheduler as the
//   renderer's instances do (against several threads sharing oneTBB's pool).
// Rows named .../TBB are the peer; without oneTBB at build time they are left out.
// Worker counts are the workers beside the waiting thread (0 = the waiting thread alone).
#include "TesselRendererTaskScheduler.h"

#include "support/TesselRendererBenchMain.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#if defined(TESSEL_BENCH_HAVE_TBB)
#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>
#endif

namespace Tasks = Tessel::Renderer::Tasks;

namespace
{
constexpr uint32_t kComputeItems = 1000000u;
constexpr uint32_t kComputeSteps = 40u;

uint32_t hardwareWorkers()
{
  const uint32_t threads = std::thread::hardware_concurrency();
  return threads > 1u ? threads - 1u : 0u;
}

Tasks::SchedulerSettings workerSettings(uint32_t p_WorkerCount)
{
  return Tasks::SchedulerSettings::forInstance("System", p_WorkerCount);
}

// About 200 ns of dependent arithmetic per item.
double computeItem(uint32_t p_Item)
{
  double value = p_Item;
  for (uint32_t i = 0u; i < kComputeSteps; ++i)
    value = std::sqrt(value + i) * 1.0001;
  return value;
}

// Seconds for the whole compute set in a plain loop on the calling thread, measured again for
// every row: the speed of a shared machine's cores drifts by a fifth over a minute.
double singleThreadSeconds()
{
  double best = 1e9;
  for (int repeat = 0; repeat < 3; ++repeat)
  {
    const auto start = std::chrono::steady_clock::now();
    double sum = 0.0;
    for (uint32_t item = 0u; item < kComputeItems; ++item)
      sum += computeItem(item);
    benchmark::DoNotOptimize(sum);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// What each thread of a compute row did: the time it spent in items and how many it ran, so that
// a speed-up short of the thread count can be read. The busy share is the part of the threads'
// time spent in items; the item ratio says how much slower the slowest thread ran the same items
// than the fastest, as on a shared machine's busier cores. Where the set is split into entries
// once, at enqueue, the other threads wait for the slower ones' last entries at the end.
class ThreadLoads
{
public:
  explicit ThreadLoads(uint32_t p_ThreadCount) : m_Loads(p_ThreadCount) {}

  template <typename Items>
  void run(uint32_t p_Thread, uint32_t p_ItemCount, Items&& p_Items)
  {
    const auto start = std::chrono::steady_clock::now();
    p_Items();
    Load& load = m_Loads[p_Thread];
    load.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    load.items += p_ItemCount;
  }

  void report(benchmark::State& p_State, double p_WallSeconds) const
  {
    double busy = 0.0;
    double fastest = 0.0;
    double slowest = 0.0;
    for (const Load& load : m_Loads)
    {
      busy += load.seconds;
      if (load.items == 0u)
        continue;
      const double perItem = load.seconds / static_cast<double>(load.items);
      fastest = fastest == 0.0 ? perItem : std::min(fastest, perItem);
      slowest = std::max(slowest, perItem);
    }
    p_State.counters["busy_share"] = busy / (p_WallSeconds * static_cast<double>(m_Loads.size()));
    p_State.counters["slowest_to_fastest_item"] = fastest > 0.0 ? slowest / fastest : 0.0;
  }

private:
  // One cache line per thread.
  struct alignas(64) Load
  {
    double seconds = 0.0;
    uint64_t items = 0u;
  };
  std::vector<Load> m_Loads;
};

// Sets over all threads, and the wall time per set.
void countSets(benchmark::State& p_State, uint64_t p_SetsPerIteration)
{
  const double sets = static_cast<double>(uint64_t(p_State.iterations()) * p_SetsPerIteration);
  p_State.SetItemsProcessed(static_cast<int64_t>(sets));
  p_State.counters["time_per_set"] = benchmark::Counter(sets, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void addTrivialItems(std::vector<uint64_t>& p_Sums, uint64_t p_Argument, uint32_t p_WorkerIndex)
{
  for (uint32_t i = Tasks::getRangeStart(p_Argument); i < Tasks::getRangeEnd(p_Argument); ++i)
    p_Sums[p_WorkerIndex * 8u] += i;
}

void BM_SmallSets(benchmark::State& p_State)
{
  Tasks::Scheduler scheduler;
  scheduler.init(workerSettings(static_cast<uint32_t>(p_State.range(1))));
  // One cache line per thread.
  std::vector<uint64_t> sums((scheduler.getWorkerCount() + 1u) * 8u, 0u);
  Tasks::LambdaUserTask task([&](uint64_t p_Argument, uint32_t p_WorkerIndex, uint32_t)
                             { addTrivialItems(sums, p_Argument, p_WorkerIndex); });
  task.m_SetSize = static_cast<uint32_t>(p_State.range(0));
  for (auto _ : p_State)
  {
    scheduler.enqueueTask(task);
    scheduler.waitForTask(task);
  }
  benchmark::DoNotOptimize(sums.data());
  p_State.SetItemsProcessed(p_State.iterations());
  p_State.counters["workers"] = scheduler.getWorkerCount();
  scheduler.shutdown();
}

void BM_LargeComputeSet(benchmark::State& p_State)
{
  const double baseline = singleThreadSeconds();
  Tasks::Scheduler scheduler;
  scheduler.init(workerSettings(static_cast<uint32_t>(p_State.range(0))));
  std::vector<double> sums((scheduler.getWorkerCount() + 1u) * 8u, 0.0);
  ThreadLoads loads(scheduler.getWorkerCount() + 1u);
  Tasks::LambdaUserTask task(
      [&](uint64_t p_Argument, uint32_t p_WorkerIndex, uint32_t)
      {
        const uint32_t start = Tasks::getRangeStart(p_Argument);
        const uint32_t end = Tasks::getRangeEnd(p_Argument);
        loads.run(p_WorkerIndex, end - start,
                  [&]()
                  {
                    double sum = 0.0;
                    for (uint32_t i = start; i < end; ++i)
                      sum += computeItem(i);
                    sums[p_WorkerIndex * 8u] += sum;
                  });
      });
  task.m_SetSize = kComputeItems;
  task.m_PartitionsPerThread = static_cast<uint32_t>(p_State.range(1));
  double seconds = 0.0;
  for (auto _ : p_State)
  {
    const auto start = std::chrono::steady_clock::now();
    scheduler.enqueueTask(task);
    scheduler.waitForTask(task);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  benchmark::DoNotOptimize(sums.data());
  p_State.counters["workers"] = scheduler.getWorkerCount();
  p_State.counters["partitions_per_thread"] = task.m_PartitionsPerThread;
  p_State.counters["ns_per_item_1_thread"] = baseline * 1e9 / kComputeItems;
  p_State.counters["speedup_vs_1_thread"] = baseline / (seconds / static_cast<double>(p_State.iterations()));
  loads.report(p_State, seconds);
  scheduler.shutdown();
}

// Several threads, each owning a scheduler with every hardware thread as worker, enqueue
// 64-item sets at once; the figure is wall time per set over all threads.
void BM_SmallSetsFromSeveralThreads(benchmark::State& p_State)
{
  const uint32_t threadCount = static_cast<uint32_t>(p_State.range(0));
  constexpr uint32_t kSetsPerThread = 2000u;
  std::vector<std::unique_ptr<Tasks::Scheduler>> schedulers;
  for (uint32_t t = 0u; t < threadCount; ++t)
  {
    schedulers.push_back(std::make_unique<Tasks::Scheduler>());
    schedulers.back()->init(workerSettings(hardwareWorkers()));
  }
  std::vector<uint64_t> sums((hardwareWorkers() + 1u) * 8u * threadCount, 0u);
  for (auto _ : p_State)
  {
    std::vector<std::thread> threads;
    for (uint32_t t = 0u; t < threadCount; ++t)
      threads.emplace_back(
          [&, t]()
          {
            Tasks::LambdaUserTask task(
                [&, t](uint64_t p_Argument, uint32_t p_WorkerIndex, uint32_t)
                {
                  for (uint32_t i = Tasks::getRangeStart(p_Argument); i < Tasks::getRangeEnd(p_Argument); ++i)
                    sums[(t * (hardwareWorkers() + 1u) + p_WorkerIndex) * 8u] += i;
                });
            task.m_SetSize = 64u;
            for (uint32_t set = 0u; set < kSetsPerThread; ++set)
            {
              schedulers[t]->enqueueTask(task);
              schedulers[t]->waitForTask(task);
            }
          });
    for (std::thread& thread : threads)
      thread.join();
  }
  benchmark::DoNotOptimize(sums.data());
  countSets(p_State, uint64_t(kSetsPerThread) * threadCount);
  for (auto& scheduler : schedulers)
    scheduler->shutdown();
}

#if defined(TESSEL_BENCH_HAVE_TBB)
// The same sets as a task_group of the ranges our scheduler would make, in an arena of the
// same number of threads.
void BM_SmallSets_TBB(benchmark::State& p_State)
{
  const uint32_t setSize = static_cast<uint32_t>(p_State.range(0));
  const uint32_t workers = Tasks::Scheduler::computeWorkerCount(static_cast<uint32_t>(p_State.range(1)));
  const uint32_t chunk = Tasks::Scheduler::computeChunkSize(setSize, workers, 4u, 0u);
  tbb::task_arena arena(static_cast<int>(workers + 1u));
  std::vector<uint64_t> sums((workers + 1u) * 8u, 0u);
  arena.execute(
      [&]()
      {
        for (auto _ : p_State)
        {
          tbb::task_group group;
          for (uint32_t start = 0u; start < setSize; start += chunk)
          {
            const uint64_t argument = uint64_t(start) | (uint64_t(std::min(start + chunk, setSize)) << 32u);
            group.run([&, argument]()
                      { addTrivialItems(sums, argument, static_cast<uint32_t>(tbb::this_task_arena::current_thread_index())); });
          }
          group.wait();
        }
      });
  benchmark::DoNotOptimize(sums.data());
  p_State.SetItemsProcessed(p_State.iterations());
  p_State.counters["workers"] = workers;
}

void BM_LargeComputeSet_TBB(benchmark::State& p_State)
{
  const double baseline = singleThreadSeconds();
  const uint32_t workers = Tasks::Scheduler::computeWorkerCount(static_cast<uint32_t>(p_State.range(0)));
  tbb::task_arena arena(static_cast<int>(workers + 1u));
  std::vector<double> sums((workers + 1u) * 8u, 0.0);
  ThreadLoads loads(workers + 1u);
  double seconds = 0.0;
  arena.execute(
      [&]()
      {
        for (auto _ : p_State)
        {
          const auto start = std::chrono::steady_clock::now();
          tbb::parallel_for(tbb::blocked_range<uint32_t>(0u, kComputeItems),
                            [&](const tbb::blocked_range<uint32_t>& p_Range)
                            {
                              const uint32_t thread = static_cast<uint32_t>(tbb::this_task_arena::current_thread_index());
                              loads.run(thread, static_cast<uint32_t>(p_Range.size()),
                                        [&]()
                                        {
                                          double sum = 0.0;
                                          for (uint32_t i = p_Range.begin(); i < p_Range.end(); ++i)
                                            sum += computeItem(i);
                                          sums[thread * 8u] += sum;
                                        });
                            });
          seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
      });
  benchmark::DoNotOptimize(sums.data());
  p_State.counters["workers"] = workers;
  p_State.counters["ns_per_item_1_thread"] = baseline * 1e9 / kComputeItems;
  p_State.counters["speedup_vs_1_thread"] = baseline / (seconds / static_cast<double>(p_State.iterations()));
  loads.report(p_State, seconds);
}

void BM_SmallSetsFromSeveralThreads_TBB(benchmark::State& p_State)
{
  const uint32_t threadCount = static_cast<uint32_t>(p_State.range(0));
  constexpr uint32_t kSetsPerThread = 2000u;
  const uint32_t chunk = Tasks::Scheduler::computeChunkSize(64u, hardwareWorkers(), 4u, 0u);
  std::vector<uint64_t> sums((hardwareWorkers() + 1u) * 8u * threadCount, 0u);
  for (auto _ : p_State)
  {
    std::vector<std::thread> threads;
    for (uint32_t t = 0u; t < threadCount; ++t)
      threads.emplace_back(
          [&, t]()
          {
            for (uint32_t set = 0u; set < kSetsPerThread; ++set)
            {
              tbb::task_group group;
              for (uint32_t start = 0u; start < 64u; start += chunk)
                group.run(
                    [&, t, start]()
                    {
                      const uint32_t slot = static_cast<uint32_t>(tbb::this_task_arena::current_thread_index()) %
                                            (hardwareWorkers() + 1u);
                      for (uint32_t i = start; i < std::min(start + chunk, 64u); ++i)
                        sums[(t * (hardwareWorkers() + 1u) + slot) * 8u] += i;
                    });
              group.wait();
            }
          });
    for (std::thread& thread : threads)
      thread.join();
  }
  benchmark::DoNotOptimize(sums.data());
  countSets(p_State, uint64_t(kSetsPerThread) * threadCount);
}
#endif

} // namespace

// Each of our rows is followed by the peer's row for the same arguments.
int main(int p_Argc, char** p_Argv)
{
  // The renderer's thread that enqueues and waits runs at the priority of the "System"
  // workers; below them it would lose its processor to a spinning worker.
  Tessel::Renderer::Foundation::setCurrentThreadPriority(Tessel::Renderer::Foundation::ThreadPriority::kHighest);
  for (int64_t setSize : {64, 1000})
    for (int64_t workers : {0, 1, 3, 7})
    {
      benchmark::RegisterBenchmark("BM_SmallSets", BM_SmallSets)->Args({setSize, workers})->UseRealTime();
#if defined(TESSEL_BENCH_HAVE_TBB)
      benchmark::RegisterBenchmark("BM_SmallSets_TBB", BM_SmallSets_TBB)->Args({setSize, workers})->UseRealTime();
#endif
    }
  // The compute set with the tasks' default 4 entries per thread, whose last entries leave the
  // other threads idle for up to an entry's time (a quarter of each thread's share), and with 16.
  benchmark::RegisterBenchmark("BM_LargeComputeSet", BM_LargeComputeSet)->Args({0, 4})->UseRealTime()->Unit(benchmark::kMillisecond);
  for (int64_t workers : {3, 7})
  {
    for (int64_t partitions : {4, 16})
      benchmark::RegisterBenchmark("BM_LargeComputeSet", BM_LargeComputeSet)->Args({workers, partitions})->UseRealTime()->Unit(benchmark::kMillisecond);
#if defined(TESSEL_BENCH_HAVE_TBB)
    benchmark::RegisterBenchmark("BM_LargeComputeSet_TBB", BM_LargeComputeSet_TBB)->Arg(workers)->UseRealTime()->Unit(benchmark::kMillisecond);
#endif
  }
  for (int64_t threads : {2, 4})
  {
    benchmark::RegisterBenchmark("BM_SmallSetsFromSeveralThreads", BM_SmallSetsFromSeveralThreads)->Arg(threads)->UseRealTime()->Unit(benchmark::kMillisecond);
#if defined(TESSEL_BENCH_HAVE_TBB)
    benchmark::RegisterBenchmark("BM_SmallSetsFromSeveralThreads_TBB", BM_SmallSetsFromSeveralThreads_TBB)->Arg(threads)->UseRealTime()->Unit(benchmark::kMillisecond);
#endif
  }
  return Tessel::Renderer::Bench::runRegisteredBenchmarks(p_Argc, p_Argv);
}
