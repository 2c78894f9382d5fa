// What a boss does while it attacks: when the next attack starts, which skill it takes by
// weight, how combo steps chain, turning toward a target beside or behind it, and moving
// between attacks (strafing around the target, or turning on the spot to face it).

#include "VTBaseBossAIBehavior.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreAINavigation.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCorePhysics.h"
#include "TesselCoreSkeleton.h"
#include "TesselCoreSkillManager.h"
#include "TesselMath2.h"
#include "VTAIStateReport.h"
#include "VTActorStates.h"
#include "VTMathUtil.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Core::Skill;
using Tessel::Core::SkillInstance;
using Tessel::Foundation::Name32;

namespace
{
constexpr uint32_t kActorStateStanding = 0u;
constexpr uint32_t kActorStateMoving = 1u;
constexpr uint32_t kActorStateTurning = 2u;
// Skill flags: the follow-up through the skill selector, and all eight follow-up names.
constexpr uint32_t kSkillFlagPreferSelector = 0x200u;
constexpr uint32_t kSkillFlagAllFollowUps = 0x40000000u;
// The strafe probe: height above the feet, length and the collision groups it meets.
constexpr float kProbeHeight = 150.0f;
constexpr float kProbeLength = 200.0f;
constexpr uint32_t kProbeMask = 0x40000001u;
const Name32 kMoveHint("move");

// Maps a random unit value onto the range: for 2 to 5, a roll of 0.5 gives 3.5.
float uniform(float p_Min, float p_Max)
{
  return p_Min + SkillBasedAIBehavior::randomUnit() * (p_Max - p_Min);
}
} // namespace

// The two ends of the interval are scaled separately. With an interval of 1 to 4 and modifiers of
// 1 and 0.5, the next wait lies between 1 and 2 seconds.
void BaseBossAIBehavior::rollAttackCooldown(Data* p_Data) const
{
  const float low = StrikeIntervalMin * p_Data->StrikeIntervalModifier.x;
  const float high = StrikeIntervalMax * p_Data->StrikeIntervalModifier.y;
  p_Data->AttackCooldown = uniform(low, high);
}

// Decides on at most one attack per call and then updates turning, camera and movement whether or
// not one started. Movement comes last because it needs to know about the started skill.
void BaseBossAIBehavior::handleStateAttack(AIComponent* p_Component, Data* p_Data, float p_Seconds, Skill* p_Forced)
{
  SkillInstance* started = nullptr;
  Tessel::Core::CharacterStatsComponent* targetStats = p_Data->targetStats.getLive();
  ActorControllerComponent* controller = p_Data->getActorController();
  // Without an attackable target no skill starts and the cooldown stands still.
  if (targetStats != nullptr && targetStats->getAttackable())
  {
    // A forced skill comes before everything else. Next comes the running skill, during which the
    // cooldown does not count down. A cooldown of 0.01 with a step of 0.016 falls to -0.006 in
    // this call, and the attack starts in the next.
    if (p_Forced != nullptr)
      started = startGivenAttack(p_Component, p_Data, p_Seconds, p_Forced);
    else if (controller != nullptr && controller->getActorState() == kActorStateExecutingSkill)
      started = continueCombo(p_Component, p_Data);
    else if (p_Data->AttackCooldown > 0.0f)
      p_Data->AttackCooldown -= p_Seconds;
    else
      started = startAttack(p_Component, p_Data, p_Seconds);
  }
  updateTurnToTarget(p_Component, p_Data, p_Seconds);
  updateCustomCameraSettings(p_Data, p_Component);
  updateCombatMovement(p_Component, p_Data, p_Seconds, started);
}

SkillInstance* BaseBossAIBehavior::startAttack(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  // A skill instance can still be present although the actor is no longer in the skill state. The
  // first attempt after a normal start raises the counter from 1 to 2 and goes ahead; the next
  // gives 3 and is refused until the instance is gone.
  if (controller != nullptr && controller->getCurrentSkillInstance() != nullptr)
  {
    if (++p_Data->attackAttempts > 2u)
      return nullptr;
  }
  else
  {
    p_Data->attackAttempts = 1u;
  }
  p_Data->chainCombo = false;
  Skill* skill = chooseSkill(p_Data);
  bool allowed = true;
  // A boss in a group also needs the group's consent for the chosen skill. Without a group the
  // choice stands.
  if (p_Data->m_GroupController != nullptr)
    allowed = skill != nullptr && p_Data->m_GroupController->isSkillAllowed(p_Data, skill);
  if (skill == nullptr || !allowed)
  {
    // With this flag a failed choice costs a whole new wait. Without it the cooldown stays used
    // up, so the boss tries again on the next call.
    if (p_Data->hasBossDataFlag(BossDataFlags::kSkipAttacks))
      rollAttackCooldown(p_Data);
    return nullptr;
  }
  SkillInstance* instance = activateSkill(p_Component, p_Data, skill, false, 0u, p_Data->getTargetGameObject());
  // Rolled even if the activation failed, so a refused skill is not retried on each call.
  rollAttackCooldown(p_Data);
  if (instance != nullptr && !skill->getPassive())
    p_Data->lastAttackSkill = skill;
  return instance;
}

// Starts a skill picked by the caller, without the weighted choice, the group's consent or the
// limit on attempts. The cooldown is rolled again as after a normal attack.
SkillInstance* BaseBossAIBehavior::startGivenAttack(AIComponent* p_Component, Data* p_Data, float p_Seconds, Skill* p_Skill)
{
  p_Data->chainCombo = false;
  if (p_Skill == nullptr)
    return nullptr;
  p_Data->attackAttempts = 1u;
  SkillInstance* instance = activateSkill(p_Component, p_Data, p_Skill, false, 0u, p_Data->getTargetGameObject());
  rollAttackCooldown(p_Data);
  if (instance != nullptr && !p_Skill->getPassive())
    p_Data->lastAttackSkill = p_Skill;
  return instance;
}

// Picks one usable skill at random by weight and decides whether it may chain into a combo.
// Returns null without a target, without a usable skill, or when the roll lands beyond all
// weights.
Skill* BaseBossAIBehavior::chooseSkill(Data* p_Data)
{
  // Refreshes the entries first, because the candidates below are taken from the skill pointers
  // they hold.
  updateSkillEntries(p_Data);
  p_Data->skillChosen = false;
  if (p_Data->getTargetGameObject() == nullptr)
    return nullptr;
  SkillCandidates candidates;
  const uint32_t count = collectUsableSkills(p_Data, candidates);
  if (count == 0u)
    return nullptr;
  // The weights are added up so that each candidate owns a stretch of the range. Weights of 1 and
  // 3 give limits of 1 and 4, and a roll of 2.5 picks the second.
  float total = 0.0f;
  for (uint32_t i = 0u; i < count; ++i)
  {
    const auto* entry = static_cast<const AIBehaviorSkillEntry*>(SkillEntry.getElement(candidates[i].entryIndex));
    total += entry->SkillProbability;
    candidates[i].cumulativeWeight = total;
  }
  // With the flag, the roll goes up to the number of candidates instead of the sum of weights. Two
  // skills of weight 0.5 reach 1 while the roll goes up to 2, so about half the rolls pick nothing
  // and the attack is skipped. Weights of 1 each leave nothing to skip.
  const float r = p_Data->hasBossDataFlag(BossDataFlags::kSkipAttacks) ? uniform(0.0f, static_cast<float>(count))
                                                                       : uniform(0.0f, total);
  const SkillCandidate* chosen = nullptr;
  for (uint32_t i = 0u; i < count && chosen == nullptr; ++i)
  {
    if (r <= candidates[i].cumulativeWeight)
      chosen = &candidates[i];
  }
  if (chosen == nullptr)
    return nullptr;
  const auto* entry = static_cast<const AIBehaviorSkillEntry*>(SkillEntry.getElement(chosen->entryIndex));
  Skill* skill = chosen->skill;
  // The chance of a combo is rolled once, here; continueCombo only reads the result. A skill
  // without a default follow-up never chains, whatever its flags are.
  p_Data->chainCombo = skill->getNextSkillInComboDefault().valid() && randomUnit() < entry->ComboProbability;
  p_Data->skillChosen = true;
  p_Data->lastChosenSkillName = skill != nullptr ? skill->getName() : Name32::Blank;
  return skill;
}

// Fills the array with the rows that pass all the tests and returns how many there are; the
// cumulative weights stay at 0 until chooseSkill sets them. Returns 0 without an actor or a
// target.
uint32_t BaseBossAIBehavior::collectUsableSkills(Data* p_Data, SkillCandidates& p_Candidates)
{
  GameObject* actor = p_Data->getActorGameObject();
  GameObject* target = p_Data->getTargetGameObject();
  if (actor == nullptr || target == nullptr)
    return 0u;
  uint32_t entries = SkillEntry.getElementsCount();
  if (entries > kMaxSkillCandidates)
  {
    // The enabled mask and the candidate array hold 32: the rest of the rows never count.
    if (!m_SkillEntryOverflowReported)
    {
      // Kept on the behaviour, so the message is logged once and not on each attempt to attack.
      m_SkillEntryOverflowReported = true;
      std::ostringstream text;
      text << "Boss behaviour '" << getName().getHash() << "' has " << entries << " skill entries; only the first "
           << kMaxSkillCandidates << " are used";
      Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, "BaseBossAIBehavior::collectUsableSkills", __LINE__,
                                                            2, text.str().c_str());
    }
    entries = kMaxSkillCandidates;
  }
  const glm::vec3 targetPosition = target->getWorldPosition();
  Tessel::Core::Skeleton* skeleton = BossUtil::skeletonOf(actor);
  uint32_t count = 0u;
  for (uint32_t i = 0u; i < entries; ++i)
  {
    const auto* entry = static_cast<const AIBehaviorSkillEntry*>(SkillEntry.getElement(i));
    Skill* skill = entry->skill;
    // Bit i of the mask enables row i. The limit of 32 rows also keeps this shift within the width
    // of the type.
    if ((p_Data->AllowedSkills & (1u << i)) == 0u || !isSkillEntryUsable(p_Data, skill))
      continue;
    // Distance and direction are measured from the skill's aim bone if it names one and there is a
    // skeleton, otherwise from the actor's position.
    glm::vec3 origin = actor->getWorldPosition();
    if (skill->m_AimBoneName.valid() && skeleton != nullptr)
      skeleton->getBoneWorldPosition(skeleton->getBoneIndex(skill->m_AimBoneName), origin);
    const glm::vec3 toTarget = targetPosition - origin;
    const float d2 = glm::dot(toTarget, toTarget);
    const float min = skill->getTargetDistanceMin();
    const float max = skill->getTargetDistanceMax();
    // Compares squares and so needs no root. For a range of 200 to 600, a distance of 500 gives
    // 250000, which lies between 40000 and 360000. A maximum of 0 means no upper limit.
    if (d2 < min * min || !(d2 <= max * max || max * max <= 0.0f))
      continue;
    if (Tessel::Core::SkillManager::getInstance()->isOnCooldown(actor->getName(), skill->_getCooldownAlias(), 0u))
      continue;
    if (!hasClearLineToTarget(skill, actor, target))
      continue;
    // A cone angle of 0 turns this test off. The angle is in radians and counts to either side of
    // the centre, so 0.5 accepts a sector 1 radian wide.
    if (skill->m_AimConeAngle > 0.0f)
    {
      const glm::quat offset = glm::angleAxis(-skill->m_AimOffsetAngle, glm::vec3(0.0f, 1.0f, 0.0f));
      glm::vec3 forward = offset * BossUtil::localAxis(*actor, glm::vec3(0.0f, 0.0f, 1.0f));
      glm::vec3 direction = toTarget;
      // Height is removed from both vectors, so a target on a ledge is judged by its bearing
      // alone.
      forward.y = 0.0f;
      direction.y = 0.0f;
      if (glm::dot(forward, forward) > 1e-16f)
        forward = glm::normalize(forward);
      // A target straight above or below leaves almost no direction. The dot product is then about
      // 0 and the angle about 90 degrees, which fails any narrower cone.
      if (glm::length(direction) > 1e-8f)
        direction = glm::normalize(direction);
      // Rounding can push the dot product of two unit vectors just past 1, and acos would then
      // give no number.
      const float angle = std::acos(std::clamp(glm::dot(forward, direction), -1.0f, 1.0f));
      if (angle > skill->m_AimConeAngle)
        continue;
    }
    // A row without weight must not become a candidate: a roll of exactly 0 would pick it if it
    // came first, and it would widen the roll used for skipping attacks.
    if (entry->SkillProbability <= 0.0f)
      continue;
    // Stores the row number because positions in the candidate array shift as rows are left out.
    p_Candidates[count++] = SkillCandidate{skill, i, 0.0f};
  }
  return count;
}

// Handles a skill that is still running: ends it early if the target has got out of its reach, or
// starts the follow-up. Returns the new instance if one started, otherwise the current one or
// null.
SkillInstance* BaseBossAIBehavior::continueCombo(AIComponent* p_Component, Data* p_Data)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  SkillInstance* instance = controller != nullptr ? controller->getCurrentSkillInstance() : nullptr;
  GameObject* target = p_Data->getTargetGameObject();
  if (instance != nullptr && target != nullptr && instance->isInsideCancelTimeWindow() &&
      instance->shouldBeCanceledBecauseOfTargetDistance(target))
  {
    controller->deactivateSkill(instance->getSkill()->getName());
    return instance;
  }
  if (!p_Data->chainCombo || target == nullptr)
    return instance;
  // The skill has ended, so the pending combo ends with it.
  if (instance == nullptr)
  {
    p_Data->chainCombo = false;
    return nullptr;
  }
  // Too early or too late for a follow-up. The combo stays pending and is checked again on the
  // next call.
  if (!instance->isInComboTimeWindow())
    return instance;
  Skill* current = instance->getSkill();
  const bool preferSelector = (current->m_Flags & kSkillFlagPreferSelector) != 0u;
  auto resolve = [&](Name32 p_Name) -> Skill* {
    if (!p_Name.valid())
      return nullptr;
    // The base class is named explicitly because the chooseSkill of this class takes other
    // arguments and hides it.
    if (preferSelector)
      return SkillBasedAIBehavior::chooseSkill(p_Component, p_Data, p_Name, false);
    Skill* skill = Tessel::Core::SkillManager::getInstance()->getSkillByName(p_Name);
    // A follow-up looked up by name only has to be usable. The range, cone and cooldown tests of
    // collectUsableSkills are not repeated here.
    return skill != nullptr && isSkillEntryUsable(p_Data, skill) ? skill : nullptr;
  };
  Skill* next = nullptr;
  Name32 used;
  if ((current->m_Flags & kSkillFlagAllFollowUps) != 0u)
  {
    // The first follow-up that resolves wins, so the order of the names is their priority. Blank
    // names are passed over.
    for (uint32_t i = 0u; i < Skill::kNextSkillInComboCount && next == nullptr; ++i)
    {
      used = current->m_NextSkillsInCombo[i];
      next = resolve(used);
    }
  }
  else
  {
    used = current->getNextSkillInComboDefault();
    next = resolve(used);
  }
  if (next == nullptr)
    return instance;
  SkillInstance* started = activateSkill(p_Component, p_Data, next, false, 0u, target);
  // The name is valid whenever a follow-up was found, so the chain stays open for the next skill
  // without another roll of the combo chance.
  p_Data->chainCombo = used.valid();
  return started != nullptr ? started : instance;
}

SkillInstance* BaseBossAIBehavior::activateSkillByName(AIComponent* p_Component, Data* p_Data, Name32 p_Name,
                                                       bool p_Interrupt, uint32_t p_Value, GameObject* p_Target)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  if (controller == nullptr)
    return nullptr;
  return controller->activateSkill(p_Name, p_Interrupt, Name32::Blank, p_Value, Name32::Blank, 1.0f, 1.0f, p_Target);
}

SkillInstance* BaseBossAIBehavior::activateSkill(AIComponent* p_Component, Data* p_Data, Skill* p_Skill, bool p_Interrupt,
                                                 uint32_t p_Value, GameObject* p_Target)
{
  if (p_Skill == nullptr)
    return nullptr;
  return activateSkillByName(p_Component, p_Data, p_Skill->getName(), p_Interrupt, p_Value, p_Target);
}

// Makes a standing boss turn once the target has been beside or behind it for long enough. It
// needs a maximum distance above 0, and the default of 0 turns the check off.
void BaseBossAIBehavior::updateTurnToTarget(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  GameObject* actor = p_Data->getActorGameObject();
  GameObject* target = p_Data->getTargetGameObject();
  ActorControllerComponent* controller = p_Data->getActorController();
  if (p_Data->TurnCheckMaxDistance <= 0.000001f || target == nullptr || actor == nullptr || controller == nullptr)
    return;
  const glm::vec3 toTarget = target->getWorldPosition() - actor->getWorldPosition();
  const float d2 = glm::dot(toTarget, toTarget);
  bool besideOrBehind = false;
  if (d2 >= p_Data->TurnCheckMinDistance * p_Data->TurnCheckMinDistance &&
      d2 <= p_Data->TurnCheckMaxDistance * p_Data->TurnCheckMaxDistance &&
      controller->getActorState() == kActorStateStanding)
  {
    const glm::vec3 forward = BossUtil::localAxis(*actor, glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::vec3 direction = d2 > 0.0f ? toTarget / std::sqrt(d2) : toTarget;
    // 0.75 is the cosine of about 41 degrees, so the target counts as beside the boss from that
    // angle on.
    besideOrBehind = glm::dot(forward, direction) < 0.75f;
  }
  if (!besideOrBehind)
  {
    // The delay has to pass without a break: one call with the target in front, out of range or
    // the boss not standing starts it again from 0.
    p_Data->TurnCheckTimer = 0.0f;
    return;
  }
  p_Data->TurnCheckTimer += p_Seconds;
  if (p_Data->TurnCheckTimer >= p_Data->TurnCheckDelay)
  {
    controller->setActorState(kActorStateTurning, true, Name32::Blank, nullptr, Name32::Blank);
    p_Data->TurnCheckTimer = 0.0f;
  }
}

// Moves the boss between attacks. With the tracking flag it strafes around the target in legs of
// limited time; without it the boss only turns to face the target.
void BaseBossAIBehavior::updateCombatMovement(AIComponent* p_Component, Data* p_Data, float p_Seconds, SkillInstance* p_Started)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* actor = p_Data->getActorGameObject();
  if (controller == nullptr || actor == nullptr)
    return;
  ActorControllerComponent::MovementInstanceController* movement = controller->getMovementInstanceController();
  // Taken before a controller may be created below, so a new one is first used on the next call.
  // Tracking requires this value, which is what makes the later use of the pointer valid.
  const bool hadMovement = movement != nullptr;
  if (movement != nullptr)
  {
    // Dropped on each call and set again only if tracking goes on, so no old target stays behind.
    movement->setTrackedObject(nullptr);
  }
  else
  {
    // Once the animation set proves to have no move group, the flag is cleared and the lookup is
    // not repeated. A missing animation component leaves the flag set, so it is tried again.
    if (p_Data->mayCreateMovementController)
    {
      auto* animation = p_Data->skeletalAnimation.getLive();
      if (animation != nullptr)
      {
        const Name32 moveAnimation = animation->getAnimationName(kMoveHint);
        if (animation->getAnimationGroupByName(moveAnimation) != nullptr)
          controller->createMovementInstanceController();
        else
          p_Data->mayCreateMovementController = false;
      }
    }
    const Tessel::Core::SkeletalAnimationInstance* move = controller->getMoveAnimationInstance();
    if (move != nullptr && move->m_TypeCode == 1u)
      controller->createMovementInstanceController();
  }

  GameObject* target = p_Data->getTargetGameObject();
  float d2 = 0.0f;
  if (target != nullptr)
  {
    const glm::vec3 toTarget = target->getWorldPosition() - actor->getWorldPosition();
    d2 = glm::dot(toTarget, toTarget);
  }
  const float radius = getTrackingDistance();
  // Tracking pauses on the call in which a skill starts with the cooldown used up. A leg already
  // under way may finish outside the radius, but no new one begins there.
  const bool tracking = hadMovement && target != nullptr &&
                        p_Data->hasBossDataFlag(BossDataFlags::kTrackTargetBetweenAttacks) &&
                        !(p_Data->AttackCooldown <= 0.0f && p_Started != nullptr) &&
                        (d2 < radius * radius || p_Data->moveDirectionDuration > p_Data->moveDirectionTime);
  if (!tracking)
  {
    // Sends the stop once, when there is a direction to clear. Later calls find it at zero and
    // leave the controller alone.
    if (glm::dot(p_Data->moveDirection, p_Data->moveDirection) >= 1e-12f)
    {
      p_Data->moveDirection = glm::vec3(0.0f);
      p_Data->moveDirectionDuration = 0.0f;
      controller->setMoveDirection(glm::vec3(0.0f), 0.0f, 0);
    }
  }
  else
  {
    movement->setTrackedObject(target);
    movement->m_Tracking = true;
    movement->m_TrackingFollowUp = false;
    movement->_setLastMovement(p_Data->moveDirection);
    p_Data->moveDirectionTime += p_Seconds;
    // Only the yaw is used, so a leaning actor does not tilt the movement into the ground or the
    // air.
    const float yaw = Tessel::Math2::getYaw(actor->getWorldOrientation()).valueRadians();
    const glm::quat q = eulerAnglesToQuaternion(glm::vec3(0.0f, yaw, 0.0f));
    // The stored direction is in the boss's own frame and points the opposite way to the movement:
    // with a yaw of 0, (1, 0, 0) moves the boss along (-1, 0, 0).
    const glm::vec3 probe = -(q * p_Data->moveDirection);
    const float hit = Tessel::Core::PhysXHelper::distanceToGeometry(actor->getWorldPosition() + glm::vec3(0.0f, kProbeHeight, 0.0f),
                                                                    probe, false, kProbeLength, actor, kProbeMask, false);
    // A negative distance counts as nothing hit, so the way is free.
    const bool blocked = hit >= 0.0f && hit < kProbeLength;
    float speed = controller->getCurrentMoveSpeed();
    // Standing still in other states, such as turning or using a skill, does not count as being
    // stuck.
    const bool stalled = controller->getCurrentMoveSpeed() < 0.000001f &&
                         (controller->getActorState() == kActorStateStanding || controller->getActorState() == kActorStateMoving);
    // A new leg starts when the old one has run out, meets an obstacle or makes no progress, and
    // only inside the radius.
    if (d2 < radius * radius && (p_Data->moveDirectionTime > p_Data->moveDirectionDuration || blocked || stalled))
    {
      movement->setTrackedObject(target);
      findFreeDirections(p_Component, p_Data);
      Tessel::Core::CombatReport::aiMovementChosen(actor, aiMovementName(p_Data->moveDirection), target);
      const float strafe = TrackingSpeed;
      // Without a tracking speed the controller's own speed applies. Otherwise the modifier scales
      // it: 200 with a modifier of 1.5 gives 300.
      speed = strafe < 0.000001f ? controller->m_MoveSpeed : p_Data->getMoveSpeedModifier() * strafe;
      p_Data->moveDirectionTime = 0.0f;
    }
    // Worked out again instead of reusing the probe, because a new leg may have replaced the
    // stored direction.
    glm::vec3 direction = -(q * p_Data->moveDirection);
    // Only a sideways part can change the distance while circling, so straight legs skip the
    // correction.
    if (std::fabs(p_Data->moveDirection.x) > 0.000001f)
      keepDistanceWhileCircling(p_Data, speed, p_Seconds, direction);
    if (glm::dot(direction, direction) >= 1e-12f)
      controller->setMoveDirection(direction, speed, 2);
  }

  if (target != nullptr && !p_Data->hasBossDataFlag(BossDataFlags::kTrackTargetBetweenAttacks))
  {
    float yaw = 0.0f;
    controller->getYawToFace(target, yaw, 0u, true);
    // The angle is converted from radians to degrees here: a quarter turn of 1.57 becomes 90.
    controller->setDesiredYaw(glm::degrees(yaw));
    controller->updateTurnDirection(true);
  }
}
} // namespace Vantrel
