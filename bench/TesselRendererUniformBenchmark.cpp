#include "TesselRendererUniformManager.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using Tessel::Renderer::UniformManager;
namespace System = Tessel::Renderer::System;

namespace
{
// Per-instance blocks as mesh and particle update tasks take them: 256 bytes each, from many
// threads at once. The slot is reset when it runs full, as the frame end would.
void BM_PerInstanceAllocation(benchmark::State& p_State)
{
  if (p_State.thread_index() == 0)
  {
    System::ms_FrameBufferIndex = 0u;
    UniformManager::initAllocators();
  }
  for (auto _ : p_State)
  {
    uint32_t offset = UniformManager::allocatePerInstanceMemory(256u);
    if (offset == UniformManager::kInvalidOffset)
    {
      p_State.PauseTiming();
      if (p_State.thread_index() == 0)
        UniformManager::ms_PerInstanceAllocators[0].reset(0u);
      p_State.ResumeTiming();
      offset = 0u;
    }
    benchmark::DoNotOptimize(offset);
  }
  p_State.SetItemsProcessed(int64_t(p_State.iterations()));
}
BENCHMARK(BM_PerInstanceAllocation)->Threads(1)->Threads(8)->UseRealTime();

// One frame's gather and copy of the per-view buffers for a number of views.
void BM_PopulatePerView(benchmark::State& p_State)
{
  Tessel::Renderer::Memory::initFrameAllocator();
  UniformManager::ms_UniformParameters.clear();
  UniformManager::registerUniformParameters();
  UniformManager::initAllocators();
  std::vector<uint8_t> memory(UniformManager::kPerViewBufferSize);
  UniformManager::ms_GpuPerViewMemory = memory.data();
  Tessel::Renderer::Foundation::JsonDocument document;
  document.Parse(R"([{"name": "PerView", "frequency": "PerView",
                      "entries": ["ViewMatrix", "ProjectionMatrix", "ViewProjectionMatrix", "InverseViewProjectionMatrix",
                                  "CameraPositionWS", "NearFar"]}])");
  UniformManager::loadUniformBuffers(document);
  const uint16_t views = uint16_t(p_State.range(0));
  for (auto _ : p_State)
  {
    for (uint16_t view = 0u; view < views; ++view)
    {
      UniformManager::updateCachedUniformBuffers(Tessel::Renderer::UniformFrequency::kPerView);
      UniformManager::populateGpuMemoryPerView(view);
    }
    UniformManager::ms_PerViewAllocators[0].reset();
    Tessel::Renderer::Memory::Internal::g_FrameAllocator.reset();
  }
  p_State.SetItemsProcessed(int64_t(p_State.iterations()) * views);
  UniformManager::ms_GpuPerViewMemory = nullptr;
}
BENCHMARK(BM_PopulatePerView)->Arg(1)->Arg(16);
} // namespace

BENCHMARK_MAIN();
