#pragma once
// Names of the game variables the rules keep for the player's character.

#include "TesselFoundationName32.h"

namespace Vantrel
{
// Non-zero for a female hero.
constexpr Tessel::Foundation::Name32 kFemaleVariable{0x914FC236u};
} // namespace Vantrel
