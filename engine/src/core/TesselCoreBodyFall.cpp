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
// The way from the killer (p_Away), turned by kBlowSweep towards the killer's left (p_Left): a
// way with no horizontal part stays as it is.
glm::vec3 sweptAway(const glm::vec3& p_Away, const glm::vec3& p_Left)
{
  glm::vec3 away(p_Away.x, 0.0f, p_Away.z);
  if (away.x * away.x + away.z * away.z < 1e-8f)
    return p_Away;
  away = glm::normalize(away);
  glm::vec3 side(p_Left.x, 0.0f, p_Left.z);
  side -= away * glm::dot(side, away);
  if (side.x * side.x + side.z * side.z < 1e-8f)
    return away;
  return away * std::cos(BodyFall::kBlowSweep) + glm::normalize(side) * std::sin(BodyFall::kBlowSweep);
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
    // Away from the killer, swept a little to the killer's left as its weapon hand's blow
    // carries the body round: the blow's push, in the body's own space.
    // Without a killer the body falls backwards, swept as though the blow came from the front
    // (that striker's left is the body's right, -x).
    glm::vec3 away = sweptAway(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(-1.0f, 0.0f, 0.0f));
    if (p_Killer != nullptr)
      away = glm::inverse(p_Body.getWorldOrientation()) * sweptAway(p_Body.getWorldPosition() - p_Killer->getWorldPosition(),
                                                                    p_Killer->getWorldOrientation() * glm::vec3(1.0f, 0.0f, 0.0f));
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
  {
    p_Skeleton->setBodyPose(glm::angleAxis(kQuarterTurn * progress, m_Axis), glm::vec3(0.0f, kLyingLift * progress, 0.0f));
    // The limbs go limp as the body drops, and lie spread once it is down.
    p_Skeleton->setLimbSlack(progress);
  }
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
  {
    p_Skeleton->setBodyPose(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(0.0f));
    p_Skeleton->setLimbSlack(0.0f);
  }
}
} // namespace Tessel::Core
