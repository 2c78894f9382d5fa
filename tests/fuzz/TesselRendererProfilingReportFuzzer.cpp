// libFuzzer target: the profiling report reader. Reports come from a shared directory; a report
// is accepted only with every member of its type, and every name it yields is a text the name
// table holds and hashes back to the name.
#include "TesselRendererFuzzNames.h"
#include "TesselRendererProfilingReportManager.h"

#include <cstdlib>

using Tessel::Fuzzing::checkName;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  Tessel::Fuzzing::initNameChecks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  using namespace Tessel::Renderer;
  ProfilingReport report;
  if (!ProfilingReportManager::parseReport(reinterpret_cast<const char*>(p_Data), p_Size, "fuzzed.json", report))
    return 0;
  // Every timing entry stands for one object of the input.
  if (report.timingsCpu.size() + report.timingsGpu.size() > p_Size)
    std::abort();
  checkName(report.hostName.m_Hash);
  checkName(report.platform.m_Hash);
  checkName(report.reportName.m_Hash);
  checkName(report.contextName.m_Hash);
  for (const auto& entry : report.timingsCpu)
    checkName(entry.first);
  for (const auto& entry : report.timingsGpu)
    checkName(entry.first);
  (void)ProfilingReportManager::getPerformanceIndex(report);
  (void)ProfilingReportManager::getReportFileStem(report);
  return 0;
}
