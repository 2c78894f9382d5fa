#pragma once
// The crafting transactions behind the construct and upgrade pages: loose material items
// folded into the material table, a construction paid in tech scrap and materials, an upgrade
// by one level, and the level and armour-set rules they rest on.

#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "VTNextUIMenuContext.h"

#include <cstdint>

namespace Vantrel::VTHelper
{
// The quest and its Bool variable that remember that the player has built or upgraded an item.
inline constexpr Tessel::Foundation::Name32 kConstructionQuest{0xba165b34u};
inline constexpr Tessel::Foundation::Name32 kItemConstructedVariable{0xd727835eu};

// Folds the player's loose material items (material flag and a gear category) into the
// material table by category and tier, worth material value x quantity each, and removes
// them; true when some tier was credited at least 1.
bool consolidateMaterialItems();
// Builds one product of the plan: pays tech scrap and materials, adds the product at its
// level and tells the scripted gameplay; false, with nothing changed, when it is not possible.
bool constructItem(UINext::MenuContext* p_Context, Tessel::Core::ItemInstance* p_Plan);
// Raises the item by one level (to the playthrough's entry level at least): pays, announces
// it and, at the cap, queues the weapon-maxed or armour-set-maxed event on the player.
bool upgradeItem(UINext::MenuContext* p_Context, Tessel::Core::ItemInstance* p_Item);
// Whether one more level stays within the playthrough's level cap.
bool isUpgradeWithinCap(const Tessel::Core::ItemInstance* p_Item, int32_t p_Playthrough);
// "Not enough materials", with no icon, for 5 s.
void notifyNotEnoughMaterials();
} // namespace Vantrel::VTHelper
