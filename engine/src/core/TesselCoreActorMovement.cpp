#include "TesselCoreAINavigation.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCatenaryComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Tessel::Core
{
namespace
{
const Foundation::Name32 kExoLineHolder(0x248F1001u);
const Foundation::Name32 kExoLineCable(0xE554DE40u);
constexpr uint32_t kControlSuspendedFlag = 0x4000u;
} // namespace

bool ActorControllerComponent::updateExoLineRide()
{
  GameObject* object = getGameObject();
  Level* level = LevelManager::getInstance()->getMainLevel();
  GameObject* line = level != nullptr && m_ExoLineName.valid() ? level->getByName(m_ExoLineName) : nullptr;
  GameObject* holder = line != nullptr ? line->getChildByName(kExoLineHolder) : nullptr;
  GameObject* cableObject = holder != nullptr ? holder->getChildByName(kExoLineCable) : nullptr;
  const CatenaryComponent* cable = cableObject != nullptr ? cableObject->findComponent<CatenaryComponent>() : nullptr;
  if (object == nullptr || cable == nullptr || cable->getSteps() < 1)
    return false;
  const int32_t last = cable->getSteps() - 1;
  const float position = std::clamp(m_ExoLinePosition, 0.0f, 1.0f) * static_cast<float>(last);
  const int32_t step = std::min(static_cast<int32_t>(position), std::max(last - 1, 0));
  const float share = last > 0 ? position - static_cast<float>(step) : 0.0f;
  const glm::vec3 point = cable->getPoint(step) + (cable->getPoint(std::min(step + 1, last)) - cable->getPoint(step)) * share;
  if (CharacterControllerComponent* character = object->findComponent<CharacterControllerComponent>())
    character->setCharacterControllerPosition(point);
  else
    object->setWorldPosition(point);
  if (!InterpolatorManager::getInstance()->isAnimated(object, kExoLinePositionProperty))
  {
    m_RidingExoLine = false;
    removeActorFlags(kControlSuspendedFlag);
    if (CharacterControllerComponent* character = object->findComponent<CharacterControllerComponent>())
      character->setAffectedByGravity(true);
  }
  return true;
}

void ActorControllerComponent::updateMovement(float p_Seconds)
{
  if (p_Seconds > 0.0f)
    m_TimeSinceLastJump += p_Seconds;
  if (m_RidingExoLine && updateExoLineRide())
    return;
  // A skill carrying the actor along its root motion holds its walking still.
  GameObject* object = isCarriedBySkill() ? nullptr : getGameObject();
  const float length = glm::length(m_MoveDirection);
  if (object != nullptr && m_FollowTarget != nullptr && m_FollowMode == 1u && p_Seconds > 0.0f &&
      (length < 1e-6f || !(m_DesiredSpeed > 0.0f)) && followTarget(*object, p_Seconds))
    return;
  if (object == nullptr || length < 1e-6f || !(m_DesiredSpeed > 0.0f) || !(p_Seconds > 0.0f))
  {
    if (m_MovingByDirection)
      m_CurrentMoveSpeed = 0.0f;
    m_MovingByDirection = false;
    return;
  }
  // Space 2 is the world's; every other space is the actor's own.
  const glm::vec3 direction = m_MoveDirection / length;
  const glm::vec3 world = m_MoveDirectionSpace == 2 ? direction : getTransformLocalToWorld() * direction;
  object->setWorldPosition(object->getWorldPosition() + world * (m_DesiredSpeed * p_Seconds));
  m_CurrentMoveSpeed = m_DesiredSpeed;
  m_MovingByDirection = true;
}

bool ActorControllerComponent::followTarget(GameObject& p_Object, float p_Seconds)
{
  glm::vec3 toTarget = m_FollowTarget->getWorldPosition() - p_Object.getWorldPosition();
  toTarget.y = 0.0f;
  const float distance = glm::length(toTarget);
  const float gap = distance - m_FollowDistance;
  const float speed = getFollowSpeed();
  if (!(gap > 1e-3f) && m_FollowingOnRequest)
  {
    // Arrived where it was asked to close in to.
    m_FollowingOnRequest = false;
    if (m_ActorState == kFollowingState)
      setActorState(0u, Foundation::Name32::Blank, Foundation::Name32::Blank);
  }
  if (!(gap > 1e-3f) || !(speed > 0.0f))
    return false;
  const glm::vec3 next = p_Object.getWorldPosition() + toTarget / distance * std::min(speed * p_Seconds, gap);
  // The follower walks the navigation mesh: it does not step off it.
  const PathFinder* mesh = PathFinder::getInstance();
  if (mesh->getNodeCount() != 0u && mesh->isOnNavmesh(p_Object.getWorldPosition()) && !mesh->isOnNavmesh(next))
    return false;
  p_Object.setWorldPosition(next);
  m_CurrentMoveSpeed = speed;
  m_MovingByDirection = true;
  return true;
}

void ActorControllerComponent::tryToFollowTarget()
{
  const GameObject* object = getGameObject();
  if (m_FollowTarget == nullptr || m_FollowMode != 1u || !m_StateAllowsActions || object == nullptr)
    return;
  glm::vec3 toTarget = m_FollowTarget->getWorldPosition() - object->getWorldPosition();
  toTarget.y = 0.0f;
  if (!(glm::length(toTarget) - m_FollowDistance > 1e-3f))
    return;
  m_FollowingOnRequest = true;
  setActorState(kFollowingState, Foundation::Name32::Blank, Foundation::Name32::Blank);
}
} // namespace Tessel::Core
