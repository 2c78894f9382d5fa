#pragma once
// The AI state machines tell the combat report each state they enter, by the name their state list gives it
// ("Idle:Attack:...", a colon between two names), and each movement about their target they pick between strikes, by
// the name of its direction.

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>

namespace Tessel::Core
{
class GameObject;
}

namespace Vantrel
{
// The name at that place of the list; the number itself for a place past its end.
std::string aiStateName(const char* p_Names, uint8_t p_State);
// A combat-report line for the actor's new state, when the report is on.
void reportAIState(const Tessel::Core::GameObject* p_Actor, const char* p_Names, uint8_t p_State);
// The name of a local move direction (forward is -z, right +x): "front", "back", "left", "right", "front-left",
// "front-right", "back-left", "back-right", or "stand" for none.
const char* aiMovementName(const glm::vec3& p_Local);
} // namespace Vantrel
