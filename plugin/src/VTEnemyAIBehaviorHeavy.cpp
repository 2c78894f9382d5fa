#include "VTEnemyAIBehaviorHeavy.h"

#include "VTCombatHelper.h"

#include "TesselCoreCombat.h"
#include "TesselMath2Util.h"

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;

bool EnemyAIBehaviorHeavy::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  if (p_Component != nullptr && p_Component->getAIActive())
    onActivate(p_Component, p_Data);
  return BaseEnemyAIBehavior::init(p_Component, p_Data);
}

void EnemyAIBehaviorHeavy::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  auto* data = familyData(p_Data);
  if (data == nullptr || EnemyFamily::runReactionPause(data, p_Seconds, false))
    return;
  if (data->m_BlockCooldown > 0.0f)
  {
    // Three frames in four run the cool-down twice as fast: about 1.75 times real time.
    data->m_BlockCooldown -= p_Seconds;
    if (Tessel::Math2::Util::randomFloat(0.0f, 1.0f) > 0.25f)
      data->m_BlockCooldown -= p_Seconds;
  }
  if (data->getActorController() == nullptr)
    return;
  BaseEnemyAIBehavior::update(p_Component, p_Data, p_Seconds);
}

void EnemyAIBehaviorHeavy::onActivate(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  EnemyFamily::applyActivationStance(p_Component, true, 0.4f);
  BaseEnemyAIBehavior::onActivate(p_Component, p_Data);
}

bool EnemyAIBehaviorHeavy::handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                            Tessel::Core::GameMessage* p_Message,
                                            Tessel::Core::GameMessageHitEntry* p_Entry,
                                            Tessel::Core::SkillInstance* p_Skill,
                                            Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  auto* data = dynamic_cast<EnemyAIBehaviorDataHeavy*>(EnemyFamily::victimData(p_Victim));
  const bool blocked = data != nullptr &&
                       EnemyFamily::canBlockHit(*this, data, p_Victim, p_Attacker, p_Skill, data->m_BlockCooldown);
  if (blocked)
    p_Reaction.flags |= EnemyFamily::kReactionFlagBlocked;
  CombatHelper::CombatantComponents attacker = CombatHelper::CombatantComponents::of(p_Attacker);
  CombatHelper::CombatantComponents victim = CombatHelper::CombatantComponents::of(p_Victim->getGameObject());
  p_Reaction.reactionType = CombatHelper::processHitMessage(p_Message, p_Entry, p_Skill, attacker, victim, p_Reaction);
  if (blocked)
    EnemyFamily::processBlockedHit(p_Message, p_Skill, p_Attacker, p_Victim, p_Reaction);
  if (p_Reaction.reactionType == 15 && data != nullptr)
    data->m_BlockCooldown = 6.0f;
  return true;
}

bool EnemyAIBehaviorHeavy::onHitBlocked(Data* p_Data)
{
  if (auto* data = familyData(p_Data))
    data->m_BlockCooldown = 3.0f;
  return BaseEnemyAIBehavior::onHitBlocked(p_Data);
}

float EnemyAIBehaviorHeavy::getFollowSpeed(AIComponent* p_Component, Data* p_Data)
{
  return EnemyFamily::plainFollowSpeed(*this, p_Data);
}
} // namespace Vantrel
