/*
 * Derives the processor load from the cumulative counters of /proc/stat, as the difference from
 * the values kept in statics at the last successful call.
 */
#include "TesselRendererPlatformCpuUsage.h"

#include <cstdint>
#include <cstdio>

namespace Tessel::Renderer::Platform
{
bool sampleCpuUsage(float& p_Usage)
{
  static uint64_t s_PreviousBusy = 0u;
  static uint64_t s_PreviousTotal = 0u;
  FILE* file = fopen("/proc/stat", "r");
  if (file == nullptr)
    return false;
  unsigned long long user = 0u, nice = 0u, system = 0u, idle = 0u, ioWait = 0u, irq = 0u, softIrq = 0u, steal = 0u;
  const int read = fscanf(file, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &user, &nice, &system, &idle, &ioWait,
                          &irq, &softIrq, &steal);
  fclose(file);
  if (read < 4)
    return false;
  const uint64_t busy = user + nice + system + irq + softIrq + steal;
  const uint64_t total = busy + idle + ioWait;
  // Without a new tick the division below would be by zero; p_Usage then stays untouched.
  if (total <= s_PreviousTotal)
    return false;
  // Busy going from 300 to 350 while total goes from 1000 to 1200 gives 0.25. The first call
  // measures from zero.
  p_Usage = float(double(busy - s_PreviousBusy) / double(total - s_PreviousTotal));
  s_PreviousBusy = busy;
  s_PreviousTotal = total;
  return true;
}
} // namespace Tessel::Renderer::Platform
