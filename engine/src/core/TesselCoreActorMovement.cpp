#include "TesselCoreComponents.h"
#include "TesselCoreGameObject.h"

#include <glm/geometric.hpp>

namespace Tessel::Core
{
void ActorControllerComponent::updateMovement(float p_Seconds)
{
  if (p_Seconds > 0.0f)
    m_TimeSinceLastJump += p_Seconds;
  GameObject* object = getGameObject();
  const float length = glm::length(m_MoveDirection);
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
} // namespace Tessel::Core
