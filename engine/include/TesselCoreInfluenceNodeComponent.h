#pragma once
// A place of the level that takes the camera over: a camera controller whose reference object
// stands within the node's reach, and whose influence node mask shares a bit with the node's,
// puts its camera where the node says when it synchronises its camera configuration
// (InfluenceNodeControllerComponent::syncCameraConfiguration,
// TesselCoreInfluenceNodeControllerComponent.h). The nearest such node decides.

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Tessel::Core
{
class Level;

class InfluenceNodeComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("InfluenceNode")

  // The kinds of node this is; a controller reacts to the kinds its mask holds.
  uint32_t m_NodeMask = 0u;
  // How far from the node the reference object may stand.
  float m_Radius = 0.0f;
  // When valid, the node serves only the reference object of that name.
  Foundation::Name32 m_ReferenceObjectName;
  // Where the camera stands and the point it looks at.
  glm::vec3 m_CameraPosition{0.0f};
  glm::vec3 m_CameraTarget{0.0f, 0.0f, 1.0f};
  // A switched-off node takes no camera over (findNearest passes it by).
  void setInfluenceNodeActive(bool p_Active) { m_InfluenceNodeActive = p_Active; }
  bool isInfluenceNodeActive() const { return m_InfluenceNodeActive; }
  bool m_InfluenceNodeActive = true;

  // Whether a controller with the mask, following the named object at the position, is in reach.
  bool reaches(uint32_t p_ControllerMask, Foundation::Name32 p_ReferenceName, const glm::vec3& p_ReferencePosition) const;
  // The camera's orientation: game cameras look along their +z, upright.
  glm::quat getCameraOrientation() const;
  // Puts the camera object where the node's camera stands, looking at its target.
  void placeCamera(GameObject& p_Camera) const;
  // The node of the level nearest to the reference object among those that reach it for a
  // controller of the mask; null when none does.
  static const InfluenceNodeComponent* findNearest(const Level& p_Level, uint32_t p_ControllerMask,
                                                   const GameObject& p_Reference);
};
} // namespace Tessel::Core
