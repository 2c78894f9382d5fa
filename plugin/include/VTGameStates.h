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
#include "VTLevelLoadingGameState.h"
#include "VTLevelSelectionGameState.h"
#include "VTWaitForInputEventGameState.h"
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

} // namespace Vantrel

// The in-game menu, registered as "NextUI".
#include "VTNextUIGameState.h"
