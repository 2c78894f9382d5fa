/*
 * Supplies the host name and the processor tick counters. readProcessorTimes only fetches the
 * first line of /proc/stat and leaves the interpretation to parseProcessorTimes, which works on
 * any text and touches no file.
 */
#include "platform/TesselRendererPlatformSystemInfo.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace Tessel::Renderer::Platform
{
bool getComputerName(char* p_Buffer, size_t p_Capacity)
{
  if (p_Capacity == 0u || gethostname(p_Buffer, p_Capacity) != 0)
    return false;
  // gethostname may leave a truncated name without a terminator.
  p_Buffer[p_Capacity - 1u] = '\0';
  return p_Buffer[0] != '\0';
}

bool parseProcessorTimes(const char* p_StatText, uint64_t* p_BusyTicks, uint64_t* p_TotalTicks)
{
  // "cpu  user nice system idle iowait irq softirq steal ..."
  if (strncmp(p_StatText, "cpu ", 4) != 0)
    return false;
  uint64_t values[8] = {};
  const int count = sscanf(p_StatText + 4, "%" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64
                                           " %" SCNu64 " %" SCNu64,
                           &values[0], &values[1], &values[2], &values[3], &values[4], &values[5], &values[6],
                           &values[7]);
  // The first four values are required; later ones that are absent stay 0. The outputs are written
  // only on success.
  if (count < 4)
    return false;
  uint64_t total = 0u;
  for (uint64_t value : values)
    total += value;
  // Waiting for I/O counts as idle. "cpu  10 0 5 80 5 0 0 0" gives total 100, idle 85 and busy 15.
  const uint64_t idle = values[3] + values[4];
  *p_TotalTicks = total;
  *p_BusyTicks = total - idle;
  return true;
}

bool readProcessorTimes(uint64_t* p_BusyTicks, uint64_t* p_TotalTicks)
{
  FILE* stat = fopen("/proc/stat", "r");
  if (stat == nullptr)
    return false;
  char line[512];
  const bool read = fgets(line, sizeof(line), stat) != nullptr;
  fclose(stat);
  return read && parseProcessorTimes(line, p_BusyTicks, p_TotalTicks);
}
} // namespace Tessel::Renderer::Platform
