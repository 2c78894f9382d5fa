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
  void clear() { m_Entries.clear(); }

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
};
} // namespace Tessel::Core
