#pragma once
// The ragdoll simulation's manager: one per process while the physics runs. The game raises
// its delayed flag some seconds into play; the simulation reads it.

#include "TesselCoreSingleton.h"
#include "TesselFoundationName32.h"

#include <cstdint>

namespace Tessel::Core
{
class GameObject;

class PhysicsRagdollSimulationManager : public Singleton<PhysicsRagdollSimulationManager>
{
public:
  void raiseDelayedFlag() { m_DelayedFlag = 1u; }
  bool isDelayedFlagRaised() const { return m_DelayedFlag != 0u; }
  void clearDelayedFlag() { m_DelayedFlag = 0u; }
  // A finishing move sets whether its victim may lose limbs; the delay raises it again.
  void setDelayedFlag(bool p_Raised) { m_DelayedFlag = p_Raised ? 1u : 0u; }

  // A character's limbs are its children named by their part ("head", "arm_l", ...); a body
  // whose AI behaviour names its parts otherwise (checkDismembermentLogicalName) has them under
  // those names (TesselCorePhysicsRagdollSimulationManager.cpp). findLimb answers the body's
  // child for the part, null when it has none.
  static GameObject* findLimb(GameObject* p_Body, Foundation::Name32 p_Part);
  // Cuts the limb off: it leaves the body and lies, where it was, in the level that holds the
  // body as an object of its own (gone with its last holder when no level holds the body).
  // False when the body has no such limb (a limb already cut off included).
  static bool dismember(GameObject* p_Body, Foundation::Name32 p_Part);

private:
  uint8_t m_DelayedFlag = 0u;
};
} // namespace Tessel::Core
