// The gear page's part in the equipment sets: applying and storing a set's gear, taking the
// armour off, the set indicator and the set-bonus announcements.

#include "VTNextUIPageGear.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreLog.h"
#include "TesselFoundationStringUtil.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUISystem.h"
#include "VTApplicationModule.h"
#include "VTArmorItemData.h"
#include "VTCombatHelper.h"
#include "VTDroneModuleItemData.h"
#include "VTGameplay.h"
#include "VTNextUIEquipRules.h"
#include "VTNextUIGearSlots.h"
#include "VTNextUIItemDetails.h"
#include "VTNextUIStatusBar.h"
#include "VTPropertyNames.h"
#include "VTWeaponItemData.h"

#include <algorithm>

namespace Vantrel::UINext
{
using namespace Tessel::Core;
using Tessel::Foundation::Variant;
namespace UI = Tessel::UI;

namespace
{
constexpr Name32 kEventPlayerGearChanged{0x0cd06688u};
const Name32 kIconSetBonusHalf("icon_char_setboni_half");
const Name32 kIconSetBonusFull("icon_char_setboni_full");
const Name32 kMenuIconAtlas("vt_ui_next");
constexpr Name32 kTextSetBonusHalf{0x31f27987u};
constexpr Name32 kTextSetBonusFull{0x3da00b01u};

// Yields the type name of the item type's additional data, by which applyEquipmentSet picks its
// branch. A type without live data gives Blank and matches none of them.
Name32 dataTypeOf(const ItemInstance& p_Item)
{
  const ItemTypeAdditionalData* data = p_Item.getItemType()->getAdditionalData().getLive();
  return data != nullptr ? data->getTypeName() : Name32::Blank;
}

// The item a slot's entry names: the only one, the first one for the weapon, drone and head
// and body slots; for the arm and leg slots the first free one of the stored level, else the
// first free one. Null when every item of the type is worn.
ItemInstance* chooseSetItem(const ItemInstanceList& p_Items, uint32_t p_Slot, int32_t p_Level)
{
  // The list must not be empty, since front() is taken without a check; the caller tests that
  // first. The equipped mark is not looked at here, so the item worn right now can come back.
  if (p_Slot < 4u || p_Items.size() == 1u)
    return p_Items.front().get();
  // A level of -1 goes straight to the second search. With copies of levels 3 (worn), 5 and 7, a
  // stored 7 is found here, while a stored 3 finds nothing free and the second search returns the
  // 5.
  if (p_Level != -1)
  {
    for (const Ptr<ItemInstance>& item : p_Items)
    {
      if (!item->isEquipped() && item->getItemLevel() == p_Level)
        return item.get();
    }
  }
  for (const Ptr<ItemInstance>& item : p_Items)
  {
    if (!item->isEquipped())
      return item.get();
  }
  return nullptr;
}

bool isLoadingGame()
{
  const Application* application = Application::getInstancePtr();
  const ApplicationModule* module = application != nullptr ? application->getApplicationModule() : nullptr;
  return module != nullptr && module->isLoadingGame();
}
} // namespace

// Relies on the indicator's layout: child k belongs to set k and its own first child is the
// highlight. With set 1 active the highlights are animated to alpha 0, 1 and 0.
void showActiveSetOnIndicator(Ref p_Indicator, uint8_t p_ActiveSet)
{
  if (!p_Indicator.valid())
    return;
  for (uint32_t set = 0u; set < kEquipmentSetCount; ++set)
  {
    const Ref mark = UI::Shape::getChildByIndex(UI::Shape::getChildByIndex(p_Indicator, set), 0u);
    PropertyHelper::animate(mark, kAlphaValue, Variant(set == p_ActiveSet ? 1.0f : 0.0f), 0.1f, 0u, 0.0f, true);
  }
}

// False comes back for a missing context or a bad set index. Trouble with a single slot, such as a
// missing item or a piece that is too heavy, skips that slot and the result is still true.
bool GearPage::applyEquipmentSet(uint8_t p_Set, bool p_UpdateUi)
{
  if (context == nullptr || !isEquipmentSetIndex(p_Set, "Vantrel::UINext::GearPage::applyEquipmentSet"))
    return false;
  Helper::ensureGameObjectCache(*context);
  EquipmentSets& sets = *VTHelper::getEquipmentSets();
  InventoryComponent* inventory = context->playerInventory.getLive();
  auto* details = static_cast<PanelItemDetails*>(widgets[kWidgetDetailsA + 2u]);
  auto* statusBar = static_cast<StatusBar*>(widgets[kWidgetStatusBar]);
  const bool showUi = p_UpdateUi && details != nullptr && statusBar != nullptr;
  for (uint32_t slot = 0u; slot < kGearSlotCount && inventory != nullptr; ++slot)
  {
    // Name and level are references into the stored sets, so clearing them further down changes
    // the set itself and not a copy.
    Name32& name = sets.gearItemTypeNames[p_Set][slot];
    int32_t& level = sets.gearItemLevels[p_Set][slot];
    const uint8_t kind = VTHelper::kGearSlotPieceKind[slot];
    ItemInstance* current = VTHelper::getEquippedGearItem(slot, *context);
    // A blank entry is acted on, not skipped: the item now in the slot goes to equipArmorPiece
    // with false as its last argument, where the armour branch below passes true.
    if (!name.valid())
    {
      if (current != nullptr)
        VTHelper::equipArmorPiece(inventory, context->menuCharacter, kind, nullptr, current, false);
      continue;
    }
    const ItemInstanceList items = inventory->getItemListMatching(name);
    ItemInstance* item = items.empty() ? nullptr : chooseSetItem(items, slot, level);
    if (item == nullptr)
    {
      // Null has two causes: the inventory has no item of that name, or, for arm and leg slots,
      // its several copies are all worn. The first is logged, yet both clear the entry.
      if (items.empty())
        Tessel::Core::LogManager::getDefaultLog()->logMessage(
            __FILE__, "Vantrel::UINext::GearPage::applyEquipmentSet", __LINE__, 2,
            "Equipment set " + Tessel::Foundation::StringUtil::toString(int32_t(p_Set)) + " names '" + name.getString() +
                "' for gear slot " + Tessel::Foundation::StringUtil::toString(int32_t(slot)) +
                ", which the inventory lacks; the slot's entry is cleared");
      name = Name32::Blank;
      level = -1;
      continue;
    }
    const Name32 data = dataTypeOf(*item);
    if (data == ItemDataWeapon::getStaticTypeName())
    {
      if (item->isEquipped())
        continue;
      VTHelper::equipWeapon(inventory, context->playerGear.getLive(), context->menuCharacterGear.getLive(), context->menuCharacter,
                            nullptr, item);
      if (showUi)
      {
        details->setItem(item, item->getItemLevel(), nullptr, 0, 0u);
        statusBar->updateAttributeTexts();
      }
    }
    else if (data == ItemDataDroneModule::getStaticTypeName())
    {
      if (item->isEquipped())
        continue;
      VTHelper::equipDroneModule(context->playerDrone, context->menuCharacterChild, VTHelper::getEquippedDroneModule(inventory), item);
      if (showUi)
        details->setItem(item, item->getItemLevel(), nullptr, 0, 0u);
    }
    else if (data == ItemDataArmorPiece::getStaticTypeName())
    {
      // The piece already in the slot skips the weight test, as putting it on again replaces
      // nothing. A refused piece keeps its entry in the set and the loop goes on with the next
      // slot.
      if (item != current && !VTHelper::canEquipArmorPiece(item, current, nullptr, nullptr))
      {
        VTHelper::notifyGearTooHeavy();
        continue;
      }
      const bool putOn = VTHelper::equipArmorPiece(inventory, context->menuCharacter, kind, nullptr, item, true);
      if (showUi)
      {
        statusBar->updateWeightGauge(0);
        statusBar->updateAttributeTexts();
        details->setItem(putOn ? item : nullptr, putOn ? item->getItemLevel() : 0, nullptr, 0, 0u);
      }
      if (!putOn)
        continue;
      // Called after each piece, so the remembered bonuses follow the gear step by step and a
      // bonus is announced with the piece that completes it.
      notifyNewSetBonuses();
    }
  }
  if (!isLoadingGame())
    SoundSystem::playUISound(kSoundGearEquipped, false);
  // The copy and the gear event come after the loop, so they see the finished outfit and happen
  // once per set, not once per slot.
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->copyPlayerLookToMenuCharacter();
  if (context->player != nullptr)
    context->player->fireEvent(kEventPlayerGearChanged, new ObjectEventArgs(context->player, context->player, 0u));
  return true;
}

// Starts at slot 2, which leaves the weapon and the drone module in place.
void GearPage::unequipAllArmor()
{
  if (context == nullptr)
    return;
  Helper::ensureGameObjectCache(*context);
  InventoryComponent* inventory = context->playerInventory.getLive();
  for (uint32_t slot = 2u; slot < kGearSlotCount; ++slot)
  {
    ItemInstance* item = VTHelper::getEquippedGearItem(slot, *context);
    if (item == nullptr)
      continue;
    const CombatHelper::ScopedGearEventBlock playerBlock(context->player);
    const CombatHelper::ScopedGearEventBlock menuBlock(context->menuCharacter);
    // A piece whose item lost its equipped mark is dressed again with it.
    const bool worn = item->isEquipped();
    if (!worn)
      item->setNew(false);
    VTHelper::setGearPieceItem(VTHelper::kGearSlotPieceKind[slot], worn ? nullptr : item, inventory, context->menuCharacter);
  }
}

// Writes the gear now worn into the active set. For an empty slot the name becomes Blank and the
// old level stays behind; applyEquipmentSet tests the name first and does not use the level of a
// blank entry.
void GearPage::storeEquipmentSet(MenuContext& p_Context)
{
  Helper::ensureGameObjectCache(p_Context);
  EquipmentSets& sets = *VTHelper::getEquipmentSets();
  for (uint32_t slot = 0u; slot < kGearSlotCount; ++slot)
  {
    const ItemInstance* item = VTHelper::getEquippedGearItem(slot, p_Context);
    sets.gearItemTypeNames[sets.activeSet][slot] = item != nullptr ? item->getItemType()->getName() : Name32::Blank;
    if (item != nullptr)
      sets.gearItemLevels[sets.activeSet][slot] = item->getItemLevel();
  }
}

void GearPage::updateSetIndicator() { showActiveSetOnIndicator(setIndicator, VTHelper::getEquipmentSets()->activeSet); }

// Announces the bonuses active now that the last call did not remember. With A remembered and A
// and B active, B alone is announced; once a call has found B gone, its return is announced again.
void GearPage::notifyNewSetBonuses()
{
  const CombatGearComponent* gear = context != nullptr ? context->playerGear.getLive() : nullptr;
  if (gear == nullptr)
    return;
  std::vector<Name32> active;
  gear->getActiveSetBoniBuffNames(active);
  VantrelAppModule* module = Helper::getAppModule();
  for (Name32 name : active)
  {
    if (std::find(activeSetBonuses.begin(), activeSetBonuses.end(), name) != activeSetBonuses.end())
      continue;
    const BuffManager::Buff* buff = BuffManager::getBuffByName(name);
    // A bonus skipped here is still remembered at the end, so it does not come up again on the
    // next call.
    if (buff == nullptr || module == nullptr || (buff->setBonusStage != 1u && buff->setBonusStage != 2u))
      continue;
    const bool half = buff->setBonusStage == 1u;
    module->addGenericNotificationById(half ? kTextSetBonusHalf : kTextSetBonusFull, half ? kIconSetBonusHalf : kIconSetBonusFull,
                                       4.0f, true, Name32::Blank, false, 0u, Name32::Blank, kMenuIconAtlas);
  }
  activeSetBonuses = active;
}
} // namespace Vantrel::UINext
