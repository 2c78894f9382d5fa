/*
 * Moves the owner by offsets, handles outright placement, and reports its position as whole-number
 * path-finding coordinates.
 */
#include "TesselCoreCharacterControllerComponent.h"

#include <cmath>

namespace Tessel::Core
{
void CharacterControllerComponent::move(const glm::vec3& p_Offset, int p_Space)
{
  m_LastDisplacement = p_Offset;
  // The step adds up over several moves, while the last displacement holds only the newest: two
  // moves of 0.1 leave 0.2 and 0.1.
  m_FrameStep += p_Offset;
  if (GameObject* object = getGameObject())
    object->setWorldPosition(object->getWorldPosition() + p_Offset);
}

void CharacterControllerComponent::onPositionSet(NodeComponent* p_Node, const glm::vec3& p_Position)
{
  if (GameObject* object = getGameObject())
    object->setWorldPosition(p_Position);
  // A placement is no movement, so step and velocity start again from zero.
  m_FrameStep = glm::vec3(0.0f);
  m_Velocity = glm::vec3(0.0f);
}

const CharacterControllerComponent::PathEngineAgent* CharacterControllerComponent::getPathEngineAgent(bool p_Flag)
{
  if (!m_HasPathFindingAgent)
    return nullptr;
  if (const GameObject* object = getGameObject())
  {
    m_PathEngineAgent.x = static_cast<int32_t>(std::lround(object->getWorldPosition().x));
    // The agent's y is the negated world z, rounded to nearest: z = 12.6 gives -13.
    m_PathEngineAgent.y = static_cast<int32_t>(std::lround(-object->getWorldPosition().z));
  }
  return &m_PathEngineAgent;
}
} // namespace Tessel::Core
