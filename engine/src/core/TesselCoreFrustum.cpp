/*
 * Tests points and spheres against a camera's field of view by bringing them into camera space,
 * where +z is forward; no far limit is checked.
 */
#include "TesselCoreFrustum.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace Tessel::Core
{
glm::mat4 Frustum::getViewMatrix() const
{
  return glm::inverse(glm::translate(glm::mat4(1.0f), m_Position) * glm::mat4_cast(m_Orientation));
}

bool Frustum::isVisible(const glm::vec3& p_Point) const
{
  const glm::vec3 local = glm::inverse(m_Orientation) * (p_Point - m_Position);
  if (local.z <= 0.0f)
    return false;
  const float tanHalf = std::tan(m_FOVy * 0.5f);
  return std::fabs(local.y) <= local.z * tanHalf && std::fabs(local.x) <= local.z * tanHalf * m_AspectRatio;
}

bool Frustum::isVisible(const glm::vec3& p_Center, float p_Radius) const
{
  const glm::vec3 local = glm::inverse(m_Orientation) * (p_Center - m_Position);
  const float radius = std::fabs(p_Radius);
  // A centre just behind the camera is kept, since the sphere may still reach forward.
  if (local.z < -radius)
    return false;
  // Distance of the centre outside each side plane (the planes pass through the camera).
  const float vertical = m_FOVy * 0.5f;
  // The aspect ratio scales the tangent, not the angle: 45 degrees and a ratio of 2 give about
  // 63.4 degrees, not 90.
  const float horizontal = std::atan(std::tan(vertical) * m_AspectRatio);
  const float outsideY = std::fabs(local.y) * std::cos(vertical) - local.z * std::sin(vertical);
  const float outsideX = std::fabs(local.x) * std::cos(horizontal) - local.z * std::sin(horizontal);
  return outsideY <= radius && outsideX <= radius;
}
} // namespace Tessel::Core
