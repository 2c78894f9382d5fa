// Probe processing on all cores (the "IBL" scheduler) and texture container decoding.
#include "TesselRendererRenderingIBL.h"
#include "TesselRendererTextureFile.h"

#include <benchmark/benchmark.h>
#include <vulkan/vulkan.h>

#include <cmath>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::Rendering;

namespace
{
// Builds a float RGBA cube whose colour is a smooth function of direction. Each level is evaluated
// from its own texel directions, not filtered down from the level above.
Textures::Texture makeSkyCube(uint32_t p_Size, uint32_t p_Levels)
{
  Textures::Texture cube(Textures::Target::kCube, VK_FORMAT_R32G32B32A32_SFLOAT, glm::uvec3(p_Size, p_Size, 1u), 1u, 6u, p_Levels);
  for (uint32_t face = 0u; face < 6u; ++face)
    for (uint32_t level = 0u; level < p_Levels; ++level)
    {
      const uint32_t size = cube.extent(level).x;
      auto* texels = reinterpret_cast<float*>(cube.data(0u, face, level));
      for (uint32_t y = 0u; y < size; ++y)
        for (uint32_t x = 0u; x < size; ++x)
        {
          const glm::vec3 d = IBL::Internal::texelDirection(face, x, y, size, size);
          // Rows are taken as tightly packed with four floats per texel: at size 256, x = 3 and y
          // = 2 give float offset (2 * 256 + 3) * 4 = 2060.
          float* texel = texels + (size_t(y) * size + x) * 4u;
          // For unit directions red runs from 0 straight down to 1 straight up, while green
          // reaches 4 towards +X, so the source holds values above 1.
          texel[0] = 0.5f + 0.5f * d.y;
          texel[1] = std::max(d.x, 0.0f) * 4.0f;
          texel[2] = 1.0f - std::abs(d.z);
          texel[3] = 1.0f;
        }
    }
  return cube;
}

void BM_ProjectToSH256(benchmark::State& p_State)
{
  const Textures::Texture cube = makeSkyCube(256u, 1u);
  // Called ahead of the timed loop, so starting the scheduler is not part of the measurement.
  IBL::startScheduler();
  for (auto _ : p_State)
    benchmark::DoNotOptimize(IBL::projectToSH(cube));
  // Items are source texels, 393216 per iteration.
  p_State.SetItemsProcessed(int64_t(p_State.iterations()) * 256 * 256 * 6);
}
BENCHMARK(BM_ProjectToSH256)->Unit(benchmark::kMillisecond);

void BM_PreFilterGGX256(benchmark::State& p_State)
{
  // Nine levels are the full chain for 256, from 256 down to 1. The destination needs the same
  // count because all nine are filtered.
  const Textures::Texture source = makeSkyCube(256u, 9u);
  Textures::Texture destination(Textures::Target::kCube, VK_FORMAT_R32G32B32A32_SFLOAT, glm::uvec3(256u, 256u, 1u), 1u, 6u, 9u);
  IBL::startScheduler();
  for (auto _ : p_State)
    IBL::preFilterGGX(source, destination, IBL::kSampleCountsPerMipLevel, 9u, IBL::kMinRoughness);
}
// The count is fixed at two iterations instead of being chosen by the library, so the reported
// time averages just two passes.
BENCHMARK(BM_PreFilterGGX256)->Unit(benchmark::kMillisecond)->Iterations(2);

// The CPU half of a texture upload: decoding the container the upload copies from.
void BM_TextureContainerDecode(benchmark::State& p_State)
{
  const uint32_t size = uint32_t(p_State.range(0));
  Textures::Texture texture(Textures::Target::k2D, VK_FORMAT_R8G8B8A8_UNORM, glm::uvec3(size, size, 1u), 1u, 1u, 1u);
  // Encoded once in memory before the loop, so neither writing the container nor disk access is
  // timed.
  const std::vector<uint8_t> file = Textures::saveDds(texture);
  for (auto _ : p_State)
    benchmark::DoNotOptimize(Textures::load(file.data(), file.size()));
  // Uses the size of the whole container, not the bare texel data.
  p_State.SetBytesProcessed(int64_t(p_State.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_TextureContainerDecode)->Arg(256)->Arg(2048);
} // namespace

BENCHMARK_MAIN();
