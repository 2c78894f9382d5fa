/*
 * Reads the loot types of a parsed document and registers them with the loot type manager. Each
 * list entry is first parsed whole into a description; a nameless or malformed one is reported and
 * skipped while the rest still load. The result counts newly registered types only.
 */
#include "TesselCoreLootTypeData.h"

#include "TesselCoreDataManagers.h"
#include "TesselCoreDataMembers.h"
#include "TesselCoreLog.h"
#include "TesselCoreLootTypeManager.h"

namespace Tessel::Core::LootTypeData
{
namespace
{
void report(int p_Line, const Foundation::String& p_Text)
{
  LogManager::getDefaultLog()->logMessage("TesselCoreLootTypeData", "Tessel::Core::LootTypeData::load", p_Line, 2, p_Text);
}

using DataMembers::readInteger;
using DataMembers::readName;
using DataMembers::readNumber;
using DataMembers::readUnsigned;

bool readItem(const rapidjson::Value& p_Entry, LootTypeItemDesc& p_Item)
{
  // The chain stops at the first failure, so the amounts are compared only after both were read.
  // An item with min 5 and max 3 is refused, and its whole loot type with it.
  return p_Entry.IsObject() && p_Entry.HasMember("item") && readName(p_Entry, "item", p_Item.itemTypeName) &&
         p_Item.itemTypeName.valid() && readInteger(p_Entry, "min", p_Item.minAmount) &&
         readInteger(p_Entry, "max", p_Item.maxAmount) && p_Item.minAmount <= p_Item.maxAmount &&
         readNumber(p_Entry, "probability", p_Item.probability) && readInteger(p_Entry, "group", p_Item.groupID) &&
         readNumber(p_Entry, "durability", p_Item.durability);
}

bool readType(const rapidjson::Value& p_Entry, LootTypeDesc& p_Desc, uint32_t& p_Flags)
{
  if (!readUnsigned(p_Entry, "flags", p_Flags) || !readInteger(p_Entry, "levelOverride", p_Desc.levelOverride))
    return false;
  // Items are optional: a type without the member is still valid.
  if (!p_Entry.HasMember("items"))
    return true;
  if (!p_Entry["items"].IsArray())
    return false;
  for (const rapidjson::Value& entry : p_Entry["items"].GetArray())
  {
    LootTypeItemDesc item;
    if (!readItem(entry, item))
      return false;
    // Items go straight into the description, so after a later failure it holds a partial list and
    // the caller must discard it.
    p_Desc.items.push_back(item);
  }
  return true;
}
} // namespace

uint32_t load(const rapidjson::Value& p_Document, const Foundation::String& p_Source)
{
  // A document without this member is passed over without a report; only a member of the wrong
  // kind is reported.
  if (!p_Document.IsObject() || !p_Document.HasMember("lootTypes"))
    return 0u;
  if (!p_Document["lootTypes"].IsArray())
  {
    report(__LINE__, "The loot types of '" + p_Source + "' are not a list; none is taken");
    return 0u;
  }
  LootTypeManager* manager = LootTypeManager::getInstance();
  uint32_t taken = 0u;
  for (const rapidjson::Value& entry : p_Document["lootTypes"].GetArray())
  {
    if (!entry.IsObject() || !entry.HasMember("name") || !entry["name"].IsString() || entry["name"].GetStringLength() == 0u)
    {
      report(__LINE__, "A loot type without a name in '" + p_Source + "' is skipped");
      continue;
    }
    LootTypeDesc desc;
    desc.name = nameFromDataText(entry["name"].GetString());
    uint32_t flags = 0u;
    if (!readType(entry, desc, flags))
    {
      report(__LINE__, "The loot type '" + Foundation::String(entry["name"].GetString()) + "' in '" + p_Source +
                           "' has a malformed member; it is skipped");
      continue;
    }
    // The first definition of a name wins, whether it came from an earlier load or from higher up
    // in this list. Repeats are neither reported nor counted.
    if (manager->getByName(desc.name) != nullptr)
      continue;
    // The manager makes a described type with no flags: the data's flag word goes on after.
    if (manager->createFromDescription(desc) == nullptr)
      continue;
    manager->addLootType(desc.name, flags);
    ++taken;
  }
  return taken;
}
} // namespace Tessel::Core::LootTypeData
