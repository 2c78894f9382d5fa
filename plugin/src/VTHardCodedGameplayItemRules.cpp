/*
 * Event handlers that turn an event into a change to the player's inventory, a quest variable, a
 * notification or a UI refresh. They don't call one another, and they look up the inventory, game
 * states and managers anew on each event. What is checked for and found missing, such as an
 * inventory that is gone or an item not held, skips the work that needs it without reporting an
 * error. The reapply handler returns true on every path, the others false on every path, so the
 * result doesn't tell whether anything was changed.
 */
#include "VTHardCodedGameplay.h"
#include "VTAppModuleAccess.h"
#include "VTPropertyNames.h"

#include "VTApplicationModule.h"
#include "VTEquipmentSets.h"
#include "VTEventNameArgument.h"
#include "VTNextMainGameState.h"
#include "VTNextUIGameState.h"

#include "TesselCoreApplication.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreQuest.h"

// What events do to the player's items: the equipment set worn again, the count of flagged
// items stored for the quests, received items announced, one story item taken off and away,
// favourites marked, and an item put back into the inventory anew.

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
constexpr uint32_t kFlaggedItemMask = 0x4000u;
const Name32 kFlaggedItemQuest(0x4AF91783u);
const Name32 kFlaggedItemCountVariable(0x8BD314C4u);
const Name32 kRemovedStoryItem(0x8B200DDDu);
constexpr float kReceivedItemDelay = 0.1f;
constexpr int32_t kReceivedItemNotificationKind = 23;

} // namespace

bool HardCodedGameplay::onEventReapplyEquipmentSet(const EventArgs* p_Args)
{
  GameStateManager* states = GameStateManager::hasInstance() ? GameStateManager::getInstance() : nullptr;
  // The cast also gives null when the state registered under that name is of another type, and
  // then no set is applied.
  auto* menu = states != nullptr ? dynamic_cast<NextUIGameState*>(states->getGameStateByName(NextUIGameState::kName)) : nullptr;
  if (menu != nullptr)
    menu->applyEquipmentSet(VTHelper::getEquipmentSets()->activeSet);
  return true;
}

bool HardCodedGameplay::onEventStoreFlaggedItemCount(const EventArgs* p_Args)
{
  const InventoryComponent* inventory = m_Player.inventory.getLive();
  Quest* quest = QuestManager::getInstance()->getByName(kFlaggedItemQuest);
  // On this exit the quest variable keeps its earlier value, whereas an empty match list further
  // down does store 0.
  if (inventory == nullptr || quest == nullptr)
    return false;
  const ItemInstanceList flagged = inventory->getItemListMatching(kFlaggedItemMask, ~kFlaggedItemMask);
  quest->setCustomVariable(kFlaggedItemCountVariable, static_cast<int32_t>(flagged.size()));
  return false;
}

bool HardCodedGameplay::onEventNotifyItemReceived(const EventArgs* p_Args)
{
  const auto* any = dynamic_cast<const AnyEventArgs*>(p_Args);
  // The type name is checked first because the value is read as a Name32 below.
  if (any == nullptr || any->getValue().getTypeName() != kObjectNameType)
    return false;
  const Name32 itemType = any->getValue().getValue<Name32>();
  // There is room for one pending type: a second event overwrites the name and sets the timer back
  // to 0.1, while each event still adds its own banner entry when the module is there.
  m_ReceivedItemType = itemType;
  m_ReceivedItemTimer = kReceivedItemDelay;
  if (VantrelAppModule* module = appModule())
  {
    ItemBannerEntry entry;
    entry.itemType = ItemTypeManager::getInstance()->getByName(itemType);
    entry.count = 0;
    entry.kind = kReceivedItemNotificationKind;
    entry.deferWhileBusy = true;
    module->addItemNotification(entry);
  }
  return false;
}

bool HardCodedGameplay::onEventUnequipAndRemoveItem(const EventArgs* p_Args)
{
  InventoryComponent* inventory = m_Player.inventory.getLive();
  const Ptr<ItemInstance> item = inventory != nullptr ? inventory->getItem(kRemovedStoryItem) : Ptr<ItemInstance>();
  if (!item)
    return false;
  // The item is unequipped while the inventory still holds it, then removed.
  if (item->isEquipped())
    item->setEquipped(false);
  inventory->removeItem(item);
  return false;
}

bool HardCodedGameplay::onEventItemAddedToInventory(const EventArgs* p_Args)
{
  // Only the player's items are looked at; the type is looked up and nothing more follows.
  const auto* added = dynamic_cast<const ObjectNameIntEventArgs*>(p_Args);
  // Without the null test on the player, an event with no sender would match a missing player.
  if (added == nullptr || m_Player.player == nullptr || added->getSender() != m_Player.player)
    return false;
  static_cast<void>(ItemTypeManager::getInstance()->getByName(added->getNameValue()));
  return false;
}

bool HardCodedGameplay::onEventMarkItemFavorite(const EventArgs* p_Args)
{
  const InventoryComponent* inventory = m_Player.inventory.getLive();
  const Name32 itemType = eventNameArgument(p_Args);
  const Ptr<ItemInstance> item = inventory != nullptr && itemType.valid() ? inventory->getItem(itemType) : Ptr<ItemInstance>();
  if (item)
    item->setFavorite(true);
  // The refresh runs even when no item was found and marked.
  if (NextMainGameState* state = NextMainGameState::hasInstance() ? NextMainGameState::getInstance() : nullptr)
  {
    state->refreshFavoriteItemSlots(Name32::Blank);
    state->refreshFavoriteItemList();
  }
  return false;
}

bool HardCodedGameplay::onEventReaddItem(const EventArgs* p_Args)
{
  if (p_Args == nullptr || !p_Args->isType(EventArgs::kTypeAny))
    return false;
  const Name32 itemType = eventNameArgument(p_Args);
  InventoryComponent* inventory = m_Player.inventory.getLive();
  const Ptr<ItemInstance> item = inventory != nullptr && itemType.valid() ? inventory->getItem(itemType) : Ptr<ItemInstance>();
  // An item the player doesn't hold ends here, so this handler replaces an entry but never grants
  // a new type.
  if (!item)
    return false;
  inventory->removeItem(item);
  // The new entry is made from the type name and fixed arguments; nothing is read from the removed
  // instance, so its favourite mark, for one, isn't passed on here.
  inventory->addItem(itemType, 1u, true, false, false, false, 1.0f, 4, -1, 0);
  return false;
}
} // namespace Vantrel
