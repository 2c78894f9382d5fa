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
} // namespace Tessel::Renderer::Profiler
