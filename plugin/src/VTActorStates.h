#pragma once
// Actor states and flags of the actor controller as the game's rules test them.

#include <cstdint>

namespace Vantrel
{
// The actor state while a skill executes.
constexpr uint32_t kActorStateExecutingSkill = 9u;
// The controller's flag of an attack coming at the actor.
constexpr uint32_t kIncomingAttack = 64u;
// The animation flag that starts an animation again from its beginning.
constexpr uint32_t kReplayAnimationFlag = 4096u;
} // namespace Vantrel
