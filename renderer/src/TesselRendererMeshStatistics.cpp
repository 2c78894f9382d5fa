#include "TesselRendererMeshStatistics.h"

#include "TesselRendererLogging.h"
#include "TesselRendererResources.h"

#include <cstdio>

namespace Tessel::Renderer::DebugViews
{
const char* const kMeshStatisticsMetricNames[kMeshStatisticsMetricCount] = {"InstanceCount", "TriangleCount", "SubMeshCount",
                                                                            "BoundingSphereRadius"};
const MetricUnit kMetricUnits[kMetricUnitCount] = {{"cm", 1.0f}, {"m", 0.01f}, {"km", 0.00001f}};

namespace
{
const MetricUnit& unitOf(int32_t p_Unit)
{
  return kMetricUnits[p_Unit >= 0 && p_Unit < kMetricUnitCount ? p_Unit : 1];
}
} // namespace

bool compareByMetric(const MeshStatisticsMap& p_Map, int32_t p_Metric, uint32_t p_A, uint32_t p_B)
{
  const auto a = p_Map.find(p_A);
  const auto b = p_Map.find(p_B);
  if (a == p_Map.end() || b == p_Map.end())
    return false;
  switch (p_Metric)
  {
  case 0:
    return a->second.meshInstanceCount + a->second.staticMeshInstanceCount >
           b->second.meshInstanceCount + b->second.staticMeshInstanceCount;
  case 1:
    return a->second.accumulatedTriangleCount > b->second.accumulatedTriangleCount;
  case 2:
    return a->second.subMeshCount > b->second.subMeshCount;
  case 3:
    return a->second.boundingSphere.w > b->second.boundingSphere.w;
  default:
    return false;
  }
}

std::string formatMeshListStatisticsCsv(const MeshStatisticsMap& p_Map, const Foundation::Vector<uint32_t>& p_Rows, int32_t p_Unit)
{
  const MetricUnit& unit = unitOf(p_Unit);
  std::string text = "Mesh Name,Instance Count,Triangle Count,Sub Mesh Count,Bounding Sphere Radius\n";
  char numbers[128];
  for (const uint32_t row : p_Rows)
  {
    const auto entry = p_Map.find(row);
    if (entry == p_Map.end())
      continue;
    const MeshStatistics& statistics = entry->second;
    text += Resources::Internal::nameText(row).c_str();
    snprintf(numbers, sizeof(numbers), ",%u,%u,%u,%.4f %s \n", statistics.meshInstanceCount + statistics.staticMeshInstanceCount,
             statistics.triangleCount, statistics.subMeshCount, double(statistics.boundingSphere.w * unit.factor), unit.label);
    text += numbers;
  }
  return text;
}

bool saveMeshListStatisticsCsv(const char* p_Path, const MeshStatisticsMap& p_Map, const Foundation::Vector<uint32_t>& p_Rows,
                               int32_t p_Unit)
{
  const std::string text = formatMeshListStatisticsCsv(p_Map, p_Rows, p_Unit);
  FILE* file = fopen(p_Path, "wb");
  if (file == nullptr)
  {
    Logging::logMessage(Logging::kWarning, "Failed to open mesh list statistics file '%s' for writing!", p_Path);
    return false;
  }
  const bool written = fwrite(text.data(), 1u, text.size(), file) == text.size();
  const bool closed = fclose(file) == 0;
  if (!written || !closed)
  {
    Logging::logMessage(Logging::kWarning, "Failed to write mesh list statistics file '%s'!", p_Path);
    return false;
  }
  return true;
}
} // namespace Tessel::Renderer::DebugViews
