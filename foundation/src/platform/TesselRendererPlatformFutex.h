#pragma once
// Blocking on a 32-bit word: the kernel primitive under the scheduler's semaphore and the
// heaps' mutex, so that a release wakes exactly the wanted number of threads in one call.

#include <atomic>
#include <cstdint>

namespace Tessel::Renderer::Platform
{
// Blocks while p_Word holds p_Expected; returns at once when it does not. May return early
// (signals, spurious wake-ups): callers check their condition again.
void futexWait(std::atomic<uint32_t>& p_Word, uint32_t p_Expected);
// Wakes at most p_Count threads blocked on p_Word.
void futexWake(std::atomic<uint32_t>& p_Word, uint32_t p_Count);
} // namespace Tessel::Renderer::Platform
