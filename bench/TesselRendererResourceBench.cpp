/*
 * Times the light resource pool: batches of creates and destroys, reads of one column through
 * refs, lookups by name, and releases from several threads followed by deferred destruction. Every
 * benchmark first calls setUpLights, because the pool and the registry are static state shared by
 * the whole process.
 */
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesManager.h"

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

namespace Resources = Tessel::Renderer::Resources;
using Resources::Ref;
using Resources::ResourceManager;
using Tessel::Renderer::Foundation::Name;

namespace
{
constexpr uint32_t kPoolSize = 65536u;

void setUpLights()
{
  Resources::Light::initializeResourceType(kPoolSize, Resources::ResourceType::kLight);
  ResourceManager::initRegistry();
  ResourceManager::registerResourceType(Resources::ResourceType::kLight, nullptr, nullptr,
                                        &Resources::Light::destroyResource);
}

// The whole batch is created before anything is destroyed, so up to 16384 lights are alive at
// once, which must stay within kPoolSize. One processed item is a create plus its destroy.
void BM_CreateDestroy(benchmark::State& p_State)
{
  setUpLights();
  const uint32_t count = static_cast<uint32_t>(p_State.range(0));
  std::vector<Ref> refs(count);
  for (auto _ : p_State)
  {
    for (uint32_t i = 0u; i < count; ++i)
      refs[i] = Resources::Light::createResource(Name(i + 1u));
    for (uint32_t i = 0u; i < count; ++i)
      Resources::Light::destroyResource(refs[i]);
  }
  p_State.SetItemsProcessed(int64_t(p_State.iterations()) * count);
}
BENCHMARK(BM_CreateDestroy)->Arg(1024)->Arg(16384);

void BM_ColumnLookup(benchmark::State& p_State)
{
  setUpLights();
  std::vector<Ref> refs;
  for (uint32_t i = 0u; i < 4096u; ++i)
    refs.push_back(Resources::Light::createResource(Name(i + 1u)));
  // The flag is global and keeps its value after this function returns.
  Resources::g_ValidateRefGenerations = p_State.range(0) != 0;
  for (auto _ : p_State)
  {
    float sum = 0.0f;
    for (const Ref ref : refs)
      sum += SOA_RES(Resources::Light, descIntensity, ref);
    benchmark::DoNotOptimize(sum);
  }
  p_State.SetItemsProcessed(int64_t(p_State.iterations()) * int64_t(refs.size()));
}
BENCHMARK(BM_ColumnLookup)->Arg(0)->Arg(1);

void BM_FindByName(benchmark::State& p_State)
{
  setUpLights();
  for (uint32_t i = 0u; i < 4096u; ++i)
    Resources::Light::createResource(Name(i + 1u));
  uint32_t next = 0u;
  for (auto _ : p_State)
  {
    // The mask wraps the counter over the 4096 created names: 4095 gives name 4096 and 4096 gives
    // name 1 again, so every lookup asks for a created name. It works only while the count is a
    // power of two.
    benchmark::DoNotOptimize(Resources::Light::findByName(Name((next++ & 4095u) + 1u)));
  }
}
BENCHMARK(BM_FindByName);

// Releases from several threads, then one processing of the pending destroys.
void BM_ReleaseFromThreads(benchmark::State& p_State)
{
  setUpLights();
  const uint32_t threadCount = static_cast<uint32_t>(p_State.range(0));
  constexpr uint32_t kPerThread = 4096u;
  std::vector<Ref> refs(threadCount * kPerThread);
  for (auto _ : p_State)
  {
    p_State.PauseTiming();
    for (Ref& ref : refs)
      ref = Resources::Light::createResource(Name(1u));
    p_State.ResumeTiming();
    std::vector<std::thread> threads;
    for (uint32_t t = 0u; t < threadCount; ++t)
      threads.emplace_back(
          [&refs, t]()
          {
            // Threads release disjoint slices; thread 1 takes refs 4096 to 8191, so no ref is
            // released twice.
            for (uint32_t i = 0u; i < kPerThread; ++i)
              ResourceManager::release(refs[t * kPerThread + i]);
          });
    for (std::thread& thread : threads)
      thread.join();
    // Runs after the joins, so it sees all releases. With four threads an iteration creates 16384
    // lights, and four iterations without this step would use up the pool.
    ResourceManager::processPendingDestroys();
  }
  p_State.SetItemsProcessed(int64_t(p_State.iterations()) * int64_t(refs.size()));
}
// Real time is used because the releases run outside the benchmark's own thread.
BENCHMARK(BM_ReleaseFromThreads)->Arg(1)->Arg(4)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
