/*
 * Adds up sine-wave shakes for a named camera. update() moves a shared clock on and drops finished
 * effects, and getShake() sums the offsets and rotations of those running at that clock time.
 */
#include "TesselCoreCameraShake.h"

#include <algorithm>
#include <cmath>

namespace Tessel::Core
{
namespace
{
constexpr float kShakeTwoPi = 6.2831853f;
// The axes start a third of a turn apart.
constexpr float kShakeAxisPhase[3] = {0.0f, 2.0943951f, 4.1887902f};

bool shakeRunning(const CameraShakeEffect& p_Effect, float p_Time)
{
  if (p_Time < p_Effect.getStartTime())
    return false;
  // A negative duration never ends. The end time itself is already outside, which matches the
  // removal test in update().
  return p_Effect.getDuration() < 0.0f || p_Time < p_Effect.getStartTime() + p_Effect.getDuration();
}

// Each axis is its own sine. At 2 Hz the wave repeats every 0.5 s; with no extra phase it starts
// at 0 on x and at about 0.87 and -0.87 of the amplitude on y and z.
glm::vec3 shakeWave(const glm::vec3& p_Amplitude, float p_Frequency, const glm::vec3& p_Phase, float p_Seconds)
{
  glm::vec3 value(0.0f);
  for (int axis = 0; axis < 3; ++axis)
    value[axis] = p_Amplitude[axis] * std::sin(kShakeTwoPi * p_Frequency * p_Seconds + kShakeAxisPhase[axis] + p_Phase[axis]);
  return value;
}
} // namespace

void CameraShakeEffectManager::update(float p_Seconds)
{
  // Keeps the clock from running backwards or turning NaN or infinite on a bad time step.
  if (p_Seconds > 0.0f && std::isfinite(p_Seconds))
    m_Time += p_Seconds;
  // An effect with a duration is over once its time has passed; a holder's weak pointer then
  // sees it go, as when it is removed.
  std::erase_if(m_Effects, [this](const Ptr<CameraShakeEffect>& p_Effect) {
    return p_Effect->getDuration() >= 0.0f && m_Time >= p_Effect->getStartTime() + p_Effect->getDuration();
  });
}

bool CameraShakeEffectManager::getShake(Foundation::Name32 p_Camera, glm::vec3& p_Offset, glm::vec3& p_RotationDegrees) const
{
  p_Offset = glm::vec3(0.0f);
  p_RotationDegrees = glm::vec3(0.0f);
  bool shaking = false;
  for (const Ptr<CameraShakeEffect>& effect : m_Effects)
  {
    if (effect->getCameraName() != p_Camera || !shakeRunning(*effect, m_Time))
      continue;
    shaking = true;
    const float seconds = m_Time - effect->getStartTime();
    const float intensity = effect->getIntensity();
    // Offset and rotation have separate frequencies, 0 and 1, but share the noise offset as phase.
    p_Offset += shakeWave(effect->getAmplitude() * intensity, effect->getFrequency(0u), effect->getNoiseOffset(), seconds);
    p_RotationDegrees += shakeWave(effect->getRotationAmplitude() * intensity, effect->getFrequency(1u), effect->getNoiseOffset(), seconds);
  }
  return shaking;
}
} // namespace Tessel::Core
