// libFuzzer target: the profiling report configuration reader. An accepted file sets 120 frames
// per camera and one group per element of "timings"; a refused one leaves the groups in force.
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfilingReportManager.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kError + 1u);
  Tessel::Renderer::Foundation::NameTable::init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  namespace State = Tessel::Renderer::ProfilingReportManager::Internal;
  State::g_TimingGroups.clear();
  State::g_TimingGroups.resize(1u);
  State::g_FramesPerCamera = 7u;
  const bool accepted =
      Tessel::Renderer::ProfilingReportManager::parseConfig(reinterpret_cast<const char*>(p_Data), p_Size, "fuzzed.json");
  if (!accepted && (State::g_FramesPerCamera != 7u || State::g_TimingGroups.size() != 1u))
    std::abort();
  if (accepted && (State::g_FramesPerCamera != 120u || State::g_TimingGroups.size() > p_Size))
    std::abort();
  for (const Tessel::Renderer::ProfilingTimingGroup& group : State::g_TimingGroups)
    if (group.cpuScopes.size() + group.gpuScopes.size() > p_Size)
      std::abort();
  return 0;
}
