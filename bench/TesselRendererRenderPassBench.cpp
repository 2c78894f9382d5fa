// The render passes in the whole renderer on the Vulkan device (lavapipe without a GPU): frames
// of the renderer host's default scene with, per pass, the GPU time of its timestamp queries and
// the CPU time of its recording as counters; and the recording of the "Opaque" GenericMesh pass
// (GPU culling, collection, sort, per-instance data, secondary command buffers) over 10,000 mesh
// instances, on the render thread alone and with the "System" scheduler's workers; and the
// recording and GPU time of the "Irradiance" and "Lighting" passes on the default scene.
//
// Run from the data directory (or set TESSEL_BENCH_DATA to it); the renderer works in a temporary
// copy. The renderer starts once per process and both benchmarks share it.

#include "TesselRendererDefaultScene.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererTaskScheduler.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include <unistd.h>

namespace Resources = Tessel::Renderer::Resources;
namespace System = Tessel::Renderer::System;
namespace Statistics = Tessel::Renderer::Statistics;
namespace RendererHost = Tessel::RendererHost;
using Resources::Ref;
using Tessel::Renderer::Foundation::Name;

namespace
{
constexpr float kPassBenchFrameTime = 1.0f / 60.0f;
constexpr uint32_t kPassBenchInstanceCount = 10000u;

struct PassBenchRenderer
{
  bool running = false;
  std::filesystem::path directory;
  RendererHost::DefaultScene scene;
  Tessel::Renderer::Tasks::Scheduler* scheduler = nullptr;
};

PassBenchRenderer& passBenchRenderer()
{
  static PassBenchRenderer s_Renderer;
  return s_Renderer;
}

void stopPassBenchRenderer()
{
  PassBenchRenderer& renderer = passBenchRenderer();
  if (!renderer.running)
    return;
  System::ms_SystemScheduler = renderer.scheduler;
  System::shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(renderer.directory, ignored);
  renderer.running = false;
}

// The renderer on a temporary copy of the data at a small backbuffer, without validation, with
// the default scene built and drawn once.
bool startPassBenchRenderer(std::string& p_Failure)
{
  PassBenchRenderer& renderer = passBenchRenderer();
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
  renderer.directory = std::filesystem::temp_directory_path() / ("tessel-pass-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(renderer.directory);
  std::filesystem::copy(source, renderer.directory, std::filesystem::copy_options::recursive);
  {
    std::FILE* settings = std::fopen((renderer.directory / "settings.vulkan.json").c_str(), "w");
    std::fputs(R"({ "validation_enabled": false, "renderer_config": "simple", "material_pass_config": "simple",
  "gpu_program_config": "vulkan", "backbuffer_size": [320, 180], "quality_settings": "high" })",
               settings);
    std::fclose(settings);
    std::FILE* workingDirectory = std::fopen((renderer.directory / "working_dir").c_str(), "w");
    std::fputs(".", workingDirectory);
    std::fclose(workingDirectory);
  }
  std::filesystem::current_path(renderer.directory);
  System::init(false, 64u);
  if (!System::ms_Initialized || !Tessel::Renderer::SystemVulkan::isInitialized() || !System::initRenderProcess())
  {
    p_Failure = "the renderer did not start";
    return false;
  }
  renderer.running = true;
  renderer.scheduler = System::ms_SystemScheduler;
  std::atexit(&stopPassBenchRenderer);
  if (!RendererHost::buildDefaultScene(renderer.scene))
  {
    p_Failure = "the default scene could not be built";
    return false;
  }
  System::renderFrame(kPassBenchFrameTime, 1.0f);
  return true;
}

// The shared renderer for a benchmark, with its scheduler; false after the benchmark is skipped.
bool startPassBenchFor(benchmark::State& p_State)
{
  std::string failure;
  if (!startPassBenchRenderer(failure))
  {
    p_State.SkipWithError(failure.c_str());
    return false;
  }
  System::ms_SystemScheduler = passBenchRenderer().scheduler;
  return true;
}

// Frames of the default scene; per pass "<pass> gpu ms" and "<pass> cpu ms" (smoothed timings).
void BM_RenderPassFrames(benchmark::State& p_State)
{
  if (!startPassBenchFor(p_State))
    return;
  PassBenchRenderer& renderer = passBenchRenderer();
  for (auto _ : p_State)
  {
    RendererHost::updateDefaultScene(renderer.scene, kPassBenchFrameTime);
    System::renderFrame(kPassBenchFrameTime, 1.0f);
  }
  // The timestamps of a frame are read back two frames later.
  for (int frame = 0; frame < 3; ++frame)
    System::renderFrame(kPassBenchFrameTime, 1.0f);
  for (const Tessel::Renderer::RenderPassEntry& entry : System::ms_RenderPassEntries)
  {
    if (entry.renderFunction == nullptr || entry.typeIndex >= System::ms_RenderPassTypeRegistry.size())
      continue;
    const std::string type = Tessel::Renderer::Foundation::NameTable::copyString(System::ms_RenderPassTypeRegistry[entry.typeIndex].name).c_str();
    const std::string pass = Tessel::Renderer::Foundation::NameTable::copyString(entry.name).c_str();
    const std::string label = "(Render Pass) " + type + ": " + pass;
    const uint32_t key = Name(label.c_str()).m_Hash;
    const auto gpu = Statistics::ms_GpuTimings.find(key);
    const auto cpu = Statistics::ms_CpuTimings.find(key);
    p_State.counters[pass + " gpu ms"] = gpu != Statistics::ms_GpuTimings.end() ? double(gpu->second.timeInMs) : 0.0;
    p_State.counters[pass + " cpu ms"] = cpu != Statistics::ms_CpuTimings.end() ? double(cpu->second.timeInMs) : 0.0;
  }
}
BENCHMARK(BM_RenderPassFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10,000 cubes scattered in front of the camera, made once.
void addPassBenchInstances()
{
  static bool s_Added = false;
  if (s_Added)
    return;
  s_Added = true;
  std::mt19937 random(11u);
  std::uniform_real_distribution<float> coordinate(-1500.0f, 1500.0f);
  for (uint32_t i = 0u; i < kPassBenchInstanceCount; ++i)
  {
    using Resources::MeshInstance;
    const Ref instance = MeshInstance::create(Name("PassBenchCube"));
    if (!instance.isValid())
      break;
    SOA_RES(MeshInstance, descMeshName, instance) = Name("renderer_default_cube").m_Hash;
    SOA_RES(MeshInstance, descPosition, instance) = glm::vec3(coordinate(random), coordinate(random) * 0.2f + 300.0f, coordinate(random));
    SOA_RES(MeshInstance, descScale, instance) = glm::vec3(0.2f);
    System::queueCreate(instance);
  }
  // Creation, transforms and culling of the new instances.
  for (int frame = 0; frame < 3; ++frame)
    System::renderFrame(kPassBenchFrameTime, 1.0f);
}

// The "Opaque" pass's own render function runs inside whole frames; only its call is timed, with
// the workers it may use switched for the call alone.
struct TimedOpaquePass
{
  Tessel::Renderer::RenderFunction render = nullptr;
  bool renderThreadOnly = false;
  double seconds = 0.0;
};
TimedOpaquePass g_TimedOpaquePass;

void timedOpaqueRender(Ref p_PassRef, uint8_t p_FrustumSetIndex, float p_DeltaTime)
{
  Tessel::Renderer::Tasks::Scheduler* scheduler = System::ms_SystemScheduler;
  if (g_TimedOpaquePass.renderThreadOnly)
    System::ms_SystemScheduler = nullptr;
  const auto start = std::chrono::steady_clock::now();
  g_TimedOpaquePass.render(p_PassRef, p_FrustumSetIndex, p_DeltaTime);
  g_TimedOpaquePass.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  System::ms_SystemScheduler = scheduler;
}

// Argument: 0 the render thread alone, 1 the "System" scheduler's workers too.
void BM_GenericMeshOpaqueRecording(benchmark::State& p_State)
{
  if (!startPassBenchFor(p_State))
    return;
  PassBenchRenderer& renderer = passBenchRenderer();
  addPassBenchInstances();
  Tessel::Renderer::RenderPassEntry* opaque = System::findRenderPassInstance("GenericMesh", "Opaque");
  if (opaque == nullptr || opaque->renderFunction == nullptr)
  {
    p_State.SkipWithError("the configuration has no drawing \"Opaque\" GenericMesh pass");
    return;
  }
  g_TimedOpaquePass.render = opaque->renderFunction;
  g_TimedOpaquePass.renderThreadOnly = p_State.range(0) == 0;
  opaque->renderFunction = &timedOpaqueRender;
  for (auto _ : p_State)
  {
    System::renderFrame(kPassBenchFrameTime, 1.0f);
    p_State.SetIterationTime(g_TimedOpaquePass.seconds);
  }
  opaque->renderFunction = g_TimedOpaquePass.render;
  const std::string counterName = "Render Pass 'Opaque': Visible Draw Commands";
  const auto visible = Statistics::ms_CustomCounters.find(Name(counterName.c_str()).m_Hash);
  p_State.counters["drawCommands"] = visible != Statistics::ms_CustomCounters.end() ? double(visible->second.current) : 0.0;
  p_State.counters["workers"] =
      !g_TimedOpaquePass.renderThreadOnly && renderer.scheduler != nullptr ? double(renderer.scheduler->getWorkerCount()) : 0.0;
}
BENCHMARK(BM_GenericMeshOpaqueRecording)->ArgName("workers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// The lighting passes' own render functions inside whole frames of the default scene: only their
// call is timed (the CPU recording); the GPU time of the pass's timestamps is a counter.
struct TimedLightingPass
{
  Tessel::Renderer::RenderFunction render = nullptr;
  double seconds = 0.0;
};
TimedLightingPass g_TimedLightingPass;

void timedLightingRender(Ref p_PassRef, uint8_t p_FrustumSetIndex, float p_DeltaTime)
{
  const auto start = std::chrono::steady_clock::now();
  g_TimedLightingPass.render(p_PassRef, p_FrustumSetIndex, p_DeltaTime);
  g_TimedLightingPass.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Argument: 0 the "Irradiance" pass, 1 the "Lighting" pass.
void BM_LightingPassRecording(benchmark::State& p_State)
{
  if (!startPassBenchFor(p_State))
    return;
  PassBenchRenderer& renderer = passBenchRenderer();
  const char* type = p_State.range(0) == 0 ? "Irradiance" : "Lighting";
  Tessel::Renderer::RenderPassEntry* entry = System::findRenderPassInstance(type, type);
  if (entry == nullptr || entry->renderFunction == nullptr)
  {
    p_State.SkipWithError("the configuration has no recording pass of that type and name");
    return;
  }
  p_State.SetLabel(type);
  g_TimedLightingPass.render = entry->renderFunction;
  entry->renderFunction = &timedLightingRender;
  for (auto _ : p_State)
  {
    RendererHost::updateDefaultScene(renderer.scene, kPassBenchFrameTime);
    System::renderFrame(kPassBenchFrameTime, 1.0f);
    p_State.SetIterationTime(g_TimedLightingPass.seconds);
  }
  entry->renderFunction = g_TimedLightingPass.render;
  // The timestamps of a frame are read back two frames later.
  for (int frame = 0; frame < 3; ++frame)
    System::renderFrame(kPassBenchFrameTime, 1.0f);
  const std::string label = std::string("(Render Pass) ") + type + ": " + type;
  const auto gpu = Statistics::ms_GpuTimings.find(Name(label.c_str()).m_Hash);
  p_State.counters["gpu ms"] = gpu != Statistics::ms_GpuTimings.end() ? double(gpu->second.timeInMs) : 0.0;
}
// A fixed count: each timed call of tens of microseconds costs a whole frame.
BENCHMARK(BM_LightingPassRecording)->ArgName("lighting")->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseManualTime();
} // namespace

BENCHMARK_MAIN();
