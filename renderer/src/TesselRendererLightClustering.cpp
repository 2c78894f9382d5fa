#include "TesselRendererLightClustering.h"

#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcesBuffer.h"

#include <imgui.h>

namespace Tessel::Renderer
{
void LightClustering::init()
{
  TESSELR_ASSERT(false == ms_LightingLightBuffer.isValid());
  ms_LightingLightBuffer = Resources::Buffer::createResource(Foundation::Name("LightingLightBuffer"));
  if (!ms_LightingLightBuffer.isValid())
    return;
  SOA_RES(Resources::Buffer, descBufferType, ms_LightingLightBuffer) = Resources::BufferType::kStorage;
  SOA_RES(Resources::Buffer, descMemoryPoolType, ms_LightingLightBuffer) = uint8_t(Memory::GpuMemoryUsage::kBuffers);
  // Released again by shutdown: not a static allocation.
  SOA_RES(Resources::Buffer, descMemoryPoolTag, ms_LightingLightBuffer) = uint8_t(Memory::GpuMemoryLifetime::kDynamic);
  SOA_RES(Resources::Buffer, descSizeInBytes, ms_LightingLightBuffer) = kLightBufferSizeInBytes;
  Resources::RefList buffers = {ms_LightingLightBuffer};
  Resources::Buffer::createInternalResources(buffers);
}

void LightClustering::shutdown()
{
  if (!ms_LightingLightBuffer.isValid())
    return;
  Resources::RefList buffers = {ms_LightingLightBuffer};
  ms_LightingLightBuffer = Resources::Ref();
  Resources::Buffer::destroyInternalResources(buffers);
  Resources::Buffer::destroyResource(buffers.front());
}

void LightClustering::cullLightingResources()
{
}

void LightClustering::prepareVisibleLightResources()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Prepare Visible Light Resources", 0x80FF00FF);
}

void LightClustering::clusterLightingResources(uint8_t)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Lighting Resource Clustering", 0x80FF00FF);
}

void LightClustering::drawLightingResourceView(bool* p_Open, uint32_t)
{
  if (p_Open == nullptr || !*p_Open)
    return;
  if (ImGui::Begin("[TSL] Lighting Resource View", p_Open))
    ImGui::Text("Light buffer: %s", ms_LightingLightBuffer.isValid() ? "created" : "none");
  ImGui::End();
}
} // namespace Tessel::Renderer
