#pragma once
// The sounds every item page of the menu plays alike: the cursor moving and a refused choice.

#include "TesselFoundationName32.h"

namespace Vantrel::UINext
{
inline const Tessel::Foundation::Name32 kSoundMenuMove(0x7d615da6u);
inline const Tessel::Foundation::Name32 kSoundSelectFail("ui_menu_select_fail");
} // namespace Vantrel::UINext
