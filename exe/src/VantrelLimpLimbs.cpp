#include "VantrelLimpLimbs.h"

#include "VantrelBoneParts.h"

namespace Vantrel::LimpLimbs
{
namespace
{
using Tessel::Foundation::Name32;

// The limbs the game's limb highlighting names, whose bones BoneParts::belongsToLimb knows.
constexpr Name32 kOtherArm(0xAAA4A629u);
constexpr Name32 kWeaponArm(0xAAA4A62Fu);
constexpr Name32 kLeftLeg(0x35FFC47Bu);
constexpr Name32 kRightLeg(0x35FFC481u);

// How far a limp limb falls away from the body: an arm nearly level with the shoulders, a leg a
// little apart from the other (radians).
constexpr float kArmSpread = 1.3962634f;
constexpr float kLegSpread = 0.34906585f;
const glm::vec3 kForward(0.0f, 0.0f, 1.0f);

size_t indexOf(Limb p_Limb) { return size_t(p_Limb) - 1u; }
} // namespace

Limb limbOf(Name32 p_Bone)
{
  if (BoneParts::belongsToLimb(p_Bone, kOtherArm))
    return Limb::kLeftArm;
  if (BoneParts::belongsToLimb(p_Bone, kWeaponArm))
    return Limb::kRightArm;
  if (BoneParts::belongsToLimb(p_Bone, kLeftLeg))
    return Limb::kLeftLeg;
  if (BoneParts::belongsToLimb(p_Bone, kRightLeg))
    return Limb::kRightLeg;
  return Limb::kNone;
}

Joints standInJoints()
{
  // Where the stand-in person's upper arms and thighs join its trunk.
  return {glm::vec3(20.0f, 148.0f, 0.0f), glm::vec3(-20.0f, 148.0f, 0.0f), glm::vec3(10.0f, 88.0f, 0.0f),
          glm::vec3(-10.0f, 88.0f, 0.0f)};
}

Joints jointsOf(const Tessel::Core::Skeleton& p_Skeleton)
{
  Joints joints = standInJoints();
  std::array<bool, kLimbCount> found{};
  for (uint16_t bone = 0u; bone < p_Skeleton.getBoneCount(); ++bone)
  {
    const Limb limb = limbOf(p_Skeleton.getBoneName(bone));
    if (limb == Limb::kNone)
      continue;
    const glm::vec3 place = p_Skeleton.getBonePosition(bone);
    const size_t index = indexOf(limb);
    if (!found[index] || place.y > joints[index].y)
      joints[index] = place;
    found[index] = true;
  }
  return joints;
}

void spread(Limb p_Limb, const Joints& p_Joints, float p_Slack, glm::vec3& p_Position, glm::quat& p_Turn)
{
  if (p_Limb == Limb::kNone || !(p_Slack > 0.0f))
    return;
  const bool arm = p_Limb == Limb::kLeftArm || p_Limb == Limb::kRightArm;
  const bool left = p_Limb == Limb::kLeftArm || p_Limb == Limb::kLeftLeg;
  // About the forward axis a positive turn swings what hangs below the joint towards +x, the
  // body's left.
  const float angle = (arm ? kArmSpread : kLegSpread) * std::min(p_Slack, 1.0f) * (left ? 1.0f : -1.0f);
  const glm::quat fall = glm::angleAxis(angle, kForward);
  const glm::vec3& joint = p_Joints[indexOf(p_Limb)];
  p_Position = joint + fall * (p_Position - joint);
  p_Turn = fall * p_Turn;
}
} // namespace Vantrel::LimpLimbs
