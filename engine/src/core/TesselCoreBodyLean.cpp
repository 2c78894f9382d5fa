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

// How long a struck body takes to reel back: at most a tenth of a second, so that a blow shows
// at once even when the next one restarts the reaction before it is over.
constexpr float kReelSeconds = 0.1f;

float rise(float p_Share)
{
  return std::sin(kPi * std::clamp(p_Share, 0.0f, 1.0f));
}

// The share of the full reel at a time into a reaction of a length: up within the reel's time,
// held, then back upright over the reaction's second half.
float reel(float p_Time, float p_Length)
{
  const float back = std::min(kReelSeconds, 0.25f * p_Length);
  return std::clamp(p_Time / back, 0.0f, 1.0f) * std::clamp((p_Length - p_Time) / (0.5f * p_Length), 0.0f, 1.0f);
}
} // namespace

float degreesOf(const ActorControllerComponent& p_Actor)
{
  if (p_Actor.hasDied())
    return 0.0f;
  if (p_Actor.isBeingHit())
  {
    const float length = p_Actor._getTargetBlockedDuration();
    return length > 0.0f ? -kReelDegrees * reel(p_Actor._getAlreadyBlockedFromBeingHit(), length) : 0.0f;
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
