#include "TesselCoreInputSystem.h"

namespace Tessel::Core::Next
{
glm::vec2 InputSystem::ms_GestureSensitivity(1.0f, 1.0f);
glm::vec2 InputSystem::ms_GestureSensitivityPolled(1.0f, 1.0f);

bool InputSystem::getUserInputPollEventBindingXInverted(Foundation::Name32 p_Binding) const
{
  auto found = m_Bindings.find(p_Binding);
  return found != m_Bindings.end() && found->second.xInverted;
}

bool InputSystem::getUserInputPollEventBindingYInverted(Foundation::Name32 p_Binding) const
{
  auto found = m_Bindings.find(p_Binding);
  return found != m_Bindings.end() && found->second.yInverted;
}

float InputSystem::getUserInputActionEventBindingTimeout(Foundation::Name32 p_Binding) const
{
  auto found = m_Timeouts.find(p_Binding);
  return found != m_Timeouts.end() ? found->second : 0.0f;
}
} // namespace Tessel::Core::Next

namespace Tessel::Core::Globals
{
Next::InputSystem* inputSystem = nullptr;
} // namespace Tessel::Core::Globals
