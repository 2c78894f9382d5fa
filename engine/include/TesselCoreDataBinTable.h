#pragma once
// The engine's tables in the data's bin folder ("<game root><bin folder><Manager>.bin"): one
// JSON document each, read when the manager is first asked, and the names their entries give.

#include "TesselFoundationName32.h"

#include <rapidjson/document.h>

namespace Tessel::Core::DataBinTable
{
// Reads the table's file into the document; false when the data set has none or it does not
// parse, so that a manager without its table simply has no entries.
bool load(const char* p_FileName, rapidjson::Document& p_Document);

// The table's list of entries under the key (an array of the document's top object); null when
// the document has none, so that the table has no entries.
const rapidjson::Value* entries(const rapidjson::Value& p_Document, const char* p_Key);

// The name an entry gives under the key, as text or as a "0x" hash; Blank when it gives none.
Foundation::Name32 name(const rapidjson::Value& p_Entry, const char* p_Key);
} // namespace Tessel::Core::DataBinTable
