#pragma once
// The kinds of input device the input system reports as the last one used.

#include <cstdint>

namespace Vantrel
{
// A gamepad: prompts show its buttons and menus take its navigation.
constexpr uint32_t kGamepadDevice = 2u;
} // namespace Vantrel
