/*
 * Finds the item instance that player 0 has equipped for a numbered gear kind. Each range of kinds
 * takes its own route: the combat gear component, the inventory list, or a named child object of
 * the player. Null can mean an empty slot, but also a missing player, component or inventory.
 */
#include "VTMenuItemHelpers.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "VTArmorItemData.h"
#include "VTItemEnums.h"
#include "VTItemFlags.h"
#include "VTWeaponItemData.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kGearChildNames[6] = {Name32("head"),      Name32("upperbody"),  Name32(0xAAA4A62Fu),
                                   Name32(0xAAA4A629u), Name32(0x35FFC481u), Name32(0x35FFC47Bu)};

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
    // The gear component gives only a type, so the instance is looked up in the inventory by type
    // name.
    return type != nullptr && inventory != nullptr ? inventory->getItem(type->getName()).get() : nullptr;
  }
  if (p_Kind == 1u)
  {
    if (inventory == nullptr)
      return nullptr;
    for (const Ptr<ItemInstance>& item : inventory->getItemListMatching(kDroneModuleCategory, 0u))
    {
      if (item->isEquipped())
        return item.get();
    }
    return nullptr;
  }
  if (p_Kind > 7u)
    return nullptr;
  // Kinds 0, 1 and above 7 have returned by now, so kind 2 reads index 0 and kind 7 reads index 5,
  // the last name.
  GameObject* child = object->getChildByName(kGearChildNames[p_Kind - 2u]);
  const CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
  if (piece == nullptr)
    return nullptr;
  // The piece's own instance wins, and this path works without an inventory.
  if (piece->getItemInstance())
    return piece->getItemInstance().get();
  const ItemType* type = piece->getItemType();
  return type != nullptr && inventory != nullptr ? inventory->getItem(type->getName()).get() : nullptr;
}

} // namespace Vantrel
