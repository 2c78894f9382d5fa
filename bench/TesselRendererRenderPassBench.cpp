// The render passes in the whole renderer on the Vulkan device (lavapipe without a GPU): frames
// of the renderer host's default scene with, per pass, the GPU time of its timestamp queries and
// the CPU time of its recording as counters; and the recording of the "GBuffer" GenericMesh pass
// (GPU culling, collection, sort, per-instance data, secondary command buffers) over 10,000 mesh
// instances, on the render thread alone and with the "System" scheduler's workers; and the
// recording and GPU time of the "Irradiance" and "Lighting" passes on the default scene; and the
// "Shadows" pass's recording and GPU time with 1, 4 and 16 shadow-casting local lights; the
// recording and GPU time of the depth pyramid ("GenerateMainHiZ") and picking ("Picking") passes,
// and the picking rectangle query over a full-HD identifier image; the recording and GPU time of
// the "Volumetrics" pass at two volume sizes, of the "Refraction" pass and of the five
// post-processing passes at two back-buffer sizes, and of the "TemporalAA" pass with either
// sharpening;
// and the "DebugGeometry" pass's with the default scene's selected lights and probes and with 1,000
// queued shapes; and the "Imgui" pass's with the renderer's debug window open; and the "DebugLine"
// pass's with 10,000 and 1,000,000 line vertices, its line generation over 1,000 selected
// resources of mixed kinds, and the append of segments up to its budget.
//
// Run from the data directory (or set TESSEL_BENCH_DATA to it); the renderer works in a temporary
// copy. The renderer starts once per process and both benchmarks share it.

#include "TesselRendererDefaultScene.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderPassDebugGeometry.h"
#include "TesselRendererRenderPassDebugLine.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererTaskScheduler.h"
#include "renderpasses/TesselRendererRenderPassModules.h"
#include "renderpasses/TesselRendererRenderPassPerPixelPicking.h"
#include "support/TesselRendererBenchFrameTimings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include <sys/resource.h>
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

// CPU milliseconds the whole process has used: on lavapipe the device's work runs on the process's
// own threads, so this counts it whatever else the machine runs.
double processCpuMs()
{
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& p_Time) { return double(p_Time.tv_sec) * 1000.0 + double(p_Time.tv_usec) / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}
constexpr uint32_t kPassBenchInstanceCount = 10000u;

struct PassBenchRenderer
{
  bool running = false;
  // Why the start failed, once it has: later benchmarks say so instead of starting a renderer
  // again over the remains of the failed one.
  std::string startFailure;
  std::filesystem::path directory;
  RendererHost::DefaultScene scene;
  Tessel::Renderer::Tasks::Scheduler* scheduler = nullptr;
};

PassBenchRenderer& passBenchRenderer()
{
  static PassBenchRenderer s_Renderer;
  return s_Renderer;
}

void removePassBenchDirectory()
{
  PassBenchRenderer& renderer = passBenchRenderer();
  if (renderer.directory.empty())
    return;
  std::error_code ignored;
  std::filesystem::remove_all(renderer.directory, ignored);
  renderer.directory.clear();
}

void stopPassBenchRenderer()
{
  PassBenchRenderer& renderer = passBenchRenderer();
  if (renderer.running)
  {
    System::ms_SystemScheduler = renderer.scheduler;
    System::shutdown();
    renderer.running = false;
  }
  removePassBenchDirectory();
}

// A start that failed after the renderer's init stops it again, as the renderer host does, so
// that its threads end and the process exits normally; the data copy goes either way.
bool failPassBenchStart(std::string& p_Failure, bool p_Initialized)
{
  p_Failure = "the renderer did not start";
  if (!System::ms_StartFailure.empty())
    p_Failure += std::string(": ") + System::ms_StartFailure.c_str();
  if (p_Initialized)
    System::shutdown();
  removePassBenchDirectory();
  passBenchRenderer().startFailure = p_Failure;
  return false;
}

// The renderer on a temporary copy of the data at a small backbuffer, without validation, with
// the default scene built and drawn once.
bool startPassBenchRenderer(std::string& p_Failure)
{
  PassBenchRenderer& renderer = passBenchRenderer();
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
  renderer.directory = std::filesystem::temp_directory_path() / ("tessel-pass-bench-" + std::to_string(getpid()));
  std::error_code copyError;
  std::filesystem::create_directories(renderer.directory, copyError);
  if (!copyError)
    std::filesystem::copy(source, renderer.directory, std::filesystem::copy_options::recursive, copyError);
  if (copyError)
  {
    p_Failure = "the data could not be copied to " + renderer.directory.string() + ": " + copyError.message();
    removePassBenchDirectory();
    renderer.startFailure = p_Failure;
    return false;
  }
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
  if (!System::ms_Initialized)
    return failPassBenchStart(p_Failure, false);
  if (!Tessel::Renderer::SystemVulkan::isInitialized() || !System::initRenderProcess())
    return failPassBenchStart(p_Failure, true);
  renderer.running = true;
  renderer.scheduler = System::ms_SystemScheduler;
  std::atexit(&stopPassBenchRenderer);
  if (!RendererHost::buildDefaultScene(renderer.scene))
  {
    // The renderer runs and stops at exit with its copy; the benchmarks that need the scene skip.
    p_Failure = "the default scene could not be built";
    renderer.startFailure = p_Failure;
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

// Frames of the default scene; per pass "<pass> gpu ms" and "<pass> cpu ms" (smoothed timings),
// and "process cpu ms", the CPU time of the whole process per frame (as in the rows at a size).
// The "high" preset leaves the morphological anti-aliasing off: the row "smaa:1" switches it on.
void BM_RenderPassFrames(benchmark::State& p_State)
{
  if (!startPassBenchFor(p_State))
    return;
  PassBenchRenderer& renderer = passBenchRenderer();
  const bool previousSmaa = Tessel::Renderer::Settings::isSmaaEnabled();
  Tessel::Renderer::Settings::setSmaaEnabled(p_State.range(0) != 0);
  const double startCpuMs = processCpuMs();
  for (auto _ : p_State)
  {
    RendererHost::updateDefaultScene(renderer.scene, kPassBenchFrameTime);
    System::renderFrame(kPassBenchFrameTime, 1.0f);
  }
  Tessel::Renderer::SystemVulkan::waitForAllFrames();
  p_State.counters["process cpu ms"] =
      (processCpuMs() - startCpuMs) / double(std::max<benchmark::IterationCount>(p_State.iterations(), 1));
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
  Tessel::Renderer::Settings::setSmaaEnabled(previousSmaa);
}
BENCHMARK(BM_RenderPassFrames)->ArgName("smaa")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The default scene's frames at a back buffer of width x height (the configuration is loaded
// again, as the passes size their images at set-up). Per pass of the frame "<pass> gpu ms",
// "<pass> cpu ms" and "<pass> active" (its switch, 1 or 0); a pass that wrote no timestamps in the
// measured frames did no GPU work there and shows 0, whatever it measured before. "frame gpu ms"
// is the GPU time of the whole frame (its last one), "active gpu ms" the sum over the active passes, and
// "copy gpu ms" that of "SMAABlit", the fullscreen copy of the unfiltered RGBA16F scene colour into
// the scene colour that runs while the morphological anti-aliasing is off: the unit of work the
// other times are read in ("frame copies", "max active pass copies", "wall / active gpu").
// "process cpu ms" is the CPU time of the whole process per measured frame (the device's threads
// included), which a loaded machine changes far less than the times.
void BM_RenderPassFramesAtSize(benchmark::State& p_State)
{
  if (!startPassBenchFor(p_State))
    return;
  PassBenchRenderer& renderer = passBenchRenderer();
  namespace Settings = Tessel::Renderer::Settings;
  const glm::uvec2 backbuffer = Settings::getBackbufferSize();
  const bool previousSmaa = Settings::isSmaaEnabled();
  Settings::setSmaaEnabled(false);
  Settings::setBackbufferSize(glm::uvec2(uint32_t(p_State.range(0)), uint32_t(p_State.range(1))));
  if (!System::loadRendererConfig("simple.renderer_config.json"))
    p_State.SkipWithError("the configuration did not load again");
  else
  {
    // Smoothed timings halve an old value each frame: these frames settle them.
    for (int frame = 0; frame < 8; ++frame)
    {
      RendererHost::updateDefaultScene(renderer.scene, kPassBenchFrameTime);
      System::renderFrame(kPassBenchFrameTime, 1.0f);
    }
    const uint32_t firstMeasuredFrame = Statistics::ms_FrameCounter;
    const auto start = std::chrono::steady_clock::now();
    const double startCpuMs = processCpuMs();
    for (auto _ : p_State)
    {
      RendererHost::updateDefaultScene(renderer.scene, kPassBenchFrameTime);
      System::renderFrame(kPassBenchFrameTime, 1.0f);
    }
    const double frames = double(std::max<benchmark::IterationCount>(p_State.iterations(), 1));
    const double wallMsPerFrame = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    // Frames in flight end after the loop: the CPU time is read once they are done.
    Tessel::Renderer::SystemVulkan::waitForAllFrames();
    p_State.counters["process cpu ms"] = (processCpuMs() - startCpuMs) / frames;
    // The timestamps of a frame are read back two frames later.
    for (int frame = 0; frame < 3; ++frame)
      System::renderFrame(kPassBenchFrameTime, 1.0f);
    Tessel::Renderer::Bench::reportFrameTimings(p_State, Tessel::Renderer::Bench::readFrameTimings(firstMeasuredFrame), wallMsPerFrame);
  }
  Settings::setSmaaEnabled(previousSmaa);
  Settings::setBackbufferSize(backbuffer);
  System::loadRendererConfig("simple.renderer_config.json");
}
BENCHMARK(BM_RenderPassFramesAtSize)
    ->Name("BM_RenderPassFrames")
    ->ArgNames({"width", "height"})
    ->Args({1280, 720})
    ->Args({160, 90})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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

// The "GBuffer" pass's own render function runs inside whole frames; only its call is timed, with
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
  Tessel::Renderer::RenderPassEntry* opaque = System::findRenderPassInstance("GenericMesh", "GBuffer");
  if (opaque == nullptr || opaque->renderFunction == nullptr)
  {
    p_State.SkipWithError("the configuration has no drawing \"GBuffer\" GenericMesh pass");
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
  const std::string counterName = "Render Pass 'GBuffer': Visible Draw Commands";
  const auto visible = Statistics::ms_CustomCounters.find(Name(counterName.c_str()).m_Hash);
  p_State.counters["drawCommands"] = visible != Statistics::ms_CustomCounters.end() ? double(visible->second.current) : 0.0;
  p_State.counters["workers"] =
      !g_TimedOpaquePass.renderThreadOnly && renderer.scheduler != nullptr ? double(renderer.scheduler->getWorkerCount()) : 0.0;
}
BENCHMARK(BM_GenericMeshOpaqueRecording)->ArgName("workers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// Sixteen spot lights over the scene's centre, shining down, made once; their shadow flag is set
// per benchmark argument.
constexpr uint32_t kShadowBenchLightCount = 16u;
constexpr uint8_t kShadowBenchCastsShadows = 1u << 1;

std::vector<Ref>& shadowBenchLights()
{
  static std::vector<Ref> s_Lights;
  if (!s_Lights.empty())
    return s_Lights;
  using Resources::Light;
  for (uint32_t i = 0u; i < kShadowBenchLightCount; ++i)
  {
    const std::string name = "ShadowBenchSpot" + std::to_string(i);
    const Ref light = Light::createResource(Name(name.c_str()));
    const Ref frustum = Resources::Frustum::createResource(Name((name + "_Frustum").c_str()));
    if (!light.isValid() || !frustum.isValid())
      break;
    SOA_RES(Resources::Frustum, frustumFlags, frustum) = 0u;
    SOA_RES(Light, descLightType, light) = 1u;
    SOA_RES(Light, descFlags, light) = 0u;
    SOA_RES(Light, descPosition, light) = glm::vec3(-600.0f + 400.0f * float(i % 4u), 700.0f, -600.0f + 400.0f * float(i / 4u));
    SOA_RES(Light, descRotation, light) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    SOA_RES(Light, descColor, light) = glm::vec3(1.0f);
    SOA_RES(Light, descIntensity, light) = 500.0f;
    SOA_RES(Light, descRange, light) = 1200.0f;
    SOA_RES(Light, descInnerConeAngle, light) = 0.4f;
    SOA_RES(Light, descOuterConeAngle, light) = 0.6f;
    SOA_RES(Light, descMaxDistance, light) = 20000.0f;
    SOA_RES(Light, descFadeRange, light) = 0.1f;
    SOA_RES(Light, descMaxShadowDistance, light) = 10000.0f;
    SOA_RES(Light, descShadowStrength, light) = 1.0f;
    SOA_RES(Light, descLightScalarD, light) = 1.0f;
    SOA_RES(Light, frustumRef, light) = frustum;
    s_Lights.push_back(light);
  }
  return s_Lights;
}

// A pass's own render function inside whole frames: only its call is timed (the CPU recording);
// the GPU time of the pass's timestamps is read as a counter.
struct TimedPass
{
  Tessel::Renderer::RenderFunction render = nullptr;
  double seconds = 0.0;
};
TimedPass g_TimedPass;

void timedPassRender(Ref p_PassRef, uint8_t p_FrustumSetIndex, float p_DeltaTime)
{
  const auto start = std::chrono::steady_clock::now();
  g_TimedPass.render(p_PassRef, p_FrustumSetIndex, p_DeltaTime);
  g_TimedPass.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Frames of the default scene with the pass of that type and name timed, p_BeforeFrame run before
// each; its GPU time as "gpu ms".
template <typename BeforeFrame>
void timePassRecording(benchmark::State& p_State, const char* p_Type, const char* p_Name, BeforeFrame p_BeforeFrame)
{
  PassBenchRenderer& renderer = passBenchRenderer();
  Tessel::Renderer::RenderPassEntry* entry = System::findRenderPassInstance(p_Type, p_Name);
  if (entry == nullptr || entry->renderFunction == nullptr)
  {
    p_State.SkipWithError("the configuration has no recording pass of that type and name");
    return;
  }
  g_TimedPass.render = entry->renderFunction;
  entry->renderFunction = &timedPassRender;
  for (auto _ : p_State)
  {
    RendererHost::updateDefaultScene(renderer.scene, kPassBenchFrameTime);
    p_BeforeFrame(entry->ref);
    System::renderFrame(kPassBenchFrameTime, 1.0f);
    p_State.SetIterationTime(g_TimedPass.seconds);
  }
  entry->renderFunction = g_TimedPass.render;
  // The timestamps of a frame are read back two frames later.
  for (int frame = 0; frame < 3; ++frame)
    System::renderFrame(kPassBenchFrameTime, 1.0f);
  const std::string label = std::string("(Render Pass) ") + p_Type + ": " + p_Name;
  const auto gpu = Statistics::ms_GpuTimings.find(Name(label.c_str()).m_Hash);
  p_State.counters["gpu ms"] = gpu != Statistics::ms_GpuTimings.end() ? double(gpu->second.timeInMs) : 0.0;
}

// The same for a pass whose name is its type, with nothing to do between frames.
void timePassRecording(benchmark::State& p_State, const char* p_Type)
{
  timePassRecording(p_State, p_Type, p_Type, [](Ref) {});
}

// Argument: 0 the "Irradiance" pass, 1 the "Lighting" pass.
void BM_LightingPassRecording(benchmark::State& p_State)
{
  if (!startPassBenchFor(p_State))
    return;
  const char* type = p_State.range(0) == 0 ? "Irradiance" : "Lighting";
  p_State.SetLabel(type);
  timePassRecording(p_State, type);
}
// A fixed count: each timed call of tens of microseconds costs a whole frame.
BENCHMARK(BM_LightingPassRecording)->ArgName("lighting")->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseManualTime();

// Argument: 0 and 1 the "Volumetrics" pass with volumes of 64 x 36 x 32 and 160 x 90 x 128 cells
// (the configuration is loaded again for each, as the volumes are sized at set-up); 2 and 3 the
// "Refraction" pass at back buffers of 960 x 540 and 1920 x 1080 (its buffers follow the size).
void BM_VolumetricsRefractionRecording(benchmark::State& p_State)
{
  if (!startPassBenchFor(p_State))
    return;
  struct Case
  {
    const char* type;
    const char* label;
    glm::uvec3 volumeResolution;
    glm::uvec2 backbufferSize;
  };
  static const Case s_Cases[] = {
      {"Volumetrics", "Volumetrics 64x36x32", {64u, 36u, 32u}, {320u, 180u}},
      {"Volumetrics", "Volumetrics 160x90x128", {160u, 90u, 128u}, {320u, 180u}},
      {"Refraction", "Refraction 960x540", {64u, 36u, 32u}, {960u, 540u}},
      {"Refraction", "Refraction 1920x1080", {64u, 36u, 32u}, {1920u, 1080u}},
  };
  const Case& c = s_Cases[p_State.range(0)];
  p_State.SetLabel(c.label);
  namespace Settings = Tessel::Renderer::Settings;
  const glm::uvec3 resolution = Settings::ms_QualitySettings.volumetrics.volumeResolution;
  const glm::uvec2 backbuffer = Settings::getBackbufferSize();
  Settings::ms_QualitySettings.volumetrics.volumeResolution = c.volumeResolution;
  Settings::setBackbufferSize(c.backbufferSize);
  if (!System::loadRendererConfig("simple.renderer_config.json"))
    p_State.SkipWithError("the configuration did not load again");
  else
  {
    System::renderFrame(kPassBenchFrameTime, 1.0f);
    timePassRecording(p_State, c.type);
  }
  Settings::ms_QualitySettings.volumetrics.volumeResolution = resolution;
  Settings::setBackbufferSize(backbuffer);
  System::loadRendererConfig("simple.renderer_config.json");
}
BENCHMARK(BM_VolumetricsRefractionRecording)->ArgName("case")->DenseRange(0, 3)->Iterations(50)->Unit(benchmark::kMicrosecond)->UseManualTime();

// Arguments: the post-processing pass (0 "EyeAdaptation", switched on for the run, 1 "Bloom",
// 2 "MotionBlurRenderStep1", 3 "MotionBlur", 4 "Lensflares") and the back buffer (0 960 x 540,
// 1 1920 x 1080; the configuration is loaded again, as the passes size their images at set-up).
void BM_PostProcessPassRecording(benchmark::State& p_State)
{
  if (!startPassBenchFor(p_State))
    return;
  static const char* const s_Types[] = {"EyeAdaptation", "Bloom", "MotionBlurRenderStep1", "MotionBlur", "Lensflares"};
  static const glm::uvec2 s_Sizes[] = {{960u, 540u}, {1920u, 1080u}};
  const char* type = s_Types[p_State.range(0)];
  const glm::uvec2 size = s_Sizes[p_State.range(1)];
  p_State.SetLabel(std::string(type) + " " + std::to_string(size.x) + "x" + std::to_string(size.y));
  namespace Settings = Tessel::Renderer::Settings;
  const glm::uvec2 backbuffer = Settings::getBackbufferSize();
  const bool eyeAdaptation = Settings::isEyeAdaptationEnabled();
  Settings::ms_QualitySettings.eyeAdaptationEnabled = true;
  Settings::setBackbufferSize(size);
  if (!System::loadRendererConfig("simple.renderer_config.json"))
    p_State.SkipWithError("the configuration did not load again");
  else
  {
    System::renderFrame(kPassBenchFrameTime, 1.0f);
    timePassRecording(p_State, type);
  }
  Settings::ms_QualitySettings.eyeAdaptationEnabled = eyeAdaptation;
  Settings::setBackbufferSize(backbuffer);
  System::loadRendererConfig("simple.renderer_config.json");
}
BENCHMARK(BM_PostProcessPassRecording)->ArgNames({"pass", "size"})->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})->Iterations(50)->Unit(benchmark::kMicrosecond)->UseManualTime();

// Argument: the "TemporalAA" pass sharpening by its fullscreen draw (0) or by contrast-adaptive
// sharpening in a compute program (1); the resolve is a compute dispatch in both.
void BM_TemporalAAPassRecording(benchmark::State& p_State)
{
  if (!startPassBenchFor(p_State))
    return;
  namespace Settings = Tessel::Renderer::Settings;
  const bool cas = p_State.range(0) != 0;
  p_State.SetLabel(cas ? "TemporalAA compute sharpening" : "TemporalAA fullscreen sharpening");
  const bool previousCas = Settings::isCasEnabled();
  const bool previousTemporalAA = Settings::isTemporalAAEnabled();
  Settings::setTemporalAAEnabled(true);
  Settings::setCasEnabled(cas);
  timePassRecording(p_State, "TemporalAA");
  Settings::setCasEnabled(previousCas);
  Settings::setTemporalAAEnabled(previousTemporalAA);
}
BENCHMARK(BM_TemporalAAPassRecording)->ArgName("cas")->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMicrosecond)->UseManualTime();

// Argument: the number of shadow-casting local lights (the default scene's own spot and box lights
// cast none here). Every one of them gets a shadow slot and is drawn every frame. The iteration
// time is the CPU recording time of the pass; "gpu ms" and "cpu ms" are its smoothed timings.
void BM_ShadowsLocalLights(benchmark::State& p_State)
{
  if (!startPassBenchFor(p_State))
    return;
  PassBenchRenderer& renderer = passBenchRenderer();
  using Resources::Light;
  std::vector<std::pair<Ref, uint8_t>> sceneFlags;
  for (const Ref light : renderer.scene.lights)
  {
    sceneFlags.emplace_back(light, SOA_RES(Light, descFlags, light));
    SOA_RES(Light, descFlags, light) &= uint8_t(~kShadowBenchCastsShadows);
  }
  const std::vector<Ref>& lights = shadowBenchLights();
  const uint32_t casting = uint32_t(p_State.range(0));
  for (uint32_t i = 0u; i < lights.size(); ++i)
    SOA_RES(Light, descFlags, lights[i]) = i < casting ? kShadowBenchCastsShadows : uint8_t(0u);
  Tessel::Renderer::Settings::ShadowSettings& shadows = Tessel::Renderer::Settings::ms_QualitySettings.shadows;
  const Tessel::Renderer::Settings::ShadowSettings savedShadows = shadows;
  shadows.maxDynamicShadowCastingLights = kShadowBenchLightCount;
  shadows.maxDynamicShadowCastingLightsPerFrame = kShadowBenchLightCount;
  // A new layer count sets the pass up anew at the next frame; then slots settle.
  for (int frame = 0; frame < 4; ++frame)
    System::renderFrame(kPassBenchFrameTime, 1.0f);

  Tessel::Renderer::RenderPassEntry* entry = System::findRenderPassInstance("Shadows", "Shadows");
  if (entry == nullptr || entry->renderFunction == nullptr)
  {
    p_State.SkipWithError("the configuration has no drawing \"Shadows\" pass");
  }
  else
  {
    g_TimedPass.render = entry->renderFunction;
    entry->renderFunction = &timedPassRender;
    for (auto _ : p_State)
    {
      RendererHost::updateDefaultScene(renderer.scene, kPassBenchFrameTime);
      System::renderFrame(kPassBenchFrameTime, 1.0f);
      p_State.SetIterationTime(g_TimedPass.seconds);
    }
    entry->renderFunction = g_TimedPass.render;
    for (int frame = 0; frame < 3; ++frame)
      System::renderFrame(kPassBenchFrameTime, 1.0f);
    const uint32_t key = Name("(Render Pass) Shadows: Shadows").m_Hash;
    const auto gpu = Statistics::ms_GpuTimings.find(key);
    const auto cpu = Statistics::ms_CpuTimings.find(key);
    p_State.counters["gpu ms"] = gpu != Statistics::ms_GpuTimings.end() ? double(gpu->second.timeInMs) : 0.0;
    p_State.counters["cpu ms"] = cpu != Statistics::ms_CpuTimings.end() ? double(cpu->second.timeInMs) : 0.0;
    const auto local = Statistics::ms_CustomCounters.find(Name("Render Pass 'Shadows': Visible Draw Commands (Local Lights)").m_Hash);
    p_State.counters["localDrawCommands"] = local != Statistics::ms_CustomCounters.end() ? double(local->second.current) : 0.0;
  }

  for (const Ref light : lights)
    SOA_RES(Light, descFlags, light) = 0u;
  for (const auto& [light, flags] : sceneFlags)
    SOA_RES(Light, descFlags, light) = flags;
  shadows = savedShadows;
  for (int frame = 0; frame < 2; ++frame)
    System::renderFrame(kPassBenchFrameTime, 1.0f);
}
BENCHMARK(BM_ShadowsLocalLights)->ArgName("lights")->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseManualTime();

// Argument: 0 the "GenerateMainHiZ" depth pyramid, 1 the "Picking" identifiers and their copy.
// The iteration time is the CPU recording time of the pass; "gpu ms" its smoothed GPU time.
void BM_HiZPickingPassRecording(benchmark::State& p_State)
{
  if (!startPassBenchFor(p_State))
    return;
  const bool pyramid = p_State.range(0) == 0;
  const char* pass = pyramid ? "GenerateMainHiZ" : "Picking";
  p_State.SetLabel(pass);
  timePassRecording(p_State, pyramid ? "GenerateHiZ" : "PerPixelPicking", pass, [](Ref) {});
}
BENCHMARK(BM_HiZPickingPassRecording)->ArgName("picking")->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The rectangle query over every pixel of a full-HD identifier image holding 64 draw commands in
// vertical bands and nothing in every other row.
void BM_PickingRectQueryFullHd(benchmark::State& p_State)
{
  const glm::uvec2 size(1920u, 1080u);
  std::vector<uint32_t> identifiers(size_t(size.x) * size.y, 0u);
  for (uint32_t y = 0u; y < size.y; y += 2u)
    for (uint32_t x = 0u; x < size.x; ++x)
      identifiers[size_t(y) * size.x + x] = x / 30u + 1u;
  for (auto _ : p_State)
  {
    Tessel::Renderer::Foundation::HashSet<uint32_t> found;
    Tessel::Renderer::RenderPasses::PerPixelPicking::readIdentifiersInRect(identifiers.data(), size, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f),
                                                                          found);
    benchmark::DoNotOptimize(found.size());
  }
  p_State.SetItemsProcessed(int64_t(p_State.iterations()) * int64_t(identifiers.size()));
}
BENCHMARK(BM_PickingRectQueryFullHd)->Unit(benchmark::kMillisecond);
} // namespace

// Argument: 0 the default scene's lights and probes selected (what the default flags draw of it),
// 1 a thousand queued spheres, boxes and cones as well.
void BM_DebugGeometryPassRecording(benchmark::State& p_State)
{
  if (!startPassBenchFor(p_State))
    return;
  const RendererHost::DefaultScene& scene = passBenchRenderer().scene;
  auto& selection = Resources::g_SelectedResources;
  selection.clear();
  for (const std::vector<Ref>* list : {&scene.lights, &scene.specularProbes, &scene.irradianceProbes})
    selection.insert(selection.end(), list->begin(), list->end());
  const bool queued = p_State.range(0) != 0;
  p_State.SetLabel(queued ? "selection and 1000 shapes" : "selection");
  timePassRecording(p_State, "DebugGeometry", "DebugGeometry", [queued](Ref p_PassRef) {
    if (!queued)
      return;
    namespace DebugGeometry = Tessel::Renderer::RenderPasses::DebugGeometry;
    const glm::vec4 color(0.2f, 0.8f, 0.4f, 0.3f);
    for (int i = 0; i < 1000; ++i)
    {
      const glm::vec3 position(float(i % 40) * 50.0f - 1000.0f, 50.0f + float(i / 40) * 10.0f, float(i % 25) * 60.0f - 750.0f);
      if (i % 3 == 0)
        DebugGeometry::drawSphere(p_PassRef, glm::vec4(position, 20.0f), color, DebugGeometry::kUnitScale,
                                  DebugGeometry::kIdentityOrientation, Ref(), Ref());
      else if (i % 3 == 1)
      {
        const float box[6] = {position.x, position.y, position.z, 15.0f, 15.0f, 15.0f};
        DebugGeometry::drawCube(p_PassRef, box, glm::vec3(0.0f), DebugGeometry::kIdentityOrientation, color, Ref(), Ref());
      }
      else
        DebugGeometry::drawCone(p_PassRef, position, DebugGeometry::kIdentityOrientation, 0.5f, 30.0f, color, Ref(), Ref());
    }
  });
  selection.clear();
}
BENCHMARK(BM_DebugGeometryPassRecording)->ArgName("queued")->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The renderer's debug window and the lighting debug view open.
void BM_ImguiPassRecording(benchmark::State& p_State)
{
  if (!startPassBenchFor(p_State))
    return;
  System::ms_ShowRendererWindow = true;
  System::ms_DebugWindowFlags.lightingDebugView = true;
  p_State.SetLabel("debug window");
  timePassRecording(p_State, "Imgui", "Imgui", [](Ref) {});
  System::ms_ShowRendererWindow = false;
  System::ms_DebugWindowFlags.lightingDebugView = false;
}
BENCHMARK(BM_ImguiPassRecording)->Iterations(100)->Unit(benchmark::kMicrosecond)->UseManualTime();

namespace
{
// The default scene's lights, decals, fog volumes and probes, repeated to p_Count selected Refs.
void selectMixedResources(size_t p_Count)
{
  const RendererHost::DefaultScene& scene = passBenchRenderer().scene;
  std::vector<Ref> kinds;
  for (const std::vector<Ref>* list : {&scene.lights, &scene.decals, &scene.fogVolumes, &scene.specularProbes, &scene.irradianceProbes})
    kinds.insert(kinds.end(), list->begin(), list->end());
  auto& selection = Resources::g_SelectedResources;
  selection.clear();
  for (size_t i = 0u; i < p_Count && !kinds.empty(); ++i)
    selection.push_back(kinds[i % kinds.size()]);
}
} // namespace

// Argument: the line vertices tools append before each frame (the pass draws them all).
void BM_DebugLinePassRecording(benchmark::State& p_State)
{
  if (!startPassBenchFor(p_State))
    return;
  const uint32_t segments = uint32_t(p_State.range(0)) / 2u;
  p_State.SetLabel(std::to_string(segments * 2u) + " vertices");
  timePassRecording(p_State, "DebugLine", "DebugLine", [segments](Ref p_PassRef) {
    for (uint32_t i = 0u; i < segments; ++i)
    {
      const float x = float(i % 1000u) - 500.0f;
      Tessel::Renderer::RenderPasses::DebugLine::_appendLine(p_PassRef, glm::vec3(x, 10.0f, -200.0f), glm::vec3(x, 200.0f, -200.0f), 0xFF40C0FFu);
    }
  });
}
BENCHMARK(BM_DebugLinePassRecording)->ArgName("vertices")->Arg(10000)->Arg(1000000)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();

// The line generation alone over 1,000 selected lights, decals, fog volumes and probes.
void BM_DebugLineGeneration(benchmark::State& p_State)
{
  if (!startPassBenchFor(p_State))
    return;
  const Tessel::Renderer::RenderPassEntry* entry = System::findRenderPassInstance("DebugLine", "DebugLine");
  if (entry == nullptr)
  {
    p_State.SkipWithError("the configuration has no DebugLine pass");
    return;
  }
  selectMixedResources(1000u);
  uint32_t vertices = 0u;
  for (auto _ : p_State)
  {
    Tessel::Renderer::RenderPasses::DebugLine::_generateLines(entry->ref, 0u, Tessel::Renderer::RenderPasses::DebugLine::kDefaultFlags & 0xFFFEu);
    vertices = Tessel::Renderer::RenderPasses::DebugLine::lineVertexCount(entry->ref);
    benchmark::DoNotOptimize(vertices);
  }
  Tessel::Renderer::RenderPasses::DebugLine::resetLineVertexCount(entry->ref);
  Resources::g_SelectedResources.clear();
  p_State.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_DebugLineGeneration)->Unit(benchmark::kMillisecond);

// Segments appended until the budget drops them: 500,000 written, then 1,000 dropped.
void BM_DebugLineAppendToBudget(benchmark::State& p_State)
{
  if (!startPassBenchFor(p_State))
    return;
  const Tessel::Renderer::RenderPassEntry* entry = System::findRenderPassInstance("DebugLine", "DebugLine");
  if (entry == nullptr)
  {
    p_State.SkipWithError("the configuration has no DebugLine pass");
    return;
  }
  for (auto _ : p_State)
  {
    Tessel::Renderer::RenderPasses::DebugLine::resetLineVertexCount(entry->ref);
    for (uint32_t i = 0u; i < Tessel::Renderer::RenderPasses::DebugLine::kMaxLineVertices / 2u + 1000u; ++i)
      Tessel::Renderer::RenderPasses::DebugLine::_appendLine(entry->ref, glm::vec3(float(i), 0.0f, 0.0f), glm::vec3(float(i), 1.0f, 0.0f), 0xFFFFFFFFu);
  }
  Tessel::Renderer::RenderPasses::DebugLine::resetLineVertexCount(entry->ref);
}
BENCHMARK(BM_DebugLineAppendToBudget)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
