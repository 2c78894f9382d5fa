#pragma once
// What the item pages share of their input's feel: the seconds a hold-to-confirm takes and the
// sound of the cursor moving.

#include "TesselFoundationName32.h"

namespace Vantrel::UINext
{
constexpr float kHoldTime = 0.8f;
const Tessel::Foundation::Name32 kSoundMenuMove(0x7d615da6u);
const Tessel::Foundation::Name32 kSoundSelectFail("ui_menu_select_fail");
} // namespace Vantrel::UINext
