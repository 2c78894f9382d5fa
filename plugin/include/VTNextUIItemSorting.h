#pragma once
// The sort modes of the item grid: one bit each, with the icon and title the grid shows for
// it, and the ordering of an item list by one mode. A page offers per filter a mask of these
// bits; the grid passes the chosen one.

#include "TesselCoreItem.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <vector>

namespace Vantrel::Helper::Sorting
{
using Tessel::Foundation::Name32;

enum ItemSortMode : uint32_t
{
  SortByName = 0x1u,
  SortNewest = 0x2u,
  SortByLevel = 0x4u,
  SortBySetName = 0x8u,
  SortByDamage = 0x10u,
  SortByWeaponType = 0x20u,
  SortByEnergyGain = 0x40u,
  SortByTier = 0x80u,
  SortByArmor = 0x100u,
  SortByStability = 0x200u,
  SortByQuestType = 0x400u,
  SortByQuestState = 0x800u,
  SortBySellValue = 0x1000u,
  SortByDroneConsumption = 0x2000u,
  SortByPowerConsumption = 0x4000u,
  SortByFavourite = 0x8000u,
};

inline constexpr uint32_t kSortModeCount = 16u;

// Indexed by the bit number of the mode; bits 16..31 have no mode (empty name, blank id).
const char* getSortModeIconName(uint32_t p_Bit);
Name32 getSortModeTitleId(uint32_t p_Bit);

using ItemList = std::vector<Tessel::Core::ItemInstance*>;

// Orders the list by the one-bit mode, stably; null (spacing) entries are ordered against
// nothing. Any other mode is logged and leaves the list as it was.
void sortItemArray(ItemList& p_Items, uint32_t p_Mode);

// The comparators: true when a goes before b; false when either is null.
bool compareByName(const Tessel::Core::ItemInstance* p_A, const Tessel::Core::ItemInstance* p_B);
bool compareNewest(const Tessel::Core::ItemInstance* p_A, const Tessel::Core::ItemInstance* p_B);
bool compareByLevel(const Tessel::Core::ItemInstance* p_A, const Tessel::Core::ItemInstance* p_B);
bool compareBySetName(const Tessel::Core::ItemInstance* p_A, const Tessel::Core::ItemInstance* p_B);
bool compareByMainStat(const Tessel::Core::ItemInstance* p_A, const Tessel::Core::ItemInstance* p_B);
bool compareByWeaponType(const Tessel::Core::ItemInstance* p_A, const Tessel::Core::ItemInstance* p_B);
bool compareByEnergyGain(const Tessel::Core::ItemInstance* p_A, const Tessel::Core::ItemInstance* p_B);
bool compareByTypeLevel(const Tessel::Core::ItemInstance* p_A, const Tessel::Core::ItemInstance* p_B);
bool compareByStability(const Tessel::Core::ItemInstance* p_A, const Tessel::Core::ItemInstance* p_B);
bool compareBySellValue(const Tessel::Core::ItemInstance* p_A, const Tessel::Core::ItemInstance* p_B);
bool compareByDroneConsumption(const Tessel::Core::ItemInstance* p_A, const Tessel::Core::ItemInstance* p_B);
bool compareByPowerConsumption(const Tessel::Core::ItemInstance* p_A, const Tessel::Core::ItemInstance* p_B);
bool compareByFavourite(const Tessel::Core::ItemInstance* p_A, const Tessel::Core::ItemInstance* p_B);
} // namespace Vantrel::Helper::Sorting
