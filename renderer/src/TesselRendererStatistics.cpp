#include "TesselRendererStatistics.h"

namespace Tessel::Renderer::Statistics
{
Foundation::HashMap<uint32_t, MemoryUsage> memoryUsageTable;
} // namespace Tessel::Renderer::Statistics
