#pragma once
// The game's Euler-angle conventions and vector normalisation. Euler angles are three
// floats (about X, about Y, about Z) turned into the quaternion qY · qZ · qX.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Vantrel
{
// Computed in double precision from the half angles.
glm::quat eulerAnglesToQuaternion(const glm::vec3& p_Angles);
void eulerAnglesToQuaternion(const glm::vec3& p_Angles, glm::quat& p_Rotation);
// The inverse; near the poles (x y + z w beyond ±0.499) the X angle is 0.
glm::vec3 quaternionToEulerAngles(const glm::quat& p_Rotation);
// Divides by the length when it exceeds 1e-8; returns the length in every case.
float vec3Normalize(glm::vec3& p_Vector);
// The identity rotation (w 1), shared so that every default orientation is the same value.
inline const glm::quat& getIdentityQuaternion()
{
  static const glm::quat s_Identity(1.0f, 0.0f, 0.0f, 0.0f);
  return s_Identity;
}
} // namespace Vantrel
