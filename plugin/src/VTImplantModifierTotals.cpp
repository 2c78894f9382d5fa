/*
 * Keeps one shared set of implant modifier sums and hands them to the game. The sums can be reset
 * as a whole or cleared for the timed share alone. The apply step copies them into a character's
 * stats and the gameplay object, so a changed sum reaches those only when it runs again.
 */
#include "VTImplantModifierTotals.h"
#include "VTGameplay.h"

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"

#include <algorithm>

namespace Vantrel
{
ImplantModifierTotals g_ImplantModifierTotals;

void resetImplantModifierTotals()
{
  g_ImplantModifierTotals = ImplantModifierTotals();
}

void clearTimedImplantTotals()
{
  ImplantModifierTotals& totals = g_ImplantModifierTotals;
  totals.TimedEnergyDecayBonus = 0.0f;
  totals.TimedEnergyDecayCooldownBonus = 0.0f;
  totals.TimedStaminaRegenerationBonus = 0.0f;
  totals.TimedHealthPerSecond = 0.0f;
  totals.TimedPhysicalDamageBonus = 0.0f;
  totals.TimedElementalDamageBonus = 0.0f;
  // These two have no Timed prefix but are cleared along with the timed sums.
  totals.PhysicalDefenceFactor = 0.0f;
  totals.DefenceFactor = 0.0f;
  std::fill(std::begin(totals.TimedReserved), std::end(totals.TimedReserved), 0.0f);
}

void applyImplantModifierTotals(Tessel::Core::CharacterStatsComponent* p_Stats)
{
  HardCodedGameplay* gameplay = HardCodedGameplay::getInstance();
  if (p_Stats == nullptr)
    return;
  const ImplantModifierTotals& totals = g_ImplantModifierTotals;
  // The casts drop the fraction: a sum of 12.9 adds 12.
  p_Stats->setAdditionalHealth(static_cast<int32_t>(totals.AdditionalHealth));
  p_Stats->m_AdditionalStamina = static_cast<int32_t>(totals.AdditionalStatB);
  p_Stats->m_AdditionalEnergy = static_cast<int32_t>(totals.AdditionalStatC);
  int32_t extra = 0;
  Tessel::Core::BuffManager::calculateNonDecayingBatteryCount(p_Stats->getGameObject(), extra);
  gameplay->m_NonDecayingBatteryCount = totals.NonDecayingBatteryCount + extra;
  p_Stats->m_StatMultiplier = totals.StatMultiplier;
}

float getImplantWeaponProficiencyBonus(uint8_t p_WeaponKind)
{
  // Kinds and bonuses are parallel arrays, so their order must match; an unlisted kind gets 0.
  for (size_t i = 0u; i < std::size(ImplantModifierTotals::kProficiencyWeaponKinds); ++i)
  {
    if (ImplantModifierTotals::kProficiencyWeaponKinds[i] == p_WeaponKind)
      return g_ImplantModifierTotals.WeaponProficiencyBonus[i];
  }
  return 0.0f;
}
} // namespace Vantrel
