/*
 * Sums up what lighting a rendered frame used and turns it into one text line. The visible lists
 * of the light clustering give the resource counts, and the mapped memory of the resource index
 * buffer gives the number of occupied clusters. Both are state of the renderer that is only read
 * here, so a frame has to be rendered before the report is collected.
 */
#include "TesselRendererHostLightingReport.h"

#include "TesselRendererLightClustering.h"
#include "TesselRendererLightingBufferFormats.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererSystem.h"

namespace Tessel::RendererHost
{
namespace
{
namespace Resources = Renderer::Resources;
using Resources::Ref;
} // namespace

LightingReport collectLightingReport()
{
  using Renderer::LightClustering;
  LightingReport report;
  // The outer list is indexed by render camera; before it has an entry for camera 0 the count is
  // 0.
  auto countOf = [](const LightClustering::RefLists& p_Lists) { return p_Lists.empty() ? 0u : uint32_t(p_Lists[0].size()); };
  report.lights = countOf(LightClustering::ms_VisibleLights);
  report.decals = countOf(LightClustering::ms_VisibleDecals);
  report.fogVolumes = countOf(LightClustering::ms_VisibleFogVolumes);
  report.specularProbes = countOf(LightClustering::ms_VisibleSpecularProbes);

  const Ref indexBuffer = LightClustering::ms_ResourceIndexBufferRef;
  // From here on an early return keeps the four counts already taken and leaves clusters at 0.
  if (!indexBuffer.isValid() || !Resources::Buffer::isAlive(indexBuffer))
    return report;
  const void* memory = SOA_RES(Resources::Buffer, vulkanGpuMemoryAllocationInfo, indexBuffer).mappedData;
  if (memory == nullptr)
    return report;
  // The frame just rendered wrote the slot before the current buffering index.
  const uint32_t slot = (Renderer::System::ms_FrameBufferIndex ^ 1u) & 1u;
  const auto* lists = reinterpret_cast<const Renderer::Lighting::ClusterResourceList*>(
      static_cast<const uint8_t*>(memory) + size_t(slot) * Renderer::Lighting::kResourceIndexSlotSizeInBytes);
  for (uint32_t c = 0u; c < Renderer::Lighting::kClusterCount; ++c)
  {
    // One nonzero count is enough: the break keeps a cluster with both lights and decals from
    // being counted twice.
    for (const uint16_t count : lists[c].counts)
    {
      if (count != 0u)
      {
        ++report.clusters;
        break;
      }
    }
  }
  return report;
}

std::string formatLightingReport(const LightingReport& p_Report)
{
  return "lighting lights=" + std::to_string(p_Report.lights) + " decals=" + std::to_string(p_Report.decals) +
         " fog=" + std::to_string(p_Report.fogVolumes) + " probes=" + std::to_string(p_Report.specularProbes) +
         " clusters=" + std::to_string(p_Report.clusters);
}
} // namespace Tessel::RendererHost
