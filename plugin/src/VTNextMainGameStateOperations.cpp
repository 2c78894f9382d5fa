// What the combat rules, the save game, the scripted rules and the application module ask of
// "NextMain" through its singleton, with the refills that the death handler and the refill
// event share.

#include "VTNextMainGameState.h"
#include "VTAppModuleAccess.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLog.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShape.h"
#include "VTApplicationModule.h"
#include "VTDroneModuleItemData.h"
#include "VTImplantInstanceData.h"
#include "VTInjectionSkills.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
constexpr uint32_t kDroneModuleItemFlag = 0x4000000u;
// The same bit as the drone module flag above, but read from the character stats' flags and not
// from an item's. The two constants are not interchangeable.
constexpr uint32_t kAutoRefillStatsFlag = 0x4000000u;
constexpr uint32_t kEquippedInstanceFlag = 8u;
const Name32 kDroneAmmoType("item_ammo");
const Name32 kInjectionChargedText(0xC548AA7Du);
const Name32 kAutoRefillSound(0x55F1BE4Au);

ItemInstanceDataImplant* implantData(ItemInstance* p_Item)
{
  // The type name is compared before the static_cast, which checks nothing itself. A null item,
  // expired data or data of another type gives null.
  ItemInstanceAdditionalData* data = p_Item != nullptr ? p_Item->getAdditionalData().getLive() : nullptr;
  return data != nullptr && data->getTypeName() == ItemInstanceDataImplant::getStaticTypeName()
             ? static_cast<ItemInstanceDataImplant*>(data)
             : nullptr;
}

} // namespace

void NextMainGameState::openReactionWindow()
{
  // Both fields are set together so that a fresh cooldown does not start with the shortened mark
  // of the one before.
  m_BlockCooldown = 1.0f;
  m_BlockCooldownShortened = false;
}

void NextMainGameState::restoreDroneSlot(int32_t p_Index, Name32 p_ItemTypeName)
{
  if (p_Index < 0 || p_Index >= kSlotEntryCount)
    return;
  PlayerDroneSlotData& slot = m_DroneSlots[p_Index];
  // The slot is emptied before the search. A blank name, a missing inventory or a module the
  // player no longer has therefore leaves an empty slot, not the old entry. An index out of range
  // changes nothing.
  slot.item = nullptr;
  slot.firstSkillName = Name32();
  const InventoryComponent* inventory = m_Inventory.getLive();
  if (!p_ItemTypeName.valid() || inventory == nullptr)
    return;
  for (const Ptr<ItemInstance>& item : inventory->getItemListMatching(kDroneModuleItemFlag, 0u))
  {
    if (!item || item->getItemTypeName() != p_ItemTypeName)
      continue;
    // The first item of the type wins, and the slot holds it weakly, so the slot does not keep a
    // removed item alive.
    slot.item = WeakPtr<ItemInstance>(item);
    // The module's name as the slots name it when the player fills them, which the slot marks
    // compare with the module the drone carries; the data's object name is its description class's,
    // the same for every module.
    slot.firstSkillName = ItemDataDroneModule::getDroneSkillName(item.get());
    return;
  }
}

void NextMainGameState::restoreInjectableSlot(int32_t p_Index, Name32 p_ItemTypeName)
{
  if (p_Index < 0 || p_Index >= kSlotEntryCount)
    return;
  // Emptied first, as in restoreDroneSlot, so a name that is not found clears the entry.
  m_Injectables[p_Index].item = nullptr;
  if (!p_ItemTypeName.valid())
    return;
  for (const Ptr<ItemInstance>& item : listInjectables(true, false))
  {
    if (item && item->getItemTypeName() == p_ItemTypeName)
    {
      m_Injectables[p_Index].item = WeakPtr<ItemInstance>(item);
      return;
    }
  }
}

bool NextMainGameState::isTargetedObject(const GameObject* p_Object, bool p_AnyObject) const
{
  // With this flag the lock plays no part and an existing object is enough.
  if (p_AnyObject)
    return p_Object != nullptr;
  const GameObject* locked = getLockedTarget();
  if (locked == nullptr || p_Object == nullptr)
    return false;
  // A direct child of the locked target counts as the target too. Only one level is looked at, so
  // a child of that child does not.
  return p_Object == locked || p_Object->getParent() == locked;
}

bool NextMainGameState::isEnemyMarked(WeakPtr<CharacterStatsComponent> p_Stats) const
{
  const CharacterStatsComponent* wanted = p_Stats.getLive();
  bool marked = false;
  // An expired handle stops here. Otherwise its null pointer would equal the null of a pending
  // entry whose stats have expired as well.
  if (wanted != nullptr)
  {
    for (const PendingKill& entry : m_PendingKills)
    {
      // The entry alone is not enough; it must also carry the counter-attack mark.
      if (entry.stats.getLive() == wanted && entry.severedByCounterAttack)
      {
        marked = true;
        break;
      }
    }
  }
  // The parameter is a copy, so this releases only the local handle and not the caller's.
  p_Stats.reset();
  return marked;
}

bool NextMainGameState::tryAutoRefillInjection(int32_t p_Slot)
{
  // A slot beyond the five is refused (with an assertion) instead of read past the array.
  if (!isInjectableEntryIndex(p_Slot))
    return false;
  ItemInstance* item = m_Injectables[p_Slot].item.getLive();
  if (item == nullptr)
    return false;
  const CharacterStatsComponent* playerStats = stats();
  // The flag is demanded only when stats exist. Without stats the energy below is taken as 0.
  if (playerStats != nullptr && (playerStats->getFlags() & kAutoRefillStatsFlag) == 0u)
    return false;
  ItemInstanceDataImplant* implant = implantData(item);
  const uint32_t current = implant != nullptr ? implant->getRemainingInjections() : 0u;
  const Skill* skill = implant != nullptr ? SkillManager::getInstance()->getSkillByName(implant->getItemSkillName()) : nullptr;
  // Only an implant below its full count goes on: 2 of 3 passes, 3 of 3 is refused. The test comes
  // before the skill's energy cost is read.
  if (!isInjectionSkill(skill) || implant == nullptr || current >= implant->getNumberOfInjections())
    return false;
  const int32_t energy = playerStats != nullptr ? playerStats->getManaAbsolute() : 0;
  // The cost is negated before the comparison: a stored cost of -25 needs at least 25 energy, and
  // exactly 25 is enough.
  if (energy < -skill->m_EnergyCost)
    return false;
  // One charge is added per call, so filling an empty implant takes several calls.
  implant->setRemainingInjections(current + 1u);
  if (VantrelAppModule* module = appModule())
    module->addGenericNotification(Tessel::UI3D::TextComponent::getLocalizedStringFromName(kInjectionChargedText), Name32(), 5.0f, true,
                                   Name32(), false, 0u, Name32());
  SoundSystem::playUISound(kAutoRefillSound, false);
  return true;
}

bool NextMainGameState::refillInjections()
{
  bool refilled = false;
  for (const Ptr<ItemInstance>& item : listInjectables(true, true))
  {
    ItemInstanceDataImplant* implant = implantData(item.get());
    if (implant == nullptr)
      continue;
    // The instance flag or isEquipped() is enough to count as equipped. The other implants are
    // emptied, and that does not count as a refill in the result.
    if ((item->getInstanceFlags() & kEquippedInstanceFlag) == 0u && !item->isEquipped())
    {
      implant->setRemainingInjections(0u);
      continue;
    }
    // The limit here is the medbay count, while tryAutoRefillInjection stops at
    // getNumberOfInjections(). An implant already at or above this limit keeps what it has.
    const uint32_t full = implant->getNumberOfInjectionsAfterMedbay();
    if (implant->getRemainingInjections() < full)
    {
      implant->setRemainingInjections(full);
      refilled = true;
    }
  }
  return refilled;
}

bool NextMainGameState::updateDroneAmmoCapacity()
{
  const InventoryComponent* inventory = m_Inventory.getLive();
  if (inventory == nullptr)
    return false;
  bool changed = false;
  for (const Ptr<ItemInstance>& item : inventory->getItems())
  {
    const ItemType* type = item ? item->getItemType() : nullptr;
    if (type == nullptr)
      continue;
    // Every item with a type is set to its maximum quantity, not only ammunition. For the
    // ammunition the buffs work out the capacity from the player object first.
    uint32_t capacity = type->getMaxQuantity();
    if (type->getName() == kDroneAmmoType)
      BuffManager::calculateDroneAmmoCapacity(m_PlayerObject, capacity);
    // A quantity above the capacity also counts as a change, because the assignment below can
    // lower a stack as well as fill it.
    if (item->getQuantity() != capacity)
      changed = true;
    item->setQuantity(capacity);
  }
  return changed;
}
} // namespace Vantrel
