#pragma once
// Named CPU profiler scopes (microprofile) and GPU scopes timed by a back end of the renderer.
// The profiler's web view is not started.

#include <cstdint>

namespace Tessel::Renderer::Profiler
{
// {profiler token, start tick} recorded when a timed scope is entered.
struct ScopeToken
{
  uint64_t token;
  uint64_t startTick;
};

// microprofile guards its tables with its lock only once a thread has been named to it; the
// tokens of the first scopes (a worker's and the render thread's may come at the same moment)
// and the naming itself are asked for one at a time here, so they never fill its tables together.
uint64_t getToken(const char* p_Group, const char* p_Name, uint32_t p_Color);
// Names the calling thread in the profiler's view (the render thread, as profiling starts).
void nameThread(const char* p_Name);
ScopeToken enter(uint64_t p_Token);
void leave(const ScopeToken& p_Scope);

// GPU scopes: named like the CPU scopes and timed on the GPU by the back end the renderer installs
// when its debug markers start profiling (microprofile's own GPU timers are not built into the
// system's library). Scopes entered before that, or by a program of the foundation alone, have no
// GPU to time them and pass; ms_GpuTimersReady says whether a back end is installed. A token names
// the scope's text; 0 is no scope.
struct GpuScopeBackend
{
  // Starts timing the scope; what it returns goes to end (0: nothing was started).
  uint64_t (*begin)(uint64_t p_Token);
  void (*end)(uint64_t p_Token, uint64_t p_Started);
};
inline bool ms_GpuTimersReady = false;
// Null removes the back end.
void setGpuScopeBackend(const GpuScopeBackend* p_Backend);
// The same group and name give the same token, from any thread.
uint64_t getGpuToken(const char* p_Group, const char* p_Name, uint32_t p_Color);
// The scope's name; empty for 0 or an unknown token.
const char* getGpuScopeName(uint64_t p_Token);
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
