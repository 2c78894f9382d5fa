// How the drone moves once a state handler has said where it wants to go: hover height,
// repulsion from nearby surfaces, a smoothed direction of travel, acceleration, the
// movement animation and the move through the character controller. Allocates nothing.

#include "VTBaseDroneAIBehavior.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSoundComponent.h"
#include "TesselCoreSoundSystem.h"
#include "TesselMath2.h"
#include "VTMathUtil.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;
using Tessel::Foundation::ScopedCriticalSection;

namespace
{
const Name32 kMoveGroupName("move");

// The "move" variant for the direction of travel against the drone's forward axis.
uint32_t moveVariant(const glm::vec3& p_Direction, const glm::vec3& p_Forward, const glm::vec3& p_Left)
{
  // The first four bounds are the cosines of 22.5, 67.5, 112.5 and 157.5 degrees, which splits
  // each side into 45-degree sectors around the axes and diagonals. A dot product of 0.7 misses
  // 0.9239 but passes 0.3827, so the sector is 1: variant 7 on the left, 1 on the right.
  static constexpr float kThresholds[5] = {0.9239f, 0.3827f, -0.3827f, -0.9239f, -1.0f};
  static constexpr uint32_t kLeftVariants[5] = {0u, 7u, 6u, 5u, 4u};
  static constexpr uint32_t kRightVariants[5] = {0u, 1u, 2u, 3u, 4u};
  const float along = glm::dot(p_Direction, p_Forward);
  // Rounding can push the dot product slightly below -1, where no threshold matches; the preset
  // keeps that case in the backward sector.
  uint32_t sector = 4u;
  for (uint32_t i = 0u; i < 5u; ++i)
  {
    if (along >= kThresholds[i])
    {
      sector = i;
      break;
    }
  }
  return glm::dot(p_Direction, p_Left) >= 0.0f ? kLeftVariants[sector] : kRightVariants[sector];
}
} // namespace

// With the speed at zero, the next applyMovement takes its new direction unsmoothed and
// accelerates from rest, so nothing of the earlier motion carries over.
void BaseDroneAIBehavior::resetMovement(BaseDroneAIBehaviorData* p_Data)
{
  p_Data->m_DesiredMove = glm::vec3(0.0f);
  p_Data->m_MoveDirection = glm::vec3(0.0f);
  p_Data->m_DirectionVelocity = glm::vec3(0.0f);
  p_Data->m_TargetSpeed = 0.0f;
  p_Data->m_Speed = 0.0f;
}

// Works on m_DesiredMove in place, adding height correction and repulsion to it. The wish has to
// be assigned anew before each call, as followPath does, or those additions pile up.
void BaseDroneAIBehavior::applyMovement(BaseDroneAIBehaviorData* p_Data, float p_Seconds) const
{
  GameObject* self = p_Data->m_Self;
  if (self == nullptr)
    return;
  const DroneProbe& down = p_Data->m_Probes[DroneConst::kProbeDown];
  // A negative probe distance skips the correction. With the drone at height 500, ground 300 below
  // and a hover height of 200, the hover level is at least 400; if it is 400, -100 is added to the
  // wish.
  if (p_Data->m_KeepHeight && down.distance >= 0.0f)
    p_Data->m_DesiredMove.y += computeHoverHeight(p_Data) - self->getWorldPosition().y;

  ActorControllerComponent* actor = p_Data->actorController.getLive();
  Tessel::Core::SkillInstance* running = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
  // A running non-passive skill turns off repulsion, movement animation, loop sound and the hold
  // beside the master, but the step itself is still carried out.
  const bool busy = running != nullptr && running->getSkill() != nullptr && !running->getSkill()->getPassive();

  if (!busy && p_Data->m_AvoidObstacles)
  {
    for (uint32_t i = 0u; i < DroneConst::kProbeCount; ++i)
    {
      // The downward probe is left to the hover height, and in Interact whatever lies ahead must
      // not push the drone back.
      if (i == DroneConst::kProbeDown ||
          (i == DroneConst::kProbeForward && p_Data->getState() == DroneState::Interact))
        continue;
      const DroneProbe& probe = p_Data->m_Probes[i];
      // The push grows as the surface gets closer: at distance 100 it is 150 times the probe
      // direction, at 250 it is gone. Zero and negative distances give no push.
      if (probe.distance > 0.0f && probe.distance < 250.0f)
        p_Data->m_DesiredMove -= (250.0f - probe.distance) * probe.direction;
    }
  }

  const glm::vec3 previous = p_Data->m_MoveDirection;
  const float length = glm::length(p_Data->m_DesiredMove);
  // A wish of practically zero length keeps the last direction, which also avoids dividing by
  // zero.
  if (length > 1e-8f)
    p_Data->m_MoveDirection = p_Data->m_DesiredMove / length;
  // The length of the wish doubles as the speed in units per second, so a drone heading straight
  // for a point slows down as the distance shrinks.
  p_Data->m_TargetSpeed = length;
  // This is still the speed of the previous update. At 50 or less the new direction applies at
  // once and the spring's velocity is cleared, so no stale turn resumes later.
  if (p_Data->m_Speed > 50.0f)
  {
    // A critically damped spring from the previous direction to the new one.
    const float smoothTime = p_Data->m_Speed * p_Data->m_SmoothingScale / 3000.0f;
    const float omega = 2.0f / smoothTime;
    const float x = omega * p_Seconds;
    // Approximates exp(-x) without calling it: x = 1 gives 1 / 2.715, about 0.368. It stays
    // between 0 and 1 for positive x, which keeps the spring stable over long frames.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 target = p_Data->m_MoveDirection;
    const glm::vec3 change = previous - target;
    const glm::vec3 temp = (p_Data->m_DirectionVelocity + omega * change) * p_Seconds;
    p_Data->m_DirectionVelocity = (p_Data->m_DirectionVelocity - omega * temp) * e;
    p_Data->m_MoveDirection = target + (change + temp) * e;
  }
  else
    p_Data->m_DirectionVelocity = glm::vec3(0.0f);

  // Speeding up is limited to 1000 units per second squared and to the modified follow speed;
  // slowing down is immediate. From 200 towards 600 with a limit of 500, a tenth of a second
  // yields 300.
  if (p_Data->m_TargetSpeed > p_Data->m_Speed)
  {
    const float limit = p_Data->getMoveSpeedModifier() * m_FollowSpeedFactor;
    p_Data->m_Speed = std::min(std::min(p_Data->m_Speed + 1000.0f * p_Seconds, limit), p_Data->m_TargetSpeed);
  }
  else
    p_Data->m_Speed = p_Data->m_TargetSpeed;

  const glm::vec3 step = p_Data->m_MoveDirection * p_Data->m_Speed * p_Seconds;

  if (!busy)
  {
    // Leaves before the move, so a drone that is being hit, or has no live actor controller, stays
    // where it is although speed and direction are already updated.
    if (actor == nullptr || actor->isBeingHit())
      return;
    Name32 animation = DroneEvents::HoverAnimationName;
    uint32_t variant = 0u;
    if (p_Data->m_Speed > 75.0f)
    {
      animation = kMoveGroupName;
      variant = moveVariant(p_Data->m_MoveDirection, p_Data->m_Forward,
                            self->getWorldOrientation() * glm::vec3(1.0f, 0.0f, 0.0f));
    }
    if (p_Data->m_PlayMovementAnimations)
      playMovementAnimation(p_Data, animation, variant);
    if ((m_DroneFlags & DroneConst::kMovementLoopSound) != 0u)
    {
      // The loop grows louder with the speed: a fifth of its gain at rest, all of it at full speed.
      if (!Tessel::Core::SoundEventInstance::isAlive(p_Data->m_SoundEventInstance))
      {
        // The gain is first set on the update after the loop has started.
        if (auto* sound = self->findComponent<Tessel::Core::SoundComponent>())
          p_Data->m_SoundEventInstance = sound->playSoundEvent(DroneEvents::MovementLoopSoundEvent);
      }
      else
        Tessel::Core::SoundEventInstance::setGain(p_Data->m_SoundEventInstance,
                                                  (p_Data->m_Speed / m_FollowSpeedFactor) * 0.8f + 0.2f);
    }
    if (p_Data->m_Master != nullptr && p_Data->m_NearMaster)
    {
      // Beside its master the hovering drone holds still.
      const Tessel::Core::SkeletalAnimationComponent* skeleton = p_Data->m_SkeletalAnimation.getLive();
      // Only a lone hover animation holds the drone. While a second animation is still playing,
      // the step goes ahead.
      if (skeleton != nullptr && skeleton->m_AnimationSystem.getPlayingAnimationCount() == 1u &&
          skeleton->isAnimationPlaying(DroneEvents::HoverAnimationName) != nullptr)
        return;
    }
  }

  Tessel::Core::CharacterControllerComponent* controller = p_Data->m_CharacterController.getLive();
  if (controller != nullptr && controller->isLoaded())
    controller->move(step, 2u);
  else
    self->setWorldPosition(self->getWorldPosition() + step);
}

// Returns a world height, not an offset. It needs a non-null m_Self and must run before the height
// correction is added, because m_DesiredMove can serve as its look-ahead point.
float BaseDroneAIBehavior::computeHoverHeight(BaseDroneAIBehaviorData* p_Data) const
{
  GameObject* self = p_Data->m_Self;
  const glm::vec3 position = self->getWorldPosition();
  // Hover level above the ground directly below. Every result is at least this, so the drone
  // climbs early for higher ground ahead but does not sink towards lower ground there.
  const float base = position.y - p_Data->m_Probes[DroneConst::kProbeDown].distance + p_Data->m_HoverHeight;
  const DroneState state = p_Data->getState();
  bool haveReference = false;
  glm::vec3 reference(0.0f);
  const DronePath* path = state == DroneState::SeekingEnemy   ? &p_Data->m_TargetPath
                          : state == DroneState::SeekingOwner ? &p_Data->m_MasterPath
                          : state == DroneState::ReturnToBase ? &p_Data->m_BasePath
                                                              : nullptr;
  if (path != nullptr)
  {
    // The path job rewrites the points on another thread, so the waypoint is copied out under the
    // lock. Index 0 is the drone's own position, index 1 the next waypoint.
    ScopedCriticalSection lock(p_Data->m_PathLock);
    if (path->m_Points.size() > 1u)
    {
      reference = path->m_Points[1];
      haveReference = true;
    }
  }
  if (!haveReference)
  {
    GameObject* target = p_Data->getTargetGameObject();
    GameObject* master = p_Data->m_Master;
    if (target != nullptr)
    {
      const Tessel::Core::CharacterStatsComponent* stats = p_Data->targetStats.getLive();
      // With hint 0 the target's own height counts as ground and no ray is cast. Hint 12 uses the
      // master's height instead, and without a master falls through to the ray.
      if (stats != nullptr && stats->getAnatomyHint() == 0u)
        return std::max(base, target->getWorldPosition().y + p_Data->m_HoverHeight);
      if (stats != nullptr && stats->getAnatomyHint() == 12u && master != nullptr)
        return std::max(base, master->getWorldPosition().y + p_Data->m_HoverHeight);
      reference = target->getWorldPosition() + glm::vec3(0.0f, 150.0f, 0.0f);
    }
    else if (master == nullptr)
      reference = position + p_Data->m_DesiredMove;
    else
    {
      const Tessel::Core::CharacterStatsComponent* own = p_Data->ownStats.getLive();
      if (own != nullptr && own->getAnatomyHint() == 0u)
        return std::max(base, master->getWorldPosition().y + p_Data->m_HoverHeight);
      reference = master->getWorldPosition() + glm::vec3(0.0f, 150.0f, 0.0f);
    }
  }
  float floor = 0.0f;
  // The ray yields the distance down to the surface: a reference at 650 with a floor distance of
  // 450 means ground at 200, and a hover height of 200 gives 400.
  if (raycastStatic(p_Data, reference, glm::vec3(0.0f, -1.0f, 0.0f), 0u, true, &floor))
    return std::max(base, reference.y - floor + p_Data->m_HoverHeight);
  return base;
}

void BaseDroneAIBehavior::turnTowards(BaseDroneAIBehaviorData* p_Data, const glm::vec3& p_Point, bool p_Pitch,
                                      bool p_AlignBody) const
{
  ActorControllerComponent* actor = p_Data->actorController.getLive();
  GameObject* self = p_Data->m_Self;
  if (actor == nullptr || self == nullptr)
    return;
  const glm::vec3 position = self->getWorldPosition();
  float yaw = Tessel::Math2::headingTo(position, p_Point).valueRadians();
  // Brings the heading into the range from -pi to pi; 3.5 radians becomes about -2.78.
  if (yaw > Tessel::Math2::kPi)
    yaw -= Tessel::Math2::kTwoPi;
  else if (yaw < -Tessel::Math2::kPi)
    yaw += Tessel::Math2::kTwoPi;
  actor->_setDesiredYaw(yaw);
  actor->updateTurnDirection(true);
  bool havePitch = false;
  float pitch = 0.0f;
  // At equal height the actor's desired pitch is left alone. The check also guarantees a non-zero
  // vector for the normalize below.
  if (p_Pitch && std::fabs(p_Point.y - position.y) >= 1e-6f)
  {
    const glm::vec3 direction = glm::normalize(p_Point - position);
    pitch = quaternionToEulerAngles(Tessel::Math2::lookRotation(direction, glm::vec3(0.0f, 1.0f, 0.0f))).x;
    actor->setDesiredPitch(pitch * 57.29578f);
    havePitch = true;
  }
  if (p_AlignBody && actor->getCurrentSkillInstance() != nullptr)
  {
    // Starting from the current angles preserves roll, and also pitch or yaw when they are not
    // replaced below.
    glm::vec3 angles = quaternionToEulerAngles(self->getWorldOrientation());
    if (havePitch)
      angles.x = pitch;
    // The body takes the exact heading only if the actor's desired yaw is within 0.05 radians,
    // about 2.9 degrees, of it; otherwise its present yaw stays.
    if (std::fabs(glm::radians(actor->getDesiredYaw()) - yaw) < 0.05f)
      angles.y = yaw;
    self->setWorldOrientation(eulerAnglesToQuaternion(angles));
  }
}

void BaseDroneAIBehavior::playMovementAnimation(BaseDroneAIBehaviorData* p_Data, Name32 p_Name, uint32_t p_Variant) const
{
  Tessel::Core::SkeletalAnimationComponent* skeleton = p_Data->m_SkeletalAnimation.getLive();
  ActorControllerComponent* actor = p_Data->actorController.getLive();
  // With two animations already playing, nothing new is started; a later call tries again.
  if (skeleton == nullptr || actor == nullptr || skeleton->m_AnimationSystem.getPlayingAnimationCount() >= 2u)
    return;
  const Name32 hint = skeleton->getAnimationSelectorActionHint();
  Name32 animation = p_Name;
  if (skeleton->m_HasAnimationSelector)
  {
    const Name32 selection = skeleton->getAnimationSelection(p_Name, hint);
    if (selection.valid())
      animation = selection;
  }
  // A name that is no group is played as it stands, and the variant is ignored.
  if (const std::vector<Name32>* group = skeleton->getAnimationGroupByName(animation))
  {
    // A group holds at most 24 entries; a variant past its end plays nothing new.
    if (p_Variant >= group->size() || p_Variant >= 24u)
      return;
    animation = (*group)[p_Variant];
  }
  // Compares the resolved entry, so repeated calls do not restart a running clip, while a new
  // travel sector does switch clips.
  if (skeleton->isAnimationPlaying(animation) != nullptr)
    return;
  Tessel::Core::SkeletalAnimationInstance::PlaybackInfo playback;
  playback.flags = 0x200u;
  playback.blendTime = 0.0f;
  playback.playCount = 0u;
  actor->playAnimation(animation, playback, hint);
}
} // namespace Vantrel
