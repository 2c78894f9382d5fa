// The Lua test scenes' per-frame work: a rotating ring updated on the render thread alone and
// with the "System" scheduler's workers, a swarm update, and the script manager's per-frame tick
// call into Lua.

#include "TesselRendererFoundationName.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererScriptManager.h"
#include "TesselRendererScriptManagerTestScenes.h"
#include "support/TesselRendererBenchSchedulers.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

namespace Resources = Tessel::Renderer::Resources;
namespace ScriptManager = Tessel::Renderer::ScriptManager;
namespace System = Tessel::Renderer::System;
using Resources::MeshInstance;
using Tessel::Renderer::Foundation::Name;

namespace
{
constexpr uint32_t kPoolSize = 16384u;

// Pools for p_Count instances of one mesh without sub-meshes, so that no draw command is made.
void setUpPools()
{
  Tessel::Renderer::Foundation::NameTable::init();
  MeshInstance::ms_Data.resize(0u);
  MeshInstance::initializeResourceType(kPoolSize, Resources::ResourceType::kMeshInstance);
  Resources::Mesh::initializeResourceType(2u, Resources::ResourceType::kMesh);
  Resources::DrawCommand::initializeResourceType(2u, Resources::ResourceType::kDrawCommand);
  Resources::Mesh::createResource(Name("bench_octahedron"));
  MeshInstance::ms_TransformDirtyRefs.exchangeSize(0u);
}

void RotatingMeshesUpdate(benchmark::State& p_State)
{
  setUpPools();
  const uint32_t workers = uint32_t(p_State.range(1));
  System::ms_SystemScheduler = workers > 0u ? &Tessel::Renderer::Bench::schedulerWithWorkers(workers) : nullptr;
  Tessel::Renderer::Testing::RotatingMeshes scene;
  scene.init(Name("bench_octahedron"), uint32_t(p_State.range(0)), glm::vec3(0.0f), glm::vec3(1.0f), 1000.0f, true);
  for (auto _ : p_State)
  {
    scene.update(1.0f / 60.0f);
    // The frame empties the dirty list and clears the marks after its transform update.
    for (uint64_t i = 0u; i < MeshInstance::ms_TransformDirtyRefs.size(); ++i)
      MeshInstance::ms_Data.transformFlags[MeshInstance::ms_TransformDirtyRefs[i].d.id] = 0u;
    MeshInstance::ms_TransformDirtyRefs.exchangeSize(0u);
  }
  p_State.SetItemsProcessed(int64_t(p_State.iterations()) * p_State.range(0));
  scene.m_MeshInstances.clear();
  System::ms_SystemScheduler = nullptr;
}
BENCHMARK(RotatingMeshesUpdate)->Args({4096, 0})->Args({4096, 4})->Args({16384, 0})->Args({16384, 4})->UseRealTime();

void SwarmUpdate(benchmark::State& p_State)
{
  setUpPools();
  Tessel::Renderer::Testing::Swarm swarm;
  swarm.init(Name("bench_octahedron"), uint32_t(p_State.range(0)), glm::vec3(0.0f));
  for (auto _ : p_State)
  {
    swarm.update(1.0f / 60.0f);
    for (uint64_t i = 0u; i < MeshInstance::ms_TransformDirtyRefs.size(); ++i)
      MeshInstance::ms_Data.transformFlags[MeshInstance::ms_TransformDirtyRefs[i].d.id] = 0u;
    MeshInstance::ms_TransformDirtyRefs.exchangeSize(0u);
  }
  p_State.SetItemsProcessed(int64_t(p_State.iterations()) * p_State.range(0));
  swarm.m_MeshInstances.clear();
}
BENCHMARK(SwarmUpdate)->Arg(128)->Arg(1024)->Arg(4096);

// The manager's per-frame call of p_State.range(0) stored ticks that each add to a counter.
void ExecuteScriptTicks(benchmark::State& p_State)
{
  ScriptManager::init();
  lua_State* L = ScriptManager::Internal::g_LuaState;
  ScriptManager::Internal::g_Scripts.clear();
  ScriptManager::Internal::runString(L, "counter = 0 function tick(dt) counter = counter + dt end", "bench");
  lua_rawgeti(L, LUA_REGISTRYINDEX, ScriptManager::Internal::g_TickTableReference);
  for (int64_t i = 0; i < p_State.range(0); ++i)
  {
    lua_getglobal(L, "tick");
    lua_rawseti(L, -2, lua_Integer(i));
    ScriptManager::Internal::g_Scripts.push_back(ScriptManager::ScriptEntry{Tessel::Renderer::Foundation::String("bench.lua"), true});
  }
  lua_pop(L, 1);
  for (auto _ : p_State)
    ScriptManager::executeScripts(1.0f / 60.0f);
  p_State.SetItemsProcessed(int64_t(p_State.iterations()) * p_State.range(0));
  ScriptManager::Internal::g_Scripts.clear();
  ScriptManager::shutdown();
}
BENCHMARK(ExecuteScriptTicks)->Arg(1)->Arg(16);
} // namespace

BENCHMARK_MAIN();
