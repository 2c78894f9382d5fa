/*
 * Reads the monotonic clock as a single nanosecond count and sleeps until such a count, so a
 * deadline is a reading plus an interval.
 */
#include "TesselRendererPlatformClock.h"

#include <cerrno>
#include <ctime>

namespace Tessel::Renderer::Platform
{
uint64_t getMonotonicTimeNs()
{
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

void sleepUntilMonotonicTimeNs(uint64_t p_WakeUpTimeNs)
{
  timespec wakeUp{};
  // timespec needs tv_nsec below 1000000000: 2500000000 splits into 2 s and 500000000 ns.
  wakeUp.tv_sec = time_t(p_WakeUpTimeNs / 1000000000u);
  wakeUp.tv_nsec = long(p_WakeUpTimeNs % 1000000000u);
  // An absolute wake-up time survives interruptions by signals without drifting.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wakeUp, nullptr) == EINTR)
  {
  }
}
} // namespace Tessel::Renderer::Platform
