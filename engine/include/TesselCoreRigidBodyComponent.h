#pragma once
// A simulated rigid body (projectiles, debris): the game tells it whether the body's
// direction follows its node.

#include "TesselCoreComponentType.h"

#include <cstdint>

namespace Tessel::Core
{
class RigidBodyComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("RigidBody")

  void setSyncDirection(uint32_t p_Sync) { m_SyncDirection = p_Sync; }
  uint32_t getSyncDirection() const { return m_SyncDirection; }

private:
  uint32_t m_SyncDirection = 0u;
};
} // namespace Tessel::Core
