#include "TesselRendererProfilingReportManager.h"

#include <imgui.h>

namespace Tessel::Renderer::ProfilingReportManager
{
void drawUi(bool* p_Open)
{
  if (!*p_Open)
    return;
  if (ImGui::Begin("[TSL] Profiling Reports", p_Open))
    ImGui::TextUnformatted("No profiling reports.");
  ImGui::End();
}
} // namespace Tessel::Renderer::ProfilingReportManager
