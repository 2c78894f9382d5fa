/*
 * Values and removes the tech scrap packs that player 0 carries. Both operations gather the packs
 * anew through one helper, which accepts an item only if its type's flags equal the pack flag
 * exactly, so the same rule decides what is counted and what is taken away.
 */
#include "TesselCoreApplication.h"
#include "VTGameplay.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
constexpr uint32_t kTechScrapPackFlags = 0x20000000u;

// The player's tech scrap packs; empty without the player's inventory.
ItemInstanceList techScrapPacks(InventoryComponent*& p_Inventory)
{
  const Application* application = Application::getInstancePtr();
  GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
  p_Inventory = player != nullptr ? player->findComponent<InventoryComponent>() : nullptr;
  ItemInstanceList packs;
  if (p_Inventory == nullptr)
    return packs;
  // Consumables of other kinds carry further flags beside the consumable one.
  for (const Ptr<ItemInstance>& item : p_Inventory->getItemListMatching(kTechScrapPackFlags))
  {
    if (item->getItemType() != nullptr && item->getItemType()->getFlags() == kTechScrapPackFlags)
      packs.push_back(item);
  }
  return packs;
}
} // namespace

uint32_t HardCodedGameplay::getTechScrapItemsValue()
{
  InventoryComponent* inventory = nullptr;
  uint32_t worth = 0u;
  for (const Ptr<ItemInstance>& item : techScrapPacks(inventory))
    worth += item->getQuantity() * item->getItemType()->getSellValue();
  return worth;
}

void HardCodedGameplay::removeTechScrapItems()
{
  InventoryComponent* inventory = nullptr;
  // Walks the gathered list, not the inventory's own, so removing items does not disturb the loop.
  // The worth has to be read beforehand, since afterwards no packs are left to count.
  for (const Ptr<ItemInstance>& item : techScrapPacks(inventory))
    inventory->removeItem(item);
}
} // namespace Vantrel
