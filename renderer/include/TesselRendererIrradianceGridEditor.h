#pragma once
// The state of the irradiance grid's editor window (drawUi), beside the grid's own state.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Renderer::IrradianceGridManager::Internal
{
// Linear index of the selected cell; -1 for none.
extern int32_t g_SelectedCellIndex;
extern bool g_FreezeCameraPosition;
extern glm::vec3 g_CachedCameraPosition;
extern bool g_RenderGrid;
extern bool g_ShowProbes;
extern float g_GridRenderDistance;
extern float g_ProbeRenderDistance;
extern char g_FileNameBuffer[128];
// The grid's probes in range of the camera's cell, nearest first; rebuilt every drawn frame.
extern Foundation::Vector<Resources::Ref> g_ProbesInRange;
} // namespace Tessel::Renderer::IrradianceGridManager::Internal
