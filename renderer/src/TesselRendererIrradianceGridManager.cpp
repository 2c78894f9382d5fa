#include "TesselRendererIrradianceGridManager.h"

#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererSettings.h"

#include <imgui.h>

namespace Tessel::Renderer
{
Foundation::String IrradianceGridManager::getGridFilePath()
{
  return ms_GridFolder + ms_GridName + ".irradiance_grid.json";
}

void IrradianceGridManager::init()
{
  ms_GridFolder = Settings::ms_WorkingDirectory + "media/";
  Resources::RefList batch;
  BufferPoolManager::createBufferWithStaging(ms_IrradianceGridBuffer, ms_IrradianceGridStagingBuffer,
                                             Foundation::Name("IrradianceGridBuffer"), Resources::BufferType::kStorage,
                                             kGridBufferSizeInBytes, batch);
  // Released again by shutdown: not a static allocation.
  for (const Resources::Ref buffer : batch)
    SOA_RES(Resources::Buffer, descMemoryPoolTag, buffer) = uint8_t(Memory::GpuMemoryLifetime::kDynamic);
  Resources::Buffer::createInternalResources(batch);
}

void IrradianceGridManager::shutdown()
{
  Resources::RefList buffers;
  for (Resources::Ref* buffer : {&ms_IrradianceGridBuffer, &ms_IrradianceGridStagingBuffer})
  {
    if (buffer->isValid())
      buffers.push_back(*buffer);
    *buffer = Resources::Ref();
  }
  if (buffers.empty())
    return;
  Resources::Buffer::destroyInternalResources(buffers);
  for (const Resources::Ref buffer : buffers)
    Resources::Buffer::destroyResource(buffer);
}

void IrradianceGridManager::updateBuffer()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Irradiance Grid: Update Buffer", 0x80FF00FF);
}

void IrradianceGridManager::drawUi(bool* p_Open)
{
  if (p_Open == nullptr || !*p_Open)
    return;
  if (ImGui::Begin("[TSL] Irradiance Grid", p_Open))
    ImGui::Text("Grid buffer: %s", ms_IrradianceGridBuffer.isValid() ? "created" : "none");
  ImGui::End();
}
} // namespace Tessel::Renderer
