#pragma once
// Names of the characters' parts and objects the game's rules look up by name.

#include "TesselFoundationName32.h"

namespace Vantrel
{
// The player character's object.
const Tessel::Foundation::Name32 kHeroName("char_hero");
// The child object that carries a character's head.
const Tessel::Foundation::Name32 kHeadChild("head");
// The halves of a character's skeleton its animations play on apart.
const Tessel::Foundation::Name32 kLowerBody("lowerbody");
const Tessel::Foundation::Name32 kUpperBody("upperbody");
} // namespace Vantrel
