// Collection of the visible mesh draw commands of one pass with their sort and per-instance
// uniform data, on the render thread alone and on the "System" scheduler with every core.

#include "TesselRendererDrawCommandDispatcher.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererTaskScheduler.h"
#include "TesselRendererUniformManager.h"

#include "support/TesselRendererBenchSchedulers.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace Resources = Tessel::Renderer::Resources;
namespace Tasks = Tessel::Renderer::Tasks;
namespace System = Tessel::Renderer::System;
using Resources::DrawCommand;
using Resources::MeshInstance;
using Resources::Ref;
using Tessel::Renderer::DrawCommandDispatcher::collectVisibleMeshDrawCommands;
using Tessel::Renderer::UniformManager;
using Tessel::Renderer::Bench::schedulerWithWorkers;
using Tessel::Renderer::Foundation::Name;

namespace
{
// One draw command per instance, all for material pass 0; three in four instances visible.
void setUpDrawCommands(uint32_t p_Count)
{
  // Both pools hold exactly p_Count entries, which matches the loop below: it creates one instance
  // and one draw command per step.
  DrawCommand::initializeResourceType(p_Count, Resources::ResourceType::kDrawCommand);
  MeshInstance::initializeResourceType(p_Count, Resources::ResourceType::kMeshInstance);
  // One list, for pass index 0. Assigning replaces the lists of an earlier run, so draw commands
  // do not pile up between runs.
  MeshInstance::ms_DrawCommandsPerBaseMaterialPass.assign(1u, Resources::RefList());
  // The fixed seed gives each run with the same count the same positions, so timings for different
  // orders and worker counts rest on the same input.
  std::mt19937 random(5u);
  std::uniform_real_distribution<float> coordinate(-400.0f, 400.0f);
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    const Ref instance = MeshInstance::createResource(Name("bench_instance"));
    SOA_RES(MeshInstance, descPosition, instance) = glm::vec3(coordinate(random), coordinate(random), coordinate(random));
    SOA_RES(MeshInstance, descRenderPassMask, instance) = 1u;
    // Indices 0, 4, 8 and so on get an empty mask. Of 10000 instances, 2500 are hidden and 7500
    // have bit 0 set.
    SOA_RES(MeshInstance, frustumVisibilityMask, instance) = i % 4u != 0u ? 1u : 0u;
    SOA_RES(MeshInstance, renderDistanceMask, instance) = 1u;
    SOA_RES(MeshInstance, worldMatrix, instance) = glm::mat4(1.0f);
    SOA_RES(MeshInstance, previousWorldMatrix, instance) = glm::mat4(1.0f);
    const Ref drawCommand = DrawCommand::create(Name("bench_draw"));
    SOA_RES(DrawCommand, meshInstanceRef, drawCommand) = instance;
    SOA_RES(DrawCommand, subMeshIdx, drawCommand) = 0u;
    SOA_RES(DrawCommand, descIndexCount, drawCommand) = 36u;
    // The six indices 0 to 5 match in number the six offsets assigned on the next line, so change
    // the two together.
    SOA_RES(DrawCommand, dynamicOffsetIndices, drawCommand) = {0u, 1u, 2u, 3u, 4u, 5u, 255u, 255u, 255u, 255u};
    SOA_RES(DrawCommand, dynamicOffsets, drawCommand).assign(6u, 0u);
    MeshInstance::ms_DrawCommandsPerBaseMaterialPass[0].push_back(drawCommand);
  }
}

// Arguments: draw commands, render order, wanted worker threads (0: the render thread alone;
// 64: every core).
void BM_CollectVisibleMeshDrawCommands(benchmark::State& p_State)
{
  const uint32_t count = static_cast<uint32_t>(p_State.range(0));
  const uint8_t order = static_cast<uint8_t>(p_State.range(1));
  const uint32_t wantedWorkers = static_cast<uint32_t>(p_State.range(2));
  // Comes before the setup because the setup already builds names.
  Tessel::Renderer::Foundation::NameTable::init();
  setUpDrawCommands(count);
  Resources::Camera::initializeResourceType(1u, Resources::ResourceType::kCamera);
  const Ref camera = Resources::Camera::createResource(Name("bench_camera"));
  SOA_RES(Resources::Camera, descPosition, camera) = glm::vec3(0.0f);
  // Every visible draw takes two 256-byte blocks; one frame's region is sized for the largest run.
  UniformManager::initAllocators();
  // Sized for every draw although a quarter are hidden: 10000 draws give 20000 blocks, or 5120000
  // bytes at 256 bytes each. The 100000 run needs 51200000, which still fits in 32 bits.
  const uint32_t perInstanceBytes = count * 2u * UniformManager::kUniformAlignment;
  // Set after initAllocators, so that the benchmark's own capacity is the one in force during the
  // loop.
  UniformManager::ms_PerInstanceAllocators[0].m_Capacity = perInstanceBytes;
  // Host memory takes the place of the mapped GPU region. The global below keeps a bare pointer to
  // it, so this vector must stay alive and keep its size until that pointer is cleared.
  std::vector<uint8_t> perInstanceMemory(perInstanceBytes);
  UniformManager::ms_GpuPerInstanceMemory = perInstanceMemory.data();
  const uint32_t frameName = Name("PerFrameBench").m_Hash;
  const uint32_t viewName = Name("PerViewBench").m_Hash;
  // The offset tables are keyed by name hash. The entries for both names are added here because
  // the same hashes are passed to the collection call in the loop.
  UniformManager::ms_PerFrameOffsets[frameName] = 0u;
  UniformManager::ms_PerViewOffsets[viewName][0u] = 0u;
  System::ms_SystemScheduler = wantedWorkers > 0u ? &schedulerWithWorkers(wantedWorkers) : nullptr;
  const Tessel::Renderer::Foundation::Vector<uint16_t> passes(1u, 0u);

  uint64_t collected = 0u;
  for (auto _ : p_State)
  {
    p_State.PauseTiming();
    // Starts every iteration at the beginning of the region. With 10000 draws one iteration takes
    // 15000 of the 20000 blocks, so a second one without the reset would run past the capacity.
    UniformManager::ms_PerInstanceAllocators[0].reset(0u);
    p_State.ResumeTiming();
    const Tessel::Renderer::VisibleMeshDrawCommands result = collectVisibleMeshDrawCommands(
        camera, order, &frameName, &frameName, &viewName, &viewName, 0u, 0u, &passes, 0xFFu);
    // Summed over all iterations and divided by their number for the "collected" counter, which
    // shows whether the runs gathered the expected share of draws.
    collected += result.drawCommands.size();
    benchmark::DoNotOptimize(result.triangleCount);
  }
  System::ms_SystemScheduler = nullptr;
  // Must happen before the function returns, since the vector behind the pointer is destroyed
  // there. The lines after it clear the other global uniform state for the next run.
  UniformManager::ms_GpuPerInstanceMemory = nullptr;
  UniformManager::initAllocators();
  UniformManager::ms_PerFrameOffsets.clear();
  UniformManager::ms_PerViewOffsets.clear();
  // Counts all draw commands offered to the collection, including the hidden quarter.
  p_State.SetItemsProcessed(int64_t(p_State.iterations()) * count);
  // The check avoids a division by zero when no iteration has run.
  p_State.counters["collected"] = p_State.iterations() > 0 ? double(collected) / double(p_State.iterations()) : 0.0;
  p_State.counters["workers"] = wantedWorkers > 0u ? double(schedulerWithWorkers(wantedWorkers).getWorkerCount()) : 0.0;
}
// Two counts, three orders and two worker settings make 12 runs, timed by the wall clock so that
// work on the scheduler's threads is covered.
BENCHMARK(BM_CollectVisibleMeshDrawCommands)
    ->ArgNames({"drawCommands", "order", "workers"})
    ->ArgsProduct({{10000, 100000}, {0, 1, 3}, {0, 64}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
} // namespace

BENCHMARK_MAIN();
