#pragma once
// The in-game menu's item helpers that the gameplay state also uses: an item's values at a
// chosen level (VTNextUIItemStats.h), the equipped gear by kind (VTHelper, VTGameStates.h) and
// whether an implant can be installed (VTNextUIImplantRules.h).

#include "TesselCoreItem.h"
#include "VTGameStates.h"
#include "VTNextUIImplantRules.h"
#include "VTNextUIItemStats.h"

#include <cstdint>

