#pragma once
// The process-wide implant totals: a permanent part that the implant modifier pass rebuilds
// from the player's equipped implants, and a timed part that the implant effect pass rebuilds
// every frame from the active implant effects. The energy and stamina rules, the combat rules,
// the skill listener, both main game states and the item data read it; only the two passes
// and the reset operations write it. Game thread only, unlocked.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Tessel::Core
{
class CharacterStatsComponent;
}

namespace Vantrel
{
struct ImplantModifierTotals
{
  static constexpr size_t kFlagCount = 16u;
  // The named entries of Flags.
  static constexpr size_t kBatteryRefillsInjectable = 0u;
  static constexpr size_t kFinisherInjectable = 1u;
  static constexpr size_t kEnergyForHealth = 2u;
  static constexpr size_t kEnemyHudShape = 3u;
  static constexpr size_t kTargetedZoneKept = 4u;
  static constexpr size_t kDirectionalBlockHints = 5u;
  static constexpr size_t kHeartbeatFeedback = 6u;
  // What the floating enemy bar may show: the health details, the super armour and the level.
  static constexpr size_t kShowEnemyHealthDetails = 7u;
  static constexpr size_t kShowEnemySuperArmour = 8u;
  static constexpr size_t kShowEnemyLevel = 9u;
  static constexpr size_t kEarlyHitHalving = 13u;
  static constexpr size_t kArmorLootDoubling = 14u;
  static constexpr size_t kArmorLootBonus = 15u;
  // The weapon kinds whose proficiency the five unsigned sums raise, in their order.
  static constexpr uint8_t kProficiencyWeaponKinds[5] = {0u, 1u, 2u, 6u, 7u};

  // The permanent part.
  float AdditionalHealth = 0.0f;
  float AdditionalStatB = 0.0f;
  float AdditionalStatC = 0.0f;
  float PhysicalDamageBonus = 0.0f;
  float ElementalDamageBonus = 0.0f;
  float StaminaRegenerationBonus = 0.0f;
  float ModifierAc452482 = 0.0f;
  float AdditionalXPGain = 0.0f;
  float HealthRegeneration = 0.0f;
  float StatMultiplier = 1.0f;
  // The relative health change the main game states apply when their heal timer runs out.
  float DelayedHealthChange = 0.0f;
  // Health regained for each counted kill; no implant gives it.
  float KillHealAmount = 0.0f;
  float WeaponProficiencyBonus[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  float Modifier5da03351 = 0.0f;
  float EnergyDecayBonus = 0.0f;
  float EnergyDecayCooldownBonus = 0.0f;
  float EnergyGainModifier = 0.0f;
  float EnergyFloor = 0.0f;
  float EvasionCostModifier = 1.0f;
  // Timed: what the adrenaline rush effects take off the world clocks' speed.
  float TimeScaleOffset = 0.0f;
  float MinEnergyLevel = 0.0f;
  float Modifier182f0cbd = 0.0f;
  float AdditionalDefense = 0.0f;
  // The factor every damage type of the player's hits grows by; no implant gives it.
  float DamageFactor = 0.0f;
  float HealthPerEnergy = 0.0f;
  // How much of a lethal hit a battery absorbs.
  float LethalHitAbsorption = 0.0f;
  std::array<bool, kFlagCount> Flags{};
  // The timed part.
  float TimedEnergyDecayBonus = 0.0f;
  float TimedEnergyDecayCooldownBonus = 0.0f;
  float TimedStaminaRegenerationBonus = 0.0f;
  float TimedHealthPerSecond = 0.0f;
  float TimedPhysicalDamageBonus = 0.0f;
  float TimedElementalDamageBonus = 0.0f;
  // No effect gives these yet; the first two are the physical-defence and defence factors
  // of the player's blocks.
  float PhysicalDefenceFactor = 0.0f;
  float DefenceFactor = 0.0f;
  float TimedReserved[2] = {0.0f, 0.0f};
  // Zeroed by both passes; no implant gives it.
  float TimedTrailer = 0.0f;
  int32_t NonDecayingBatteryCount = 0;
};
static_assert(sizeof(ImplantModifierTotals) == 46u * 4u, "every field of the implant totals is one 32-bit word");

// The one record of the process.
extern ImplantModifierTotals g_ImplantModifierTotals;

// Every field to its reset value (1 for the stat multiplier and the evasion cost, 0 else).
void resetImplantModifierTotals();
// Zeroes the timed part (the effect sums and the four words kept with them).
void clearTimedImplantTotals();
// The permanent totals into the player's stats: the additional health, stamina and energy,
// the stat multiplier, and the non-decaying batteries (with what the player's buffs add) into
// the hard-coded gameplay, which must exist.
void applyImplantModifierTotals(Tessel::Core::CharacterStatsComponent* p_Stats);
// The implants' proficiency bonus of a weapon kind (0 for the kinds no implant raises).
float getImplantWeaponProficiencyBonus(uint8_t p_WeaponKind);
} // namespace Vantrel
