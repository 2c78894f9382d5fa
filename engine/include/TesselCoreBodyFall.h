#pragma once
// How a dead character's body comes down. A body whose physics simulation keeps its ragdoll on is
// taken by the ragdoll: it topples away from the blow that killed it, swept a little to the
// killer's left as a right-handed blow carries it, faster as it goes, as a body under gravity does. A body without a ragdoll plays its death animation (the animation its
// skeleton's data names for the hint "die") and slumps forward over that animation's length.
// Either way the fall turns the whole pose of its skeleton about the feet until the body lies
// on the ground, its limbs going limp and falling away from it as it drops (the skeleton's limb
// slack), and it stays so until the character lives again.

#include "TesselFoundationName32.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Tessel::Core
{
class GameObject;
class Skeleton;

class BodyFall
{
public:
  enum class Kind : uint8_t
  {
    kStanding,
    kRagdoll,
    kDeathAnimation
  };
  // How far a ragdoll's fall is swept from straight away from its killer towards the killer's
  // left, as a right-handed blow carries it (radians, 30 degrees).
  static constexpr float kBlowSweep = 0.5235988f;
  // A ragdoll's topple: a quarter turn in this time.
  static constexpr float kRagdollSeconds = 0.6f;
  // A death animation of unknown length slumps over this time.
  static constexpr float kDeathAnimationSeconds = 1.0f;
  // How far the lying body's pose is raised, so that it rests on the ground, not in it.
  static constexpr float kLyingLift = 12.0f;
  // The hint whose animation a body without a ragdoll plays as it dies.
  static inline const Foundation::Name32 kDeathAnimationHint{"die"};

  // The body's fall begins (the character has just died): the ragdoll's when its physics
  // simulation keeps it on, else the death animation's, which starts playing here. The killer,
  // when known, gives the ragdoll its direction; without one the body falls backwards, swept
  // as though struck from the front.
  void start(GameObject& p_Body, const GameObject* p_Killer);
  // The fall goes on by the seconds and poses the body's skeleton, when it has one; nothing
  // while the body stands or once it lies (the combat report's "down" line comes as it lands).
  void advance(float p_Seconds, Skeleton* p_Skeleton, const GameObject& p_Body);
  // The character lives again: its skeleton, when it has one, stands as it did.
  void stand(Skeleton* p_Skeleton);

  Kind getKind() const { return m_Kind; }
  // 0 standing, 1 lying.
  float getProgress() const;
  bool hasLanded() const { return m_Kind != Kind::kStanding && !(getProgress() < 1.0f); }

private:
  Kind m_Kind = Kind::kStanding;
  float m_Time = 0.0f;
  float m_Length = kRagdollSeconds;
  // The axis the pose turns about, in the body's own space (horizontal).
  glm::vec3 m_Axis{1.0f, 0.0f, 0.0f};
};
} // namespace Tessel::Core
