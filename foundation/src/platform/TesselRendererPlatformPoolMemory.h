#pragma once
// The large blocks the renderer's heaps divide (the five named heaps and the Vulkan heap, 745 MiB
// between them, most of it never touched).
//
// In a build with AddressSanitizer's leak checker a pool from malloc is one of the checker's heap
// blocks, and the checker reads every word of every reachable block at each check: every page of
// every pool, the untouched ones faulted in, in each test process that ends (a third of a second
// per process for the STL heap alone). There the pools are mapped outside the checker's heap
// instead, and the front of each pool that its heap has handed out is given to the checker as a
// root region, so that what the heap's blocks point at is still found reachable. Elsewhere the
// pools come from malloc.

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define TESSELR_LEAK_CHECKED_POOLS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSELR_LEAK_CHECKED_POOLS 1
#endif
#endif

namespace Tessel::Renderer::Platform
{
// A pool of p_Size bytes, or null when the system has none left.
void* obtainPoolMemory(uint64_t p_Size);

// The heap over p_Pool has handed out memory up to p_UsedEnd (one past its last byte).
#if defined(TESSELR_LEAK_CHECKED_POOLS)
void notePoolMemoryUsedUpTo(void* p_Pool, const void* p_UsedEnd);
#else
inline void notePoolMemoryUsedUpTo(void*, const void*)
{
}
#endif
} // namespace Tessel::Renderer::Platform
