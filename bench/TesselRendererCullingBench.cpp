// Per-frame mesh instance work: the transform update of every instance followed by frustum
// culling, on the render thread alone and on the "System" scheduler with every core.

#include "TesselRendererFoundationName.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererTaskScheduler.h"

#include "support/TesselRendererBenchFrusta.h"
#include "support/TesselRendererBenchMeshInstances.h"
#include "support/TesselRendererBenchSchedulers.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

namespace Resources = Tessel::Renderer::Resources;
namespace Tasks = Tessel::Renderer::Tasks;
namespace System = Tessel::Renderer::System;
using Resources::MeshInstance;
using Resources::Ref;
using Resources::RefList;
using Tessel::Renderer::Bench::makeFrusta;
using Tessel::Renderer::Bench::schedulerWithWorkers;
using Tessel::Renderer::Foundation::Name;

namespace
{
// Equals the largest instance count in the argument list below, so the 65536 run fills the pool
// exactly. A larger argument needs a larger pool.
constexpr uint32_t kPoolSize = 65536u;

// Runs at the start of each benchmark run, because the pools and the dirty list are static and
// would otherwise carry over from a run with another instance count.
void setUpInstances(uint32_t p_Count)
{
  Resources::MeshInstance::initializeResourceType(kPoolSize, Resources::ResourceType::kMeshInstance);
  Resources::Mesh::initializeResourceType(4u, Resources::ResourceType::kMesh);
  Resources::Frustum::initializeResourceType(64u, Resources::ResourceType::kFrustum);
  // Empties the shared dirty list before new instances are added, so no reference from an earlier
  // run is left in it.
  MeshInstance::ms_TransformDirtyRefs.exchangeSize(0u);
  Tessel::Renderer::Bench::addScatteredMeshInstances(p_Count, 11u);
}

// Arguments: instance count, frustum count, wanted worker threads (0: the render thread alone;
// 64: every core).
void BM_TransformsAndCulling(benchmark::State& p_State)
{
  const uint32_t instanceCount = static_cast<uint32_t>(p_State.range(0));
  const uint32_t frustumCount = static_cast<uint32_t>(p_State.range(1));
  const uint32_t wantedWorkers = static_cast<uint32_t>(p_State.range(2));
  setUpInstances(instanceCount);
  const RefList frusta = makeFrusta(frustumCount);
  // A null scheduler pointer selects the render thread alone.
  System::ms_SystemScheduler = wantedWorkers > 0u ? &schedulerWithWorkers(wantedWorkers) : nullptr;

  for (auto _ : p_State)
  {
    // Each iteration ends up with an empty dirty list, so the instances are marked again here,
    // outside the timed part. Without this, iterations after the first would have no transforms to
    // update.
    p_State.PauseTiming();
    Tessel::Renderer::Bench::markAllMeshInstancesMoved();
    p_State.ResumeTiming();
    // The update reads the dirty list in place, so the list may be emptied only after it returns.
    MeshInstance::updateTransforms(MeshInstance::ms_TransformDirtyRefs.data(), MeshInstance::ms_TransformDirtyRefs.size());
    MeshInstance::ms_TransformDirtyRefs.exchangeSize(0u);
    MeshInstance::cullAgainstFrustums(frusta);
  }
  benchmark::DoNotOptimize(MeshInstance::ms_Data.frustumVisibilityMask.data());
  // The pointer is global, so it is cleared to keep the next run from inheriting this scheduler.
  System::ms_SystemScheduler = nullptr;
  // Items are instances, not instance and frustum pairs: 10000 instances against 32 frusta count
  // as 10000 per iteration.
  p_State.SetItemsProcessed(int64_t(p_State.iterations()) * instanceCount);
  p_State.counters["workers"] = wantedWorkers > 0u ? double(schedulerWithWorkers(wantedWorkers).getWorkerCount()) : 0.0;
}
// The product gives 2 x 3 x 5 = 30 runs. Wall-clock time is used because the main thread's CPU
// time would miss work done on the workers.
BENCHMARK(BM_TransformsAndCulling)
    ->ArgNames({"instances", "frusta", "workers"})
    ->ArgsProduct({{10000, 65536}, {1, 8, 32}, {0, 3, 4, 8, 64}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
} // namespace

BENCHMARK_MAIN();
