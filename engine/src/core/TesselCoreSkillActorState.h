#pragma once
// An actor runs its skill in an actor state of its own: a standing, moving or path-following
// actor enters it when a skill of a length starts, and leaves it when no skill runs any more,
// back to following its path or standing. A held skill (no length: a pose kept until it is let
// go) leaves the actor's state as it is. A hit reaction or death takes the actor out of it with
// the skill they cut short; once a reaction is over, a skill still running takes the actor back.

#include "TesselCoreActorControllerComponent.h"

namespace Tessel::Core
{
constexpr uint32_t kSkillActorState = 9u;

inline void enterSkillActorState(ActorControllerComponent& p_Actor)
{
  const uint32_t state = p_Actor.getActorState();
  const SkillInstance* running = p_Actor.getCurrentSkillInstance();
  if (running != nullptr && running->getSkill() != nullptr && running->getSkill()->m_Duration > 0.0f &&
      (state == 0u || state == 1u || state == ActorControllerComponent::kFollowingState))
    p_Actor.setActorState(kSkillActorState, Foundation::Name32::Blank, Foundation::Name32::Blank);
}

inline void leaveSkillActorState(ActorControllerComponent& p_Actor)
{
  if (p_Actor.getActorState() != kSkillActorState || p_Actor.getCurrentSkillInstance() != nullptr)
    return;
  p_Actor.setActorState(p_Actor.hasPathFollowing() ? ActorControllerComponent::kFollowingState : 0u, Foundation::Name32::Blank,
                        Foundation::Name32::Blank);
}
} // namespace Tessel::Core
