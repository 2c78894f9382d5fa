#pragma once
// Loot types: named lists of possible items with amounts, probabilities and exclusive groups.
// The engine does not choose the items itself; the game's registered generator does.

#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"

#include <vector>

namespace Tessel::Core
{
class LootTypeItem
{
public:
  LootTypeItem(Foundation::Name32 p_TypeName, int32_t p_Min, int32_t p_Max, float p_Probability, int32_t p_Group = 0,
               float p_Durability = 1.0f)
      : m_TypeName(p_TypeName), m_Min(p_Min), m_Max(p_Max), m_Probability(p_Probability), m_Durability(p_Durability),
        m_Group(p_Group)
  {
  }

  Foundation::Name32 getLootItemTypeName() const { return m_TypeName; }
  int32_t getLootItemMinAmount() const { return m_Min; }
  int32_t getLootItemMaxAmount() const { return m_Max; }
  float getLootItemProbability() const { return m_Probability; }
  float getLootItemDurability() const { return m_Durability; }
  // 1 to 9: at most one item of the group per generation.
  int32_t getLootItemGroupID() const { return m_Group; }
  void setLootItemMinAmount(int32_t p_Min) { m_Min = p_Min; }
  void setLootItemMaxAmount(int32_t p_Max) { m_Max = p_Max; }

private:
  Foundation::Name32 m_TypeName;
  int32_t m_Min;
  int32_t m_Max;
  float m_Probability;
  float m_Durability;
  int32_t m_Group;
};

// One entry of a loot type's description; a default entry is one item at full probability
// and durability outside every group.
struct LootTypeItemDesc
{
  Foundation::Name32 itemTypeName;
  int32_t minAmount = 1;
  int32_t maxAmount = 1;
  float probability = 1.0f;
  int32_t groupID = 0;
  float durability = 1.0f;
};

// What LootTypeManager builds a loot type from: its name, level and entries in order.
struct LootTypeDesc
{
  Foundation::Name32 name;
  int32_t levelOverride = -1;
  std::vector<LootTypeItemDesc> items;
};

class LootType : public Object
{
public:
  class LootGenerator
  {
  public:
    virtual ~LootGenerator() = default;
    // Appends the chosen items to the list.
    virtual bool onGenerateLoot(LootType* p_Loot, void* p_Context, ItemInstanceList& p_Items) = 0;
    virtual bool onLootQuery(LootType* p_Loot, void* p_Context) = 0;
    // The level an item handed out as loot gets for its receiver.
    virtual void adjustLootItemLevel(Ptr<ItemInstance> p_Item, GameObject* p_Receiver, int32_t& p_Level) = 0;
  };
  static inline LootGenerator* ms_LootGenerator = nullptr;

  explicit LootType(Foundation::Name32 p_Name) : Object(p_Name) {}

  // Negative when the loot type sets no level.
  int32_t getLevelOverride() const { return m_LevelOverride; }
  void setLevelOverride(int32_t p_Level) { m_LevelOverride = p_Level; }
  void addItem(const LootTypeItem& p_Item) { m_Items.push_back(p_Item); }
  const std::vector<LootTypeItem>& getItems() const { return m_Items; }
  std::vector<LootTypeItem>& getItems() { return m_Items; }
  // The type as a description (name, level, entries), from which LootTypeManager can make
  // another type; the description's entries are replaced.
  void saveToDescription(LootTypeDesc& p_Desc) const
  {
    p_Desc.name = getName();
    p_Desc.levelOverride = m_LevelOverride;
    p_Desc.items.clear();
    for (const LootTypeItem& item : m_Items)
      p_Desc.items.push_back({item.getLootItemTypeName(), item.getLootItemMinAmount(), item.getLootItemMaxAmount(),
                              item.getLootItemProbability(), item.getLootItemGroupID(), item.getLootItemDurability()});
  }

  // The registered generator's list; empty without one.
  ItemInstanceList generateLootItemList()
  {
    ItemInstanceList items;
    if (ms_LootGenerator != nullptr)
      ms_LootGenerator->onGenerateLoot(this, nullptr, items);
    return items;
  }

private:
  int32_t m_LevelOverride = -1;
  std::vector<LootTypeItem> m_Items;
};
} // namespace Tessel::Core
