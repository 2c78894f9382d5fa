#pragma once
// Quaternion and box arithmetic shared by the preparation callbacks. The quaternion terms are
// written out rather than taken from glm so that every callback derives the same bits from a
// description, whatever the quaternion's length.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Tessel::Renderer::System::PreparationMath
{
// Rotation matrix of q; its columns are q applied to the local X, Y and Z axes.
inline glm::mat3 rotationMatrix(const glm::quat& q)
{
  const float x = q.x;
  const float y = q.y;
  const float z = q.z;
  const float w = q.w;
  return glm::mat3(glm::vec3(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y)),
                   glm::vec3(2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x)),
                   glm::vec3(2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y)));
}

// q applied to +X, -Y and +Z.
inline glm::vec3 rotateRight(const glm::quat& q)
{
  return glm::vec3(1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y + q.z * q.w), 2.0f * (q.x * q.z - q.y * q.w));
}
inline glm::vec3 rotateDown(const glm::quat& q)
{
  return glm::vec3(2.0f * (q.z * q.w - q.x * q.y), 2.0f * (q.x * q.x + q.z * q.z) - 1.0f, -2.0f * (q.x * q.w + q.y * q.z));
}
inline glm::vec3 rotateForward(const glm::quat& q)
{
  return glm::vec3(2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
}

// T(p) R(q) S(h): the unit cube [-1, 1]^3 onto the box of half extents h.
inline glm::mat4 boxTransform(const glm::vec3& p, const glm::quat& q, const glm::vec3& h)
{
  const glm::mat3 r = rotationMatrix(q);
  return glm::mat4(glm::vec4(r[0] * h.x, 0.0f), glm::vec4(r[1] * h.y, 0.0f), glm::vec4(r[2] * h.z, 0.0f), glm::vec4(p, 1.0f));
}

// Negates clip-space y: Vulkan's y axis points down.
inline glm::mat4 flipClipSpaceY(glm::mat4 p_Projection)
{
  for (int column = 0; column < 4; ++column)
    p_Projection[column][1] = -p_Projection[column][1];
  return p_Projection;
}
} // namespace Tessel::Renderer::System::PreparationMath
