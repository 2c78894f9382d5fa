// The named heap (TLSF with the 16-byte header, the allocation table and the counters)
// against the C runtime's malloc on the same workload: 4096 slots, each step frees the
// block of a random slot and puts a new one of a random size (16 B to 64 KiB, spread
// evenly over the powers of two) in its place.
#include "TesselRendererMemory.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace
{
namespace Memory = Tessel::Renderer::Memory;

constexpr uint32_t kSlotCount = 4096u;
constexpr uint32_t kStepCount = 1u << 16;

struct Step
{
  uint32_t slot;
  uint32_t size;
};

const std::vector<Step>& workload()
{
  static const std::vector<Step> s_Steps = [] {
    std::mt19937 random(1234u);
    std::uniform_real_distribution<double> exponent(std::log2(16.0), std::log2(65536.0));
    std::vector<Step> steps(kStepCount);
    for (Step& step : steps)
      step = {static_cast<uint32_t>(random() % kSlotCount), static_cast<uint32_t>(std::exp2(exponent(random)))};
    return steps;
  }();
  return s_Steps;
}

struct NamedHeap
{
  static void* allocate(uint32_t p_Size) { return Memory::allocate<Memory::MainAllocator>(p_Size); }
  static void free(void* p_Memory) { Memory::free<Memory::MainAllocator>(p_Memory); }
};

struct CRuntime
{
  static void* allocate(uint32_t p_Size) { return ::malloc(p_Size); }
  static void free(void* p_Memory) { ::free(p_Memory); }
};

template <typename Heap>
void BM_MixedSizesRandomOrder(benchmark::State& p_State)
{
  const std::vector<Step>& steps = workload();
  std::vector<void*> slots(kSlotCount, nullptr);
  // Fill every slot first so the measured steps run against a populated heap.
  for (uint32_t i = 0u; i < kSlotCount; ++i)
    slots[i] = Heap::allocate(steps[i].size);

  size_t next = 0u;
  for (auto _ : p_State)
  {
    const Step& step = steps[next];
    next = (next + 1u) % steps.size();
    Heap::free(slots[step.slot]);
    void* memory = Heap::allocate(step.size);
    if (memory != nullptr)
      *static_cast<volatile uint8_t*>(memory) = 1u;
    slots[step.slot] = memory;
    benchmark::DoNotOptimize(memory);
  }
  p_State.SetItemsProcessed(p_State.iterations() * 2); // one free and one allocation per step

  for (void* memory : slots)
    Heap::free(memory);
}
} // namespace

BENCHMARK_TEMPLATE(BM_MixedSizesRandomOrder, NamedHeap);
BENCHMARK_TEMPLATE(BM_MixedSizesRandomOrder, CRuntime);

BENCHMARK_MAIN();
