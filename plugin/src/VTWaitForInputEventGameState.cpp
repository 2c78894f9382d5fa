#include "VTWaitForInputEventGameState.h"

#include "TesselCoreInputSystem.h"

namespace Vantrel
{
namespace
{
// The engine hands a key that drives no virtual key on as virtual key 0 too: only the keys
// bound to it continue.
bool isBoundContinueKey(uint32_t p_KeyCode)
{
  const auto [first, last] = Tessel::Core::InputSystem::getVirtualKeyMapping().equal_range(WaitForInputEventGameState::kKeyContinue);
  for (auto entry = first; entry != last; ++entry)
  {
    if (entry->second.keyCode == p_KeyCode)
      return true;
  }
  return false;
}
} // namespace

WaitForInputEventGameState::WaitForInputEventGameState(const Tessel::Core::TaskDesc* p_Desc) : GameState(p_Desc)
{
  setJobFunctor(new Tessel::Core::JobFunctor<WaitForInputEventGameState>(this, &WaitForInputEventGameState::update));
}

void WaitForInputEventGameState::initInputBindings()
{
  using Tessel::Core::InputSystem;
  InputSystem::resetVirtualKeyMapping();
  // The pad's confirm key, return and escape.
  for (const uint32_t keyCode : {0xF4u, 0x1Cu, 0x01u})
    InputSystem::setVirtualKey(kKeyContinue, keyCode, 0u, true, false, true);
}

bool WaitForInputEventGameState::onEventKeyPressed(const Tessel::Core::KeyEventArgs* p_Args)
{
  if (p_Args != nullptr && p_Args->virtualKey == kKeyContinue && isBoundContinueKey(p_Args->keyCode))
    Tessel::Core::GameStateManager::getInstance()->popGameState(true);
  return true;
}
} // namespace Vantrel
