#pragma once
// Renderer statistics read by the base services.

#include "TesselRendererFoundationContainers.h"

#include <cstdint>

namespace Tessel::Renderer::Statistics
{
struct MemoryUsage
{
  uint64_t totalBytes = 0u;
  uint64_t usedBytes = 0u;
};
// Name hash -> memory usage ("GPU Mem. (HO)", "UniformPerFrame", ...).
extern Foundation::HashMap<uint32_t, MemoryUsage> memoryUsageTable;
} // namespace Tessel::Renderer::Statistics
