/*
 * Game state whose update job raises the update count before calling onUpdate, so onUpdate already
 * sees the new count.
 */
#include "VTGameStates.h"
#include "VTLimbHighlighting.h"

#include "TesselCoreInputSystem.h"
#include "TesselCoreQuest.h"
#include "VTCombatHelper.h"
#include "VTHUD3D.h"

namespace Vantrel
{
using namespace Tessel::Core;

VTGameState::VTGameState(const TaskDesc* p_Desc) : GameState(p_Desc)
{
  setUpdateJob([this](float p_Seconds) {
    ++m_UpdateCount;
    onUpdate(p_Seconds);
  });
}

} // namespace Vantrel
