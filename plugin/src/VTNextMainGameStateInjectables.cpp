// Injectable quick slots: the five injectable entries filled from the player's equipped
// injectables, cycled over the equipped kinds, their charges and usability, whether a
// consumable skill would have an effect, and the HUD line that announces a new quick item.

#include "TesselCoreAISkillSelector.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreSkillManager.h"
#include "TesselFoundationAssert.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUI3DShape.h"
#include "VTApplicationModule.h"
#include "VTAppModuleAccess.h"
#include "VTImplantInstanceData.h"
#include "VTImplantItemData.h"
#include "VTInputDeviceKinds.h"
#include "VTNextMainGameState.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// The entries keep weak references to inventory items, so the code resolves them again on each
// access and treats a vanished item as an empty slot. refreshInjectableSlots assigns the equipped
// injectables to the entries, while selectInjectable changes a single entry by cycling or by a
// given type. The query methods then read charges, names and usability from whatever the entry
// holds. Implant data is the common source: the item type decides whether something is injectable,
// the item instance carries its charges and skill.
const Name32 kEquippedPrefixText(0xC8455343u);
const Name32 kNoOtherInjectableText(0x2D8B5754u);
const Name32 kDroneAmmoItem(0x754F089Au);
const Name32 kDroneAmmoRefillSkill(0x1CB1F39Fu);
constexpr uint32_t kImplantCategory = 0x200u;
constexpr uint32_t kExcludedFromLists = 0x8000000u;

bool isInjectableKind(const ItemInstance& p_Item)
{
  // The kind is stored with the item type, not with the single item. A type without implant data
  // is not injectable, and neither is an implant of a kind outside the four accepted here.
  const ItemType* type = p_Item.getItemType();
  const ItemTypeAdditionalData* data = type != nullptr ? type->getAdditionalData().getLive() : nullptr;
  if (data == nullptr || data->getTypeName() != ItemDataImplant::getStaticTypeName())
    return false;
  const uint8_t kind = static_cast<const ItemDataImplant*>(data)->getDesc().ImplantType;
  return kind == 1u || kind == 5u || kind == 6u || kind == 7u;
}

const ItemInstanceDataImplant* implantDataOf(const ItemInstance* p_Item)
{
  const ItemInstanceAdditionalData* data = p_Item != nullptr ? p_Item->getAdditionalData().getLive() : nullptr;
  return data != nullptr && data->getTypeName() == ItemInstanceDataImplant::getStaticTypeName()
             ? static_cast<const ItemInstanceDataImplant*>(data)
             : nullptr;
}

uint32_t lastDeviceType()
{
  return Globals::inputSystem != nullptr ? Globals::inputSystem->getInputDeviceTypeUsedLast() : 1u;
}
} // namespace

bool NextMainGameState::isInjectableEntryIndex(int32_t p_Entry)
{
  // The assertion also yields its condition, which lets callers turn a bad index into an early
  // return before they touch the array.
  return TESSEL_FATAL_ASSERT(p_Entry >= 0 && p_Entry < kSlotEntryCount, "Injectable entry index out of range (0 to 4)");
}

void NextMainGameState::queueItemChangeNotification(const ItemType* p_ItemType, bool p_Flag, Name32 p_BackgroundImage,
                                                    bool p_MarkMissingName) const
{
  VantrelAppModule* module = appModule();
  // A null type is accepted and shows nothing; selectInjectable passes one when its entry has
  // ended up empty.
  if (module == nullptr || p_ItemType == nullptr)
    return;
  Tessel::Foundation::String prefix = Tessel::UI3D::TextComponent::getLocalizedStringFromName(kEquippedPrefixText);
  Tessel::Foundation::StringUtil::toUpper(prefix);
  const Name32 name = p_ItemType->getDescriptiveName();
  // The placeholder appears only if the caller asks for missing names to be marked; otherwise the
  // lookup result is shown as it is.
  const Tessel::Foundation::String shownName = p_MarkMissingName && !Tessel::UI3D::TextComponent::hasLocalizedString(name)
                                                   ? Tessel::Foundation::String("(Name string missing)")
                                                   : Tessel::UI3D::TextComponent::getLocalizedStringFromName(name);
  const Tessel::Foundation::String text = "<fx color=0xFF7BBAB9>" + prefix + "</fx> - " + shownName;
  module->addGenericNotification(text, p_ItemType->getIconNameSmall(), 5.0f, p_Flag, p_BackgroundImage, false, 0u, Name32());
}

ItemInstanceList NextMainGameState::listInjectables(bool p_IncludeEquipped, bool p_IncludeUnequipped) const
{
  ItemInstanceList result;
  const InventoryComponent* inventory = m_Inventory.getLive();
  if (inventory == nullptr)
    return result;
  for (const Ptr<ItemInstance>& item : inventory->getItemListMatching(kImplantCategory, kExcludedFromLists))
  {
    // The two flags act separately: both set gives the whole list, both clear gives an empty one.
    const bool wanted = item->isEquipped() ? p_IncludeEquipped : p_IncludeUnequipped;
    if (wanted && isInjectableKind(*item))
      result.push_back(item);
  }
  return result;
}

ItemInstanceList NextMainGameState::listInjectableKinds(bool p_EquippedOnly) const
{
  ItemInstanceList result;
  for (const Ptr<ItemInstance>& item : listInjectables(true, !p_EquippedOnly))
  {
    // The first item of each type stands for its kind, so the inventory's order carries over.
    // Items A1, A2 and B1 give A1 and B1.
    const bool known = std::any_of(result.begin(), result.end(),
                                   [&item](const Ptr<ItemInstance>& p_Kind) { return p_Kind->getItemType() == item->getItemType(); });
    if (!known)
      result.push_back(item);
  }
  return result;
}

// Entries keep an item that is still equipped and otherwise take the first one left over. The
// preferred type is then given a slot if no entry holds it yet.
void NextMainGameState::refreshInjectableSlots(Name32 p_Preferred)
{
  bool wanted = p_Preferred.valid();
  ItemInstanceList candidates = listInjectables(true, false);
  for (int32_t i = 0; i < kSlotEntryCount; ++i)
  {
    InjectableData& entry = m_Injectables[i];
    // A refresh restarts both delays even for unchanged entries, so tryActivateInjectable and
    // tryChargeInjectable refuse until they have run down.
    entry.highlightTimerA = 0.5f;
    entry.highlightTimerB = 0.5f;
    if (candidates.empty())
      entry.item = nullptr;
    else
    {
      ItemInstance* current = entry.item.getLive();
      // The comparison is by item instance, so another item of the same type does not count as the
      // one held.
      const auto held = std::find_if(candidates.begin(), candidates.end(),
                                     [current](const Ptr<ItemInstance>& p_Item) { return p_Item.get() == current; });
      if (current != nullptr && held != candidates.end())
      {
        // Entry 0 leaves its item in the list, so it may share it with a later entry. Entries 1 to
        // 4 remove theirs and therefore hold different items from one another.
        if (i > 0)
          candidates.erase(held);
      }
      else
      {
        // From empty slots with A and B equipped, entry 0 takes A and leaves it, entry 1 takes A,
        // entry 2 takes B, and the last two stay empty.
        entry.item = WeakPtr<ItemInstance>(candidates.front());
        if (i > 0)
          candidates.erase(candidates.begin());
      }
    }
    const ItemInstance* item = entry.item.getLive();
    if (wanted && item != nullptr && item->getItemTypeName() == p_Preferred)
      wanted = false;
  }
  if (!wanted)
    return;
  // What is left here is not held by entries 1 to 4. The preferred item replaces the content of
  // entry 0 on a gamepad and of the last entry on other devices.
  for (const Ptr<ItemInstance>& candidate : candidates)
  {
    if (candidate->getItemTypeName() == p_Preferred)
    {
      m_Injectables[lastDeviceType() == kGamepadDevice ? 0 : kSlotEntryCount - 1].item = WeakPtr<ItemInstance>(candidate);
      return;
    }
  }
}

bool NextMainGameState::selectInjectable(int32_t p_Entry, const ItemType* p_ItemType, bool)
{
  if (!isInjectableEntryIndex(p_Entry))
    return false;
  InjectableData& entry = m_Injectables[p_Entry];
  ItemInstance* old = entry.item.getLive();
  const ItemInstanceList kinds = listInjectableKinds(true);
  // Cycling needs a second kind to go to and an item to start from. An empty entry is filled only
  // through p_ItemType.
  if (kinds.size() > 1u && old != nullptr)
  {
    auto next = kinds.begin();
    const auto match = std::find_if(kinds.begin(), kinds.end(),
                                    [old](const Ptr<ItemInstance>& p_Kind) { return p_Kind->getItemType() == old->getItemType(); });
    // Kinds are matched by type because the list may hold another item of the same type. With A, B
    // and C, B moves on to C; C, or a type no longer listed, goes back to A.
    if (match != kinds.end() && match + 1 != kinds.end())
      next = match + 1;
    entry.item = WeakPtr<ItemInstance>(*next);
  }
  if (p_ItemType != nullptr)
  {
    const InventoryComponent* inventory = m_Inventory.getLive();
    Ptr<ItemInstance> chosen = inventory != nullptr ? inventory->getItem(p_ItemType->getName()) : Ptr<ItemInstance>();
    // A requested type overrides the cycled choice; if the inventory yields no such item, the
    // cycled choice stays.
    if (chosen)
      entry.item = WeakPtr<ItemInstance>(chosen);
  }
  ItemInstance* now = entry.item.getLive();
  const bool changed = now != old;
  if (changed)
  {
    queueItemChangeNotification(now != nullptr ? now->getItemType() : nullptr, true, Name32());
    if (p_Entry == 0)
    {
      // Entry 0 also feeds a short history of its current and previous item. The old value has to
      // move to the second place before the first is overwritten.
      m_QuickSlotItems[1][1] = m_QuickSlotItems[1][0];
      m_QuickSlotItems[1][0] = entry.item;
    }
  }
  else if (p_ItemType == nullptr)
  {
    // Only a plain cycling request gets this text; a request for a given type that changes nothing
    // stays silent.
    if (VantrelAppModule* module = appModule())
      module->addGenericNotification(Tessel::UI3D::TextComponent::getLocalizedStringFromName(kNoOtherInjectableText), Name32(), 5.0f,
                                     true, Name32(), false, 0u, Name32());
  }
  return changed;
}

int32_t NextMainGameState::getInjectableCharges(int32_t p_Entry) const
{
  if (!isInjectableEntryIndex(p_Entry))
    return 0;
  const ItemInstanceDataImplant* data = implantDataOf(m_Injectables[p_Entry].item.getLive());
  // An item without implant data reports zero charges, the same as an empty entry.
  return data != nullptr ? static_cast<int32_t>(data->getRemainingInjections()) : 0;
}

Name32 NextMainGameState::getInjectableItemTypeName(uint32_t p_Entry) const
{
  // The index is unsigned, so this one test also catches a converted negative: -1 becomes
  // 4294967295 and gives a blank name. It does so without the assertion used by the other queries.
  if (p_Entry >= static_cast<uint32_t>(kSlotEntryCount))
    return Name32::Blank;
  const ItemInstance* item = m_Injectables[static_cast<int32_t>(p_Entry)].item.getLive();
  return item != nullptr ? item->getItemTypeName() : Name32::Blank;
}

WeakPtr<ItemInstanceAdditionalData> NextMainGameState::getInjectableInstanceData(int32_t p_Entry) const
{
  if (!isInjectableEntryIndex(p_Entry))
    return WeakPtr<ItemInstanceAdditionalData>();
  const ItemInstance* item = m_Injectables[p_Entry].item.getLive();
  // The data is handed out as a weak reference, so the caller must check that it is still live
  // before each use.
  return item != nullptr ? item->getAdditionalData() : WeakPtr<ItemInstanceAdditionalData>();
}

bool NextMainGameState::isInjectableUsable(int32_t p_Entry) const
{
  if (!isInjectableEntryIndex(p_Entry))
    return false;
  const ItemInstance* item = m_Injectables[p_Entry].item.getLive();
  if (item == nullptr)
    return false;
  const ItemInstanceDataImplant* data = implantDataOf(item);
  // Zero remaining injections rule the item out only if it can hold some. A maximum of zero means
  // it does not depend on charges.
  if (data != nullptr && data->getRemainingInjections() == 0u && data->getNumberOfInjections() != 0u)
    return false;
  const Name32 skillName = data != nullptr ? data->getItemSkillName() : Name32();
  // Without a skill there is no cooldown or cost to test, so the item counts as usable.
  if (!skillName.valid())
    return true;
  const ActorControllerComponent* controller = actor();
  const SkillSelector* selector = controller != nullptr ? controller->getSkillSelector() : nullptr;
  if (selector == nullptr)
    return false;
  // The name in the item data is first resolved by the player's skill selector, so the cooldown
  // and cost below belong to the skill it picks.
  const Skill* skill = SkillManager::getInstance()->getSkillByName(selector->getSkillName(skillName, controller->getSkillSelectorHint()));
  if (skill == nullptr)
    return false;
  if (m_PlayerObject != nullptr && SkillManager::getInstance()->isOnCooldown(m_PlayerObject->getName(), skill->_getCooldownAlias(), 0u))
    return false;
  const CharacterStatsComponent* playerStats = stats();
  // The skill keeps its cost as the (negative) change of its user's energy.
  if (playerStats == nullptr || !playerStats->getConsumingMana() || skill->m_EnergyCost == 0)
    return true;
  // With 30 energy, a cost of -20 and a factor of 1.5, 30 - 30 = 0 is just enough; with 29 the sum
  // is -1 and the item is unusable.
  return static_cast<float>(playerStats->getManaAbsolute()) +
             static_cast<float>(skill->m_EnergyCost) * playerStats->getEnergyCostFactor() >=
         0.0f;
}

bool NextMainGameState::isConsumableSkillUseful(const Skill* p_Skill) const
{
  if (p_Skill == nullptr)
    return false;
  const CharacterStatsComponent* playerStats = stats();
  // The first matching gain decides alone. A skill that restores both health and stamina is judged
  // by health only, so at full health it is not useful even if stamina is low.
  if (p_Skill->m_HealthGain > 0.0f)
    return playerStats != nullptr && playerStats->getHealth() < 1.0f;
  if (p_Skill->m_StaminaGain > 0.0f)
    return playerStats != nullptr && playerStats->getStamina() < 1.0f;
  if (p_Skill->getName() == kDroneAmmoRefillSkill)
  {
    const ItemType* ammo = ItemTypeManager::getInstance()->getByName(kDroneAmmoItem);
    // An unknown ammunition type starts at a capacity of 0. The capacity goes through BuffManager
    // before the comparison, so the item's own maximum need not be the final limit.
    uint32_t capacity = ammo != nullptr ? ammo->getMaxQuantity() : 0u;
    BuffManager::calculateDroneAmmoCapacity(m_PlayerObject, capacity);
    const InventoryComponent* inventory = m_Inventory.getLive();
    Ptr<ItemInstance> held = inventory != nullptr ? inventory->getItem(kDroneAmmoItem) : Ptr<ItemInstance>();
    const uint32_t quantity = held ? held->getQuantity() : 0u;
    return quantity < capacity;
  }
  // Skills of other sorts count as useful at any time, so a press on them is not turned into a
  // charge by tryActivateInjectable.
  return true;
}
} // namespace Vantrel
