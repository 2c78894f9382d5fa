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
} // namespace Vantrel
