// Scheduler throughput: many small task sets (enqueue/wait overhead) and one large
// compute-bound set (parallel speed-up against the waiting thread alone).
#include "TesselRendererTaskScheduler.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace Tasks = Tessel::Renderer::Tasks;

namespace
{
constexpr uint32_t kComputeItems = 1u << 16;

Tasks::SchedulerSettings workerSettings(uint32_t p_WorkerCount)
{
  Tasks::SchedulerSettings settings = Tasks::SchedulerSettings::forInstance("System", p_WorkerCount);
  return settings;
}

double computeItem(uint32_t p_Item)
{
  double value = p_Item;
  for (uint32_t i = 0u; i < 200u; ++i)
    value = std::sqrt(value + i) * 1.0001;
  return value;
}

// Seconds for the whole compute set on the calling thread alone.
double singleThreadSeconds()
{
  static const double s_Seconds = []()
  {
    const auto start = std::chrono::steady_clock::now();
    double sum = 0.0;
    for (uint32_t item = 0u; item < kComputeItems; ++item)
      sum += computeItem(item);
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }();
  return s_Seconds;
}
} // namespace

static void BM_ManySmallTaskSets(benchmark::State& p_State)
{
  Tasks::Scheduler scheduler;
  scheduler.init(workerSettings(static_cast<uint32_t>(p_State.range(0))));
  std::vector<uint64_t> sums(scheduler.getWorkerCount() + 1u, 0u);
  Tasks::LambdaUserTask task(
      [&](uint64_t p_Argument, uint32_t p_WorkerIndex, uint32_t)
      {
        for (uint32_t i = Tasks::getRangeStart(p_Argument); i < Tasks::getRangeEnd(p_Argument); ++i)
          sums[p_WorkerIndex] += i;
      });
  task.m_SetSize = 64u;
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
BENCHMARK(BM_ManySmallTaskSets)->Arg(0)->Arg(1)->Arg(3)->Arg(7)->UseRealTime();

static void BM_LargeComputeSet(benchmark::State& p_State)
{
  const double baseline = singleThreadSeconds();
  Tasks::Scheduler scheduler;
  scheduler.init(workerSettings(static_cast<uint32_t>(p_State.range(0))));
  std::vector<double> sums(scheduler.getWorkerCount() + 1u, 0.0);
  Tasks::LambdaUserTask task(
      [&](uint64_t p_Argument, uint32_t p_WorkerIndex, uint32_t)
      {
        double sum = 0.0;
        for (uint32_t i = Tasks::getRangeStart(p_Argument); i < Tasks::getRangeEnd(p_Argument); ++i)
          sum += computeItem(i);
        sums[p_WorkerIndex] += sum;
      });
  task.m_SetSize = kComputeItems;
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
  p_State.counters["speedup_vs_1_thread"] = baseline / (seconds / static_cast<double>(p_State.iterations()));
  scheduler.shutdown();
}
BENCHMARK(BM_LargeComputeSet)->Arg(0)->Arg(1)->Arg(3)->Arg(7)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
