// The implants page's part in the equipment sets: putting implants on and off and keeping the
// active set's implant entries in step with what is worn.

#include "VTNextUIPageImplants.h"

#include "TesselCoreLog.h"
#include "TesselCoreSoundSystem.h"
#include "TesselFoundationStringUtil.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTNextUIEquipRules.h"
#include "VTNextUIImplantRules.h"
#include "VTNextUIPageGear.h"
#include "VTNextUIPageInput.h"
#include "VTNextUITradeRules.h"

#include <algorithm>

namespace Vantrel::UINext
{
using namespace Tessel::Core;

namespace
{
constexpr Name32 kSoundImplantEquipped{0x3b5c4395u};
constexpr Name32 kSoundImplantRemoved{0x8319c11cu};
constexpr Name32 kTextNoFreeImplantSlot{0x6b234b1du};

// Without the scripted gameplay there are no implant modifiers to follow; recording a worn
// implant in the set insists on it (the caller's assertion).
void refreshImplantModifiers(bool p_Required = false)
{
  HardCodedGameplay* gameplay = p_Required ? HardCodedGameplay::getInstance() : HardCodedGameplay::getInstancePtr();
  if (gameplay != nullptr)
    gameplay->updatePlayerImplantModifiers();
}

// Returns a pointer into the array itself, so the caller can overwrite the entry it finds; null
// means no match. Looking for Name32::Blank gives the first free entry. p_Entries has to point at
// kImplantSetSlotCount names.
Name32* findEntry(Name32* p_Entries, Name32 p_Name)
{
  Name32* found = std::find(p_Entries, p_Entries + kImplantSetSlotCount, p_Name);
  return found != p_Entries + kImplantSetSlotCount ? found : nullptr;
}

// Without an inventory the list is empty, so callers can loop without a check of their own.
ItemInstanceList wornImplants(const InventoryComponent* p_Inventory)
{
  return p_Inventory != nullptr ? p_Inventory->getItemListEquipped(VTHelper::kItemFlagImplant, VTHelper::kItemFlagTieredMaterial, false, false)
                                : ItemInstanceList();
}
} // namespace

// Only puts implants on: what is already worn stays on, and the set's entries are not changed. The
// result is true even if entries were blank or named implants that are not owned; false means
// there was no context or the index was refused.
bool ImplantsPage::applyEquipmentSet(uint8_t p_Set)
{
  // The index is tested before it is used to subscript the set names below.
  if (context == nullptr || !isEquipmentSetIndex(p_Set, "Vantrel::UINext::ImplantsPage::applyEquipmentSet"))
    return false;
  Helper::ensureGameObjectCache(*context);
  const InventoryComponent* inventory = context->playerInventory.getLive();
  for (Name32 name : VTHelper::getEquipmentSets()->implantItemTypeNames[p_Set])
  {
    Ptr<ItemInstance> item = name.valid() && inventory != nullptr ? inventory->getItem(name) : Ptr<ItemInstance>();
    if (name.valid() && !item)
      LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::UINext::ImplantsPage::applyEquipmentSet", __LINE__, 2,
                                              "Equipment set " + Tessel::Foundation::StringUtil::toString(int32_t(p_Set)) +
                                                  " names the implant '" + name.getString() +
                                                  "', which the inventory lacks; the entry stays for when it is owned again");
    // Blank entries end here silently, unowned ones after the log message above.
    if (!item)
      continue;
    item->setEquipped(true);
    refreshImplantModifiers();
    ++context->usedImplantSlots;
  }
  return true;
}

void ImplantsPage::unequipAllImplants()
{
  if (context == nullptr)
    return;
  Helper::ensureGameObjectCache(*context);
  // Passes removeFromSet as false, so the active set still names these implants and can put them
  // on again later.
  for (const Ptr<ItemInstance>& item : wornImplants(context->playerInventory.getLive()))
    unequipImplant(item.get(), false, false);
}

// Does nothing at all, not even to the sound or the slot count, if the inventory does not hold the
// item. The item must not be null once it has passed that lookup, as it is used directly.
void ImplantsPage::unequipImplant(ItemInstance* p_Item, bool p_PlaySound, bool removeFromSet)
{
  const InventoryComponent* inventory = context != nullptr ? context->playerInventory.getLive() : nullptr;
  if (inventory == nullptr || !inventory->getItem(p_Item))
    return;
  p_Item->setEquipped(false);
  if (removeFromSet)
  {
    // The match is by type name. An implant that was worn without being recorded has no entry, and
    // then nothing is blanked.
    if (Name32* entry = findEntry(VTHelper::getEquipmentSets()->activeImplants(), p_Item->getItemTypeName()))
      *entry = Name32::Blank;
  }
  if (p_PlaySound)
    SoundSystem::playUISound(kSoundImplantRemoved, false);
  refreshImplantModifiers();
  --context->usedImplantSlots;
}

// Checks only that the inventory holds the item; whether it may be worn is for the caller to ask
// first, as toggleImplant does with canEquipImplant. A full set does not stop the implant from
// being worn and counted.
void ImplantsPage::equipImplant(ItemInstance* p_Item, bool p_RecordInSet)
{
  const InventoryComponent* inventory = context != nullptr ? context->playerInventory.getLive() : nullptr;
  const Ptr<ItemInstance> item = inventory != nullptr ? inventory->getItem(p_Item) : Ptr<ItemInstance>();
  if (!item)
    return;
  item->setEquipped(true);
  if (p_RecordInSet)
  {
    if (Name32* entry = findEntry(VTHelper::getEquipmentSets()->activeImplants(), Name32::Blank))
      *entry = item->getItemTypeName();
    else
      LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::UINext::ImplantsPage::equipImplant", __LINE__, 2,
                                              "Every implant entry of the active equipment set is taken; '" +
                                                  item->getItemTypeName().getString() + "' is worn without being recorded");
  }
  refreshImplantModifiers();
  ++context->usedImplantSlots;
}

// Returns true only if the implant was put on or taken off. A refusal for lack of a slot or for
// weight tells the player and plays the fail sound; for other reasons it returns false silently.
bool ImplantsPage::toggleImplant(ItemInstance* p_Item)
{
  int32_t reason = 0;
  // A null item counts as not worn and goes on to the equip check.
  if (p_Item != nullptr && p_Item->isEquipped())
  {
    if (VTHelper::canUnequipImplant(p_Item, &reason))
    {
      unequipImplant(p_Item, true, true);
      return true;
    }
  }
  else if (VTHelper::canEquipImplant(p_Item, &reason))
  {
    equipImplant(p_Item, true);
    SoundSystem::playUISound(kSoundImplantEquipped, false);
    return true;
  }
  if (reason == VTHelper::kEquipRefusedNoSlot)
  {
    if (VantrelAppModule* module = Helper::getAppModule())
      module->addGenericNotificationById(kTextNoFreeImplantSlot, Name32::Blank, 4.0f, true, Name32::Blank, false, 0u, Name32::Blank,
                                         Name32::Blank);
  }
  else if (reason == VTHelper::kEquipRefusedWeight)
    VTHelper::notifyGearTooHeavy();
  else
    return false;
  SoundSystem::playUISound(kSoundSelectFail, false);
  return false;
}

// Makes the active set match what is worn, in two passes: first entries whose implant is not worn
// are blanked, then worn implants without an entry take the first blank one. The order matters, as
// the first pass frees room for the second. If the first two entries are A and B while B and C are
// worn, A is blanked, B is kept and C takes A's place.
void ImplantsPage::syncActiveSetImplants(MenuContext& p_Context)
{
  Helper::ensureGameObjectCache(p_Context);
  const InventoryComponent* inventory = p_Context.playerInventory.getLive();
  Name32* entries = VTHelper::getEquipmentSets()->activeImplants();
  for (uint32_t i = 0u; i < kImplantSetSlotCount; ++i)
  {
    if (!entries[i].valid())
      continue;
    // With no live inventory the item stays empty, so each named entry is blanked.
    const Ptr<ItemInstance> item = inventory != nullptr ? inventory->getItem(entries[i]) : Ptr<ItemInstance>();
    if (!item || !item->isEquipped())
      entries[i] = Name32::Blank;
  }
  bool recorded = false;
  for (const Ptr<ItemInstance>& item : wornImplants(inventory))
  {
    if (findEntry(entries, item->getItemTypeName()) != nullptr)
      continue;
    Name32* free = findEntry(entries, Name32::Blank);
    // Once no entry is free, the remaining worn implants stay on unrecorded.
    if (free == nullptr)
      break;
    *free = item->getItemTypeName();
    refreshImplantModifiers(true);
    ++p_Context.usedImplantSlots;
    recorded = true;
  }
  // Runs once after the loop and only if an entry was added; blanking entries alone does not lead
  // here.
  if (recorded)
    updateUsedImplantSlots(p_Context);
}

void ImplantsPage::updateSetIndicator() { showActiveSetOnIndicator(setIndicator, VTHelper::getEquipmentSets()->activeSet); }
} // namespace Vantrel::UINext
