#pragma once
// The kinds of input device the input system reports as the last one used.

#include "TesselCoreInputSystem.h"

#include <cstdint>

namespace Vantrel
{
// A gamepad: prompts show its buttons and menus take its navigation.
constexpr uint32_t kGamepadDevice = 2u;

// The kind of the device used last; 0 without an input system.
inline uint32_t inputDeviceKind()
{
  return Tessel::Core::Globals::inputSystem != nullptr ? Tessel::Core::Globals::inputSystem->getInputDeviceTypeUsedLast() : 0u;
}
} // namespace Vantrel
