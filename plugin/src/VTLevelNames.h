#pragma once
// Names of the levels the game's rules treat apart.

#include "TesselFoundationName32.h"

namespace Vantrel
{
const Tessel::Foundation::Name32 kDetentionCenter("detention_center");
const Tessel::Foundation::Name32 kIntroLevel("intro_plane");
// The level behind the main menu.
constexpr Tessel::Foundation::Name32 kMenuLevel{0x6A5B2565u};
} // namespace Vantrel
