#include "TesselCoreWeakpointSchemeManager.h"

#include "TesselCoreApplication.h"
#include "TesselFoundationJsonUtil.h"

#include <limits>

namespace Tessel::Core
{
namespace
{
Foundation::Name32 schemeDataName(const rapidjson::Value& p_Entry, const char* p_Key)
{
  const auto found = p_Entry.FindMember(p_Key);
  return found != p_Entry.MemberEnd() && found->value.IsString() ? Foundation::Name32::fromText(found->value.GetString())
                                                                 : Foundation::Name32::Blank;
}

// A whole number of the entry (0 when it has none); false for one that is not a whole number in
// the range.
bool schemeDataWhole(const rapidjson::Value& p_Entry, const char* p_Key, int64_t p_Most, int64_t& p_Value)
{
  p_Value = 0;
  const auto found = p_Entry.FindMember(p_Key);
  if (found == p_Entry.MemberEnd())
    return true;
  if (!found->value.IsInt64() || found->value.GetInt64() < 0 || found->value.GetInt64() > p_Most)
    return false;
  p_Value = found->value.GetInt64();
  return true;
}

bool schemeDataEntry(const rapidjson::Value& p_Item, WeakpointSchemeEntry& p_Entry)
{
  if (!p_Item.IsObject())
    return false;
  p_Entry.childName = schemeDataName(p_Item, "child");
  p_Entry.boneName = schemeDataName(p_Item, "bone");
  p_Entry.finishedEventName = schemeDataName(p_Item, "finishedEvent");
  p_Entry.nameStringID = schemeDataName(p_Item, "nameText");
  int64_t slot = 0;
  int64_t mask = 0;
  int64_t enabled = 0;
  int64_t finishable = 0;
  if (!p_Entry.childName.valid() || !schemeDataWhole(p_Item, "slot", 255, slot) ||
      !schemeDataWhole(p_Item, "hitZoneMask", std::numeric_limits<uint32_t>::max(), mask) ||
      !schemeDataWhole(p_Item, "enabled", 1, enabled) || !schemeDataWhole(p_Item, "canBeFinished", 1, finishable))
    return false;
  p_Entry.slot = static_cast<uint8_t>(slot);
  p_Entry.hitZoneMask = static_cast<uint32_t>(mask);
  p_Entry.enabled = static_cast<int32_t>(enabled);
  p_Entry.canBeFinished = static_cast<int32_t>(finishable);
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
  m_TableLoaded = true;
  const Foundation::String path = Foundation::String(Application::ms_GameRootPath) + Application::ms_DataBinFolderName +
                                  "WeakpointSchemeManager.bin";
  rapidjson::Document document;
  // A data set without the table has no schemes of its own.
  if (Foundation::JsonUtil::loadFromFile(document, path.c_str()))
    initFromDocument(document);
}

void WeakpointSchemeManager::initFromDocument(const rapidjson::Value& p_Document)
{
  m_TableLoaded = true;
  if (!p_Document.IsObject())
    return;
  const auto schemes = p_Document.FindMember("schemes");
  if (schemes == p_Document.MemberEnd() || !schemes->value.IsArray())
    return;
  for (const rapidjson::Value& item : schemes->value.GetArray())
  {
    const Foundation::Name32 name = item.IsObject() ? schemeDataName(item, "name") : Foundation::Name32::Blank;
    if (!name.valid())
      continue;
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
