#pragma once
// Angles and the world's frame as the game's rules turn, aim and place things: the world's up
// axis is +Y and the ground is the XZ plane.

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cmath>

namespace Vantrel
{
constexpr float kPi = 3.14159265f;
constexpr float kFullTurn = 6.2831855f;
constexpr float kDegreesToRadians = 0.017453292f;
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegreesPerRadian = 57.29578f;

// The distance of two points over the ground, height left out.
inline float horizontalDistance(const glm::vec3& p_A, const glm::vec3& p_B)
{
  const float dx = p_A.x - p_B.x;
  const float dz = p_A.z - p_B.z;
  return std::sqrt(dx * dx + dz * dz);
}

inline float squaredDistance(const glm::vec3& p_A, const glm::vec3& p_B)
{
  const glm::vec3 offset = p_A - p_B;
  return glm::dot(offset, offset);
}

// Normalised linear interpolation toward b along the shorter way.
inline glm::quat nlerpShortest(const glm::quat& p_A, const glm::quat& p_B, float p_T)
{
  glm::quat b = p_B;
  if (glm::dot(p_A, b) < 0.0f)
    b = -b;
  const glm::quat mixed = p_A * (1.0f - p_T) + b * p_T;
  const float length = glm::length(mixed);
  return length > 0.0f ? mixed / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}
} // namespace Vantrel
