#include "VTTutorialBoards.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace Vantrel::TutorialHints
{
namespace
{
constexpr float kLeastAlpha = 0.001f;
constexpr float kNearCut = 175.0f;
constexpr float kRampEnd = 350.0f;
constexpr float kFadeStart = 1600.0f;
constexpr float kFarCut = 2000.0f;
} // namespace

glm::vec3 smoothDamp(const glm::vec3& p_Current, const glm::vec3& p_Target, glm::vec3& p_Velocity, float p_SmoothTime,
                     float p_Seconds)
{
  const float omega = 2.0f / p_SmoothTime;
  const float x = omega * p_Seconds;
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const glm::vec3 change = p_Current - p_Target;
  const glm::vec3 temp = (p_Velocity + omega * change) * p_Seconds;
  p_Velocity = (p_Velocity - omega * temp) * k;
  return p_Target + (change + temp) * k;
}

float boardFadeAlpha(const glm::vec3& p_CameraPosition, const glm::vec3& p_BoardPosition, const glm::vec3& p_BoardForward,
                     bool p_AdditionalHintsEnabled)
{
  const glm::vec3 toCamera = p_CameraPosition - p_BoardPosition;
  const float distance = glm::length(toCamera);
  // A camera on the board's own place sees it head on.
  const float facing = distance > 1e-6f ? glm::dot(toCamera / distance, p_BoardForward) : 1.0f;
  float alpha = kLeastAlpha;
  if (facing >= 0.0f)
  {
    const float term = std::min(1.0f, 2.0f * facing);
    const float squared = term * term;
    if (distance < kNearCut)
      alpha = 0.0f;
    else if (distance < kRampEnd)
      alpha = (distance - kNearCut) / (kRampEnd - kNearCut);
    else if (distance <= kFadeStart)
      alpha = squared;
    else if (distance <= kFarCut)
      alpha = squared * (1.0f - (distance - kFadeStart) * 0.0025f);
    else
      alpha = 0.0f;
  }
  if (!p_AdditionalHintsEnabled)
    alpha = 0.0f;
  return std::max(alpha, kLeastAlpha);
}
} // namespace Vantrel::TutorialHints
