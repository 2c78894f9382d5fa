#include "VTAIStateReport.h"

#include "TesselCoreCombatReport.h"

#include <cstring>

namespace Vantrel
{
std::string aiStateName(const char* p_Names, uint8_t p_State)
{
  const char* start = p_Names != nullptr ? p_Names : "";
  for (uint8_t place = 0u; place < p_State; ++place)
  {
    const char* colon = std::strchr(start, ':');
    if (colon == nullptr)
      return std::to_string(p_State);
    start = colon + 1;
  }
  const char* end = std::strchr(start, ':');
  const std::string name = end != nullptr ? std::string(start, end) : std::string(start);
  return name.empty() ? std::to_string(p_State) : name;
}

void reportAIState(const Tessel::Core::GameObject* p_Actor, const char* p_Names, uint8_t p_State)
{
  if (Tessel::Core::CombatReport::isEnabled())
    Tessel::Core::CombatReport::aiStateChanged(p_Actor, aiStateName(p_Names, p_State));
}

const char* aiMovementName(const glm::vec3& p_Local)
{
  // A third of the way off an axis already counts as a diagonal: the dog's lunges keep a
  // forward share of 0.6 beside their side step.
  const bool front = p_Local.z < -0.3f;
  const bool back = p_Local.z > 0.3f;
  const bool left = p_Local.x < -0.3f;
  const bool right = p_Local.x > 0.3f;
  if (front)
    return left ? "front-left" : right ? "front-right" : "front";
  if (back)
    return left ? "back-left" : right ? "back-right" : "back";
  return left ? "left" : right ? "right" : "stand";
}
} // namespace Vantrel
