#pragma once
// The player's eight gear slots as the menu reads them (0 weapon, 1 drone module, 2 head,
// 3 body, 4 right arm, 5 left arm, 6 left leg, 7 right leg) and the set bonuses an item type's
// armour set grants, and the gear weight the worn armour pieces and implants carry against the
// capacity the character level and lifting pieces give.

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "VTEquipmentSets.h"
#include "VTNextUIMenuContext.h"

namespace Vantrel::VTHelper
{
inline constexpr Tessel::Foundation::Name32 kGearPieceRightArm{0xaaa4a62fu};
inline constexpr Tessel::Foundation::Name32 kGearPieceLeftArm{0xaaa4a629u};
inline constexpr Tessel::Foundation::Name32 kGearPieceLeftLeg{0x35ffc47bu};
inline constexpr Tessel::Foundation::Name32 kGearPieceRightLeg{0x35ffc481u};

// The item in the slot, or null (a placeholder piece counts as empty).
Tessel::Core::ItemInstance* getEquippedGearItem(uint32_t p_Slot, const UINext::MenuContext& p_Context);
// The buffs of the three- and six-piece bonus rows of the type's item set; outputs without a
// row keep their value. Rows of other piece counts are logged and skipped.
void getGearPiceSetBonuses(const Tessel::Core::ItemType* p_Type, Tessel::Foundation::Name32& p_Half,
                           Tessel::Foundation::Name32& p_Full);
// Whether the armour piece may be put on in place of the replaced one (or null) within the
// player's gear weight capacity: false for no piece or one already worn; a piece too heavy
// writes kEquipRefusedWeight to the reason. The weight change (the piece's weight less the
// replaced one's) is written in either case.
bool canEquipArmorPiece(Tessel::Core::ItemInstance* p_Piece, Tessel::Core::ItemInstance* p_Replaced, int32_t* p_Reason,
                        int32_t* p_WeightChange);
} // namespace Vantrel::VTHelper

namespace Vantrel::Helper::Stats
{
// Over the equipped armour pieces and implants (flags 0x278, not placeholders): the capacity
// is the character level plus every negative weight's size; the weight sums the positive ones.
int32_t getGearWeightCapacity(const Tessel::Core::CharacterStatsComponent* p_Stats,
                              const Tessel::Core::InventoryComponent* p_Inventory);
int32_t getGearWeight(const Tessel::Core::CharacterStatsComponent* p_Stats, const Tessel::Core::InventoryComponent* p_Inventory);
// An armour piece's weight (its weight property, truncated) or an implant's; 0 for others.
int32_t getItemGearWeight(const Tessel::Core::ItemInstance& p_Item);
// The same for the menu context's player (the context is filled first); 0 without a context.
int32_t getPlayerGearWeightCapacity();
int32_t getPlayerGearWeight();
// Capacity less weight.
int32_t getPlayerFreeGearWeight();
} // namespace Vantrel::Helper::Stats
