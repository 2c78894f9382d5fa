#include "TesselRendererParticleSystemDebugUi.h"

#include <imgui.h>

namespace Tessel::ParticleSystem
{
void drawDebugUi(bool* p_Open)
{
  if (!*p_Open)
    return;
  if (ImGui::Begin("[TSL] Particles", p_Open))
    ImGui::TextUnformatted("No particle instances.");
  ImGui::End();
}
} // namespace Tessel::ParticleSystem
