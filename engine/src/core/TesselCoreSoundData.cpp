/*
 * Builds sound event groups from one parsed document, which is read from SoundEventGroups.bin on
 * first need or put in place by initFromDocument(). loadGroups() looks up each wanted name among
 * the document's top-level groups, then walks that entry down and hands its groups, events and
 * lengths to SoundEventGroup. The document and the built groups live apart: unload() drops the
 * document and leaves the groups.
 */
#include "TesselCoreSoundData.h"

#include "TesselCoreDataBinTable.h"
#include "TesselCoreLog.h"
#include "TesselCoreSoundEventGroup.h"
#include "TesselCoreSoundSystem.h"

namespace Tessel::Core::SoundData
{
namespace
{
// Deeper groups than any sound data needs are left out, so a damaged file cannot exhaust the
// stack.
constexpr uint32_t kMaximumGroupDepth = 16u;
const Foundation::Name32 kDefaultRootName("GameObjects");

struct Kept
{
  rapidjson::Document document;
  // True once a load was tried, even a failed one, so a missing file is looked for once and not on
  // every call.
  bool read = false;
};

Kept& kept()
{
  static Kept s_Kept;
  return s_Kept;
}

const rapidjson::Value& document()
{
  Kept& data = kept();
  if (!data.read)
  {
    data.read = true;
    // A data set without sound data loads no groups.
    if (!DataBinTable::load("SoundEventGroups.bin", data.document))
      data.document.SetObject();
  }
  return data.document;
}

void addEvents(const Foundation::Ref& p_Group, const rapidjson::Value& p_Entry)
{
  const rapidjson::Value* events = DataBinTable::entries(p_Entry, "events");
  if (events == nullptr)
    return;
  for (const rapidjson::Value& event : events->GetArray())
  {
    const Foundation::Name32 name = event.IsObject() ? DataBinTable::name(event, "name") : Foundation::Name32::Blank;
    if (!name.valid())
      continue;
    // A repeated name gives back the description already there, so the last entry with a number
    // for its seconds sets the length.
    const Foundation::Ref description = SoundEventGroup::addSoundEventDescription(p_Group, name);
    const auto seconds = event.FindMember("seconds");
    if (seconds != event.MemberEnd() && seconds->value.IsNumber())
      SoundEventDescription::setLength(description, seconds->value.GetFloat());
  }
}

void addGroup(const Foundation::Ref& p_Parent, const rapidjson::Value& p_Entry, uint32_t p_Depth)
{
  const Foundation::Ref group = SoundEventGroup::addGroup(p_Parent, DataBinTable::name(p_Entry, "name"));
  if (!group.valid())
    return;
  addEvents(group, p_Entry);
  // Depth is 1 for a wanted group. A group at depth 16 still gets its events, but its children are
  // skipped.
  const rapidjson::Value* children = DataBinTable::entries(p_Entry, "groups");
  if (children == nullptr || p_Depth >= kMaximumGroupDepth)
    return;
  for (const rapidjson::Value& child : children->GetArray())
  {
    if (child.IsObject() && DataBinTable::name(child, "name").valid())
      addGroup(group, child, p_Depth + 1u);
  }
}
} // namespace

// Returns how many of the names were found. A name given twice counts twice, though the second
// pass finds its groups already made.
uint32_t loadGroups(const std::vector<Foundation::Name32>& p_Groups, const Foundation::String& p_For)
{
  if (p_Groups.empty())
    return 0u;
  const rapidjson::Value& data = document();
  const rapidjson::Value* groups = DataBinTable::entries(data, "groups");
  uint32_t found = 0u;
  for (const Foundation::Name32 wanted : p_Groups)
  {
    const rapidjson::Value* entry = nullptr;
    for (rapidjson::SizeType i = 0u; groups != nullptr && i < groups->Size() && entry == nullptr; ++i)
    {
      if ((*groups)[i].IsObject() && DataBinTable::name((*groups)[i], "name") == wanted)
        entry = &(*groups)[i];
    }
    if (entry == nullptr)
    {
      LogManager::getDefaultLog()->logMessage("TesselCoreSoundData", "Tessel::Core::SoundData::loadGroups", __LINE__, 3,
                                              "The sound event group '" + wanted.getString() + "' that " + p_For +
                                                  " names is not in the sound data");
      continue;
    }
    // The root is made only when a wanted group was found. A root that exists keeps its name,
    // whatever the data says.
    Foundation::Ref root = SoundEventGroup::getRoot();
    if (!root.valid())
    {
      const Foundation::Name32 rootName = DataBinTable::name(data, "root");
      root = SoundEventGroup::addGroup(Foundation::Ref::Invalid, rootName.valid() ? rootName : kDefaultRootName);
    }
    addGroup(root, *entry, 1u);
    ++found;
  }
  if (found > 0u)
    SoundSystem::reportSoundEventGroupsLoaded();
  return found;
}

void initFromDocument(const rapidjson::Value& p_Document)
{
  Kept& data = kept();
  data.document.CopyFrom(p_Document, data.document.GetAllocator());
  // With this set, document() uses the copy and does not read the file until unload() clears it.
  data.read = true;
}

void unload()
{
  Kept& data = kept();
  data.document.SetObject();
  data.read = false;
}
} // namespace Tessel::Core::SoundData
