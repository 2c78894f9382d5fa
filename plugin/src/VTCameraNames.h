#pragma once
// Names and modes of the cameras the game's states switch between.

#include "TesselFoundationName32.h"

#include <cstdint>

namespace Vantrel
{
const Tessel::Foundation::Name32 kThirdPersonCamera("thirdPersonCamera");
const Tessel::Foundation::Name32 kGameCamera("gameCamera");
// The third-person camera's mode of orbiting freely around the player.
constexpr uint32_t kFreeOrbit = 1u;
} // namespace Vantrel
