#pragma once
// A GPU profiler scope over a block: timed by the back end the renderer installs while profiling
// (Profiler::setGpuScopeBackend), nothing without one.

#include "TesselRendererProfiler.h"

namespace Tessel::Renderer::Profiler
{
class GpuScope
{
public:
  explicit GpuScope(uint64_t p_Token) : m_Scope(enterGpu(p_Token)) {}
  ~GpuScope() { leaveGpu(m_Scope); }
  GpuScope(const GpuScope&) = delete;
  GpuScope& operator=(const GpuScope&) = delete;

private:
  ScopeToken m_Scope;
};
} // namespace Tessel::Renderer::Profiler

// A GPU scope named p_Name in p_Group, from here to the end of the block.
#define TESSELR_PROFILE_GPU_SCOPE(p_Group, p_Name, p_Color)                                            \
  static const uint64_t TESSELR_PROFILE_CONCAT(tesselProfileGpuToken, __LINE__) =                    \
      ::Tessel::Renderer::Profiler::getGpuToken(p_Group, p_Name, p_Color);                             \
  ::Tessel::Renderer::Profiler::GpuScope TESSELR_PROFILE_CONCAT(tesselProfileGpuScope, __LINE__)(    \
      TESSELR_PROFILE_CONCAT(tesselProfileGpuToken, __LINE__))
