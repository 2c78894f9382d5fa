// Operations the key presses call whose own work is not in the key-driven state yet: each
// refuses (false, null, 0) or does nothing, so a press that needs one is simply not used.
// They are counted, so a run shows which presses reached one.

#include "VTMainGameState.h"

namespace Vantrel
{
using namespace Tessel::Core;

// Lock-on, camera look and the development keys.
bool MainGameState::switchLockTarget(int32_t, float, bool) { return ++m_PendingOperationCalls, false; }
bool MainGameState::cycleLimbTarget(int32_t) { return ++m_PendingOperationCalls, false; }
int32_t MainGameState::getDirectionFromAngle(float) { return ++m_PendingOperationCalls, 0; }
bool MainGameState::relockNearestTarget() { return ++m_PendingOperationCalls, false; }
float MainGameState::clearManualLookOffsets() { return ++m_PendingOperationCalls, 0.0f; }
bool MainGameState::onPhotoModeKeyPressed(const KeyEventArgs&) { return ++m_PendingOperationCalls, false; }
bool MainGameState::checkCheatModeActivation(const KeyEventArgs&) { return ++m_PendingOperationCalls, false; }
void MainGameState::handleOptionKey(const KeyEventArgs&, uint32_t) { ++m_PendingOperationCalls; }

} // namespace Vantrel
