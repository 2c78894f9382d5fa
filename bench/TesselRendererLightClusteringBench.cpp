// The light clustering's CPU work per frame: the culling of 1,000 and 10,000 lights against one
// render camera, the preparation of the visible resources, and the clustering of one camera for
// 8, 32 and 128 lights and with every limit full (128 lights, 128 decals, 32 fog volumes, 32
// specular probes). Each on the render thread alone and on the "System" scheduler with all
// workers; compare with BM_FrameCpuPhases of TesselRendererFrameBench. The lighting buffers are
// backed by host memory.

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererLightingBufferFormats.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererSystemPreparation.h"

#include "support/TesselRendererBenchSchedulers.h"

#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <vector>

namespace Resources = Tessel::Renderer::Resources;
namespace System = Tessel::Renderer::System;
namespace Memory = Tessel::Renderer::Memory;
using Resources::Ref;
using Tessel::Renderer::FrustumSet;
using Tessel::Renderer::LightClustering;
using Tessel::Renderer::Bench::schedulerWithWorkers;
using Tessel::Renderer::Foundation::Name;

namespace
{
// Serves as a non-zero marker in useScheduler. It is never passed on as a number of threads.
constexpr uint32_t kAllWorkers = 0xFFFFFFFFu;
// This handle and the next are put together by hand, with no image or material pool initialised
// here. They fill the reference fields of decals and specular probes, so the benchmark must not
// need the resources behind them.
constexpr Ref kImage = Ref(1u, 0u, Resources::ResourceType::kImage);
constexpr Ref kMaterial = Ref(1u, 0u, Resources::ResourceType::kMaterial);

// Filled by position in brace lists such as {128u, 128u, 32u, 32u}, so the order of the members
// matters.
struct Counts
{
  uint32_t lights;
  uint32_t decals;
  uint32_t fogVolumes;
  uint32_t specularProbes;
};

// Global because the buffer resources keep bare pointers into these vectors after setUpBuffers has
// returned.
std::vector<uint8_t> g_HostMemory[6];

void setUpBuffers()
{
  Resources::Buffer::initializeResourceType(16u, Resources::ResourceType::kBuffer);
  // This array, the sizes below and g_HostMemory are matched by index. A new buffer needs an entry
  // at the same place in each, and the count of six raised.
  Ref* const members[] = {&LightClustering::ms_LightBufferRef,       &LightClustering::ms_ExtendedLightBufferRef,
                          &LightClustering::ms_DecalBufferRef,       &LightClustering::ms_FogVolumeBufferRef,
                          &LightClustering::ms_SpecularProbeBufferRef, &LightClustering::ms_ResourceIndexBufferRef};
  const uint32_t sizes[] = {LightClustering::kLightBufferSizeInBytes,      LightClustering::kExtendedLightBufferSizeInBytes,
                            LightClustering::kDecalBufferSizeInBytes,      LightClustering::kFogVolumeBufferSizeInBytes,
                            LightClustering::kSpecularProbeBufferSizeInBytes, LightClustering::kResourceIndexBufferSizeInBytes};
  for (size_t i = 0u; i < 6u; ++i)
  {
    // The vector is sized before its address is taken below, since assigning may move its storage.
    // It also zeroes the contents left by the previous run.
    g_HostMemory[i].assign(sizes[i], 0u);
    const Ref buffer = Resources::Buffer::createResource(Name("bench_lighting_buffer"));
    SOA_RES(Resources::Buffer, descSizeInBytes, buffer) = sizes[i];
    // Points the buffer's mapped address at host memory, so writes through it need no GPU
    // allocation.
    SOA_RES(Resources::Buffer, vulkanGpuMemoryAllocationInfo, buffer).mappedData = g_HostMemory[i].data();
    *members[i] = buffer;
  }
}

// One render camera at the origin looking down -Z; the resources spread over a 4000 x 4000 area
// in front of it, most of them visible.
void setUpScene(const Counts& p_Counts)
{
  using namespace Resources;
  // The scene is set up again for every run, but the frame allocator is initialised once per
  // process.
  static bool s_FrameAllocatorReady = false;
  if (!s_FrameAllocatorReady)
    Memory::initFrameAllocator();
  s_FrameAllocatorReady = true;
  // The extra entry keeps a pool from having size zero when a count is 0, as for the decals in the
  // light-only runs.
  Light::initializeResourceType(p_Counts.lights + 1u, ResourceType::kLight);
  Decal::initializeResourceType(p_Counts.decals + 1u, ResourceType::kDecal);
  FogVolume::initializeResourceType(p_Counts.fogVolumes + 1u, ResourceType::kFogVolume);
  SpecularProbe::initializeResourceType(p_Counts.specularProbes + 1u, ResourceType::kSpecularProbe);
  Camera::initializeResourceType(2u, ResourceType::kCamera);
  Frustum::initializeResourceType(2u, ResourceType::kFrustum);
  setUpBuffers();

  const Ref camera = Camera::createResource(Name("ActiveCamera"));
  const Ref frustum = Frustum::createResource(Name("ActiveCamera_Frustum"));
  const glm::mat4 projection = computeReversedPerspectiveProjection(1.2f, 16.0f / 9.0f, 10.0f, 100000.0f);
  SOA_RES(Frustum, frustumFlags, frustum) = 0u;
  SOA_RES(Frustum, descViewMatrix, frustum) = computeLookAtMatrix(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  // Both projections are the same matrix, so the camera has no jitter.
  SOA_RES(Frustum, descProjectionMatrix, frustum) = projection;
  SOA_RES(Frustum, descUnjitteredProjectionMatrix, frustum) = projection;
  SOA_RES(Frustum, nearFar, frustum) = glm::vec2(10.0f, 100000.0f);
  // Comes after the view, projection and near/far values are written, so the matrices are prepared
  // from this camera and not from the pool's initial state.
  System::prepareFrustumMatrices(&frustum, 0u, 1u);
  SOA_RES(Camera, frustumRef, camera) = frustum;
  FrustumSet set;
  set.cameraName = Name("ActiveCamera").m_Hash;
  set.cameraRef = camera;
  // Leaves exactly one set in the list and drops any from an earlier run. Its name hash and
  // reference belong to the same camera.
  System::ms_FrustumSets.assign(1u, set);

  // Lays indices out in rows of 40, 100 apart, with each row 100 deeper and seven heights from 0
  // to 300. Index 85 is column 5, height step 1, row 2, which gives (-1500, 50, -400). The last of
  // 1000 lights lies at z = -2600, the last of 10000 at z = -25100.
  auto place = [](uint32_t p_Index) {
    return glm::vec3(float(p_Index % 40u) * 100.0f - 2000.0f, float(p_Index % 7u) * 50.0f, -200.0f - float(p_Index / 40u) * 100.0f);
  };
  for (uint32_t i = 0u; i < p_Counts.lights; ++i)
  {
    const Ref light = Light::createResource(Name("bench_light"));
    const glm::vec3 position = place(i);
    // Cycles through the type values 0, 1 and 2, so the lights are split almost evenly between
    // them.
    SOA_RES(Light, descLightType, light) = uint8_t(i % 3u);
    // Every fifth light casts shadows, which makes 200 of 1000.
    SOA_RES(Light, descFlags, light) = (i % 5u) == 0u ? Tessel::Renderer::Lighting::kShadowCastingLightFlag : 0u;
    SOA_RES(Light, descPosition, light) = position;
    SOA_RES(Light, descRange, light) = 300.0f;
    SOA_RES(Light, descHalfExtents, light) = glm::vec3(150.0f);
    SOA_RES(Light, descColor, light) = glm::vec3(1.0f);
    SOA_RES(Light, descIntensity, light) = 10.0f;
    SOA_RES(Light, descOuterConeAngle, light) = 0.6f;
    SOA_RES(Light, descInnerConeAngle, light) = 0.4f;
    // Larger than the distance to the farthest light of the 10000 run, so its placement alone does
    // not put a light beyond this limit.
    SOA_RES(Light, descMaxDistance, light) = 50000.0f;
    SOA_RES(Light, descMaxShadowDistance, light) = 50000.0f;
    SOA_RES(Light, descShadowStrength, light) = 1.0f;
    SOA_RES(Light, descFadeRange, light) = 0.1f;
    // Written by hand, with the light's range of 300 as radius. If the range changes, change the
    // sphere with it. The other resource types below set their spheres in the same way.
    SOA_RES(Light, boundingSphere, light) = glm::vec4(position, 300.0f);
    SOA_RES(Light, directionWS, light) = glm::vec3(0.0f, -1.0f, 0.0f);
  }
  for (uint32_t i = 0u; i < p_Counts.decals; ++i)
  {
    const Ref decal = Decal::createResource(Name("bench_decal"));
    SOA_RES(Decal, descPosition, decal) = place(i);
    SOA_RES(Decal, descHalfExtents, decal) = glm::vec3(100.0f, 30.0f, 100.0f);
    SOA_RES(Decal, descDecalIntensity, decal) = 1.0f;
    SOA_RES(Decal, descMaterialRef, decal) = kMaterial;
    SOA_RES(Decal, descDecalMaskImageRef, decal) = kImage;
    SOA_RES(Decal, descMaxDistance, decal) = 50000.0f;
    SOA_RES(Decal, descFadeRange, decal) = 0.1f;
    // The half extents have a diagonal of about 144.6, so a radius of 145 encloses the box at any
    // rotation.
    SOA_RES(Decal, boundingSphere, decal) = glm::vec4(place(i), 145.0f);
  }
  for (uint32_t i = 0u; i < p_Counts.fogVolumes; ++i)
  {
    const Ref fog = FogVolume::createResource(Name("bench_fog"));
    // Steps of 7 spread the volumes over the columns. As the height repeats every 7 indices, they
    // all sit at height 0.
    SOA_RES(FogVolume, descPosition, fog) = place(i * 7u);
    SOA_RES(FogVolume, descHalfExtents, fog) = glm::vec3(200.0f);
    SOA_RES(FogVolume, descFogScalarA, fog) = 1.0f;
    SOA_RES(FogVolume, descMaxDistance, fog) = 50000.0f;
    SOA_RES(FogVolume, descFadeRange, fog) = 0.1f;
    // Just above the half diagonal of the box, 200 times the square root of 3, or about 346.4.
    SOA_RES(FogVolume, boundingSphere, fog) = glm::vec4(place(i * 7u), 350.0f);
  }
  for (uint32_t i = 0u; i < p_Counts.specularProbes; ++i)
  {
    const Ref probe = SpecularProbe::createResource(Name("bench_probe"));
    // Steps of 5 use eight of the 40 columns, so 32 probes fill four rows.
    SOA_RES(SpecularProbe, descPosition, probe) = place(i * 5u);
    SOA_RES(SpecularProbe, descHalfExtents, probe) = glm::vec3(300.0f);
    SOA_RES(SpecularProbe, descProbeScalarB, probe) = 1.0f;
    SOA_RES(SpecularProbe, descProbeImageRef, probe) = kImage;
    SOA_RES(SpecularProbe, descMaxDistance, probe) = 50000.0f;
    SOA_RES(SpecularProbe, descFadeRange, probe) = 0.1f;
    // Encloses the box, whose half diagonal is about 519.6.
    SOA_RES(SpecularProbe, boundingSphere, probe) = glm::vec4(place(i * 5u), 520.0f);
  }
}

// Treats p_Workers as a switch, not as a count: 0 clears the scheduler, anything else asks for as
// many workers as the machine reports hardware threads. The counter shows the number the scheduler
// really has. Callers that use it clear the global pointer after their loop.
void useScheduler(benchmark::State& p_State, int64_t p_Workers)
{
  const uint32_t wanted = p_Workers == 0 ? 0u : kAllWorkers;
  System::ms_SystemScheduler = wanted != 0u ? &schedulerWithWorkers(std::thread::hardware_concurrency()) : nullptr;
  p_State.counters["workers"] = System::ms_SystemScheduler != nullptr ? double(System::ms_SystemScheduler->getWorkerCount()) : 0.0;
}

void BM_CullLightingResources(benchmark::State& p_State)
{
  setUpScene({uint32_t(p_State.range(0)), 0u, 0u, 0u});
  useScheduler(p_State, p_State.range(1));
  for (auto _ : p_State)
    LightClustering::cullLightingResources();
  // BM_PrepareVisibleLightResources never sets a scheduler itself, so it depends on the pointer
  // being cleared here.
  System::ms_SystemScheduler = nullptr;
  p_State.SetItemsProcessed(p_State.iterations() * p_State.range(0));
}
BENCHMARK(BM_CullLightingResources)->ArgsProduct({{1000, 10000}, {0, 1}})->ArgNames({"lights", "workers"})->Unit(benchmark::kMicrosecond);

void BM_PrepareVisibleLightResources(benchmark::State& p_State)
{
  setUpScene({uint32_t(p_State.range(0)), 128u, 32u, 32u});
  // Done once, untimed, because the preparation works on what culling found visible. Every
  // iteration then prepares the same set.
  LightClustering::cullLightingResources();
  for (auto _ : p_State)
    LightClustering::prepareVisibleLightResources();
  // Counts the lights in the scene. The decals, fog volumes and specular probes are part of the
  // time but not of the item count.
  p_State.SetItemsProcessed(p_State.iterations() * p_State.range(0));
}
BENCHMARK(BM_PrepareVisibleLightResources)->Arg(1000)->Arg(10000)->ArgNames({"lights"})->Unit(benchmark::kMicrosecond);

// Light counts 8, 32 and 128; 0 stands for every limit full.
void BM_ClusterLightingResources(benchmark::State& p_State)
{
  const uint32_t lights = uint32_t(p_State.range(0));
  // An argument of 32 gives {32, 0, 0, 0}, so those runs measure lights alone, while 0 gives the
  // full mix of all four types.
  const Counts counts = lights == 0u ? Counts{128u, 128u, 32u, 32u} : Counts{lights, 0u, 0u, 0u};
  setUpScene(counts);
  // Clustering needs the culled and prepared resources, so both steps run first and in this order.
  // They come before useScheduler and outside the timed loop, so the worker setting affects the
  // clustering alone.
  LightClustering::cullLightingResources();
  LightClustering::prepareVisibleLightResources();
  useScheduler(p_State, p_State.range(1));
  for (auto _ : p_State)
    LightClustering::clusterLightingResources(0u);
  System::ms_SystemScheduler = nullptr;
}
// Four light settings with and without the scheduler make eight runs. The "workers" argument is
// the 0 or 1 switch, while the counter of that name holds the real number.
BENCHMARK(BM_ClusterLightingResources)->ArgsProduct({{8, 32, 128, 0}, {0, 1}})->ArgNames({"lights", "workers"})->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
