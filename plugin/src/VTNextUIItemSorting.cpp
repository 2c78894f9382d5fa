#include "VTNextUIItemSorting.h"

#include "TesselCoreLog.h"
#include "TesselFoundationAssert.h"
#include "VTDroneModuleItemData.h"
#include "VTImplantItemData.h"
#include "VTNextUIItemStats.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUITextFormat.h"
#include "VTNextUITradeRules.h"
#include "VTWeaponItemData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace Vantrel::Helper::Sorting
{
using Tessel::Core::ItemInstance;
using Tessel::Core::ItemType;
using Tessel::Core::ItemTypeAdditionalData;

namespace
{
constexpr const char* kIconNames[kSortModeCount] = {
    "sort_name",       "sort_newest",    "sort_tier",         "sort_name",        "sort_damage",
    "sort_weapon_type", "sort_energy_gain", "sort_tier",      "sort_armor",       "sort_stability",
    "sort_quest_type", "sort_quest_state", "sort_sell_value", "sort_drone_consumption",
    "sort_power_consumption", "sort_fav"};

constexpr uint32_t kTitleIds[kSortModeCount] = {0x4f24cddau, 0x07697e31u, 0x6a362c71u, 0x211fd297u,
                                                0x7b7a881eu, 0xf367c02eu, 0x65202707u, 0xc4564626u,
                                                0x261c1e91u, 0xc98268dau, 0x362a2346u, 0x43c256e5u,
                                                0x66dd9562u, 0x2f23aad9u, 0x97909e12u, 0x85c09e08u};

using Comparator = bool (*)(const ItemInstance*, const ItemInstance*);

const ItemTypeAdditionalData* typeData(const ItemInstance* p_Item)
{
  return p_Item->getItemType()->getAdditionalData().getLive();
}

template <typename T>
const T* typeDataAs(const ItemTypeAdditionalData* p_Data)
{
  return p_Data != nullptr && p_Data->getTypeName() == T::getStaticTypeName() ? static_cast<const T*>(p_Data) : nullptr;
}

int32_t playthrough()
{
  UINext::MenuContext* context = UINext::getMenuContext();
  if (context == nullptr)
    return 0;
  ensureGameObjectCache(*context);
  return context->playthroughNumber;
}

void statsOf(const ItemInstance* p_Item, Stats::ItemStats& p_Stats, int32_t p_Playthrough)
{
  Stats::populateItemStats(p_Item, p_Item->getItemType(), p_Item->getItemLevel(), p_Stats, p_Playthrough);
}

String lowerCaseName(const ItemInstance* p_Item)
{
  String text = getLocalizedString(p_Item->getItemType()->getDescriptiveName(), kInterfaceTable);
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

Comparator comparatorOf(uint32_t p_Mode)
{
  switch (p_Mode)
  {
  case SortByName:
    return compareByName;
  case SortNewest:
  case SortByQuestType:
    return compareNewest;
  case SortByLevel:
    return compareByLevel;
  case SortBySetName:
    return compareBySetName;
  case SortByDamage:
  case SortByArmor:
    return compareByMainStat;
  case SortByWeaponType:
    return compareByWeaponType;
  case SortByEnergyGain:
    return compareByEnergyGain;
  case SortByTier:
  case SortByQuestState:
    return compareByTypeLevel;
  case SortByStability:
    return compareByStability;
  case SortBySellValue:
    return compareBySellValue;
  case SortByDroneConsumption:
    return compareByDroneConsumption;
  case SortByPowerConsumption:
    return compareByPowerConsumption;
  case SortByFavourite:
    return compareByFavourite;
  default:
    return nullptr;
  }
}

// A bottom-up merge sort: stable, and safe with comparators that leave null entries
// unordered against everything (no strict weak ordering, which the library sorts require).
void stableSort(ItemList& p_Items, Comparator p_Before)
{
  const size_t count = p_Items.size();
  ItemList buffer(count);
  for (size_t width = 1u; width < count; width *= 2u)
  {
    for (size_t left = 0u; left < count; left += 2u * width)
    {
      const size_t middle = std::min(left + width, count);
      const size_t right = std::min(left + 2u * width, count);
      size_t i = left;
      size_t j = middle;
      size_t out = left;
      while (i < middle && j < right)
        buffer[out++] = p_Before(p_Items[j], p_Items[i]) ? p_Items[j++] : p_Items[i++];
      while (i < middle)
        buffer[out++] = p_Items[i++];
      while (j < right)
        buffer[out++] = p_Items[j++];
    }
    p_Items.swap(buffer);
  }
}

// The eight quest groups by (q, s); -1 outside them.
int questGroup(const ItemInstance* p_Item)
{
  if (p_Item == nullptr)
    return -1;
  const ItemType* type = p_Item->getItemType();
  const float level = std::max(static_cast<float>(p_Item->getItemLevel()), static_cast<float>(type->getItemLevel()));
  const int32_t q = static_cast<int32_t>(level);
  const uint32_t s = type->getSellValue();
  static constexpr int32_t kGroups[4][2] = {{3, 1}, {2, 0}, {5, 4}, {7, 6}}; // [q - 1][s]: group - 1
  if (q < 1 || q > 4 || s > 1u)
    return -1;
  return kGroups[q - 1][s];
}

void regroupQuestItems(ItemList& p_Items)
{
  ItemList groups[8];
  ItemList invalid;
  for (ItemInstance* item : p_Items)
  {
    const int group = questGroup(item);
    if (group < 0)
    {
      TESSEL_FATAL_FAIL("invalid quest item");
      // Kept behind the groups, so nothing leaves the list.
      invalid.push_back(item);
      continue;
    }
    groups[group].push_back(item);
  }
  p_Items.clear();
  for (const ItemList& group : groups)
    p_Items.insert(p_Items.end(), group.begin(), group.end());
  p_Items.insert(p_Items.end(), invalid.begin(), invalid.end());
}
} // namespace

const char* getSortModeIconName(uint32_t p_Bit)
{
  return p_Bit < kSortModeCount ? kIconNames[p_Bit] : "";
}

Name32 getSortModeTitleId(uint32_t p_Bit)
{
  return p_Bit < kSortModeCount ? Name32(kTitleIds[p_Bit]) : Name32::Blank;
}

void sortItemArray(ItemList& p_Items, uint32_t p_Mode)
{
  const Comparator before = comparatorOf(p_Mode);
  if (before == nullptr)
  {
    Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, __func__, __LINE__, 3,
                                                          "Sorting Function not implemented yet!");
    return;
  }
  if (p_Mode == SortNewest || p_Mode == SortByQuestType)
    std::reverse(p_Items.begin(), p_Items.end());
  stableSort(p_Items, before);
  if (p_Mode == SortByQuestType)
    regroupQuestItems(p_Items);
}

bool compareByName(const ItemInstance* p_A, const ItemInstance* p_B)
{
  if (p_A == nullptr || p_B == nullptr)
    return false;
  return lowerCaseName(p_A) < lowerCaseName(p_B);
}

bool compareNewest(const ItemInstance* p_A, const ItemInstance* p_B)
{
  if (p_A == nullptr || p_B == nullptr || p_B->isEquipped())
    return false;
  if (p_A->isEquipped())
    return true;
  return p_A->getAcquisitionStamp() > p_B->getAcquisitionStamp();
}

bool compareByLevel(const ItemInstance* p_A, const ItemInstance* p_B)
{
  return p_A != nullptr && p_B != nullptr && p_A->getItemLevel() > p_B->getItemLevel();
}

bool compareBySetName(const ItemInstance* p_A, const ItemInstance* p_B)
{
  if (p_A == nullptr || p_B == nullptr)
    return false;
  return p_A->getItemType()->getItemSetName().toString() < p_B->getItemType()->getItemSetName().toString();
}

bool compareByMainStat(const ItemInstance* p_A, const ItemInstance* p_B)
{
  if (p_A == nullptr || p_B == nullptr)
    return false;
  const int32_t run = playthrough();
  Stats::ItemStats a;
  Stats::ItemStats b;
  statsOf(p_A, a, run);
  statsOf(p_B, b, run);
  switch (a.kind())
  {
  case Stats::Weapon:
  case Stats::Armor:
    return a.getInt(14) > b.getInt(14);
  case Stats::DroneModule:
    return a.getInt(9) > b.getInt(9);
  default:
    return a.getInt(1) > b.getInt(1);
  }
}

bool compareByWeaponType(const ItemInstance* p_A, const ItemInstance* p_B)
{
  if (p_A == nullptr || p_B == nullptr)
    return false;
  const ItemTypeAdditionalData* a = typeData(p_A);
  const ItemTypeAdditionalData* b = typeData(p_B);
  if (a == nullptr || b == nullptr)
    return false;
  const auto category = [](const ItemTypeAdditionalData* p_Data) -> uint8_t {
    const ItemDataWeapon* weapon = typeDataAs<ItemDataWeapon>(p_Data);
    return weapon != nullptr ? weapon->getDesc().WeaponType : 0u;
  };
  return category(a) < category(b);
}

bool compareByEnergyGain(const ItemInstance* p_A, const ItemInstance* p_B)
{
  if (p_A == nullptr || p_B == nullptr)
    return false;
  const int32_t run = playthrough();
  Stats::ItemStats a;
  Stats::ItemStats b;
  statsOf(p_A, a, run);
  statsOf(p_B, b, run);
  return a.getFloat(16) > b.getFloat(16);
}

bool compareByTypeLevel(const ItemInstance* p_A, const ItemInstance* p_B)
{
  return p_A != nullptr && p_B != nullptr && p_A->getItemType()->getItemLevel() < p_B->getItemType()->getItemLevel();
}

bool compareByStability(const ItemInstance* p_A, const ItemInstance* p_B)
{
  if (p_A == nullptr || p_B == nullptr)
    return false;
  const int32_t run = playthrough();
  Stats::ItemStats a;
  Stats::ItemStats b;
  statsOf(p_A, a, run);
  statsOf(p_B, b, run);
  return a.getInt(16) > b.getInt(16);
}

bool compareBySellValue(const ItemInstance* p_A, const ItemInstance* p_B)
{
  if (p_A == nullptr || p_B == nullptr)
    return false;
  return VTHelper::getBuyPrice(p_A, p_A->getItemLevel()) < VTHelper::getBuyPrice(p_B, p_B->getItemLevel());
}

bool compareByDroneConsumption(const ItemInstance* p_A, const ItemInstance* p_B)
{
  if (p_A == nullptr || p_B == nullptr)
    return false;
  const ItemTypeAdditionalData* a = typeData(p_A);
  const ItemTypeAdditionalData* b = typeData(p_B);
  if (a == nullptr || b == nullptr)
    return false;
  const auto consumption = [](const ItemTypeAdditionalData* p_Data) -> uint32_t {
    const ItemDataDroneModule* module = typeDataAs<ItemDataDroneModule>(p_Data);
    return module != nullptr ? module->getDesc().DroneSkillRequiredAmmo : 0u;
  };
  return consumption(a) < consumption(b);
}

bool compareByPowerConsumption(const ItemInstance* p_A, const ItemInstance* p_B)
{
  if (p_A == nullptr || p_B == nullptr)
    return false;
  const auto key = [](const ItemInstance* p_Item) -> int32_t {
    const ItemDataImplant* implant = typeDataAs<ItemDataImplant>(typeData(p_Item));
    return implant != nullptr ? implant->getDesc().PowerConsumption : 0;
  };
  return key(p_A) < key(p_B);
}

bool compareByFavourite(const ItemInstance* p_A, const ItemInstance* p_B)
{
  if (p_A == nullptr || p_B == nullptr)
    return false;
  const auto favourite = [](const ItemInstance* p_Item) { return p_Item->isFavorite() && !p_Item->isEquipped(); };
  return favourite(p_A) && !favourite(p_B);
}
} // namespace Vantrel::Helper::Sorting
