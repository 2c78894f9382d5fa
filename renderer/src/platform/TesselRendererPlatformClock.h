#pragma once
// The monotonic clock and sleeping until a point in time on it.

#include <cstdint>

namespace Tessel::Renderer::Platform
{
// Nanoseconds of the monotonic clock (not set by the user, unaffected by time changes).
uint64_t getMonotonicTimeNs();
// Sleeps until the monotonic clock reaches p_WakeUpTimeNs; returns at once for a time passed.
void sleepUntilMonotonicTimeNs(uint64_t p_WakeUpTimeNs);
} // namespace Tessel::Renderer::Platform
