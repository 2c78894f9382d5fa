/*
 * Adapts the base enemy behavior by placing small EnemyFamily steps in front of it. Activation
 * sets the stance, the attack state eases the approach, and an update can be swallowed by a
 * reaction pause; after that the base does the main work. Messages from a player also raise an
 * event before they are passed on. Hit handling and follow speed go to the family helpers alone.
 */
#include "VTEnemyAIBehaviorAggressive.h"

#include "TesselCoreCombat.h"

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

const Name32 EnemyAIBehaviorAggressive::EventPlayerSpotted("EventPlayerSpotted");

Name32 EnemyAIBehaviorDataAggressive::getTypeName() const
{
  return Name32(EnemyAIBehaviorDataAggressiveDesc::kTypeName);
}

// If the AI is already active, the stance is applied here, before the base init runs.
bool EnemyAIBehaviorAggressive::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  if (p_Component != nullptr && p_Component->getAIActive())
    onActivate(p_Component, p_Data);
  return BaseEnemyAIBehavior::init(p_Component, p_Data);
}

void EnemyAIBehaviorAggressive::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  // While the pause reports true, the base update is skipped entirely for that tick.
  if (EnemyFamily::runReactionPause(asEnemyData(p_Data), p_Seconds, true))
    return;
  BaseEnemyAIBehavior::update(p_Component, p_Data, p_Seconds);
}

bool EnemyAIBehaviorAggressive::onGameMessage(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                              Tessel::Core::GameMessage* p_Message)
{
  // Tests a single bit, so a message type with further bits set matches too. Nothing remembers an
  // earlier sighting: the event fires again for each matching message.
  if (p_Message != nullptr && (p_Message->getMessageType() & 2u) != 0u && p_Message->m_Source != nullptr &&
      p_Message->m_Source->_isPlayer())
  {
    GameObject* actor = p_Component != nullptr ? p_Component->getGameObject() : nullptr;
    fireEvent(EventPlayerSpotted, new Tessel::Core::EventArgs(actor, Name32::Blank, 0u));
  }
  return BaseEnemyAIBehavior::onGameMessage(p_Component, p_Data, p_Message);
}

void EnemyAIBehaviorAggressive::onActivate(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  EnemyFamily::applyActivationStance(p_Component, false, 0.3f);
  BaseEnemyAIBehavior::onActivate(p_Component, p_Data);
}

void EnemyAIBehaviorAggressive::handleStateAttack(AIComponent* p_Component, Data* p_Data, float p_Seconds,
                                                  bool p_KeepStrikeWait)
{
  // Has to precede the base call for its effect to count in the same tick.
  EnemyFamily::easeApproach(*this, p_Component, p_Data);
  BaseEnemyAIBehavior::handleStateAttack(p_Component, p_Data, p_Seconds, p_KeepStrikeWait);
}

bool EnemyAIBehaviorAggressive::handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                                 Tessel::Core::GameMessage* p_Message,
                                                 Tessel::Core::GameMessageHitEntry* p_Entry,
                                                 Tessel::Core::SkillInstance* p_Skill,
                                                 Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  EnemyFamily::handleHitWithPlainReaction(*this, p_Victim, p_Attacker, p_Message, p_Entry, p_Skill, p_Reaction);
  // Reports true whatever the helper did; the outcome travels back through p_Reaction.
  return true;
}

float EnemyAIBehaviorAggressive::getFollowSpeed(AIComponent* p_Component, Data* p_Data)
{
  return EnemyFamily::plainFollowSpeed(*this, p_Data);
}
} // namespace Vantrel
