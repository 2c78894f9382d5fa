#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"

namespace Tessel::Core
{
// A breakable object: the destruction flags the simulation reads (2: it breaks apart).
class ApexDestructibleComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("ApexDestructible")

  void setDestructibleFlags(uint32_t p_Flags) { m_DestructibleFlags = p_Flags; }
  uint32_t getDestructibleFlags() const { return m_DestructibleFlags; }

private:
  uint32_t m_DestructibleFlags = 0u;
};
} // namespace Tessel::Core
