// Where the deployed companion drone hovers and how it aims: beside the player at the
// module's offset with a clear shot at the aim point (else its last point, else a point
// found by the side probes), turned toward the aim point with its sled bone pitched to it.

#include "VTDroneAIBehaviorPlayer.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkeletalAnimationPostEntry.h"
#include "TesselMath2.h"
#include "VTMathUtil.h"

#include <algorithm>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

namespace
{
const Name32 kSledBone("RigSled");
const Name32 kPitchCorrectionEntry("pitch_correction");
// A shot is clear when the first obstacle lies no nearer than this before the aim point.
constexpr float kClearShotMargin = 50.0f;
constexpr float kSideSpread = 15.0f;
constexpr float kSearchDistances[] = {200.0f, 300.0f, 400.0f};
constexpr float kSearchStepBeyond = 50.0f;
} // namespace

bool DroneAIBehaviorPlayer::hasClearShot(const DroneAIBehaviorPlayerData* p_Data, const glm::vec3& p_From,
                                         const glm::vec3& p_To) const
{
  glm::vec3 direction = p_To - p_From;
  const float length = glm::length(direction);
  if (length > 1e-8f)
    direction /= length;
  float hit = 0.0f;
  if (!raycastStatic(p_Data, p_From, direction, 0u, false, &hit))
    return true;
  return hit > length - kClearShotMargin;
}

glm::vec3& DroneAIBehaviorPlayer::getAimPoint(glm::vec3& p_Point, const DroneAIBehaviorPlayerData* p_Data,
                                              const GameObject* p_Object) const
{
  p_Point = p_Object->getWorldPosition();
  const auto* skeleton = p_Object->findComponent<Tessel::Core::SkeletalAnimationComponent>();
  if (skeleton == nullptr)
    return p_Point;
  p_Point.y += p_Data->m_HoverHeight;
  const ActorControllerComponent* actor = p_Data->actorController.getLive();
  const Name32 aimed = actor != nullptr ? actor->getCurrentAimedBone() : Name32::Blank;
  // A named bone the skeleton lacks leaves the raised position.
  skeleton->getBoneWorldPosition(aimed.valid() ? aimed : skeleton->getDefaultBoneName(), p_Point);
  return p_Point;
}

void DroneAIBehaviorPlayer::hoverBesideMaster(AIComponent* p_Component, DroneAIBehaviorPlayerData* p_Data,
                                              float p_Seconds)
{
  GameObject* master = p_Data->m_Master;
  GameObject* self = p_Data->m_Self;
  if (master == nullptr || self == nullptr)
    return;
  GameObject* aimObject = p_Data->getTargetGameObject();
  if (aimObject == nullptr)
  {
    const ActorControllerComponent* masterActor = master->findComponent<ActorControllerComponent>();
    aimObject = masterActor != nullptr ? masterActor->getLookAtTarget() : nullptr;
  }
  const auto followMaster = [&]() {
    BaseDroneAIBehavior::handleStateIdle(p_Component, p_Data, p_Seconds);
    p_Data->m_LastHoverPosition = self->getWorldPosition();
  };
  if (aimObject == nullptr)
  {
    followMaster();
    return;
  }
  const glm::quat rotation = master->getWorldOrientation();
  const glm::vec3& offset = p_Data->m_CustomSkillRequest.offset;
  // The offset's x is mirrored: a positive x lies toward the master's -X side.
  const glm::vec3 home =
      master->getWorldPosition() + rotation * glm::vec3(-offset.x, 0.0f, offset.z) + glm::vec3(0.0f, offset.y, 0.0f);
  const glm::vec3 side = rotation * glm::vec3(-kSideSpread, 0.0f, 0.0f);
  glm::vec3 aim;
  getAimPoint(aim, p_Data, aimObject);

  glm::vec3 goal;
  const glm::vec3 last = p_Data->m_LastHoverPosition;
  if (hasClearShot(p_Data, home + side, aim) || hasClearShot(p_Data, home - side, aim))
    goal = home;
  else if (hasClearShot(p_Data, last + side, aim) && hasClearShot(p_Data, last - side, aim))
    goal = last;
  else
  {
    bool found = false;
    const glm::vec3 position = self->getWorldPosition();
    for (float distance : kSearchDistances)
    {
      for (uint32_t probe : {DroneConst::kProbeRight, DroneConst::kProbeLeft})
      {
        const glm::vec3 direction = getProbeDirection(p_Data, probe);
        const glm::vec3 candidate = position + direction * distance;
        if (hasClearShot(p_Data, candidate + side, aim) && hasClearShot(p_Data, candidate - side, aim))
        {
          goal = candidate + direction * kSearchStepBeyond;
          found = true;
          break;
        }
      }
      if (found)
        break;
    }
    if (!found)
    {
      followMaster();
      return;
    }
  }
  aimAt(p_Data, aim, p_Data->m_CustomSkillRequest.flags[2] != 0u, false, p_Seconds);
  p_Data->m_DesiredMove += goal - self->getWorldPosition();
  p_Data->m_LastHoverPosition = goal;
}

void DroneAIBehaviorPlayer::aimAt(DroneAIBehaviorPlayerData* p_Data, const glm::vec3& p_Point, bool p_Pitch, bool p_Snap,
                                  float p_Seconds) const
{
  turnTowards(p_Data, p_Point, p_Pitch, p_Snap);
  if (!p_Pitch || p_Data->m_Self == nullptr)
    return;
  GameObject* self = p_Data->m_Self;
  Tessel::Core::SkeletalAnimationComponent* skeleton = p_Data->m_SkeletalAnimation.getLive();
  Tessel::Core::SkeletalAnimationPostEntry* entry =
      skeleton != nullptr ? skeleton->findPostEntry(kPitchCorrectionEntry) : nullptr;
  Tessel::Core::Skeleton* bones = skeleton != nullptr ? &skeleton->getSkeleton() : nullptr;
  const uint16_t sled = bones != nullptr ? bones->getBoneIndex(kSledBone) : Tessel::Core::Skeleton::kNoBone;
  glm::vec3 bone = self->getWorldPosition();
  if (bones != nullptr)
    bones->getBoneWorldPosition(sled, bone);
  // The correction of the last frame comes off the bone before its orientation is read.
  if (entry != nullptr && bones != nullptr)
  {
    bones->rotateBone(sled, glm::inverse(entry->m_Rotation), 2);
    bones->updateFromParent(sled);
    bones->updateDerivedTransform(sled);
  }
  // Without the bone the drone's own orientation stands in: the zero quaternion the engine
  // would start from has no inverse and would spoil the correction for good.
  glm::quat boneOrientation = self->getWorldOrientation();
  if (bones != nullptr)
    bones->getBoneWorldOrientation(sled, boneOrientation);
  glm::vec3 direction = p_Point - bone;
  const float length = glm::length(direction);
  if (length > 1e-8f)
    direction /= length;
  const glm::quat look = Tessel::Math2::lookRotation(direction, glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::quat relative = glm::inverse(boneOrientation) * look;
  glm::vec3 angles = quaternionToEulerAngles(relative);
  angles.y = 0.0f;
  angles.z = 0.0f;
  const glm::quat pitch = eulerAnglesToQuaternion(angles);
  if (entry == nullptr && skeleton != nullptr)
  {
    entry = skeleton->addPostEntry();
    entry->setEntryID(kPitchCorrectionEntry);
    entry->setBoneName(kSledBone);
  }
  const glm::quat corrected =
      Tessel::Math2::nlerp(p_Data->m_PitchCorrection, pitch, std::min(5.0f * p_Seconds, 1.0f), false);
  if (entry != nullptr)
    entry->m_Rotation = corrected;
  p_Data->m_PitchCorrection = corrected;
}
} // namespace Vantrel
