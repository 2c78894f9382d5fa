// The actor's target searches over the main level: the closest target and the potential
// (lock-on) target, among the objects active in the scene.

#include "TesselCoreActorControllerComponent.h"

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLatestRecord.h"
#include "TesselCoreLevel.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Tessel::Core
{
namespace
{
constexpr float kHalfTurn = 3.14159265f;
const glm::vec3 kSearchEyeHeight(0.0f, 100.0f, 0.0f);
// The search direction of the potential target: the actor's reference camera's view.
constexpr uint32_t kCameraDirection = 1u;

glm::vec3 groundDirection(glm::vec3 p_Direction)
{
  p_Direction.y = 0.0f;
  const float length = glm::length(p_Direction);
  return length > 1e-6f ? p_Direction / length : glm::vec3(0.0f);
}

// The way the search looks: the actor's facing, its camera's view or its move direction.
glm::vec3 targetSearchDirection(const ActorControllerComponent& p_Actor, const GameObject& p_Object, uint32_t p_Direction)
{
  const glm::vec3 facing = groundDirection(p_Object.getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f));
  glm::vec3 direction(0.0f);
  if (p_Direction == kCameraDirection && p_Actor.getReferenceCamera() != nullptr)
    direction = groundDirection(p_Actor.getReferenceCamera()->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f));
  else if (p_Direction == 2u)
    direction = groundDirection(p_Actor.getDesiredMoveDirectionWorldSpace());
  return glm::length(direction) > 0.5f ? direction : facing;
}

// What a search takes: how far and how wide it looks, which objects it passes over, and the
// weights of the angle and the distance in the score (the lowest wins).
struct TargetSearch
{
  float range = 0.0f;
  float angle = 0.0f;
  uint32_t direction = 0u;
  bool hostileOnly = false;
  bool attackableOnly = false;
  bool lockableOnly = false;
  bool visibleOnly = false;
  float angleWeight = 0.0f;
  float distanceWeight = 0.0f;
};

GameObject* searchTargets(const ActorControllerComponent& p_Actor, const TargetSearch& p_Search)
{
  const GameObject* self = p_Actor.getGameObject();
  const Level* level = LevelManager::getInstance()->getMainLevel();
  if (self == nullptr || level == nullptr || !(p_Search.range > 0.0f))
    return nullptr;
  const CharacterStatsComponent* ownStats = self->findComponent<CharacterStatsComponent>();
  const glm::vec3 direction = targetSearchDirection(p_Actor, *self, p_Search.direction);
  GameObject* best = nullptr;
  float bestScore = 0.0f;
  for (const Ptr<GameObject>& object : level->getObjects())
  {
    // An object out of the scene (inactive itself or below an inactive parent, as the player's
    // inventory double the in-game menu shows) is nobody's target.
    const CharacterStatsComponent* stats = object->findComponent<CharacterStatsComponent>();
    if (object.get() == self || stats == nullptr || !object->getDerivedActive() || !(stats->getHealth() > 0.0f) ||
        (p_Search.attackableOnly && !stats->getAttackable()) || (p_Search.lockableOnly && !stats->getLockable()) ||
        (p_Search.hostileOnly && ownStats != nullptr && !ownStats->isHostileTowards(stats)))
      continue;
    glm::vec3 offset = object->getWorldPosition() - self->getWorldPosition();
    offset.y = 0.0f;
    const float distance = glm::length(offset);
    if (distance > p_Search.range)
      continue;
    // A target where the actor stands lies in every direction.
    const float angle =
        distance > 1e-6f ? std::acos(std::clamp(glm::dot(direction, offset / distance), -1.0f, 1.0f)) : 0.0f;
    if (angle > p_Search.angle || (p_Search.visibleOnly && !self->canSee(object.get(), kSearchEyeHeight, kSearchEyeHeight)))
      continue;
    const float score = p_Search.angleWeight * angle / kHalfTurn + p_Search.distanceWeight * distance / p_Search.range;
    if (best == nullptr || score < bestScore)
    {
      best = object.get();
      bestScore = score;
    }
  }
  return best;
}
} // namespace

GameObject* ActorControllerComponent::findClosestTarget(float p_Range, float p_Angle, uint32_t p_Direction,
                                                         uint32_t p_FactionCheck, uint32_t p_StatsCheck, bool p_Flag,
                                                         uint32_t p_Mask, uint32_t p_LineOfSight, float p_Weight1,
                                                         float p_Weight2)
{
  keepLatest(m_ClosestSearchDirections, p_Direction, kKeptClosestSearchDirections);
  m_LastSearchRange = p_Range;
  if (p_Direction < 3u && m_ClosestTargets[p_Direction] != nullptr)
    return m_ClosestTargets[p_Direction];
  TargetSearch search;
  search.range = p_Range;
  search.angle = p_Angle;
  search.direction = p_Direction;
  search.hostileOnly = p_FactionCheck != 0u;
  search.attackableOnly = p_StatsCheck != 0u;
  search.visibleOnly = p_LineOfSight != 0u;
  search.angleWeight = p_Weight1;
  search.distanceWeight = p_Weight2;
  return searchTargets(*this, search);
}

GameObject* ActorControllerComponent::_findPotentialTarget(bool p_LineOfSight, float p_Range, float p_Angle, uint32_t p_Mask,
                                                           bool p_LockableOnly, float p_Weight1, float p_Weight2)
{
  m_LastSearchWeights[0] = p_Weight1;
  m_LastSearchWeights[1] = p_Weight2;
  m_LastSearchRange = p_Range;
  if (m_PotentialTarget != nullptr)
    return m_PotentialTarget;
  TargetSearch search;
  search.range = p_Range;
  search.angle = p_Angle;
  search.direction = kCameraDirection;
  search.lockableOnly = p_LockableOnly;
  search.visibleOnly = p_LineOfSight;
  search.angleWeight = p_Weight1;
  search.distanceWeight = p_Weight2;
  return searchTargets(*this, search);
}
} // namespace Tessel::Core
