// Collection milestones: what the player collects raises a named event on the player when a
// milestone is reached (every item of the collection, 20 armour sets, the eight milestone
// sets, 50 distinct items). The game's data reacts to the events; receivers tolerate repeats,
// since nothing remembers that a milestone was already reached.

#include "TesselCoreApplication.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "VTArmorItemData.h"
#include "VTDroneModuleItemData.h"
#include "VTGameplay.h"
#include "VTNextMainGameState.h"
#include "VTNextUIPageGear.h"

#include <algorithm>
#include <iterator>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kEventCollectionComplete(0x763aa804u);
const Name32 kEventTwentyArmorSets(0x1a7270b8u);
const Name32 kEventMilestoneArmorSets(0x9b135532u);
const Name32 kEventFiftyItems(0x5d2c1a7eu);
const Name32 kSetNameAll("all");
const Name32 kArmorPieceDataType("ItemDataArmorPiece");
// Received items that never count as collected.
const Name32 kUncountedItem(0x02e8da9bu);
constexpr uint32_t kFlagConstructionPlan = 0x1000000u;
constexpr size_t kArmorSetMilestone = 20u;
constexpr size_t kItemMilestone = 50u;

GameObject* applicationPlayer()
{
  Application* application = Application::getInstancePtr();
  return application != nullptr ? application->getPlayer(0u) : nullptr;
}

// The scripted gameplay's player when it runs, else the application's.
GameObject* milestonePlayer()
{
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr(); gameplay != nullptr && gameplay->m_Player.player != nullptr)
    return gameplay->m_Player.player;
  return applicationPlayer();
}

void queueMilestone(Name32 p_Event)
{
  if (GameObject* player = milestonePlayer())
    player->queueEvent(p_Event, nullptr, 0.0f);
}

template <typename List>
bool collectionHolds(const List& p_List, Name32 p_Name)
{
  return std::find(std::begin(p_List), std::end(p_List), p_Name) != std::end(p_List);
}

// The player inventory the action-driven state holds, else the player's own.
InventoryComponent* planInventory()
{
  if (NextMainGameState* state = NextMainGameState::getInstancePtr())
  {
    if (InventoryComponent* inventory = state->m_Inventory.getLive())
      return inventory;
  }
  GameObject* player = milestonePlayer();
  return player != nullptr ? player->findComponent<InventoryComponent>() : nullptr;
}
} // namespace

bool HardCodedGameplay::checkItemCollection()
{
  const Name32 kCollectionItems[] = {Name32(0x7b11ff3au), Name32(0xfc8a575fu), Name32("item_drone_emp_grenade"), Name32(0xde9e2eddu),
                                     Name32(0x86ca9fddu), Name32(0x91fa6ce5u), Name32(0x276313a1u), Name32(0x67603ffdu),
                                     Name32(0xe2163c21u), Name32(0x06183b3du), Name32(0x023b70d7u)};
  const InventoryComponent* inventory = m_Player.inventory.getLive();
  if (inventory == nullptr)
    return false;
  // The first item the player lacks ends the walk.
  for (const Name32 item : kCollectionItems)
  {
    if (!inventory->hasItem(item))
      return false;
  }
  queueMilestone(kEventCollectionComplete);
  return true;
}

bool HardCodedGameplay::recordArmorSet(ItemInstance* p_Item)
{
  if (p_Item == nullptr)
    return false;
  // Pieces that belong to no collectable set end the rule before any milestone test.
  const Name32 kArmorSetExcludedItems[] = {Name32(0x38637229u), Name32(0xf366854eu), Name32(0xdccc10dau), Name32(0x2124352fu),
                                           Name32(0x31d31842u), Name32(0xa05634d8u), Name32(0x892736f2u), Name32(0xa393c8edu),
                                           Name32(0x6cc89a6du), Name32(0x79566280u)};
  if (collectionHolds(kArmorSetExcludedItems, p_Item->getItemTypeName()))
    return false;
  ItemInstance* piece = p_Item;
  Ptr<ItemInstance> product;
  const ItemType* type = p_Item->getItemType();
  if (type != nullptr && (type->getItemFlags() & kFlagConstructionPlan) != 0u && type->getAdditionalData().getLive() != nullptr)
  {
    // A plan stands for the item it builds: the player's instance of it, when there is one.
    const ItemDataConstructionPlan* plan = ItemDataConstructionPlan::of(type);
    InventoryComponent* inventory = planInventory();
    product = plan != nullptr && inventory != nullptr ? inventory->getItem(plan->getDesc().ItemTypeName) : Ptr<ItemInstance>();
    if (!product)
      return false;
    piece = product.get();
  }
  // A set counts when the menu's set check accepts the piece, or refuses it only for its
  // weight: the player owns the whole set.
  uint32_t reason = 0u;
  if (VTHelper::canEquipItemSet(piece, &reason) || reason == VTHelper::kItemSetTooHeavy)
  {
    const ItemType* pieceType = piece->getItemType();
    const ItemTypeAdditionalData* data = pieceType != nullptr ? pieceType->getAdditionalData().getLive() : nullptr;
    if (data != nullptr && data->getTypeName() == kArmorPieceDataType)
    {
      const Name32 set = pieceType->getItemSetName();
      if (set.valid() && set != kSetNameAll && !collectionHolds(collectedArmorSets, set))
        collectedArmorSets.push_back(set);
    }
  }
  if (collectedArmorSets.size() >= kArmorSetMilestone)
    queueMilestone(kEventTwentyArmorSets);
  if (!collectedArmorSets.empty())
  {
    static const Name32 kMilestoneArmorSets[] = {Name32(0x16daf7c0u), Name32(0x43de97cbu), Name32(0x5617e069u), Name32(0x103924eeu),
                                                 Name32(0x83d42dc9u), Name32(0x6b40bb7eu), Name32(0xab057860u), Name32(0x4907ba1bu)};
    const auto count = std::count_if(std::begin(kMilestoneArmorSets), std::end(kMilestoneArmorSets),
                                     [](Name32 p_Set) { return collectionHolds(collectedArmorSets, p_Set); });
    if (count == static_cast<std::ptrdiff_t>(std::size(kMilestoneArmorSets)))
      queueMilestone(kEventMilestoneArmorSets);
  }
  return false;
}

bool HardCodedGameplay::recordCollectedItem(Name32 p_ItemType)
{
  if (p_ItemType == kUncountedItem)
    return false;
  if (!collectionHolds(collectedItemNames, p_ItemType))
    collectedItemNames.push_back(p_ItemType);
  if (collectedItemNames.size() >= kItemMilestone)
    queueMilestone(kEventFiftyItems);
  return false;
}
} // namespace Vantrel
