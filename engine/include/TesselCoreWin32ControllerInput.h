#pragma once
// Pad rumble effects of the platform's controller input: an effect holds two motor values
// (0 to 1) that the pad plays until the effect runs out or is released. The stand-in plays
// nothing; it keeps the effects and their motor values for those who ask.

#include "TesselCorePtr.h"
#include "TesselCoreWin32InputDeviceHelper.h"

#include <vector>

namespace Tessel::Core
{
class X360ControllerRumbleEffect
{
public:
  static constexpr unsigned kMotorCount = 2u;
  // Motor 0 is the pad's low-frequency motor, 1 its high-frequency one; values are clamped.
  void setMotorValue(unsigned p_Motor, float p_Value)
  {
    if (p_Motor < kMotorCount)
      m_Motors[p_Motor] = p_Value < 0.0f ? 0.0f : (p_Value > 1.0f ? 1.0f : p_Value);
  }
  float getMotorValue(unsigned p_Motor) const { return p_Motor < kMotorCount ? m_Motors[p_Motor] : 0.0f; }
  // Negative: the effect lasts until it is released.
  float getDuration() const { return m_Duration; }

private:
  friend class Win32ControllerInput;
  float m_Motors[kMotorCount] = {0.0f, 0.0f};
  float m_Duration = -1.0f;
  unsigned m_Flags = 0u;
};

class Win32ControllerInput
{
public:
  // A new effect with the two motor values (the two further motor arguments are the trigger
  // motors of other pads and are not kept), its duration in seconds (negative: until released)
  // and the engine's flags. The input keeps it alive until releaseRumbleEffects.
  static WeakPtr<X360ControllerRumbleEffect> createRumbleEffect(float p_LowMotor, float p_HighMotor, float p_LeftTrigger,
                                                                 float p_RightTrigger, float p_Duration, unsigned p_Flags)
  {
    Ptr<X360ControllerRumbleEffect> effect(new X360ControllerRumbleEffect());
    effect->setMotorValue(0u, p_LowMotor);
    effect->setMotorValue(1u, p_HighMotor);
    effect->m_Duration = p_Duration;
    effect->m_Flags = p_Flags;
    effects().push_back(effect);
    return WeakPtr<X360ControllerRumbleEffect>(effect);
  }
  static size_t getRumbleEffectCount() { return effects().size(); }
  // The controllers plugged in, as the window's controller events reported them.
  static uint32_t getConnectedControllerCount() { return Win32InputDeviceHelper::getPlatformConnectedCount(); }
  // Ends every effect: the weak references handed out expire.
  static void releaseRumbleEffects() { effects().clear(); }

private:
  static std::vector<Ptr<X360ControllerRumbleEffect>>& effects()
  {
    static std::vector<Ptr<X360ControllerRumbleEffect>> s_Effects;
    return s_Effects;
  }
};
} // namespace Tessel::Core
