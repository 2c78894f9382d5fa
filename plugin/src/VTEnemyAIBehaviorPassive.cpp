/*
 * Drives an enemy that turns on the spot towards its target and can block hits. A block cooldown
 * in the per-actor data ties the parts together: update counts it down, handleHitMessage passes it
 * to the block test, and a blocked hit or one particular reaction starts it again. The block
 * decision is taken before the hit is processed, and its consequences are applied afterwards.
 */
#include "VTEnemyAIBehaviorPassive.h"

#include "TesselCoreCombat.h"

#include <glm/trigonometric.hpp>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

const Name32 EnemyAIBehaviorPassive::kStanceBlockSkill(0xD07BB6B5u);

// Breaks off a skill when its cancel window is open and the distance to its target calls for it.
// The base update runs either way, also for a null instance.
bool EnemyAIBehaviorDataPassive::onSkillInstanceUpdate(Tessel::Core::SkillInstance* p_Instance, float p_Seconds)
{
  if (p_Instance != nullptr && p_Instance->isInsideCancelTimeWindow() &&
      p_Instance->shouldBeCanceledBecauseOfTargetDistance(p_Instance->getTarget()))
  {
    if (ActorControllerComponent* controller = getActorController())
      controller->deactivateSkill(p_Instance->getSkillName());
  }
  return BaseEnemyAIBehaviorData::onSkillInstanceUpdate(p_Instance, p_Seconds);
}

// Returns a pointer into the data so that callers can both read and write the cooldown. It is null
// for missing data or data of another type, so each caller tests it.
float* EnemyAIBehaviorPassive::blockCooldownOf(Tessel::Core::AIBehaviorData* p_Data)
{
  auto* data = dynamic_cast<EnemyAIBehaviorDataPassive*>(p_Data);
  return data != nullptr ? &data->m_BlockCooldown : nullptr;
}

bool EnemyAIBehaviorPassive::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  // If the AI is already active, the activation stance is applied here, before the base
  // initialises.
  if (p_Component != nullptr && p_Component->getAIActive())
    onActivate(p_Component, p_Data);
  return BaseEnemyAIBehavior::init(p_Component, p_Data);
}

void EnemyAIBehaviorPassive::faceTargetWhileStanding(BaseEnemyAIBehaviorData* p_Data)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* target = p_Data->getTargetGameObject();
  if (controller == nullptr || target == nullptr || controller->getActorState() != EnemyActorState::kStanding)
    return;
  float yaw = 0.0f;
  if (controller->getYawToFace(target, yaw, 0u, true))
  {
    // getYawToFace delivers radians and setDesiredYaw takes degrees, so 1.5708 becomes 90.
    controller->setDesiredYaw(glm::degrees(yaw));
    controller->updateTurnDirection(true);
  }
}

void EnemyAIBehaviorPassive::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  BaseEnemyAIBehaviorData* data = asEnemyData(p_Data);
  // While the reaction pause runs, the rest of the update is skipped, so the block cooldown stands
  // still too.
  if (data == nullptr || EnemyFamily::runReactionPause(data, p_Seconds, false))
    return;
  // The value may end slightly below 0, for example 0.01 minus 0.03 gives -0.02. The test for a
  // positive value then stops the countdown.
  if (float* cooldown = blockCooldownOf(p_Data); cooldown != nullptr && *cooldown > 0.0f)
    *cooldown -= p_Seconds;
  faceTargetWhileStanding(data);
  BaseEnemyAIBehavior::update(p_Component, p_Data, p_Seconds);
}

void EnemyAIBehaviorPassive::onActivate(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  EnemyFamily::applyActivationStance(p_Component, true, 0.2f);
}

bool EnemyAIBehaviorPassive::handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                              Tessel::Core::GameMessage* p_Message,
                                              Tessel::Core::GameMessageHitEntry* p_Entry,
                                              Tessel::Core::SkillInstance* p_Skill,
                                              Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  // Data, zone, block test and running skill are all read before the hit is processed, so they
  // describe the victim at the moment of impact. p_Victim must not be null.
  BaseEnemyAIBehaviorData* data = EnemyFamily::victimData(p_Victim);
  float* cooldown = blockCooldownOf(data);
  const float blockCooldown = cooldown != nullptr ? *cooldown : 0.0f;
  const uint32_t zone = ActorControllerComponent::getHitZone(p_Attacker, p_Victim->getGameObject(), false, nullptr);
  const bool canBlock = EnemyFamily::canBlockHit(*this, data, p_Victim, p_Attacker, p_Skill, blockCooldown);
  if (canBlock)
    p_Reaction.flags |= EnemyFamily::kReactionFlagBlocked;
  Tessel::Core::SkillInstance* running = p_Victim->getCurrentSkillInstance();
  const bool stance = p_Victim->getActorState() == EnemyActorState::kExecutingSkill && running != nullptr &&
                      running->getSkillName() == kStanceBlockSkill;
  // During the stance skill the hit zone alone decides, so a running cooldown doesn't prevent the
  // block.
  const bool blocked = stance ? EnemyFamily::isBlockableZone(zone) : canBlock;

  // The skill-based reaction hands the hit to the combat rules with the block mark already
  // set, so the hit is processed once and its reaction code stands in the reaction data.
  SkillBasedAIBehavior::handleHitMessage(p_Victim, p_Attacker, p_Message, p_Entry, p_Skill, p_Reaction);
  if (blocked)
  {
    EnemyFamily::processBlockedHit(p_Message, p_Skill, p_Attacker, p_Victim, p_Reaction);
    // Sets the timer half a second below the computed interval: an interval of 2.0 gives 1.5.
    if (data != nullptr)
      data->m_StrikeTimer = computeNextStrikeInterval(data) - 0.5f;
  }
  // Tested last because the reaction type is filled in by the calls above. The 6 seconds replace
  // any cooldown those calls left.
  if (p_Reaction.reactionType == 15 && cooldown != nullptr)
    *cooldown = 6.0f;
  return true;
}

bool EnemyAIBehaviorPassive::onHitBlocked(Data* p_Data)
{
  if (float* cooldown = blockCooldownOf(p_Data))
    *cooldown = 2.5f;
  return BaseEnemyAIBehavior::onHitBlocked(p_Data);
}

float EnemyAIBehaviorPassive::getFollowSpeed(AIComponent* p_Component, Data* p_Data)
{
  return EnemyFamily::plainFollowSpeed(*this, p_Data);
}
} // namespace Vantrel
