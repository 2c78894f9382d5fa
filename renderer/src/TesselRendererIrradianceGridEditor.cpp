#include "TesselRendererIrradianceGridManager.h"

#include <imgui.h>

namespace Tessel::Renderer::IrradianceGridManager
{
void drawUi(bool* p_Open)
{
  if (p_Open == nullptr || !*p_Open)
    return;
  if (ImGui::Begin("[TSL] Irradiance Grid", p_Open))
    ImGui::Text("Grid buffer: %s", Internal::g_GridBuffer.isValid() ? "created" : "none");
  ImGui::End();
}
} // namespace Tessel::Renderer::IrradianceGridManager
