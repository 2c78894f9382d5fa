/*
 * Finds the camera node whose axis-aligned cell, given by centre and half extents, holds a point.
 * Cell faces count as inside.
 */
#include "TesselCoreCameraGridNodeComponent.h"

#include "TesselCoreLevel.h"

#include <glm/common.hpp>
#include <glm/vector_relational.hpp>

namespace Tessel::Core
{
bool CameraGridNodeComponent::contains(const glm::vec3& p_Point) const
{
  return glm::all(glm::lessThanEqual(glm::abs(p_Point - m_CellCentre), m_CellHalfExtents));
}

const CameraGridNodeComponent* CameraGridNodeComponent::findContaining(const Level& p_Level, const glm::vec3& p_Point)
{
  // Where cells touch or overlap, the first in the level's object order wins.
  for (const Ptr<GameObject>& object : p_Level.getObjects())
  {
    const auto* node = object->findComponent<CameraGridNodeComponent>();
    if (node != nullptr && node->contains(p_Point))
      return node;
  }
  return nullptr;
}
} // namespace Tessel::Core
