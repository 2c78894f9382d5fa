#include "TesselCoreInputSystem.h"

#include "TesselCoreGameState.h"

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

namespace Tessel::Core::Next
{
uint32_t InputSystem::deliverQueuedActions(GameState* p_State)
{
  // Actions queued while delivering (an action queued again) wait for the next frame.
  std::vector<QueuedAction> queue;
  queue.swap(m_Queue);
  uint32_t delivered = 0u;
  for (const QueuedAction& queued : queue)
  {
    if (p_State == nullptr || !m_ActionBindings.isActionDelivered(queued.action))
      continue;
    p_State->onInputAction(queued.action, queued.flags, queued.value);
    ++delivered;
  }
  return delivered;
}
} // namespace Tessel::Core::Next
