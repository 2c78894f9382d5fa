#pragma once
// The window's input events in the engine's key numbering: keyboard keys by their PC scan
// code, mouse buttons 238 to 243, pad buttons and stick directions 244 to 271, the wheel 500
// and 501. Unknown keys give 0.

#include <cstdint>

namespace Tessel::Core::Platform
{
uint32_t keyCodeOfScancode(int p_Scancode);
uint32_t keyCodeOfMouseButton(int p_Button);
uint32_t keyCodeOfControllerButton(int p_Button);
// The key a stick or trigger axis presses when deflected far enough (more than half) in the
// direction of the sign; 0 for an axis or direction that is none.
uint32_t keyCodeOfControllerAxis(int p_Axis, bool p_Positive);
} // namespace Tessel::Core::Platform
