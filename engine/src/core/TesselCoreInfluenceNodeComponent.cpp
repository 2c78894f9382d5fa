/*
 * Decides whether an influence node applies to a reference object, and gives a camera the view the
 * node holds. findNearest runs the activity and reach tests over a level's objects and returns the
 * closest node, on which placeCamera can then be called.
 */
#include "TesselCoreInfluenceNodeComponent.h"

#include "TesselCoreCameraComponent.h"
#include "TesselCoreLevel.h"

#include <glm/geometric.hpp>

namespace Tessel::Core
{
bool InfluenceNodeComponent::reaches(uint32_t p_ControllerMask, Foundation::Name32 p_ReferenceName,
                                     const glm::vec3& p_ReferencePosition) const
{
  const GameObject* node = getGameObject();
  if (node == nullptr || (m_NodeMask & p_ControllerMask) == 0u)
    return false;
  // An invalid name on the node accepts any reference object; a valid one has to match exactly.
  if (m_ReferenceObjectName.valid() && m_ReferenceObjectName != p_ReferenceName)
    return false;
  return glm::length(p_ReferencePosition - node->getWorldPosition()) <= m_Radius;
}

glm::quat InfluenceNodeComponent::getCameraOrientation() const
{
  return CameraComponent::getLookAtOrientation(m_CameraPosition, m_CameraTarget);
}

void InfluenceNodeComponent::placeCamera(GameObject& p_Camera) const
{
  p_Camera.setWorldPosition(m_CameraPosition);
  p_Camera.setWorldOrientation(getCameraOrientation());
}

// Returns null when no active node reaches the reference, so a caller has to test before use. On
// equal distances the earlier object in the level wins, as the comparison is strict.
const InfluenceNodeComponent* InfluenceNodeComponent::findNearest(const Level& p_Level, uint32_t p_ControllerMask,
                                                                  const GameObject& p_Reference)
{
  const InfluenceNodeComponent* nearest = nullptr;
  float nearestDistance = 0.0f;
  for (const Ptr<GameObject>& object : p_Level.getObjects())
  {
    const auto* node = object->findComponent<InfluenceNodeComponent>();
    if (node == nullptr || !node->isInfluenceNodeActive() || !node->reaches(p_ControllerMask, p_Reference.getName(), p_Reference.getWorldPosition()))
      continue;
    const float distance = glm::length(p_Reference.getWorldPosition() - object->getWorldPosition());
    if (nearest == nullptr || distance < nearestDistance)
    {
      nearest = node;
      nearestDistance = distance;
    }
  }
  return nearest;
}
} // namespace Tessel::Core
