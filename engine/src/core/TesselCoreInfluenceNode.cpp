/*
 * Puts a camera object where the nearest influence node wants it, measured from a reference object
 * found by name in the main level. A sync walks the level's objects, asks a node found on one for
 * its verdict on mask, name and distance, and copies the winner's position and orientation to the
 * camera. With no winner the camera keeps its place.
 */
#include "TesselCoreInfluenceNode.h"

#include "TesselCoreLevel.h"

#include <glm/geometric.hpp>

namespace Tessel::Core
{
bool InfluenceNodeComponent::reaches(uint32_t p_ControllerMask, Foundation::Name32 p_ReferenceName,
                                     const glm::vec3& p_ReferencePosition) const
{
  const GameObject* node = getGameObject();
  // One shared mask bit is enough: 0b0110 against 0b0010 passes, while a zero mask on either side
  // reaches nothing.
  if (node == nullptr || (m_NodeMask & p_ControllerMask) == 0u)
    return false;
  if (m_ReferenceObjectName.valid() && m_ReferenceObjectName != p_ReferenceName)
    return false;
  return glm::length(p_ReferencePosition - node->getWorldPosition()) <= m_Radius;
}

glm::quat InfluenceNodeComponent::getCameraOrientation() const
{
  const glm::vec3 view = m_CameraTarget - m_CameraPosition;
  // The negated test also catches a NaN length, so normalize is not handed a view without a
  // direction; the identity orientation stands in.
  if (!(glm::length(view) > 1.0e-3f))
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return glm::quatLookAtLH(glm::normalize(view), glm::vec3(0.0f, 1.0f, 0.0f));
}

void InfluenceNodeControllerComponent::syncCameraConfiguration()
{
  ++m_SyncCount;
  GameObject* camera = getGameObject();
  Level* level = LevelManager::getInstance()->getMainLevel();
  if (camera == nullptr || level == nullptr)
    return;
  const GameObject* reference = level->getByName(m_DefaultCustomObjectName);
  GameObject* nearest = nullptr;
  float nearestDistance = 0.0f;
  for (const Ptr<GameObject>& object : level->getObjects())
  {
    const auto* node = object->findComponent<InfluenceNodeComponent>();
    if (reference == nullptr || node == nullptr ||
        !node->reaches(m_InfluenceNodeMask, reference->getName(), reference->getWorldPosition()))
      continue;
    const float distance = glm::length(reference->getWorldPosition() - object->getWorldPosition());
    // Strictly nearer is required, so of two nodes at equal distance the first in the level's
    // order stays.
    if (nearest == nullptr || distance < nearestDistance)
    {
      nearest = object.get();
      nearestDistance = distance;
    }
  }
  if (nearest == nullptr)
  {
    // Only a node a sync chose is let go; a node put in charge otherwise stays.
    if (m_CameraInfluenceNode != nullptr && m_CameraInfluenceNode->findComponent<InfluenceNodeComponent>() != nullptr)
    {
      m_CameraInfluenceNode = nullptr;
      m_BlendWeight = 0.0f;
    }
    return;
  }
  const auto* node = nearest->findComponent<InfluenceNodeComponent>();
  camera->setWorldPosition(node->m_CameraPosition);
  camera->setWorldOrientation(node->getCameraOrientation());
  m_CameraInfluenceNode = nearest;
  m_BlendWeight = 1.0f;
}
} // namespace Tessel::Core
