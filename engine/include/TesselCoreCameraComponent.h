#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreFrustum.h"
#include "TesselCoreGameObject.h"

#include <cmath>

namespace Tessel::Core
{
class CameraComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Camera")

  // Vertical field of view in radians.
  void setFOVy(float p_Radians) { m_FOVy = p_Radians; }
  float getFOVy() const { return m_FOVy; }
  // Whether a world point lies inside the camera's view: in front of it (its forward is the
  // object's +z) within half the field of view vertically and half the widened field
  // horizontally.
  bool isVisible(const glm::vec3& p_Point) const
  {
    const GameObject* object = getGameObject();
    if (object == nullptr)
      return false;
    const glm::vec3 local = glm::inverse(object->getWorldOrientation()) * (p_Point - object->getWorldPosition());
    if (local.z <= 0.0f)
      return false;
    const float tanHalf = std::tan(m_FOVy * 0.5f);
    return std::fabs(local.y) <= local.z * tanHalf && std::fabs(local.x) <= local.z * tanHalf * m_AspectRatio;
  }
  float m_AspectRatio = 16.0f / 9.0f;
  // The unit direction the camera looks along in the world: its object's +z (+z without an
  // object).
  glm::vec3 getDirection() const
  {
    const GameObject* object = getGameObject();
    return object != nullptr ? object->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 0.0f, 1.0f);
  }
  // The view volume from the object's place and orientation (identity without an object).
  Frustum getFrustum() const
  {
    const GameObject* object = getGameObject();
    return object != nullptr ? Frustum(object->getWorldPosition(), object->getWorldOrientation(), m_FOVy, m_AspectRatio)
                             : Frustum(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), m_FOVy, m_AspectRatio);
  }

  // The near and far planes of the 3D UI's projection, metres.
  static constexpr float kUiNearPlane = 0.1f;
  static constexpr float kUiFarPlane = 1000.0f;
  // A world point on the 3D UI's plane: x and y from 0 to 1 across the view (0, 0 top left),
  // p_Depth the perspective depth from 0 at the near plane to 1 at the far plane (a point 1 m
  // in front lies at about 0.9; behind the camera it is -1). The camera is the
  // given object's camera, else the main level's active camera; without one the point maps
  // to the centre with depth -1.
  static glm::vec2 getTransformedPositionFor3DUI(const glm::vec3& p_World, const GameObject* p_Camera, float* p_Depth);
  // The orientation of a camera at the position that looks at the target: game cameras look
  // along their +z, upright; no turn when the two points (nearly) meet.
  // A point of the screen-aligned 3D UI (x, y in screen pixels, y downward, z its depth)
  // through the projection alone, without the camera's place: fractions of the screen, (0, 0)
  // top left. The stand-in's 3D UI lies in the screen plane, so depth does not move it.
  static glm::vec2 getTransformedPositionProjectionOnly(const glm::vec3& p_Position, const glm::vec2& p_ScreenSize)
  {
    if (!(p_ScreenSize.x > 0.0f) || !(p_ScreenSize.y > 0.0f))
      return glm::vec2(0.5f);
    return glm::vec2(p_Position.x / p_ScreenSize.x, p_Position.y / p_ScreenSize.y);
  }
  static glm::quat getLookAtOrientation(const glm::vec3& p_Position, const glm::vec3& p_Target);

  // The view's clip planes and the range of the shadows of the lights it sees (world units).
  void setNearClipDistance(float p_Distance) { m_NearClip = p_Distance; }
  void setFarClipDistance(float p_Distance) { m_FarClip = p_Distance; }
  void setShadowLightRange(float p_Distance) { m_ShadowLightRange = p_Distance; }
  float getNearClipDistance() const { return m_NearClip; }
  float getFarClipDistance() const { return m_FarClip; }
  float getShadowLightRange() const { return m_ShadowLightRange; }

private:
  float m_FOVy = 0.8726646f;
  float m_NearClip = 10.0f;
  float m_FarClip = 100000.0f;
  float m_ShadowLightRange = 10000.0f;
};
} // namespace Tessel::Core
