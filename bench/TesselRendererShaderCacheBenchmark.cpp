// The shader cache on the shipped GPU programs (every program of
// data/config/vulkan.gpu_program_config.json over the shaders of data/assets/shaders):
// - a cold compile: preprocessing, parsing, linking, SPIR-V generation and the cache writes;
// - a restart: the index read once, then per program a look at its source and the files it
//   included (hashed against the index's record) and its cache file;
// - an in-memory hit: the same programs again in one run.
// Each figure is for the whole set of programs; restart_speedup is the cold compile's time over
// the restart's, both measured in this run.
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererSettings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Resources = Tessel::Renderer::Resources;
namespace Settings = Tessel::Renderer::Settings;
using Resources::GpuProgram;
using Resources::Ref;

namespace
{
constexpr const char* kProgramConfig = TESSEL_BENCH_DATA_DIR "/config/vulkan.gpu_program_config.json";
constexpr const char* kShaderSources = TESSEL_BENCH_DATA_DIR "/assets/shaders";
constexpr const char* kCacheDirectory = "media/shaders/vulkan/";

Resources::GpuProgramType programType(const std::string& p_FileName)
{
  if (p_FileName.find(".frag.") != std::string::npos)
    return Resources::GpuProgramType::kFragment;
  if (p_FileName.find(".comp.") != std::string::npos)
    return Resources::GpuProgramType::kCompute;
  return Resources::GpuProgramType::kVertex;
}

// A working directory holding a copy of the shipped shader sources and an empty cache, and the
// shipped programs described as the configuration loader describes them.
struct ShippedPrograms
{
  ShippedPrograms()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessel-shader-bench-XXXXXX").string();
    directory = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    std::filesystem::create_directories(directory + "/assets");
    std::filesystem::copy(kShaderSources, directory + "/assets/shaders", std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(directory + "/" + kCacheDirectory);
    Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kError);
    Tessel::Renderer::Foundation::NameTable::init();
    Settings::setWorkingDirectory((directory + "/").c_str());
    GpuProgram::initializeResourceType(64u, Resources::ResourceType::kGpuProgram);

    std::stringstream text;
    text << std::ifstream(kProgramConfig).rdbuf();
    Tessel::Renderer::Foundation::JsonDocument config;
    config.Parse<rapidjson::kParseCommentsFlag>(text.str().c_str());
    if (config.HasParseError() || !config.IsObject() || !config.HasMember("gpuPrograms"))
      return;
    for (const auto& entry : config["gpuPrograms"].GetArray())
    {
      const std::string fileName = entry["fileName"].GetString();
      std::string defines;
      if (entry.HasMember("featureNames"))
        for (const auto& feature : entry["featureNames"].GetArray())
          defines += std::string("#define ") + feature.GetString() + " 1\n";
      const Ref program = GpuProgram::createResource(Tessel::Renderer::Foundation::Name(entry["name"].GetString()));
      SOA_RES(GpuProgram, descFileName, program) = fileName.c_str();
      SOA_RES(GpuProgram, descEntryPoint, program) = "main";
      SOA_RES(GpuProgram, descGpuProgramType, program) = uint8_t(programType(fileName));
      SOA_RES(GpuProgram, descPreprocessorDefines, program) = defines.c_str();
      programs.push_back(program);
    }
  }
  ~ShippedPrograms()
  {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }

  // A fresh process: nothing in memory, the index as the render system's start loads it.
  void restart()
  {
    Resources::Internal::resetShaderCache();
    GpuProgram::loadShaderCacheIndex(kCacheDirectory);
  }
  // A process that has never compiled: no cache files and no index either.
  void wipe()
  {
    std::error_code ignored;
    std::filesystem::remove_all(directory + "/" + kCacheDirectory, ignored);
    std::filesystem::create_directories(directory + "/" + kCacheDirectory, ignored);
    restart();
  }
  // Returns the number of programs that got code.
  uint32_t compile()
  {
    for (const Ref program : programs)
      SOA_RES(GpuProgram, spirv, program).clear();
    Resources::RefList refs(programs.begin(), programs.end());
    GpuProgram::compile(refs);
    uint32_t compiled = 0u;
    for (const Ref program : programs)
      compiled += SOA_RES(GpuProgram, spirv, program).empty() ? 0u : 1u;
    return compiled;
  }

  std::string directory;
  Resources::RefList programs;
};

ShippedPrograms& shippedPrograms()
{
  static ShippedPrograms s_Programs;
  return s_Programs;
}

// Seconds of one cold compile of the whole set, measured once for the speed-up counters.
double coldCompileSeconds()
{
  static const double s_Seconds = []()
  {
    double best = 1e9;
    for (int repeat = 0; repeat < 3; ++repeat)
    {
      shippedPrograms().wipe();
      const auto start = std::chrono::steady_clock::now();
      shippedPrograms().compile();
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
  }();
  return s_Seconds;
}

void setCounters(benchmark::State& p_State, uint32_t p_Compiled, double p_Seconds)
{
  p_State.counters["programs"] = static_cast<double>(shippedPrograms().programs.size());
  p_State.counters["programs_with_code"] = p_Compiled;
  p_State.counters["speedup_vs_cold"] = coldCompileSeconds() / (p_Seconds / static_cast<double>(p_State.iterations()));
}

void BM_CompileCold(benchmark::State& p_State)
{
  ShippedPrograms& programs = shippedPrograms();
  uint32_t compiled = 0u;
  double seconds = 0.0;
  for (auto _ : p_State)
  {
    p_State.PauseTiming();
    programs.wipe();
    p_State.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    compiled = programs.compile();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  setCounters(p_State, compiled, seconds);
}
BENCHMARK(BM_CompileCold)->Unit(benchmark::kMillisecond);

// The index read is part of a restart, so it is timed too.
void BM_CompileAfterRestart(benchmark::State& p_State)
{
  ShippedPrograms& programs = shippedPrograms();
  programs.wipe();
  programs.compile();
  uint32_t compiled = 0u;
  double seconds = 0.0;
  for (auto _ : p_State)
  {
    const auto start = std::chrono::steady_clock::now();
    programs.restart();
    compiled = programs.compile();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  setCounters(p_State, compiled, seconds);
}
BENCHMARK(BM_CompileAfterRestart)->Unit(benchmark::kMillisecond);

void BM_CompileWarmHit(benchmark::State& p_State)
{
  ShippedPrograms& programs = shippedPrograms();
  programs.wipe();
  programs.compile();
  uint32_t compiled = 0u;
  double seconds = 0.0;
  for (auto _ : p_State)
  {
    const auto start = std::chrono::steady_clock::now();
    compiled = programs.compile();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  setCounters(p_State, compiled, seconds);
}
BENCHMARK(BM_CompileWarmHit)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
