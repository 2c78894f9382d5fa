#pragma once
// What the level scripts tell the online features about the player: whether one of them is
// hidden, and the quest progress a player message completes in certain levels. Nothing is kept.

#include "TesselFoundationName32.h"

#include <cstdint>

namespace Vantrel
{
// The first byte of the player's generic data variable of that name; 0 when the player, the
// component or the variable is missing.
uint8_t getPlayerDataFlag(Tessel::Foundation::Name32 p_Name);
bool areOnlineBannersHidden();
bool areBuffedEnemiesHidden();
bool isPlayerCorpseHidden();
bool arePlayerMessagesHidden();
// A message of the level that holds the marker word completes the level's checklist item.
void completeLevelMessageItem(Tessel::Foundation::Name32 p_Level);
} // namespace Vantrel
