#pragma once
// The rows of an item type's data in the item data file, read through the reflected
// properties and property arrays of its item data: every value as its property converts it
// from text (enumerations and bit masks by their value names), the lists by asking the data
// for its property arrays. What the data cannot take is reported with the item's name.

#include "TesselCoreItem.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationMemory.h"

#include <rapidjson/document.h>

#include <cstddef>

namespace Vantrel::ItemDataRows
{
// A key of the data and the property its value is read into.
struct RowKey
{
  const char* key;
  Tessel::Foundation::Name32 property;
};

// The keys of p_Keys that the block has, each set through its property, in the order of p_Keys.
void readValues(Tessel::Core::ItemType& p_Type, const rapidjson::Value& p_Block, const RowKey* p_Keys, size_t p_Count);

// "properties": {"AttributeRequirement": 12, "ArmorType": "Medium", "0x5e5227d0": "Fire"}: each
// value set by its property's name (a name known only by its hash is written as that hash).
void readProperties(Tessel::Core::ItemType& p_Type, const rapidjson::Value& p_Block);

// "upgrades": [{"baseIncrease": f, "curve": c, "mask": m}] into the data's array "ItemUpgrade",
// in the order the level scaling looks at them. A mask of bits without names is given as its
// number.
void readUpgrades(Tessel::Core::ItemType& p_Type, const rapidjson::Value& p_Block);

// "breakpoints": [{"level": n, "bonusType": t, "int": i, "float": f, "object": name}] into the
// data's array of that name (the weapon's, armour piece's or implant's breakpoints). The bonus
// type is set first: it decides which of the three values the breakpoint keeps.
void readBreakpoints(Tessel::Core::ItemType& p_Type, Tessel::Foundation::Name32 p_Array, const rapidjson::Value& p_Block);
} // namespace Vantrel::ItemDataRows
