#include "TesselRendererDebugViewsUi.h"

#include <imgui.h>

namespace Tessel::Renderer::DebugViews
{
void drawUi(bool* p_Open)
{
  if (!*p_Open)
    return;
  if (ImGui::Begin("[TSL] Debug Views", p_Open))
    ImGui::TextUnformatted("No debug view presets.");
  ImGui::End();
}
} // namespace Tessel::Renderer::DebugViews
