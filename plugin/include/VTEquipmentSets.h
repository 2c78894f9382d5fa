#pragma once
// The player's three equipment sets: per set, by item type, what the eight gear slots hold
// (0 weapon, 1 drone module, 2 head, 3 body, 4 right arm, 5 left arm, 6 left leg, 7 right leg)
// with the kept item's level, and up to sixteen implants. One set is active. The record is one
// global, made on first use; the save game embeds a copy of its own.

#include "TesselCoreItem.h"
#include "TesselFoundationName32.h"

#include <glm/vec4.hpp>

#include <cstdint>

namespace Vantrel
{
inline constexpr uint32_t kEquipmentSetCount = 3u;
inline constexpr uint32_t kGearSlotCount = 8u;
inline constexpr uint32_t kImplantSetSlotCount = 16u;

// The menu's background tint per set: the video's and the images'.
inline constexpr glm::vec4 kSetVideoTint[kEquipmentSetCount] = {
    {0.600f, 0.678f, 0.643f, 1.000f}, {0.608f, 0.776f, 0.686f, 0.769f}, {0.686f, 0.737f, 0.639f, 1.000f}};
inline constexpr glm::vec4 kSetImageTint[kEquipmentSetCount] = {
    {1.000f, 1.000f, 1.000f, 1.000f}, {0.549f, 1.000f, 0.792f, 1.000f}, {1.000f, 0.729f, 0.647f, 1.000f}};

struct EquipmentSets
{
  EquipmentSets();

  uint8_t activeSet = 0u;
  // Blank: the set leaves the slot empty.
  Tessel::Foundation::Name32 gearItemTypeNames[kEquipmentSetCount][kGearSlotCount];
  // -1 none; tells apart several items of one type in the arm and leg slots.
  int32_t gearItemLevels[kEquipmentSetCount][kGearSlotCount];
  // Blank: a free entry.
  Tessel::Foundation::Name32 implantItemTypeNames[kEquipmentSetCount][kImplantSetSlotCount];

  Tessel::Foundation::Name32* activeImplants() { return implantItemTypeNames[activeSet]; }
};

// Whether the index names one of the three sets; an index beyond them is refused with a log
// line naming the caller.
bool isEquipmentSetIndex(uint32_t p_Set, const char* p_Function);

namespace VTHelper
{
// The global record, made with its initial values on the first call.
EquipmentSets* getEquipmentSets();
// Frees the record (the in-game menu's end); the next call makes a fresh one.
void releaseEquipmentSets();
// Whether a set other than the active one keeps the item: an implant by one of that set's
// implant names, any other item by type name and level in one of its gear slots.
bool isInOtherEquipmentSet(const Tessel::Core::ItemInstance* p_Item);
} // namespace VTHelper
} // namespace Vantrel
