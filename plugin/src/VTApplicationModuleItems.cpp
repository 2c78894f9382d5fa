// Items the player receives: the notification the HUD gives for them.

#include "VTApplicationModule.h"

#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreItemEvents.h"
#include "TesselUI3DShape.h"
#include "VTAppItemNotifications.h"
#include "VTArmorItemData.h"
#include "VTDroneModuleItemData.h"
#include "VTGameStates.h"
#include "VTHUD3D.h"
#include "VTHardCodedGameplay.h"
#include "VTItemFlags.h"
#include "VTNextUITextFormat.h"
#include "VTTutorialHints.h"

#include "TesselCoreQuest.h"

#include <algorithm>
#include <iterator>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
constexpr Name32 kReceivedInInventoryText(0x8DF38F92u);
constexpr Name32 kReceivedInBankText(0xD7C1CCBFu);
// Items of the collection, the one special item that counts as such, and the items whose
// arrival counts towards the received-items milestone unless the second flag excludes them.
constexpr uint32_t kFlagCollectionItem = 0x4000000u;
constexpr Name32 kCollectionSpecialItem(0x754F089Au);
constexpr uint32_t kFlagCountedItem = 0x2u;
constexpr uint32_t kFlagUncountedItem = 0x8000000u;
constexpr uint32_t kFlagQuestItem = 0x400u;
constexpr uint32_t kReceivedUpgradeKitFlag = 0x200u;
constexpr uint32_t kReceivedHintedItemFlag = 0x20000000u;
// The upgrade kits whose arrival explains the upgrade hints.
constexpr Name32 kHintedUpgradeKits[] = {Name32(0xC62376B5u), Name32(0xB85E9278u)};
constexpr Name32 kReceivedHintQuest(0x21C12F93u);
constexpr Name32 kReceivedHintQuestChecklistItem(0x1145B6E3u);

// The tutorial hints a received item asks for.
void requestItemHints(const ItemType& p_Type)
{
  const uint32_t flags = p_Type.getItemFlags();
  if (p_Type.getName() == kCollectionSpecialItem)
  {
    if (TutorialHints::getWord(TutorialHints::shownHint4000) == 0)
    {
      TutorialHints::requestHints(0x4001u);
      TutorialHints::setHintDelay(2.0f);
    }
  }
  else if ((flags & kReceivedHintedItemFlag) != 0u && TutorialHints::getWord(TutorialHints::shownHint2000) == 0 &&
           TutorialHints::areHintsRequested(TutorialHints::kArmBit) && !TutorialHints::isHintShown())
  {
    const Quest* quest = QuestManager::getInstance()->getByName(kReceivedHintQuest);
    if (quest != nullptr && quest->isDone(kReceivedHintQuestChecklistItem))
    {
      TutorialHints::requestHints(0x2000u);
      TutorialHints::setHintDelay(1.0f);
    }
  }
  if ((flags & kReceivedUpgradeKitFlag) != 0u && std::find(std::begin(kHintedUpgradeKits), std::end(kHintedUpgradeKits), p_Type.getName()) !=
                                             std::end(kHintedUpgradeKits))
  {
    TutorialHints::requestHints(0x11u);
    TutorialHints::setHintDelay(1.5f);
  }
}

void refreshReceivedQuickSlots(Name32 p_ItemName)
{
  if (HUD3D::hasInstance())
    HUD3D::getInstance()->updateQuickSlotCountsForItem(p_ItemName);
}
} // namespace

// Both events come with the receiver, the item type and the count, from the engine's inventory
// and from the menu's bank alike.
bool VantrelAppModule::onEventItemAddedToInventory(EventArgs& p_Args)
{
  if (auto* added = dynamic_cast<ObjectNameIntEventArgs*>(&p_Args))
    onEventItemAdded(dynamic_cast<GameObject*>(added->getObject()), added->getNameValue(), added->getValue(), false);
  return false;
}

bool VantrelAppModule::onEventItemAddedToBank(EventArgs& p_Args)
{
  if (auto* added = dynamic_cast<ObjectNameIntEventArgs*>(&p_Args))
    onEventItemAdded(dynamic_cast<GameObject*>(added->getObject()), added->getNameValue(), added->getValue(), true);
  return false;
}

void VantrelAppModule::onEventItemAdded(GameObject* p_Receiver, Name32 p_ItemTypeName, int32_t p_Count, bool addedToBank)
{
  const GameObject* player = Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
  if (p_Receiver == nullptr || p_Receiver != player)
    return;
  ItemType* type = ItemTypeManager::getInstance()->getByName(p_ItemTypeName);
  if (type == nullptr)
    return;
  requestItemHints(*type);
  // Once the notification is chosen and shown, the collection milestones hear of an item the
  // player received, into the inventory or the bank.
  struct CollectionReport
  {
    const ItemType* type;
    bool report;
    // A repeated quest item is not counted again.
    bool repeat = false;
    ~CollectionReport()
    {
      HardCodedGameplay* gameplay = report ? HardCodedGameplay::getInstancePtr() : nullptr;
      if (gameplay == nullptr)
        return;
      if ((type->getItemFlags() & kFlagCollectionItem) != 0u || type->getName() == kCollectionSpecialItem)
        gameplay->checkItemCollection();
      if (!repeat && (type->getItemFlags() & kFlagCountedItem) != 0u && (type->getItemFlags() & kFlagUncountedItem) == 0u)
        gameplay->recordCollectedItem(type->getName());
    }
  } collectionReport{type, true};
  const InventoryComponent* inventory = p_Receiver->findComponent<InventoryComponent>();
  const Ptr<ItemInstance> instance = inventory != nullptr ? inventory->getItem(p_ItemTypeName) : Ptr<ItemInstance>();

  ReceivedItemFacts facts;
  facts.itemName = p_ItemTypeName;
  facts.flags = type->getItemFlags();
  facts.isWeapon = type->isWeapon();
  facts.isArmor = dynamic_cast<ItemDataArmorPiece*>(type->getAdditionalData().getLive()) != nullptr;
  GameStateManager* manager = GameStateManager::hasInstance() ? GameStateManager::getInstance() : nullptr;
  const GameState* menu = manager != nullptr ? manager->getGameStateByName(Name32("NextUI")) : nullptr;
  facts.inGameMenuActive = menu != nullptr && menu->isActive();
  facts.hasInstance = instance.isValid();
  facts.instanceLevel = instance ? instance->getItemLevel() : 0;
  facts.instanceFlagBit0 = instance && (instance->getInstanceFlags() & 0x1u) != 0u;
  facts.level = instance ? instance->getItemLevel() : 1;
  // The same quest item at the same level as the last one received is announced once.
  if ((facts.flags & kFlagQuestItem) != 0u && type == m_LastNotifiedItemType && facts.level == m_LastNotifiedItemLevel)
  {
    collectionReport.repeat = true;
    return;
  }
  m_LastNotifiedItemType = type;
  m_LastNotifiedItemLevel = facts.level;
  // An item that explains a hint brings the key-driven game's item hint up.
  if ((facts.flags & kReceivedHintedItemFlag) != 0u && MainGameState::hasInstance())
    MainGameState::getInstance()->setItemHintPending();
  facts.heldCount = inventory != nullptr ? inventory->getItemCount(p_ItemTypeName) : 0u;
  facts.addedCount = p_Count;
  const uint32_t pickupBit = getFirstPickupBit(p_ItemTypeName);
  facts.firstPickupSeen = (firstPickupSeenBits & pickupBit) != 0u;

  const ItemNotificationChoice choice = chooseItemNotification(facts);
  if (choice.action == ItemNotificationChoice::Action::Banner)
  {
    const ItemBannerEntry entry{type, 0, choice.kind, choice.deferWhileBusy};
    if (choice.pushedDirectly)
      queueItemBanner(entry);
    else
      addItemNotification(entry);
    if (choice.refreshQuickSlots)
      refreshReceivedQuickSlots(p_ItemTypeName);
    if (choice.recordFirstPickup)
    {
      firstPickupSeenBits |= pickupBit;
      // The first of a tracked item is the player's favourite until they choose otherwise.
      if (instance && facts.heldCount <= 1u)
        instance->setFavorite(true);
    }
    return;
  }
  if (choice.action != ItemNotificationChoice::Action::ReceivedText)
    return;
  const String received =
    Tessel::UI3D::TextComponent::getLocalizedStringFromName(addedToBank ? kReceivedInBankText : kReceivedInInventoryText);
  // What the player now holds where the item went.
  const uint32_t quantity = instance ? (addedToBank ? instance->getBankQuantity() : instance->getQuantity()) : 1u;
  const Name32 displayName = type->getDescriptiveName().valid() ? type->getDescriptiveName() : p_ItemTypeName;
  String text = buildReceivedItemText(received, p_Count, Tessel::UI3D::TextComponent::getLocalizedStringFromName(displayName),
                                      quantity);
  const String background =
    choice.consumablesBackground
      ? String("consumables_background_32")
      : getReceivedItemBackground(facts.isWeapon, (facts.flags & kFlagConsumable) != 0u, facts.isArmor, facts.flags,
                                  type->getItemLevel());
  if (!choice.consumablesBackground)
    Helper::replaceItemLevelUnchecked(text, type->getItemLevel());
  addGenericNotification(text, type->getIconNameSmall(), 5.0f, true, Name32(background), false, 0u, Name32::Blank);
  if (choice.consumablesBackground || p_ItemTypeName == kCollectionSpecialItem)
    refreshReceivedQuickSlots(p_ItemTypeName);
  if (choice.consumablesBackground)
    return;
  // A plan received without its product brings one product along.
  const ItemDataConstructionPlan* plan = ItemDataConstructionPlan::of(type);
  InventoryComponent* holder = p_Receiver->findComponent<InventoryComponent>();
  const Name32 productName = plan != nullptr ? plan->getDesc().ItemTypeName : Name32::Blank;
  if (holder == nullptr || !productName.valid() || holder->hasItem(productName))
    return;
  const Ptr<ItemInstance> product = holder->addItem(productName, 1u, false, false, false, false, 1.0f, -1, -1, 0);
  if (product && product->getItemLevel() != 0)
    addItemNotification(ItemBannerEntry{product->getItemType(), 0, 1, true});
}
} // namespace Vantrel
