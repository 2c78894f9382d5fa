// Gear buffs and item sets: the buffs a character's equipped items, complete item sets and
// armour weight classes grant, kept in step with its combat gear.

#include "VTCombatHelper.h"

#include "VTArmorItemData.h"
#include "VTCombatHelperInternal.h"
#include "VTGameObjectNames.h"
#include "VTWeaponItemData.h"

#include "TesselCoreItemSet.h"

#include <algorithm>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace CombatDetail;

namespace
{
using NameList = FixedArray<Name32, uint32_t, 32>;

struct ItemSetToCheck
{
  ItemSet* set = nullptr;
  uint32_t count = 0u;
};
using SetList = FixedArray<ItemSetToCheck, uint32_t, 8>;

constexpr Name32 kClassBonus[3] = {Name32(0xB025A758u), Name32(0x7C01B1D3u), Name32(0xE3728EC9u)};
const Name32 kAllSets("all");
// The item kinds whose equipped inventory items grant their buffs and count for item sets.
constexpr uint32_t kWornItemKinds = 0x27Au;

bool nameListHas(const NameList& p_List, Name32 p_Name)
{
  return std::find(p_List.begin(), p_List.end(), p_Name) != p_List.end();
}

// Appends unless the list is full; a full list is reported and answers false.
bool appendName(NameList& p_List, Name32 p_Name)
{
  if (!TESSEL_FATAL_ASSERT(!p_List.full(), "Array is full"))
    return false;
  p_List.push_back(p_Name);
  return true;
}

// The item's default and breakpoint buffs; the lists report their own overflow.
void collectItemBuffs(const ItemType& p_Type, int32_t p_Level, NameList& p_Granted)
{
  p_Type.addDefaultBuffs(p_Granted);
  ItemTypeAdditionalData* data = p_Type.getAdditionalData().getLive();
  if (data != nullptr && data->getTypeName() == ItemDataWeapon::getStaticTypeName())
    static_cast<const ItemDataWeapon*>(data)->collectBuffNames(p_Granted, p_Level);
  else if (data != nullptr && data->getTypeName() == ItemDataArmorPiece::getStaticTypeName())
    static_cast<const ItemDataArmorPiece*>(data)->collectBuffNames(p_Granted, p_Level);
}

// False when a ninth distinct set was met.
bool countItemSet(Name32 p_SetName, SetList& p_Sets, uint32_t& p_Wildcards)
{
  if (!p_SetName.valid())
    return true;
  if (p_SetName == kAllSets)
  {
    ++p_Wildcards;
    return true;
  }
  for (ItemSetToCheck& entry : p_Sets)
  {
    if (entry.set->getName() == p_SetName)
    {
      ++entry.count;
      return true;
    }
  }
  ItemSet* set = ItemSetManager::getInstance()->getByName(p_SetName);
  if (set == nullptr)
    return true;
  if (!TESSEL_FATAL_ASSERT(!p_Sets.full(), "Array is full"))
    return false;
  p_Sets.push_back(ItemSetToCheck{set, 1u});
  return true;
}
} // namespace

void CombatHelper::updateGearBuffs(CombatGearComponent* p_Gear)
{
  GameObject* owner = p_Gear != nullptr ? p_Gear->getGameObject() : nullptr;
  InventoryComponent* inventory = owner != nullptr ? owner->findComponent<InventoryComponent>() : nullptr;
  if (inventory == nullptr)
    return;

  NameList current;
  for (const CombatGearComponent::BuffEntry& entry : p_Gear->getBuffEntries())
  {
    if (entry.engineFlag == 0u && !appendName(current, entry.name))
      return;
  }

  const uint64_t reportsBefore = Tessel::Foundation::Assert::getFatalAssertionCount();
  const int32_t playthroughLevels = 10 * getPlaythroughNumber();
  NameList granted;
  SetList sets;
  uint32_t wildcards = 0u;
  // Armour, implants and the other worn kinds; held weapons count through their gear pieces.
  for (const Ptr<ItemInstance>& item : inventory->getItemListEquipped(kWornItemKinds, 0u, false, false))
  {
    const ItemType* type = item->getItemType();
    if (type == nullptr)
      continue;
    if (!countItemSet(type->getItemSetName(), sets, wildcards))
      return;
    collectItemBuffs(*type, playthroughLevels + item->getItemLevel(), granted);
  }

  uint32_t classCounts[3] = {0u, 0u, 0u};
  const bool ownerIsPlayer = isPlayer(owner);
  for (uint32_t i = 0u; i < owner->getChildCount(); ++i)
  {
    GameObject* child = owner->getChildByIndex(i);
    CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
    const ItemType* type = piece != nullptr ? piece->getItemType() : nullptr;
    if (type == nullptr)
      continue;
    const int32_t level = (piece->getItemInstance() ? piece->getItemInstance()->getItemLevel() : type->getItemLevel()) + playthroughLevels;
    collectItemBuffs(*type, level, granted);
    ItemTypeAdditionalData* data = type->getAdditionalData().getLive();
    if (ownerIsPlayer && data != nullptr && data->getTypeName() == ItemDataArmorPiece::getStaticTypeName() &&
        child->getName() != kLowerBody && (type->getItemFlags() & 0x2000000u) == 0u)
    {
      const uint8_t weightClass = static_cast<const ItemDataArmorPiece*>(data)->getDesc().ArmorType;
      if (weightClass < 3u)
        ++classCounts[weightClass];
    }
  }
  // More granted buffs than the list holds were reported while collecting; the buffs stay
  // as they are rather than being updated from a cut list.
  if (Tessel::Foundation::Assert::getFatalAssertionCount() != reportsBefore)
    return;

  NameList toAdd;
  for (Name32 name : granted)
  {
    if (!nameListHas(current, name) && !appendName(toAdd, name))
      return;
  }
  for (const ItemSetToCheck& entry : sets)
  {
    for (const ItemSet::BonusRow& row : entry.set->getBonusRows())
    {
      if (wildcards + entry.count >= row.requiredPieces && !appendName(toAdd, row.buffName))
        return;
    }
  }
  for (uint32_t weightClass = 0u; weightClass < 3u; ++weightClass)
  {
    if (classCounts[weightClass] >= 6u)
    {
      if (!appendName(toAdd, kClassBonus[weightClass]))
        return;
      break;
    }
  }
  NameList toRemove;
  for (Name32 name : current)
  {
    if (!nameListHas(granted, name) && !appendName(toRemove, name))
      return;
  }
  for (Name32 name : toRemove)
    p_Gear->removeBuff(name);
  for (Name32 name : toAdd)
    p_Gear->addBuff(name, true, false);
}
} // namespace Vantrel
