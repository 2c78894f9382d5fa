#pragma once
// Stands in for the renderer's GPU timing back end of the profiler while a test runs: records
// which GPU scopes were entered and left, in order, so that a test can tell what a step ran
// inside. The previous back end (none in a test process) is restored by the destructor.

#include "TesselRendererProfiler.h"

#include <string>
#include <vector>

namespace Tessel::Renderer::Testing
{
class GpuScopeRecorder
{
public:
  GpuScopeRecorder()
  {
    s_Events.clear();
    Profiler::setGpuScopeBackend(&kBackend);
  }
  ~GpuScopeRecorder() { Profiler::setGpuScopeBackend(nullptr); }
  GpuScopeRecorder(const GpuScopeRecorder&) = delete;
  GpuScopeRecorder& operator=(const GpuScopeRecorder&) = delete;

  // "enter <name>" and "leave <name>", plus whatever the test appends with mark().
  static const std::vector<std::string>& events() { return s_Events; }
  static void mark(const std::string& p_Event) { s_Events.push_back(p_Event); }

private:
  static uint64_t begin(uint64_t p_Token)
  {
    s_Events.push_back(std::string("enter ") + Profiler::getGpuScopeName(p_Token));
    return 1u;
  }
  static void end(uint64_t p_Token, uint64_t)
  {
    s_Events.push_back(std::string("leave ") + Profiler::getGpuScopeName(p_Token));
  }

  static inline std::vector<std::string> s_Events;
  static inline const Profiler::GpuScopeBackend kBackend = {&begin, &end};
};
} // namespace Tessel::Renderer::Testing
