// Profiling report listing: a reports directory of 50 reports against one of 5,000 (each from one
// of 25 cameras on two hosts), read, grouped and sorted as the reports window does on a reload;
// and the grouping of already loaded reports alone.
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfilingReportManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

using namespace Tessel::Renderer;
namespace Reports = Tessel::Renderer::ProfilingReportManager;
namespace ReportState = Tessel::Renderer::ProfilingReportManager::Internal;

namespace
{
// A directory under /tmp holding p_Count reports, made once per count and removed at exit.
const std::string& reportsDirectory(uint32_t p_Count)
{
  static std::string s_Directories[2];
  // Counts up to 50 share the first slot and larger ones the second, so 50 and 5,000 each get
  // their own directory, while a second count on the same side would reuse the first one's
  // reports.
  std::string& directory = s_Directories[p_Count > 50u ? 1 : 0];
  if (!directory.empty())
    return directory;
  Foundation::NameTable::init();
  Logging::setMinimumLevel(Logging::kError + 1u);
  std::string pattern = "/tmp/tessel-report-bench-XXXXXX";
  // mkdtemp replaces the X's in the pattern in place. On failure the slot stays empty, so the next
  // call tries again.
  if (mkdtemp(pattern.data()) == nullptr)
    return directory;
  // The slash matters because file names are appended directly to this string.
  directory = pattern + "/";
  const uint64_t now = uint64_t(std::time(nullptr));
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    ProfilingReport report;
    report.hostName = Foundation::Name(i % 2u == 0u ? "bench-host-a" : "bench-host-b");
    report.platform = Foundation::Name("[VULKAN] llvmpipe");
    report.reportName = Foundation::Name("BenchScene");
    // Host repeats every 2 and camera every 25, which share no factor: 50 reports cover each of
    // the 50 pairs once, 5,000 cover each 100 times.
    report.contextName = Foundation::Name(("Camera" + std::to_string(i % 25u)).c_str());
    // One minute apart, 5,000 reports reach back 4,999 minutes, about 3.5 days, well under the 14
    // days both benchmarks set.
    report.timestamp = now - 60u * uint64_t(i);
    report.targetFrameTimeInMs = 16.666666f;
    report.annotation = "benchmark";
    report.timingsCpu[Foundation::Name("Total Frame Time").m_Hash] = 10.0f + float(i % 7u);
    report.timingsGpu[Foundation::Name("Total Frame Time").m_Hash] = 9.0f + float(i % 5u);
    report.timingsCpu[Foundation::Name("Transforms and Culling").m_Hash] = 1.0f;
    const std::string path = directory + Reports::getReportFileStem(report).c_str() + ".profiling_report.json";
    Reports::writeReportFile(path.c_str(), report);
  }
  // Registered once per directory made, so it can run twice; the second run finds the paths
  // already gone. The static array was constructed before this registration, so it is destroyed
  // only after the handler has run.
  std::atexit([] {
    std::error_code ignored;
    for (const std::string& made : s_Directories)
      if (!made.empty())
        std::filesystem::remove_all(made, ignored);
  });
  return directory;
}

void BM_ListAndGroupReports(benchmark::State& p_State)
{
  const std::string& directory = reportsDirectory(uint32_t(p_State.range(0)));
  ReportState::g_ReportDaysToLoad = 14;
  for (auto _ : p_State)
  {
    Reports::loadReports(directory.c_str());
    benchmark::DoNotOptimize(ReportState::g_ReportGroups.data());
  }
  p_State.counters["reports"] = double(ReportState::g_Reports.size());
  p_State.counters["groups"] = double(ReportState::g_ReportGroups.size());
}
BENCHMARK(BM_ListAndGroupReports)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_GroupLoadedReports(benchmark::State& p_State)
{
  const std::string& directory = reportsDirectory(uint32_t(p_State.range(0)));
  ReportState::g_ReportDaysToLoad = 14;
  // Loaded once before the timed loop, so disk reads stay out of the measured time.
  Reports::loadReports(directory.c_str());
  for (auto _ : p_State)
  {
    Reports::groupReports();
    benchmark::DoNotOptimize(ReportState::g_ReportGroups.data());
  }
}
BENCHMARK(BM_GroupLoadedReports)->Arg(50)->Arg(5000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
