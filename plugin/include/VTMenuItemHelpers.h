#pragma once
// The in-game menu's item helpers that the gameplay state also uses: an item's values at a
// chosen level; the equipped gear by kind and whether an implant can be installed are the
// menu helper's (VTHelper, VTGameStates.h).

#include "TesselCoreItem.h"
#include "VTGameStates.h"

#include <cstdint>

namespace Vantrel
{
namespace Helper
{
class Stats
{
public:
  // A weapon's physical damage at the level, plus the first non-zero of its four elemental
  // damages (fire, electric, poison, nano) with its index 0 to 3. All 0 without weapon data.
  static void getItemElementStatsAtLevel(Tessel::Core::ItemInstance* p_Item, int32_t p_Level, int32_t& p_Main,
                                         int32_t& p_Element, int32_t& p_ElementIndex);
  // The item's stat block at the level (the instance's level is set for the computation and
  // restored): an armour piece's summed damage reductions divided by 7, and its super-armour
  // stat. Both 0 without armour data.
  static void getItemStatsAtLevel(Tessel::Core::ItemInstance* p_Item, int32_t p_Level, int32_t& p_Main,
                                  int32_t& p_Second);
};
} // namespace Helper
} // namespace Vantrel
