#include "TesselCoreConversationGameState.h"

#include "TesselCoreConversation.h"
#include "TesselCoreInputSystem.h"

namespace Tessel::Core
{
const Foundation::Name32 ConversationGameState::kBindingSetName("Conversation");

void ConversationGameState::initInputBindings()
{
  if (Globals::inputSystem == nullptr)
    return;
  const Foundation::Name32 active = Globals::inputSystem->getActionBindings().getActiveBindingSetName();
  if (active != kBindingSetName)
    m_PreviousBindingSet = active;
  Globals::inputSystem->setActiveInputActionBindingSet(kBindingSetName, true, true);
}

void ConversationGameState::onDeactivate()
{
  if (Globals::inputSystem != nullptr && m_PreviousBindingSet.valid())
    Globals::inputSystem->setActiveInputActionBindingSet(m_PreviousBindingSet, true, true);
  m_PreviousBindingSet = Foundation::Name32::Blank;
  // The event takes its arguments over.
  fireEvent(EventConversationGamestateDeactivated, new EventArgs(this, EventConversationGamestateDeactivated, 0u));
}

bool ConversationGameState::onInputAction(Foundation::Name32 p_Action, uint32_t, float)
{
  return ConversationManager::getInstance()->onInputAction(p_Action);
}

bool ConversationGameState::onInputPushed(Foundation::Name32 p_Action, float)
{
  return ConversationManager::getInstance()->onInputPushed(p_Action);
}

bool ConversationGameState::onInputDeviceChanged(uint32_t p_DeviceType)
{
  return ConversationManager::getInstance()->onInputDeviceChanged(p_DeviceType);
}

bool ConversationGameState::enter()
{
  if (!GameStateManager::hasInstance())
    return false;
  GameStateManager* states = GameStateManager::getInstance();
  const Foundation::Name32 name(kName);
  if (states->getTopGameStateName() == name || states->isPushPending(name))
    return true;
  // The engine makes its own state the first time a conversation needs it.
  if (states->getGameStateByName(name) == nullptr)
  {
    if (GameStateManager::getObjectFactory(name) == nullptr)
      GameStateManager::registerObjectFactory(new GameStateManager::SpecializedFactory<ConversationGameState>(name));
    if (states->createGameState(name) == nullptr)
      return false;
  }
  // The push waits for the manager's update: what started the conversation may still pop the
  // state it runs in (a menu page that plays a log closes its menu), and that pop must take the
  // menu, not the conversation's state.
  return states->pushGameStateName(name, false);
}

void ConversationGameState::leave()
{
  if (!GameStateManager::hasInstance())
    return;
  GameStateManager* states = GameStateManager::getInstance();
  // A conversation over before its state was pushed leaves nothing on the stack.
  if (!states->cancelPendingPush(Foundation::Name32(kName)))
    states->removeGameStateFromStack(Foundation::Name32(kName), true);
}
} // namespace Tessel::Core
