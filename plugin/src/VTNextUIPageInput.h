#pragma once
// What the item pages share of their input's feel: the seconds a hold-to-confirm takes and the
// sounds of the cursor moving and of a refused choice.

#include "VTNextUIPageSounds.h"

namespace Vantrel::UINext
{
constexpr float kHoldTime = 0.8f;
} // namespace Vantrel::UINext
