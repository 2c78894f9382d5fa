#pragma once
// The names of other players that the online features keep for the HUD: the player of the
// current online entry and the player of the last look-up. Names come
// from outside the game, so they are made safe before they join texts that are rewritten.

#include "TesselFoundationStringUtil.h"

namespace Vantrel
{
struct OnlinePlayerNames
{
  Tessel::Foundation::String currentEntryPlayerName;
  Tessel::Foundation::String lastLookupPlayerName;

  static OnlinePlayerNames& get()
  {
    static OnlinePlayerNames s_Names;
    return s_Names;
  }
};

// A player name as plain text inside texts that carry key marks ("[SPACE]") and value marks
// ("$playername$"): brackets become parentheses and the dollar sign its full-width form, so
// that no later rewrite of the text reads a part of the name as a mark.
Tessel::Foundation::String escapeMarkup(const Tessel::Foundation::String& p_Name);
} // namespace Vantrel
