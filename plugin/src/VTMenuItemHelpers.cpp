#include "VTMenuItemHelpers.h"

#include "TesselCoreApplication.h"
#include "TesselCoreComponents.h"
#include "VTArmorItemData.h"
#include "VTImplantItemData.h"
#include "VTItemEnums.h"
#include "VTWeaponItemData.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
constexpr uint32_t kDroneModuleBit = 0x4000000u;
constexpr uint32_t kImplantBit = 0x200u;
const Name32 kGearChildNames[6] = {Name32("head"),      Name32("upperbody"),  Name32(0xAAA4A62Fu),
                                   Name32(0xAAA4A629u), Name32(0x35FFC481u), Name32(0x35FFC47Bu)};
const int32_t kElementIndices[4] = {kDamageFire, kDamageElectric, kDamagePoison, kDamageNano};

template <typename T>
const T* dataOf(const ItemInstance* p_Item)
{
  const ItemType* type = p_Item != nullptr ? p_Item->getItemType() : nullptr;
  const ItemTypeAdditionalData* data = type != nullptr ? type->getAdditionalData().getLive() : nullptr;
  return data != nullptr && data->getTypeName() == T::getStaticTypeName() ? static_cast<const T*>(data) : nullptr;
}

GameObject* player()
{
  Application* application = Application::getInstancePtr();
  return application != nullptr ? application->getPlayer(0u) : nullptr;
}

InventoryComponent* playerInventory()
{
  GameObject* object = player();
  return object != nullptr ? object->findComponent<InventoryComponent>() : nullptr;
}
} // namespace

void Helper::Stats::getItemElementStatsAtLevel(ItemInstance* p_Item, int32_t p_Level, int32_t& p_Main, int32_t& p_Element,
                                               int32_t& p_ElementIndex)
{
  p_Main = 0;
  p_Element = 0;
  p_ElementIndex = 0;
  const ItemDataWeapon* weapon = dataOf<ItemDataWeapon>(p_Item);
  if (weapon == nullptr)
    return;
  p_Main = weapon->getDamage(kDamagePhysical, 0, p_Level);
  for (int32_t i = 0; i < 4; ++i)
  {
    const int32_t value = weapon->getDamage(kElementIndices[i], 0, p_Level);
    if (value != 0)
    {
      p_Element = value;
      p_ElementIndex = i;
      return;
    }
  }
}

void Helper::Stats::getItemStatsAtLevel(ItemInstance* p_Item, int32_t p_Level, int32_t& p_Main, int32_t& p_Second)
{
  p_Main = 0;
  p_Second = 0;
  const ItemDataArmorPiece* armor = dataOf<ItemDataArmorPiece>(p_Item);
  if (armor == nullptr)
    return;
  const int32_t previous = p_Item->getItemLevel();
  p_Item->setItemLevel(p_Level);
  int32_t sum = 0;
  for (int32_t index = 0; index < kDamageTypeCount; ++index)
    sum += armor->getDamageReduction(index, p_Item->getItemLevel());
  p_Main = sum / 7;
  p_Second = armor->getScaledStat(p_Item->getItemLevel());
  p_Item->setItemLevel(previous);
}

ItemInstance* VTHelper::getEquippedGearOfKind(uint8_t p_Kind)
{
  GameObject* object = player();
  if (object == nullptr)
    return nullptr;
  InventoryComponent* inventory = playerInventory();
  if (p_Kind == 0u)
  {
    const CombatGearComponent* gear = object->findComponent<CombatGearComponent>();
    const ItemType* type = gear != nullptr ? gear->getEquippedWeaponItemType(0u) : nullptr;
    return type != nullptr && inventory != nullptr ? inventory->getItem(type->getName()).get() : nullptr;
  }
  if (p_Kind == 1u)
  {
    if (inventory == nullptr)
      return nullptr;
    for (const Ptr<ItemInstance>& item : inventory->getItemListMatching(kDroneModuleBit, 0u))
    {
      if (item->isEquipped())
        return item.get();
    }
    return nullptr;
  }
  if (p_Kind > 7u)
    return nullptr;
  GameObject* child = object->getChildByName(kGearChildNames[p_Kind - 2u]);
  const CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
  if (piece == nullptr)
    return nullptr;
  if (piece->getItemInstance())
    return piece->getItemInstance().get();
  const ItemType* type = piece->getItemType();
  return type != nullptr && inventory != nullptr ? inventory->getItem(type->getName()).get() : nullptr;
}

bool VTHelper::canEquipImplant(ItemInstance* p_Item, int32_t* p_Reason)
{
  if (p_Item == nullptr || p_Item->isEquipped())
    return false;
  int32_t used = 0;
  int32_t equipped = 0;
  if (InventoryComponent* inventory = playerInventory())
  {
    for (const Ptr<ItemInstance>& item : inventory->getItemListMatching(kImplantBit, 0u))
    {
      if (!item->isEquipped())
        continue;
      ++equipped;
      if (const ItemDataImplant* implant = dataOf<ItemDataImplant>(item.get()))
        used += implant->getDesc().PowerConsumption;
    }
  }
  if (equipped >= ms_ImplantSlotCount)
  {
    if (p_Reason != nullptr)
      *p_Reason = 2;
    return false;
  }
  const ItemDataImplant* implant = dataOf<ItemDataImplant>(p_Item);
  const int32_t cost = implant != nullptr ? implant->getDesc().PowerConsumption : 0;
  if (used + cost > ms_ImplantCapacity)
  {
    if (p_Reason != nullptr)
      *p_Reason = 1;
    return false;
  }
  return true;
}
} // namespace Vantrel
