#pragma once

#include "TesselCoreCombat.h"
#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"

#include <algorithm>
#include <cmath>

namespace Tessel::Core
{
// Saved: health, mana, stamina, character level, experience and the XP gain modifier. The
// weapon proficiencies (one per weapon kind, 0 to 9) are not part of the saved state.
class CharacterStatsComponent : public GameObjectComponent
{
public:
  // How external modifiers combine: 0 multiplies, 1 adds.
  static inline uint8_t EXTERNAL_DAMAGE_MODIFIER_MODE = 1u;
  static inline uint8_t EXTERNAL_HEALTH_MODIFIER_MODE = 1u;
  static inline uint8_t EXTERNAL_MANA_MODIFIER_MODE = 1u;
  static inline uint8_t EXTERNAL_CRIT_CHANCE_MODIFIER_MODE = 0u;
  static inline uint8_t EXTERNAL_KNOCKBACK_CHANCE_MODIFIER_MODE = 0u;
  static inline uint8_t EXTERNAL_STUN_CHANCE_MODIFIER_MODE = 0u;
  static inline uint8_t EXTERNAL_EXPERIENCE_MODIFIER_MODE = 0u;
  TESSEL_CORE_COMPONENT_TYPE("CharacterStats")

  // Attribute points added on top of the blueprint's (level scaling of AI actors).
  int32_t m_AdditionalAgility = 0;
  int32_t m_AdditionalEndurance = 0;
  int32_t m_AdditionalIntelligence = 0;
  int32_t m_AdditionalStability = 0;
  int32_t m_AdditionalStrength = 0;
  int32_t m_AdditionalVitality = 0;
  // Points added to the combined maxima of health, stamina and energy by the character's
  // equipment (the player's implants), and the factor the character's stats are scaled by.
  void setAdditionalHealth(int32_t p_Value) { m_AdditionalHealth = p_Value; }
  int32_t getAdditionalHealth() const { return m_AdditionalHealth; }
  int32_t m_AdditionalHealth = 0;
  int32_t m_AdditionalStamina = 0;
  int32_t m_AdditionalEnergy = 0;
  float m_StatMultiplier = 1.0f;

  static constexpr uint32_t kWeaponKindCount = 10u;

  // 0 for a kind outside 0 to 9; setting one is ignored.
  float getWeaponProficiency(uint8_t p_WeaponKind) const
  {
    return p_WeaponKind < kWeaponKindCount ? m_WeaponProficiency[p_WeaponKind] : 0.0f;
  }
  void setWeaponProficiency(uint8_t p_WeaponKind, float p_Value)
  {
    if (p_WeaponKind < kWeaponKindCount)
      m_WeaponProficiency[p_WeaponKind] = p_Value;
  }

  // Adds to a weapon kind's proficiency (the experience a fight earned with it).
  void changeWeaponProficiencyAbsolute(uint8_t p_WeaponKind, float p_Amount)
  {
    setWeaponProficiency(p_WeaponKind, getWeaponProficiency(p_WeaponKind) + p_Amount);
  }

  // A weapon kind's proficiency as its reached level (the whole part) and the progress
  // toward the next (the fraction).
  int32_t getCurrentWeaponProficiencyInt(uint8_t p_WeaponKind) const
  {
    return static_cast<int32_t>(std::floor(std::max(getWeaponProficiency(p_WeaponKind), 0.0f)));
  }
  float getCurrentWeaponProficiencyProgress(uint8_t p_WeaponKind) const
  {
    const float value = std::max(getWeaponProficiency(p_WeaponKind), 0.0f);
    return value - std::floor(value);
  }

  float getHealth() const { return m_Health; }
  void setHealth(float p_Value) { m_Health = p_Value; }
  // Ends the damage over time the character takes (poison, burning); the ends are counted.
  void cancelDamageOverTime()
  {
    m_DamageOverTime = 0.0f;
    ++m_DamageOverTimeCancels;
  }
  float m_DamageOverTime = 0.0f;
  uint32_t m_DamageOverTimeCancels = 0u;
  // Heals the amount (absolute health) over the seconds; the last request is kept.
  void applyHealOverTime(float p_Amount, float p_Seconds)
  {
    m_HealOverTimeAmount = p_Amount;
    m_HealOverTimeSeconds = p_Seconds;
  }
  float m_HealOverTimeAmount = 0.0f;
  float m_HealOverTimeSeconds = 0.0f;
  // One update of the stats over the seconds since the last one (setTimeSinceLastUpdate; none
  // after an update): health grows back while it regenerates (getRegenerateHealth and the
  // health regeneration switch, at getRegenerateHealthValue points a second, never for the
  // dead), stamina while its regeneration runs (getRegenerateStaminaValue of the maximum a
  // second), energy while its regeneration is on (getRegenerateManaValue of the maximum a
  // second, up to getMaxRegenerationValue when that is set); a heal over time gives its share
  // of the seconds, a damage over time takes m_DamageOverTime points a second (not below 0,
  // and not below one point for a character that cannot be killed). Then the values are
  // brought within their maxima (refreshStats). Counted.
  void update(void*);
  void setTimeSinceLastUpdate(float p_Seconds) { m_TimeSinceLastUpdate = p_Seconds; }
  float getTimeSinceLastUpdate() const { return m_TimeSinceLastUpdate; }
  float m_TimeSinceLastUpdate = 0.0f;
  uint32_t m_StatsUpdates = 0u;
  // Whether the health grows back by itself.
  bool getRegenerateHealth() const { return m_RegenerateHealth; }
  void setRegenerateHealth(bool p_Value) { m_RegenerateHealth = p_Value; }
  bool m_RegenerateHealth = false;
  // The health regained per second while it grows back (0: none).
  void setRegenerateHealthValue(float p_PerSecond) { m_RegenerateHealthValue = p_PerSecond; }
  float getRegenerateHealthValue() const { return m_RegenerateHealthValue; }
  float m_RegenerateHealthValue = 0.0f;
  float getMana() const { return m_Mana; }
  void setMana(float p_Value) { m_Mana = p_Value; }
  float getStamina() const { return m_Stamina; }
  void setStamina(float p_Value) { m_Stamina = p_Value; }
  // The maximum values as fractions of the combined maxima (1.0 the full maximum).
  void setMaxHealthValue(float p_Value) { m_MaxValues[0] = p_Value; }
  void setMaxManaValue(float p_Value) { m_MaxValues[1] = p_Value; }
  void setMaxStaminaValue(float p_Value) { m_MaxValues[2] = p_Value; }
  float getMaxHealthValue() const { return m_MaxValues[0]; }
  float getMaxManaValue() const { return m_MaxValues[1]; }
  float getMaxStaminaValue() const { return m_MaxValues[2]; }
  // Brings the current values back within their maxima after the maxima changed (a maximum
  // of 0 is not set and bounds nothing).
  virtual void refreshStats()
  {
    if (m_MaxValues[0] > 0.0f)
      m_Health = std::min(m_Health, m_MaxValues[0]);
    if (m_MaxValues[1] > 0.0f)
      m_Mana = std::min(m_Mana, m_MaxValues[1]);
    if (m_MaxValues[2] > 0.0f)
      m_Stamina = std::min(m_Stamina, m_MaxValues[2]);
  }
  // Costs booked by skills are taken from mana and stamina when they are consumed (never
  // below 0).
  void bookManaCost(float p_Cost) { m_PendingManaCost += p_Cost; }
  void bookStaminaCost(float p_Cost) { m_PendingStaminaCost += p_Cost; }
  void consumeMana()
  {
    m_Mana = std::max(m_Mana - m_PendingManaCost, 0.0f);
    m_PendingManaCost = 0.0f;
  }
  void consumeStamina()
  {
    m_Stamina = std::max(m_Stamina - m_PendingStaminaCost, 0.0f);
    m_PendingStaminaCost = 0.0f;
  }
  uint32_t getCharacterLevel() const { return m_CharacterLevel; }
  void setCharacterLevel(uint32_t p_Level) { m_CharacterLevel = p_Level; }
  uint32_t getStatsValue() const { return m_StatsValue; }
  void setStatsValue(uint32_t p_Value) { m_StatsValue = p_Value; }
  float getCurrentExperience() const { return m_Experience; }
  void setCurrentExperience(float p_Value) { m_Experience = p_Value; }
  // The experience kept in the bank: safe from loss on death, spent before the carried pool.
  float getBankedExperience() const { return m_BankedExperience; }
  void setBankedExperience(float p_Value) { m_BankedExperience = p_Value; }
  float getCurrentCombatXPGainModifier() const { return m_XPGainModifier; }
  void setCurrentCombatXPGainModifier(float p_Value) { m_XPGainModifier = p_Value; }

  int32_t _getOverrideCombinedHealth() const { return m_OverrideHealth; }
  int32_t _getOverrideCombinedStamina() const { return m_OverrideStamina; }
  int32_t _getOverrideCombinedEnergy() const { return m_OverrideEnergy; }
  void _setOverrideCombinedHealth(int32_t p_Value) { m_OverrideHealth = p_Value; }
  void _setOverrideCombinedStamina(int32_t p_Value) { m_OverrideStamina = p_Value; }
  void _setOverrideCombinedEnergy(int32_t p_Value) { m_OverrideEnergy = p_Value; }

  // Stamina refilled per second while regeneration runs.
  float getRegenerateStaminaValue() const { return m_RegenerateStaminaValue; }
  void setRegenerateStaminaValue(float p_PerSecond) { m_RegenerateStaminaValue = p_PerSecond; }
  float m_RegenerateStaminaValue = 0.5f;
  float getRegenerateManaValue() const { return m_RegenerateMana; }
  void setRegenerateManaValue(float p_Value) { m_RegenerateMana = p_Value; }
  void setMaxRegenerationValue(float p_Value) { m_MaxRegeneration = p_Value; }
  float getMaxRegenerationValue() const { return m_MaxRegeneration; }
  void setManaRegenerationEnabled(bool p_Enabled) { m_ManaRegeneration = p_Enabled; }
  bool isManaRegenerationEnabled() const { return m_ManaRegeneration; }
  void setStaminaRegenerationEnabled(bool p_Enabled) { m_StaminaRegeneration = p_Enabled; }
  void setHealthRegenerationEnabled(bool p_Enabled) { m_HealthRegeneration = p_Enabled; }
  bool isHealthRegenerationEnabled() const { return m_HealthRegeneration; }
  bool m_HealthRegeneration = true;
  bool isStaminaRegenerationEnabled() const { return m_StaminaRegeneration; }

  void serialize(Serializer& p_Serializer) override;

  // Combat. Health, energy (mana) and stamina are kept as fractions above; the absolute
  // values are the fractions of the combined maxima, rounded to integers.
  class Listener
  {
  public:
    virtual ~Listener() = default;
    // An experience change (source 1: combat) that the listener may scale.
    virtual void onExperienceGain(CharacterStatsComponent* p_Stats, int32_t& p_Change, uint32_t p_Source) {}
    // Adds the part of an amount that passes a reduction in per mille to the running total.
    virtual void onReducedDamage(float p_Amount, float& p_Total, float p_Reduction) {}
  };
  static inline Listener* ms_Listener = nullptr;

  int32_t _getExternalCombinedHealth() const { return m_MaxHealth; }
  void _setExternalCombinedHealth(int32_t p_Value) { m_MaxHealth = p_Value; }
  int32_t getHealthAbsolute() const { return toAbsolute(m_Health, m_MaxHealth); }
  void setHealthAbsolute(int32_t p_Value) { m_Health = toFraction(p_Value, m_MaxHealth); }
  int32_t getManaAbsolute() const { return toAbsolute(m_Mana, m_MaxMana); }
  void setManaAbsolute(int32_t p_Value) { m_Mana = toFraction(p_Value, m_MaxMana); }
  // Changes stop at 0.
  void changeManaAbsolute(int32_t p_Change) { setManaAbsolute(std::max(0, getManaAbsolute() + p_Change)); }
  void setMaxMana(int32_t p_Value) { m_MaxMana = p_Value; }
  int32_t _getExternalCombinedMana() const { return m_MaxMana; }
  int32_t getStaminaAbsolute() const { return toAbsolute(m_Stamina, m_MaxStamina); }
  void setStaminaAbsolute(int32_t p_Value) { m_Stamina = toFraction(p_Value, m_MaxStamina); }
  void changeStaminaAbsolute(int32_t p_Change) { setStaminaAbsolute(std::max(0, getStaminaAbsolute() + p_Change)); }
  void setMaxStamina(int32_t p_Value) { m_MaxStamina = p_Value; }
  bool getConsumingStamina() const { return m_ConsumingStamina; }
  int32_t _getExternalCombinedStamina() const { return m_MaxStamina; }
  void setConsumingStamina(bool p_Value) { m_ConsumingStamina = p_Value; }
  // An injury forbids injecting below full health while above 0; the energy an injection
  // costs without charges left. Engine values without accessors of their own.
  float m_InjuryValue = 0.0f;
  float m_InjectionEnergy = 0.0f;

  // The super-armour meter (0 to 1) and the armour values that feed the hit's super armour.
  float getSuperArmor() const { return m_SuperArmorMeter; }
  void setSuperArmor(float p_Value) { m_SuperArmorMeter = p_Value; }
  void changeSuperArmorRelative(float p_Change) { m_SuperArmorMeter = std::max(0.0f, m_SuperArmorMeter + p_Change); }
  int32_t _getExternalCombinedSuperArmor() const { return m_ExternalSuperArmor; }
  void _setExternalCombinedSuperArmor(int32_t p_Value) { m_ExternalSuperArmor = p_Value; }
  float getSuperArmorFactor() const { return m_SuperArmorFactor; }
  void setSuperArmorFactor(float p_Value) { m_SuperArmorFactor = p_Value; }

  // The engine's combined stats: the rate at which a character's attacks come (1 unless the
  // character's combined stats set it).
  struct CombineStatsInfos
  {
    float getRate(const CharacterStatsComponent* p_Stats) const
    {
      return p_Stats != nullptr ? p_Stats->m_CombinedAttackRate : 1.0f;
    }
  };
  static inline CombineStatsInfos ms_CombineStatsInfos;
  float m_CombinedAttackRate = 1.0f;
  // The kind value of the character's profile (its blueprint); 0 without one.
  uint32_t getCharacterKind() const;

  // Hostile when the factions differ.
  bool isHostileTowards(const CharacterStatsComponent* p_Other) const { return p_Other != nullptr && p_Other->m_Faction != m_Faction; }
  void setFaction(uint32_t p_Faction) { m_Faction = p_Faction; }
  // Whether others may attack the character, and its threat tier against the player (a
  // whole number kept as a float; 0 until the level event sets it).
  bool getAttackable() const { return m_Attackable; }
  void setAttackable(bool p_Attackable) { m_Attackable = p_Attackable; }
  float getThreatTier() const { return m_ThreatTier; }
  void setThreatTier(float p_Tier) { m_ThreatTier = p_Tier; }
  bool m_Attackable = true;
  float m_ThreatTier = 0.0f;
  uint8_t getAnatomyHint() const { return m_AnatomyHint; }
  void setAnatomyHint(uint8_t p_Hint) { m_AnatomyHint = p_Hint; }
  bool getKillable() const { return m_Killable; }
  bool getLockable() const { return m_Lockable; }
  // An engine value of the stats that the android's activation sets to 50; its meaning is
  // the engine's.
  float m_ActivationValue = 0.0f;
  void setLockable(bool p_Lockable) { m_Lockable = p_Lockable; }
  bool m_Lockable = true;
  uint32_t getFlags() const { return m_StatsFlags; }
  void setStatsFlags(uint32_t p_Flags) { m_StatsFlags = p_Flags; }
  uint32_t m_StatsFlags = 0u;
  bool m_RegenerateInCombat = false;
  // The engine's own reaction to a skill hit on a character without AI: a vulnerable character
  // loses the damage of the message's sender (its combat gear's damage table, row 0, per damage
  // type times the message's type modifier, then times the message's damage and attack-power
  // factors and its effectiveness on this character, less the character's additional defence
  // per type in per mille), rounded; it stops at 0, or at one point when it cannot be killed.
  // Counted.
  void onAffectedBySkillMessage(GameMessage* p_Message, GameMessageHitEntry* p_Entry);
  uint32_t m_SkillMessagesTaken = 0u;
  void setKillable(bool p_Value) { m_Killable = p_Value; }
  // Whether the character's skills draw on its mana.
  void setConsumingMana(bool p_Value) { m_ConsumingMana = p_Value; }
  bool getConsumingMana() const { return m_ConsumingMana; }
  bool m_ConsumingMana = true;
  // What the character's drone pays for its skills, as a share of their energy cost.
  float m_DroneCostFactor = 1.0f;
  bool getVulnerable() const { return m_Vulnerable; }
  void setVulnerable(bool p_Value) { m_Vulnerable = p_Value; }
  float getAdditionalDefense(uint32_t p_Type) const { return p_Type < kDamageTypeCount ? m_AdditionalDefense[p_Type] : 0.0f; }
  void setAdditionalDefense(uint32_t p_Type, float p_Value)
  {
    if (p_Type < kDamageTypeCount)
      m_AdditionalDefense[p_Type] = p_Value;
  }
  uint32_t _calculateCurrentCharacterLevelForDisplay() const { return m_CharacterLevel; }
  int32_t _getExternalCombinedMaxCombatGearWeight() const { return m_MaxGearWeight; }
  void _setExternalCombinedMaxCombatGearWeight(int32_t p_Value) { m_MaxGearWeight = p_Value; }
  int32_t m_MaxGearWeight = 1;
  // The highest item level among the character's weapons, kept by the game.
  int32_t m_WeaponReferenceLevel = 0;
  // Health changes; a loss's attacker is kept as the one who took the health last (the killer
  // when it runs out, ActorControllerComponent::updateDeath); the flag is the engine's bookkeeping.
  // A character that is not vulnerable (setVulnerable(false), the cheat mode's player) loses no
  // health by either change; gains it takes.
  void changeHealthAbsolute(int32_t p_Change, int32_t p_Unused, GameObject* p_Attacker, bool p_Flag)
  {
    if (p_Change < 0)
      noteAttacker(p_Attacker);
    if (p_Change < 0 && !m_Vulnerable)
      return;
    setHealthAbsolute(std::max(0, getHealthAbsolute() + p_Change));
  }
  // A change as a fraction of the maximum health, kept between empty and full; a loss's
  // instigator (null: none) is kept as above.
  void changeHealthRelative(float p_Change, GameObject* p_Instigator)
  {
    if (p_Change < 0.0f)
      noteAttacker(p_Instigator);
    if (p_Change < 0.0f && !m_Vulnerable)
      return;
    m_Health = std::clamp(m_Health + p_Change, 0.0f, 1.0f);
  }
  // Who took the character's health last (null: nobody yet); a loss without an attacker (a
  // poison's, a fall's) leaves the one before. Only compared with the level's objects, never
  // followed blindly: it may have left the level.
  GameObject* getLastAttacker() const { return m_LastAttacker; }
  void noteAttacker(GameObject* p_Attacker)
  {
    if (p_Attacker != nullptr)
      m_LastAttacker = p_Attacker;
  }
  // Energy and stamina changes as fractions of their maxima, kept between empty and full.
  void changeManaRelative(float p_Change) { m_Mana = std::clamp(m_Mana + p_Change, 0.0f, 1.0f); }
  void changeStaminaRelative(float p_Change) { m_Stamina = std::clamp(m_Stamina + p_Change, 0.0f, 1.0f); }
  // Whether stamina comes back on its own (the game's regeneration rule asks).
  bool getRegenerateStamina() const { return m_RegenerateStamina; }
  void setRegenerateStamina(bool p_Value) { m_RegenerateStamina = p_Value; }
  bool m_RegenerateStamina = true;
  // The experience the character gives when killed by a character of the level.
  float getXPReward(uint32_t p_Level) const { return m_XPReward; }
  // Fired on the character's object after its experience changed, with the change as
  // IntEventArgs (rounded toward zero; a change below one point is still fired, as 0).
  static inline const Foundation::Name32 EventXPChanged{"EventXPChanged"};
  void changeExperienceAbsolute(float p_Change, uint32_t p_Source)
  {
    m_Experience += p_Change;
    if (GameObject* owner = getGameObject())
      owner->fireEvent(EventXPChanged, new IntEventArgs(owner, static_cast<int32_t>(p_Change)));
  }
  float m_XPReward = 0.0f;
  bool m_ExperienceGranted = false;
  // Energy a finishing move costs per cost unit.
  float getEnergyCostFactor() const { return m_EnergyCostFactor; }
  void setEnergyCostFactor(float p_Value) { m_EnergyCostFactor = p_Value; }
  // Stacked hits that slow the stun build-up and raise one skill's damage.
  float getStackCounter() const { return m_StackCounter; }
  void setStackCounter(float p_Value) { m_StackCounter = p_Value; }

  // The character's rank (its displays show rank + 1 pips) and the health segments of its
  // screen bar: their count (0 to 3) and the two inner limits, fractions of the health.
  float getRankValue() const { return m_RankValue; }
  void setRankValue(float p_Value) { m_RankValue = p_Value; }
  uint8_t getHealthSegmentCount() const { return m_HealthSegmentCount; }
  void setHealthSegmentCount(uint8_t p_Count) { m_HealthSegmentCount = p_Count; }
  float getHealthSegmentLimit(uint32_t p_Index) const { return p_Index < 2u ? m_HealthSegmentLimits[p_Index] : 1.0f; }
  void setHealthSegmentLimits(float p_First, float p_Second)
  {
    m_HealthSegmentLimits[0] = p_First;
    m_HealthSegmentLimits[1] = p_Second;
  }
  float m_RankValue = 0.0f;
  uint8_t m_HealthSegmentCount = 1u;
  float m_HealthSegmentLimits[2] = {1.0f, 1.0f};

  CharacterStatsBlueprint* getCharacterStatsBlueprint() const { return m_Blueprint; }
  void setCharacterStatsBlueprint(CharacterStatsBlueprint* p_Blueprint) { m_Blueprint = p_Blueprint; }
  Foundation::Name32 getCharacterStatsBlueprintName() const { return m_Blueprint != nullptr ? m_Blueprint->getName() : Foundation::Name32(); }
  ElementalDmgEntryArray& getElementalDmgEntries() { return m_ElementalEntries; }
  const ElementalDmgEntryArray& getElementalDmgEntries() const { return m_ElementalEntries; }
  GameObject* getLastElementalAffector() const { return m_LastElementalAffector; }
  void _setLastElementalAffector(GameObject* p_Object) { m_LastElementalAffector = p_Object; }

  // The action that drops a character's loot into the level (TesselCoreDropLootAction.h).
  class DropLoot;

private:
  float m_MaxValues[3] = {1.0f, 1.0f, 1.0f};
  float m_PendingManaCost = 0.0f;
  float m_PendingStaminaCost = 0.0f;

  static int32_t toAbsolute(float p_Fraction, int32_t p_Max) { return static_cast<int32_t>(std::lround(p_Fraction * static_cast<float>(p_Max))); }
  static float toFraction(int32_t p_Value, int32_t p_Max) { return p_Max > 0 ? static_cast<float>(p_Value) / static_cast<float>(p_Max) : 0.0f; }

  int32_t m_MaxHealth = 100;
  int32_t m_MaxMana = 100;
  int32_t m_MaxStamina = 100;
  // A character uses up stamina and energy unless told otherwise (the player's drone, cheat
  // mode).
  bool m_ConsumingStamina = true;
  float m_SuperArmorMeter = 1.0f;
  int32_t m_ExternalSuperArmor = 0;
  float m_SuperArmorFactor = 0.0f;
  uint32_t m_Faction = 0u;
  uint8_t m_AnatomyHint = 0u;
  bool m_Killable = true;
  bool m_Vulnerable = true;
  float m_AdditionalDefense[kDamageTypeCount] = {};
  float m_EnergyCostFactor = 1.0f;
  float m_StackCounter = 0.0f;
  CharacterStatsBlueprint* m_Blueprint = nullptr;
  ElementalDmgEntryArray m_ElementalEntries;
  GameObject* m_LastElementalAffector = nullptr;
  GameObject* m_LastAttacker = nullptr;

  float m_Health = 1.0f;
  float m_Mana = 1.0f;
  float m_Stamina = 1.0f;
  uint32_t m_CharacterLevel = 1u;
  uint32_t m_StatsValue = 0u;
  float m_Experience = 0.0f;
  float m_BankedExperience = 0.0f;
  float m_XPGainModifier = 1.0f;
  int32_t m_OverrideHealth = 0;
  int32_t m_OverrideStamina = 0;
  int32_t m_OverrideEnergy = 0;
  float m_RegenerateMana = 0.0f;
  float m_MaxRegeneration = 0.0f;
  bool m_ManaRegeneration = false;
  bool m_StaminaRegeneration = true;
  float m_WeaponProficiency[kWeaponKindCount] = {};
};
} // namespace Tessel::Core
