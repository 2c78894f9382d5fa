#pragma once
// The running application's services as the game's rules and states reach them: null before
// the application starts and after it ends.

#include "TesselCoreApplication.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"

namespace Vantrel
{
inline Tessel::Core::GameObject* getPlayer()
{
  return Tessel::Core::Application::hasInstance() ? Tessel::Core::Application::getInstance()->getPlayer(0u) : nullptr;
}

inline Tessel::Core::GameStateManager* stateManager()
{
  return Tessel::Core::GameStateManager::hasInstance() ? Tessel::Core::GameStateManager::getInstance() : nullptr;
}

inline Tessel::Core::Application* application()
{
  return Tessel::Core::Application::hasInstance() ? Tessel::Core::Application::getInstance() : nullptr;
}

inline Tessel::Core::Next::InputSystem* inputSystem()
{
  return Tessel::Core::Globals::inputSystem;
}
} // namespace Vantrel
