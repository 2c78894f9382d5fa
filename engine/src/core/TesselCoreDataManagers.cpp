/*
 * Turns parsed JSON into the lists that the animation, collision and faction lookups search, and
 * keeps the offline data container on disk. Names in the data pass through nameFromDataText, so
 * text and hash spellings both work. For the managers, a DataManagerDesc first reads the document
 * into entries, then initFromDescription copies or converts them; lookups before that find nothing
 * from it. Animation sets live in one static list shared by loader and lookup. The loaders differ
 * on bad input: some skip the bad item, others drop the whole set.
 */
#include "TesselCoreDataManagers.h"

#include "TesselCoreSkeletalAnimationSystem.h"

#include "TesselFoundationWholeFile.h"
#include <algorithm>
#include <string>

namespace Tessel::Core
{
uint32_t SkeletalAnimationSelectorManager::loadAnimationLengths(const rapidjson::Value& p_Document)
{
  if (!p_Document.IsObject() || !p_Document.HasMember("animationLengths") || !p_Document["animationLengths"].IsObject())
    return 0u;
  uint32_t taken = 0u;
  for (const auto& entry : p_Document["animationLengths"].GetObject())
  {
    // The comparison is negated so that NaN is skipped along with negative lengths; zero is
    // accepted.
    if (!entry.value.IsNumber() || !(entry.value.GetDouble() >= 0.0))
      continue;
    SkeletalAnimationSystem::setAnimationLength(nameFromDataText(entry.name.GetString()), float(entry.value.GetDouble()));
    ++taken;
  }
  return taken;
}

std::vector<SkeletalAnimationSelectorManager::AnimationSet>& SkeletalAnimationSelectorManager::animationSets()
{
  static std::vector<AnimationSet> s_Sets;
  return s_Sets;
}

namespace
{
// All or nothing for the caller: an empty list or a single bad name fails the list, though p_Names
// may by then hold the names read before it.
bool readNameList(const rapidjson::Value& p_List, std::vector<Foundation::Name32>& p_Names)
{
  if (!p_List.IsArray() || p_List.Empty())
    return false;
  for (const rapidjson::Value& name : p_List.GetArray())
  {
    if (!name.IsString() || name.GetStringLength() == 0u)
      return false;
    p_Names.push_back(nameFromDataText(name.GetString()));
  }
  return true;
}

// On false the set may be partly filled, so the caller has to discard it. Both "animations" and
// "groups" may be absent, but one that is present must be well formed throughout.
bool readAnimationSet(const rapidjson::Value& p_Entry, SkeletalAnimationSelectorManager::AnimationSet& p_Set)
{
  if (!p_Entry.IsObject() || !p_Entry.HasMember("name") || !p_Entry["name"].IsString() ||
      p_Entry["name"].GetStringLength() == 0u)
    return false;
  p_Set.name = nameFromDataText(p_Entry["name"].GetString());
  if (p_Entry.HasMember("animations"))
  {
    if (!p_Entry["animations"].IsObject())
      return false;
    for (const auto& hint : p_Entry["animations"].GetObject())
    {
      if (!hint.value.IsString() || hint.value.GetStringLength() == 0u)
        return false;
      p_Set.animations.emplace_back(nameFromDataText(hint.name.GetString()), nameFromDataText(hint.value.GetString()));
    }
  }
  if (p_Entry.HasMember("groups"))
  {
    if (!p_Entry["groups"].IsArray())
      return false;
    for (const rapidjson::Value& group : p_Entry["groups"].GetArray())
    {
      std::vector<Foundation::Name32> animations;
      if (!group.IsObject() || !group.HasMember("name") || !group["name"].IsString() || !group.HasMember("animations") ||
          !readNameList(group["animations"], animations))
        return false;
      p_Set.groups.emplace_back(nameFromDataText(group["name"].GetString()), std::move(animations));
    }
  }
  return true;
}
} // namespace

// Replaces the earlier sets rather than adding to them. The list is cleared before the document is
// checked, so a bad document leaves no sets, and pointers obtained from getAnimationSet before the
// call are no longer valid.
uint32_t SkeletalAnimationSelectorManager::loadAnimationSets(const rapidjson::Value& p_Document)
{
  std::vector<AnimationSet>& sets = animationSets();
  sets.clear();
  if (!p_Document.IsObject() || !p_Document.HasMember("animationSets"))
    return 0u;
  if (!p_Document["animationSets"].IsArray())
  {
    LogManager::getDefaultLog()->logMessage("TesselCoreDataManagers", "Tessel::Core::SkeletalAnimationSelectorManager::loadAnimationSets", __LINE__, 2,
                                            "the animation sets are no list: none taken");
    return 0u;
  }
  uint32_t index = 0u;
  for (const rapidjson::Value& entry : p_Document["animationSets"].GetArray())
  {
    AnimationSet set;
    if (!readAnimationSet(entry, set))
    {
      LogManager::getDefaultLog()->logMessage("TesselCoreDataManagers", "Tessel::Core::SkeletalAnimationSelectorManager::loadAnimationSets", __LINE__, 2,
                                              "animation set " + Foundation::StringUtil::toString(index) +
                                                  " is malformed: left out");
    }
    else if (getAnimationSet(set.name) == nullptr)
    {
      // The first set of a name wins; a later one with the same name is dropped without a message.
      sets.push_back(std::move(set));
    }
    // Counts rejected and duplicate entries too, so the number in the message is the entry's
    // position in the array, starting from 0.
    ++index;
  }
  return static_cast<uint32_t>(sets.size());
}

const SkeletalAnimationSelectorManager::AnimationSet* SkeletalAnimationSelectorManager::getAnimationSet(Foundation::Name32 p_Name)
{
  for (const AnimationSet& set : animationSets())
  {
    if (set.name == p_Name)
      return &set;
  }
  return nullptr;
}

// Text of exactly "0x" and eight hex digits is taken as the hash itself: "0x0000002A" gives the
// name with hash value 42. Anything else, such as "0x2A" with its four characters, is handled as
// ordinary text.
Foundation::Name32 nameFromDataText(const char* p_Text)
{
  const std::string text(p_Text);
  // Eight digits always fit 32 bits, and the digit check means std::stoul cannot throw here.
  if (text.size() == 10u && text.rfind("0x", 0) == 0u && text.find_first_not_of("0123456789abcdefABCDEF", 2u) == std::string::npos)
    return Foundation::Name32(static_cast<uint32_t>(std::stoul(text.substr(2u), nullptr, 16)));
  return Foundation::Name32(p_Text);
}

bool vectorFromData(const rapidjson::Value& p_Value, glm::vec3& p_Vector)
{
  if (!p_Value.IsArray() || p_Value.Size() != 3u)
    return false;
  for (rapidjson::SizeType index = 0u; index < 3u; ++index)
  {
    if (!p_Value[index].IsNumber())
      return false;
  }
  // Written only after all three elements have passed, so a failed call leaves the caller's vector
  // as it was.
  p_Vector = glm::vec3(p_Value[0u].GetFloat(), p_Value[1u].GetFloat(), p_Value[2u].GetFloat());
  return true;
}

// The old entries go first, even when the document is then refused. Items without a text name and
// related values that are not text are skipped, while the result stays true; duplicate names are
// all kept.
bool DataManagerDesc::initFromData(const rapidjson::Value& p_Document)
{
  m_Entries.clear();
  if (!p_Document.IsObject() || !p_Document.HasMember(m_ArrayKey) || !p_Document[m_ArrayKey].IsArray())
    return false;
  for (const rapidjson::Value& item : p_Document[m_ArrayKey].GetArray())
  {
    if (!item.IsObject() || !item.HasMember("name") || !item["name"].IsString())
      continue;
    Entry entry;
    entry.name = nameFromDataText(item["name"].GetString());
    if (item.HasMember(m_RelatedKey) && item[m_RelatedKey].IsArray())
    {
      for (const rapidjson::Value& related : item[m_RelatedKey].GetArray())
      {
        if (related.IsString())
          entry.related.push_back(nameFromDataText(related.GetString()));
      }
    }
    if (item.HasMember("value") && item["value"].IsNumber())
      entry.value = item["value"].GetFloat();
    m_Entries.push_back(std::move(entry));
  }
  return true;
}

void NamedDataManager::initFromDescription(const DataManagerDesc& p_Desc)
{
  CallTranscript::record(Foundation::String(m_Name) + "::initFromDescription " +
                         Foundation::StringUtil::toString(static_cast<unsigned int>(p_Desc.getEntries().size())));
  m_Entries = p_Desc.getEntries();
  m_Initialized = true;
}

// Linear search in data order, so the first of several equal names is returned. The pointer is
// into m_Entries and does not survive another initFromDescription.
const DataManagerDesc::Entry* NamedDataManager::find(Foundation::Name32 p_Name) const
{
  for (const DataManagerDesc::Entry& entry : m_Entries)
  {
    if (entry.name == p_Name)
      return &entry;
  }
  return nullptr;
}

// Works in two passes: the first gives each group its bit by position, the second fills the masks.
// They cannot be merged, because an entry may relate to a group listed further down. With groups
// A, B, C and only A naming C, the bits are 1, 2, 4 and the masks end as A 5, B 2, C 5.
void GroupCollisionFlagDefinition::initFromDescription(const DataManagerDesc& p_Desc)
{
  CallTranscript::record("GroupCollisionFlagDefinition::initFromDescription " +
                         Foundation::StringUtil::toString(static_cast<unsigned int>(p_Desc.getEntries().size())));
  m_Groups.clear();
  for (const DataManagerDesc::Entry& entry : p_Desc.getEntries())
  {
    // A mask has 32 bits, one for each group. Groups past that get no bit, so getGroupBit returns
    // 0 for them and they collide with nothing.
    if (m_Groups.size() < 32u)
      m_Groups.push_back(entry.name);
  }
  m_Masks.assign(m_Groups.size(), 0u);
  for (const DataManagerDesc::Entry& entry : p_Desc.getEntries())
  {
    const uint32_t bit = getGroupBit(entry.name);
    if (bit == 0u)
      continue;
    const size_t index = static_cast<size_t>(std::find(m_Groups.begin(), m_Groups.end(), entry.name) - m_Groups.begin());
    // Every group that has a bit collides with itself, whether or not the data says so.
    m_Masks[index] |= bit;
    for (Foundation::Name32 other : entry.related)
    {
      const uint32_t otherBit = getGroupBit(other);
      if (otherBit == 0u)
        continue;
      m_Masks[index] |= otherBit;
      const size_t otherIndex = static_cast<size_t>(std::find(m_Groups.begin(), m_Groups.end(), other) - m_Groups.begin());
      // The relation is written on the other side too, so naming it in one entry is enough and
      // collides gives the same answer in either order.
      m_Masks[otherIndex] |= bit;
    }
  }
  m_Initialized = true;
}

uint32_t GroupCollisionFlagDefinition::getGroupBit(Foundation::Name32 p_Group) const
{
  const auto found = std::find(m_Groups.begin(), m_Groups.end(), p_Group);
  return found == m_Groups.end() ? 0u : (1u << static_cast<uint32_t>(found - m_Groups.begin()));
}

bool GroupCollisionFlagDefinition::collides(Foundation::Name32 p_First, Foundation::Name32 p_Second) const
{
  const auto found = std::find(m_Groups.begin(), m_Groups.end(), p_First);
  if (found == m_Groups.end())
    return false;
  return (m_Masks[static_cast<size_t>(found - m_Groups.begin())] & getGroupBit(p_Second)) != 0u;
}

void FactionHostilityFlagDefinition::initFromDescription(const DataManagerDesc& p_Desc)
{
  CallTranscript::record("FactionHostilityFlagDefinition::initFromDescription " +
                         Foundation::StringUtil::toString(static_cast<unsigned int>(p_Desc.getEntries().size())));
  m_Hostile.clear();
  // Unlike the collision masks, hostility is one-way: A listing B does not make B hostile to A. If
  // a faction appears twice, its last entry replaces the earlier one.
  for (const DataManagerDesc::Entry& entry : p_Desc.getEntries())
    m_Hostile[entry.name.getHash()] = entry.related;
  m_Initialized = true;
}

bool FactionHostilityFlagDefinition::isHostile(Foundation::Name32 p_Faction, Foundation::Name32 p_Towards) const
{
  const auto found = m_Hostile.find(p_Faction.getHash());
  return found != m_Hostile.end() && std::find(found->second.begin(), found->second.end(), p_Towards) != found->second.end();
}
} // namespace Tessel::Core

#include "TesselCoreLog.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace Tessel::Core
{
const char* const OfflineDataContainer::kDefaultFileName = "bin/OfflineData.bin";

// The path is stored and the container emptied before reading, so after a failed load the data is
// gone but saveToFile still writes to this path. Only a refused file is logged; other failures are
// reported by the return value alone.
bool OfflineDataContainer::loadFromFile(const Foundation::String& p_Path)
{
  m_Path = p_Path;
  clearAndResize(0u);
  std::vector<uint8_t> bytes;
  const Foundation::WholeFile file = Foundation::readWholeFile(p_Path.c_str(), kMaxFileSize, bytes);
  if (!file.read())
  {
    if (file.refused())
      LogManager::getDefaultLog()->logMessage(__FILE__, "Tessel::Core::OfflineDataContainer::loadFromFile", __LINE__, 2,
                                              "Cannot read the offline data file '" + p_Path + "': " + file.reason.c_str());
    return false;
  }
  setData(bytes.data(), bytes.size());
  return true;
}

// Writes a temporary file beside the target and renames it over the target only once it is
// complete, so a failed write leaves the old file as it was. With no path set, nothing is written
// and the failure is logged.
bool OfflineDataContainer::saveToFile()
{
  bool written = false;
  const Foundation::String temporary = m_Path + ".tmp";
  if (!m_Path.empty())
  {
    std::ofstream file(temporary.c_str(), std::ios::binary | std::ios::trunc);
    if (file)
    {
      file.write(reinterpret_cast<const char*>(m_Buffer.data()), m_Buffer.size());
      // Closed before the check because buffered bytes may reach the disk only now, and an error
      // in that shows up in fail().
      file.close();
      written = !file.fail() && std::rename(temporary.c_str(), m_Path.c_str()) == 0;
    }
    if (!written)
      std::remove(temporary.c_str());
  }
  if (!written)
    LogManager::getDefaultLog()->logMessage(__FILE__, "Tessel::Core::OfflineDataContainer::saveToFile", __LINE__, 2,
                                            "Could not write offline data file: " + m_Path);
  return written;
}
} // namespace Tessel::Core
