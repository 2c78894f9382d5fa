#pragma once
// The names the game's prompts and binding pages show for the inputs of the binding sets:
// a key by its name ("Q", "Esc", "Space"), a mouse button by its words ("Right mouse
// button"), a pad button by its name ("A button", "Start"), four keys of a direction row by
// their names joined by blanks ("W A S D").

#include "TesselFoundationMemory.h"

namespace Tessel::Core::Next::InputBindingNames
{
// Whether the input belongs to a game controller ("pad_a", "Controller BtnA").
bool isPadInput(const Foundation::String& p_Input);
// Whether the input names a key, mouse button or pad button ("key_q", "Q", "Controller
// TriggerL").
bool namesAKey(const Foundation::String& p_Input);
// The shown name of one input of the binding sets ("key_q", "MouseRight", "pad_start") or of
// the binding pages ("Escape", "Mouse Right", "Controller BtnA", "W@A@S@D"): the "Interface"
// text of the input's key ("ID_VK_" and its page name), else the key's English name. Empty for
// an empty input and for a word that names no key: a prompt shows only what can be pressed.
Foundation::String displayName(const Foundation::String& p_Input);
} // namespace Tessel::Core::Next::InputBindingNames
