#pragma once
// The item classes' enumerations and bit masks (value names in value order, as their
// reflected properties declare them), and the damage-type index that weapon and armour
// rules share.
//
// Damage-type index: 0 physical, 1 fire, 2 electric, 3 poison, 4 counter, 5 area, 6 nano.
// Its order differs from the order of the breakpoint bonus enumerations; area damage (5)
// has no bonus type, so it collects no breakpoint bonus.

#include <cstdint>

namespace Vantrel
{
namespace ItemEnumNames
{
inline constexpr const char* kArmorMaterial = "NoMaterial:Cloth:Metal:Kevlar:Nano";
inline constexpr const char* kArmorWeightClass = "Light:Medium:Heavy";
inline constexpr const char* kArmorProtectionClass = "Unprotected:ArmorLight:ArmorHeavy";
inline constexpr const char* kServoClass =
    "NoServo:ScrapperLight:ScrapperHeavy:LowtechLight:LowtechHeavy:HightechLight:HightechHeavy:NanoLight:NanoHeavy";
inline constexpr const char* kImplantCategory = "Miscellaneous:StatBoost:HUD:Key/Access:Injectables:DifficultyConfiguration";
inline constexpr const char* kImplantKind =
    "Unknown:InjectibleSkill:StatUpgrade:Misc:FirstAid:InjectibleWeaponBuff:InjectibleStaminaRegeneration:"
    "InjectibleArenalineRush:LootProximityAlert:Adrenaline";
inline constexpr const char* kWeaponElement = "NoElement:Fire:Lightning:Poison:Nano";
inline constexpr const char* kWeaponGrade = "Z:E:D:C:B:A:S";
inline constexpr const char* kWeaponClass =
    "LightBlunt:LightSharp:MediumLightBlunt:MediumLightSharp:MediumBlunt:MediumSharp:MediumHeavyBlunt:"
    "MediumHeavySharp:HeavyBlunt:HeavySharp:Special1:Special2";
inline constexpr const char* kWeaponKind =
    "Handheld1:Handheld2:Handheld3:Handheld4:Handheld5:Handheld6:Mounted1:Mounted2:Mounted3:Mounted4";
inline constexpr const char* kWeaponBonusType =
    "BaseDamageCounter:BaseDamageElectric:BaseDamageFire:BaseDamageNano:BaseDamagePhysical:BaseDamagePoison:"
    "CriticalDamageModifier:ItemBuff:AttackPowerModifier:AttackSpeedModifier:EnergyGenerateModifier:"
    "StaminaConsumeModifier";
inline constexpr const char* kArmorBonusType =
    "DamageReductionCounter:DamageReductionElectric:DamageReductionFire:DamageReductionNano:DamageReductionPhysical:"
    "DamageReductionPoison:ItemBuff:AttackPowerModifier:AttackSpeedModifier:DamageModifierArmoredParts:"
    "DamageModifierUnarmoredParts:DodgeStaminaConsumptionModifier:DroneEnergyConsumptionModifier:MoveSpeedModifier:"
    "RunStaminaConsumptionModifier:StaminaConsumptionModifier";
inline constexpr const char* kImplantBonusType = "ItemSkillName:NumberOfInjections:NumberOfInjectionsAfterMedbay";

inline constexpr const char* kDroneModuleFlags =
    "None:TargetRequired:DamageScaledWithEnergy:AdjustYPosition:MinimumEnergyLevelRequired:Consumable:StayInCase:"
    "AdjustXOrientation:SnapOrientationOnSkill:LineOfSightRequired";
inline constexpr const char* kShieldFlags =
    "none:TriggerHitEvent:TriggerDestroyedEvent:ForceRecoil:TriggerDamageEvent:DontBlockRange:DontBlockMelee";
// Only bit 1 has a name; the upgrade rules test further bits (2, 4, 8, 16) by value.
inline constexpr const char* kUpgradeMask = "None:Foo";
} // namespace ItemEnumNames

enum WeaponKind : uint8_t
{
  kWeaponKindHandheld1 = 0,
  kWeaponKindHandheld2 = 1,
  kWeaponKindHandheld3 = 2,
  kWeaponKindHandheld4 = 3,
  kWeaponKindHandheld5 = 4,
  kWeaponKindHandheld6 = 5,
  kWeaponKindMounted1 = 6,
  kWeaponKindMounted2 = 7,
  kWeaponKindMounted3 = 8,
  kWeaponKindMounted4 = 9,
  kWeaponKindCount = 10
};

enum WeaponGrade : uint8_t
{
  kWeaponGradeZ = 0,
  kWeaponGradeE,
  kWeaponGradeD,
  kWeaponGradeC,
  kWeaponGradeB,
  kWeaponGradeA,
  kWeaponGradeS,
  kWeaponGradeCount
};

enum WeaponBonusType : uint8_t
{
  kWeaponBonusBaseDamageCounter = 0,
  kWeaponBonusBaseDamageElectric = 1,
  kWeaponBonusBaseDamageFire = 2,
  kWeaponBonusBaseDamageNano = 3,
  kWeaponBonusBaseDamagePhysical = 4,
  kWeaponBonusBaseDamagePoison = 5,
  kWeaponBonusCriticalDamageModifier = 6,
  kWeaponBonusItemBuff = 7,
  kWeaponBonusAttackPowerModifier = 8,
  kWeaponBonusAttackSpeedModifier = 9,
  kWeaponBonusEnergyGenerateModifier = 10,
  kWeaponBonusStaminaConsumeModifier = 11
};

enum ArmorBonusType : uint8_t
{
  kArmorBonusDamageReductionCounter = 0,
  kArmorBonusDamageReductionElectric = 1,
  kArmorBonusDamageReductionFire = 2,
  kArmorBonusDamageReductionNano = 3,
  kArmorBonusDamageReductionPhysical = 4,
  kArmorBonusDamageReductionPoison = 5,
  kArmorBonusItemBuff = 6,
  kArmorBonusAttackPowerModifier = 7,
  kArmorBonusAttackSpeedModifier = 8,
  kArmorBonusDamageModifierArmoredParts = 9,
  kArmorBonusDamageModifierUnarmoredParts = 10,
  kArmorBonusDodgeStaminaConsumptionModifier = 11,
  kArmorBonusDroneEnergyConsumptionModifier = 12,
  kArmorBonusMoveSpeedModifier = 13,
  kArmorBonusRunStaminaConsumptionModifier = 14,
  kArmorBonusStaminaConsumptionModifier = 15
};

enum ImplantBonusType : uint8_t
{
  kImplantBonusItemSkillName = 0,
  kImplantBonusNumberOfInjections = 1,
  kImplantBonusNumberOfInjectionsAfterMedbay = 2
};

enum DamageTypeIndex : int32_t
{
  kDamagePhysical = 0,
  kDamageFire = 1,
  kDamageElectric = 2,
  kDamagePoison = 3,
  kDamageCounter = 4,
  kDamageArea = 5,
  kDamageNano = 6,
  kDamageTypeCount = 7
};

// The breakpoint bonus type that adds to one damage-type index, or -1 (area damage and any
// index outside 0 to 6). Weapon and armour bonus enumerations share these values.
constexpr int32_t damageBonusTypeOfIndex(int32_t p_Index)
{
  constexpr int32_t kBonusTypes[kDamageTypeCount] = {4, 2, 1, 5, 0, -1, 3};
  return p_Index >= 0 && p_Index < kDamageTypeCount ? kBonusTypes[p_Index] : -1;
}

// Level-scaling curve masks per damage-type index: weapon damage scales physical and area
// damage with mask 1, counter damage not at all (mask 0 matches no upgrade entry) and the
// elemental ones with mask 2; armour reduction scales counter damage like physical.
constexpr uint8_t weaponDamageCurveMask(int32_t p_Index)
{
  if (p_Index == kDamagePhysical || p_Index == kDamageArea)
    return 1u;
  return p_Index == kDamageCounter ? 0u : 2u;
}
constexpr uint8_t armorDamageCurveMask(int32_t p_Index)
{
  return p_Index == kDamagePhysical || p_Index == kDamageCounter || p_Index == kDamageArea ? 1u : 2u;
}

constexpr bool isDamageTypeIndex(int32_t p_Index)
{
  return p_Index >= 0 && p_Index < kDamageTypeCount;
}

// Curve masks that callers pass to the level scaling besides the damage ones.
inline constexpr uint8_t kCurveMaskItemValue = 4u;
inline constexpr uint8_t kCurveMaskCraftingCost = 8u;
inline constexpr uint8_t kCurveMaskAttackPower = 16u;
} // namespace Vantrel
