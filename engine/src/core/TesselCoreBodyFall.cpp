#include "TesselCoreBodyFall.h"

#include "TesselCoreCombatReport.h"
#include "TesselCoreGameObject.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkeleton.h"

#include <algorithm>
#include <cmath>

namespace Tessel::Core
{
namespace
{
constexpr float kQuarterTurn = 1.5707964f;

// The horizontal axis that turns the body's up towards the direction (body space); a direction
// without a horizontal part turns it backwards.
glm::vec3 axisTowards(const glm::vec3& p_Direction)
{
  glm::vec3 flat(p_Direction.x, 0.0f, p_Direction.z);
  if (flat.x * flat.x + flat.z * flat.z < 1e-8f)
    flat = glm::vec3(0.0f, 0.0f, -1.0f);
  flat = glm::normalize(flat);
  return glm::vec3(flat.z, 0.0f, -flat.x);
}
} // namespace

void BodyFall::start(GameObject& p_Body, const GameObject* p_Killer)
{
  m_Time = 0.0f;
  const auto* simulation = p_Body.findComponent<PhysicsSimulationComponent>();
  if (simulation != nullptr && simulation->isRagdollEnabled())
  {
    m_Kind = Kind::kRagdoll;
    m_Length = kRagdollSeconds;
    // Away from the killer: the blow's push, in the body's own space.
    glm::vec3 away(0.0f, 0.0f, -1.0f);
    if (p_Killer != nullptr)
      away = glm::inverse(p_Body.getWorldOrientation()) * (p_Body.getWorldPosition() - p_Killer->getWorldPosition());
    m_Axis = axisTowards(away);
    return;
  }
  m_Kind = Kind::kDeathAnimation;
  m_Length = kDeathAnimationSeconds;
  m_Axis = axisTowards(glm::vec3(0.0f, 0.0f, 1.0f));
  if (auto* animation = p_Body.findComponent<SkeletalAnimationComponent>())
  {
    const Foundation::Name32 death = animation->getAnimationName(kDeathAnimationHint);
    if (death.valid())
    {
      animation->playAnimation(death, kDeathAnimationHint, SkeletalAnimationInstance::PlaybackInfo(), false);
      const float length = SkeletalAnimationSystem::getAnimationLength(death);
      if (length > 0.0f)
        m_Length = length;
    }
  }
}

float BodyFall::getProgress() const
{
  if (m_Kind == Kind::kStanding)
    return 0.0f;
  const float t = std::clamp(m_Time / m_Length, 0.0f, 1.0f);
  // A ragdoll gathers speed as it falls; a death animation eases in and out of its slump.
  return m_Kind == Kind::kRagdoll ? t * t : t * t * (3.0f - 2.0f * t);
}

void BodyFall::advance(float p_Seconds, Skeleton* p_Skeleton, const GameObject& p_Body)
{
  if (m_Kind == Kind::kStanding || hasLanded())
    return;
  m_Time += std::max(p_Seconds, 0.0f);
  const float progress = getProgress();
  if (p_Skeleton != nullptr)
    p_Skeleton->setBodyPose(glm::angleAxis(kQuarterTurn * progress, m_Axis), glm::vec3(0.0f, kLyingLift * progress, 0.0f));
  if (hasLanded())
    CombatReport::bodyDown(p_Body, m_Kind == Kind::kRagdoll ? "ragdoll" : "die");
}

void BodyFall::stand(Skeleton* p_Skeleton)
{
  if (m_Kind == Kind::kStanding)
    return;
  m_Kind = Kind::kStanding;
  m_Time = 0.0f;
  if (p_Skeleton != nullptr)
    p_Skeleton->setBodyPose(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(0.0f));
}
} // namespace Tessel::Core
