// Bodies the editor links against until their own units exist.
#include "VTCharacterEditorGameState.h"

namespace Vantrel
{
bool CharacterEditorGameState::onInputAction(Name32, uint32_t, float) { return false; }
} // namespace Vantrel
