// The vegetation window of the debug menu as the state alone can show it: the force entries of
// the coming update. The vegetation editor takes the place of this file.
#include "TesselRendererFoundationName.h"
#include "TesselRendererVegetationSystem.h"

#include <imgui.h>

namespace Tessel::Renderer::VegetationSystem
{
void drawUi(bool* p_Open)
{
  if (p_Open == nullptr || !*p_Open || ImGui::GetCurrentContext() == nullptr)
    return;
  if (ImGui::Begin("[TSL] Vegetation System", p_Open) && ImGui::CollapsingHeader("Force Entries"))
  {
    for (const ForceEntry& entry : forceEntries)
      ImGui::Text("%s: (%.2f, %.2f, %.2f) radius %.2f force %.2f", Foundation::NameTable::getString(entry.name),
                  entry.position.x, entry.position.y, entry.position.z, entry.radius, entry.force);
  }
  ImGui::End();
}
} // namespace Tessel::Renderer::VegetationSystem
