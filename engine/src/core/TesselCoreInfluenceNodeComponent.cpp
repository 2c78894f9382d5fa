#include "TesselCoreInfluenceNodeComponent.h"

#include "TesselCoreCameraComponent.h"

#include <glm/geometric.hpp>

namespace Tessel::Core
{
bool InfluenceNodeComponent::reaches(uint32_t p_ControllerMask, Foundation::Name32 p_ReferenceName,
                                     const glm::vec3& p_ReferencePosition) const
{
  const GameObject* node = getGameObject();
  if (node == nullptr || (m_NodeMask & p_ControllerMask) == 0u)
    return false;
  if (m_ReferenceObjectName.valid() && m_ReferenceObjectName != p_ReferenceName)
    return false;
  return glm::length(p_ReferencePosition - node->getWorldPosition()) <= m_Radius;
}

glm::quat InfluenceNodeComponent::getCameraOrientation() const
{
  return CameraComponent::getLookAtOrientation(m_CameraPosition, m_CameraTarget);
}
} // namespace Tessel::Core
