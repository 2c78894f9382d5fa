#include "TesselCoreRangedCombatComponent.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreSkillRun.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Tessel::Core
{
namespace
{
// What a projectile strikes that has no capsule of its own: a body of this radius and height.
constexpr float kDefaultBodyRadius = 30.0f;
constexpr float kDefaultBodyHeightFactor = 2.0f;

// The share (0 to 1) of the step from p_From to p_To at which it first enters the actor's
// upright capsule (a cylinder from its feet up); below 0 when it does not enter it.
float entryAlong(const glm::vec3& p_From, const glm::vec3& p_To, const GameObject& p_Actor)
{
  float radius = kDefaultBodyRadius;
  float height = kDefaultBodyRadius * kDefaultBodyHeightFactor;
  if (const auto* capsule = p_Actor.findComponent<CharacterControllerComponent>())
  {
    radius = capsule->getCapsuleRadius();
    height = std::max(capsule->m_CapsuleHeight, radius * kDefaultBodyHeightFactor);
  }
  const glm::vec3& feet = p_Actor.getWorldPosition();
  // Where the step first comes within the radius across the ground: |start + step * t| = radius.
  const glm::vec2 start(p_From.x - feet.x, p_From.z - feet.z);
  const glm::vec2 step(p_To.x - p_From.x, p_To.z - p_From.z);
  const float a = glm::dot(step, step);
  const float b = 2.0f * glm::dot(start, step);
  const float c = glm::dot(start, start) - radius * radius;
  // One it already is inside (it left from there) it does not strike.
  const float discriminant = b * b - 4.0f * a * c;
  if (c <= 0.0f || a <= 0.0f || discriminant < 0.0f)
    return -1.0f;
  const float share = (-b - std::sqrt(discriminant)) / (2.0f * a);
  if (share < 0.0f || share > 1.0f)
    return -1.0f;
  const float y = p_From.y + (p_To.y - p_From.y) * share;
  return y >= feet.y && y <= feet.y + height ? share : -1.0f;
}

void release(RangedCombatComponent::Projectile& p_Projectile)
{
  GameObject* object = p_Projectile.gameObject.get();
  if (object != nullptr && object->getParent() != nullptr)
    object->getParent()->removeChild(object, true);
}
} // namespace

void RangedCombatComponent::updateProjectiles(float p_Seconds, const std::vector<ActorControllerComponent*>& p_Actors)
{
  const GameObject* launcher = getGameObject();
  for (auto it = m_Projectiles.begin(); it != m_Projectiles.end();)
  {
    Projectile& projectile = *it;
    bool gone = false;
    if (!projectile.hitReported && projectile.gameObject)
    {
      projectile.elapsedTime += p_Seconds;
      GameObject& object = *projectile.gameObject;
      const glm::vec3 from = object.getWorldPosition();
      glm::vec3 to = from + projectile.velocity * p_Seconds;
      // What it reaches first along this frame's step: an actor, the ground, its range.
      float share = 1.0f;
      GameObject* struck = nullptr;
      for (ActorControllerComponent* actor : p_Actors)
      {
        GameObject* body = actor != nullptr ? actor->getGameObject() : nullptr;
        if (body == nullptr || body == launcher || body == &object)
          continue;
        const float along = entryAlong(from, to, *body);
        if (along >= 0.0f && along <= share)
        {
          share = along;
          struck = body;
        }
      }
      bool hit = struck != nullptr;
      if (!hit && to.y <= 0.0f && from.y > 0.0f)
      {
        share = from.y / (from.y - to.y);
        hit = true;
      }
      const float step = glm::length(to - from);
      if (projectile.range > 0.0f && projectile.travelled + step * share >= projectile.range)
      {
        const float rangeShare = step > 0.0f ? (projectile.range - projectile.travelled) / step : 0.0f;
        // An actor past the end of its range is not reached.
        if (rangeShare < share)
        {
          share = std::max(rangeShare, 0.0f);
          struck = nullptr;
        }
        hit = true;
      }
      to = from + (to - from) * share;
      projectile.travelled += step * share;
      object.setWorldPosition(to);
      // A life that runs out in flight ends it where it is.
      hit = hit || (projectile.endTime > 0.0f && projectile.elapsedTime >= projectile.endTime);
      if (hit)
      {
        // What it stuck to keeps it from the moment of the hit on: its life counts from there.
        projectile.hitReported = true;
        projectile.endTime -= projectile.startTime;
        projectile.startTime = projectile.elapsedTime;
        projectile.endTime += projectile.startTime;
        gone = onProjectileHit(&projectile, struck);
      }
    }
    else if (projectile.elapsedTime >= projectile.endTime)
    {
      // A kept projectile is gone the frame after its life has run out: whoever holds it has
      // seen the frame its life ended in.
      if (m_Listener != nullptr)
        m_Listener->onProjectileExpired(&projectile);
      gone = true;
    }
    else
      projectile.elapsedTime += p_Seconds;
    if (!gone)
    {
      ++it;
      continue;
    }
    if (m_Listener != nullptr)
      m_Listener->onProjectileRemoved(&projectile);
    release(projectile);
    it = m_Projectiles.erase(it);
  }
}

namespace SkillRun
{
bool launchProjectile(SkillInstance& p_Instance, uint32_t p_Entry)
{
  const Skill* skill = p_Instance.getSkill();
  GameObject* owner = p_Instance.getOwner();
  auto* ranged = owner != nullptr ? owner->findComponent<RangedCombatComponent>() : nullptr;
  if (skill == nullptr || ranged == nullptr || p_Entry >= skill->m_MessageEntries.size())
    return false;
  const Skill::MessageEntry& entry = skill->m_MessageEntries[p_Entry];
  // It leaves from the entry's offset in the owner's own frame (+x its left, +z ahead) and heads
  // for the instance's target across the ground, or the owner's way without one.
  const glm::quat facing = owner->getWorldOrientation();
  const glm::vec3 start =
      owner->getWorldPosition() + facing * glm::vec3(entry.offsetSideways, entry.offsetUp, entry.offsetForward);
  glm::quat heading = facing;
  if (const GameObject* target = p_Instance.getTarget())
  {
    const glm::vec3 toTarget(target->getWorldPosition().x - start.x, 0.0f, target->getWorldPosition().z - start.z);
    if (glm::length(toTarget) > 1e-3f)
      heading = glm::quatLookAt(-glm::normalize(toTarget), glm::vec3(0.0f, 1.0f, 0.0f));
  }
  RangedCombatComponent::Projectile projectile;
  projectile.gameObject = Ptr<GameObject>(new GameObject(skill->getName()));
  projectile.gameObject->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  projectile.gameObject->addComponent(Ptr<GameObjectComponent>(new RigidBodyComponent()));
  projectile.gameObject->setWorldPosition(start);
  projectile.gameObject->setWorldOrientation(heading * entry.orientation);
  projectile.rigidBody = projectile.gameObject->getComponent<RigidBodyComponent>();
  projectile.skillInstance = &p_Instance;
  projectile.velocity = heading * entry.orientation * glm::vec3(0.0f, 0.0f, entry.speed) +
                        glm::vec3(0.0f, entry.verticalSpeed, 0.0f);
  projectile.range = entry.maxTravelDistance;
  projectile.endTime = entry.endTime;
  projectile.armed = 1u;
  ranged->launchProjectile(projectile);
  return true;
}
} // namespace SkillRun
} // namespace Tessel::Core
