/*
 * Keeps one shared record of the items in each equipment set and answers whether an item belongs
 * to a set other than the active one. The record is built on first request, so a query after
 * releaseEquipmentSets starts from a freshly constructed one.
 */
#include "VTEquipmentSets.h"

#include "TesselCoreLog.h"
#include "VTNextUITradeRules.h"

#include <algorithm>
#include <memory>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
std::unique_ptr<EquipmentSets> g_EquipmentSets;
} // namespace

EquipmentSets::EquipmentSets()
{
  // Level -1 keeps an unfilled slot from matching an item of level 0 or above.
  for (auto& set : gearItemLevels)
    std::fill(std::begin(set), std::end(set), -1);
}

bool isEquipmentSetIndex(uint32_t p_Set, const char* p_Function)
{
  if (p_Set < kEquipmentSetCount)
    return true;
  LogManager::getDefaultLog()->logMessage(__FILE__, p_Function, __LINE__, 3,
                                          "Equipment set " + Tessel::Foundation::String(std::to_string(p_Set).c_str()) +
                                              " does not exist; only sets 0 to 2 do");
  return false;
}

EquipmentSets* VTHelper::getEquipmentSets()
{
  if (!g_EquipmentSets)
    g_EquipmentSets = std::make_unique<EquipmentSets>();
  return g_EquipmentSets.get();
}

void VTHelper::releaseEquipmentSets() { g_EquipmentSets.reset(); }

bool VTHelper::isInOtherEquipmentSet(const ItemInstance* p_Item)
{
  if (p_Item == nullptr)
    return false;
  const EquipmentSets& sets = *getEquipmentSets();
  const uint32_t flags = p_Item->getItemType()->getItemFlags();
  // An item with both flags is compared as gear, not as an implant.
  const bool implant = (flags & kItemFlagImplant) != 0u && (flags & kItemFlagTieredMaterial) == 0u;
  const Name32 name = p_Item->getItemTypeName();
  for (uint32_t set = 0u; set < kEquipmentSetCount; ++set)
  {
    if (set == sets.activeSet)
      continue;
    if (implant)
    {
      // Implants match by name alone, in whichever slot, whatever their level.
      const Name32* implants = sets.implantItemTypeNames[set];
      if (std::find(implants, implants + kImplantSetSlotCount, name) != implants + kImplantSetSlotCount)
        return true;
      continue;
    }
    for (uint32_t slot = 0u; slot < kGearSlotCount; ++slot)
    {
      // Gear must match name and level in the same slot: a level 12 item is not found where the
      // set records level 10.
      if (sets.gearItemTypeNames[set][slot] == name && sets.gearItemLevels[set][slot] == p_Item->getItemLevel())
        return true;
    }
  }
  return false;
}
} // namespace Vantrel
