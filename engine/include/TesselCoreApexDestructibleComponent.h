#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"

#include <glm/vec3.hpp>

#include <vector>

namespace Tessel::Core
{
// A breakable object. The stand-in simulates no fracture: it keeps the settings the game hands
// the destruction simulation and the radius damage it applies, and counts the object broken
// once damage reached it while it was dynamic and active.
class ApexDestructibleComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("ApexDestructible")

  // The destruction flags the simulation reads (1: it may break now, 2: it breaks apart).
  void setApexDestructibleFlags(uint32_t p_Flags) { m_DestructibleFlags = p_Flags; }
  uint32_t getApexDestructibleFlags() const { return m_DestructibleFlags; }
  void setApexDestructibleCollisionGroup(uint32_t p_Group) { m_CollisionGroup = p_Group; }
  uint32_t getApexDestructibleCollisionGroup() const { return m_CollisionGroup; }
  void setApexDestructibleCollisionMask(uint32_t p_Mask) { m_CollisionMask = p_Mask; }
  uint32_t getApexDestructibleCollisionMask() const { return m_CollisionMask; }
  void setApexDestructibleActive(bool p_Active) { m_Active = p_Active; }
  bool getApexDestructibleActive() const { return m_Active; }
  void setApexDestructibleDisableStreaming(bool p_Disable) { m_StreamingDisabled = p_Disable; }
  bool getApexDestructibleDisableStreaming() const { return m_StreamingDisabled; }
  void setApexDestructibleDisableDespawning(bool p_Disable) { m_DespawningDisabled = p_Disable; }
  bool getApexDestructibleDisableDespawning() const { return m_DespawningDisabled; }
  // A dynamic destructible is simulated as a loose body; a static one stays where it is placed.
  void setApexDestructibleDynamic(bool p_Dynamic) { m_Dynamic = p_Dynamic; }
  bool getApexDestructibleDynamic() const { return m_Dynamic; }

  struct RadiusDamage
  {
    float damage = 0.0f;
    float momentum = 0.0f;
    glm::vec3 position{0.0f};
    float radius = 0.0f;
    bool falloff = false;
  };
  // Damage to every chunk within the radius of a world position, pushing them away with the
  // momentum; with falloff the damage lessens towards the radius.
  void applyRadiusDamage(float p_Damage, float p_Momentum, const glm::vec3& p_Position, float p_Radius, bool p_Falloff)
  {
    m_RadiusDamage.push_back(RadiusDamage{p_Damage, p_Momentum, p_Position, p_Radius, p_Falloff});
    if (p_Damage > 0.0f && p_Radius > 0.0f && m_Dynamic && m_Active)
      m_Broken = true;
  }
  const std::vector<RadiusDamage>& getAppliedRadiusDamage() const { return m_RadiusDamage; }
  bool isBroken() const { return m_Broken; }

private:
  uint32_t m_DestructibleFlags = 0u;
  uint32_t m_CollisionGroup = 0u;
  uint32_t m_CollisionMask = 0xFFFFFFFFu;
  bool m_Active = true;
  bool m_StreamingDisabled = false;
  bool m_DespawningDisabled = false;
  bool m_Dynamic = false;
  bool m_Broken = false;
  std::vector<RadiusDamage> m_RadiusDamage;
};
} // namespace Tessel::Core
