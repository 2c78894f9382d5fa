// The game's main job in the benchmark's process: `vantrel --headless --frames 300 --screenshot
// FILE` (the README's command) on a temporary copy of the shipped data, at the size a headless
// run renders without --size. The row's time is the whole run per frame. Counters:
// - "start-up ms": from the game's start to the beginning of its first frame; "frame ms": the
//   mean wall time of the frame loop's frames; "screenshot ms": the last frame's screenshot (the
//   frames it renders, the read-back and the file); "shutdown ms"; "run ms": all of them.
// - "copy gpu ms": the GPU time of the fullscreen copy of the RGBA16F scene colour at the back
//   buffer's size (1280x720 in the main job) that the game's own frames run, read as the render
//   pass benchmark reads it and averaged, with every other GPU time, over the frames after the
//   first 30; "copies per frame": run ms per frame in copies, start-up and screenshot included;
//   "frame copies": the GPU time of a frame in copies; per pass "<pass> gpu ms" and "<pass> active".
// - Where a frame's wall time goes: "render ms" inside the game's renderer back end (its level
//   sync, its UI and the renderer's frame), "update ms" between two of its frames (the engine's
//   and the game's own update); of the renderer's frame "begin frame ms" (the wait for the frame
//   in flight it reuses), "record frame ms" and "end frame ms" (submission and presentation).
// - "screenshot width" and "screenshot height" of the picture written.
//
// The game starts once per process: run one row and one repetition per process (for example
// --benchmark_filter=width:0/). The data comes from TESSEL_BENCH_DATA when set, else from the
// source tree's data directory.

#include "TesselCoreRenderer.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "VantrelCommandLineCheck.h"
#include "VantrelRendererBackend.h"
#include "Vantrel_Win32.h"
#include "support/TesselRendererBenchFrameTimings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

// The data copy the game runs in; removed when the row ends and when the process ends early.
std::filesystem::path g_GameBenchDirectory;

void removeGameBenchDirectory()
{
  if (g_GameBenchDirectory.empty())
    return;
  std::error_code ignored;
  std::filesystem::current_path(g_GameBenchDirectory.parent_path(), ignored);
  std::filesystem::remove_all(g_GameBenchDirectory, ignored);
  g_GameBenchDirectory.clear();
}

// A start that cannot go on ends the process as the program's would, without leaving the copy.
void exitGameBench(int p_Status)
{
  removeGameBenchDirectory();
  std::exit(p_Status);
}

// What the row reads of the run, filled by the frame and loop-end hooks.
struct GameBenchRun
{
  const Tessel::Core::RendererBackend* game = nullptr;
  Tessel::Core::RendererBackend watched{};
  void (*loopEnded)() = nullptr;
  Clock::time_point firstFrameStart{};
  Clock::time_point lastFrameEnd{};
  Clock::time_point loopEnd{};
  Clock::time_point screenshotEnd{};
  // The wall time inside the game's renderer back end (its level sync, UI and the renderer's
  // frame) and between two of its frames (the engine's and the game's own update).
  double renderMs = 0.0;
  double updateMs = 0.0;
  double beginFrameMs = 0.0;
  double recordFrameMs = 0.0;
  double endFrameMs = 0.0;
  uint32_t frames = 0u;
  Tessel::Renderer::Bench::FrameTimingSum timingSum;
  Tessel::Renderer::Bench::FrameTimings timings;
};
GameBenchRun g_GameBenchRun;

// The frames whose GPU timings are averaged follow these (the first ones create the pipelines
// and load the level); a timing read after a frame is one of the last three frames.
constexpr uint32_t kUnmeasuredFirstFrames = 30u;
constexpr uint32_t kTimingFrames = 3u;

// A CPU timing of the renderer's frame (smoothed over its last frames).
double rendererCpuMs(const char* p_Name)
{
  const auto found = Tessel::Renderer::Statistics::ms_CpuTimings.find(Tessel::Renderer::Foundation::Name(p_Name).m_Hash);
  return found != Tessel::Renderer::Statistics::ms_CpuTimings.end() ? double(found->second.timeInMs) : 0.0;
}

void watchedRenderFrame(float p_Seconds)
{
  GameBenchRun& run = g_GameBenchRun;
  const Clock::time_point start = Clock::now();
  if (run.frames == 0u)
    run.firstFrameStart = start;
  else
    run.updateMs += std::chrono::duration<double, std::milli>(start - run.lastFrameEnd).count();
  run.game->renderFrame(p_Seconds);
  run.lastFrameEnd = Clock::now();
  run.renderMs += std::chrono::duration<double, std::milli>(run.lastFrameEnd - start).count();
  ++run.frames;
  const uint32_t frameCounter = Tessel::Renderer::Statistics::ms_FrameCounter;
  if (run.frames <= kUnmeasuredFirstFrames)
    return;
  run.timingSum.add(Tessel::Renderer::Bench::readFrameTimings(frameCounter > kTimingFrames ? frameCounter - kTimingFrames : 0u));
  // The render thread's phases as the renderer times them: the wait for the frame in flight it
  // reuses (begin), the recording, and the submission with the presentation (end).
  run.beginFrameMs += rendererCpuMs("Begin Frame");
  run.recordFrameMs += rendererCpuMs("Render Frame");
  run.endFrameMs += rendererCpuMs("End Frame");
}

// The frame loop has ended: the game's frame timings are taken before the last frame's
// screenshot renders frames of its own.
void watchedLoopEnded()
{
  GameBenchRun& run = g_GameBenchRun;
  run.loopEnd = Clock::now();
  run.timings = run.timingSum.mean();
  if (run.loopEnded != nullptr)
    run.loopEnded();
  run.screenshotEnd = Clock::now();
}

bool copyGameData(std::string& p_Failure)
{
  const char* dataOverride = getenv("TESSEL_BENCH_DATA");
  const std::filesystem::path source = dataOverride != nullptr ? std::filesystem::path(dataOverride) : std::filesystem::path(TESSEL_BENCH_DATA_DIR);
  if (!std::filesystem::exists(source / "settings.vulkan.json"))
  {
    p_Failure = "no game data at '" + source.string() + "' (set TESSEL_BENCH_DATA)";
    return false;
  }
  g_GameBenchDirectory = std::filesystem::temp_directory_path() / ("vantrel-game-bench-" + std::to_string(getpid()));
  std::error_code error;
  std::filesystem::remove_all(g_GameBenchDirectory, error);
  std::filesystem::create_directories(g_GameBenchDirectory / "data", error);
  if (!error)
    std::filesystem::copy(source, g_GameBenchDirectory / "data", std::filesystem::copy_options::recursive, error);
  if (error)
  {
    p_Failure = "the data could not be copied: " + error.message();
    removeGameBenchDirectory();
    return false;
  }
  return true;
}

// Arguments: the frames the game runs, and the back buffer's width and height through --size
// (0 and 0: the headless run's own size, the row of the main job; 160 x 90 is the size the
// shipped playthrough tests run at).
void BM_HeadlessGame(benchmark::State& p_State)
{
  static bool s_Ran = false;
  if (s_Ran)
  {
    p_State.SkipWithError("the game starts once per process: run one row and one repetition per process");
    return;
  }
  s_Ran = true;
  std::string failure;
  if (!copyGameData(failure))
  {
    p_State.SkipWithError(failure.c_str());
    return;
  }
  std::atexit(&removeGameBenchDirectory);
  const std::filesystem::path data = g_GameBenchDirectory / "data";
  const std::filesystem::path screenshot = g_GameBenchDirectory / "vantrel.png";
  const uint32_t frameCount = uint32_t(p_State.range(0));
  std::vector<std::string> words = {"--headless", "--frames", std::to_string(frameCount), "--screenshot", screenshot.string()};
  if (p_State.range(1) != 0 && p_State.range(2) != 0)
    words.insert(words.end(), {"--size", std::to_string(p_State.range(1)) + "x" + std::to_string(p_State.range(2))});
  Vantrel::Startup::FrameCaptureOptions capture;
  std::string error;
  if (!Vantrel::Startup::extractFrameCaptureOptions(words, capture, error) || !Vantrel::Startup::checkCommandLineWords(words, error))
  {
    p_State.SkipWithError(("the command line was refused: " + error).c_str());
    removeGameBenchDirectory();
    return;
  }
  Tessel::Foundation::String commandLine;
  for (const std::string& word : words)
    commandLine += (commandLine.empty() ? "" : " ") + Tessel::Foundation::String(word.c_str());
  std::filesystem::current_path(data);
  // The store's cloud saves stay in the copy too.
  setenv("VANTREL_CLOUD_SAVE_DIR", (g_GameBenchDirectory / "cloud_saves").c_str(), 1);
  Vantrel::Startup::setProcessExit(&exitGameBench);

  GameBenchRun& run = g_GameBenchRun;
  int status = 0;
  double runMs = 0.0;
  Clock::time_point start{};
  for (auto _ : p_State)
  {
    Vantrel::setFrameCaptureOptions(capture);
    Vantrel::installRendererBackend();
    run.game = Tessel::Core::Renderer::getBackend();
    run.watched = *run.game;
    run.watched.renderFrame = &watchedRenderFrame;
    Tessel::Core::Renderer::setBackend(&run.watched);
    run.loopEnded = Vantrel::Startup::ms_FrameLoopEndedHook;
    Vantrel::Startup::ms_FrameLoopEndedHook = &watchedLoopEnded;
    start = Clock::now();
    status = Vantrel::Startup::winMain(commandLine, 1);
    runMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    Tessel::Core::Renderer::setBackend(nullptr);
    Vantrel::Startup::ms_FrameLoopEndedHook = nullptr;
    p_State.SetIterationTime(runMs / 1000.0 / double(std::max(run.frames, 1u)));
    p_State.counters["start-up ms"] = std::chrono::duration<double, std::milli>(run.firstFrameStart - start).count();
  }
  if (status != 0 || run.frames != frameCount)
    p_State.SkipWithError(("the game ended with status " + std::to_string(status) + " after " + std::to_string(run.frames) + " frames").c_str());
  else if (run.timingSum.frames == 0u || run.timings.copyGpuMs <= 0.0)
    p_State.SkipWithError("the game's frames ran no timed copy (is the morphological anti-aliasing on?)");
  else
  {
    const double frameMs = std::chrono::duration<double, std::milli>(run.loopEnd - run.firstFrameStart).count() / double(run.frames);
    Tessel::Renderer::Bench::reportFrameTimings(p_State, run.timings, frameMs);
    p_State.counters["frame ms"] = frameMs;
    p_State.counters["run ms"] = runMs;
    p_State.counters["copies per frame"] = runMs / double(run.frames) / run.timings.copyGpuMs;
    p_State.counters["frames"] = double(run.frames);
    p_State.counters["render ms"] = run.renderMs / double(run.frames);
    p_State.counters["update ms"] = run.updateMs / double(std::max(run.frames - 1u, 1u));
    const double measured = double(std::max(run.timingSum.frames, 1u));
    p_State.counters["begin frame ms"] = run.beginFrameMs / measured;
    p_State.counters["record frame ms"] = run.recordFrameMs / measured;
    p_State.counters["end frame ms"] = run.endFrameMs / measured;
    p_State.counters["screenshot ms"] = std::chrono::duration<double, std::milli>(run.screenshotEnd - run.loopEnd).count();
    p_State.counters["shutdown ms"] = runMs - std::chrono::duration<double, std::milli>(run.screenshotEnd - start).count();
    // The picture the run wrote: its size from the PNG header (width and height, big-endian).
    unsigned char header[24] = {};
    std::FILE* file = std::fopen(screenshot.c_str(), "rb");
    const bool read = file != nullptr && std::fread(header, 1u, sizeof(header), file) == sizeof(header);
    if (file != nullptr)
      std::fclose(file);
    const auto bigEndian = [&](int p_At) {
      return double((uint32_t(header[p_At]) << 24u) | (uint32_t(header[p_At + 1]) << 16u) | (uint32_t(header[p_At + 2]) << 8u) |
                    uint32_t(header[p_At + 3]));
    };
    p_State.counters["screenshot width"] = read ? bigEndian(16) : 0.0;
    p_State.counters["screenshot height"] = read ? bigEndian(20) : 0.0;
    if (!read)
      p_State.SkipWithError("the run wrote no screenshot");
  }
  removeGameBenchDirectory();
}
BENCHMARK(BM_HeadlessGame)
    ->ArgNames({"frames", "width", "height"})
    ->Args({300, 0, 0})
    ->Args({300, 1920, 1080})
    ->Args({300, 160, 90})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
} // namespace

BENCHMARK_MAIN();
