// The data's skill-instance callbacks: the attack speed of started skills, displacement
// scaling toward the target, the keep distance, the no-floor mark of the skill's animation,
// the travelling messages a skill sends through the level, and the end of a skill giving
// back defensive flags, messages and camera overrides.

#include "VTSkillBasedAIBehavior.h"

#include "TesselCoreGameMessageManager.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCoreSkeleton.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using Tessel::Core::GameObject;
using Tessel::Core::Skill;
using Tessel::Core::SkillInstance;

namespace
{
// These bits belong to different flag words and must not be mixed: the kSkill and displacement
// bits are tested on the skill, kInstanceNoFloor on the skill instance,
// kPlaybackDisplacementAdjusted on the animation's playback and kEntrySendsTravellingMessages on a
// message entry.
constexpr uint32_t kSkillKeepsSpeedFactor = 0x80u;
constexpr uint32_t kSkillKeepsDistance = 0x400000u;
constexpr uint32_t kInstanceNoFloor = 0x1000u;
constexpr uint32_t kOneShotDisplacement = 0x100u;
constexpr uint32_t kDisplacementOncePerAnimation = 0x4000u;
constexpr uint32_t kContinuousDisplacement = 0x80000000u;
constexpr uint32_t kPlaybackDisplacementAdjusted = 0x2000u;
constexpr uint32_t kEntrySendsTravellingMessages = 0x1u;
// Leaves out bits 0x8 and 0x80000000 and lets all others through.
constexpr uint32_t kStaticGeometryMask = 0x7FFFFFF7u;

// The skill's first message entry when it sends travelling messages.
const Skill::MessageEntry* travellingEntry(const Skill* p_Skill)
{
  if (p_Skill == nullptr || p_Skill->m_MessageEntries.empty())
    return nullptr;
  // Later entries are not looked at. The returned pointer leads into the skill's own list, so it
  // holds only as long as that list is unchanged.
  const Skill::MessageEntry& entry = p_Skill->m_MessageEntries.front();
  return (entry.flags & kEntrySendsTravellingMessages) != 0u ? &entry : nullptr;
}
} // namespace

bool SkillBasedAIBehaviorData::onSkillInstanceStarted(SkillInstance* p_Instance)
{
  Skill* skill = p_Instance != nullptr ? p_Instance->getSkill() : nullptr;
  if (skill == nullptr)
    return false;
  // Skills with this flag keep the speed factor their instance already has; the others take the
  // actor's attack speed.
  if ((skill->m_Flags & kSkillKeepsSpeedFactor) == 0u)
    p_Instance->m_SpeedFactor = AttackSpeedModifier;
  if (travellingEntry(skill) != nullptr)
  {
    // A full timer lets the first message leave at the skill's first message time.
    travellingMessageCount = 0u;
    travellingMessageTimer = 100.0f;
  }
  return false;
}

bool SkillBasedAIBehaviorData::onSkillInstanceActivated(SkillInstance* p_Instance)
{
  Skill* skill = p_Instance != nullptr ? p_Instance->getSkill() : nullptr;
  if (skill == nullptr)
    return true;
  adjustSkillDisplacement(targetNode, p_Instance);
  // Decided once, on activation, and remembered on the instance; onSkillInstanceUpdate() then
  // marks the animation from that flag without repeating the movement check.
  if (hasNoFloorForSkillMovement(p_Instance))
    p_Instance->m_Flags |= kInstanceNoFloor;
  GameObject* actor = getActorGameObject();
  GameObject* target = p_Instance->getTarget();
  if ((skill->m_Flags & kSkillKeepsDistance) != 0u && target != nullptr && actor != nullptr)
  {
    const float distance = glm::length(target->getWorldPosition() - actor->getWorldPosition());
    const float minimum = skill->m_KeepDistanceToTargetMinDistance;
    // Holds the larger of the present distance and the skill's minimum. With a minimum of 200, an
    // actor 150 away gets 200 and one 300 away gets 300; a minimum of zero keeps the present
    // distance.
    p_Instance->m_KeepDistance = minimum > 1e-6f && minimum > distance ? minimum : distance;
  }
  return true;
}

bool SkillBasedAIBehaviorData::onSkillInstanceUpdate(SkillInstance* p_Instance, float p_Seconds)
{
  Skill* skill = p_Instance != nullptr ? p_Instance->getSkill() : nullptr;
  if (skill == nullptr)
    return true;
  if ((p_Instance->m_Flags & kInstanceNoFloor) != 0u)
    markSkillAnimationNoFloor(p_Instance);
  Tessel::Core::ActorControllerComponent* controller = actorController.getLive();
  GameObject* actor = getActorGameObject();
  GameObject* target = p_Instance->getTarget();
  if ((skill->m_Flags & kSkillKeepsDistance) != 0u && target != nullptr && actor != nullptr && controller != nullptr)
  {
    const glm::vec3 position = actor->getWorldPosition();
    const glm::vec3 toTarget = target->getWorldPosition() - position;
    const float length = glm::length(toTarget);
    // At zero length there is no direction to divide out, so the actor stays where it is for this
    // frame.
    if (length > 0.0f)
    {
      // The goal lies on the line between the two, m_KeepDistance away from the target. An actor
      // that is too close gets a goal behind it and backs off.
      const glm::vec3 goal = target->getWorldPosition() - toTarget / length * p_Instance->m_KeepDistance;
      const glm::vec3 step = goal - position;
      const float stepLength = glm::length(step);
      if (stepLength > 0.0f)
      {
        // Limits the move to the step speed without passing the goal. With 200 to go, a speed of
        // 600 and a frame of 0.05 seconds, the actor moves 30; with 10 to go it moves 10.
        const float capped = std::min(stepLength, p_Seconds * controller->m_KeepDistanceStepSpeed);
        controller->_moveActor(step / stepLength * capped, 2);
      }
    }
  }
  // Must be stored before the next call, whose continuous branch sizes its change of the factor by
  // it.
  frameSeconds = p_Seconds;
  adjustSkillDisplacement(targetNode, p_Instance);
  updateTravellingMessages(p_Instance, p_Seconds);
  return true;
}

bool SkillBasedAIBehaviorData::onSkillInstanceFinished(SkillInstance* p_Instance)
{
  // Cleared at the end of whichever skill finishes, which stops tryContinueCombo() until another
  // defensive reaction starts a skill.
  defensiveSkillActive = false;
  const int32_t endState = p_Instance != nullptr ? p_Instance->m_EndState : 0;
  // End states 5 and 6 keep the current probability; others, and a missing instance, which counts
  // as 0, bring back the base value.
  if (endState != 5 && endState != 6)
    DefensiveSkillProbabilityCurrent = DefensiveSkillProbabilityBase;
  if (p_Instance != nullptr && travellingEntry(p_Instance->getSkill()) != nullptr)
    cancelPendingMessages();
  // Restoring may erase from the cached properties but leaves this list alone, so the loop stays
  // valid and the list is emptied afterwards.
  for (const ActiveCustomCameraSetting& setting : activeCameraSettings)
    restoreCameraProperty(setting);
  activeCameraSettings.clear();
  return false;
}

void SkillBasedAIBehaviorData::markSkillAnimationNoFloor(SkillInstance* p_Instance)
{
  Tessel::Core::SkeletalAnimationInstance* animation = p_Instance != nullptr ? p_Instance->getAnimationInstance() : nullptr;
  if (animation == nullptr)
    return;
  // Swaps one playback bit for another and leaves the rest as they are.
  animation->m_Playback.flags &= ~0x10000u;
  animation->m_Playback.flags |= 0x800000u;
}

bool SkillBasedAIBehaviorData::hasNoFloorForSkillMovement(SkillInstance* p_Instance)
{
  Skill* skill = p_Instance != nullptr ? p_Instance->getSkill() : nullptr;
  // Only check mode 1 with a distance other than zero goes on to the movement check. The size of
  // the distance is tested, so a negative one counts too.
  if (!actorController.getLive() || skill == nullptr || skill->m_MovementCheckMode != 1u ||
      std::fabs(skill->m_MovementCheckDistance) <= 1e-6f)
    return false;
  return checkSkillMovement(skill, 0.0f, 2u) == 2u;
}

// Turns the actor toward its target and scales the attack animation's displacement so
// that the attack ends at the skill's desired distance from the target.
void SkillBasedAIBehaviorData::adjustSkillDisplacement(Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> p_TargetNode,
                                                       SkillInstance* p_Instance)
{
  Skill* skill = p_Instance != nullptr ? p_Instance->getSkill() : nullptr;
  if (skill == nullptr)
    return;
  // The pointer was passed by value, so falling back to the instance's target here does not change
  // the data's own targetNode.
  if (!p_TargetNode.getLive() && p_Instance->getTarget() != nullptr)
    p_TargetNode = p_Instance->getTarget()->getComponent<Tessel::Core::NodeComponent>();
  Tessel::Core::NodeComponent* node = p_TargetNode.getLive();
  // One of these two flags is needed for everything below, the turn included; the continuous flag
  // on its own does nothing.
  if (node == nullptr || (skill->m_Flags & (kOneShotDisplacement | kDisplacementOncePerAnimation)) == 0u)
    return;
  Tessel::Core::SkeletalAnimationInstance* animation = p_Instance->getAnimationInstance();
  if (animation == nullptr || animation->m_Info == nullptr)
    return;
  GameObject* owner = p_Instance->getOwner();
  auto* controller = owner != nullptr ? owner->findComponent<Tessel::Core::ActorControllerComponent>() : nullptr;
  GameObject* target = node->getGameObject();
  if (controller == nullptr || target == nullptr)
    return;
  // The skill's own range bounds how far its attack's movement may be scaled.
  const glm::vec2 range = skill->getMinMaxDisplacementAdjustment();
  const float low = range.x;
  const float high = range.y;
  float distance = glm::length(target->getWorldPosition() - owner->getWorldPosition());
  // Too far away to reach even with the largest factor, so the actor is neither turned nor scaled.
  // With a range of 400 and an upper factor of 1.5, this holds from 600 on.
  if (distance >= skill->getTargetRange() * high)
    return;
  float yaw = 0.0f;
  // The yaw comes back in radians and is handed on in degrees.
  if (controller->getYawToFace(target, yaw, 0u, true))
    controller->setDesiredYaw(glm::degrees(yaw));
  controller->updateTurnDirection(true);

  Tessel::Core::SkeletalAnimationInstance::PlaybackInfo& playback = animation->m_Playback;
  const Tessel::Core::AnimationInfo& info = *animation->m_Info;
  const float desired = skill->getTargetDistanceDesired();
  if ((skill->m_Flags & kContinuousDisplacement) != 0u)
  {
    if (distance == desired)
      return;
    playback.sectionStart = info.start;
    playback.sectionEnd = info.end;
    const float step = 4.0f * frameSeconds;
    // Element 0 carries the factor from frame to frame and moves by 4 per second. With a frame of
    // 0.05 seconds, 1.0 becomes 1.2 when the target is too far and 0.8 when it is too near, before
    // the limits apply.
    playback.rootMotionFactor[0] += distance > desired ? step : -step;
    const float factor = std::clamp(playback.rootMotionFactor[0], low, high);
    playback.setRootMotionFactor(factor);
    playback.flags |= kPlaybackDisplacementAdjusted;
    return;
  }
  const bool oneShot = (skill->m_Flags & kOneShotDisplacement) != 0u;
  // Without the one-shot flag the factor is worked out until the adjusted bit is set, and again as
  // long as it is exactly 1. With the flag it is worked out on each call.
  const bool pending = (playback.flags & kPlaybackDisplacementAdjusted) == 0u || playback.rootMotionFactor[0] == 1.0f;
  if (!oneShot && !pending)
    return;
  // Counts only the movement still ahead, since what has already played can no longer be scaled.
  float start = std::max(info.start, p_Instance->getCurrentTime());
  const float end = info.end;
  float movement;
  if (end > 0.0f && end > start)
  {
    movement = info.getTotalMovementLength(start, end);
  }
  else
  {
    start = 0.0f;
    movement = info.getTotalMovementLength(end);
  }
  movement *= owner->getScale().x;
  if (distance > desired)
    distance -= desired;
  float factor = 1.0f;
  // With 500 to the target and 200 desired, 300 remain. Movement of 200 and limits of 0.5 and 2
  // give 300 / 200 = 1.5; 50 remaining would give 0.5, and 700 would give 2. Without movement the
  // factor stays 1, which also avoids a division by zero.
  if (movement > 0.0f)
    factor = distance < movement * low ? low : std::min(distance, movement * high) / movement;
  playback.sectionStart = start;
  playback.sectionEnd = end;
  playback.setRootMotionFactor(factor);
  // The pending test above reads this bit on later calls.
  playback.flags |= kPlaybackDisplacementAdjusted;
}

// Within a frame, messages are moved first, then those out of range are removed, then a new one
// may leave. A fresh message therefore stays at its launch position until the next update.
void SkillBasedAIBehaviorData::updateTravellingMessages(SkillInstance* p_Instance, float p_Seconds)
{
  Skill* skill = p_Instance != nullptr ? p_Instance->getSkill() : nullptr;
  const Skill::MessageEntry* held = travellingEntry(skill);
  // A held entry also proves that the skill is not null, so its message times can be read here.
  if (held == nullptr || skill->m_MessageTimes.empty() || p_Instance->getCurrentTime() < skill->m_MessageTimes.front())
    return;
  // Held by value: removing messages must not touch the skill's entry list.
  const Skill::MessageEntry entry = *held;
  Tessel::Core::GameMessageManager* manager = Tessel::Core::GameMessageManager::getInstance();
  // Past the end time the messages in flight are removed as well, and no new ones leave.
  if (p_Instance->getCurrentTime() > entry.endTime)
  {
    cancelPendingMessages();
    return;
  }
  flyTravellingMessages(*manager, entry, p_Seconds);
  // Only the oldest messages are checked for range: a far message behind a near one waits.
  while (!pendingMessages.empty())
  {
    Tessel::Core::GameMessage* front = pendingMessages.front();
    const glm::vec3 travelled = front->getWorldPosition() - front->m_MessagePosition;
    // Compares squares, which spares a square root. The distance is measured in a straight line
    // from the launch position.
    if (glm::dot(travelled, travelled) <= entry.maxTravelDistance * entry.maxTravelDistance)
      break;
    manager->remove(front, false);
    pendingMessages.erase(pendingMessages.begin());
  }
  travellingMessageTimer += p_Seconds;
  // At most one message leaves per update, and the timer then restarts at zero without carrying
  // over the rest. With an interval of 0.5 and frames of 0.2 seconds, a message leaves at every
  // third frame.
  if (travellingMessageTimer > entry.spawnInterval)
    spawnTravellingMessage(*manager, entry, p_Instance);
}

// Looks along each message's path for this frame before moving it. A message that would meet
// geometry within the step leaves both the manager and the list.
void SkillBasedAIBehaviorData::flyTravellingMessages(Tessel::Core::GameMessageManager& p_Manager,
                                                     const Skill::MessageEntry& p_Entry, float p_Seconds)
{
  const float step = p_Seconds * p_Entry.speed;
  for (auto it = pendingMessages.begin(); it != pendingMessages.end();)
  {
    Tessel::Core::GameMessage* message = *it;
    const glm::vec3 position = message->getWorldPosition();
    const glm::vec3 direction = message->getMessageDirection();
    if (Tessel::Core::PhysXHelper::distanceToGeometry(position, direction, false, step, nullptr, kStaticGeometryMask,
                                                      false) >= 0.0f)
    {
      p_Manager.remove(message, false);
      // erase() gives the iterator to the following message, so the loop must not advance again.
      it = pendingMessages.erase(it);
      continue;
    }
    // The vertical speed is added along the world's up axis, whatever the message's direction.
    message->m_WorldPosition = position + direction * step + glm::vec3(0.0f, p_Seconds * p_Entry.verticalSpeed, 0.0f);
    ++it;
  }
}

void SkillBasedAIBehaviorData::spawnTravellingMessage(Tessel::Core::GameMessageManager& p_Manager,
                                                      const Skill::MessageEntry& p_Entry, SkillInstance* p_Instance)
{
  GameObject* owner = p_Instance->getOwner();
  ++travellingMessageCount;
  Tessel::Core::GameMessageDesc desc;
  // The count makes the names differ within one skill: an owner hash of 1000 gives 1001, 1002 and
  // so on.
  desc.name = Tessel::Foundation::Name32((owner != nullptr ? owner->getName().getHash() : 0u) + travellingMessageCount);
  desc.creator = this;
  desc.creatingInstance = p_Instance;
  desc.skill = p_Instance->getSkill();
  desc.owner = owner;
  desc.type = 4u;
  desc.flags = 0x20208181u;
  desc.values[0] = 100.0f;
  desc.values[1] = 180.0f;
  desc.clearedByte = 0u;
  // Comes after the fixed values above, so whatever it writes over them stands.
  desc.copyEntryValues(p_Entry);

  // Messages leave from the entry's bone when the owner's skeleton has it (a hand, a
  // muzzle), else from the owner itself.
  glm::quat baseOrientation(1.0f, 0.0f, 0.0f, 0.0f);
  glm::vec3 basePosition(0.0f);
  if (owner != nullptr)
  {
    baseOrientation = owner->getWorldOrientation();
    basePosition = owner->getWorldPosition();
    auto* model = p_Entry.boneName.valid() ? owner->findComponent<Tessel::Core::ModelComponent>() : nullptr;
    const Tessel::Core::Skeleton* skeleton = model != nullptr ? model->getSkeleton() : nullptr;
    const uint16_t bone = skeleton != nullptr ? skeleton->getBoneIndex(p_Entry.boneName) : Tessel::Core::Skeleton::kNoBone;
    if (bone != Tessel::Core::Skeleton::kNoBone)
    {
      skeleton->getBoneWorldOrientation(bone, baseOrientation);
      skeleton->getBoneWorldPosition(bone, basePosition);
    }
  }
  // The entry's rotation is applied within the frame of the bone or owner, so messages follow the
  // way that bone or owner faces.
  const glm::quat frame = baseOrientation * p_Entry.orientation;
  const glm::vec3 sideways = frame * glm::vec3(1.0f, 0.0f, 0.0f);
  const glm::vec3 forward = frame * glm::vec3(0.0f, 0.0f, 1.0f);
  // The sideways and forward offsets follow the rotated frame, but the height is along the world's
  // up axis and 50 lower than the entry says: an offsetUp of 120 ends 70 above the base.
  const glm::vec3 position = basePosition + sideways * p_Entry.offsetSideways + forward * p_Entry.offsetForward +
                             glm::vec3(0.0f, p_Entry.offsetUp - 50.0f, 0.0f);
  desc.position = position;

  Tessel::Core::GameMessage* message = p_Manager.create(desc);
  message->m_WorldPosition = position;
  // Stays at the launch position while m_WorldPosition moves on; the range check measures between
  // the two.
  message->m_MessagePosition = position;
  message->m_Direction = forward;
  message->m_MessageOrientation = p_Entry.orientation;
  p_Instance->executeMsgEntryActionSequence(message, 0u);
  pendingMessages.push_back(message);
  travellingMessageTimer = 0.0f;
}

// Can be called repeatedly: after the first call the list is empty and the manager is not asked
// again.
void SkillBasedAIBehaviorData::cancelPendingMessages()
{
  if (pendingMessages.empty())
    return;
  Tessel::Core::GameMessageManager* manager = Tessel::Core::GameMessageManager::getInstance();
  for (Tessel::Core::GameMessage* message : pendingMessages)
    manager->remove(message, false);
  pendingMessages.clear();
}
} // namespace Vantrel
