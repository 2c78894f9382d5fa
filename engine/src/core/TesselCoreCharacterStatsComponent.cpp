/*
 * Keeps a character's health, mana and stamina as shares of 1 and changes them over time and by
 * blows. update spends the time gathered since the last step on regeneration, healing and lasting
 * damage, then calls refreshStats; onAffectedBySkillMessage turns the striker's gear damage into a
 * loss of whole health points. serialize carries the stored values both ways.
 */
#include "TesselCoreCharacterStatsComponent.h"

#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreSerializer.h"

#include <cmath>

namespace Tessel::Core
{
void CharacterStatsComponent::serialize(Serializer& p_Serializer)
{
  // The locals carry the current values out when writing. When reading they take in all six values
  // before the check, so a refused assignment changes nothing here.
  float health = m_Health;
  float mana = m_Mana;
  float stamina = m_Stamina;
  uint32_t level = m_CharacterLevel;
  float experience = m_Experience;
  float modifier = m_XPGainModifier;
  p_Serializer.serializeF32(health);
  p_Serializer.serializeF32(mana);
  p_Serializer.serializeF32(stamina);
  p_Serializer.serializeU32(level);
  p_Serializer.serializeF32(experience);
  p_Serializer.serializeF32(modifier);
  if (!p_Serializer.isReading() || !mayAssign(p_Serializer))
    return;
  m_Health = health;
  m_Mana = mana;
  m_Stamina = stamina;
  m_CharacterLevel = level;
  m_Experience = experience;
  m_XPGainModifier = modifier;
}

uint32_t CharacterStatsComponent::getCharacterKind() const
{
  const CharacterStatsBlueprint* blueprint = getCharacterStatsBlueprint();
  return blueprint != nullptr ? blueprint->getCharacterKind() : 0u;
}

void CharacterStatsComponent::update(void*)
{
  ++m_StatsUpdates;
  // A time that is negative, infinite or not a number counts as no time; the stored time is then
  // zeroed so that it is not spent twice.
  const float seconds = std::isfinite(m_TimeSinceLastUpdate) ? std::max(m_TimeSinceLastUpdate, 0.0f) : 0.0f;
  m_TimeSinceLastUpdate = 0.0f;
  if (seconds > 0.0f)
  {
    const bool alive = m_Health > 0.0f;
    // The rate is in points per second and health is a share, hence the division: 50 points for
    // 0.5 seconds at a maximum of 1000 add 0.025.
    if (alive && m_RegenerateHealth && m_HealthRegeneration && m_RegenerateHealthValue > 0.0f && m_MaxHealth > 0)
      m_Health = std::min(m_Health + m_RegenerateHealthValue * seconds / static_cast<float>(m_MaxHealth), 1.0f);
    if (m_StaminaRegeneration && m_RegenerateStamina && m_RegenerateStaminaValue > 0.0f)
      m_Stamina = std::min(m_Stamina + m_RegenerateStaminaValue * seconds, 1.0f);
    if (m_ManaRegeneration && m_RegenerateMana > 0.0f)
    {
      // Mana regenerates up to this share at most; mana already above it is left alone, not cut
      // down.
      const float limit = m_MaxRegeneration > 0.0f ? std::min(m_MaxRegeneration, 1.0f) : 1.0f;
      if (m_Mana < limit)
        m_Mana = std::min(m_Mana + m_RegenerateMana * seconds, limit);
    }
    if (alive && m_HealOverTimeSeconds > 0.0f && m_HealOverTimeAmount > 0.0f && m_MaxHealth > 0)
    {
      // The healing left is spread evenly over the seconds left: 100 points over 2 seconds give 25
      // in a step of 0.5, leaving 75 for 1.5 seconds, the same rate.
      const float share = std::min(seconds, m_HealOverTimeSeconds) / m_HealOverTimeSeconds;
      const float healed = m_HealOverTimeAmount * share;
      m_Health = std::min(m_Health + healed / static_cast<float>(m_MaxHealth), 1.0f);
      m_HealOverTimeAmount -= healed;
      m_HealOverTimeSeconds = std::max(m_HealOverTimeSeconds - seconds, 0.0f);
    }
    if (alive && m_DamageOverTime > 0.0f && m_MaxHealth > 0)
    {
      // One who can't be killed keeps one point. The inner minimum keeps the floor from raising
      // health that is already below it.
      const float floor = m_Killable ? 0.0f : 1.0f / static_cast<float>(m_MaxHealth);
      m_Health = std::max(m_Health - m_DamageOverTime * seconds / static_cast<float>(m_MaxHealth), std::min(floor, m_Health));
    }
  }
  refreshStats();
}

void CharacterStatsComponent::onAffectedBySkillMessage(GameMessage* p_Message, GameMessageHitEntry* p_Entry)
{
  ++m_SkillMessagesTaken;
  if (p_Message == nullptr || !m_Vulnerable || getHealthAbsolute() <= 0)
    return;
  const CombatGearComponent* gear =
      p_Message->m_Source != nullptr ? p_Message->m_Source->findComponent<CombatGearComponent>() : nullptr;
  if (gear == nullptr)
    return;
  float damage = 0.0f;
  for (uint32_t type = 0u; type < kDamageTypeCount; ++type)
  {
    // Defense counts in thousandths: 250 takes a quarter off, 1000 or more takes everything. A
    // gear damage of 200 with modifier 1.5 then adds 225.
    const float reduction = std::clamp(m_AdditionalDefense[type], 0.0f, 1000.0f) * 0.001f;
    damage += static_cast<float>(gear->m_DamageTable[0][type]) * p_Message->getDamageTypeModifier(type) * (1.0f - reduction);
  }
  damage *= p_Message->m_DamageFactor * p_Message->m_AttackPowerFactor *
            p_Message->_calculateTactileGameMessageEffectiveness(getGameObject());
  // The clamp comes before the rounding so that the result fits 32 bits. A loss that rounds to 0
  // ends here, and no attacker is noted for it.
  const auto loss = static_cast<int32_t>(std::lround(std::isfinite(damage) ? std::clamp(damage, 0.0f, 1.0e9f) : 0.0f));
  if (loss == 0)
    return;
  const int32_t floor = m_Killable ? 0 : 1;
  noteAttacker(p_Message->m_Source);
  setHealthAbsolute(std::max(getHealthAbsolute() - loss, std::min(floor, getHealthAbsolute())));
}
} // namespace Tessel::Core
