/*
 * Provides the hold limit, the yaw maths and the fade sequences of the interaction prompt.
 * facingOffset picks one of eight yaw offsets from the camera's yaw, and smoothYaw moves a yaw
 * towards its target with a velocity carried from step to step. smoothYaw takes the plain
 * difference of its two angles, so they should first be brought within half a turn of each other,
 * as alignYaw does.
 */
#include "VTAppInteractionPrompt.h"

#include "TesselCoreCombat.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace Vantrel::InteractionPrompt
{
namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kInverseSqrt2 = 0.70710678f;
constexpr Tessel::Foundation::Name32 kHoldKeepingInteractions[] = {Tessel::Foundation::Name32(0x72c59d13u),
                                                                   Tessel::Foundation::Name32(0x43567d34u)};
} // namespace

float shortenHold(float p_Hold, Tessel::Foundation::Name32 p_DefaultInteraction)
{
  // The listed interactions keep their full hold, however long; others are capped.
  for (Tessel::Foundation::Name32 keeping : kHoldKeepingInteractions)
  {
    if (p_DefaultInteraction == keeping)
      return p_Hold;
  }
  return p_Hold > kLongestHoldForOtherInteractions ? kLongestHoldForOtherInteractions : p_Hold;
}

float alignYaw(float p_Current, float p_Target)
{
  // Wraps into one turn around zero, then shifts by a turn if that is the shorter way. With 3.0
  // and a target of -3.0 the result is about -3.28, only 0.28 from the target instead of 6.
  float yaw = p_Current;
  while (yaw > kPi)
    yaw -= kTwoPi;
  while (yaw < -kPi)
    yaw += kTwoPi;
  if (p_Target - yaw > kPi)
    yaw += kTwoPi;
  else if (p_Target - yaw < -kPi)
    yaw -= kTwoPi;
  return yaw;
}

void declareSequences()
{
  using Sequences = Tessel::Core::TimedActionSequenceManager;
  using Tessel::Foundation::Name32;
  const Name32 sheet("sheet_iactor");
  const Name32 alpha("AlphaValue");
  // The prompt makes the sheet visible at alpha 0 right after the show starts, which would
  // stop a fade begun at the start: the fade begins with the next frame.
  Sequences::Sequence show;
  show.name = Name32(0xa0479d4cu);
  show.length = 0.3f;
  show.actions = {{.time = 0.01f, .shape = sheet, .property = alpha, .value = 1.0f, .duration = kFadeSeconds}};
  Sequences::Sequence hide;
  hide.name = Name32(0x3957a33cu);
  hide.length = 0.3f;
  // The sheet turns invisible at 0.25, after the fade of 0.2 seconds has ended.
  hide.actions = {{.time = 0.0f, .shape = sheet, .property = alpha, .value = 0.0f, .duration = 0.2f},
                  {.time = 0.25f, .shape = sheet, .property = Name32("Visible"), .value = 0.0f}};
  Sequences* sequences = Sequences::getInstance();
  sequences->addSequence(show);
  sequences->addSequence(hide);
}

YawStep smoothYaw(float p_Current, float p_Target, float p_Velocity, float p_Seconds)
{
  const float omega = kAngularFrequency;
  const float x = omega * p_Seconds;
  // Approximates exp(-x) for a critically damped spring, which keeps long steps from overshooting
  // wildly. A step of 0 seconds gives k = 1 and leaves yaw and velocity unchanged.
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = p_Current - p_Target;
  const float temp = (p_Velocity + omega * change) * p_Seconds;
  YawStep step;
  step.velocity = (p_Velocity - omega * temp) * k;
  step.yaw = p_Target + (change + temp) * k;
  return step;
}

float facingOffset(const glm::vec3& p_Direction, float p_CameraYaw)
{
  // The camera's axes in the horizontal plane; a yaw of 0 gives right = +x and forward = +z.
  const glm::vec3 right(std::cos(p_CameraYaw), 0.0f, -std::sin(p_CameraYaw));
  const glm::vec3 forward(std::sin(p_CameraYaw), 0.0f, std::cos(p_CameraYaw));
  struct Candidate
  {
    glm::vec3 direction;
    float offset;
  };
  // The diagonals are scaled to unit length, or their dot products would beat the straight
  // directions unfairly.
  const Candidate candidates[] = {
    {right, -kPi / 2.0f},
    {-right, kPi / 2.0f},
    {forward, kPi},
    {-forward, 0.0f},
    {(right + forward) * kInverseSqrt2, -3.0f * kPi / 4.0f},
    {(forward - right) * kInverseSqrt2, 3.0f * kPi / 4.0f},
    {(right - forward) * kInverseSqrt2, -kPi / 4.0f},
    {-(right + forward) * kInverseSqrt2, kPi / 4.0f},
  };
  auto dot = [&](const glm::vec3& p_Other) {
    return p_Direction.x * p_Other.x + p_Direction.y * p_Other.y + p_Direction.z * p_Other.z;
  };
  // The first direction counts as at least 0, so a hotspot straight above or below the
  // camera faces it.
  float best = std::max(dot(candidates[0].direction), 0.0f);
  float offset = candidates[0].offset;
  for (size_t i = 1u; i < std::size(candidates); ++i)
  {
    const float value = dot(candidates[i].direction);
    // Strictly greater, so a tie keeps the earlier candidate. With a camera yaw of 0 the direction
    // (0, 0, -1) scores 1 against -forward and gives offset 0.
    if (value > best)
    {
      best = value;
      offset = candidates[i].offset;
    }
  }
  return offset;
}
} // namespace Vantrel::InteractionPrompt
