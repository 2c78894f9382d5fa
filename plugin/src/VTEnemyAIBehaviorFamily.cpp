/*
 * Gives the enemy behaviours a shared set of steps for stance, reaction pauses, approach speed and
 * blocking. The functions keep no state of their own: they read and change the per-actor data and
 * the components of the actor passed in. The pause and approach steps advance an actor over time,
 * while the victim lookup, block test and hit functions serve the handling of a single blow.
 */
#include "VTEnemyAIBehaviorFamily.h"

#include "VTCombatHelper.h"

#include "TesselCoreCombat.h"
#include "TesselCoreSkeletalAnimationComponent.h"

namespace Vantrel::EnemyFamily
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Core::SkeletalAnimationComponent;
using Tessel::Foundation::Name32;

namespace
{
// The action hint of the calm stance, and the skill whose hits cannot be blocked.
const Name32 kCalmActionHint(0xD56A1EE9u);
// VTEnemyAIBehaviorCombatPrototype.cpp compares the same value in its counter test, so the two
// must change together.
const Name32 kUnblockableCooldownAlias(0xAA0F9F49u);
} // namespace

void applyActivationStance(AIComponent* p_Component, bool p_SetHint, float p_TurnSpringSmoothTime)
{
  if (p_SetHint)
  {
    if (auto* skeleton = actorComponent<SkeletalAnimationComponent>(p_Component))
      skeleton->setAnimationSelectorActionHint(kCalmActionHint);
  }
  if (auto* controller = actorComponent<ActorControllerComponent>(p_Component))
    controller->setTurnSpringSmoothTime(p_TurnSpringSmoothTime);
}

// Follows victim, AI component and behaviour data in turn and gives null as soon as one is absent,
// so callers need only test the result.
BaseEnemyAIBehaviorData* victimData(ActorControllerComponent* p_Victim)
{
  GameObject* victim = p_Victim != nullptr ? p_Victim->getGameObject() : nullptr;
  auto* ai = victim != nullptr ? victim->findComponent<AIComponent>() : nullptr;
  return ai != nullptr ? asEnemyData(ai->getAIBehaviorData()) : nullptr;
}

// Returns true while the pause lasts and also on the call that ends it, when the saved action hint
// is restored. With 0.05 seconds left and steps of 0.02, three calls return true, the third
// restoring the hint, and the fourth returns false.
bool runReactionPause(BaseEnemyAIBehaviorData* p_Data, float p_Seconds, bool p_RemoveActorFlag)
{
  if (p_Data == nullptr || !(p_Data->m_ReactionPauseTime > 0.0f))
    return false;
  p_Data->m_ReactionPauseTime -= p_Seconds;
  if (p_Data->m_ReactionPauseTime > 0.0f)
    return true;
  if (p_RemoveActorFlag)
  {
    if (ActorControllerComponent* controller = p_Data->getActorController())
      controller->removeActorFlags(8u);
  }
  GameObject* actor = p_Data->getActorGameObject();
  if (auto* skeleton = actor != nullptr ? actor->findComponent<SkeletalAnimationComponent>() : nullptr)
    skeleton->setAnimationSelectorActionHint(p_Data->m_SavedActionHint);
  return true;
}

void easeApproach(BaseEnemyAIBehavior& p_Behavior, AIComponent* p_Component, BaseEnemyAIBehaviorData* p_Data)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* actor = p_Data->getActorGameObject();
  if (controller == nullptr || actor == nullptr)
    return;
  const float speed = controller->getDesiredSpeed();
  if (speed > p_Behavior.SkillBasedAIBehavior::getTrackingSpeed())
  {
    GameObject* target = p_Data->getTargetGameObject();
    // Without a target the offset has length 1, which passes the band test below only if the
    // follow distance is under 1.
    glm::vec3 offset = target != nullptr ? target->getWorldPosition() - actor->getWorldPosition()
                                         : glm::vec3(0.0f, 0.0f, 1.0f);
    // Height counts tenfold upwards only: a target on a ledge is much harder to reach
    // than one below.
    if (p_Behavior.hasFlag(SkillBasedFlags::kIgnoreTargetDistanceY))
      offset.y = 0.0f;
    else if (offset.y > 300.0f)
      offset.y *= 10.0f;
    // The tenfold height starts above 300: a target 310 straight up counts as 3100 away, one at
    // 290 as 290.
    const float squared = glm::dot(offset, offset);
    const float tracking = p_Behavior.getTrackingDistance(p_Component, p_Data);
    const float follow = p_Behavior.getFollowDistance(p_Component, p_Data);
    // Slows the actor only between the two distances. With follow 200 and tracking 600, an offset
    // of 400 gives 160000, which lies between 40000 and 360000. A running skill keeps its speed.
    if (tracking > follow && speed > 0.0f && squared < tracking * tracking && squared > follow * follow &&
        !p_Data->m_TargetOutOfStrikeRange && controller->getCurrentSkillInstance() == nullptr)
      controller->setDesiredSpeed(p_Behavior.getTrackingSpeed(p_Component, p_Data) * p_Data->getMoveSpeedModifier());
  }
  // Outside the speed test on purpose of order: a moving actor whose strike is due starts
  // following even if its speed was left alone.
  if (controller->getActorState() == EnemyActorState::kMoving && !p_Data->m_WaitingForStrike &&
      p_Data->m_TimeToNextStrike < 0.0f)
    controller->setActorState(EnemyActorState::kFollowing, false, Name32::Blank, nullptr, Name32::Blank);
}

float plainFollowSpeed(const BaseEnemyAIBehavior& p_Behavior, BaseEnemyAIBehaviorData* p_Data)
{
  // The qualified call bypasses any override of getFollowSpeed in a derived behaviour.
  return p_Data->getMoveSpeedModifier() * p_Behavior.SkillBasedAIBehavior::getFollowSpeed();
}

bool isBlockableZone(uint32_t p_Zone)
{
  return p_Zone == 1u || p_Zone == 2u || p_Zone == 4u;
}

// All conditions must hold together, including both the behaviour's blocking flag and the actor's
// own kBlock bit. p_Data may be null and then gives false, but p_Victim is used before any test. A
// blow without a skill can still be blocked.
bool canBlockHit(const BaseEnemyAIBehavior& p_Behavior, BaseEnemyAIBehaviorData* p_Data, ActorControllerComponent* p_Victim,
                 GameObject* p_Attacker, Tessel::Core::SkillInstance* p_Skill, float p_BlockCooldown)
{
  const uint32_t state = p_Victim->getActorState();
  const uint32_t zone = ActorControllerComponent::getHitZone(p_Attacker, p_Victim->getGameObject(), false, nullptr);
  const Tessel::Core::Skill* skill = p_Skill != nullptr ? p_Skill->getSkill() : nullptr;
  return (state == 0u || state == 1u || state == 16u) && isBlockableZone(zone) && p_BlockCooldown <= 0.0f &&
         p_Data != nullptr && p_Data->hasLiveTarget() &&
         (skill == nullptr || skill->getCooldownAlias() != kUnblockableCooldownAlias) &&
         p_Behavior.hasFlag(SkillBasedFlags::kCanBlockAttacks) && (p_Data->m_EnemyFlags & eEnemyAction::kBlock) != 0u;
}

void handleHitWithPlainReaction(SkillBasedAIBehavior& p_Behavior, ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                                Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  // The type is set before the call so that the handler receives it, and the qualified name keeps
  // a derived override from being entered.
  p_Reaction.reactionType = 1;
  p_Behavior.SkillBasedAIBehavior::handleHitMessage(p_Victim, p_Attacker, p_Message, p_Entry, p_Skill, p_Reaction);
}

void processBlockedHit(Tessel::Core::GameMessage* p_Message, Tessel::Core::SkillInstance* p_Skill, GameObject* p_Attacker,
                       ActorControllerComponent* p_Victim, Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  if (p_Skill == nullptr || p_Skill->getSkill() == nullptr)
    return;
  CombatHelper::CombatantComponents attacker = CombatHelper::CombatantComponents::of(p_Attacker);
  CombatHelper::CombatantComponents victim = CombatHelper::CombatantComponents::of(p_Victim->getGameObject());
  CombatHelper::processBlockedHitMessage(p_Message, p_Skill, attacker, victim, p_Reaction);
}
} // namespace Vantrel::EnemyFamily
