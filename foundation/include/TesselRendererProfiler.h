#pragma once
// Named CPU profiler scopes (microprofile). The profiler's web view is not started.

#include <cstdint>

namespace Tessel::Renderer::Profiler
{
// {profiler token, start tick} recorded when a timed scope is entered.
struct ScopeToken
{
  uint64_t token;
  uint64_t startTick;
};

uint64_t getToken(const char* p_Group, const char* p_Name, uint32_t p_Color);
ScopeToken enter(uint64_t p_Token);
void leave(const ScopeToken& p_Scope);

// GPU scopes go to the profiler's global GPU log. Microprofile stops the process when a GPU scope
// is entered before a GPU timer back end has given that log a command context
// (MicroProfileGpuSetCallbacks, MicroProfileGpuBegin): the scopes are entered only while
// ms_GpuTimersReady says such a back end runs.
inline bool ms_GpuTimersReady = false;
uint64_t getGpuToken(const char* p_Group, const char* p_Name, uint32_t p_Color);
ScopeToken enterGpu(uint64_t p_Token);
void leaveGpu(const ScopeToken& p_Scope);

class Scope
{
public:
  explicit Scope(uint64_t p_Token) : m_Scope(enter(p_Token)) {}
  ~Scope() { leave(m_Scope); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

private:
  ScopeToken m_Scope;
};
} // namespace Tessel::Renderer::Profiler

#define TESSELR_PROFILE_CONCAT_INNER(a, b) a##b
#define TESSELR_PROFILE_CONCAT(a, b) TESSELR_PROFILE_CONCAT_INNER(a, b)
// A scope named p_Name in p_Group with colour p_Color, from here to the end of the block.
#define TESSELR_PROFILE_SCOPE(p_Group, p_Name, p_Color)                                                \
  static const uint64_t TESSELR_PROFILE_CONCAT(tesselProfileToken, __LINE__) =                       \
      ::Tessel::Renderer::Profiler::getToken(p_Group, p_Name, p_Color);                                \
  ::Tessel::Renderer::Profiler::Scope TESSELR_PROFILE_CONCAT(tesselProfileScope, __LINE__)(          \
      TESSELR_PROFILE_CONCAT(tesselProfileToken, __LINE__))
