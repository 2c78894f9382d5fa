#pragma once
// The texts the conversation screens show: a sentence's text comes from the string table the
// sentence names (its speaker key), split by the player's gender where the text holds two
// forms ("his form|her form"); a speaker's shown name comes from the "Interface" table.

#include "TesselFoundationName32.h"

namespace Vantrel::ConversationText
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

// The player's gender flag: the Bool variable 0x914FC236 of the player's generic data
// component; false without a player, component or variable.
bool getPlayerGenderFlag();
// The text of p_TextId in the table p_Table, cut once at its first "|": the part after it when
// the gender flag is set, the part before it otherwise. A missing table or text writes
// "StringID missing: <id>" to the default log, gives "..." and answers false.
bool getTextToDisplay(String& p_Out, Name32 p_Table, Name32 p_TextId);
// The "Interface" table's text of the key; the key's own text when there is none.
String getInterfaceText(Name32 p_Key);
} // namespace Vantrel::ConversationText
