#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"
#include "TesselMath2Types.h"

#include <cmath>

namespace Tessel::Core
{
// What an actor perceives: whether perception is on, and the height up to which it feels
// touches (the tactile perception height).
class PerceptionComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Perception")

  bool getPerceptionEnabled() const { return m_PerceptionEnabled; }
  void setPerceptionEnabled(bool p_Enabled) { m_PerceptionEnabled = p_Enabled; }
  float getTactilePerceptionHeight() const { return m_TactilePerceptionHeight; }
  void setTactilePerceptionHeight(float p_Height) { m_TactilePerceptionHeight = p_Height; }

  void setPerceptionFlags(uint32_t p_Flags) { m_PerceptionFlags = p_Flags; }
  uint32_t getPerceptionFlags() const { return m_PerceptionFlags; }

  bool m_PerceptionEnabled = true;
  float m_TactilePerceptionHeight = 0.0f;
  // Bits: 0x1 sight, 0x2 hearing, 0x4 the third sense the engine gives messages of type 4.
  uint32_t m_PerceptionFlags = 0u;
  // Sight reaches the radius within the half-range of directions around the actor's facing;
  // hearing reaches its radius in every direction. The turret sweeps over the half-range in
  // degrees, the drones compare against its cosine, so both views read one value.
  float getVisualPerceptionRadius() const { return m_VisualPerceptionRadius; }
  void setVisualPerceptionRadius(float p_Radius) { m_VisualPerceptionRadius = p_Radius; }
  Math2::Degree getVisualPerceptionDirRange() const { return m_VisualPerceptionDirRange; }
  void setVisualPerceptionDirRange(Math2::Degree p_Range) { m_VisualPerceptionDirRange = p_Range; }
  float getVisualPerceptionDirRangeCos() const
  {
    return std::cos(glm::radians(m_VisualPerceptionDirRange.valueDegrees()));
  }
  void setVisualPerceptionDirRangeCos(float p_Cos)
  {
    m_VisualPerceptionDirRange = Math2::Degree(glm::degrees(std::acos(glm::clamp(p_Cos, -1.0f, 1.0f))));
  }
  // The direction the actor looks in, in its own frame (its facing unless set).
  const glm::vec3& getVisualPerceptionDir() const { return m_VisualPerceptionDir; }
  void setVisualPerceptionDir(const glm::vec3& p_Direction) { m_VisualPerceptionDir = p_Direction; }
  float getAudioPerceptionRadius() const { return m_AudioPerceptionRadius; }
  void setAudioPerceptionRadius(float p_Radius) { m_AudioPerceptionRadius = p_Radius; }
  float m_VisualPerceptionRadius = 2000.0f;
  Math2::Degree m_VisualPerceptionDirRange{60.0f};
  glm::vec3 m_VisualPerceptionDir{0.0f, 0.0f, 1.0f};
  float m_AudioPerceptionRadius = 1000.0f;
  // The engine's own memory of its sight (PerceptionSight): whether the actor saw the player
  // the frame before, and the time until it is told again that it still does.
  bool m_PlayerInSight = false;
  float m_SightingCountdown = 0.0f;
};
} // namespace Tessel::Core
