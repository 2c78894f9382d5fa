// Operations the key presses call whose own work is not in the key-driven state yet: each
// refuses (false, null, 0) or does nothing, so a press that needs one is simply not used.
// They are counted, so a run shows which presses reached one.

#include "VTMainGameState.h"

namespace Vantrel
{
using namespace Tessel::Core;

// Combat input, the master object and the drone.
bool MainGameState::performBackstab() { return ++m_PendingOperationCalls, false; }
void MainGameState::startPadBlock() { ++m_PendingOperationCalls; }
bool MainGameState::canBackstab() { return ++m_PendingOperationCalls, false; }
void MainGameState::interactWithMasterObject() { ++m_PendingOperationCalls; }
void MainGameState::activateDroneSkill() { ++m_PendingOperationCalls; }
void MainGameState::notifyNoDroneTarget() { ++m_PendingOperationCalls; }
} // namespace Vantrel
