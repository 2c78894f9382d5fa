#pragma once
// Names of the game variables the rules keep for the player's character.

#include "TesselFoundationName32.h"

namespace Vantrel
{
// Non-zero for a female hero.
constexpr Tessel::Foundation::Name32 kFemaleVariable{0x914FC236u};
const Tessel::Foundation::Name32 kCheatsEnabled("CheatsEnabled");
constexpr Tessel::Foundation::Name32 kPreviewModeVariable{0x45204766u};
const Tessel::Foundation::Name32 kNewGamePlusQuest("GLBL_new_game_plus");
const Tessel::Foundation::Name32 kPlaythroughVariable("PlaythroughNumber");
} // namespace Vantrel
