#pragma once
// Machine information for error reports and statistics.

#include <cstddef>
#include <cstdint>

namespace Tessel::Renderer::Platform
{
// Writes the host name into p_Buffer; false when the system cannot tell it.
bool getComputerName(char* p_Buffer, size_t p_Capacity);

// Cumulative processor time of all processors since boot, in clock ticks: busy time and
// total time. false when it cannot be read.
bool readProcessorTimes(uint64_t* p_BusyTicks, uint64_t* p_TotalTicks);
// The same from a text in the format of /proc/stat.
bool parseProcessorTimes(const char* p_StatText, uint64_t* p_BusyTicks, uint64_t* p_TotalTicks);
} // namespace Tessel::Renderer::Platform
