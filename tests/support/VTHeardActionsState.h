#pragma once

#include "TesselCoreGameState.h"

#include <vector>

// A game state that keeps every action the input system delivers to it, in order, and lets each
// pass on: what a binding set delivers is read off it.
class HeardActionsState : public Tessel::Core::GameState
{
public:
  HeardActionsState() : GameState(nullptr) {}
  bool onInputAction(Tessel::Foundation::Name32 p_Action, uint32_t, float) override
  {
    heard.push_back(p_Action);
    return false;
  }
  std::vector<Tessel::Foundation::Name32> heard;
};
