/*
 * Counts equipped implants and decides whether one more may be put on or one taken off.
 * updateUsedImplantSlots recounts from the inventory into the menu context, and the rules below
 * compare that stored count with the slots instead of walking the inventory again. tryEquipImplant
 * raises the count itself, so it stays right between recounts.
 */
#include "VTNextUIImplantRules.h"

#include "TesselCoreLog.h"
#include "VTImplantItemData.h"
#include "VTNextUIGearSlots.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUITradeRules.h"

namespace Vantrel
{
using namespace Tessel::Core;

void updateUsedImplantSlots(UINext::MenuContext& p_Context)
{
  p_Context.usedImplantSlots = 0;
  if (const InventoryComponent* inventory = p_Context.playerInventory.getLive())
  {
    // An equipped match counts only if its additional data is ItemDataImplant. Without a live
    // inventory the count stays 0.
    for (const Ptr<ItemInstance>& item : inventory->getItemListMatching(VTHelper::kItemFlagImplant, VTHelper::kItemFlagTieredMaterial))
    {
      const ItemTypeAdditionalData* data = item->getItemType()->getAdditionalData().getLive();
      if (item->isEquipped() && data != nullptr && data->getTypeName() == ItemDataImplant::getStaticTypeName())
        ++p_Context.usedImplantSlots;
    }
  }
  if (p_Context.implantSlotCount < p_Context.usedImplantSlots)
    LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::updateUsedImplantSlots", __LINE__, 3,
                                            "More implants equipped than slots available!");
}
} // namespace Vantrel

namespace Vantrel::VTHelper
{
using namespace Tessel::Core;

namespace
{
void refuse(int32_t* p_Reason, int32_t p_Why)
{
  if (p_Reason != nullptr)
    *p_Reason = p_Why;
}
} // namespace

bool canEquipImplant(ItemInstance* p_Item, int32_t* p_Reason)
{
  const UINext::MenuContext* context = Helper::filledMenuContext();
  // These refusals leave p_Reason unwritten, so the caller has to initialise it.
  if (p_Item == nullptr || p_Item->isEquipped() || context == nullptr)
    return false;
  if (context->usedImplantSlots >= context->implantSlotCount)
  {
    refuse(p_Reason, kEquipRefusedNoSlot);
    return false;
  }
  // Reaching the capacity exactly is allowed: with capacity 10 and 8 worn, an item of 2 passes and
  // one of 3 is refused.
  if (Helper::Stats::getPlayerGearWeightCapacity() < Helper::Stats::getItemGearWeight(*p_Item) + Helper::Stats::getPlayerGearWeight())
  {
    refuse(p_Reason, kEquipRefusedWeight);
    return false;
  }
  return true;
}

bool canUnequipImplant(ItemInstance* p_Item, int32_t* p_Reason)
{
  if (p_Item == nullptr || !p_Item->isEquipped())
    return false;
  const int32_t weight = Helper::Stats::getItemGearWeight(*p_Item);
  // Only a negative weight can block removal, because taking it off raises the worn total: with
  // capacity 10, 9 worn and weight -3, 7 < 9 refuses.
  if (weight < 0 && Helper::Stats::getPlayerGearWeightCapacity() + weight < Helper::Stats::getPlayerGearWeight())
  {
    refuse(p_Reason, kEquipRefusedWeight);
    return false;
  }
  return true;
}

bool tryEquipImplant(ItemInstance* p_Item, int32_t* p_Reason)
{
  if (!canEquipImplant(p_Item, p_Reason))
    return false;
  p_Item->setEquipped(true);
  ++Helper::filledMenuContext()->usedImplantSlots;
  return true;
}

int32_t getImplantSlotCount()
{
  const UINext::MenuContext* context = Helper::filledMenuContext();
  return context != nullptr ? context->implantSlotCount : 0;
}

int32_t getUsedImplantSlots()
{
  const UINext::MenuContext* context = Helper::filledMenuContext();
  return context != nullptr ? context->usedImplantSlots : 0;
}

// Goes negative when more implants are equipped than there are slots: 3 slots with 4 used give -1.
int32_t getFreeImplantSlots() { return getImplantSlotCount() - getUsedImplantSlots(); }
} // namespace Vantrel::VTHelper
