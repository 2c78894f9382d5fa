#pragma once
// A state that holds the game until the player presses one of three keys (return, escape or
// the pad's confirm key) and then takes itself off the stack.

#include "TesselCoreFunctor.h"
#include "TesselCoreGameState.h"
#include "TesselCoreKeyEventArgs.h"

namespace Vantrel
{
class WaitForInputEventGameState : public Tessel::Core::GameState
{
public:
  // The one virtual key of the state, which the three keys drive.
  static constexpr uint32_t kKeyContinue = 0u;

  explicit WaitForInputEventGameState(const Tessel::Core::TaskDesc* p_Desc);
  ~WaitForInputEventGameState() override = default;

  // The state's active flag follows activation and deactivation exactly.
  void onActivate() override { setActive(true); }
  void onDeactivate() override { setActive(false); }
  void initInputBindings() override;
  // Every key is taken; the continue key also pops the state.
  bool onEventKeyPressed(const Tessel::Core::KeyEventArgs* p_Args) override;
  unsigned int update(float p_Seconds, Tessel::Core::JobData* p_Data) { return 0u; }
};
} // namespace Vantrel
