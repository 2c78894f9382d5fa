#include "TesselRendererProfiler.h"

#include <microprofile.h>

namespace Tessel::Renderer::Profiler
{
uint64_t getToken(const char* p_Group, const char* p_Name, uint32_t p_Color)
{
  return MicroProfileGetToken(p_Group, p_Name, p_Color, MicroProfileTokenTypeCpu, 0u);
}

ScopeToken enter(uint64_t p_Token)
{
  return {p_Token, MicroProfileEnterInternal(p_Token)};
}

void leave(const ScopeToken& p_Scope)
{
  MicroProfileLeaveInternal(p_Scope.token, p_Scope.startTick);
}

uint64_t getGpuToken(const char* p_Group, const char* p_Name, uint32_t p_Color)
{
  return MicroProfileGetToken(p_Group, p_Name, p_Color, MicroProfileTokenTypeGpu, 0u);
}

ScopeToken enterGpu(uint64_t p_Token)
{
  MicroProfileThreadLogGpu* log = ms_GpuTimersReady ? MicroProfileGetGlobalGpuThreadLog() : nullptr;
  return {p_Token, log != nullptr ? MicroProfileGpuEnterInternal(log, p_Token) : 0u};
}

void leaveGpu(const ScopeToken& p_Scope)
{
  MicroProfileThreadLogGpu* log = ms_GpuTimersReady ? MicroProfileGetGlobalGpuThreadLog() : nullptr;
  if (log != nullptr)
    MicroProfileGpuLeaveInternal(log, p_Scope.token, p_Scope.startTick);
}
} // namespace Tessel::Renderer::Profiler
