#pragma once
// How a fallen body's limbs lie as the stand-in draws it: as the body goes limp (its skeleton's
// limb slack, 0 to 1) each arm falls away from the body about its shoulder and each leg about
// its hip, sideways about the body's forward axis, so that a body on the ground lies spread out
// rather than as it stood. Positions are in the body's own space (its left side +x, facing +z).

#include "TesselCoreSkeleton.h"
#include "TesselFoundationName32.h"

#include <array>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Vantrel::LimpLimbs
{
enum class Limb : uint8_t
{
  kNone,
  kLeftArm,
  kRightArm,
  kLeftLeg,
  kRightLeg
};
constexpr size_t kLimbCount = 4u;

// The limb a bone of that name belongs to, by the words of its name (kNone for the head, the
// trunk and a bone of no side).
Limb limbOf(Tessel::Foundation::Name32 p_Bone);

// The joints the four limbs hang from, in the order of Limb after kNone: the stand-in body's
// shoulders and hips, or, for a skeleton that has bones of a limb, its highest bone as posed.
using Joints = std::array<glm::vec3, kLimbCount>;
Joints standInJoints();
Joints jointsOf(const Tessel::Core::Skeleton& p_Skeleton);

// Turns a part of the limb (its place and turn) about the limb's joint as far as the slack lets
// the limb fall; nothing for kNone or no slack.
void spread(Limb p_Limb, const Joints& p_Joints, float p_Slack, glm::vec3& p_Position, glm::quat& p_Turn);
} // namespace Vantrel::LimpLimbs
