#pragma once
// What the enemy's states and navigation share about the actor they steer.

#include "TesselCoreActorControllerComponent.h"
#include "TesselFoundationName32.h"
#include "VTBaseEnemyAIBehavior.h"

namespace Vantrel
{
// The idle animation an enemy returns to.
constexpr Tessel::Foundation::Name32 kAnimationIdle{0x46F5C7B4u};
// How long the target may stay out of sight before the body is sent after it again.
constexpr float kLostSightFollowDelay = 5.0f;

// An actor that is not being hit, is not dead and has not just finished a line ride can act.
inline bool allowsActions(const Tessel::Core::ActorControllerComponent* p_Controller)
{
  const uint32_t state = p_Controller->getActorState();
  return !p_Controller->isBeingHit() && state != EnemyActorState::kDead && state != EnemyActorState::kLineRideFinished;
}
} // namespace Vantrel
