#include "TesselRendererVegetationSystem.h"

#include "TesselRendererFoundationName.h"

#include <imgui.h>

namespace Tessel::Renderer
{
void VegetationSystem::init()
{
  ms_ForceEntries.clear();
}

void VegetationSystem::shutdown()
{
  ms_ForceEntries.clear();
}

void VegetationSystem::update()
{
  ms_ForceEntries.clear();
}

void VegetationSystem::setForceEntry(uint32_t p_NameHash, uint8_t p_Index, const glm::vec3& p_Position, float p_Radius,
                                     float p_Force, bool p_FlagA, bool p_FlagB)
{
  for (VegetationForceEntry& entry : ms_ForceEntries)
  {
    if (entry.nameHash == p_NameHash && entry.index == p_Index)
    {
      entry.position = p_Position;
      entry.radius = p_Radius;
      entry.force = p_Force;
      return;
    }
  }
  const uint8_t flags = static_cast<uint8_t>(uint8_t(p_FlagA) | uint8_t(p_FlagB) << 1u);
  ms_ForceEntries.push_back({p_NameHash, p_Index, p_Position, p_Radius, p_Force, flags});
}

// No vegetation mesh set is loaded, so there are no draw commands to release or rebuild.
void VegetationSystem::releaseDrawCommands() {}
void VegetationSystem::rebuildDrawCommands() {}

void VegetationSystem::drawUi(bool* p_Open)
{
  if (p_Open == nullptr || !*p_Open || ImGui::GetCurrentContext() == nullptr)
    return;
  if (ImGui::Begin("[TSL] Vegetation System", p_Open) && ImGui::CollapsingHeader("Force Entries"))
  {
    for (const VegetationForceEntry& entry : ms_ForceEntries)
      ImGui::Text("%s: (%.2f, %.2f, %.2f) radius %.2f force %.2f", Foundation::NameTable::getString(entry.nameHash),
                  entry.position.x, entry.position.y, entry.position.z, entry.radius, entry.force);
  }
  ImGui::End();
}
} // namespace Tessel::Renderer
