/*
 * Moves its camera object to the nearest influence node on an update or an explicit sync, then
 * rewrites the influence slots to match. The chosen node and the blend weight are the shared
 * state: takeOverPlace sets them and refreshCameraInfluenceSlots reads them, so the refresh comes
 * last.
 */
#include "TesselCoreInfluenceNodeControllerComponent.h"

#include "TesselCoreInfluenceNodeComponent.h"
#include "TesselCoreLevel.h"

namespace Tessel::Core
{
void InfluenceNodeControllerComponent::update(void*)
{
  takeOverPlace();
}

void InfluenceNodeControllerComponent::syncCameraConfiguration() { takeOverPlace(); }

void InfluenceNodeControllerComponent::takeOverPlace()
{
  GameObject* camera = getGameObject();
  Level* level = LevelManager::getInstance()->getMainLevel();
  if (camera == nullptr || level == nullptr)
    return;
  const GameObject* reference = level->getByName(m_DefaultCustomObjectName);
  // A missing reference object counts as no node in reach, so it leads to the release below and
  // not to an early return.
  const InfluenceNodeComponent* node =
      reference != nullptr ? InfluenceNodeComponent::findNearest(*level, m_InfluenceNodeMask, *reference) : nullptr;
  if (node == nullptr)
  {
    // Only a node a sync chose is let go; a node put in charge otherwise stays.
    if (m_CameraInfluenceNode != nullptr && m_CameraInfluenceNode->findComponent<InfluenceNodeComponent>() != nullptr)
    {
      m_CameraInfluenceNode = nullptr;
      m_BlendWeight = 0.0f;
    }
    refreshCameraInfluenceSlots();
    return;
  }
  node->placeCamera(*camera);
  m_CameraInfluenceNode = node->getGameObject();
  m_BlendWeight = 1.0f;
  refreshCameraInfluenceSlots();
}

void InfluenceNodeControllerComponent::refreshCameraInfluenceSlots()
{
  for (CameraInfluenceSlot& slot : m_CameraInfluenceSlots)
    slot = CameraInfluenceSlot{};
  // A node at less than full weight does not take the first slot; the default camera, if one is
  // named, fills both of that slot's values.
  if (m_CameraInfluenceNode != nullptr && m_BlendWeight >= 1.0f)
    m_CameraInfluenceSlots[0].name = m_CameraInfluenceNode->getName();
  else if (m_DefaultCameraName.valid())
    m_CameraInfluenceSlots[0] = CameraInfluenceSlot{m_DefaultCameraName, m_DefaultCameraName};
}
} // namespace Tessel::Core
