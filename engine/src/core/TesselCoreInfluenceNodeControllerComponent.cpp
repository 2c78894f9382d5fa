#include "TesselCoreInfluenceNodeControllerComponent.h"

#include "TesselCoreInfluenceNodeComponent.h"
#include "TesselCoreLevel.h"

#include <glm/geometric.hpp>

namespace Tessel::Core
{
void InfluenceNodeControllerComponent::update(void*)
{
  ++m_UpdateCount;
  takeOverPlace();
}

void InfluenceNodeControllerComponent::syncCameraConfiguration()
{
  ++m_SyncCount;
  takeOverPlace();
}

void InfluenceNodeControllerComponent::takeOverPlace()
{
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
