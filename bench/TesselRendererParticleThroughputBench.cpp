// The particle frame in the whole renderer on the Vulkan device (lavapipe without a GPU):
// - particles simulated per millisecond against the particle count (1,000 to 1,000,000): the
//   emitter instances are filled, then every iteration is one frame whose particle update (return
//   to pool, emission, simulation) is timed with GPU timestamps; the iteration time is that GPU
//   time and "particles/ms" the count over it;
// - GPU time per million particles simulated ("gpu_ms_per_million") for one instance of 249,999
//   particles: "Default" with the emitter's default values, "CollisionsVectorField" with the same
//   particles colliding with the frame's depth image inside the box of a vector field;
// - the CPU cost of `Tessel::ParticleSystem::update` with 2048 emitter instances and 64 force and
//   64 vector fields against an empty system (argument 0), timed around the call inside the frame.
//
// Every iteration renders a whole frame, so the iteration counts are fixed (the measured share
// of a frame is small). Run from the data directory (or set TESSEL_BENCH_DATA to it); the renderer works in a temporary
// copy whose resource pools are large enough for 2048 instances' commands. The renderer starts
// once per process and the benchmarks share it.

#include "TesselParticleSystem.h"
#include "TesselParticleSystemDefinitions.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemForceField.h"
#include "TesselParticleSystemFrameUpdate.h"
#include "TesselParticleSystemVectorField.h"
#include "TesselRendererDefaultScene.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererVulkanState.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace PS = Tessel::ParticleSystem;
namespace RR = Tessel::Renderer::Resources;
namespace System = Tessel::Renderer::System;
namespace Statistics = Tessel::Renderer::Statistics;
using Tessel::Foundation::Name32;

namespace
{
constexpr float kThroughputFrameTime = 1.0f / 60.0f;
// Largest pool of one emitter instance; larger counts are split over several instances.
constexpr uint32_t kThroughputPoolPerInstance = 249999u;
const glm::vec3 kThroughputPosition(0.0f, 200.0f, 600.0f);

struct ThroughputRenderer
{
  bool running = false;
  // Why the start failed, once it has: later benchmarks say so instead of starting again.
  std::string startFailure;
  std::filesystem::path directory;
  Tessel::RendererHost::DefaultScene scene;
  uint16_t updateTiming = Statistics::kInvalidGpuTiming;
  // CPU time of the last frame's update, in seconds.
  double updateSeconds = 0.0;
};

ThroughputRenderer& throughputRenderer()
{
  static ThroughputRenderer s_Renderer;
  return s_Renderer;
}

// The frame's "ParticleSystemUpdate" step: the update between two GPU timestamps, and its CPU time.
void timedParticleUpdate(float /*p_DeltaTime*/, uint8_t p_FrustumSetIndex)
{
  ThroughputRenderer& renderer = throughputRenderer();
  if (renderer.updateTiming == Statistics::kInvalidGpuTiming)
    renderer.updateTiming = Statistics::allocateGpuTiming(Tessel::Renderer::Foundation::Name("Particle Update"));
  Statistics::GpuTimingScope gpu(System::ms_CurrentPrimaryCommandBufferIndex, renderer.updateTiming);
  const auto start = std::chrono::steady_clock::now();
  PS::update(kThroughputFrameTime, p_FrustumSetIndex);
  renderer.updateSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void stopThroughputRenderer()
{
  ThroughputRenderer& renderer = throughputRenderer();
  if (!renderer.running)
    return;
  PS::shutdown();
  PS::shutdownDefinitions();
  System::shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(renderer.directory, ignored);
  renderer.running = false;
}

void writeText(const std::filesystem::path& p_Path, const char* p_Text)
{
  std::FILE* file = std::fopen(p_Path.c_str(), "w");
  if (file == nullptr)
    return;
  std::fputs(p_Text, file);
  std::fclose(file);
}

// The renderer with the particle system on a temporary copy of the data, without validation,
// with the default scene's camera and lights but no particle effect of its own.
// A start that failed before the renderer ran stops what it started and removes its data copy.
bool failThroughputStart(std::string& p_Failure)
{
  ThroughputRenderer& renderer = throughputRenderer();
  p_Failure = "the renderer did not start";
  if (!System::ms_StartFailure.empty())
    p_Failure += std::string(": ") + System::ms_StartFailure.c_str();
  if (System::ms_Initialized)
    System::shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(renderer.directory, ignored);
  renderer.startFailure = p_Failure;
  return false;
}

bool startThroughputRenderer(std::string& p_Failure)
{
  ThroughputRenderer& renderer = throughputRenderer();
  if (!renderer.startFailure.empty())
  {
    p_Failure = renderer.startFailure;
    return false;
  }
  if (renderer.running)
    return true;
  const char* dataOverride = getenv("TESSEL_BENCH_DATA");
  const std::filesystem::path source = dataOverride != nullptr ? std::filesystem::path(dataOverride) : std::filesystem::current_path();
  if (!std::filesystem::exists(source / "config" / "simple.renderer_config.json"))
  {
    p_Failure = "run from the data directory or set TESSEL_BENCH_DATA";
    return false;
  }
  setenv("TESSEL_HEADLESS", "1", 0);
  renderer.directory = std::filesystem::temp_directory_path() / ("tessel-particle-bench-" + std::to_string(getpid()));
  std::error_code copyError;
  std::filesystem::create_directories(renderer.directory, copyError);
  if (!copyError)
    std::filesystem::copy(source, renderer.directory, std::filesystem::copy_options::recursive, copyError);
  if (copyError)
  {
    std::filesystem::remove_all(renderer.directory, copyError);
    p_Failure = renderer.startFailure = "the data could not be copied to " + renderer.directory.string();
    return false;
  }
  writeText(renderer.directory / "settings.vulkan.json",
            R"({ "validation_enabled": false, "renderer_config": "simple", "material_pass_config": "simple",
  "gpu_program_config": "vulkan", "backbuffer_size": [320, 180], "quality_settings": "high" })");
  writeText(renderer.directory / "working_dir", ".");
  // 2048 emitter instances hold seven compute commands each, and each field one per emitter.
  {
    const std::filesystem::path pools = renderer.directory / "config" / "default.resource_pool_config.json";
    std::ifstream in(pools);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string shipped = "\"ComputeCommand\": 8192";
    const size_t at = text.find(shipped);
    if (at != std::string::npos)
      text.replace(at, shipped.size(), "\"ComputeCommand\": 65536");
    writeText(pools, text.c_str());
  }
  std::filesystem::current_path(renderer.directory);
  System::registerRenderStepTask("ParticleSystemUpdate", &timedParticleUpdate);
  System::init(false, 64u);
  if (!System::ms_Initialized || !Tessel::Renderer::SystemVulkan::isInitialized() || !System::initRenderProcess())
    return failThroughputStart(p_Failure);
  renderer.running = true;
  PS::DefinitionCapacities capacities;
  capacities.emitters = 64u;
  capacities.forceFields = 4u;
  capacities.vectorFields = 4u;
  PS::initDefinitions(capacities, "");
  if (!PS::init() || !Tessel::RendererHost::buildDefaultScene(renderer.scene))
  {
    // The renderer runs: it stops at the end of main with its copy.
    p_Failure = renderer.startFailure = "the particle system or the default scene did not start";
    return false;
  }
  System::renderFrame(kThroughputFrameTime, 1.0f);
  return true;
}

bool startThroughputFor(benchmark::State& p_State)
{
  std::string failure;
  if (startThroughputRenderer(failure))
    return true;
  p_State.SkipWithError(failure.c_str());
  return false;
}

// One sprite emitter of that pool size that fills its pool in one step and keeps its particles.
Tessel::Foundation::Ref makeEmitter(const char* p_Name, uint32_t p_PoolSize)
{
  Tessel::Foundation::Ref emitter = PS::Emitter::Pool::findObjectByName(Name32(p_Name), false);
  if (!emitter.valid())
    emitter = PS::Emitter::create(Name32(p_Name));
  if (!emitter.valid())
    return emitter;
  PS::Emitter::setEmitterType(emitter, 1u);
  PS::Emitter::setRenderStyle(emitter, 1u);
  PS::Emitter::setModelName(emitter, Name32("renderer_procedural_plane"));
  PS::Emitter::setEmissionRate(emitter, float(p_PoolSize) / 0.016f);
  PS::Emitter::setInitialLifetimeMin(emitter, 1000.0f);
  PS::Emitter::setInitialLifetimeMax(emitter, 1000.0f);
  // The emission rate and the lifetime give the emitter a pool size of their own (the smallest
  // pool that holds rate x lifetime, 4096 for 500 per second over the default 8 s), so the size
  // asked for is set after them. Before, 2048 instances of 8 particles took 4096 each and the
  // particle budget ran out after 244.
  PS::Emitter::setPoolSize(emitter, p_PoolSize);
  PS::Emitter::setInitialVelocityMin(emitter, glm::vec3(-40.0f, 10.0f, -40.0f));
  PS::Emitter::setInitialVelocityMax(emitter, glm::vec3(40.0f, 60.0f, 40.0f));
  PS::Emitter::setSimulationDistance(emitter, 100000.0f);
  PS::Emitter::setFadeFarDistance(emitter, 100000.0f);
  PS::Emitter::setForceFieldCollisionMask(emitter, 0xFFFFFFFFu);
  PS::Emitter::setVectorFieldCollisionMask(emitter, 0xFFFFFFFFu);
  return emitter;
}

RR::Ref placeEmitterInstance(Tessel::Foundation::Ref p_Emitter, glm::vec3 p_Position)
{
  const RR::Ref instance =
      PS::EmitterInstance::create(p_Emitter, Name32("ParticleBenchInstance"), -1.0f, PS::kNoNodeIndex, PS::kNoBoneIndex, nullptr,
                                  nullptr, false);
  if (PS::EmitterInstance::isAlive(instance))
    PS::EmitterInstance::ms_Data.localPosition[instance.d.id] = p_Position;
  return instance;
}

// Every instance gone, in the particle system's own off-screen frame.
void clearInstances()
{
  PS::destroyAllInstances();
  System::renderFrame(kThroughputFrameTime, 1.0f);
}

// Lets the pools fill, then times one frame per iteration by the GPU time of its particle
// update; the average of those times in milliseconds.
double timeParticleUpdates(benchmark::State& p_State)
{
  ThroughputRenderer& renderer = throughputRenderer();
  // The pools fill within a few frames; the timestamps of a frame are read two frames later.
  for (int frame = 0; frame < 6; ++frame)
    System::renderFrame(kThroughputFrameTime, 1.0f);
  double totalMs = 0.0;
  for (auto _ : p_State)
  {
    System::renderFrame(kThroughputFrameTime, 1.0f);
    const float gpuMs = renderer.updateTiming < Statistics::ms_GpuTimingEntries.size()
                            ? Statistics::ms_GpuTimingEntries[renderer.updateTiming].timeInMs
                            : 0.0f;
    totalMs += double(gpuMs);
    p_State.SetIterationTime(std::max(double(gpuMs), 1e-6) / 1000.0);
  }
  return totalMs / double(std::max<int64_t>(p_State.iterations(), 1));
}

void BM_ParticleThroughput(benchmark::State& p_State)
{
  if (!startThroughputFor(p_State))
    return;
  clearInstances();
  const uint32_t count = uint32_t(p_State.range(0));
  const uint32_t instanceCount = (count + kThroughputPoolPerInstance - 1u) / kThroughputPoolPerInstance;
  for (uint32_t i = 0u; i < instanceCount; ++i)
  {
    const uint32_t pool = std::min(kThroughputPoolPerInstance, count - i * kThroughputPoolPerInstance);
    const std::string name = "particle_bench_" + std::to_string(i);
    if (!PS::EmitterInstance::isAlive(placeEmitterInstance(makeEmitter(name.c_str(), pool), kThroughputPosition)))
    {
      p_State.SkipWithError("an emitter instance could not be placed");
      return;
    }
  }
  const double averageMs = timeParticleUpdates(p_State);
  p_State.counters["particles/ms"] = averageMs > 0.0 ? double(count) / averageMs : 0.0;
  p_State.counters["instances"] = double(instanceCount);
  clearInstances();
}
BENCHMARK(BM_ParticleThroughput)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(999996)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30);

void BM_ParticleThroughputPerMillion(benchmark::State& p_State, bool p_CollisionsVectorField)
{
  if (!startThroughputFor(p_State))
    return;
  clearInstances();
  const Tessel::Foundation::Ref emitter = makeEmitter("particle_bench_million", kThroughputPoolPerInstance);
  if (!emitter.valid())
  {
    p_State.SkipWithError("no emitter");
    return;
  }
  constexpr uint16_t kScreenSpaceCollision = 0x0001u;
  constexpr uint16_t kVectorFieldInteraction = 0x0400u;
  const uint16_t flags = p_CollisionsVectorField ? uint16_t(kScreenSpaceCollision | kVectorFieldInteraction) : uint16_t{0u};
  PS::Emitter::setSimulationFlags(emitter, flags);
  if (!PS::EmitterInstance::isAlive(placeEmitterInstance(emitter, kThroughputPosition)))
  {
    p_State.SkipWithError("the emitter instance could not be placed");
    return;
  }
  if (p_CollisionsVectorField)
  {
    Tessel::Foundation::Ref field = PS::VectorField::Pool::findObjectByName(Name32("particle_bench_wind"), false);
    if (!field.valid())
      field = PS::VectorField::create(Name32("particle_bench_wind"));
    if (field.valid())
      PS::VectorField::setVolumeTextureName(field, Name32("renderer_noise_curl"));
    const RR::Ref instance =
        PS::VectorFieldInstance::create(field, Name32("ParticleBenchWind"), -1.0f, PS::kNoNodeIndex, PS::kNoBoneIndex);
    if (!PS::VectorFieldInstance::isAlive(instance))
    {
      p_State.SkipWithError("the vector field instance could not be placed");
      return;
    }
    // A box that holds every particle of the instance.
    PS::VectorFieldInstance::ms_Data.localPosition[instance.d.id] = kThroughputPosition;
    PS::VectorFieldInstance::ms_Data.localScale[instance.d.id] = glm::vec3(4000.0f);
  }
  const double averageMs = timeParticleUpdates(p_State);
  p_State.counters["gpu_ms_per_million"] = averageMs * 1.0e6 / double(kThroughputPoolPerInstance);
  p_State.counters["vector fields"] = double(PS::VectorFieldInstance::ms_ActiveRefs.size());
  clearInstances();
}
BENCHMARK_CAPTURE(BM_ParticleThroughputPerMillion, Default, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_ParticleThroughputPerMillion, CollisionsVectorField, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

// Argument 0: an empty system. Argument 1: 2048 emitter instances of 8 particles around the
// camera's target and 64 force and 64 vector fields among them.
void BM_ParticleUpdateCpu(benchmark::State& p_State)
{
  if (!startThroughputFor(p_State))
    return;
  ThroughputRenderer& renderer = throughputRenderer();
  clearInstances();
  if (p_State.range(0) != 0)
  {
    const Tessel::Foundation::Ref emitter = makeEmitter("particle_bench_small", 8u);
    for (uint32_t i = 0u; i < 2048u; ++i)
    {
      const glm::vec3 offset(float(i % 64u) * 20.0f - 640.0f, float(i / 64u) * 10.0f, 0.0f);
      placeEmitterInstance(emitter, kThroughputPosition + offset);
    }
    Tessel::Foundation::Ref forceField = PS::ForceField::Pool::findObjectByName(Name32("particle_bench_force"), false);
    if (!forceField.valid())
      forceField = PS::ForceField::create(Name32("particle_bench_force"));
    Tessel::Foundation::Ref vectorField = PS::VectorField::Pool::findObjectByName(Name32("particle_bench_vector"), false);
    if (!vectorField.valid())
      vectorField = PS::VectorField::create(Name32("particle_bench_vector"));
    // A vector field instance without a volume image is not made.
    if (vectorField.valid())
      PS::VectorField::setVolumeTextureName(vectorField, Name32("renderer_noise_curl"));
    for (uint32_t i = 0u; i < 64u; ++i)
    {
      const glm::vec3 offset(float(i) * 20.0f - 640.0f, 100.0f, 0.0f);
      const RR::Ref force = PS::ForceFieldInstance::create(forceField, Name32("ParticleBenchForce"), -1.0f, PS::kNoNodeIndex,
                                                          PS::kNoBoneIndex);
      if (PS::ForceFieldInstance::isAlive(force))
        PS::ForceFieldInstance::ms_Data.localPosition[force.d.id] = kThroughputPosition + offset;
      const RR::Ref vector = PS::VectorFieldInstance::create(vectorField, Name32("ParticleBenchVector"), -1.0f,
                                                            PS::kNoNodeIndex, PS::kNoBoneIndex);
      if (PS::VectorFieldInstance::isAlive(vector))
        PS::VectorFieldInstance::ms_Data.localPosition[vector.d.id] = kThroughputPosition + offset;
    }
    for (int frame = 0; frame < 3; ++frame)
      System::renderFrame(kThroughputFrameTime, 1.0f);
  }
  for (auto _ : p_State)
  {
    System::renderFrame(kThroughputFrameTime, 1.0f);
    p_State.SetIterationTime(std::max(renderer.updateSeconds, 1e-9));
  }
  p_State.counters["emitter instances"] = double(PS::EmitterInstance::ms_ActiveRefs.size());
  p_State.counters["force fields"] = double(PS::ForceFieldInstance::ms_ActiveRefs.size());
  p_State.counters["vector fields"] = double(PS::VectorFieldInstance::ms_ActiveRefs.size());
  clearInstances();
}
BENCHMARK(BM_ParticleUpdateCpu)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(60);
} // namespace

// The renderer and the particle system stop after the last benchmark, inside main: an exit
// handler would run after the function-local statics made during their start-up (the particle
// definitions' manager registry among them) were destroyed, and their shutdown would free into
// them.
int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  stopThroughputRenderer();
  benchmark::Shutdown();
  return 0;
}
