/*
 * CPU scopes go straight to microprofile, while GPU scopes go to a replaceable backend and take
 * their tokens from a name table kept here. One mutex serialises token lookup and thread naming on
 * the CPU side, and entering or leaving a scope takes no lock. What a scope's entry returns
 * travels in its ScopeToken to the matching leave call.
 */
#include "TesselRendererProfiler.h"

#include <microprofile.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Tessel::Renderer::Profiler
{
namespace
{
std::mutex& tableMutex()
{
  // Built on first call, so static initialisers in other units can already ask for tokens.
  static std::mutex s_Mutex;
  return s_Mutex;
}
} // namespace

uint64_t getToken(const char* p_Group, const char* p_Name, uint32_t p_Color)
{
  std::lock_guard<std::mutex> lock(tableMutex());
  return MicroProfileGetToken(p_Group, p_Name, p_Color, MicroProfileTokenTypeCpu, 0u);
}

void nameThread(const char* p_Name)
{
  std::lock_guard<std::mutex> lock(tableMutex());
  MicroProfileOnThreadCreate(p_Name);
}

ScopeToken enter(uint64_t p_Token)
{
  return {p_Token, MicroProfileEnterInternal(p_Token)};
}

void leave(const ScopeToken& p_Scope)
{
  MicroProfileLeaveInternal(p_Scope.token, p_Scope.startTick);
}

namespace
{
struct GpuScopeNames
{
  std::mutex mutex;
  // Token t names entry t - 1; entries are never removed, so their texts stay put.
  std::deque<std::string> names;
  std::unordered_map<std::string, uint64_t> tokens;
};

GpuScopeNames& gpuScopeNames()
{
  static GpuScopeNames s_Names;
  return s_Names;
}

std::atomic<const GpuScopeBackend*> g_GpuScopeBackend{nullptr};
} // namespace

void setGpuScopeBackend(const GpuScopeBackend* p_Backend)
{
  // Only the pointer is kept, so the backend must outlive its use here; null turns GPU scopes off.
  g_GpuScopeBackend.store(p_Backend);
  ms_GpuTimersReady = p_Backend != nullptr;
}

// The name alone is the key: equal names in different groups share one token.
uint64_t getGpuToken(const char* p_Group, const char* p_Name, uint32_t /*p_Color*/)
{
  (void)p_Group;
  if (p_Name == nullptr)
    return 0u;
  GpuScopeNames& names = gpuScopeNames();
  std::lock_guard<std::mutex> lock(names.mutex);
  const auto found = names.tokens.find(p_Name);
  if (found != names.tokens.end())
    return found->second;
  names.names.emplace_back(p_Name);
  // Taken after the append, so the first name gets 1 and 0 stays free for "no scope".
  const uint64_t token = uint64_t(names.names.size());
  names.tokens.emplace(p_Name, token);
  return token;
}

const char* getGpuScopeName(uint64_t p_Token)
{
  GpuScopeNames& names = gpuScopeNames();
  std::lock_guard<std::mutex> lock(names.mutex);
  return p_Token != 0u && p_Token <= names.names.size() ? names.names[size_t(p_Token - 1u)].c_str() : "";
}

ScopeToken enterGpu(uint64_t p_Token)
{
  const GpuScopeBackend* backend = g_GpuScopeBackend.load();
  return {p_Token, backend != nullptr && p_Token != 0u ? backend->begin(p_Token) : 0u};
}

void leaveGpu(const ScopeToken& p_Scope)
{
  const GpuScopeBackend* backend = g_GpuScopeBackend.load();
  // A start of 0 means nothing was begun, as with token 0 or no backend on entry.
  if (backend != nullptr && p_Scope.startTick != 0u)
    backend->end(p_Scope.token, p_Scope.startTick);
}
} // namespace Tessel::Renderer::Profiler
