// Bodies the editor links against until their own units exist.
#include "VTCharacterEditorGameState.h"

namespace Vantrel
{
// Passes the task description on to the GameState base and leaves the editor state idle:
// activation, input bindings, focus and undo do nothing, pushed input and the leave event answer
// false, and a frame's updateJob returns 0 without touching the screen, the camera or the
// navigation colours.
CharacterEditorGameState::CharacterEditorGameState(const Tessel::Core::TaskDesc* p_Desc) : GameState(p_Desc) {}
CharacterEditorGameState::~CharacterEditorGameState() = default;
void CharacterEditorGameState::onActivate() {}
void CharacterEditorGameState::onDeactivate(Tessel::Core::GameState*) {}
void CharacterEditorGameState::initInputBindings() {}
bool CharacterEditorGameState::onInputPushed(Name32, float) { return false; }
unsigned int CharacterEditorGameState::updateJob(float, Tessel::Core::JobData*) { return 0u; }
void CharacterEditorGameState::enterPages(Ref) {}
void CharacterEditorGameState::focusShape(Ref) {}
void CharacterEditorGameState::takeUndoSnapshot() {}
void CharacterEditorGameState::playFinishFlash(Navigation&) {}
bool CharacterEditorGameState::onLeaveEvent() { return false; }
void updateNavigationColors(Navigation&, float) {}
} // namespace Vantrel
