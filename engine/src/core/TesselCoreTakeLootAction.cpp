/*
 * Moves the loot of an object into the first player's inventory, once per object. The action is a
 * single shared instance that keeps no state of its own between runs; what has been taken is
 * remembered by a flag on the object's inventory component. A run checks both inventories, sets
 * the flag, generates the items from the loot type, adds them one by one and then makes the object
 * ignore interactors.
 */
#include "TesselCoreTakeLootAction.h"

#include "TesselCoreApplication.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreLog.h"
#include "TesselCoreLootTypeManager.h"

#include <string>

namespace Tessel::Core
{
namespace
{
// Game data finds the action by its name from the first frame on: it is registered at start-up.
TakeLootAction& s_TakeLootRegistered = TakeLootAction::getInstance();

constexpr uint32_t kLootGenerated = 0x1u;

void logTaken(int p_Line, const Foundation::String& p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, "Tessel::Core::TakeLootAction::run", p_Line, 1, p_Text);
}
} // namespace

TakeLootAction::TakeLootAction() : GameAction(getName()) {}

TakeLootAction& TakeLootAction::getInstance()
{
  static TakeLootAction s_Action;
  return s_Action;
}

Ptr<GameActionData> TakeLootAction::createData() { return Ptr<GameActionData>(new GameActionData(this)); }

void TakeLootAction::run(GameObject* p_Object, GameActionData*, void*, void*)
{
  InventoryComponent* loot = p_Object != nullptr ? p_Object->findComponent<InventoryComponent>() : nullptr;
  const Application* application = Application::getInstancePtr();
  GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
  InventoryComponent* inventory = player != nullptr ? player->findComponent<InventoryComponent>() : nullptr;
  // Leaving here happens before the flag is set, so a run without a player does not use up the
  // loot.
  if (loot == nullptr || inventory == nullptr || (loot->m_InventoryFlags & kLootGenerated) != 0u)
    return;
  // From here on the loot counts as taken, even if the loot type is unknown and the list is empty,
  // or if the inventory refuses an item.
  loot->m_InventoryFlags |= kLootGenerated;
  LootType* type = LootTypeManager::getInstance()->getByName(loot->getInitialLootTypeName());
  const ItemInstanceList items = type != nullptr ? type->generateLootItemList() : ItemInstanceList();
  uint32_t taken = 0u;
  for (const Ptr<ItemInstance>& item : items)
  {
    const ItemType* itemType = item ? item->getItemType() : nullptr;
    if (itemType == nullptr || item->getQuantity() == 0u)
      continue;
    // The item's own level is the starting value, and it stands when no loot generator is
    // installed.
    int32_t level = item->getItemLevel();
    if (LootType::ms_LootGenerator != nullptr)
      LootType::ms_LootGenerator->adjustLootItemLevel(item, player, level);
    // Counts accepted list entries, not their quantities: one entry of 5 pieces raises the count
    // by 1.
    if (inventory->addItem(itemType->getName(), item->getQuantity(), true, true, false, false, item->getDurability(), level, -1, 0))
      ++taken;
  }
  if (InteractionComponent* interaction = p_Object->findComponent<InteractionComponent>())
    interaction->setInteractorIgnored(true);
  logTaken(__LINE__, "The player takes " + Foundation::String(std::to_string(taken).c_str()) + " items of the loot at '" +
                         p_Object->getName().getString() + "'");
}
} // namespace Tessel::Core
