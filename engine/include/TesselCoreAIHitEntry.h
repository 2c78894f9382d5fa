#pragma once
// The hit entry of an actor's AI: the game's AI behaviours install it on the actor's AI
// component, and the skill-hit handling hands every landed skill hit of an AI victim to it.

#include "TesselCoreCombat.h"

#include <functional>

namespace Tessel::Core
{
class ActorControllerComponent;

// The per-actor data of an AI behaviour; the behaviours derive their own data from it.
class AIBehaviorData
{
public:
  virtual ~AIBehaviorData() = default;
};

// (victim's controller, attacker, message, hit entry, attacking skill instance, reaction)
// -> whether the hit was handled.
using AIHitReaction = std::function<bool(ActorControllerComponent* p_Victim, GameObject* p_Attacker, GameMessage* p_Message,
                                         GameMessageHitEntry* p_Entry, SkillInstance* p_Skill,
                                         SkillMessageReactionData& p_Reaction)>;
} // namespace Tessel::Core
