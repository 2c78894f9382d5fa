#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"

namespace Tessel::Core
{
// The physics simulation of a ragdoll or a rigid installation: its engine flag bits, the IK
// chains rebuilt from its current setup, and the game object whose left hand holds it (blank:
// no hand holds it).
class PhysicsSimulationComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("PhysicsSimulation")
  // The bones' bodies leave the physics scene with the simulation.
  ~PhysicsSimulationComponent() override;

  uint32_t getFlags() const { return m_Flags; }
  void setFlags(uint32_t p_Flags) { m_Flags = p_Flags; }
  // Rebuilds the IK chains from the flags and attachment points set now (counted here): with
  // the hand-hold bits (kHandHoldFlags) the left-hand chain reaches for the left-hand attachment
  // point, whenever that is set: the character of that name among the main level's objects holds
  // the installation in its left hand (the combat report's "attach" line, bone kLeftHandBone); a
  // hold the setup no longer gives is let go ("release").
  static constexpr uint32_t kHandHoldFlags = 0x88u;
  static const Foundation::Name32 kLeftHandBone;
  void initIKChains();
  uint32_t getIKChainBuildCount() const { return m_IKChainBuilds; }
  void setLeftHandAttachmentPoint(Foundation::Name32 p_Object)
  {
    m_LeftHandAttachmentPoint = p_Object;
    updateHandHold();
  }
  Foundation::Name32 getLeftHandAttachmentPoint() const { return m_LeftHandAttachmentPoint; }
  // The character whose left hand holds it (blank: none).
  Foundation::Name32 getHeldBy() const { return m_HeldBy; }

  uint32_t m_Flags = 0u;
  uint32_t m_IKChainBuilds = 0u;
  Foundation::Name32 m_LeftHandAttachmentPoint;
  Foundation::Name32 m_HeldBy;
  // Whether the chains were built with the hand-hold bits.
  bool m_HandChainBuilt = false;
  // The ragdoll: the engine's setting word the game writes before switching it, and its
  // switch (every switching counted). It is on until the game switches it off: a character that
  // dies with it on falls as a ragdoll (BodyFall), one without it plays its death.
  int32_t m_RagdollSetting = 0;
  void setRagdollEnabled(bool p_Enabled)
  {
    m_RagdollEnabled = p_Enabled;
    ++m_RagdollSwitches;
  }
  bool isRagdollEnabled() const { return m_RagdollEnabled; }
  // The physics skeleton (PhysicsSkeletonManager) the ragdoll is built from, and the
  // collision group its bones join.
  Foundation::Name32 m_PhysicsSkeletonName;
  uint32_t m_CollisionGroup = 0u;
  Foundation::Name32 getPhysicsSkeletonName() const { return m_PhysicsSkeletonName; }
  uint32_t getCollisionGroup() const { return m_CollisionGroup; }
  bool m_RagdollEnabled = true;
  uint32_t m_RagdollSwitches = 0u;

private:
  void updateHandHold();
};
} // namespace Tessel::Core
