// libFuzzer target: the shader cache index ("shader_cache.json") and one cache entry
// ("<key>.cached", SPIR-V words). Input: a little-endian u32 n, n bytes of index, the rest
// the entry. An entry is used only when the index vouches for it; otherwise it is dropped
// with a warning and the program stays without code.
// With TESSEL_FUZZ_SEED_DIR set, the program writes its seed corpus there and exits.

#include "TesselFuzzInputFile.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "fixtures/render8/TesselRendererShaderWorkspace.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
using namespace Tessel::Renderer;
using Resources::GpuProgram;
using Resources::Ref;

struct Cache
{
  Testing::ShaderWorkspace workspace{std::filesystem::current_path() / "assets" / "shaders"};
  Ref program = workspace.makeProgram("fuzz_program", "fuzz.frag", Resources::GpuProgramType::kFragment);
  uint64_t key = GpuProgram::computeCacheKey(program);
  std::filesystem::path entry = Resources::Internal::getShaderCacheFilePath(Resources::Internal::getShaderCacheEntryName(key)).c_str();
  std::filesystem::path index = workspace.path("media/shaders/vulkan/shader_cache.json");

  Cache() { std::filesystem::create_directories(index.parent_path()); }
};

Cache& cache()
{
  static Cache s_Cache;
  return s_Cache;
}

int writeSeeds(const std::string& p_Directory)
{
  const std::vector<std::vector<uint32_t>> programs = {{0x07230203u, 0x00010000u, 0u, 8u, 0u}, {0x07230203u}};
  for (size_t i = 0u; i < programs.size(); ++i)
  {
    SOA_RES(GpuProgram, spirv, cache().program) = programs[i];
    Resources::Internal::writeShaderCache(cache().program, cache().key, 0u, 0x1234u + uint32_t(i));
    const std::string index = Testing::readTextFile(cache().index);
    const std::string entry = Testing::readTextFile(cache().entry);
    const uint32_t size = uint32_t(index.size());
    std::ofstream seed(p_Directory + "/entry" + std::to_string(i) + ".seed", std::ios::binary);
    seed.write(reinterpret_cast<const char*>(&size), sizeof(size));
    seed << index << entry;
    if (!seed)
      return 1;
  }
  return 0;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // Each refused input would be a line or more: under fuzzing only errors are said.
  Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kError + 1u);
  cache();
  if (const char* seeds = Tessel::Fuzzing::seedDirectory())
    std::exit(writeSeeds(seeds));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  uint32_t indexSize = 0u;
  if (p_Size >= sizeof(indexSize))
    std::memcpy(&indexSize, p_Data, sizeof(indexSize));
  const size_t available = p_Size >= sizeof(indexSize) ? p_Size - sizeof(indexSize) : 0u;
  const size_t indexBytes = indexSize < available ? indexSize : available;
  const uint8_t* index = p_Data + (p_Size - available);
  Tessel::Fuzzing::writeInputFile(cache().index.c_str(), index, indexBytes);
  Tessel::Fuzzing::writeInputFile(cache().entry.c_str(), index + indexBytes, available - indexBytes);

  cache().workspace.restart();
  Resources::Internal::loadShaderCacheFile(cache().program, cache().key, 0u);
  const std::vector<uint32_t>& spirv = SOA_RES(GpuProgram, spirv, cache().program);
  // Code comes only from whole words of the entry.
  if (spirv.size() * sizeof(uint32_t) > available - indexBytes)
    std::abort();
  return 0;
}
