#pragma once
// The engine's shared data managers that the game loads at start-up from its binary data
// folder (JSON in the stand-in, engine/README.md): spawned-object descriptions, animation
// selectors, sound-event parameters, the group-collision and faction-hostility flag
// definitions, and the offline data container of the online features. Each manager is
// initialised from its description; a manager whose description was never handed over
// stays uninitialised.

#include "TesselCoreCallTranscript.h"
#include "TesselCoreSingleton.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationNetUtils.h"
#include "TesselFoundationStringUtil.h"

#include <glm/vec3.hpp>
#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Tessel::Core
{
// A description read from a data file: the entries of its one array, by name in order, each
// with a list of related names and an optional number.
class DataManagerDesc
{
public:
  struct Entry
  {
    Foundation::Name32 name;
    std::vector<Foundation::Name32> related;
    float value = 0.0f;
  };

  // p_ArrayKey names the array of entries, p_RelatedKey the names list of each entry.
  DataManagerDesc(const char* p_ArrayKey, const char* p_RelatedKey) : m_ArrayKey(p_ArrayKey), m_RelatedKey(p_RelatedKey) {}
  // Takes what parses: entries without a name are skipped; false when the document has no
  // such array (the description then stays empty).
  bool initFromData(const rapidjson::Value& p_Document);
  const std::vector<Entry>& getEntries() const { return m_Entries; }

private:
  const char* m_ArrayKey;
  const char* m_RelatedKey;
  std::vector<Entry> m_Entries;
};

// A name written as "0x" and eight hexadecimal digits is that hash.
Foundation::Name32 nameFromDataText(const char* p_Text);
// A vector written as three numbers; false, and the vector as it was, for anything else.
bool vectorFromData(const rapidjson::Value& p_Value, glm::vec3& p_Vector);

class NamedDataManager
{
public:
  explicit NamedDataManager(const char* p_Name) : m_Name(p_Name) {}
  void initFromDescription(const DataManagerDesc& p_Desc);
  bool isInitialized() const { return m_Initialized; }
  size_t getCount() const { return m_Entries.size(); }
  // Null when no entry has the name.
  const DataManagerDesc::Entry* find(Foundation::Name32 p_Name) const;
  void clear()
  {
    m_Entries.clear();
    m_Initialized = false;
  }

private:
  const char* m_Name;
  std::vector<DataManagerDesc::Entry> m_Entries;
  bool m_Initialized = false;
};

// Spawned-object descriptions by name ("descriptions": [{"name", "objects": [...]}]).
class SpawnedObjectDescriptionManager
{
public:
  static DataManagerDesc createDescription() { return DataManagerDesc("descriptions", "objects"); }
  static void initFromDescription(const DataManagerDesc& p_Desc) { manager().initFromDescription(p_Desc); }
  static NamedDataManager& manager()
  {
    static NamedDataManager s_Manager("SpawnedObjectDescriptionManager");
    return s_Manager;
  }
};

// Skeletal animation selectors ("selectors": [{"name", "animations": [...]}]).
class SkeletalAnimationSelectorManager : public NamedDataManager
{
public:
  static SkeletalAnimationSelectorManager* getInstance()
  {
    static SkeletalAnimationSelectorManager s_Manager;
    return &s_Manager;
  }
  static DataManagerDesc createDescription() { return DataManagerDesc("selectors", "animations"); }
  // The lengths of the animations the data knows ("animationLengths": {"<animation>": seconds},
  // beside the selectors), which every skeleton's instances of them take; an entry that is not
  // a length of 0 or more is left out. The number of lengths taken.
  static uint32_t loadAnimationLengths(const rapidjson::Value& p_Document);
  // The animation sets a character's skeletal animation takes by name ("animationSets": [{"name":
  // n, "animations": {"<hint>": animation}, "groups": [{"name": g, "animations": [a, ...]}]}],
  // beside the selectors): the animation it plays for a hint (the "move" of its locomotion) and
  // the groups of animations that blend as one (the directions of a move). Each load replaces
  // the sets; a set that is not of that form is reported in the default log and left out, one
  // declared twice keeps its first declaration. The number of sets taken.
  struct AnimationSet
  {
    Foundation::Name32 name;
    std::vector<std::pair<Foundation::Name32, Foundation::Name32>> animations;
    std::vector<std::pair<Foundation::Name32, std::vector<Foundation::Name32>>> groups;
  };
  static uint32_t loadAnimationSets(const rapidjson::Value& p_Document);
  // Null for a name no load declared.
  static const AnimationSet* getAnimationSet(Foundation::Name32 p_Name);

private:
  SkeletalAnimationSelectorManager() : NamedDataManager("SkeletalAnimationSelectorManager") {}
  static std::vector<AnimationSet>& animationSets();
};

// Sound-event parameters ("parameters": [{"name", "value"}]); made by the game.
class SoundEventParameterManager : public NamedDataManager, public Singleton<SoundEventParameterManager>
{
public:
  SoundEventParameterManager() : NamedDataManager("SoundEventParameterManager") {}
  static DataManagerDesc createDescription() { return DataManagerDesc("parameters", "events"); }
};

// Which collision groups collide ("groups": [{"name", "collidesWith": [...]}]); a group
// collides with itself and with the groups it lists, both ways.
class GroupCollisionFlagDefinition
{
public:
  static DataManagerDesc createDescription() { return DataManagerDesc("groups", "collidesWith"); }
  void initFromDescription(const DataManagerDesc& p_Desc);
  bool isInitialized() const { return m_Initialized; }
  // The bit of the group (0 for an unknown group).
  uint32_t getGroupBit(Foundation::Name32 p_Group) const;
  bool collides(Foundation::Name32 p_First, Foundation::Name32 p_Second) const;

private:
  std::vector<Foundation::Name32> m_Groups;
  std::vector<uint32_t> m_Masks;
  bool m_Initialized = false;
};

// Which factions are hostile towards which ("factions": [{"name", "hostileTo": [...]}]),
// one way as listed.
class FactionHostilityFlagDefinition
{
public:
  static DataManagerDesc createDescription() { return DataManagerDesc("factions", "hostileTo"); }
  void initFromDescription(const DataManagerDesc& p_Desc);
  bool isInitialized() const { return m_Initialized; }
  bool isHostile(Foundation::Name32 p_Faction, Foundation::Name32 p_Towards) const;

private:
  std::map<uint32_t, std::vector<Foundation::Name32>> m_Hostile;
  bool m_Initialized = false;
};

// The offline data of the online features (the messages shown without a master server): one
// byte buffer the game reads and writes with the packet serialiser, loaded from a file of the
// data tree and saved back to it. What the bytes mean is the game's.
class OfflineDataContainer : public Singleton<OfflineDataContainer>
{
public:
  // "bin/OfflineData.bin" below the data root.
  static const char* const kDefaultFileName;
  // The largest file taken: the messages of every level fit many times over.
  static constexpr uint32_t kMaxFileSize = 16u * 1024u * 1024u;

  // Reads the whole file into the buffer; a missing file leaves the buffer empty (no offline
  // data) and answers false without a log line; a file above kMaxFileSize or unreadable is
  // reported at level 2 and leaves the buffer empty. The path is kept for saveToFile.
  bool loadFromFile(const Foundation::String& p_Path);
  // The buffer's written bytes into the kept path, through a temporary file that replaces the
  // old one; false (logged at level 2) when there is no path or the file cannot be written.
  bool saveToFile();
  const Foundation::String& getFilePath() const { return m_Path; }
  void setFilePath(const Foundation::String& p_Path) { m_Path = p_Path; }

  // Empties the buffer and gives it room for that many bytes (nothing written yet).
  void clearAndResize(uint32_t p_Capacity) { m_Buffer = Foundation::NetUtils::LinearBuffer(p_Capacity); }
  // Takes the bytes as the buffer's content.
  void setData(const uint8_t* p_Bytes, size_t p_Count) { m_Buffer = Foundation::NetUtils::LinearBuffer(p_Bytes, p_Count); }
  Foundation::NetUtils::LinearBuffer& getBuffer() { return m_Buffer; }
  const Foundation::NetUtils::LinearBuffer& getBuffer() const { return m_Buffer; }
  // The bytes written into the buffer.
  uint32_t getDataSize() const { return m_Buffer.size(); }

private:
  Foundation::NetUtils::LinearBuffer m_Buffer{0u};
  Foundation::String m_Path;
};
} // namespace Tessel::Core
