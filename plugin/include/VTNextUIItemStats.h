#pragma once
// The stats of an item at a level as the menu shows them (a weapon's damage, an armour
// piece's protection, an implant's weight, a plan's product and costs, a drone module's skill
// and weapon), and the queries of an item's main values at another level that the gameplay
// states use outside the menu.

#include "TesselCoreItem.h"
#include "VTNextUIMenuContext.h"

#include <cstdint>
#include <cstring>

namespace Vantrel::Helper::Stats
{
enum ItemStatsKind : uint32_t
{
  None = 0u,
  Weapon = 1u,
  Armor = 2u,
  Implant = 3u,
  ConstructionPlan = 4u,
  DroneModule = 5u,
};

inline constexpr uint32_t kItemStatsWords = 25u;
inline constexpr float kWeaponCategoryDamageFactors[10] = {1.12f, 1.01f, 0.61f, 0.87f, 1.17f,
                                                           1.01f, 0.81f, 1.7f,  1.25f, 1.16f};
inline constexpr int32_t kWeaponCategorySpeedClasses[10] = {3, 3, 2, 2, 4, 3, 2, 4, 3, 4};

// 25 words; the meaning of words 3..24 depends on the kind (word 2). Integer words and float
// words share the storage, as the menu's widgets read them.
struct ItemStats
{
  uint32_t words[kItemStatsWords] = {};

  void clear() { std::memset(words, 0, sizeof(words)); }
  uint32_t kind() const { return words[2]; }
  int32_t getInt(uint32_t p_Word) const { return static_cast<int32_t>(words[p_Word]); }
  void setInt(uint32_t p_Word, int32_t p_Value) { words[p_Word] = static_cast<uint32_t>(p_Value); }
  float getFloat(uint32_t p_Word) const
  {
    float value = 0.0f;
    std::memcpy(&value, &words[p_Word], sizeof(value));
    return value;
  }
  void setFloat(uint32_t p_Word, float p_Value) { std::memcpy(&words[p_Word], &p_Value, sizeof(p_Value)); }
};

// 1 up to t1, 2 up to t2, 3 up to t3, 4 below t4, else 5.
int32_t getFiveStepClass(float p_Value, float p_T1, float p_T2, float p_T3, float p_T4);
// 2 up to low, 3 between, 4 from high; negated when asked.
int32_t getThreeStepClass(float p_Value, float p_Low, float p_High, bool p_Negated);

// The stat block of the type at the level (the instance, when given, supplies its own
// weapon values and its current level in word 1).
void populateItemStats(const Tessel::Core::ItemInstance* p_Item, const Tessel::Core::ItemType* p_Type, int32_t p_Level,
                       ItemStats& p_Stats, int32_t p_Playthrough);
void populateItemStatsOfInstance(const Tessel::Core::ItemInstance* p_Item, ItemStats& p_Stats, int32_t p_Playthrough);

// The block as if the instance had the level (the instance's level is restored): main value
// word 14 / 7, second value word 15. False, outputs untouched, without an instance.
bool getItemStatsAtLevel(Tessel::Core::ItemInstance* p_Item, int32_t p_Level, int32_t& p_Main, int32_t& p_Second);
// Main value word 14, and the first positive of words 9..12 with its index 0..3 (the
// elemental value 0, index untouched, when none is positive).
bool getItemElementStatsAtLevel(Tessel::Core::ItemInstance* p_Item, int32_t p_Level, int32_t& p_Main, int32_t& p_Element,
                                int32_t& p_ElementIndex);
// The player's carried tech scrap, truncated.
int32_t getCurrentExperience(UINext::MenuContext& p_Context);

// The player's combat attributes as the menu shows them.
struct PlayerStatusAttributes
{
  float impact = 0.0f;
  float attackSpeed = 0.0f;
  int32_t physicalDamage = 0;
  int32_t fireDamage = 0;
  int32_t poisonDamage = 0;
  int32_t electricDamage = 0;
  int32_t nanoDamage = 0;
  int32_t fireDefense = 0;
  int32_t poisonDefense = 0;
  int32_t electricDefense = 0;
  int32_t nanoDefense = 0;
  int32_t defense = 0;
  // Never below 0.
  float energyGain = 0.0f;
};
// From the worn weapon and armour pieces, the equipped implants' totals and the buffs.
void populatePlayerStatusAttributes(PlayerStatusAttributes& p_Attributes);
} // namespace Vantrel::Helper::Stats
