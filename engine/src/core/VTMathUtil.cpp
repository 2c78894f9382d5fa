/*
 * Converts between Euler angles in radians and quaternions, and normalizes vectors in place. Both
 * directions share one rotation order, about x first, then z, then y, so a change to one formula
 * must be matched in the other.
 */
#include "VTMathUtil.h"

#include <cmath>

namespace Vantrel
{
glm::quat eulerAnglesToQuaternion(const glm::vec3& p_Angles)
{
  double cx = std::cos(static_cast<double>(p_Angles.x) * 0.5);
  double sx = std::sin(static_cast<double>(p_Angles.x) * 0.5);
  double cy = std::cos(static_cast<double>(p_Angles.y) * 0.5);
  double sy = std::sin(static_cast<double>(p_Angles.y) * 0.5);
  double cz = std::cos(static_cast<double>(p_Angles.z) * 0.5);
  double sz = std::sin(static_cast<double>(p_Angles.z) * 0.5);
  // These are the terms of the product qy * qz * qx of the three half-angle rotations.
  double w = cx * cy * cz - sx * sy * sz;
  double x = sx * cy * cz + cx * sy * sz;
  double y = cx * sy * cz + sx * cy * sz;
  double z = cx * cy * sz - sx * sy * cz;
  return glm::quat(static_cast<float>(w), static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void eulerAnglesToQuaternion(const glm::vec3& p_Angles, glm::quat& p_Rotation)
{
  p_Rotation = eulerAnglesToQuaternion(p_Angles);
}

glm::vec3 quaternionToEulerAngles(const glm::quat& p_Q)
{
  float x = p_Q.x;
  float y = p_Q.y;
  float z = p_Q.z;
  float w = p_Q.w;
  // For a unit quaternion t is half the sine of the z angle. Past 0.499, about 86.4 degrees, x and
  // y turn about nearly the same axis, so x is set to 0, y takes the whole turn and z snaps to a
  // quarter turn.
  float t = x * y + z * w;
  if (t > 0.499f)
    return glm::vec3(0.0f, 2.0f * std::atan2(x, w), 1.5707964f);
  if (t < -0.499f)
    return glm::vec3(0.0f, -2.0f * std::atan2(x, w), -1.5707964f);
  float ax = std::atan2(2.0f * x * w - 2.0f * y * z, 1.0f - 2.0f * x * x - 2.0f * z * z);
  float ay = std::atan2(2.0f * y * w - 2.0f * x * z, 1.0f - 2.0f * y * y - 2.0f * z * z);
  float az = std::asin(2.0f * t);
  return glm::vec3(ax, ay, az);
}

float vec3Normalize(glm::vec3& p_Vector)
{
  float length = std::sqrt(p_Vector.x * p_Vector.x + p_Vector.y * p_Vector.y + p_Vector.z * p_Vector.z);
  // A vector this short is left unchanged, which avoids dividing by zero. Otherwise (3, 0, 4)
  // becomes (0.6, 0, 0.8) and 5 is returned.
  if (static_cast<double>(length) > 1e-8)
  {
    float inverse = 1.0f / length;
    p_Vector *= inverse;
  }
  return length;
}
} // namespace Vantrel
