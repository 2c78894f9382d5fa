#pragma once
// Whether the player may put an implant on or take it off, and the implant slots the menu
// context keeps: every implant needs a free slot, and what it weighs must fit the gear weight
// capacity (an implant of negative weight lifts the capacity, so it may only come off while
// the rest still fits).

#include "TesselCoreItem.h"
#include "VTNextUIMenuContext.h"

#include <cstdint>

namespace Vantrel
{
// Recounts the context's used implant slots from the equipped implants of the player's
// inventory; more than the unlocked slots is logged and tolerated.
void updateUsedImplantSlots(UINext::MenuContext& p_Context);
} // namespace Vantrel

namespace Vantrel::VTHelper
{
// Reasons a check writes to its caller's reason word (left untouched when allowed).
inline constexpr int32_t kEquipRefusedWeight = 1;
inline constexpr int32_t kEquipRefusedNoSlot = 2;

// False without a reason for no implant or one already worn (and without a menu context).
bool canEquipImplant(Tessel::Core::ItemInstance* p_Item, int32_t* p_Reason = nullptr);
// False without a reason for no implant or one not worn.
bool canUnequipImplant(Tessel::Core::ItemInstance* p_Item, int32_t* p_Reason = nullptr);
// Equips the implant when the check allows and counts its slot; the equipment set and the
// implant modifiers are left to the caller.
bool tryEquipImplant(Tessel::Core::ItemInstance* p_Item, int32_t* p_Reason);

// The menu context's slot counts (the context filled first); 0 without a context.
int32_t getImplantSlotCount();
int32_t getUsedImplantSlots();
int32_t getFreeImplantSlots();
} // namespace Vantrel::VTHelper
