#pragma once
// The ragdoll simulation's manager: one per process while the physics runs. The game raises
// its delayed flag some seconds into play; the simulation reads it.

#include "TesselCoreSingleton.h"

#include <cstdint>

namespace Tessel::Core
{
class PhysicsRagdollSimulationManager : public Singleton<PhysicsRagdollSimulationManager>
{
public:
  void raiseDelayedFlag() { m_DelayedFlag = 1u; }
  bool isDelayedFlagRaised() const { return m_DelayedFlag != 0u; }
  void clearDelayedFlag() { m_DelayedFlag = 0u; }
  // A finishing move sets whether its victim may lose limbs; the delay raises it again.
  void setDelayedFlag(bool p_Raised) { m_DelayedFlag = p_Raised ? 1u : 0u; }

private:
  uint8_t m_DelayedFlag = 0u;
};
} // namespace Tessel::Core
