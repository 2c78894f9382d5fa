#pragma once
// The action-input system: per-binding axis inversion of poll bindings, hold timeouts of
// action bindings, and the gesture sensitivities.

#include "TesselCoreCallTranscript.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <vector>

namespace Tessel::Core
{
// The key-driven input system's records.
class InputSystem
{
public:
  struct KeyBinding
  {
    uint32_t key = 0u;
    uint32_t action = 0u;
  };
};
} // namespace Tessel::Core

namespace Tessel::Core::Next
{
class InputSystem
{
public:
  static glm::vec2 ms_GestureSensitivity;
  static glm::vec2 ms_GestureSensitivityPolled;

  // Milliseconds between the repeats of a held key after the first repeat.
  static void setSuccessiveRepeatTimeOut(uint32_t p_Milliseconds)
  {
    CallTranscript::record("InputSystem::setSuccessiveRepeatTimeOut " + Foundation::StringUtil::toString(p_Milliseconds));
    ms_SuccessiveRepeatTimeOut = p_Milliseconds;
  }
  static uint32_t getSuccessiveRepeatTimeOut() { return ms_SuccessiveRepeatTimeOut; }
  static inline uint32_t ms_SuccessiveRepeatTimeOut = 250u;

  void setUserInputPollEventBindingXInverted(Foundation::Name32 p_Binding, bool p_Inverted)
  {
    m_Bindings[p_Binding].xInverted = p_Inverted;
  }
  void setUserInputPollEventBindingYInverted(Foundation::Name32 p_Binding, bool p_Inverted)
  {
    m_Bindings[p_Binding].yInverted = p_Inverted;
  }
  // False for a binding never set.
  bool getUserInputPollEventBindingXInverted(Foundation::Name32 p_Binding) const;
  bool getUserInputPollEventBindingYInverted(Foundation::Name32 p_Binding) const;

  void setUserInputActionEventBindingTimeout(Foundation::Name32 p_Binding, float p_Seconds)
  {
    m_Timeouts[p_Binding] = p_Seconds;
  }
  float getUserInputActionEventBindingTimeout(Foundation::Name32 p_Binding) const;

  // Controller rumble; switching it off stops what is rumbling now. Each change is counted.
  void setRumbleEnabled(bool p_Enabled)
  {
    if (p_Enabled != m_RumbleEnabled)
      ++m_RumbleChanges;
    m_RumbleEnabled = p_Enabled;
  }
  bool isRumbleEnabled() const { return m_RumbleEnabled; }
  uint32_t getRumbleChangeCount() const { return m_RumbleChanges; }
  // Rumble effects running per controller (0 to 7), by name.
  static constexpr uint32_t kControllerCount = 8u;
  void addRumbleEffect(uint32_t p_Controller, Foundation::Name32 p_Effect)
  {
    if (m_RumbleEnabled && p_Controller < kControllerCount)
      m_RumbleEffects[p_Controller].push_back(p_Effect);
  }
  void removeAllRumbleEffects(uint32_t p_Controller)
  {
    if (p_Controller < kControllerCount)
      m_RumbleEffects[p_Controller].clear();
  }
  size_t getRumbleEffectCount(uint32_t p_Controller) const
  {
    return p_Controller < kControllerCount ? m_RumbleEffects[p_Controller].size() : 0u;
  }

private:
  struct PollBinding
  {
    bool xInverted = false;
    bool yInverted = false;
  };
  std::map<Foundation::Name32, PollBinding> m_Bindings;
  std::map<Foundation::Name32, float> m_Timeouts;
  bool m_RumbleEnabled = true;
  uint32_t m_RumbleChanges = 0u;
  std::vector<Foundation::Name32> m_RumbleEffects[kControllerCount];
};
} // namespace Tessel::Core::Next

namespace Tessel::Core::Globals
{
// Set by Application::initInputSystem, cleared by Application::shutdown.
extern Next::InputSystem* inputSystem;
} // namespace Tessel::Core::Globals
