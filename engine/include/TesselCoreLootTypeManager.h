#pragma once
// The loot types by name, each with the engine's flag word (bit 0: one-time loot that stays
// where it was left when the player changes level).

#include "TesselCoreLoot.h"

#include <vector>

namespace Tessel::Core
{
class LootTypeManager
{
public:
  static LootTypeManager* getInstance()
  {
    static LootTypeManager s_Manager;
    return &s_Manager;
  }

  // The existing loot type when the name is taken (its flags are replaced).
  LootType* addLootType(Foundation::Name32 p_Name, uint32_t p_Flags)
  {
    for (Entry& entry : m_Entries)
    {
      if (entry.type->getName() == p_Name)
      {
        entry.flags = p_Flags;
        return entry.type.get();
      }
    }
    m_Entries.push_back({Ptr<LootType>(new LootType(p_Name)), p_Flags});
    return m_Entries.back().type.get();
  }
  LootType* getByName(Foundation::Name32 p_Name) const
  {
    const Entry* entry = find(p_Name);
    return entry != nullptr ? entry->type.get() : nullptr;
  }
  // 0 for an unknown loot type.
  uint32_t getLootTypeFlags(Foundation::Name32 p_Name) const
  {
    const Entry* entry = find(p_Name);
    return entry != nullptr ? entry->flags : 0u;
  }
  void clear()
  {
    m_Entries.clear();
    m_Deferred.clear();
  }
  // A new loot type from the description (flags 0); null for a blank name or one already
  // taken, which keeps its type.
  LootType* createFromDescription(const LootTypeDesc& p_Desc)
  {
    if (!p_Desc.name.valid() || find(p_Desc.name) != nullptr)
      return nullptr;
    Ptr<LootType> type(new LootType(p_Desc.name));
    type->setLevelOverride(p_Desc.levelOverride);
    for (const LootTypeItemDesc& item : p_Desc.items)
      type->addItem(LootTypeItem(item.itemTypeName, item.minAmount, item.maxAmount, item.probability, item.groupID, item.durability));
    m_Entries.push_back({type, 0u});
    return type.get();
  }
  // Takes the loot type out of the manager: its name finds nothing from now on. Immediately,
  // the manager lets go of it at once; otherwise it keeps it until the end of the frame
  // (releaseDeferred), so a drop made from it this frame still reads it. Whoever else holds it
  // keeps it alive. False for a type the manager does not hold.
  bool destroy(LootType* p_Type, bool p_Immediately)
  {
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
      if (it->type.get() == p_Type)
      {
        if (!p_Immediately)
          m_Deferred.push_back(it->type);
        m_Entries.erase(it);
        return true;
      }
    }
    return false;
  }
  // Run by the application once a frame after the module's update.
  void releaseDeferred() { m_Deferred.clear(); }
  size_t getDeferredCount() const { return m_Deferred.size(); }
  size_t getCount() const { return m_Entries.size(); }

private:
  struct Entry
  {
    Ptr<LootType> type;
    uint32_t flags = 0u;
  };
  const Entry* find(Foundation::Name32 p_Name) const
  {
    for (const Entry& entry : m_Entries)
    {
      if (entry.type->getName() == p_Name)
        return &entry;
    }
    return nullptr;
  }

  std::vector<Entry> m_Entries;
  std::vector<Ptr<LootType>> m_Deferred;
};
} // namespace Tessel::Core
