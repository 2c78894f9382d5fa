#pragma once
// Menu mode of the full-screen menus (the in-game menu, the main menu, the character
// editor): entering keeps the world camera from two kinds of influence nodes, remembers the
// music of exclusive group 9 with its time position and parameter values, pauses every
// sound and starts the menu's sounds; leaving undoes it and continues the remembered music
// where it stopped. Calls are paired but not counted: one remembered music exists at a time.

#include "TesselFoundationName32.h"

namespace Vantrel::UINext
{
// Starts the menu ambience in group 9 and the given sound in group 1.
void enterMenuMode(Tessel::Foundation::Name32 p_MenuSound);
void leaveMenuMode();
} // namespace Vantrel::UINext
