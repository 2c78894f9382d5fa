#pragma once
// Item sets: named sets of items whose bonus rows grant a buff once enough pieces are worn.
// The manager lives for the process; tests clear what they fill.

#include "TesselCoreObject.h"
#include "TesselCorePtr.h"

#include <vector>

namespace Tessel::Core
{
class ItemSet : public Object
{
public:
  struct BonusRow
  {
    uint8_t requiredPieces = 0u;
    Foundation::Name32 buffName;
  };

  explicit ItemSet(Foundation::Name32 p_Name) : Object(p_Name) {}

  void addBonusRow(uint8_t p_RequiredPieces, Foundation::Name32 p_Buff) { m_Rows.push_back(BonusRow{p_RequiredPieces, p_Buff}); }
  const std::vector<BonusRow>& getBonusRows() const { return m_Rows; }
  // The pieces a complete set needs.
  uint32_t getRequiredPieceCount() const { return m_RequiredPieces; }
  void setRequiredPieceCount(uint32_t p_Count) { m_RequiredPieces = p_Count; }
  // The item type that carries the set's bonus values.
  Foundation::Name32 getProxyItemTypeName() const { return m_ProxyItemTypeName; }
  void setProxyItemTypeName(Foundation::Name32 p_Name) { m_ProxyItemTypeName = p_Name; }

private:
  std::vector<BonusRow> m_Rows;
  uint32_t m_RequiredPieces = 0u;
  Foundation::Name32 m_ProxyItemTypeName;
};

class ItemSetManager
{
public:
  static ItemSetManager* getInstance()
  {
    static ItemSetManager s_Manager;
    return &s_Manager;
  }
  ItemSet* add(Foundation::Name32 p_Name)
  {
    if (ItemSet* existing = getByName(p_Name))
      return existing;
    m_Sets.push_back(Ptr<ItemSet>(new ItemSet(p_Name)));
    return m_Sets.back().get();
  }
  ItemSet* getByName(Foundation::Name32 p_Name) const
  {
    for (const Ptr<ItemSet>& set : m_Sets)
    {
      if (set->getName() == p_Name)
        return set.get();
    }
    return nullptr;
  }
  void clear() { m_Sets.clear(); }

private:
  std::vector<Ptr<ItemSet>> m_Sets;
};
} // namespace Tessel::Core
