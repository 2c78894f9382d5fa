#pragma once
// A level-selection state with a directional and confirm key mapping. Its key and cursor
// handlers take every event without acting on it; leaving cancels the selection's running
// sequence and starts the follow-up sequence.

#include "TesselCoreCombat.h"
#include "TesselCoreFunctor.h"
#include "TesselCoreGameState.h"
#include "TesselCoreKeyEventArgs.h"
#include "TesselCoreObject.h"

#include <cstdint>

namespace Vantrel
{
class LevelSelectionGameState : public Tessel::Core::GameState
{
public:
  static constexpr uint32_t kKeyUp = 64u;
  static constexpr uint32_t kKeyDown = 65u;
  static constexpr uint32_t kKeyRight = 66u;
  static constexpr uint32_t kKeyLeft = 67u;
  static constexpr uint32_t kKeyConfirm = 68u;

  explicit LevelSelectionGameState(const Tessel::Core::TaskDesc* p_Desc);
  ~LevelSelectionGameState() override;

  void onActivate() override {}
  void onDeactivate() override {}
  void onDeactivate(Tessel::Core::GameState* p_Next) override {}
  void initInputBindings() override;
  bool onEventCursorMoved(const Tessel::Core::CursorEventArgs* p_Args) override { return true; }
  bool onEventCursorWheelMoved(const Tessel::Core::CursorWheelEventArgs* p_Args) override { return true; }
  bool onEventKeyPressed(const Tessel::Core::KeyEventArgs* p_Args) override { return true; }
  bool onEventKeyReleased(const Tessel::Core::KeyEventArgs* p_Args) override { return true; }
  bool onEventKeyClicked(const Tessel::Core::KeyEventArgs* p_Args) override { return true; }
  bool onEventKeyDoubleClicked(const Tessel::Core::KeyEventArgs* p_Args) override { return true; }

  // Cancels the running sequence, pops the state when it is on top, plays the follow-up
  // sequence and forgets its name. False, for callers that bind it as a handler.
  bool leave();
  // Deactivates the state and clears the value kept for a suspension.
  bool suspend();
  // For callers that bind it: does nothing.
  bool ignore() { return false; }
  unsigned int update(float p_Seconds, Tessel::Core::JobData* p_Data) { return 0u; }

  uint64_t m_ClearedOnSuspend = 0u;
  Tessel::Core::TimedActionSequenceInstance* m_RunningSequence = nullptr;
  Tessel::Foundation::Name32 m_FollowUpSequence;
  Tessel::Core::Ptr<Tessel::Core::Object::Connection> m_Connection;
};
} // namespace Vantrel
