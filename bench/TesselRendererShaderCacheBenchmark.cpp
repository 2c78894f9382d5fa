#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererSettings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace Resources = Tessel::Renderer::Resources;
namespace Settings = Tessel::Renderer::Settings;
using Resources::GpuProgram;
using Resources::Ref;

namespace
{
constexpr const char* kSource = R"(#version 450
/* __PREPROCESSOR DEFINES__ */
layout(local_size_x = 64) in;
layout(binding = 0) buffer Values { vec4 values[]; };
layout(binding = 1) uniform PerFrame { vec4 scale; vec4 bias; } perFrame;
void main()
{
  uint index = gl_GlobalInvocationID.x;
  vec4 value = values[index];
  for (int i = 0; i < SMOOTHING_STEPS; ++i)
    value = mix(value, value * perFrame.scale + perFrame.bias, 0.5);
  values[index] = value;
}
)";

// A working directory with one shader source, a fresh cache and one program over the source.
struct ShaderCacheBench
{
  ShaderCacheBench()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "render8-bench-XXXXXX").string();
    directory = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    std::filesystem::create_directories(directory + "/assets/shaders");
    std::ofstream(directory + "/assets/shaders/smooth.comp.glsl") << kSource;
    Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kError);
    Tessel::Renderer::Foundation::NameTable::init();
    Settings::setWorkingDirectory((directory + "/").c_str());
    GpuProgram::initializeResourceType(4u, Resources::ResourceType::kGpuProgram);
    Resources::Internal::resetShaderCache();
    GpuProgram::loadShaderCacheIndex("media/shaders/vulkan/");
    program = GpuProgram::createResource(Tessel::Renderer::Foundation::Name("Smooth"));
    SOA_RES(GpuProgram, descFileName, program) = "smooth.comp.glsl";
    SOA_RES(GpuProgram, descEntryPoint, program) = "main";
    SOA_RES(GpuProgram, descGpuProgramType, program) = uint8_t(Resources::GpuProgramType::kCompute);
    SOA_RES(GpuProgram, descPreprocessorDefines, program) = "#define SMOOTHING_STEPS 4\n";
  }
  ~ShaderCacheBench()
  {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }

  void compile()
  {
    SOA_RES(GpuProgram, spirv, program).clear();
    Resources::RefList refs(1u, program);
    GpuProgram::compile(refs);
  }

  std::string directory;
  Ref program;
};

// Nothing cached: preprocessing, parsing, linking, SPIR-V generation and the cache writes.
void BM_CompileCold(benchmark::State& p_State)
{
  ShaderCacheBench bench;
  for (auto _ : p_State)
  {
    Resources::Internal::resetShaderCache();
    bench.compile();
    benchmark::DoNotOptimize(SOA_RES(GpuProgram, spirv, bench.program).data());
  }
}
BENCHMARK(BM_CompileCold)->Unit(benchmark::kMillisecond);

// A restart with an unchanged source: one preprocessing run and one cache file read.
void BM_CompileAfterRestart(benchmark::State& p_State)
{
  ShaderCacheBench bench;
  bench.compile();
  for (auto _ : p_State)
  {
    Resources::Internal::resetShaderCache();
    GpuProgram::loadShaderCacheIndex("media/shaders/vulkan/");
    bench.compile();
    benchmark::DoNotOptimize(SOA_RES(GpuProgram, spirv, bench.program).data());
  }
}
BENCHMARK(BM_CompileAfterRestart)->Unit(benchmark::kMillisecond);

// The same program again in one run: the in-memory cache answers.
void BM_CompileWarmHit(benchmark::State& p_State)
{
  ShaderCacheBench bench;
  bench.compile();
  for (auto _ : p_State)
  {
    bench.compile();
    benchmark::DoNotOptimize(SOA_RES(GpuProgram, spirv, bench.program).data());
  }
}
BENCHMARK(BM_CompileWarmHit)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
