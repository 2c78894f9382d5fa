/*
 * Measures what one log call costs, at kNotice and at kDebug, from a single thread and from eight
 * at once. Google Benchmark runs startLog before the threads of a run begin and stopLog after they
 * end, so the threads of a run share one initialised log.
 */
#include "TesselRendererLogging.h"
#include "TesselRendererSettings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace Logging = Tessel::Renderer::Logging;
namespace Settings = Tessel::Renderer::Settings;

namespace
{
// The log writes into a scratch working directory. Its console output shares standard output
// with the results: run with stdout redirected and --benchmark_out to keep them apart.
void startLog(const benchmark::State&)
{
  // Must be a writable static array: mkdtemp puts the final name over the X characters, and later
  // calls read it again.
  static char directory[] = "/tmp/tessel-logbench-XXXXXX";
  // The static initialiser makes mkdtemp run once, though the setup hook is called for every run.
  static const bool created = mkdtemp(directory) != nullptr;
  if (!created)
    return;
  std::filesystem::create_directories(std::filesystem::path(directory) / "logging");
  Settings::setWorkingDirectory((std::string(directory) + "/").c_str());
  Logging::init();
}

void stopLog(const benchmark::State&)
{
  Logging::shutdown();
}

void BM_LogMessage(benchmark::State& p_State)
{
  // Local to each thread, so every thread counts from 0 and the thread index tells equal numbers
  // apart.
  int64_t line = 0;
  for (auto _ : p_State)
    Logging::logMessage(Logging::kNotice, "benchmark line %lld from thread %d", static_cast<long long>(line++),
                        p_State.thread_index());
  p_State.SetItemsProcessed(p_State.iterations());
}
BENCHMARK(BM_LogMessage)->Setup(startLog)->Teardown(stopLog)->Threads(1)->Threads(8)->UseRealTime();

void BM_LogMessageBelowMinimumLevel(benchmark::State& p_State)
{
  for (auto _ : p_State)
    Logging::logMessage(Logging::kDebug, "dropped line %d", 42);
  p_State.SetItemsProcessed(p_State.iterations());
}
BENCHMARK(BM_LogMessageBelowMinimumLevel)->Setup(startLog)->Teardown(stopLog)->Threads(1)->Threads(8)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
