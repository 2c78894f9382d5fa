#include "TesselCoreBodyLean.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCombat.h"

#include <algorithm>
#include <cmath>

namespace Tessel::Core::BodyLean
{
namespace
{
constexpr float kPi = 3.14159265f;
// The actor state of a character that performs a skill of a length.
constexpr uint32_t kSkillActorState = 9u;

float rise(float p_Share)
{
  return std::sin(kPi * std::clamp(p_Share, 0.0f, 1.0f));
}
} // namespace

float degreesOf(const ActorControllerComponent& p_Actor)
{
  if (p_Actor.hasDied())
    return 0.0f;
  if (p_Actor.isBeingHit())
  {
    const float length = p_Actor._getTargetBlockedDuration();
    return length > 0.0f ? -kReelDegrees * rise(p_Actor._getAlreadyBlockedFromBeingHit() / length) : 0.0f;
  }
  const SkillInstance* skill = p_Actor.getCurrentSkillInstance();
  const Skill* data = skill != nullptr ? skill->getSkill() : nullptr;
  if (p_Actor.getActorState() != kSkillActorState || data == nullptr || !(data->m_Duration > 0.0f))
    return 0.0f;
  return kSwingDegrees * rise(skill->getCurrentTime() / data->m_Duration);
}

glm::quat turnOf(float p_Degrees)
{
  // Forward is the body's +z: a positive turn about +x brings its head that way.
  return glm::angleAxis(p_Degrees * kPi / 180.0f, glm::vec3(1.0f, 0.0f, 0.0f));
}
} // namespace Tessel::Core::BodyLean
