#pragma once
// Weapons: the item-type data "ItemDataWeapon" with base damage per damage type, proficiency
// requirement and grade, modifiers, costs, an upgrade list and weapon breakpoints; the level
// queries built on them and the damage a weapon deals for a wielder's proficiency.

#include "VTItemBreakpoints.h"
#include "VTItemEnums.h"
#include "VTItemUpgrade.h"

namespace Tessel::Core
{
class CharacterStatsComponent;
}

namespace Vantrel
{
struct ItemDataWeaponFields
{
  int32_t BaseDamagePhysical = 10;
  int32_t BaseDamageFire = 0;
  int32_t BaseDamageElectric = 0;
  int32_t BaseDamagePoison = 0;
  int32_t BaseDamageCounter = 0;
  int32_t BaseDamageArea = 0;
  int32_t BaseDamageNano = 0;
  int32_t AttributeRequirement = 1;
  float AttackPowerModifier = 1.0f;
  float AttackSpeedModifier = 1.0f;
  float AttackSpeedMax = 2.0f;
  float StaminaConsumeModifier = 1.0f;
  float EnergyGenerateModifier = 1.0f;
  float EnergyDecayCooldownModifier = 1.0f;
  float SuperArmorModifier = 1.0f;
  float RecoilThreshold = 0.0f;
  float CriticalDamageModifier = 1.0f;
  uint8_t WeaponType = kWeaponKindHandheld1;
  uint8_t WeaponClass = 0u;
  uint8_t Element = 0u;
  Tessel::Foundation::Name32 WeaponImpactEventName{"EventWeaponImpact"};
  Tessel::Foundation::Name32 UnlistedName;
  Tessel::Foundation::Name32 PossibleCombo;
  int32_t CraftingCost = 1300;
  int32_t CraftingMaterialCost = 1000;
  int32_t MaxUpgradeMaterialCost = 3;
  int32_t MaxUpgradeCost = 16500;
  uint8_t Grade = kWeaponGradeZ;

  // The base damage of a damage-type index 0 to 6.
  int32_t getBaseDamage(int32_t p_Index) const;
};

class ItemDataWeaponDesc : public Tessel::Core::ObjectDesc, public ItemDataWeaponFields
{
public:
  ItemDataWeaponDesc();
  ItemDataWeaponDesc(const ItemDataWeaponDesc&) = delete;
  ItemDataWeaponDesc& operator=(const ItemDataWeaponDesc&) = delete;

  static Tessel::Foundation::Name32 getStaticTypeName();
  Tessel::Foundation::Name32 getTypeName() const { return getStaticTypeName(); }

  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  ItemUpgradeListDesc Upgrades{Tessel::Foundation::Name32("ItemUpgrade")};
  WeaponBreakpointListDesc Breakpoints{Tessel::Foundation::Name32("WeaponBreakpoint")};
};

class ItemDataWeapon : public Tessel::Core::ItemTypeAdditionalData
{
public:
  using DescriptionClass = ItemDataWeaponDesc;

  // Property names known by their hash only.
  static constexpr Tessel::Foundation::Name32 kWeaponClassProperty{0xb3da3cd2u};
  static constexpr Tessel::Foundation::Name32 kElementProperty{0x5e5227d0u};
  static constexpr Tessel::Foundation::Name32 kGradeProperty{0x772694e1u};
  static constexpr Tessel::Foundation::Name32 kUnlistedNameProperty{0x5a413290u};

  // Without a description the data keeps its defaults.
  explicit ItemDataWeapon(const Tessel::Core::ObjectDesc* p_Desc);
  ~ItemDataWeapon() override;

  static Tessel::Foundation::Name32 getStaticTypeName() { return ItemDataWeaponDesc::getStaticTypeName(); }
  Tessel::Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  // The upgrade list, then the breakpoint list.
  void addPropertyArraysToList(PropertyArrayList& p_List) const override;
  bool saveToDescription(Tessel::Core::ObjectDesc* p_Desc) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc* p_Desc) override;
  Tessel::Core::ObjectDesc* createDescriptionObject() const override;
  Tessel::Foundation::Name32 getInstanceDataTypeName() const override;

  VT_DESC_FIELD_ACCESSORS

  const ItemDataWeaponDesc& getDesc() const { return m_Desc; }
  ItemUpgradeList& getUpgrades() { return m_Upgrades; }
  const ItemUpgradeList& getUpgrades() const { return m_Upgrades; }
  WeaponBreakpointArray& getBreakpoints() { return m_Breakpoints; }
  const WeaponBreakpointArray& getBreakpoints() const { return m_Breakpoints; }

  // Sum of the float values of breakpoints of the bonus type reached at the level.
  float getBreakpointBonus(int32_t p_BonusType, int32_t p_Level) const;
  // Sum of the integer values of reached breakpoints adding to the damage type; 0 for area
  // damage and for an index outside 0 to 6.
  uint32_t getBreakpointDamageBonus(int32_t p_Index, int32_t p_Level) const;
  // What the level scaling adds to the base damage of the index (0 for an invalid index).
  int32_t getBaseDamageLevelIncrease(int32_t p_Index, int32_t p_Level) const;
  // What the level scaling adds to the integer part of AttackPowerModifier.
  float getAttackPowerLevelIncrease(int32_t p_Level) const;
  // The grade's scale per proficiency level for the instance's damage; 0 for a grade outside
  // Z to S.
  float getAttributeScale() const;

  // The damage of one type for a wielder of the proficiency in the weapon's kind, never
  // below 0. An index outside 0 to 6 is refused (reported, 0).
  int32_t getDamage(int32_t p_Index, int32_t p_Proficiency, int32_t p_Level) const;
  // getDamage with the wielder's proficiency in the weapon's kind, truncated.
  int32_t getDamageForCharacter(int32_t p_Index, Tessel::Core::Ptr<Tessel::Core::CharacterStatsComponent> p_Stats,
                                int32_t p_Level) const;
  // Adds the buff names of reached "ItemBuff" breakpoints that the list lacks.
  void collectBuffNames(BuffList& p_Names, int32_t p_Level) const;

  // The grade factor of the item-type damage; grades A and S are one unit in the last place
  // off the nearest single-precision values of 0.042 and 0.045 (getAttributeScale answers
  // those nearest values).
  static float gradeFactor(uint8_t p_Grade);

private:
  ItemDataWeaponDesc m_Desc;
  ItemUpgradeList m_Upgrades{Tessel::Foundation::Name32("ItemUpgrade")};
  WeaponBreakpointArray m_Breakpoints;
};
} // namespace Vantrel
