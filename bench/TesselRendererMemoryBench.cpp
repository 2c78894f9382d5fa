// The named heap (TLSF with the 16-byte header, the allocation table and the counters) beside
// glibc's malloc, mimalloc and jemalloc on the same workload: slots of live blocks, each step
// frees the block of a random slot and puts a new one of a random size (16 B to 64 KiB, spread
// evenly over the powers of two) in its place.
// - one thread with 4096 slots;
// - eight threads sharing one heap (the renderer's workers do), 512 slots each; time_per_op is
//   the aggregate cost: wall time over the operations of all threads.
// Every allocator is called through its own entry points; glibc's are looked up in the C
// library itself, so the rows do not depend on which allocator the process's malloc is.
// Without mimalloc or jemalloc at build time their rows are left out.
#include "TesselRendererMemory.h"

#include "support/TesselRendererBenchMain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <random>
#include <string>
#include <vector>

#if defined(TESSEL_BENCH_HAVE_MIMALLOC)
#include <mimalloc.h>
#endif
#if defined(TESSEL_BENCH_HAVE_JEMALLOC)
#include <jemalloc/jemalloc.h>
#endif

namespace
{
namespace Memory = Tessel::Renderer::Memory;

constexpr uint32_t kSlotCount = 4096u;
constexpr uint32_t kStepCount = 1u << 16;
constexpr int kSharingThreads = 8;

struct Step
{
  uint32_t slot;
  uint32_t size;
};

// One step sequence per thread, over that thread's slots.
const std::vector<Step>& workload(uint32_t p_Thread, uint32_t p_SlotCount)
{
  static std::vector<std::vector<Step>> s_Workloads = [] {
    std::vector<std::vector<Step>> workloads(kSharingThreads);
    return workloads;
  }();
  static std::vector<uint32_t> s_SlotCounts(kSharingThreads, 0u);
  std::vector<Step>& steps = s_Workloads[p_Thread];
  if (s_SlotCounts[p_Thread] != p_SlotCount)
  {
    std::mt19937 random(1234u + p_Thread);
    std::uniform_real_distribution<double> exponent(std::log2(16.0), std::log2(65536.0));
    steps.resize(kStepCount);
    for (Step& step : steps)
      step = {static_cast<uint32_t>(random() % p_SlotCount), static_cast<uint32_t>(std::exp2(exponent(random)))};
    s_SlotCounts[p_Thread] = p_SlotCount;
  }
  return steps;
}

struct NamedHeap
{
  static void* allocate(uint32_t p_Size) { return Memory::allocate<Memory::MainAllocator>(p_Size); }
  static void free(void* p_Memory) { Memory::free<Memory::MainAllocator>(p_Memory); }
};

struct Glibc
{
  using Malloc = void* (*)(size_t);
  using Free = void (*)(void*);
  struct Functions
  {
    Malloc malloc = nullptr;
    Free free = nullptr;
  };
  static const Functions& functions()
  {
    static const Functions s_Functions = [] {
      Functions functions;
      void* library = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
      functions.malloc = library ? reinterpret_cast<Malloc>(dlsym(library, "malloc")) : nullptr;
      functions.free = library ? reinterpret_cast<Free>(dlsym(library, "free")) : nullptr;
      if (functions.malloc == nullptr || functions.free == nullptr)
        functions = {&::malloc, &::free};
      return functions;
    }();
    return s_Functions;
  }
  static void* allocate(uint32_t p_Size) { return functions().malloc(p_Size); }
  static void free(void* p_Memory) { functions().free(p_Memory); }
};

#if defined(TESSEL_BENCH_HAVE_MIMALLOC)
struct Mimalloc
{
  static void* allocate(uint32_t p_Size) { return mi_malloc(p_Size); }
  static void free(void* p_Memory) { mi_free(p_Memory); }
};
#endif

#if defined(TESSEL_BENCH_HAVE_JEMALLOC)
struct Jemalloc
{
  static void* allocate(uint32_t p_Size) { return mallocx(p_Size, 0); }
  static void free(void* p_Memory)
  {
    if (p_Memory != nullptr)
      dallocx(p_Memory, 0);
  }
};
#endif

template <typename Heap>
void BM_MixedSizesRandomOrder(benchmark::State& p_State)
{
  const uint32_t slotCount = kSlotCount / static_cast<uint32_t>(p_State.threads());
  const uint32_t thread = static_cast<uint32_t>(p_State.thread_index());
  const std::vector<Step>& steps = workload(thread, slotCount);
  std::vector<void*> slots(slotCount, nullptr);
  // Fill every slot first so the measured steps run against a populated heap.
  for (uint32_t i = 0u; i < slotCount; ++i)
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
  // One free and one allocation per step; summed over the threads.
  p_State.SetItemsProcessed(p_State.iterations() * 2);
  p_State.counters["time_per_op"] = benchmark::Counter(static_cast<double>(p_State.iterations() * 2),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

  for (void* memory : slots)
    Heap::free(memory);
}

template <typename Heap>
void registerRows(const char* p_Name)
{
  benchmark::RegisterBenchmark((std::string("BM_MixedSizesRandomOrder<") + p_Name + ">").c_str(),
                               BM_MixedSizesRandomOrder<Heap>)
      ->UseRealTime();
}

template <typename Heap>
void registerSharedRows(const char* p_Name)
{
  benchmark::RegisterBenchmark((std::string("BM_MixedSizesOneHeapShared<") + p_Name + ">").c_str(),
                               BM_MixedSizesRandomOrder<Heap>)
      ->Threads(kSharingThreads)
      ->UseRealTime();
}

} // namespace

int main(int p_Argc, char** p_Argv)
{
  registerRows<NamedHeap>("NamedHeap");
  registerRows<Glibc>("Glibc");
#if defined(TESSEL_BENCH_HAVE_MIMALLOC)
  registerRows<Mimalloc>("Mimalloc");
#endif
#if defined(TESSEL_BENCH_HAVE_JEMALLOC)
  registerRows<Jemalloc>("Jemalloc");
#endif
  registerSharedRows<NamedHeap>("NamedHeap");
  registerSharedRows<Glibc>("Glibc");
#if defined(TESSEL_BENCH_HAVE_MIMALLOC)
  registerSharedRows<Mimalloc>("Mimalloc");
#endif
#if defined(TESSEL_BENCH_HAVE_JEMALLOC)
  registerSharedRows<Jemalloc>("Jemalloc");
#endif
  return Tessel::Renderer::Bench::runRegisteredBenchmarks(p_Argc, p_Argv);
}
