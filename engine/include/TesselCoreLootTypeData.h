#pragma once
// The loot types of the data ("bin/LootTypeManager.bin"): {"lootTypes": [{"name", "flags",
// "levelOverride", "items": [{"item", "min", "max", "probability", "group", "durability"}]}]}.
// A name may be a "0x" hash; "flags" is the manager's flag word (bit 0: one-time loot), a
// missing "levelOverride" sets no level; an entry's amounts default to 1, its probability and
// durability to 1 and its group to 0 (no exclusive group).

#include "TesselFoundationStringUtil.h"

#include <rapidjson/document.h>

#include <cstdint>

namespace Tessel::Core::LootTypeData
{
// Adds the document's loot types to the LootTypeManager and answers how many it took. A type
// whose name the manager knows already keeps its first declaration; an entry or a type with a
// member of the wrong kind is reported in the default log (level 2) and left out whole.
uint32_t load(const rapidjson::Value& p_Document, const Foundation::String& p_Source);
} // namespace Tessel::Core::LootTypeData
