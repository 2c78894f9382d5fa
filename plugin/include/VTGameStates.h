#pragma once
// The game's game states as far as start-up, settings and save games reach them. Each binds
// its per-frame update as a job in its constructor. The states grow with the parts of the
// game that drive them.

#include "TesselCoreApplication.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameState.h"
#include "TesselCoreItem.h"
#include "TesselCoreSingleton.h"
#include "TesselMath2Util.h"
#include "VTCharacterEditorGameState.h"
#include "VTEquipmentSets.h"
#include "VTMainGameState.h"
#include "VTNextMainGameState.h"
#include "VTShowOnlineStatisticsGameState.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Vantrel
{
using Tessel::Core::TaskDesc;
using Tessel::Foundation::Name32;

// Counts the frames it ran; the base of the game's own states.
class VTGameState : public Tessel::Core::GameState
{
public:
  explicit VTGameState(const TaskDesc* p_Desc);
  uint64_t getUpdateCount() const { return m_UpdateCount; }

protected:
  // The state's own per-frame work, after the frame is counted.
  virtual void onUpdate(float p_Seconds) {}

private:
  uint64_t m_UpdateCount = 0u;
};

// The menu's gameplay helpers (the trade rules join this namespace in VTNextUITradeRules.h).
namespace VTHelper
{
// Kind 0 the item in combat-gear slot 0, 1 the first equipped drone module, 2 "head",
// 3 "upperbody", 4 and 5 one pair of armour slots, 6 and 7 the other pair; null when the
// player wears nothing there.
Tessel::Core::ItemInstance* getEquippedGearOfKind(uint8_t p_Kind);
} // namespace VTHelper

class LevelSelectionGameState : public VTGameState
{
public:
  explicit LevelSelectionGameState(const TaskDesc* p_Desc) : VTGameState(p_Desc) {}
};

class LevelLoadingGameState : public VTGameState
{
public:
  // The state shows the next tip whenever its next-tip event comes, from construction on.
  explicit LevelLoadingGameState(const TaskDesc* p_Desc);
  ~LevelLoadingGameState() override;
  static inline const Name32 EventShowNextTip{0x5C260051u};
  bool onEventShowNextTip(Tessel::Core::EventArgs& p_Args);
  // Whether the loading state runs this frame in place of the state that asks (the loading
  // state's own issue owns the decision; it claims the frames while m_ClaimsFrames is set).
  bool handleUpdateFromDifferentGameState(float p_Seconds) { return m_ClaimsFrames; }
  bool m_ClaimsFrames = false;
  // A level is loading while the state is up.
  bool isLoading() const { return isActive(); }
  // The loading screen stays until the level's online data has arrived or been given up.
  bool isReadyForDeactivation() override;
  // Shows the next loading-screen tip: its text, its heading and the prompt for the device
  // in use; the tip then stays for 30 seconds (m_TipCountdown).
  void showRandomTip();
  // The next tip from the urn, which is refilled with every tip when it runs empty; before the
  // detention centre's first step is done one of the early tips is shown instead.
  uint32_t drawTipIndex();
  void refillTipUrn();
  Tessel::Math2::Util::RandUrn<unsigned int> m_TipUrn;
  float m_TipCountdown = 0.0f;
  uint32_t m_LastTip = 0u;
};

class WaitForInputEventGameState : public VTGameState
{
public:
  explicit WaitForInputEventGameState(const TaskDesc* p_Desc) : VTGameState(p_Desc) {}
};

} // namespace Vantrel

// The in-game menu, registered as "NextUI".
#include "VTNextUIGameState.h"
