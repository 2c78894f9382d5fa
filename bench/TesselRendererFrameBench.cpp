// The render thread's CPU share of a frame without the GPU: the transform update, the
// preparation batches, mesh-instance culling against the frame's views, the immediate tasks,
// the deferred resource lists and the frame bookkeeping. Once for an empty scene and once with
// 10,000 moving mesh instances, on the render thread alone and on the "System" scheduler.

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemViews.h"
#include "TesselRendererTaskScheduler.h"

#include "support/TesselRendererBenchMeshInstances.h"
#include "support/TesselRendererBenchSchedulers.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/constants.hpp>


namespace Resources = Tessel::Renderer::Resources;
namespace Tasks = Tessel::Renderer::Tasks;
namespace System = Tessel::Renderer::System;
namespace Memory = Tessel::Renderer::Memory;
using Resources::MeshInstance;
using Resources::Ref;
using Resources::RefList;
using Tessel::Renderer::Bench::schedulerWithWorkers;
using Tessel::Renderer::Foundation::Name;

namespace
{
constexpr uint32_t kPoolSize = 16384u;
constexpr float kFrameTime = 1.0f / 60.0f;

// Empty pools of every type the frame's CPU phases walk, the registry and its deferred lists.
void setUpEmptyScene()
{
  static bool s_FrameAllocatorReady = false;
  if (!s_FrameAllocatorReady)
    Memory::initFrameAllocator();
  s_FrameAllocatorReady = true;
  Resources::ResourceManager::initRegistry();
  for (Tessel::Renderer::Foundation::Vector<RefList>* lists : {&System::ms_PendingCreateRefs, &System::ms_PendingRecreateRefs})
    lists->assign(Resources::ResourceType::kCount, RefList());
  using namespace Resources;
  Camera::initializeResourceType(4u, ResourceType::kCamera);
  Frustum::initializeResourceType(64u, ResourceType::kFrustum);
  Light::initializeResourceType(4u, ResourceType::kLight);
  Decal::initializeResourceType(4u, ResourceType::kDecal);
  FogVolume::initializeResourceType(4u, ResourceType::kFogVolume);
  IrradianceProbe::initializeResourceType(4u, ResourceType::kIrradianceProbe);
  SpecularProbe::initializeResourceType(4u, ResourceType::kSpecularProbe);
  Mesh::initializeResourceType(4u, ResourceType::kMesh);
  MeshInstance::initializeResourceType(kPoolSize, ResourceType::kMeshInstance);
  MeshInstance::ms_TransformDirtyRefs.exchangeSize(0u);
  System::ms_CameraFrustums.clear();
  System::ms_FrameFrustums.clear();
}

// "ActiveCamera" looking down -Z with its frustum as the frame's only view.
void addActiveCamera()
{
  using Resources::Camera;
  const Ref camera = Camera::createResource(Name("ActiveCamera"));
  const Ref frustum = Resources::Frustum::createResource(Name("ActiveCamera"));
  SOA_RES(Camera, frustumRef, camera) = frustum;
  SOA_RES(Camera, descRotation, camera) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  SOA_RES(Camera, descFieldOfView, camera) = glm::half_pi<float>();
  SOA_RES(Camera, descAspectRatio, camera) = 16.0f / 9.0f;
  SOA_RES(Camera, descNearPlane, camera) = 0.1f;
  SOA_RES(Camera, descFarPlane, camera) = 1000.0f;
  System::ms_CameraFrustums.push_back(frustum);
  System::ms_FrameFrustums.push_back(frustum);
}

void runFrameCpuPhases()
{
  System::updateMeshInstanceTransforms();
  System::prepareSceneResources();
  System::cullMeshInstances();
  System::runImmediateTasks(kFrameTime);
  System::processDeferredResources();
  System::advanceFrameState(kFrameTime);
}

// Arguments: mesh instances (all moved every frame), wanted worker threads (0: the render
// thread alone; 64: every core).
void BM_FrameCpuPhases(benchmark::State& p_State)
{
  const uint32_t instanceCount = static_cast<uint32_t>(p_State.range(0));
  const uint32_t wantedWorkers = static_cast<uint32_t>(p_State.range(1));
  setUpEmptyScene();
  if (instanceCount > 0u)
  {
    addActiveCamera();
    Tessel::Renderer::Bench::addScatteredMeshInstances(instanceCount, 7u);
  }
  System::ms_SystemScheduler = wantedWorkers > 0u ? &schedulerWithWorkers(wantedWorkers) : nullptr;

  for (auto _ : p_State)
  {
    p_State.PauseTiming();
    Tessel::Renderer::Bench::markAllMeshInstancesMoved();
    p_State.ResumeTiming();
    runFrameCpuPhases();
  }
  benchmark::DoNotOptimize(MeshInstance::ms_Data.frustumVisibilityMask.data());
  System::ms_SystemScheduler = nullptr;
  p_State.counters["workers"] = wantedWorkers > 0u ? double(schedulerWithWorkers(wantedWorkers).getWorkerCount()) : 0.0;
}
BENCHMARK(BM_FrameCpuPhases)
    ->ArgNames({"instances", "workers"})
    ->ArgsProduct({{0, 10000}, {0, 64}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
} // namespace

BENCHMARK_MAIN();
