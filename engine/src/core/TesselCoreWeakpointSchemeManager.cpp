/*
 * Reads weakpoint schemes from a data table and registers them by name. loadTable opens the table
 * and passes the parsed document to initFromDocument, which can also be called directly with a
 * document from elsewhere. Each named scheme is added first and then given the entries that pass
 * schemeDataEntry, so a bad entry is dropped alone while its neighbours stay.
 */
#include "TesselCoreWeakpointSchemeManager.h"

#include "TesselCoreDataBinTable.h"

#include <limits>

namespace Tessel::Core
{
namespace
{
// A whole number of the entry (0 when it has none); false for one that is not a whole number in
// the range.
bool schemeDataWhole(const rapidjson::Value& p_Entry, const char* p_Key, int64_t p_Most, int64_t& p_Value)
{
  p_Value = 0;
  const auto found = p_Entry.FindMember(p_Key);
  if (found == p_Entry.MemberEnd())
    return true;
  // The type test must come first, as GetInt64 may only be called on a value that fits. With
  // p_Most 255, the values 0 and 255 pass while 256, -1 and 1.0 fail.
  if (!found->value.IsInt64() || found->value.GetInt64() < 0 || found->value.GetInt64() > p_Most)
    return false;
  p_Value = found->value.GetInt64();
  return true;
}

// Writes into p_Entry as it goes, so after a false result the entry may be half filled and must be
// thrown away.
bool schemeDataEntry(const rapidjson::Value& p_Item, WeakpointSchemeEntry& p_Entry)
{
  if (!p_Item.IsObject())
    return false;
  p_Entry.childName = DataBinTable::name(p_Item, "child");
  p_Entry.boneName = DataBinTable::name(p_Item, "bone");
  p_Entry.finishedEventName = DataBinTable::name(p_Item, "finishedEvent");
  p_Entry.nameStringID = DataBinTable::name(p_Item, "nameText");
  int64_t slot = 0;
  int64_t mask = 0;
  int64_t enabled = 0;
  int64_t finishable = 0;
  // The child name is the one field an entry must have. A whole number left out is written as 0,
  // so an entry without "enabled" gets 0.
  if (!p_Entry.childName.valid() || !schemeDataWhole(p_Item, "slot", 255, slot) ||
      !schemeDataWhole(p_Item, "hitZoneMask", std::numeric_limits<uint32_t>::max(), mask) ||
      !schemeDataWhole(p_Item, "enabled", 1, enabled) || !schemeDataWhole(p_Item, "canBeFinished", 1, finishable))
    return false;
  // The limits checked above keep these narrowing casts free of loss.
  p_Entry.slot = static_cast<uint8_t>(slot);
  p_Entry.hitZoneMask = static_cast<uint32_t>(mask);
  p_Entry.enabled = static_cast<int32_t>(enabled);
  p_Entry.canBeFinished = static_cast<int32_t>(finishable);
  // Without an angle range the entry keeps the one it was constructed with.
  const auto range = p_Item.FindMember("angleRange");
  if (range == p_Item.MemberEnd())
    return true;
  if (!range->value.IsArray() || range->value.Size() != 2u || !range->value[0u].IsNumber() || !range->value[1u].IsNumber())
    return false;
  p_Entry.angleRange[0] = range->value[0u].GetFloat();
  p_Entry.angleRange[1] = range->value[1u].GetFloat();
  return true;
}
} // namespace

void WeakpointSchemeManager::loadTable()
{
  // Set before reading, so a missing table counts as loaded too.
  m_TableLoaded = true;
  rapidjson::Document document;
  // A data set without the table has no schemes of its own.
  if (DataBinTable::load("WeakpointSchemeManager.bin", document))
    initFromDocument(document);
}

void WeakpointSchemeManager::initFromDocument(const rapidjson::Value& p_Document)
{
  m_TableLoaded = true;
  const rapidjson::Value* schemes = DataBinTable::entries(p_Document, "schemes");
  if (schemes == nullptr)
    return;
  for (const rapidjson::Value& item : schemes->GetArray())
  {
    const Foundation::Name32 name = item.IsObject() ? DataBinTable::name(item, "name") : Foundation::Name32::Blank;
    if (!name.valid())
      continue;
    // Added before the entries are looked at, so a scheme without an entries array is still
    // registered.
    WeakpointScheme* scheme = addScheme(name);
    const auto entries = item.FindMember("entries");
    if (entries == item.MemberEnd() || !entries->value.IsArray())
      continue;
    for (const rapidjson::Value& value : entries->value.GetArray())
    {
      WeakpointSchemeEntry entry;
      if (schemeDataEntry(value, entry))
        scheme->addEntry(entry);
    }
  }
}
} // namespace Tessel::Core
