/*
 * Moves a camera according to the object its controller follows, which is looked up by name in the
 * main level at each use. The base update hands the camera to ChaseCamera, while the two
 * syncCameraConfiguration() variants place it from nodes in the level: one by the cell that
 * contains the followed object, the other by the nearest influence node.
 */
#include "TesselCoreCameraControllerComponent.h"

#include "TesselCoreCameraGridNodeComponent.h"
#include "TesselCoreChaseCamera.h"
#include "TesselCoreInfluenceNodeComponent.h"
#include "TesselCoreLevel.h"

namespace Tessel::Core
{
namespace
{
// The object the camera object's controller follows.
GameObject* followedBy(const GameObject* p_Camera)
{
  const auto* controller = p_Camera != nullptr ? p_Camera->findComponent<CameraControllerComponent>() : nullptr;
  return controller != nullptr ? controller->findReferenceObject() : nullptr;
}
} // namespace

void CameraControllerComponent::update(void*)
{
  if (GameObject* camera = getGameObject())
    ChaseCamera::followReference(*camera, m_TimeSinceLastUpdate);
}

GameObject* CameraControllerComponent::findReferenceObject() const
{
  Level* level = LevelManager::getInstance()->getMainLevel();
  // No main level, or no valid reference name, means nothing is followed.
  return level != nullptr && m_ReferenceObjectName.valid() ? level->getByName(m_ReferenceObjectName) : nullptr;
}

void GridNodeCameraControllerComponent::syncCameraConfiguration()
{
  GameObject* camera = getGameObject();
  const GameObject* followed = followedBy(camera);
  const Level* level = LevelManager::getInstance()->getMainLevel();
  const CameraGridNodeComponent* node =
      followed != nullptr && level != nullptr ? CameraGridNodeComponent::findContaining(*level, followed->getWorldPosition()) : nullptr;
  // While the followed object is outside every cell, the camera keeps its last placement. Getting
  // past this check also proves the camera is not null, as followedBy() returns null for a null
  // camera.
  if (node == nullptr || node->getGameObject() == nullptr)
    return;
  const GameObject& placement = *node->getGameObject();
  camera->setWorldPosition(placement.getWorldPosition());
  camera->setWorldOrientation(placement.getWorldOrientation());
  m_DefaultCameraName = placement.getName();
}

void InfluenceNodeCameraControllerComponent::syncCameraConfiguration()
{
  GameObject* camera = getGameObject();
  const GameObject* followed = followedBy(camera);
  const Level* level = LevelManager::getInstance()->getMainLevel();
  if (followed == nullptr || level == nullptr)
    return;
  // The camera can be dereferenced here because a followed object was found through it.
  if (const InfluenceNodeComponent* node = InfluenceNodeComponent::findNearest(*level, ~0u, *followed))
    node->placeCamera(*camera);
}
} // namespace Tessel::Core
