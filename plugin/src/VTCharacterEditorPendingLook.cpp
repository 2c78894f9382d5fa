// Bodies the editor links against until their own units exist.
#include "VTCharacterEditorContext.h"
#include "VTCharacterEditorGameState.h"
#include "VTCharacterEditorWidgets.h"

namespace Vantrel
{
// Holds the editor's shared context and pageFocus, which starts on the navigation, beside
// functions that do nothing or answer false: no context gets bound, no option counts as the
// current one and no button takes an input action.
CharacterEditorContext characterEditorContext;
int32_t pageFocus = kPageFocusNavigation;
bool bindCharacterContext(CharacterEditorContext&, VantrelAppModule&) { return false; }
void setHeadFeature(uint8_t, Name32, Tessel::Core::MorphMeshComponent*) {}
void setHeadPreset(uint8_t, Tessel::Core::MorphMeshComponent*) {}
bool isCurrentOption(uint8_t, Name32) { return false; }
void CharacterEditorGameState::preloadEditorTextures() {}
bool Button::onInputAction(Name32) { return false; }
bool GenderButtons::onInputAction(Name32) { return false; }
} // namespace Vantrel
