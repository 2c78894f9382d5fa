#pragma once
// The game state that holds the game while a screen conversation runs; the conversation
// screen tells it from the others by its name.

#include "TesselCoreGameState.h"

namespace Tessel::Core
{
class ConversationGameState : public GameState
{
public:
  static constexpr uint32_t kName = 0x3F2984BCu;
  // Fired when the conversation state leaves the stack.
  static inline const Foundation::Name32 EventConversationGamestateDeactivated{"EventConversationGamestateDeactivated"};
  explicit ConversationGameState(const TaskDesc* p_Desc) : GameState(p_Desc) {}
};
} // namespace Tessel::Core
