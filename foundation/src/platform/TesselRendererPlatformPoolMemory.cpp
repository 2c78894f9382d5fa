#include "platform/TesselRendererPlatformPoolMemory.h"

#include <cstdlib>

#if defined(TESSELR_LEAK_CHECKED_POOLS)
#include <algorithm>
#include <atomic>
#include <mutex>

#include <sanitizer/lsan_interface.h>
#include <sys/mman.h>
#endif

namespace Tessel::Renderer::Platform
{
#if !defined(TESSELR_LEAK_CHECKED_POOLS)
void* obtainPoolMemory(uint64_t p_Size)
{
  return ::malloc(static_cast<size_t>(p_Size));
}
#else
namespace
{
// A pool's front is registered in steps of this size, so that a growing heap registers its
// region again only now and then.
constexpr uintptr_t kRootRegionStep = uintptr_t(1) << 20;
constexpr uint32_t kMaxTrackedPools = 16u;

struct TrackedPool
{
  uint8_t* base = nullptr;
  uintptr_t size = 0u;
  // The front registered as a root region; 0 until the heap hands out its first block.
  uintptr_t registered = 0u;
};

// Entries are written once, under the mutex, before the count that publishes them. An entry's
// registered front changes only under its heap's own lock (the heap calls from its allocations).
TrackedPool g_Pools[kMaxTrackedPools];
std::atomic<uint32_t> g_PoolCount{0u};
std::mutex g_PoolsMutex;
} // namespace

void* obtainPoolMemory(uint64_t p_Size)
{
  // Reserved address space only: the pages come into being where the heap writes.
  void* const pool = mmap(nullptr, static_cast<size_t>(p_Size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (pool == MAP_FAILED)
    return nullptr;
  std::lock_guard<std::mutex> lock(g_PoolsMutex);
  const uint32_t count = g_PoolCount.load(std::memory_order_relaxed);
  if (count == kMaxTrackedPools)
  {
    // Beyond the table the whole pool is scanned, as a heap block would be.
    __lsan_register_root_region(pool, static_cast<size_t>(p_Size));
    return pool;
  }
  g_Pools[count] = TrackedPool{static_cast<uint8_t*>(pool), static_cast<uintptr_t>(p_Size), 0u};
  g_PoolCount.store(count + 1u, std::memory_order_release);
  return pool;
}

void notePoolMemoryUsedUpTo(void* p_Pool, const void* p_UsedEnd)
{
  const uint32_t count = g_PoolCount.load(std::memory_order_acquire);
  for (uint32_t index = 0u; index < count; ++index)
  {
    TrackedPool& pool = g_Pools[index];
    if (pool.base != p_Pool)
      continue;
    const uintptr_t used = uintptr_t(static_cast<const uint8_t*>(p_UsedEnd) - pool.base);
    if (used <= pool.registered)
      return;
    const uintptr_t front = std::min(pool.size, (used + kRootRegionStep - 1u) & ~(kRootRegionStep - 1u));
    // The larger front first: a leak check from another thread between the two calls still
    // finds the pool's blocks.
    __lsan_register_root_region(pool.base, front);
    if (pool.registered != 0u)
      __lsan_unregister_root_region(pool.base, pool.registered);
    pool.registered = front;
    return;
  }
}
#endif
} // namespace Tessel::Renderer::Platform
