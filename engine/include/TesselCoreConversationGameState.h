#pragma once
// The game state that holds the game while a screen conversation runs; the conversation
// screen tells it from the others by its name. A screen conversation asks for its push when it
// starts (it reaches the stack at the state manager's next update) and takes it off the stack
// when it ends. While on top it switches to the binding set
// "Conversation" (the set active before comes back when it goes) and hands the actions, polled
// inputs and device changes it receives to the conversation manager, which passes them to the
// listener.

#include "TesselCoreGameState.h"

namespace Tessel::Core
{
class ConversationGameState : public GameState
{
public:
  static constexpr uint32_t kName = 0x3F2984BCu;
  static const Foundation::Name32 kBindingSetName;
  // Fired when the conversation state leaves the stack.
  static inline const Foundation::Name32 EventConversationGamestateDeactivated{"EventConversationGamestateDeactivated"};
  explicit ConversationGameState(const TaskDesc* p_Desc) : GameState(p_Desc) {}

  void initInputBindings() override;
  void onDeactivate() override;
  bool onInputAction(Foundation::Name32 p_Action, uint32_t p_Flags, float p_Value) override;
  bool onInputPushed(Foundation::Name32 p_Action, float p_Value) override;
  bool onInputDeviceChanged(uint32_t p_DeviceType) override;

  // Asks for the state's push at the state manager's next update unless it is on top already
  // or its push waits (false without a state manager or when the state is not registered);
  // takes it off the stack wherever it is, or drops its waiting push.
  static bool enter();
  static void leave();

private:
  Foundation::Name32 m_PreviousBindingSet;
};
} // namespace Tessel::Core
