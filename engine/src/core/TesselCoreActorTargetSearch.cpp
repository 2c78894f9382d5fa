// The actor's closest-target search over the main level.

#include "TesselCoreActorControllerComponent.h"

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGameObject.h"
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
  if (p_Direction == 1u && p_Actor.getReferenceCamera() != nullptr)
    direction = groundDirection(p_Actor.getReferenceCamera()->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f));
  else if (p_Direction == 2u)
    direction = groundDirection(p_Actor._getDesiredMoveDirectionWorldSpace());
  return glm::length(direction) > 0.5f ? direction : facing;
}
} // namespace

GameObject* ActorControllerComponent::findClosestTarget(float p_Range, float p_Angle, uint32_t p_Direction,
                                                         uint32_t p_FactionCheck, uint32_t p_StatsCheck, bool p_Flag,
                                                         uint32_t p_Mask, uint32_t p_LineOfSight, float p_Weight1,
                                                         float p_Weight2)
{
  m_ClosestSearchDirections.push_back(p_Direction);
  m_LastSearchRange = p_Range;
  if (p_Direction < 3u && m_ClosestTargets[p_Direction] != nullptr)
    return m_ClosestTargets[p_Direction];
  const GameObject* self = getGameObject();
  const Level* level = LevelManager::getInstance()->getMainLevel();
  if (self == nullptr || level == nullptr || !(p_Range > 0.0f))
    return nullptr;
  const CharacterStatsComponent* ownStats = self->findComponent<CharacterStatsComponent>();
  const glm::vec3 direction = targetSearchDirection(*this, *self, p_Direction);
  GameObject* best = nullptr;
  float bestScore = 0.0f;
  for (const Ptr<GameObject>& object : level->getObjects())
  {
    const CharacterStatsComponent* stats = object->findComponent<CharacterStatsComponent>();
    if (object.get() == self || stats == nullptr || !(stats->getHealth() > 0.0f) ||
        (p_StatsCheck != 0u && !stats->getAttackable()) ||
        (p_FactionCheck != 0u && ownStats != nullptr && !ownStats->isHostileTowards(stats)))
      continue;
    glm::vec3 offset = object->getWorldPosition() - self->getWorldPosition();
    offset.y = 0.0f;
    const float distance = glm::length(offset);
    if (distance > p_Range)
      continue;
    // A target where the actor stands lies in every direction.
    const float angle =
        distance > 1e-6f ? std::acos(std::clamp(glm::dot(direction, offset / distance), -1.0f, 1.0f)) : 0.0f;
    if (angle > p_Angle || (p_LineOfSight != 0u && !self->canSee(object.get(), kSearchEyeHeight, kSearchEyeHeight)))
      continue;
    const float score = p_Weight1 * angle / kHalfTurn + p_Weight2 * distance / p_Range;
    if (best == nullptr || score < bestScore)
    {
      best = object.get();
      bestScore = score;
    }
  }
  return best;
}
} // namespace Tessel::Core
