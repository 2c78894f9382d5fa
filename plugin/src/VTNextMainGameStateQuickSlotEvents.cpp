// How the injectable and drone-module entries follow the inventory, the player and the drone:
// an injection used, an injectable equipped or unequipped, the drone attached or detached,
// its loadout changed, a module used, and the drone's three refusal messages.

#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreSoundComponent.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShape.h"
#include "VTApplicationModule.h"
#include "VTAppModuleAccess.h"
#include "VTDroneAIBehaviorPlayer.h"
#include "VTDroneModuleItemData.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTImplantInstanceData.h"
#include "VTInputDeviceKinds.h"
#include "VTItemFlags.h"
#include "VTNextMainGameState.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
constexpr uint32_t kLoopingAnimationFlag = 1u;
const Name32 kBasicDroneModule("item_drone_basic");
const Name32 kDroneAmmunition("item_ammo");
const Name32 kDroneSoundGroup("char_hero_drone");
const Name32 kRefusedSound(0xC152C7A5u);
// The order matters: the three message handlers pick their text by position.
const Name32 kDroneMessageTexts[3] = {Name32(0x0B970B4Au), Name32(0xD2BBE95Fu), Name32(0x5485ED86u)};

// The line number comes from the caller, because __LINE__ written in here would name this helper
// in every message.
void logQuickSlots(int p_Line, int p_Level, const char* p_Function, const char* p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

// The static_cast is reached only after the type name has matched. A null item, expired data or
// another data type gives null, so callers need a single null test.
ItemInstanceDataImplant* implantDataOf(const ItemInstance* p_Item)
{
  ItemInstanceAdditionalData* data = p_Item != nullptr ? p_Item->getAdditionalData().getLive() : nullptr;
  return data != nullptr && data->getTypeName() == ItemInstanceDataImplant::getStaticTypeName()
             ? static_cast<ItemInstanceDataImplant*>(data)
             : nullptr;
}

// The dynamic_cast turns a drone with another kind of behaviour data, or with none, into null.
// Callers can treat that like a missing drone.
DroneAIBehaviorPlayerData* playerDroneData(const WeakPtr<AIComponent>& p_Drone)
{
  const AIComponent* ai = p_Drone.getLive();
  return ai != nullptr ? dynamic_cast<DroneAIBehaviorPlayerData*>(ai->getAIBehaviorData()) : nullptr;
}

// The item-type name an any-value event carries; blank for other arguments.
Name32 itemTypeNameOf(const EventArgs* p_Args)
{
  // The type test makes the static_cast below valid; a null argument is answered with a blank
  // name.
  if (p_Args == nullptr || p_Args->getType() != EventArgs::kTypeAny)
    return Name32();
  const Tessel::Foundation::NonRTTIAny& value = static_cast<const AnyEventArgs*>(p_Args)->getValue();
  // The stored type name is checked before the value is read as a Name32, so an event carrying a
  // number, for example, also gives a blank name.
  return !value.empty() && value.getTypeName() == Name32("ObjectName") ? value.getValue<Name32>() : Name32();
}

bool listHoldsItem(const ItemInstanceList& p_List, const ItemInstance* p_Item)
{
  // Compares the instances themselves and not their types, so a second item of the same type is
  // not taken for this one.
  return std::any_of(p_List.begin(), p_List.end(), [p_Item](const Ptr<ItemInstance>& p_Entry) { return p_Entry.get() == p_Item; });
}

void removeFrom(ItemInstanceList& p_List, const ItemInstance* p_Item)
{
  // Only the first match goes. An item that is not in the list changes nothing, and the end test
  // is needed because erasing the end iterator is undefined.
  const auto found = std::find_if(p_List.begin(), p_List.end(), [p_Item](const Ptr<ItemInstance>& p_Entry) { return p_Entry.get() == p_Item; });
  if (found != p_List.end())
    p_List.erase(found);
}

ItemInstanceList equippedDroneModules(const InventoryComponent& p_Inventory)
{
  // The inventory is asked for the category only; the filter on the equipped state is applied to
  // the local list, so the inventory itself is not altered.
  ItemInstanceList list = p_Inventory.getItemListMatching(kDroneModuleCategory, 0u);
  std::erase_if(list, [](const Ptr<ItemInstance>& p_Item) { return !p_Item->isEquipped(); });
  return list;
}

// The event system calls a plain function with an untyped pointer. Taking the member as a template
// argument gives each handler its own such function, which turns the pointer back into the state
// and calls the member on it.
template <bool (NextMainGameState::*Member)(const EventArgs*)>
bool forwardDroneEvent(void* p_State, EventArgs& p_Args)
{
  return (static_cast<NextMainGameState*>(p_State)->*Member)(&p_Args);
}

// The order must match getDroneEventConnections(). Attaching and detaching pair both tables by
// index, so an entry moved in one table alone would send its event to the wrong handler.
const EventHandler::Function kDroneForwarders[NextMainGameState::kDroneEventConnectionCount] = {
    &forwardDroneEvent<&NextMainGameState::onDroneModuleChanged>, &forwardDroneEvent<&NextMainGameState::onDroneItemChanged>,
    &forwardDroneEvent<&NextMainGameState::onDroneSkillActivated>, &forwardDroneEvent<&NextMainGameState::onDroneMessage1>,
    &forwardDroneEvent<&NextMainGameState::onDroneMessage2>,      &forwardDroneEvent<&NextMainGameState::onDroneMessage3>,
    &forwardDroneEvent<&NextMainGameState::onDroneDocked>};
} // namespace

const std::array<NextMainGameState::EventConnection, NextMainGameState::kDroneEventConnectionCount>&
NextMainGameState::getDroneEventConnections()
{
  // Built on the first call and shared afterwards. Connecting and disconnecting read the same
  // entries, so they cover the same events.
  static const std::array<EventConnection, kDroneEventConnectionCount> s_Connections = {{
      {Name32("EventDroneModuleChanged"), &NextMainGameState::onDroneModuleChanged, "onDroneModuleChanged"},
      {Name32(0x50D1D893u), &NextMainGameState::onDroneItemChanged, "onDroneItemChanged"},
      {Name32("EventDroneSkillActivated"), &NextMainGameState::onDroneSkillActivated, "onDroneSkillActivated"},
      {Name32(0x16A80E33u), &NextMainGameState::onDroneMessage1, "onDroneMessage1"},
      {Name32(0xBD9AF73Cu), &NextMainGameState::onDroneMessage2, "onDroneMessage2"},
      {Name32(0xE6C75685u), &NextMainGameState::onDroneMessage3, "onDroneMessage3"},
      {Name32(0x20C5F1DAu), &NextMainGameState::onDroneDocked, "onDroneDocked"},
  }};
  return s_Connections;
}

void NextMainGameState::syncDroneSlots()
{
  InventoryComponent* inventory = m_Inventory.getLive();
  if (inventory == nullptr)
  {
    logQuickSlots(__LINE__, 4, "NextMainGameState::syncDroneSlots", "No player inventory for the drone slots");
    return;
  }
  ItemInstanceList equipped = equippedDroneModules(*inventory);
  // With no module equipped, the basic one is equipped and made a favourite, then the list is read
  // again to pick it up. If the player does not own it, the list stays empty and the slots rely on
  // the favourites.
  if (equipped.empty())
  {
    if (Ptr<ItemInstance> basic = inventory->getItem(kBasicDroneModule))
    {
      basic->setEquipped(true);
      basic->setFavorite(true);
    }
    equipped = equippedDroneModules(*inventory);
  }
  ItemInstanceList favourites = inventory->getItemListFavorite(kDroneModuleCategory, 0u, false);
  // Equipped modules are taken out of the favourites, so one module is not offered from both
  // lists.
  std::erase_if(favourites, [&equipped](const Ptr<ItemInstance>& p_Item) { return listHoldsItem(equipped, p_Item.get()); });
  // Entry 0 never uses up its module; later entries do. With empty slots, A equipped and B a
  // favourite, entry 0 gets A, entry 1 gets A again and uses it up, entry 2 gets B, and the
  // entries after that stay empty.
  for (int32_t i = 0; i < kSlotEntryCount; ++i)
  {
    PlayerDroneSlotData& entry = m_DroneSlots[i];
    ItemInstance* item = entry.item.getLive();
    // An entry whose module is still in a list keeps it, so the player's order survives the sync.
    // A module already used up by an earlier entry is no longer in the list, and the entry is
    // filled anew.
    if (item != nullptr && listHoldsItem(equipped, item))
    {
      if (i > 0)
        removeFrom(equipped, item);
    }
    else if (item != nullptr && listHoldsItem(favourites, item))
    {
      if (i > 0)
        removeFrom(favourites, item);
    }
    else
    {
      // Equipped modules are handed out before favourites. The reference matters: the erase below
      // must shorten the chosen list itself, not a copy.
      ItemInstanceList& source = !equipped.empty() ? equipped : favourites;
      if (source.empty())
        entry.item = nullptr;
      else
      {
        const Ptr<ItemInstance> first = source.front();
        entry.item = WeakPtr<ItemInstance>(first);
        if (i > 0)
          source.erase(source.begin());
      }
    }
    // The entry's skill is what the drone marks compare; a slot without a module has none.
    entry.firstSkillName = ItemDataDroneModule::getDroneSkillName(entry.item.getLive());
  }
  // Called after the loop, when all entries have their final module and skill name.
  refreshDroneSlotFlags();
}

bool NextMainGameState::onInjectionUsed(const EventArgs*)
{
  // The device used last decides which entry was meant: entry 0 for the gamepad, entry 1 for
  // everything else, including a missing input system.
  const bool controller = Globals::inputSystem != nullptr && Globals::inputSystem->getInputDeviceTypeUsedLast() == kGamepadDevice;
  ItemInstanceDataImplant* implant = implantDataOf(m_Injectables[controller ? 0 : 1].item.getLive());
  // The zero test keeps the count from wrapping below zero when an empty implant is reported as
  // used.
  if (implant != nullptr && implant->getRemainingInjections() != 0)
    implant->setRemainingInjections(implant->getRemainingInjections() - 1);
  return true;
}

bool NextMainGameState::onInjectableEquipped(const EventArgs* p_Args)
{
  InventoryComponent* inventory = m_Inventory.getLive();
  const Name32 typeName = itemTypeNameOf(p_Args);
  if (inventory == nullptr || !typeName.valid())
    return true;
  // Tells whether the injectables' list supplied the item. If it did not, the whole inventory is
  // searched below.
  bool equipped = false;
  for (const Ptr<ItemInstance>& item : listInjectables(true, true))
  {
    // Items already equipped are passed over, so with two of a type the event equips the next one
    // that is still free.
    if (item->isEquipped() || item->getItemTypeName() != typeName)
      continue;
    item->setEquipped(true);
    for (int32_t i = 0; i < kSlotEntryCount; ++i)
    {
      // The first entry without a live item takes it. When all entries are taken the item is still
      // equipped, but this loop gives it no entry.
      if (m_Injectables[i].item.getLive() == nullptr)
      {
        m_Injectables[i].item = WeakPtr<ItemInstance>(item);
        break;
      }
    }
    equipped = true;
    break;
  }
  // This second search only marks the item as equipped and writes no entry itself; the refresh
  // below runs in either case.
  if (!equipped)
  {
    for (const Ptr<ItemInstance>& item : inventory->getItems())
    {
      if (item && !item->isEquipped() && item->getItemTypeName() == typeName)
      {
        item->setEquipped(true);
        break;
      }
    }
  }
  refreshInjectableSlots(typeName);
  return true;
}

bool NextMainGameState::onInjectableUnequipped(const EventArgs* p_Args)
{
  InventoryComponent* inventory = m_Inventory.getLive();
  if (inventory == nullptr)
    return true;
  const Name32 typeName = itemTypeNameOf(p_Args);
  if (typeName.valid())
  {
    // Holds the item past the search loop, so it can be compared with the entries after it has
    // been unequipped.
    Ptr<ItemInstance> found;
    for (const Ptr<ItemInstance>& item : inventory->getItems())
    {
      if (item && item->isEquipped() && item->getItemTypeName() == typeName)
      {
        found = item;
        break;
      }
    }
    if (found)
    {
      // Unequipped before listInjectables() is asked for a replacement, so that the list is built
      // from the new state.
      found->setEquipped(false);
      for (int32_t i = 0; i < kSlotEntryCount; ++i)
      {
        // The loop does not stop at the first match, so every entry that holds the item is cleared
        // and offered a replacement.
        if (m_Injectables[i].item.getLive() != found.get())
          continue;
        m_Injectables[i].item = nullptr;
        const ItemInstanceList remaining = listInjectables(true, false);
        // The first injectable left takes the entry; with none left the entry stays empty.
        if (!remaining.empty())
          m_Injectables[i].item = WeakPtr<ItemInstance>(remaining.front());
      }
    }
  }
  // Runs with a blank name, and also when the event named no type or no equipped item was found.
  refreshInjectableSlots(Name32());
  return true;
}

bool NextMainGameState::onDroneAttached(const EventArgs*)
{
  // Skipped while a live drone is already referenced. Otherwise a repeated attach event would
  // connect the seven handlers a second time.
  if (m_PlayerDrone != nullptr && m_DroneRef.getLive() == nullptr)
  {
    if (AIComponent* ai = m_PlayerDrone->findComponent<AIComponent>())
    {
      m_DroneRef = WeakPtr<AIComponent>(m_PlayerDrone->getComponent<AIComponent>());
      if (AIBehaviorData* data = ai->getAIBehaviorData())
      {
        for (uint32_t i = 0; i < kDroneEventConnectionCount; ++i)
          data->connect(getDroneEventConnections()[i].event, EventHandler(this, kDroneForwarders[i]), 0u);
        // The source is remembered so that onDroneDetached can disconnect from the very object the
        // handlers were connected to.
        m_DroneEventSource = data;
      }
      else
        logQuickSlots(__LINE__, 3, "NextMainGameState::onDroneAttached", "The drone has no behaviour data to listen to");
    }
    if (SoundComponent* sound = m_PlayerDrone->findComponent<SoundComponent>())
    {
      // A sound group that is already set is left alone; the default only fills a blank one.
      if (!sound->getSoundEventGroupName().valid())
        sound->setSoundEventGroupName(kDroneSoundGroup);
    }
  }
  // Brings slots and HUD up to date even when the drone was attached before. The handler ignores
  // its argument, so null is fine here.
  onDroneModuleChanged(nullptr);
  return false;
}

bool NextMainGameState::onDroneDetached(const EventArgs*)
{
  if (m_DroneRef.getLive() == nullptr)
    return false;
  if (m_DroneEventSource != nullptr)
  {
    // The same state pointer and the same forwarders as in onDroneAttached, so the handlers named
    // here are the ones that were connected.
    for (uint32_t i = 0; i < kDroneEventConnectionCount; ++i)
      m_DroneEventSource->disconnect(getDroneEventConnections()[i].event, EventHandler(this, kDroneForwarders[i]));
    m_DroneEventSource = nullptr;
  }
  // Clearing the reference is what lets the next attach event connect again.
  m_DroneRef = nullptr;
  return false;
}

bool NextMainGameState::onDroneModuleChanged(const EventArgs*)
{
  DroneAIBehaviorPlayerData* drone = playerDroneData(m_DroneRef);
  InventoryComponent* inventory = m_Inventory.getLive();
  if (drone != nullptr && inventory != nullptr)
  {
    const Name32 current = drone->getEffectiveDroneItemName();
    Ptr<ItemInstance> module;
    for (const Ptr<ItemInstance>& item : inventory->getItemListMatching(kDroneModuleCategory, 0u))
    {
      const bool isCurrent = item->getItemTypeName() == current;
      // Equips the modules of the carried type and unequips all others in one pass. If the player
      // has several of that type, the last one in the list is used below.
      item->setEquipped(isCurrent);
      if (isCurrent)
        module = item;
    }
    if (module)
    {
      if (const ItemType* type = module->getItemType())
      {
        // Entry 0 mirrors the module the drone carries now, whatever it held before. The search
        // for a place among the other entries therefore starts at 1.
        m_DroneSlots[0].item = WeakPtr<ItemInstance>(module);
        m_DroneSlots[0].firstSkillName = ItemDataDroneModule::getDroneSkillName(module.get());
        int32_t found = -1;
        int32_t free = -1;
        for (int32_t i = 1; i < kSlotEntryCount; ++i)
        {
          const ItemInstance* held = m_DroneSlots[i].item.getLive();
          if (held == module.get() && found < 0)
            found = i;
          if (held == nullptr && free < 0)
            free = i;
        }
        if (found < 0)
        {
          // A module that already has an entry keeps it. Otherwise it goes to the first free one,
          // and with none free it replaces entry 1. With A in entry 1 and entry 2 empty, a new
          // module B lands in entry 2.
          const int32_t target = free >= 0 ? free : 1;
          m_DroneSlots[target].item = WeakPtr<ItemInstance>(module);
          m_DroneSlots[target].firstSkillName = ItemDataDroneModule::getDroneSkillName(module.get());
        }
        (void)type;
      }
      refreshDroneSlotFlags();
      // Stop the drone's one-shot animations (the looping ones carry on).
      SkeletalAnimationComponent* skeleton =
          m_PlayerDrone != nullptr ? m_PlayerDrone->findComponent<SkeletalAnimationComponent>() : nullptr;
      if (skeleton != nullptr)
      {
        SkeletalAnimationSystem& animations = skeleton->getAnimationSystem();
        // The system owns its instances; the collection only names them.
        FixedArray<SkeletalAnimationInstance*, uint64_t, kOneShotAnimationCapacity> oneShots;
        bool overflow = false;
        // The one-shot animations are collected first and stopped afterwards, so this loop does
        // not walk the system's list while stopAnimation() works on it.
        for (SkeletalAnimationInstance* instance : animations.getAnimations())
        {
          if ((instance->m_Playback.flags & kLoopingAnimationFlag) != 0u)
            continue;
          // The array has a fixed capacity. Further instances are only noted for the log message
          // and play on.
          if (oneShots.size() >= kOneShotAnimationCapacity)
          {
            overflow = true;
            continue;
          }
          oneShots.push_back(instance);
        }
        if (overflow)
          logQuickSlots(__LINE__, 3, "NextMainGameState::onDroneModuleChanged",
                        "More than eight one-shot drone animations play; the first eight are stopped");
        for (uint64_t i = 0; i < oneShots.size(); ++i)
          animations.stopAnimation(oneShots[i]);
      }
      // Only a module without an entry gets a zeroed cooldown. Writing it every time would wipe a
      // cooldown that is still running.
      if (m_DroneCooldowns.find(current.getHash()) == m_DroneCooldowns.end())
        m_DroneCooldowns[current.getHash()] = PlayerDroneCooldownData{0.0f, 0.0f};
    }
  }
  // On a special-rules level the flag is false whatever isSkillUseLocked() would say; elsewhere it
  // follows that lock.
  const bool droneFlag = HardCodedGameplay::isSpecialRulesLevel(LevelManager::getInstance()->getMainLevelName())
                             ? false
                             : isSkillUseLocked(false);
  HUD3D* hud = HUD3D::getInstancePtr();
  // The slots and cooldowns have been updated by now, so a missing HUD costs only the display.
  if (hud == nullptr)
  {
    logQuickSlots(__LINE__, 3, "NextMainGameState::onDroneModuleChanged", "No HUD for the drone slots");
    return false;
  }
  for (int32_t i = 0; i < kSlotEntryCount; ++i)
  {
    const ItemInstance* item = m_DroneSlots[i].item.getLive();
    // An entry without a module passes a null type. This loop also runs when the drone or the
    // inventory was missing above, so the HUD then shows the entries as they stand.
    hud->setQuickSlotItem(i, item != nullptr ? item->getItemType() : nullptr, droneFlag);
  }
  return false;
}

bool NextMainGameState::onDroneItemChanged(const EventArgs*)
{
  refreshDroneSlotFlags();
  return false;
}

bool NextMainGameState::onDroneSkillActivated(const EventArgs* p_Args)
{
  const DroneAIBehaviorPlayerData* drone = playerDroneData(m_DroneRef);
  InventoryComponent* inventory = m_Inventory.getLive();
  if (drone == nullptr || inventory == nullptr)
    return false;
  const Name32 droneItem = drone->getDroneItemName();
  const ItemDataDroneModule* data = ItemDataDroneModule::of(droneItem.valid() ? ItemTypeManager::getInstance()->getByName(droneItem) : nullptr);
  // The amount comes from the event if it carries one, and from the module's required ammunition
  // if it does not. If it is still not above zero, the skill uses no ammunition and the module
  // itself may be used up instead.
  int32_t count = 0;
  if (p_Args != nullptr && p_Args->getType() == EventArgs::kTypeAny)
  {
    const Tessel::Foundation::NonRTTIAny& value = static_cast<const AnyEventArgs*>(p_Args)->getValue();
    if (!value.empty())
      count = value.getValue<int>();
  }
  else if (const auto* integer = dynamic_cast<const IntEventArgs*>(p_Args))
    count = integer->getValue();
  if (count == 0 && data != nullptr)
    count = static_cast<int32_t>(data->getDesc().DroneSkillRequiredAmmo);
  HUD3D* hud = HUD3D::getInstancePtr();
  OnlineStatistics* statistics = OnlineStatistics::hasInstance() ? OnlineStatistics::getInstance() : nullptr;
  if (count <= 0)
  {
    // A module that is not a consumable, or whose data cannot be found, is not used up.
    if (data == nullptr || (data->getDesc().DroneModuleFlags & DroneModuleFlag::kConsumable) == 0u)
      return false;
    const Ptr<ItemInstance> item = inventory->getItem(droneItem);
    // The quantity is unsigned, so taking one from an empty stack would wrap to a huge number.
    if (item && item->getQuantity() > 0u)
    {
      item->setQuantity(item->getQuantity() - 1u);
      if (statistics != nullptr)
        statistics->countItemUse(1, false);
    }
    // The HUD test sits in the loop condition, so without a HUD the loop does not run at all.
    for (int32_t i = 0; i < kSlotEntryCount && hud != nullptr; ++i)
      hud->updateQuickSlotCount(i, droneItem);
    return false;
  }
  const Ptr<ItemInstance> ammunition = inventory->getItem(kDroneAmmunition);
  if (!ammunition)
  {
    // The count comes off the ammunition stack; without one there is nothing to take it from.
    logQuickSlots(__LINE__, 3, "NextMainGameState::onDroneSkillActivated", "A drone skill used ammunition the player does not carry");
    return false;
  }
  // Never takes more than the stack holds: with 3 left and a count of 5, 3 are taken and 0 remain.
  // The cast is valid because the count is above zero here.
  const uint32_t taken = std::min(ammunition->getQuantity(), static_cast<uint32_t>(count));
  ammunition->setQuantity(ammunition->getQuantity() - taken);
  if (statistics != nullptr)
    statistics->countItemUse(count, true);
  for (int32_t i = 0; i < kSlotEntryCount && hud != nullptr; ++i)
    hud->updateQuickSlotCount(i, kDroneAmmunition);
  if (m_PlayerObject != nullptr)
  {
    const Name32 event = InventoryComponent::EventItemRemovedFromInventory;
    // Fired after the quantity was lowered, so a listener that looks at the stack sees the new
    // amount. The value is tagged "ObjectName", the same tag itemTypeNameOf() asks for.
    m_PlayerObject->fireEvent(event, new AnyEventArgs(m_PlayerObject, event,
                                                      Tessel::Foundation::NonRTTIAny(kDroneAmmunition, Name32("ObjectName"))));
  }
  return false;
}

namespace
{
void showDroneMessage(Name32 p_Text)
{
  // The sound does not depend on the application module, so the refusal is heard even when no
  // notification can be added.
  SoundSystem::playUISound(kRefusedSound, false);
  if (VantrelAppModule* module = appModule())
    module->addGenericNotification(Tessel::UI3D::TextComponent::getLocalizedStringFromName(p_Text), Name32(), 5.0f, false,
                                   Name32(), false, 0u, Name32());
}
} // namespace

bool NextMainGameState::onDroneMessage1(const EventArgs*)
{
  showDroneMessage(kDroneMessageTexts[0]);
  return false;
}

bool NextMainGameState::onDroneMessage2(const EventArgs*)
{
  showDroneMessage(kDroneMessageTexts[1]);
  return false;
}

bool NextMainGameState::onDroneMessage3(const EventArgs*)
{
  showDroneMessage(kDroneMessageTexts[2]);
  return false;
}

// Nothing has to be done for this event, but the handler is needed because both connection tables
// hold an entry for it.
bool NextMainGameState::onDroneDocked(const EventArgs*) { return false; }
} // namespace Vantrel
