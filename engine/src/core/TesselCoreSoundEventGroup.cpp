/*
 * Stores the tree of sound event groups and the descriptions of their events in two flat vectors
 * and gives out Refs to the slots. A Ref carries slot, name and type index, and groupSlot() and
 * descriptionEntry() check all three, so a handle that does not fit gives Invalid, a default value
 * or no effect. Slots are only appended until clearAll() empties both vectors, so a handle keeps
 * its meaning up to then. The root has to exist before other groups, and a group before its
 * events.
 */
#include "TesselCoreSoundEventGroup.h"

#include <vector>

namespace Tessel::Core
{
namespace
{
struct SoundGroupEntry
{
  Foundation::Name32 name;
  // Slot of the parent group. The index mask marks the root, which has no parent.
  uint32_t parent = Foundation::Ref::kIndexMask;
  bool audioRequested = false;
};

struct SoundDescriptionEntry
{
  uint32_t group = 0u;
  Foundation::Name32 name;
  // Stays -1 until setMaxInstances() stores a number from 0 to 255.
  int32_t maxInstances = -1;
  // Counts the calls that reached this entry, including those that stored the same number again.
  uint32_t maxInstancesSetCount = 0u;
  // In seconds; 0 stands for a length that was not given.
  float length = 0.0f;
};

struct SoundEventData
{
  std::vector<SoundGroupEntry> groups;
  std::vector<SoundDescriptionEntry> descriptions;
};

SoundEventData& soundEventData()
{
  static SoundEventData s_Data;
  return s_Data;
}

const Foundation::IndexedName& groupType()
{
  static const Foundation::IndexedName s_Type("SoundEventGroup");
  return s_Type;
}

const Foundation::IndexedName& descriptionType()
{
  static const Foundation::IndexedName s_Type("SoundEventDescription");
  return s_Type;
}

// The slot of a group handle, or the index mask for a handle that names no group.
uint32_t groupSlot(const Foundation::Ref& p_Group)
{
  const SoundEventData& data = soundEventData();
  if (!p_Group.valid() || p_Group.typeIndex() != groupType().getIndex() || p_Group.index() >= data.groups.size() ||
      data.groups[p_Group.index()].name != p_Group.name())
    return Foundation::Ref::kIndexMask;
  return p_Group.index();
}

// The pointer leads into the vector, so adding a description can leave it dangling. Use it at once
// and do not keep it.
SoundDescriptionEntry* descriptionEntry(const Foundation::Ref& p_Description)
{
  SoundEventData& data = soundEventData();
  if (!p_Description.valid() || p_Description.typeIndex() != descriptionType().getIndex() ||
      p_Description.index() >= data.descriptions.size() ||
      data.descriptions[p_Description.index()].name != p_Description.name())
    return nullptr;
  return &data.descriptions[p_Description.index()];
}

// The slot must lie inside the vector; nothing is checked here.
Foundation::Ref groupRef(uint32_t p_Slot)
{
  return Foundation::Ref(p_Slot, soundEventData().groups[p_Slot].name, groupType().getIndex());
}
} // namespace

// Looks at direct children only, while findByName() searches the whole tree.
Foundation::Ref SoundEventGroup::getChildByName(const Foundation::Ref& p_Group, Foundation::Name32 p_Name)
{
  const uint32_t parent = groupSlot(p_Group);
  if (parent == Foundation::Ref::kIndexMask)
    return Foundation::Ref::Invalid;
  const std::vector<SoundGroupEntry>& groups = soundEventData().groups;
  for (uint32_t slot = 0u; slot < groups.size(); ++slot)
  {
    if (groups[slot].parent == parent && groups[slot].name == p_Name)
      return groupRef(slot);
  }
  return Foundation::Ref::Invalid;
}

void SoundEventGroup::requestAudioFiles(const Foundation::Ref& p_Group)
{
  const uint32_t slot = groupSlot(p_Group);
  if (slot != Foundation::Ref::kIndexMask)
    soundEventData().groups[slot].audioRequested = true;
}

bool SoundEventGroup::areAudioFilesRequested(const Foundation::Ref& p_Group)
{
  const uint32_t slot = groupSlot(p_Group);
  return slot != Foundation::Ref::kIndexMask && soundEventData().groups[slot].audioRequested;
}

Foundation::Ref SoundEventGroup::getSoundEventDescription(const Foundation::Ref& p_Group, Foundation::Name32 p_Event)
{
  const uint32_t group = groupSlot(p_Group);
  if (group == Foundation::Ref::kIndexMask)
    return Foundation::Ref::Invalid;
  const std::vector<SoundDescriptionEntry>& descriptions = soundEventData().descriptions;
  // Descriptions of all groups share this vector, so the group slot has to match as well as the
  // name; two groups may each have an event of the same name.
  for (uint32_t slot = 0u; slot < descriptions.size(); ++slot)
  {
    if (descriptions[slot].group == group && descriptions[slot].name == p_Event)
      return Foundation::Ref(slot, p_Event, descriptionType().getIndex());
  }
  return Foundation::Ref::Invalid;
}

Foundation::Ref SoundEventGroup::findByName(Foundation::Name32 p_Name)
{
  const Foundation::Ref root = getRoot();
  if (!root.valid())
    return Foundation::Ref::Invalid;
  // Depth first, children in the order the data made them.
  std::vector<uint32_t> pending{root.index()};
  const std::vector<SoundGroupEntry>& groups = soundEventData().groups;
  while (!pending.empty())
  {
    const uint32_t parent = pending.back();
    pending.pop_back();
    // The root starts the walk but is never a match itself.
    if (groups[parent].name == p_Name && parent != root.index())
      return groupRef(parent);
    // The stack returns the last slot pushed first, so slots are pushed from highest to lowest.
    // Children in slots 1 and 4 go on as 4, 1 and come off as 1, 4. Testing before the decrement
    // lets the unsigned counter stop at 0.
    for (uint32_t slot = static_cast<uint32_t>(groups.size()); slot-- > 0u;)
    {
      if (groups[slot].parent == parent)
        pending.push_back(slot);
    }
  }
  return Foundation::Ref::Invalid;
}

Foundation::Ref SoundEventGroup::addGroup(const Foundation::Ref& p_Parent, Foundation::Name32 p_Name)
{
  SoundEventData& data = soundEventData();
  if (!p_Parent.valid())
  {
    // There is one root. Asking for another returns the first, and the new name is ignored.
    if (getRoot().valid())
      return getRoot();
    data.groups.push_back(SoundGroupEntry{p_Name, Foundation::Ref::kIndexMask, false});
    return groupRef(static_cast<uint32_t>(data.groups.size() - 1u));
  }
  // A parent handle that is valid but fits no group is refused here; it does not fall back to the
  // root.
  const uint32_t parent = groupSlot(p_Parent);
  if (parent == Foundation::Ref::kIndexMask)
    return Foundation::Ref::Invalid;
  const Foundation::Ref existing = getChildByName(p_Parent, p_Name);
  if (existing.valid())
    return existing;
  // The parent already has a slot, so its number is lower than the child's. Parent links therefore
  // cannot form a loop, and findByName() comes to an end.
  data.groups.push_back(SoundGroupEntry{p_Name, parent, false});
  return groupRef(static_cast<uint32_t>(data.groups.size() - 1u));
}

Foundation::Ref SoundEventGroup::addSoundEventDescription(const Foundation::Ref& p_Group, Foundation::Name32 p_Event)
{
  const uint32_t group = groupSlot(p_Group);
  if (group == Foundation::Ref::kIndexMask)
    return Foundation::Ref::Invalid;
  // Adding an event again leaves the cap and length of its description as they were.
  const Foundation::Ref existing = getSoundEventDescription(p_Group, p_Event);
  if (existing.valid())
    return existing;
  std::vector<SoundDescriptionEntry>& descriptions = soundEventData().descriptions;
  descriptions.push_back(SoundDescriptionEntry{group, p_Event, -1, 0u, 0.0f});
  return Foundation::Ref(static_cast<uint32_t>(descriptions.size() - 1u), p_Event, descriptionType().getIndex());
}

Foundation::Ref SoundEventGroup::getRoot()
{
  const std::vector<SoundGroupEntry>& groups = soundEventData().groups;
  for (uint32_t slot = 0u; slot < groups.size(); ++slot)
  {
    if (groups[slot].parent == Foundation::Ref::kIndexMask)
      return groupRef(slot);
  }
  return Foundation::Ref::Invalid;
}

// Both vectors go together, because descriptions refer to their groups by slot number.
void SoundEventGroup::clearAll()
{
  soundEventData().groups.clear();
  soundEventData().descriptions.clear();
}

void SoundEventDescription::setMaxInstances(const Foundation::Ref& p_Description, uint8_t p_Count)
{
  if (SoundDescriptionEntry* entry = descriptionEntry(p_Description))
  {
    entry->maxInstances = p_Count;
    ++entry->maxInstancesSetCount;
  }
}

// An unknown handle gives -1, the same answer as a description whose cap was never set.
int32_t SoundEventDescription::getMaxInstances(const Foundation::Ref& p_Description)
{
  const SoundDescriptionEntry* entry = descriptionEntry(p_Description);
  return entry != nullptr ? entry->maxInstances : -1;
}

uint32_t SoundEventDescription::getMaxInstancesSetCount(const Foundation::Ref& p_Description)
{
  const SoundDescriptionEntry* entry = descriptionEntry(p_Description);
  return entry != nullptr ? entry->maxInstancesSetCount : 0u;
}
void SoundEventDescription::setLength(const Foundation::Ref& p_Description, float p_Seconds)
{
  // Negative lengths and NaN both fail the comparison and become 0, which SoundSystem::update()
  // takes as no set end.
  if (SoundDescriptionEntry* entry = descriptionEntry(p_Description))
    entry->length = p_Seconds > 0.0f ? p_Seconds : 0.0f;
}

float SoundEventDescription::getLength(const Foundation::Ref& p_Description)
{
  const SoundDescriptionEntry* entry = descriptionEntry(p_Description);
  return entry != nullptr ? entry->length : 0.0f;
}
} // namespace Tessel::Core
