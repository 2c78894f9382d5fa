// Drone module quick slots: the five drone-module entries of quick slot 0, cycled over the
// favourite modules, the chosen module equipped on the companion drone and announced, the
// ammunition a module counts, the cool-down rings of the HUD and the drone's cancel order.

#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreSoundSystem.h"
#include "TesselFoundationAssert.h"
#include "VTApplicationModule.h"
#include "VTAppModuleAccess.h"
#include "VTDroneAIBehaviorPlayer.h"
#include "VTDroneModuleItemData.h"
#include "VTHUD3D.h"
#include "VTInputDeviceKinds.h"
#include "VTItemFlags.h"
#include "VTNextMainGameState.h"
#include "VTTutorialHints.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// Keeps three views of the chosen drone module in step: the slot entry, the equipped mark in the
// inventory and the override name on the drone's behaviour data. selectDroneModule writes an entry
// and passes it to equipDroneModule, which moves the equipped mark, tells the drone, and then
// refreshes the module's level and the entry flags from the drone's answer. Those flags decide
// whether a later press equips or uses the module. The ammunition and cool-down methods look
// modules up by item type name, so entries holding the same module show the same values.
constexpr uint32_t kWeaponCategory = 0x2u;
constexpr uint32_t kExcludedFromLists = 0x8000000u;
constexpr uint32_t kSingleSubModelBit = 0x10u;
const Name32 kBasicDroneModule("item_drone_basic");
const Name32 kEmpGrenadeModule("item_drone_emp_grenade");
const Name32 kDroneAmmoItem(0x754F089Au);
// "drone_background_32", the drone modules' icon background in the change notice.
const Name32 kDroneModuleBackground(0x8C0A0409u);
const Name32 kActionRefusedSound(0xC152C7A5u);
const Name32 kDroneModuleUnchangedText(0x4B447AEBu);
const Name32 kGenericRefusalText(0xAB77CA5Du);
const Name32 kDroneModuleEquipSound(0x9FC4AD09u);

// The caller passes its own line number, so the log points at the place of the problem and not at
// this helper.
void logDroneSlots(int p_Line, int p_Level, const char* p_Function, const char* p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

bool isDroneModule(const ItemInstance& p_Item)
{
  const ItemType* type = p_Item.getItemType();
  return type != nullptr && (type->getItemFlags() & kDroneModuleCategory) != 0u;
}

// The first equipped drone module; a player without one gets the basic module equipped and
// marked favourite.
Ptr<ItemInstance> firstEquippedDroneModule(InventoryComponent& p_Inventory)
{
  // Written as a lambda because the search runs a second time after the basic module has been
  // equipped.
  const auto find = [&p_Inventory]() -> Ptr<ItemInstance> {
    for (const Ptr<ItemInstance>& item : p_Inventory.getItems())
    {
      if (item && item->isEquipped() && isDroneModule(*item))
        return item;
    }
    return Ptr<ItemInstance>();
  };
  Ptr<ItemInstance> current = find();
  if (current)
    return current;
  if (Ptr<ItemInstance> basic = p_Inventory.getItem(kBasicDroneModule))
  {
    basic->setEquipped(true);
    basic->setFavorite(true);
    // Searching again, instead of returning the basic item directly, keeps the rule that the
    // result is an equipped item of the drone-module category. The result is null if the inventory
    // has no basic module.
    current = find();
  }
  return current;
}

// Null stands for a missing drone as well as for behaviour data of another type, so callers need a
// single test.
DroneAIBehaviorPlayerData* playerDroneData(const WeakPtr<AIComponent>& p_Drone)
{
  const AIComponent* ai = p_Drone.getLive();
  return ai != nullptr ? dynamic_cast<DroneAIBehaviorPlayerData*>(ai->getAIBehaviorData()) : nullptr;
}

uint32_t lastDeviceType()
{
  return Globals::inputSystem != nullptr ? Globals::inputSystem->getInputDeviceTypeUsedLast() : 1u;
}

} // namespace

bool NextMainGameState::isDroneSlotIndex(int32_t p_Entry)
{
  // The assert's value is the result, so callers use this check as their early-return condition.
  return TESSEL_FATAL_ASSERT(p_Entry >= 0 && p_Entry < kSlotEntryCount, "Drone slot index out of range (0 to 4)");
}

// Puts the requested module into the entry if the player holds it; without a request, or if it is
// not held, the entry moves on to the next module in inventory order. With favourites A, B and C,
// B equipped leads to C, and C equipped wraps round to A.
void NextMainGameState::selectDroneModule(int32_t p_Entry, const ItemType* p_ItemType, bool p_SwapBack)
{
  if (!isDroneSlotIndex(p_Entry) || m_DroneRef.getLive() == nullptr)
    return;
  InventoryComponent* inventory = m_Inventory.getLive();
  if (inventory == nullptr)
    return;
  PlayerDroneSlotData& entry = m_DroneSlots[p_Entry];
  const Ptr<ItemInstance> current = firstEquippedDroneModule(*inventory);
  if (!current)
  {
    equipDroneModule(p_Entry, false);
    return;
  }
  Ptr<ItemInstance> chosen;
  if (p_ItemType != nullptr)
  {
    if (Ptr<ItemInstance> held = inventory->getItem(p_ItemType->getName()))
    {
      entry.item = WeakPtr<ItemInstance>(held);
      entry.firstSkillName = ItemDataDroneModule::getDroneSkillName(held.get());
      chosen = held;
    }
  }
  // The entry has been updated by now, but the module is already equipped, so no equip step, sound
  // or notice follows.
  if (chosen && chosen.get() == current.get())
    return;
  // The current module has to be saved as the previous one here, because equipDroneModule
  // overwrites the first item.
  if (p_Entry == 0 && p_SwapBack)
    m_QuickSlotItems[0][1] = m_QuickSlotItems[0][0];
  if (!chosen)
  {
    Ptr<ItemInstance> first;
    bool passed = false;
    bool taken = false;
    for (const Ptr<ItemInstance>& item : inventory->getItems())
    {
      // Equipped modules count even when they are not favourites; otherwise the walk could miss
      // the current one and would have no starting point.
      if (!item || !isDroneModule(*item) || !(item->isFavorite() || item->isEquipped()))
        continue;
      if (!first)
        first = item;
      if (item.get() == current.get())
      {
        passed = true;
        continue;
      }
      // Comparing type names skips further instances of the module that is already equipped.
      if (passed && item->getItemTypeName() != current->getItemTypeName())
      {
        entry.item = WeakPtr<ItemInstance>(item);
        entry.firstSkillName = ItemDataDroneModule::getDroneSkillName(item.get());
        taken = true;
        break;
      }
    }
    // Nothing followed the current module, so the walk wraps to the first one. If that is the
    // current module itself, equipDroneModule finds nothing changed and gives the refusal notice.
    if (passed && !taken && first)
    {
      entry.item = WeakPtr<ItemInstance>(first);
      entry.firstSkillName = ItemDataDroneModule::getDroneSkillName(first.get());
    }
  }
  equipDroneModule(p_Entry, false);
}

void NextMainGameState::equipDroneModule(int32_t p_Entry, bool p_Silent)
{
  if (!isDroneSlotIndex(p_Entry))
    return;
  DroneAIBehaviorPlayerData* drone = playerDroneData(m_DroneRef);
  InventoryComponent* inventory = m_Inventory.getLive();
  PlayerDroneSlotData& entry = m_DroneSlots[p_Entry];
  ItemInstance* item = entry.item.getLive();
  if (m_DroneRef.getLive() == nullptr || item == nullptr || inventory == nullptr)
    return;
  // This has to be read before any mark changes. The call can itself equip the basic module when
  // nothing is equipped, and that module then counts as the previous one.
  const Ptr<ItemInstance> previous = firstEquippedDroneModule(*inventory);
  if (previous)
    previous->setEquipped(false);
  // Previous and new item can be the same instance, so the mark is cleared first and set second;
  // the reverse order would leave it unequipped.
  item->setEquipped(true);
  // The level and flag updates below ask the drone for its effective module, so the override must
  // be in place before them.
  if (drone != nullptr)
    drone->setOverrideDroneItemName(item->getItemTypeName());
  if (p_Entry == 0)
  {
    m_QuickSlotItems[0][0] = WeakPtr<ItemInstance>(inventory->getItem(item->getItemTypeName()));
    // The previous module fills the second place only if that is empty, which preserves the one
    // selectDroneModule saved for swapping back.
    if (previous && previous.get() != item && m_QuickSlotItems[0][1].getLive() == nullptr)
      m_QuickSlotItems[0][1] = WeakPtr<ItemInstance>(inventory->getItem(previous->getItemTypeName()));
  }
  updateDroneModuleLevel();
  refreshDroneSlotFlags();
  const Application* application = Application::getInstancePtr();
  // useDroneSlot counts its grenade repeat guard from this frame.
  entry.changedFrame = application != nullptr ? static_cast<int32_t>(application->getFrameCount()) : 0;
  const Name32 effective = drone != nullptr ? drone->getEffectiveDroneItemName() : Name32();
  // Without an effective module the inventory change stands, but the display model, the notice and
  // the equip sound are skipped.
  if (!effective.valid())
    return;
  if (m_PlayerDrone != nullptr)
  {
    if (m_ItemDisplayModel != nullptr)
    {
      if (ModelComponent* model = m_ItemDisplayModel->findComponent<ModelComponent>())
      {
        const uint32_t flags = item->getItemType()->getItemSubModelVisibilityFlags();
        // Bit 0x10 reduces the display to the first sub-model: flags 0x13 become 1, while 0x03
        // stay 3.
        model->setSubModelVisibilityFlags((flags & kSingleSubModelBit) != 0u ? 1u : flags);
      }
    }
    if (item != previous.get())
      queueItemChangeNotification(ItemTypeManager::getInstance()->getByName(effective), true, kDroneModuleBackground);
    else if (!p_Silent)
    {
      SoundSystem::playUISound(kActionRefusedSound, false);
      const Name32 text = hasLocalizedString(kDroneModuleUnchangedText) ? kDroneModuleUnchangedText : kGenericRefusalText;
      if (VantrelAppModule* module = appModule())
        module->addGenericNotificationById(text, Name32(), 5.0f, true, Name32(), false, 0u, Name32(), Name32());
    }
  }
  SoundSystem::playUISound(kDroneModuleEquipSound, false);
}

// Returns the stock that feeds the module, 0 if there is none, or -1 if the module uses no
// ammunition. A cost of 3 with 7 in stock gives 7 and p_Cost 3, enough for two uses.
int32_t NextMainGameState::getDroneModuleAmmo(WeakPtr<ItemInstance> p_Item, int32_t& p_Cost) const
{
  const ItemInstance* item = p_Item.getLive();
  const ItemType* type = item != nullptr ? item->getItemType() : nullptr;
  const ItemDataDroneModule* data = ItemDataDroneModule::of(type);
  const int32_t cost = data != nullptr ? static_cast<int32_t>(data->getDesc().DroneSkillRequiredAmmo) : 0;
  // At least 1, so a caller can divide the stock by it even when the module has no cost.
  p_Cost = std::max(cost, 1);
  const bool usesAmmo = data != nullptr && (cost > 0 || (data->getDesc().DroneModuleFlags & DroneModuleFlag::kConsumable) != 0u);
  if (!usesAmmo)
    return -1;
  // A module without a cost is its own ammunition, so its own quantity is counted. The grenade is
  // the exception and draws on the shared ammunition item, as modules with a cost do.
  const Name32 counted = cost == 0 && type->getName() != kEmpGrenadeModule ? type->getName() : kDroneAmmoItem;
  const InventoryComponent* inventory = m_Inventory.getLive();
  const Ptr<ItemInstance> stock = inventory != nullptr ? inventory->getItem(counted) : Ptr<ItemInstance>();
  return stock ? static_cast<int32_t>(stock->getQuantity()) : 0;
}

int32_t NextMainGameState::getDroneSlotAmmo(int32_t p_Entry, int32_t& p_Cost) const
{
  p_Cost = 1;
  // An empty entry reports 0 here, whereas getQuickSlotUses reports -1 for it.
  if (!isDroneSlotIndex(p_Entry) || m_DroneSlots[p_Entry].item.getLive() == nullptr)
    return 0;
  return getDroneModuleAmmo(m_DroneSlots[p_Entry].item, p_Cost);
}

int32_t NextMainGameState::getQuickSlotUses(uint32_t p_Slot, int32_t& p_Divisor) const
{
  p_Divisor = 1;
  // An index out of range is answered quietly here, without reaching the assert in
  // isDroneSlotIndex.
  if (p_Slot >= static_cast<uint32_t>(m_DroneSlots.size()) || m_DroneSlots[static_cast<int32_t>(p_Slot)].item.getLive() == nullptr)
    return -1;
  return getDroneModuleAmmo(m_DroneSlots[static_cast<int32_t>(p_Slot)].item, p_Divisor);
}

void NextMainGameState::setDroneModuleCooldown(Name32 p_ItemTypeName, float p_Fraction)
{
  const auto found = m_DroneCooldowns.find(p_ItemTypeName.getHash());
  if (found == m_DroneCooldowns.end())
    return;
  PlayerDroneCooldownData& cooldown = found->second;
  // The fraction is the share still to run: 0.25 of a duration of 12 leaves 3. A module without an
  // entry was turned away above.
  cooldown.remaining = p_Fraction * cooldown.duration;
  HUD3D* hud = HUD3D::getInstancePtr();
  // The loop does not stop at the first match, because several entries can hold the same module
  // and each has its own ring.
  for (int32_t i = 0; i < kSlotEntryCount; ++i)
  {
    const ItemInstance* item = m_DroneSlots[i].item.getLive();
    if (item == nullptr || item->getItemTypeName() != p_ItemTypeName)
      continue;
    if (hud != nullptr)
      hud->setQuickSlotClock(i, cooldown.duration, cooldown.remaining);
    else
      logDroneSlots(__LINE__, 4, "NextMainGameState::setDroneModuleCooldown", "No HUD for the drone slot's cool-down ring");
  }
}

void NextMainGameState::fireDroneSlotEvent(int32_t p_Entry)
{
  // The value -1 cancels without naming an entry. It is tested first so that it reaches neither
  // the assert nor the array.
  if (p_Entry != -1 && (!isDroneSlotIndex(p_Entry) || !m_DroneSlots[p_Entry].isTriggerModule))
    return;
  if (m_PlayerDrone != nullptr)
    m_PlayerDrone->fireEvent(PlayerDroneEvents::EventDroneCancel,
                             new EventArgs(m_PlayerDrone, PlayerDroneEvents::EventDroneCancel, 0u));
}

Name32 NextMainGameState::getDroneSlotItemTypeName(uint32_t p_Entry) const
{
  if (p_Entry >= static_cast<uint32_t>(kSlotEntryCount))
    return Name32::Blank;
  const ItemInstance* item = m_DroneSlots[static_cast<int32_t>(p_Entry)].item.getLive();
  return item != nullptr ? item->getItemTypeName() : Name32::Blank;
}

// Marks entries by skill name, not by item. The active mark follows the module chosen for the
// drone and the trigger mark the one it carries, so while the two differ they can sit on different
// entries.
void NextMainGameState::refreshDroneSlotFlags()
{
  const DroneAIBehaviorPlayerData* drone = playerDroneData(m_DroneRef);
  const Name32 effective = drone != nullptr ? drone->getEffectiveDroneItemName() : Name32();
  const Name32 carried = drone != nullptr ? drone->getDroneItemName() : Name32();
  const ItemTypeManager* types = ItemTypeManager::getInstance();
  const ItemType* effectiveType = effective.valid() ? types->getByName(effective) : nullptr;
  const ItemType* carriedType = carried.valid() ? types->getByName(carried) : nullptr;
  // The marks come as a pair: a drone whose either item is unknown marks no slot at all.
  const bool marked = drone != nullptr && effectiveType != nullptr && carriedType != nullptr;
  const ItemDataDroneModule* effectiveData = marked ? ItemDataDroneModule::of(effectiveType) : nullptr;
  const ItemDataDroneModule* carriedData = marked ? ItemDataDroneModule::of(carriedType) : nullptr;
  const bool controller = lastDeviceType() == kGamepadDevice;
  for (int32_t i = 0; i < kSlotEntryCount; ++i)
  {
    PlayerDroneSlotData& entry = m_DroneSlots[i];
    // A gamepad uses entry 0 and other devices use entries 1 to 4; entries of the device not in
    // use lose both marks.
    const bool onDevice = marked && (controller ? i == 0 : i > 0);
    entry.isActiveModule =
        onDevice && effectiveData != nullptr && entry.firstSkillName == effectiveData->getDesc().DroneSkillName;
    entry.isTriggerModule =
        onDevice && carriedData != nullptr && entry.firstSkillName == carriedData->getDesc().DroneSkillName;
  }
}

// Lifts or lowers the effective module to the level of the player's best weapon: weapons of level
// 4, 9 and 7 give 9.
void NextMainGameState::updateDroneModuleLevel()
{
  const DroneAIBehaviorPlayerData* drone = playerDroneData(m_DroneRef);
  InventoryComponent* inventory = m_Inventory.getLive();
  const Name32 effective = drone != nullptr ? drone->getEffectiveDroneItemName() : Name32();
  if (inventory == nullptr || !effective.valid())
    return;
  const Ptr<ItemInstance> module = inventory->getItem(effective);
  if (!module)
    return;
  int32_t best = 0;
  bool any = false;
  for (const Ptr<ItemInstance>& weapon : inventory->getItemListMatching(kWeaponCategory, kExcludedFromLists))
  {
    best = any ? std::max(best, weapon->getItemLevel()) : weapon->getItemLevel();
    any = true;
  }
  // Without a weapon there is no level to copy, so the module keeps its own.
  if (any)
    module->setItemLevel(best);
}
} // namespace Vantrel
