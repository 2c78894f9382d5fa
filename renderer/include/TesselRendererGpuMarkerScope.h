#pragma once
// A step inside a pass: a GPU profiler scope and a debug region under one label, so that a
// profiling run times the step by the name its capture shows; left in the reverse order.

#include "TesselRendererDebugMarkers.h"
#include "TesselRendererProfiler.h"

namespace Tessel::Renderer::DebugMarkers
{
// The GPU timer of a step's label, in the renderer's "GPU" group.
inline uint64_t gpuStepToken(const char* p_Label)
{
  return Profiler::getGpuToken("GPU", p_Label, 0xC92870u);
}

class GpuMarkerScope
{
public:
  GpuMarkerScope(uint64_t p_GpuToken, const char* p_Label) : m_GpuScope(Profiler::enterGpu(p_GpuToken)) { beginRegion(p_Label); }
  ~GpuMarkerScope()
  {
    endRegion();
    Profiler::leaveGpu(m_GpuScope);
  }
  GpuMarkerScope(const GpuMarkerScope&) = delete;
  GpuMarkerScope& operator=(const GpuMarkerScope&) = delete;

private:
  Profiler::ScopeToken m_GpuScope;
};
} // namespace Tessel::Renderer::DebugMarkers
