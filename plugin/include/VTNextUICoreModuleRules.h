#pragma once
// The character progression behind the core module: the price of the next character level
// and the core points it gives, how core points are spread over health, stamina and energy
// within the limits of the game scripts, the paid reset of the core points, and moving
// carried tech scrap (the player's experience) into the bank. The numbers come from the
// game scripts by name; a function the scripts lack counts as 0. A rule whose stats or data
// component is gone changes nothing and says so in the log.

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCorePtr.h"
#include "TesselFoundationName32.h"

#include <cstdint>

namespace Vantrel::VTHelper
{
using StatsRef = Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent>;
using DataRef = Tessel::Core::WeakPtr<Tessel::Core::GenericDataComponent>;

enum class CoreAttribute : uint8_t
{
  Health = 0,
  Stamina = 1,
  Energy = 2,
};

// The player's core-point variables.
inline constexpr Tessel::Foundation::Name32 pointsInHealth{0xe9d60f08u};
inline constexpr Tessel::Foundation::Name32 pointsInStamina{0x4449cd43u};
inline constexpr Tessel::Foundation::Name32 pointsInEnergy{0xc7a2df34u};
inline constexpr Tessel::Foundation::Name32 basePointsInHealth{0xbeac8c80u};
inline constexpr Tessel::Foundation::Name32 basePointsInStamina{0x228aadcbu};
inline constexpr Tessel::Foundation::Name32 basePointsInEnergy{0x9c795cacu};
inline constexpr Tessel::Foundation::Name32 earnedCorePoints{0x4c6f4fc1u};
inline constexpr Tessel::Foundation::Name32 bonusCorePoints{0x580e575bu};
inline constexpr Tessel::Foundation::Name32 kHealingEfficiency{0x9a82cd43u};

// The game script functions of the progression.
inline constexpr Tessel::Foundation::Name32 calculateLevelUpCost{0xeae61d13u};
inline constexpr Tessel::Foundation::Name32 calculateCorePointsForLevel{0xda2415ffu};
inline constexpr Tessel::Foundation::Name32 calculateHealthBonus{0x5d3a20f9u};
inline constexpr Tessel::Foundation::Name32 calculateStaminaBonus{0xbbdb3792u};
inline constexpr Tessel::Foundation::Name32 calculateEnergyBonus{0x3b06f125u};
inline constexpr Tessel::Foundation::Name32 calculateMaxHealthBonus{0xac46df31u};
inline constexpr Tessel::Foundation::Name32 calculateMaxStaminaBonus{0xee36075au};
inline constexpr Tessel::Foundation::Name32 calculateMaxEnergyPoints{0x8a13af5du};
inline constexpr Tessel::Foundation::Name32 calculateNextEnergyStep{0x50f10b99u};
inline constexpr Tessel::Foundation::Name32 calculateEnergyStepDown{0x78a861e2u};

inline constexpr int32_t kCoreResetPrice = 500;
// The share of the carried scrap by which the bank transfer speeds up per frame, and its cap
// in scrap per second.
inline constexpr double kTransferRateGrowth = 0.01;
inline constexpr double kTransferRateCap = 100000.0;

// The variables of one attribute: its points, its lowest points and the script of its bonus.
struct CoreAttributeNames
{
  Tessel::Foundation::Name32 points;
  Tessel::Foundation::Name32 basePoints;
  Tessel::Foundation::Name32 bonusScript;
  const char* maximumGlobal;
};
const CoreAttributeNames& getCoreAttributeNames(CoreAttribute p_Attribute);

// A game script function by name: none, one or two integer arguments; 0 when the scripts lack
// it (reported by the scripting environment) or there are no scripts.
int32_t callProgressionScript(Tessel::Foundation::Name32 p_Function);
int32_t callProgressionScript(Tessel::Foundation::Name32 p_Function, int32_t p_Argument);
int32_t callProgressionScript(Tessel::Foundation::Name32 p_Function, int32_t p_First, int32_t p_Second);
// An integer global of the game scripts (a number rounded to the nearest); 0 when missing.
int32_t readProgressionGlobal(const char* p_Global);

int32_t getLevelUpCost(const StatsRef& p_Stats);
bool canAffordLevelUp(const StatsRef& p_Stats);
// Buys one level: the bank pays first, the carried pool the rest; the earned core points grow
// by the new level's points and a new implant slot is announced. Refused (false, nothing
// changed) when the total tech scrap does not cover the price.
bool levelUpCharacter(const StatsRef& p_Stats, const DataRef& p_Data);

int32_t getAvailableCorePoints(const DataRef& p_Data);
int32_t getAttributePoints(const DataRef& p_Data, CoreAttribute p_Attribute);
int32_t getAttributeBasePoints(const DataRef& p_Data, CoreAttribute p_Attribute);
// The attribute's bonus script with points and base points.
int32_t getAttributeBonus(const DataRef& p_Data, CoreAttribute p_Attribute, int32_t p_Points);
// Whether the points may change by the delta: between the base points and the scripts'
// maximum, and (for an increase) covered by the free core points.
bool canChangeAttributePoints(const DataRef& p_Data, CoreAttribute p_Attribute, int32_t p_Delta);
bool canChangeHealthPoints(const DataRef& p_Data, int32_t p_Delta);
bool canChangeStaminaPoints(const DataRef& p_Data, int32_t p_Delta);
bool canChangeEnergyPoints(const DataRef& p_Data, int32_t p_Delta);
int32_t getEnergyStepUp(const DataRef& p_Data);
int32_t getEnergyStepDown(const DataRef& p_Data);
// Stores the points and sets the stats' combined value of the attribute to its base stat plus
// the bonus.
void applyAttributePoints(CoreAttribute p_Attribute, int32_t p_Points, const StatsRef& p_Stats, const DataRef& p_Data);

// Pays the core reset (the bank first) and sets the energy back to the base intelligence;
// false, nothing paid, when the total tech scrap is below the price.
bool payCoreReset(const StatsRef& p_Stats);

// One frame of the held bank transfer: at least 1 and at most the carried scrap moves, faster
// the longer the hold runs (the caller keeps the rate); false when nothing is carried.
bool transferTechScrapToBank(const StatsRef& p_Stats, float p_FrameSeconds, float& p_Rate);
} // namespace Vantrel::VTHelper

namespace Vantrel::Helper::Stats
{
// Moves all carried tech scrap into the bank at once.
void bankExperience(const Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent>& p_Stats);
} // namespace Vantrel::Helper::Stats
