#pragma once
// Camera shakes of a level: each effect shakes one named camera with its amplitudes and
// frequencies; a duration of -1 keeps it running until it is removed.
//
// The manager keeps the level's shake clock (update, once per frame of the main level); an
// effect shakes from its start time on, for its duration, and one whose time is over goes.
// The shake of a camera (getShake) is the sum over its effects of, per axis, amplitude times
// intensity times a sine of the position frequency (Hz), and the same of the rotation
// amplitude (degrees about x, y, z) with the rotation frequency; the noise offset shifts each
// axis's phase (radians) and the axes start a third of a turn apart, so that they do not move
// in step. The view the camera is drawn with takes the shake; the camera object keeps its place.

#include "TesselCorePtr.h"
#include "TesselFoundationName32.h"

#include <glm/vec3.hpp>

#include <vector>

namespace Tessel::Core
{
class CameraShakeEffect
{
public:
  void setCameraName(Foundation::Name32 p_Name) { m_CameraName = p_Name; }
  void setMode(int32_t p_Mode) { m_Mode = p_Mode; }
  void setDuration(float p_Seconds) { m_Duration = p_Seconds; }
  void setStartTime(float p_Seconds) { m_StartTime = p_Seconds; }
  void setAmplitude(const glm::vec3& p_Amplitude) { m_Amplitude = p_Amplitude; }
  void setRotationAmplitude(const glm::vec3& p_Amplitude) { m_RotationAmplitude = p_Amplitude; }
  void setNoiseOffset(const glm::vec3& p_Offset) { m_NoiseOffset = p_Offset; }
  void setFrequencies(float p_Position, float p_Rotation, float p_Noise)
  {
    m_Frequencies[0] = p_Position;
    m_Frequencies[1] = p_Rotation;
    m_Frequencies[2] = p_Noise;
  }
  void setIntensity(float p_Intensity) { m_Intensity = p_Intensity; }

  Foundation::Name32 getCameraName() const { return m_CameraName; }
  int32_t getMode() const { return m_Mode; }
  float getDuration() const { return m_Duration; }
  float getStartTime() const { return m_StartTime; }
  const glm::vec3& getAmplitude() const { return m_Amplitude; }
  const glm::vec3& getRotationAmplitude() const { return m_RotationAmplitude; }
  const glm::vec3& getNoiseOffset() const { return m_NoiseOffset; }
  float getFrequency(uint32_t p_Index) const { return p_Index < 3u ? m_Frequencies[p_Index] : 0.0f; }
  float getIntensity() const { return m_Intensity; }

private:
  Foundation::Name32 m_CameraName;
  int32_t m_Mode = 0;
  float m_Duration = 0.0f;
  float m_StartTime = 0.0f;
  glm::vec3 m_Amplitude{0.0f};
  glm::vec3 m_RotationAmplitude{0.0f};
  glm::vec3 m_NoiseOffset{0.0f};
  float m_Frequencies[3] = {0.0f, 0.0f, 0.0f};
  float m_Intensity = 0.0f;
};

class CameraShakeEffectManager
{
public:
  // Advances the shake clock and lets the effects whose time is over go.
  void update(float p_Seconds);
  float getTime() const { return m_Time; }
  // The camera's shake now: a position offset (world units) and a rotation (degrees about
  // x, y, z); false, with both zero, when no effect shakes that camera.
  bool getShake(Foundation::Name32 p_Camera, glm::vec3& p_Offset, glm::vec3& p_RotationDegrees) const;
  // A new effect that the manager keeps until it is removed or the manager goes.
  Ptr<CameraShakeEffect> createEffect()
  {
    Ptr<CameraShakeEffect> effect(new CameraShakeEffect());
    if (effect)
      m_Effects.push_back(effect);
    return effect;
  }
  void removeEffect(const CameraShakeEffect* p_Effect)
  {
    for (auto it = m_Effects.begin(); it != m_Effects.end(); ++it)
    {
      if (it->get() == p_Effect)
      {
        m_Effects.erase(it);
        return;
      }
    }
  }
  uint32_t getEffectCount() const { return static_cast<uint32_t>(m_Effects.size()); }
  // Ends every effect of the level at once; weak holders of an effect see it expire.
  void clearAllEffects() { m_Effects.clear(); }

private:
  std::vector<Ptr<CameraShakeEffect>> m_Effects;
  float m_Time = 0.0f;
};
} // namespace Tessel::Core
