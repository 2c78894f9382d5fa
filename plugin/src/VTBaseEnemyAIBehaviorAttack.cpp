// The Attack state: keep the target, stay within the leash, chase a target out of reach,
// and strike when the strike timing allows.

#include "VTBaseEnemyAIBehavior.h"
#include "VTAIStateReport.h"

#include "TesselCoreCombatReport.h"

#include "TesselCoreCameraComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreApplication.h"
#include "TesselCoreLog.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkillManager.h"
#include "VTBaseEnemyAIBehaviorActions.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

namespace
{
const Name32 kPotionSkill(0x8B3245E1u);
// Transitions the close combat may play through (a turn on the spot and its end).
const Name32 kCombatTransitionA(0xB62574F4u);
const Name32 kCombatTransitionB(0x62C36EF0u);

// The actor controller's yaw (radians) that faces along the ground direction: the direction's
// angle in the ground plane (x right, -z ahead) plus a quarter turn.
float yawAlongGround(const glm::vec3& p_Direction)
{
  // The result lies between minus a quarter turn and three quarters of a turn, so a difference of
  // two yaws must be wrapped before it is compared. A direction along +z gives -90 + 90 = 0
  // degrees, +x gives 90, and -z gives 180.
  return std::atan2(-p_Direction.z, p_Direction.x) + glm::half_pi<float>();
}

float wrappedDegrees(float p_Degrees)
{
  // fmod keeps the sign of its input and leaves a value strictly between -360 and 360, so a single
  // correction by 360 is enough. 350 becomes -10, -190 becomes 170, and 180 stays as it is.
  float wrapped = std::fmod(p_Degrees, 360.0f);
  if (wrapped > 180.0f)
    wrapped -= 360.0f;
  else if (wrapped < -180.0f)
    wrapped += 360.0f;
  return wrapped;
}
// A target of this name is a part of the player: the player is the one to be seen.
const Name32 kPlayerPartTarget(0xA79FBA28u);

// The aim test of a strike: the direction to the target within the skill's aim cone about its
// aim axis, taken at the skill's aim bone when the actor's skeleton has it. A skill without a
// cone leaves the choice to its range.
bool isAimedAtTarget(const GameObject& p_Actor, const Tessel::Core::Skill& p_Skill, const GameObject& p_Target)
{
  if (p_Skill.m_AimConeAngle <= 0.0f)
    return true;
  // The actor's own position and orientation are the fallback. The bone replaces both together,
  // and only after both reads succeed, so a bone position is never paired with the actor's
  // orientation.
  glm::vec3 origin = p_Actor.getWorldPosition();
  glm::quat orientation = p_Actor.getWorldOrientation();
  if (p_Skill.m_AimBoneName.valid())
  {
    const auto* skeleton = p_Actor.findComponent<Tessel::Core::SkeletalAnimationComponent>();
    glm::vec3 bonePosition(0.0f);
    glm::quat boneOrientation(1.0f, 0.0f, 0.0f, 0.0f);
    if (skeleton != nullptr && skeleton->hasBone(p_Skill.m_AimBoneName) &&
        skeleton->getBoneWorldPosition(p_Skill.m_AimBoneName, bonePosition) &&
        skeleton->getBoneWorldOrientation(p_Skill.m_AimBoneName, boneOrientation))
    {
      origin = bonePosition;
      orientation = boneOrientation;
    }
  }
  const glm::vec3 toTarget = p_Target.getWorldPosition() - origin;
  const float length = glm::length(toTarget);
  // A target right at the origin has no direction, and dividing by its length would give NaN. It
  // counts as aimed at.
  if (length <= 1e-6f)
    return true;
  // Half the offset angle is applied, with its sign reversed, about the world's vertical axis: the
  // turn multiplies the axis after the orientation has already been applied to it. The angle is in
  // radians, as glm::angleAxis expects.
  const glm::quat turn = glm::angleAxis(-0.5f * p_Skill.m_AimOffsetAngle, glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::vec3 axis = turn * (orientation * glm::vec3(0.0f, 0.0f, 1.0f));
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns NaN
  // and the comparison below would reject a perfect aim; the clamp prevents that. The angle is
  // measured from the axis, so the cone angle is half of the full opening, in radians.
  const float angle = std::acos(std::clamp(glm::dot(glm::normalize(axis), toTarget / length), -1.0f, 1.0f));
  return angle <= p_Skill.m_AimConeAngle;
}

// Whether the fight should ask for the way back to the mesh: a walk whose path no longer holds,
// or, on no walk, a standing actor off the mesh or a movement that ended off it (mode 9).
bool mayHaveLeftNavmesh(ActorControllerComponent& p_Controller, const GameObject& p_Actor, uint32_t p_ActorState)
{
  // While a path is being followed its validity alone decides, and neither the navmesh lookup nor
  // the movement mode is consulted.
  if (p_Controller.hasPathFollowing())
    return !p_Controller.isPathFollowingValid();
  return (p_ActorState == EnemyActorState::kStanding &&
          !Tessel::Core::PathFinder::getInstance()->isAgentOnNavmesh(&p_Actor)) ||
         p_Controller.m_MovementMode == ActorControllerComponent::kMovementModeOffNavmesh;
}
} // namespace

// Runs one frame of the fight as a chain of gates, where the first that applies ends the frame:
// lost permission, unreachable target, leash, dead target, waiting, chase, then close combat and
// the strike. The order matters because later gates rely on the target, distance and timing
// settled by earlier ones. Without p_KeepStrikeWait the strike timer is set to 99, so an ordinary
// wait counts as already over. The function sets that timer but does not add p_Seconds to it.
void BaseEnemyAIBehavior::handleStateAttack(AIComponent* p_Component, Data* p_Data, float p_Seconds,
                                            bool p_KeepStrikeWait)
{
  // Counted before any early return, so frames that end at one of the gates below still bring the
  // next potion nearer.
  p_Data->timeSincePotion += p_Seconds;
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* actor = p_Data->getActorGameObject();
  if (controller == nullptr || actor == nullptr)
    return;
  // The movement faces nothing until this frame's movement gives it the target again.
  if (auto* movement = controller->getMovementInstanceController())
    movement->setTrackedObject(nullptr);
  // lostSightFollowActive records that updateLostSightFollow switched the follow mode. Testing it
  // here keeps a mode 1 that was set elsewhere from being cleared.
  if (controller->m_FollowTargetVisible && p_Data->lostSightFollowActive && controller->m_FollowMode == 1u)
  {
    // The target is in sight again: the body stops going after it on its own.
    controller->m_FollowMode = 0u;
    p_Data->lostSightFollowActive = false;
    p_Data->lostSightFollowArmed = false;
  }
  // The follow target is dropped before the state changes, so the enemy does not enter Idle while
  // still following it.
  if ((p_Data->m_EnemyFlags & eEnemyAction::kAttack) == 0u)
  {
    controller->setFollowTarget(nullptr);
    changeState(p_Data, eEnemyState::Idle, p_Component);
    return;
  }
  // The request waits while a live target exists. Once there is none it is used up by a single
  // lookup, whether or not that lookup finds anything.
  if (p_Data->forceTargetPlayer && !p_Data->hasLiveTarget())
  {
    p_Data->setTargetByName(Name32("char_hero"));
    p_Data->forceTargetPlayer = false;
  }
  // Strike timing is reset only on the frame the target becomes electrified, not on every frame it
  // stays so. The previous value must therefore be stored after the comparison, not before it.
  const bool electrified = isTargetElectrified(p_Data);
  if (electrified && !p_Data->targetPassiveSkillSeen)
    resetStrikeTiming(p_Data, p_Component);
  p_Data->targetPassiveSkillSeen = electrified;

  uint32_t actorState = controller->getActorState();
  if (p_Data->hasLiveTarget() && mayHaveLeftNavmesh(*controller, *actor, actorState) &&
      returnToNavmeshIfNeeded(p_Data, p_Component))
    return;
  // targetPosReachable was cleared by the chase or by followTargetIfReachable, usually on an
  // earlier frame, and is acted on here. With no navmesh nodes there is nothing to judge
  // reachability by, so the state is not entered.
  if ((actorState == EnemyActorState::kStanding || actorState == EnemyActorState::kFollowing) &&
      !p_Data->targetPosReachable && Tessel::Core::PathFinder::getInstance()->getNodeCount() != 0u)
  {
    changeState(p_Data, eEnemyState::TargetUnreachable, p_Component);
    // It stands and keeps its eyes on what it could not reach.
    if (auto* skeleton = actor->findComponent<Tessel::Core::SkeletalAnimationComponent>())
      skeleton->playAnimation(kAnimationIdle);
    if (controller->getFollowTarget() != nullptr)
      controller->setLookAtTargetName(controller->getFollowTargetName());
    return;
  }

  GameObject* target = p_Data->getTargetGameObject();
  // Without a target a unit vector stands in, which makes the squared distance 1 and keeps the
  // code up to the null check below free of special cases.
  glm::vec3 d = target != nullptr ? target->getWorldPosition() - actor->getWorldPosition()
                                  : glm::vec3(0.0f, 0.0f, 1.0f);
  // Height above the actor is exaggerated on purpose of range tests: a target 400 units up counts
  // as 4000, which alone makes the squared distance 16,000,000. A target below is not scaled. The
  // same adjustment must be repeated wherever d is computed again.
  if (hasFlag(SkillBasedFlags::kIgnoreTargetDistanceY))
    d.y = 0.0f;
  else if (d.y > 300.0f)
    d.y *= 10.0f;
  // The distance stays squared throughout, so every limit compared with r has to be squared as
  // well.
  float r = glm::dot(d, d);

  Tessel::Core::SkillInstance* running = controller->getCurrentSkillInstance();
  if (actorState == EnemyActorState::kExecutingSkill && running != nullptr && running->getSkillName().valid())
  {
    // The combo goes first because it may start the next skill, or clear chosenSkillFlag when no
    // follow-up is found, and that flag decides whether the state is released just below.
    continueCombo(p_Component, p_Data, r, running);
    // A skill that is not (or no longer) the behaviour's choice holds the state machine
    // only for its minimum time.
    if (!p_Data->chosenSkillFlag && running->hasReachedMinSkillStateDuration())
      controller->setActorState(EnemyActorState::kStanding, false, Name32::Blank, nullptr, Name32::Blank);
    // Both the combo and the release can change the running skill and the actor's state, so the
    // copies taken earlier are stale from here on.
    running = controller->getCurrentSkillInstance();
    actorState = controller->getActorState();
  }

  // A target forced by name takes over from whatever the enemy fights, once it can be found.
  if (p_Data->getState() != eEnemyState::ReturnToBase && p_Data->CurrentOverrideEnemy.valid() &&
      (target == nullptr || target->getName() != p_Data->CurrentOverrideEnemy))
  {
    // The level is searched by name only when the cached object is missing or carries another
    // name. While the named object cannot be found the search repeats each frame and the present
    // target is kept.
    if (p_Data->overrideEnemyObject == nullptr || p_Data->overrideEnemyObject->getName() != p_Data->CurrentOverrideEnemy)
    {
      Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
      p_Data->overrideEnemyObject = level != nullptr ? level->getByName(p_Data->CurrentOverrideEnemy) : nullptr;
    }
    if (p_Data->overrideEnemyObject != nullptr)
    {
      p_Data->setTarget(p_Data->overrideEnemyObject, true);
      target = p_Data->getTargetGameObject();
      // The target has just changed, so the offset and the squared distance must be taken again;
      // otherwise the range decisions below would use the old opponent's position.
      d = target != nullptr ? target->getWorldPosition() - actor->getWorldPosition() : glm::vec3(0.0f, 0.0f, 1.0f);
      if (hasFlag(SkillBasedFlags::kIgnoreTargetDistanceY))
        d.y = 0.0f;
      else if (d.y > 300.0f)
        d.y *= 10.0f;
      r = glm::dot(d, d);
    }
  }

  const float leash = getLeashDistance(p_Component, p_Data);
  const glm::vec3 fromBase = actor->getWorldPosition() - p_Data->m_HomePosition;
  // A leash of zero or less means no limit. With a leash of 1000, an enemy 1200 from home gives
  // 1,440,000 against 1,000,000 and is out of it.
  const bool outOfLeash = leash > 0.0f && glm::dot(fromBase, fromBase) >= leash * leash;
  const bool leashBlocks = outOfLeash &&
                           (getBehaviorFlags(p_Component, p_Data) & SkillBasedFlags::kDontReturnToBaseOnMaxDistance) == 0u &&
                           p_Data->m_HomeCaptured && leash > 0.0f;
  if (!((target != nullptr || p_Data->m_Route != nullptr) && !leashBlocks))
  {
    // A running skill is allowed to finish before the enemy heads home; the check repeats on the
    // next frame.
    if (running != nullptr)
      return;
    if (!onReturnToBase(p_Component, p_Data, false, !outOfLeash) &&
        (p_Data->m_EnemyFlags & eEnemyAction::kReturnToBase) == 0u && p_Data->getState() != eEnemyState::ReturnToBase &&
        p_Data->getState() != eEnemyState::Dead)
    {
      Tessel::Core::LogManager::getDefaultLog()->logMessage(
          "plugin/src/VTBaseEnemyAIBehavior", "Vantrel::BaseEnemyAIBehavior::handleStateAttack", __LINE__, 2,
          Tessel::Foundation::String(actor->getName().getString()) +
              " can't return to base, returning to base not allowed. (Maybe Actorflag was forgotten?)");
    }
    return;
  }
  // An enemy with a route but no target passes the test above, yet has nothing to fight.
  // Everything below may use the target without a null check.
  if (target == nullptr)
    return;

  // What follows the frame's movement (the tracking, the chase, the strike decision, a
  // close-combat frame that allows no actions): backing off among team members, then the
  // custom camera settings of the running skill.
  auto afterMovement = [&]() {
    backOffAmongTeam(p_Component, p_Data, target);
    updateCustomCameraSettings(p_Data, p_Component);
  };

  // Engage.
  if (!p_KeepStrikeWait)
    p_Data->m_StrikeTimer = 99.0f;
  Tessel::Core::CharacterStatsComponent* targetStats = p_Data->targetStats.getLive();
  // An opponent that died or may not be attacked ends the fight, but a skill already running holds
  // the switch to Idle back until it is over.
  if (targetStats != nullptr && (!targetStats->getAttackable() || targetStats->getHealth() <= 0.0f))
  {
    if (running == nullptr)
      changeState(p_Data, eEnemyState::Idle, p_Component);
    return;
  }
  // The wait shortens with the rate at which the enemy's combined stats let its attacks come.
  const float attackRate = Tessel::Core::CharacterStatsComponent::ms_CombineStatsInfos.getRate(p_Data->ownStats.getLive());
  // An interval of 3 seconds at a rate of 1.5 gives a wait of 2. The lower bound avoids a division
  // by zero and turns a rate of zero into a practically endless wait.
  const float wait = computeNextStrikeInterval(p_Data) / std::max(attackRate, 1e-6f);
  p_Data->m_TimeToNextStrike = wait - p_Data->m_StrikeTimer;
  // With no skill allowed there is nothing to strike with, so the remaining time is pinned at one
  // second each frame. Within the strike distance this keeps the enemy circling instead of
  // reaching the strike code.
  if (p_Data->AllowedSkills == 0u && hasFlag(SkillBasedFlags::kTrackTargetDuringStrikeInterval))
    p_Data->m_TimeToNextStrike = 1.0f;
  updateLostSightFollow(p_Data, p_Seconds);
  const float maxStrike = getMaxStrikeDistance(p_Component, p_Data);
  p_Data->m_WaitingForStrike = p_Data->m_TimeToNextStrike > 0.0f &&
                           hasFlag(SkillBasedFlags::kTrackTargetDuringStrikeInterval) && r < maxStrike * maxStrike;
  // trackTarget clears the follow target, which would cancel the pursuit of an opponent long out
  // of sight. Waiting is switched off here so that the pursuit can go on.
  if (controller->m_FollowMode == 1u && actorState == EnemyActorState::kFollowing &&
      p_Data->lostSightTime >= kLostSightFollowDelay && !p_Data->CanSeeCurrentEnemy)
    p_Data->m_WaitingForStrike = false;
  if (actorState == 5u || actorState == 6u || actorState == 7u)
    p_Data->m_WaitingForStrike = false;

  if (p_Data->m_WaitingForStrike)
  {
    trackTarget(p_Component, p_Data, p_Seconds, r);
    afterMovement();
    return;
  }
  // A maximum distance of zero switches the chase off altogether. Any other value sends the enemy
  // after a target at or beyond it, and none of the close-combat code runs that frame.
  if (m_RangeTimerMaxDistance != 0.0f && r >= m_RangeTimerMaxDistance * m_RangeTimerMaxDistance)
  {
    // Chase.
    p_Data->lostSightFollowArmed = false;
    p_Data->lostSightFollowTimer = 0.0f;
    const bool tracking = hasFlag(SkillBasedFlags::kTrackTargetDuringStrikeInterval);
    const bool moving = glm::dot(p_Data->moveDirection, p_Data->moveDirection) >= 1e-12f;
    if (tracking)
    {
      // Keep the strafe going while closing in.
      if (auto* movement = controller->getMovementInstanceController())
      {
        movement->setTrackedObject(target);
        movement->_setLastMovement(p_Data->moveDirection);
      }
      p_Data->m_WaitingForStrike = true;
      if (moving)
        controller->setMoveDirection(localToWorldDirection(*actor, p_Data->moveDirection),
                                     controller->getCurrentMoveSpeed(), 2);
      p_Data->moveDirectionTime += p_Seconds;
    }
    if (hasFlag(SkillBasedFlags::kFollowTarget))
    {
      // An enemy that strafes finishes the time set for its present direction before it turns to
      // the chase; one without tracking chases at once.
      if (!tracking || p_Data->moveDirectionTime > p_Data->moveDirectionDuration)
      {
        Tessel::Core::PathFinder* finder = Tessel::Core::PathFinder::getInstance();
        if (finder->getNodeCount() == 0u || finder->isReachable(actor->getWorldPosition(), target->getWorldPosition()))
        {
          if (controller->getActorState() == EnemyActorState::kMoving && moving)
          {
            // The strafe gives way to the chase.
            p_Data->moveDirection = glm::vec3(0.0f);
            // The locked variant uses the largest float, so the duration never runs out by itself.
            // Otherwise the cleared direction is held for 2.5 seconds.
            p_Data->moveDirectionDuration =
                hasFlag(SkillBasedFlags::kTrackDirectionLocked) ? 3.4028235e38f : 2.5f;
            p_Data->moveDirectionTime = 0.0f;
            controller->setMoveDirection(glm::vec3(0.0f), 0.0f, 2);
            controller->stop(false, false);
          }
          controller->setFollowTarget(target);
          // The version without arguments serves only as a switch: a configured speed above zero
          // means the follow speed is managed here. The value passed on comes from the overload
          // that takes this enemy's data.
          if (SkillBasedAIBehavior::getFollowSpeed() > 0.0f)
            controller->setFollowSpeed(getFollowSpeed(p_Component, p_Data));
          controller->setFollowDistance(getFollowDistance(p_Component, p_Data));
        }
        else
        {
          // The flag is read near the top of the next frame, where a standing or following enemy
          // with a navmesh moves on to TargetUnreachable.
          p_Data->targetPosReachable = false;
          controller->setFollowTargetName(Name32::Blank);
        }
      }
    }
    else
    {
      faceTarget(p_Data);
    }
    p_Data->chaseTimer += p_Seconds;
    afterMovement();
    return;
  }
  if (!allowsActions(controller) || (running != nullptr && !running->hasReachedMinSkillStateDuration()))
  {
    afterMovement();
    return;
  }

  // Close combat. A transition the body plays through (other than the turn's) holds it.
  if (auto* skeleton = actor->findComponent<Tessel::Core::SkeletalAnimationComponent>())
  {
    const Name32 transition = skeleton->getAnimationSystem().getTransitionAnimationName();
    if (transition.valid() && transition != kCombatTransitionA && transition != kCombatTransitionB)
      return;
  }
  // Taken afresh because d may have had its height removed or multiplied by ten, which suits range
  // tests but not facing the target.
  const glm::vec3 toTarget = target->getWorldPosition() - actor->getWorldPosition();
  if (hasFlag(SkillBasedFlags::kMovementCustomHandled))
  {
    // Yaw on the controller is in degrees, so the radians are converted first. Wrapping the
    // difference matters: 270 wanted against -90 held differs by 360, wraps to 0, and causes no
    // turn.
    const float desired = glm::degrees(yawAlongGround(toTarget));
    if (std::fabs(wrappedDegrees(desired - controller->m_CurrentYaw)) > 0.01f)
    {
      controller->setDesiredYaw(desired);
      controller->animateTowardsDesiredYaw(p_Seconds, 0.5f, true);
    }
  }
  // Roam after an attack: walk off to a point about the target, then wait until the roam ends.
  if (hasFlag(SkillBasedFlags::kRoamAfterEachAttack) && (p_Data->m_EnemyFlags & eEnemyAction::kRoaming) != 0u)
  {
    // The countdown also encodes the phase. A strike sets it to -2, which asks for a roam;
    // starting the walk sets -1.9; it then rises with time, and at -1 or more, about 0.9 seconds
    // later, fighting resumes.
    if (p_Data->m_RoamCountdown < -1.0f && p_Data->m_RoamCountdown > -2.0f)
    {
      p_Data->m_RoamCountdown += p_Seconds;
      return;
    }
    if (p_Data->m_RoamCountdown <= -2.0f)
    {
      // Two statements: the order of a constructor's arguments is unspecified, and the draws must
      // come in one order (x, then z) on every compiler.
      const float offsetX = randomUnit() * 500.0f - 250.0f;
      const float offsetZ = randomUnit() * 500.0f - 250.0f;
      const glm::vec3 offset(offsetX, 0.0f, offsetZ);
      // With range limits of 200 and 1000 the two distances are max(280, 700) = 700 and 900.
      // Staying under the maximum keeps the enemy from falling straight into the chase branch.
      controller->moveAwayFrom(target, std::max(m_RangeTimerMinDistance * 1.4f, m_RangeTimerMaxDistance * 0.7f),
                               m_RangeTimerMaxDistance * 0.9f, m_WalkSpeed, true, true, 1.0f, offset, false);
      p_Data->m_RoamCountdown = -1.9f;
      return;
    }
  }
  p_Data->chaseTimer = 0.0f;
  // Still turning toward a target not yet at arm's length: keep turning before striking.
  if (controller->isTurning(glm::radians(m_AttackTurnTolerance)) && actorState != EnemyActorState::kStanding &&
      actorState != 5u && actorState != 6u && actorState != 7u &&
      r > 1.2f * m_RangeTimerMinDistance * m_RangeTimerMinDistance)
  {
    // This applies beyond about 1.1 times the minimum range, since the factor 1.2 acts on the
    // square: a minimum of 200 gives 48,000, or roughly 219 units. Closer than that, the enemy may
    // strike while it is still turning.
    const float length = glm::length(toTarget);
    controller->turnTo(yawAlongGround(length > 1e-6f ? toTarget / length : toTarget));
    afterMovement();
    return;
  }
  if ((p_Data->m_EnemyFlags & eEnemyAction::kPotions) != 0u)
  {
    Tessel::Core::CharacterStatsComponent* stats = p_Data->ownStats.getLive();
    // Health is compared as a fraction, so this means under a third. The target must be more than
    // 400 units away (160,000 squared) and ten seconds must have passed. The random draw comes
    // after the health test, so a healthy enemy does not consume one.
    if (stats != nullptr && stats->getHealth() < 0.33f && randomUnit() > 0.5f && r > 160000.0f &&
        p_Data->timeSincePotion > 10.0f)
    {
      // The timer restarts before the skill is looked up, so a potion that cannot be found also
      // waits ten seconds before the next try, and the frame ends either way.
      p_Data->timeSincePotion = 0.0f;
      if (Tessel::Core::Skill* potion = Tessel::Core::SkillManager::getInstance()->getSkillByName(kPotionSkill))
        controller->activateSkill(potion, true, Name32::Blank, 0u, Name32::Blank, 1.0f, 1.0f, nullptr);
      return;
    }
  }
  if ((actorState == 6u || actorState == 7u) && (p_Data->m_EnemyFlags & eEnemyAction::kPlungeAttack) != 0u &&
      tryPlungeAttack(p_Component, p_Data))
    return;
  // Enemies without the tracking flag never enter the waiting branch above, so they spend their
  // strike interval here, following or facing the target until the timer catches up with the wait.
  if (wait > p_Data->m_StrikeTimer || isStrikePointOffScreen(*actor, *target) || controller->isBeingHit())
  {
    // No strike: keep after the target at the follow speed, noting when it cannot be reached.
    if (hasFlag(SkillBasedFlags::kFollowTarget))
      followTargetIfReachable(p_Component, p_Data, target);
    else
    {
      faceTarget(p_Data);
    }
    afterMovement();
    return;
  }
  // Strike.
  const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
  // The angle is measured from straight up and shifted by 90 degrees, so a level target gives 0
  // and one as high as it is far gives -45; the sign is dropped below. Because d is used, the
  // exaggerated height counts: 400 up at 1000 away is judged as 4000 up, about 76 degrees instead
  // of 22.
  const float elevation = std::atan2(horizontal, d.y) - glm::half_pi<float>();
  const bool elevationAllowed = std::fabs(glm::degrees(elevation)) <= m_AttackAngleLimit;
  Tessel::Core::Skill* skill = selectAttackSkill(p_Component, p_Data, r);
  if (skill != nullptr)
    p_Data->strikeDelay = -1.0f;
  // HasUsableSkill has just been rewritten by selectAttackSkill, so this test must stay after that
  // call.
  if (skill == nullptr && !p_Data->HasUsableSkill && p_Data->m_TimeToNextStrike < 1e-6f &&
      hasFlag(SkillBasedFlags::kTrackTargetDuringStrikeInterval) &&
      r < SkillBasedAIBehavior::getFollowDistance() * SkillBasedAIBehavior::getFollowDistance())
  {
    // Nothing to strike with this close: keep circling for another second.
    p_Data->m_TimeToNextStrike = 1.0f;
    // The next frame recomputes the remaining time from the timer, so the timer has to be moved
    // back too. A wait of 3 sets it to 2 and leaves one second; a wait of 0.5 sets it to 0 and
    // leaves only that half second.
    p_Data->m_StrikeTimer = std::max(wait - 1.0f, 0.0f);
    p_Data->m_WaitingForStrike = true;
  }
  // Called on every strike attempt, with or without a skill, so that success disarms the
  // lost-sight pursuit and failure on a hidden target arms it.
  armLostSightFollow(p_Data, skill != nullptr);
  const bool groupRefuses = skill != nullptr && p_Data->m_GroupController != nullptr &&
                            !p_Data->m_GroupController->isSkillAllowed(p_Data, skill);
  if (skill == nullptr)
  {
    // Nothing to strike with: close in on the target meanwhile.
    if (hasFlag(SkillBasedFlags::kFollowTarget))
      followTargetIfReachable(p_Component, p_Data, target);
    else
      faceTarget(p_Data);
    afterMovement();
    return;
  }
  // Restarting partway through the interval spreads out the next attempts of enemies held back
  // together. With a wait of 4 and a draw of 0.25 the timer becomes 1, leaving 3 seconds.
  if (!elevationAllowed || groupRefuses)
  {
    // Held back by the group or the target's elevation: wait a random part of the interval.
    p_Data->m_StrikeTimer = wait * randomUnit();
    afterMovement();
    return;
  }
  if (hasFlag(SkillBasedFlags::kFollowTarget))
    followTargetIfReachable(p_Component, p_Data, target);
  else if (!hasFlag(SkillBasedFlags::kMovementCustomHandled))
    faceTarget(p_Data);
  Tessel::Core::SkillInstance* instance = activateSkill(p_Component, p_Data, skill, true, false, 0u, target);
  // The wait starts over even when no skill instance came back, so a failed activation is not
  // repeated on the very next frame.
  p_Data->m_StrikeTimer = 0.0f;
  // The strafe is cancelled only if the skill really started. A duration of zero lets trackTarget
  // choose a new direction as soon as it runs again.
  if (instance != nullptr && glm::dot(p_Data->moveDirection, p_Data->moveDirection) >= 1e-12f)
  {
    p_Data->moveDirection = glm::vec3(0.0f);
    p_Data->moveDirectionDuration = 0.0f;
    controller->setMoveDirection(glm::vec3(0.0f), 0.0f, 2);
  }
  if (hasFlag(SkillBasedFlags::kRoamAfterEachAttack))
    p_Data->m_RoamCountdown = -2.0f;
  // A melee strike out of reach keeps the body closing in; any other strike stands.
  const bool closingIn = r > m_RangeTimerMinDistance * m_RangeTimerMinDistance &&
                         r > controller->getFollowDistance() * controller->getFollowDistance() &&
                         !hasFlag(SkillBasedFlags::kRanged);
  // Closing in needs all three conditions: beyond the minimum range, beyond the follow distance,
  // and not a ranged enemy. With limits of 200 and 300, a melee enemy at 350 keeps moving during
  // the strike, while one at 250 stops.
  if (!closingIn)
    controller->stop(false, controller->getActorState() == EnemyActorState::kFollowing);
  afterMovement();
}

// Makes an enemy in a team step backwards when it crowds the target, and stops it once it has
// regained the close follow distance. It runs after the frame's movement so that its orders
// replace those given earlier in the frame.
void BaseEnemyAIBehavior::backOffAmongTeam(AIComponent* p_Component, Data* p_Data, GameObject* p_Target)
{
  if (!hasFlag(SkillBasedFlags::kCanTeamUpOtherEnemies) || !(p_Data->m_CloseFollowDistance > 0.0f) ||
      p_Target == nullptr || p_Data->teamMembers.empty())
    return;
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* actor = p_Data->getActorGameObject();
  if (controller == nullptr || actor == nullptr)
    return;
  const glm::vec3 back(0.0f, 0.0f, 1.0f);
  const glm::vec3 fromTarget = actor->getWorldPosition() - p_Target->getWorldPosition();
  const float squared = glm::dot(fromTarget, fromTarget);
  // Starting and stopping use different limits to prevent jitter. With a follow distance of 500,
  // backing off starts between 50 and 400 units and ends at 500; between 400 and 500 whatever was
  // going on continues. The factors 0.01 and 0.64 are the squares of 0.1 and 0.8.
  const float reach = p_Data->m_CloseFollowDistance * p_Data->m_CloseFollowDistance;
  // The exact comparison works because the direction is assigned from the same constant, never
  // computed. It limits the stop to enemies moving straight back, so other strafes are left alone.
  if (squared >= reach && p_Data->moveDirection == back)
  {
    p_Data->moveDirection = glm::vec3(0.0f);
    controller->setActorState(EnemyActorState::kStanding, false, Name32::Blank, nullptr, Name32::Blank);
  }
  // Too close among the team (between a tenth and four fifths of the follow distance): step
  // back facing the target, where the body has a walk backwards of its own.
  if (squared >= 0.010000001f * reach && squared < 0.64000005f * reach &&
      controller->getActorState() != EnemyActorState::kExecutingSkill &&
      hasDistinctReverseMoveAnimation(p_Component, p_Data))
  {
    controller->setActorState(EnemyActorState::kMoving, false, Name32::Blank, nullptr, Name32::Blank);
    // moveDirection is kept in the actor's local frame, where +z is backwards, while
    // setMoveDirection below receives a world direction pointing away from the target.
    p_Data->moveDirection = back;
    const float length = glm::length(fromTarget);
    const glm::vec3 away = length > 1e-6f ? fromTarget / length : glm::vec3(0.0f);
    controller->setMoveDirection(away, getTrackingSpeed(p_Component, p_Data), 2);
    if (auto* movement = controller->getMovementInstanceController())
    {
      movement->setTrackedObject(p_Target);
      movement->_setLastMovement(back);
    }
  }
}

// Sets the follow target, speed and distance even when the target is unreachable; in that case it
// also clears targetPosReachable, which handleStateAttack acts on later. It never sets the flag
// back to true. The controller, actor and target must not be null, which its caller has already
// checked.
void BaseEnemyAIBehavior::followTargetIfReachable(AIComponent* p_Component, Data* p_Data, GameObject* p_Target)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* actor = p_Data->getActorGameObject();
  Tessel::Core::PathFinder* finder = Tessel::Core::PathFinder::getInstance();
  if (finder->getNodeCount() != 0u && !finder->isReachable(actor->getWorldPosition(), p_Target->getWorldPosition()))
    p_Data->targetPosReachable = false;
  controller->setFollowTarget(p_Target);
  if (SkillBasedAIBehavior::getFollowSpeed() > 0.0f)
    controller->setFollowSpeed(getFollowSpeed(p_Component, p_Data));
  controller->setFollowDistance(getFollowDistance(p_Component, p_Data));
}

// Projects a point from the actor toward the target, m_AttackTurnSetting units along, and asks the
// active camera whether it is visible. A negative setting disables the test, and without a camera
// the point counts as on screen, so strikes are not blocked.
bool BaseEnemyAIBehavior::isStrikePointOffScreen(const GameObject& p_Actor, const GameObject& p_Target) const
{
  if (m_AttackTurnSetting < 0)
    return false;
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  GameObject* cameraObject = level != nullptr ? level->getActiveCamera() : nullptr;
  auto* camera = cameraObject != nullptr ? cameraObject->findComponent<Tessel::Core::CameraComponent>() : nullptr;
  if (camera == nullptr)
    return false;
  const glm::vec3 toTarget = p_Target.getWorldPosition() - p_Actor.getWorldPosition();
  const float length = glm::length(toTarget);
  const glm::vec3 direction = length > 1e-6f ? toTarget / length : glm::vec3(0.0f);
  return !camera->isVisible(p_Actor.getWorldPosition() + direction * static_cast<float>(m_AttackTurnSetting));
}

void BaseEnemyAIBehavior::updateLostSightFollow(Data* p_Data, float p_Seconds)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  // Seeing the target restarts the count but leaves the follow armed, so a target that slips away
  // again has to stay hidden for the full delay.
  if (controller->m_FollowTargetVisible && p_Data->lostSightFollowTimer > 0.0f)
    p_Data->lostSightFollowTimer = 0.0f;
  // Time accumulates only after armLostSightFollow has armed it, and not once mode 1 is already in
  // use. The visibility test makes the delay cover unbroken absence.
  if (!p_Data->lostSightFollowArmed || p_Data->lostSightFollowActive || controller->m_FollowMode == 1u ||
      (p_Data->m_EnemyFlags & eEnemyAction::kCanSeeCurrentEnemy) == 0u || controller->m_FollowTargetVisible)
    return;
  p_Data->lostSightFollowTimer += p_Seconds;
  if (p_Data->lostSightFollowTimer > kLostSightFollowDelay)
  {
    // Setting the active flag together with the mode lets handleStateAttack undo this exact change
    // when the target is seen again.
    p_Data->lostSightFollowActive = true;
    controller->m_FollowMode = 1u;
    p_Data->lostSightFollowArmed = false;
  }
}

// Arms the delayed pursuit when no skill could be chosen for a hidden target. In every other case
// it clears whatever was armed or counted, so the delay starts from zero next time.
void BaseEnemyAIBehavior::armLostSightFollow(Data* p_Data, bool p_HasSkill)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  const bool eligible = !p_Data->lostSightFollowActive && controller->m_FollowMode != 1u &&
                        (p_Data->m_EnemyFlags & eEnemyAction::kCanSeeCurrentEnemy) != 0u;
  if (eligible && !p_HasSkill && !controller->m_FollowTargetVisible)
  {
    p_Data->lostSightFollowArmed = true;
    return;
  }
  if (p_HasSkill || p_Data->lostSightFollowArmed || p_Data->lostSightFollowTimer > 0.0f)
  {
    p_Data->lostSightFollowArmed = false;
    p_Data->lostSightFollowTimer = 0.0f;
  }
}

// Tries to chain the running skill into a follow-up. Outside the combo window or out of reach it
// returns without touching chosenSkillFlag, so the choice stays open; once the window is open and
// nothing could be started, it clears the flag and the caller may release the skill.
void BaseEnemyAIBehavior::continueCombo(AIComponent* p_Component, Data* p_Data, float p_SquaredDistance,
                                        Tessel::Core::SkillInstance* p_Running)
{
  const float maxStrike = m_RangeTimerMaxDistance;
  const bool inReach = maxStrike == 0.0f || p_SquaredDistance <= maxStrike * maxStrike;
  if (!p_Data->chosenSkillFlag || !inReach || !p_Running->isInComboTimeWindow())
    return;
  Tessel::Core::Skill* current = p_Running->getSkill();
  // A running skill that is not among the behaviour's entries keeps a chance of 1, so its combo is
  // not left to luck.
  float chance = 1.0f;
  for (uint32_t index = 0u; index < SkillEntry.getElementsCount(); ++index)
  {
    const auto* entry = static_cast<const AIBehaviorSkillEntry*>(SkillEntry.getElement(index));
    if (entry != nullptr && entry->skill == current)
    {
      chance = entry->ComboProbability;
      break;
    }
  }
  const bool fromList = (current->m_Flags2 & 0x40000000u) != 0u;
  const bool shuffle = (current->m_Flags2 & 0x200u) != 0u;
  // Wrapping the single default in an array lets one loop serve both the list and the default
  // case.
  const Name32 defaultNext[1] = {current->getNextSkillInComboDefault()};
  const Name32* names = fromList ? current->m_NextSkillsInCombo : defaultNext;
  const uint32_t count = fromList ? Tessel::Core::Skill::kNextSkillInComboCount : 1u;
  for (uint32_t index = 0u; index < count; ++index)
  {
    if (!names[index].valid())
      continue;
    Tessel::Core::Skill* next = chooseSkill(p_Component, p_Data, names[index], shuffle);
    // Each valid name gets its own draw, so several follow-ups raise the overall odds: at a chance
    // of 0.5, two names that can both be started give 0.75 in total.
    if (next == nullptr || chance < randomUnit())
      continue;
    if (activateSkillByName(p_Component, p_Data, next->getName(), false, false, 0u, p_Running->getTarget()) != nullptr)
    {
      p_Data->m_StrikeTimer = 0.0f;
      if (hasFlag(SkillBasedFlags::kRoamAfterEachAttack))
        p_Data->m_RoamCountdown = -2.0f;
      return;
    }
  }
  p_Data->chosenSkillFlag = false;
}

// Moves the enemy about its target while it waits for the next strike: it picks or keeps a local
// direction, checks it against obstacles, derives a speed from the distance and then gives the
// controller a single order, to strafe, run at the target or turn on the spot.
void BaseEnemyAIBehavior::trackTarget(AIComponent* p_Component, Data* p_Data, float p_Seconds, float p_SquaredDistance)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* actor = p_Data->getActorGameObject();
  GameObject* target = p_Data->getTargetGameObject();
  // Following and strafing would both steer the body, so the follow is dropped first and set again
  // only if the enemy decides to run straight at the target.
  controller->setFollowTarget(nullptr);
  // The movement faces the target while the actor moves about it.
  if (auto* movement = controller->getMovementInstanceController(); movement != nullptr && target != nullptr)
  {
    movement->setTrackedObject(target);
    movement->m_Tracking = true;
    movement->m_TrackingFollowUp = false;
    movement->_setLastMovement(p_Data->moveDirection);
  }
  p_Data->moveDirectionTime += p_Seconds;
  const glm::vec3 heldDirection = p_Data->moveDirection;
  bool chosen = false;
  float speed = getCurrentMoveSpeed(p_Data);
  const uint32_t actorState = controller->getActorState();
  const bool mayChoose = !hasFlag(SkillBasedFlags::kMovementCustomHandled) &&
                         (actorState == EnemyActorState::kStanding || actorState == EnemyActorState::kMoving);
  // A new direction is due when the held one has used up its time or the body has no speed. The
  // time is then reset to exactly zero, which the end of this function reads as a sign of a fresh
  // choice.
  if (mayChoose && (p_Data->moveDirectionTime > p_Data->moveDirectionDuration || speed < 1e-6f))
  {
    findFreeDirections(p_Component, p_Data);
    speed = getMoveSpeed(p_Component, p_Data, false);
    p_Data->moveDirectionTime = 0.0f;
    chosen = true;
  }
  const float tracking = TrackingDistance;
  const bool moving = glm::dot(p_Data->moveDirection, p_Data->moveDirection) >= 1e-12f;
  if (p_SquaredDistance > tracking * tracking && moving)
  {
    p_Data->moveDirection = glm::vec3(0.0f);
    p_Data->moveDirectionDuration = 0.0f;
    controller->setMoveDirection(glm::vec3(0.0f), 0.0f, 2);
  }
  // Too close to walk straight at the target: step aside instead.
  if (p_SquaredDistance < 22500.0f && p_Data->moveDirection == glm::vec3(0.0f, 0.0f, -1.0f))
  {
    // Under 150 units (22,500 squared) the forward step is dropped. A random side is taken only if
    // both are allowed; otherwise the direction stays zero and the enemy does not advance.
    p_Data->moveDirection = glm::vec3(0.0f);
    const uint32_t allowed = getAllowedTrackingDirections(p_Data);
    if ((allowed & TrackingDirection::kLeft) != 0u && (allowed & TrackingDirection::kRight) != 0u)
      p_Data->moveDirection.x = randomUnit() > 0.5f ? 1.0f : -1.0f;
  }
  glm::vec3 world = localToWorldDirection(*actor, p_Data->moveDirection);
  if (std::fabs(p_Data->moveDirection.x) > 1e-6f)
    keepDistanceWhileCircling(p_Data, speed, p_Seconds, world);

  p_Data->directionProbeTimer += p_Seconds;
  if (p_Data->directionProbeTimer > p_Data->directionProbeInterval &&
      glm::dot(p_Data->moveDirection, p_Data->moveDirection) >= 1e-12f)
  {
    glm::vec3 probe = world;
    glm::vec3 ground = world;
    // A direction is given up only if it is both blocked and without navmesh; either one alone is
    // tolerated.
    if (isDirectionBlocked(p_Component, p_Data, 100.0f, probe, 0) &&
        !hasNavmeshInDirection(p_Component, p_Data, ground))
    {
      // Drop the blocked direction for this choice only.
      uint32_t bit = 0u;
      const glm::vec3& local = p_Data->moveDirection;
      if (local.z < -0.5f)
        bit = TrackingDirection::kFront;
      else if (local.z > 0.5f)
        bit = TrackingDirection::kBack;
      else if (local.x < -0.5f)
        bit = TrackingDirection::kLeft;
      else if (local.x > 0.5f)
        bit = TrackingDirection::kRight;
      // The behaviour's mask and this enemy's override are both narrowed for one call and then
      // restored. No return may be added in between, or the direction would stay forbidden for
      // later choices. With no matching bit both masks are unchanged.
      const uint32_t savedBehaviour = AllowedTrackingDirections;
      const uint8_t savedOverride = p_Data->AllowedTrackingDirectionsOverride;
      AllowedTrackingDirections &= ~bit;
      p_Data->AllowedTrackingDirectionsOverride = static_cast<uint8_t>(savedOverride & ~bit);
      findFreeDirections(p_Component, p_Data);
      AllowedTrackingDirections = savedBehaviour;
      p_Data->AllowedTrackingDirectionsOverride = savedOverride;
      if (glm::dot(p_Data->moveDirection, p_Data->moveDirection) >= 1e-12f)
      {
        speed = getMoveSpeed(p_Component, p_Data, false);
        world = localToWorldDirection(*actor, p_Data->moveDirection);
      }
      else
      {
        world = glm::vec3(0.0f);
      }
    }
    glm::vec3 proposal(0.0f);
    validateMoveDirection(p_Component, p_Data, proposal);
    // A zero proposal means there is nothing to change, and one equal to the present direction is
    // ignored so that it does not restart the direction's time.
    if (glm::dot(proposal, proposal) >= 1e-12f && glm::length(proposal - p_Data->moveDirection) > 1.1920929e-7f)
    {
      p_Data->moveDirection = proposal;
      p_Data->moveDirectionTime = 0.0f;
      world = localToWorldDirection(*actor, p_Data->moveDirection);
    }
    p_Data->directionProbeTimer = 0.0f;
  }
  if (chosen || p_Data->moveDirection != heldDirection)
    Tessel::Core::CombatReport::aiMovementChosen(actor, aiMovementName(p_Data->moveDirection), target);

  const float follow = getFollowDistance(p_Component, p_Data);
  // With a tracking distance of 800 and a follow distance of 300, an enemy at 1000 uses the follow
  // speed, and one at 500 uses the tracking speed unless the target is out of strike range. At 200
  // the speed found earlier stays.
  if (tracking > follow && speed > 0.0f)
  {
    const float modifier = p_Data->getMoveSpeedModifier();
    if (p_SquaredDistance > tracking * tracking)
      speed = modifier * SkillBasedAIBehavior::getFollowSpeed();
    else if (p_SquaredDistance > follow * follow)
      speed = modifier * (p_Data->m_TargetOutOfStrikeRange ? SkillBasedAIBehavior::getFollowSpeed() : TrackingSpeed);
  }
  if (hasFlag(SkillBasedFlags::kMovementCustomHandled))
    return;
  if (glm::dot(world, world) >= 1e-12f && speed > 1e-6f)
  {
    if (p_SquaredDistance > follow * follow && p_SquaredDistance < tracking * tracking)
    {
      // A value of -1 means not yet drawn. Keeping the draw makes the choice between running and
      // circling last, instead of being rolled again every frame.
      if (p_Data->sharedRandomDraw == -1.0f)
        p_Data->sharedRandomDraw = randomUnit();
      // The run happens when the draw exceeds m_DirectMoveChance, so a higher setting makes it
      // rarer: at 0.7 a draw of 0.8 runs and one of 0.5 keeps strafing.
      if (p_Data->sharedRandomDraw > m_DirectMoveChance && target != nullptr)
      {
        // Run straight at the target.
        controller->setFollowTarget(target);
        controller->setFollowSpeed(speed);
        return;
      }
    }
    else if (p_SquaredDistance >= tracking * tracking)
    {
      // Equality fails the test above, so an enemy coming back inside the tracking distance
      // strafes rather than runs, as long as the value is not reset to -1 first.
      p_Data->sharedRandomDraw = m_DirectMoveChance;
    }
    controller->setMoveDirection(world, speed, 2);
    return;
  }
  // A time of zero means the direction was chosen on this frame, so the order to halt is sent once
  // and not repeated while the enemy stands.
  if (p_Data->moveDirectionTime == 0.0f)
    controller->setMoveDirection(glm::vec3(0.0f), 0.0f, 2);
  float yaw = 0.0f;
  if (target != nullptr && controller->getYawToFace(target, yaw, 0u, true))
    controller->setDesiredYaw(glm::degrees(yaw));
  controller->updateTurnDirection(true);
}

// Chooses the skill for this strike, or null for none. The mana-restoring skill is tried first;
// then the entries are filtered by range, permission, cooldown, usability and aim, and one of the
// rest is drawn by weight. It also updates HasUsableSkill, and may restart the strike timer when
// an attack is skipped.
Tessel::Core::Skill* BaseEnemyAIBehavior::selectAttackSkill(AIComponent* p_Component, Data* p_Data,
                                                            float p_SquaredDistance)
{
  updateSkillEntries(p_Data);
  p_Data->HasUsableSkill = false;
  if (m_RestoreSkillName.valid() && m_RestoreManaThreshold > 0)
  {
    if (Tessel::Core::CharacterStatsComponent* stats = p_Data->ownStats.getLive())
    {
      const float missing = static_cast<float>(m_RestoreManaThreshold - stats->getManaAbsolute());
      // The chance grows with the missing mana: a threshold of 100 with 60 left gives 0.4 + 0.25 =
      // 0.65. Exactly at the threshold it is 0.25, and above it the skill is not considered.
      if (missing >= 0.0f && randomUnit() <= std::min(missing / static_cast<float>(m_RestoreManaThreshold) + 0.25f, 1.0f))
      {
        Tessel::Core::Skill* skill = Tessel::Core::SkillManager::getInstance()->getSkillByName(m_RestoreSkillName);
        if (skill != nullptr && p_SquaredDistance > skill->getTargetDistanceMin() * skill->getTargetDistanceMin())
          return skill;
      }
    }
  }
  GameObject* actor = p_Data->getActorGameObject();
  GameObject* target = p_Data->getTargetGameObject();
  // Within 100 units (10,000 squared) sight is not checked. Farther away a blocked view rules out
  // every entry, though not the mana skill handled above.
  if (hasFlag(SkillBasedFlags::kLineOfSightCheckWhenChoosingSkill) && p_SquaredDistance > 10000.0f)
  {
    GameObject* seen = target;
    if (seen != nullptr && seen->getName() == kPlayerPartTarget && Tessel::Core::Application::hasInstance())
      seen = Tessel::Core::Application::getInstance()->getPlayer(0u);
    if (actor == nullptr || seen == nullptr || !actor->canSee(seen, glm::vec3(0.0f, 150.0f, 0.0f), glm::vec3(0.0f, 100.0f, 0.0f)))
      return nullptr;
  }
  struct Candidate
  {
    Tessel::Core::Skill* skill;
    float weight;
  };
  std::vector<Candidate> candidates;
  float total = 0.0f;
  for (uint32_t index = 0u; index < SkillEntry.getElementsCount(); ++index)
  {
    auto* entry = static_cast<AIBehaviorSkillEntry*>(SkillEntry.getElement(index));
    if (entry == nullptr || entry->skill == nullptr)
      continue;
    Tessel::Core::Skill* skill = entry->skill;
    const float maximum = skill->getTargetDistanceMax();
    const float minimum = skill->getTargetDistanceMin();
    // A maximum of zero means no upper limit, while the minimum applies in any case.
    if ((maximum * maximum >= 1e-6f && p_SquaredDistance > maximum * maximum) || p_SquaredDistance < minimum * minimum)
      continue;
    // Each entry has one bit in the mask, chosen by its index modulo 32, so entry 32 shares the
    // bit of entry 0.
    if ((p_Data->AllowedSkills & (1u << (index & 31u))) == 0u)
      continue;
    if (actor != nullptr && Tessel::Core::SkillManager::getInstance()->isOnCooldown(actor->getName(), skill->getName(), 0u))
      continue;
    if (!isSkillEntryUsable(p_Data, skill) || (actor != nullptr && target != nullptr && !isAimedAtTarget(*actor, *skill, *target)))
      continue;
    if (entry->SkillProbability > 0.0f)
    {
      candidates.push_back(Candidate{skill, entry->SkillProbability});
      total += entry->SkillProbability;
    }
  }
  // Weights adding up to less than 1 act as plain probabilities and leave room for no pick: with
  // 0.3 and 0.2, a draw of 0.4 takes the second and 0.8 takes none. Above 1 they are relative
  // shares of the total.
  const float pick = randomUnit() * std::max(total, 1.0f);
  float sum = 0.0f;
  for (const Candidate& candidate : candidates)
  {
    sum += candidate.weight;
    if (sum >= pick)
    {
      p_Data->HasUsableSkill = true;
      return candidate.skill;
    }
  }
  Tessel::Core::Skill* chosen = nullptr;
  // When the draw hit nothing, the first candidate in entry order is used unless attacks may be
  // skipped and no fallback buff exists. A skipped attack sets the strike timer to zero, so the
  // full wait runs again.
  if (hasFallbackBuff(p_Data, p_Component) || !hasFlag(SkillBasedFlags::kCanSkipAttacks))
    chosen = candidates.empty() ? nullptr : candidates.front().skill;
  else if (!candidates.empty())
    p_Data->m_StrikeTimer = 0.0f;
  p_Data->HasUsableSkill = chosen != nullptr;
  return chosen;
}

// Starts the plunge skill if the actor is above the target by no more than the maximum height and
// within the horizontal limit. Level with or below the target it declines. True means that the
// skill really started; on false the caller goes on to its ordinary strike checks.
bool BaseEnemyAIBehavior::tryPlungeAttack(AIComponent* p_Component, Data* p_Data)
{
  GameObject* actor = p_Data->getActorGameObject();
  GameObject* target = p_Data->getTargetGameObject();
  if (actor == nullptr || target == nullptr || !p_Data->m_PlungeSkillName.valid())
    return false;
  const glm::vec3 offset = actor->getWorldPosition() - target->getWorldPosition();
  const float horizontal = offset.x * offset.x + offset.z * offset.z;
  if (offset.y <= 0.0f || offset.y > p_Data->m_PlungeMaxHeight ||
      horizontal > p_Data->m_PlungeMaxHorizontalDistance * p_Data->m_PlungeMaxHorizontalDistance)
    return false;
  return activateSkillByName(p_Component, p_Data, p_Data->m_PlungeSkillName, true, false, 0u, nullptr) != nullptr;
}
} // namespace Vantrel
