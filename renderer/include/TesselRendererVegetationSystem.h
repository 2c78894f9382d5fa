#pragma once
// The vegetation system: per-frame force entries that bend vegetation, and the draw commands
// of loaded vegetation mesh sets (none are loaded yet).

#include "TesselRendererFoundationContainers.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Renderer
{
struct VegetationForceEntry
{
  uint32_t nameHash = 0u;
  uint8_t index = 0u;
  glm::vec3 position = glm::vec3(0.0f);
  float radius = 0.0f;
  float force = 0.0f;
  uint8_t flags = 0u;
};

class VegetationSystem
{
public:
  static void init();
  // Forgets the force entries; the counterpart of init at renderer shutdown.
  static void shutdown();
  // The per-frame vegetation work; empties the force entries at its end.
  static void update();
  // Updates the entry of that name and index, or appends {.., flags = a | b << 1}.
  static void setForceEntry(uint32_t p_NameHash, uint8_t p_Index, const glm::vec3& p_Position, float p_Radius,
                            float p_Force, bool p_FlagA, bool p_FlagB);
  static void releaseDrawCommands();
  static void rebuildDrawCommands();
  // While *p_Open: the window "[TSL] Vegetation System"; its close button clears *p_Open.
  static void drawUi(bool* p_Open);

  static inline Foundation::Vector<VegetationForceEntry> ms_ForceEntries;
};
} // namespace Tessel::Renderer
