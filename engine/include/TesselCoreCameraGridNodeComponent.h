#pragma once
// A node of the level's camera grid: the object is a camera placement, and the node's cell (a
// box in world space) is where a followed object must stand for a grid camera controller to
// take that placement (GridNodeCameraControllerComponent::syncCameraConfiguration,
// TesselCoreCameraControllerComponent.h). The cells of a grid do not overlap; where they do, the
// first node of the level decides.

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"

#include <glm/vec3.hpp>

namespace Tessel::Core
{
class Level;

class CameraGridNodeComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("CameraGridNode")

  glm::vec3 m_CellCentre{0.0f};
  glm::vec3 m_CellHalfExtents{0.0f};

  // Whether the point lies in the cell, its faces included.
  bool contains(const glm::vec3& p_Point) const;
  // The level's first node whose cell holds the point; null when none does.
  static const CameraGridNodeComponent* findContaining(const Level& p_Level, const glm::vec3& p_Point);
};
} // namespace Tessel::Core
