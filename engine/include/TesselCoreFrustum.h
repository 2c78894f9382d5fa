#pragma once
// A camera's view volume: its place and orientation (looking along its +z), the vertical field
// of view and the aspect ratio. No near or far limit: whatever lies in front of the camera and
// inside the four side planes is visible.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Tessel::Core
{
class Frustum
{
public:
  Frustum() = default;
  Frustum(const glm::vec3& p_Position, const glm::quat& p_Orientation, float p_FOVy, float p_AspectRatio)
      : m_Position(p_Position), m_Orientation(p_Orientation), m_FOVy(p_FOVy), m_AspectRatio(p_AspectRatio)
  {
  }

  const glm::vec3& getPosition() const { return m_Position; }
  const glm::quat& getOrientation() const { return m_Orientation; }
  // World to view space: the inverse of the camera's place and orientation.
  glm::mat4 getViewMatrix() const;
  // A point strictly in front of the camera within the side planes.
  bool isVisible(const glm::vec3& p_Point) const;
  // A sphere reaching into the volume (touching counts).
  bool isVisible(const glm::vec3& p_Center, float p_Radius) const;

private:
  glm::vec3 m_Position{0.0f};
  glm::quat m_Orientation{1.0f, 0.0f, 0.0f, 0.0f};
  float m_FOVy = 0.8726646f;
  float m_AspectRatio = 16.0f / 9.0f;
};
} // namespace Tessel::Core
