#pragma once
// The ragdoll simulation's manager: one per process while the physics runs. Its delayed flag
// rests raised (what a cut leaves may be looted); a finishing move sets it to whether its
// victim may lose limbs, and the game raises it again some seconds later.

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
  void setDelayedFlag(bool p_Raised) { m_DelayedFlag = p_Raised ? 1u : 0u; }

  // A character's limbs are its children named by their part ("head", "arm_l", ...); a body
  // whose AI behaviour names its parts otherwise (checkDismembermentLogicalName) has them under
  // those names (TesselCorePhysicsRagdollSimulationManager.cpp). findLimb answers the body's
  // child for the part, null when it has none or has lost it.
  static GameObject* findLimb(GameObject* p_Body, Foundation::Name32 p_Part);
  // Cuts the limb off: the ragdoll takes it off the living body, but it stays the body's child
  // under its part's name, where it was, so that what the cut leaves (the part's interactor,
  // gear piece and loot) is found on the body it came from. False when the body has no such
  // limb or it was cut off already.
  static bool dismember(GameObject* p_Body, Foundation::Name32 p_Part);

private:
  uint8_t m_DelayedFlag = 1u;
};
} // namespace Tessel::Core
