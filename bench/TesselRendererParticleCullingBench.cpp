// The per-frame culling of the particle instances: 2048 emitter, 1024 force-field and 1024
// vector-field instances against 1, 8 and 32 frusta (the fields against the camera frusta), beside
// the culling of as many mesh instances against the same frusta.

#include "TesselParticleSystem.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererSystemViews.h"

#include "support/TesselRendererBenchFrusta.h"
#include "support/TesselRendererBenchMeshInstances.h"
#include "support/TesselRendererBenchSchedulers.h"

#include <benchmark/benchmark.h>

namespace PS = Tessel::ParticleSystem;
namespace RR = Tessel::Renderer::Resources;
namespace System = Tessel::Renderer::System;
using Tessel::Renderer::Bench::makeFrusta;
using Tessel::Renderer::Bench::schedulerWithWorkers;
using RName = Tessel::Renderer::Foundation::Name;

namespace
{
constexpr uint32_t kEmitterInstances = 2048u;
constexpr uint32_t kFieldInstances = 1024u;

// Spheres of radius 5 to 25 scattered over a cube of 2000 around the origin.
template <typename Pool>
void scatterInstances(uint32_t p_Count, uint32_t p_Seed)
{
  // A fixed seed gives the same spheres in every run, so rows with different frusta or workers
  // compare equal scenes.
  uint32_t state = p_Seed;
  const auto next = [&state]() {
    // A linear congruential step that relies on unsigned wrap-around. The upper 24 bits divided by
    // 2^24 give a value from 0 up to but not including 1, exact in a float: a state of 0x80000000
    // gives 8388608 / 16777216 = 0.5.
    state = state * 1664525u + 1013904223u;
    return float(state >> 8u) / 16777216.0f;
  };
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    const RR::Ref ref = Pool::createResource(RName("bench_particle_instance"));
    Pool::ms_Data.boundingSphere[ref.d.id] =
        glm::vec4(next() * 2000.0f - 1000.0f, next() * 2000.0f - 1000.0f, next() * 2000.0f - 1000.0f, 5.0f + next() * 20.0f);
    Pool::ms_Data.visibilityMask[ref.d.id] = 0u;
  }
}

void setUpFrusta()
{
  // The name table comes first because the instances created afterwards are given names.
  Tessel::Renderer::Foundation::NameTable::init();
  // Room for 64 frusta, twice the largest count the benchmarks ask for.
  RR::Frustum::initializeResourceType(64u, RR::ResourceType::kFrustum);
}

// Arguments: frustum count, wanted worker threads (0: the render thread alone; 64: every core).
void BM_ParticleInstanceCulling(benchmark::State& p_State)
{
  const uint32_t frustumCount = static_cast<uint32_t>(p_State.range(0));
  const uint32_t wantedWorkers = static_cast<uint32_t>(p_State.range(1));
  setUpFrusta();
  PS::EmitterInstance::initializeResourceType(kEmitterInstances, RR::ResourceType::kParticleEmitterInstance);
  PS::ForceFieldInstance::initializeResourceType(kFieldInstances, RR::ResourceType::kForceFieldInstance);
  PS::VectorFieldInstance::initializeResourceType(kFieldInstances, RR::ResourceType::kVectorFieldInstance);
  // Different seeds keep the three pools from holding the same spheres.
  scatterInstances<PS::EmitterInstance>(kEmitterInstances, 11u);
  scatterInstances<PS::ForceFieldInstance>(kFieldInstances, 12u);
  scatterInstances<PS::VectorFieldInstance>(kFieldInstances, 13u);
  // Just one of these becomes a camera frustum, so a higher frustum count adds work for the
  // emitters while the fields still face one: 2048 * 32 emitter tests in the largest case.
  const RR::RefList frusta = makeFrusta(frustumCount);
  // The first of the frame's frusta are the cameras'.
  System::ms_CameraFrustums.assign(frusta.begin(), frusta.begin() + 1);
  // A null scheduler selects the run on the calling thread alone.
  System::ms_SystemScheduler = wantedWorkers > 0u ? &schedulerWithWorkers(wantedWorkers) : nullptr;
  for (auto _ : p_State)
    PS::cullInstances(frusta);
  benchmark::DoNotOptimize(PS::EmitterInstance::ms_Data.visibilityMask.data());
  // The scheduler pointer and the camera list are global, so both are put back before the next
  // benchmark runs.
  System::ms_SystemScheduler = nullptr;
  System::ms_CameraFrustums.clear();
  // 2048 + 2 * 1024 = 4096 instances per iteration, whatever the number of frusta.
  p_State.SetItemsProcessed(int64_t(p_State.iterations()) * (kEmitterInstances + 2u * kFieldInstances));
  // Reports the scheduler's own count, since a wanted 64 stands for every core and not for 64
  // threads.
  p_State.counters["workers"] = wantedWorkers > 0u ? double(schedulerWithWorkers(wantedWorkers).getWorkerCount()) : 0.0;
}
// Nine rows, one per pair of frustum and worker count. Wall time is used because the default CPU
// time covers the main thread and would miss what the workers do.
BENCHMARK(BM_ParticleInstanceCulling)
    ->ArgNames({"frusta", "workers"})
    ->ArgsProduct({{1, 8, 32}, {0, 3, 64}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The mesh instances' culling at the same count: every instance against every frustum.
void BM_MeshInstanceCullingAtEqualCount(benchmark::State& p_State)
{
  const uint32_t frustumCount = static_cast<uint32_t>(p_State.range(0));
  const uint32_t wantedWorkers = static_cast<uint32_t>(p_State.range(1));
  // Equals the 4096 instances of the particle benchmark, so the times of the two can be set side
  // by side.
  constexpr uint32_t kCount = kEmitterInstances + 2u * kFieldInstances;
  setUpFrusta();
  RR::MeshInstance::initializeResourceType(kCount, RR::ResourceType::kMeshInstance);
  RR::Mesh::initializeResourceType(4u, RR::ResourceType::kMesh);
  Tessel::Renderer::Bench::addScatteredMeshInstances(kCount, 11u);
  // Brings the new instances' transforms up to date before timing starts, so the loop holds only
  // culling.
  RR::MeshInstance::updateTransforms(RR::MeshInstance::ms_TransformDirtyRefs.data(), RR::MeshInstance::ms_TransformDirtyRefs.size());
  // The refs just handled must leave the list, or they would still count as dirty.
  RR::MeshInstance::ms_TransformDirtyRefs.exchangeSize(0u);
  const RR::RefList frusta = makeFrusta(frustumCount);
  System::ms_SystemScheduler = wantedWorkers > 0u ? &schedulerWithWorkers(wantedWorkers) : nullptr;
  for (auto _ : p_State)
    RR::MeshInstance::cullAgainstFrustums(frusta);
  // Makes the result count as used, so the compiler cannot drop the work that wrote it.
  benchmark::DoNotOptimize(RR::MeshInstance::ms_Data.frustumVisibilityMask.data());
  System::ms_SystemScheduler = nullptr;
  p_State.SetItemsProcessed(int64_t(p_State.iterations()) * kCount);
}
BENCHMARK(BM_MeshInstanceCullingAtEqualCount)
    ->ArgNames({"frusta", "workers"})
    ->ArgsProduct({{1, 8, 32}, {0, 3, 64}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
} // namespace

BENCHMARK_MAIN();
