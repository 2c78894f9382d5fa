/*
 * Holds what all weapons of one item type share and works out how it grows with level, grade and
 * proficiency. A description is loaded into m_Desc, m_Upgrades and m_Breakpoints, which the
 * calculations then read. Upgrades scale a base value along curves chosen by a mask, while
 * breakpoints add summed bonuses for a level. getDamage combines both into the item type's own
 * damage figure; the separate increase and bonus getters let ItemInstanceDataWeapon put its own
 * total together.
 */
#include "VTWeaponItemData.h"

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreItem.h"

#include <bit>

namespace Vantrel
{
namespace
{
using Tessel::Foundation::Name32;
using W = ItemDataWeapon;
using WeaponFields = ItemDataWeaponFields;

// Indexed by grade. The last two are bit patterns because they lie one representable float step
// from the decimal values: grade 5 just above 0.042f, grade 6 just below 0.045f. Damage is cut to
// a whole number, so even that step can change a result; do not replace them with decimals.
const float kGradeFactors[kWeaponGradeCount] = {0.0f,   0.018f, 0.024f, 0.03f, 0.036f, std::bit_cast<float>(0x3D2C0832u),
                                                std::bit_cast<float>(0x3D3851EBu)};
// The attribute scale that the instance's damage for a proficiency grows by is the plain
// single-precision grade value; only the item-type damage uses the factors above.
const float kAttributeScales[kWeaponGradeCount] = {0.0f, 0.018f, 0.024f, 0.03f, 0.036f, 0.042f, 0.045f};

// The properties are created on the first call and shared by all weapons; addPropertiesToList adds
// the object's address to tell the weapons apart. The list is separate from the stream order in
// serialize, so a new field that should be both shown and stored needs an entry in each.
Tessel::Core::Property* const* weaponProperties(size_t& p_Count)
{
  static FieldProperty<W, &WeaponFields::BaseDamagePhysical> s_BaseDamagePhysical(Name32("BaseDamagePhysical"));
  static FieldProperty<W, &WeaponFields::BaseDamageFire> s_BaseDamageFire(Name32("BaseDamageFire"));
  static FieldProperty<W, &WeaponFields::BaseDamageElectric> s_BaseDamageElectric(Name32("BaseDamageElectric"));
  static FieldProperty<W, &WeaponFields::BaseDamagePoison> s_BaseDamagePoison(Name32("BaseDamagePoison"));
  static FieldProperty<W, &WeaponFields::BaseDamageCounter> s_BaseDamageCounter(Name32("BaseDamageCounter"));
  static FieldProperty<W, &WeaponFields::BaseDamageArea> s_BaseDamageArea(Name32("BaseDamageArea"));
  static FieldProperty<W, &WeaponFields::BaseDamageNano> s_BaseDamageNano(Name32("BaseDamageNano"));
  static FieldProperty<W, &WeaponFields::AttributeRequirement> s_AttributeRequirement(Name32("AttributeRequirement"));
  static FieldEnumProperty<W, &WeaponFields::Grade> s_Grade(W::kGradeProperty, ItemEnumNames::kWeaponGrade);
  static FieldProperty<W, &WeaponFields::AttackPowerModifier> s_AttackPowerModifier(Name32("AttackPowerModifier"));
  static FieldProperty<W, &WeaponFields::AttackSpeedModifier> s_AttackSpeedModifier(Name32("AttackSpeedModifier"));
  static FieldProperty<W, &WeaponFields::AttackSpeedMax> s_AttackSpeedMax(Name32("AttackSpeedMax"));
  static FieldProperty<W, &WeaponFields::StaminaConsumeModifier> s_StaminaConsumeModifier(Name32("StaminaConsumeModifier"));
  static FieldProperty<W, &WeaponFields::EnergyGenerateModifier> s_EnergyGenerateModifier(Name32("EnergyGenerateModifier"));
  static FieldEnumProperty<W, &WeaponFields::WeaponType> s_WeaponType(Name32("WeaponType"), ItemEnumNames::kWeaponKind);
  static FieldEnumProperty<W, &WeaponFields::WeaponClass> s_WeaponClass(W::kWeaponClassProperty, ItemEnumNames::kWeaponClass);
  static FieldEnumProperty<W, &WeaponFields::Element> s_Element(W::kElementProperty, ItemEnumNames::kWeaponElement);
  static FieldProperty<W, &WeaponFields::WeaponImpactEventName> s_WeaponImpactEventName(Name32("WeaponImpactEventName"));
  static FieldProperty<W, &WeaponFields::CriticalDamageModifier> s_CriticalDamageModifier(Name32("CriticalDamageModifier"));
  static FieldProperty<W, &WeaponFields::SuperArmorModifier> s_SuperArmorModifier(Name32("SuperArmorModifier"));
  static FieldProperty<W, &WeaponFields::EnergyDecayCooldownModifier> s_EnergyDecayCooldownModifier(
      Name32("EnergyDecayCooldownModifier"));
  static FieldProperty<W, &WeaponFields::PossibleCombo> s_PossibleCombo(Name32("PossibleCombo"));
  static FieldProperty<W, &WeaponFields::CraftingCost> s_CraftingCost(Name32("CraftingCost"));
  static FieldProperty<W, &WeaponFields::CraftingMaterialCost> s_CraftingMaterialCost(Name32("CraftingMaterialCost"));
  static FieldProperty<W, &WeaponFields::MaxUpgradeMaterialCost> s_MaxUpgradeMaterialCost(Name32("MaxUpgradeMaterialCost"));
  static FieldProperty<W, &WeaponFields::MaxUpgradeCost> s_MaxUpgradeCost(Name32("MaxUpgradeCost"));
  // RecoilThreshold and the unlisted name have property objects but are never listed.
  static FieldProperty<W, &WeaponFields::RecoilThreshold> s_RecoilThreshold(Name32("RecoilThreshold"));
  static FieldProperty<W, &WeaponFields::UnlistedName> s_UnlistedName(W::kUnlistedNameProperty);
  static Tessel::Core::Property* const s_List[] = {
      &s_BaseDamagePhysical, &s_BaseDamageFire, &s_BaseDamageElectric, &s_BaseDamagePoison, &s_BaseDamageCounter,
      &s_BaseDamageArea, &s_BaseDamageNano, &s_AttributeRequirement, &s_Grade, &s_AttackPowerModifier,
      &s_AttackSpeedModifier, &s_AttackSpeedMax, &s_StaminaConsumeModifier, &s_EnergyGenerateModifier, &s_WeaponType,
      &s_WeaponClass, &s_Element, &s_WeaponImpactEventName, &s_CriticalDamageModifier, &s_SuperArmorModifier,
      &s_EnergyDecayCooldownModifier, &s_PossibleCombo, &s_CraftingCost, &s_CraftingMaterialCost,
      &s_MaxUpgradeMaterialCost, &s_MaxUpgradeCost};
  p_Count = sizeof(s_List) / sizeof(s_List[0]);
  return s_List;
}

// Gives true for a usable index, so callers stop when it returns false.
bool refuseInvalidIndex(int32_t p_Index)
{
  return TESSEL_FATAL_ASSERT(isDamageTypeIndex(p_Index), "Damage type index out of range");
}
} // namespace

int32_t ItemDataWeaponFields::getBaseDamage(int32_t p_Index) const
{
  // The order here defines the damage type index: 0 is physical, 1 fire, up to 6 for nano. An
  // index outside the range gives 0 without an assert, unlike the methods that call
  // refuseInvalidIndex first.
  const int32_t values[kDamageTypeCount] = {BaseDamagePhysical, BaseDamageFire, BaseDamageElectric, BaseDamagePoison,
                                            BaseDamageCounter,  BaseDamageArea, BaseDamageNano};
  return isDamageTypeIndex(p_Index) ? values[p_Index] : 0;
}

ItemDataWeaponDesc::ItemDataWeaponDesc()
{
  setName(getStaticTypeName());
}

Name32 ItemDataWeaponDesc::getStaticTypeName()
{
  static const Name32 s_TypeName("ItemDataWeapon");
  return s_TypeName;
}

void ItemDataWeaponDesc::setToDefault()
{
  setName(getStaticTypeName());
  // This assignment touches only the plain fields; the two lists are separate members and need
  // their own reset.
  static_cast<ItemDataWeaponFields&>(*this) = ItemDataWeaponFields();
  Upgrades.setToDefault();
  Breakpoints.setToDefault();
}

// Values are stored without names, so the order of the calls is the format. It differs from the
// property list: Grade follows the modifiers, and UnlistedName and RecoilThreshold are stored
// although they are not listed as properties.
void ItemDataWeaponDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  p_Serializer.serialize(BaseDamagePhysical);
  p_Serializer.serialize(BaseDamageFire);
  p_Serializer.serialize(BaseDamageElectric);
  p_Serializer.serialize(BaseDamagePoison);
  p_Serializer.serialize(BaseDamageCounter);
  p_Serializer.serialize(BaseDamageArea);
  p_Serializer.serialize(BaseDamageNano);
  p_Serializer.serialize(AttributeRequirement);
  p_Serializer.serialize(AttackPowerModifier);
  p_Serializer.serialize(AttackSpeedModifier);
  p_Serializer.serialize(AttackSpeedMax);
  p_Serializer.serialize(StaminaConsumeModifier);
  p_Serializer.serialize(EnergyGenerateModifier);
  p_Serializer.serialize(Grade);
  p_Serializer.serialize(WeaponType);
  p_Serializer.serialize(WeaponClass);
  p_Serializer.serialize(Element);
  p_Serializer.serialize(CriticalDamageModifier);
  p_Serializer.serialize(WeaponImpactEventName);
  p_Serializer.serialize(UnlistedName);
  p_Serializer.serialize(SuperArmorModifier);
  p_Serializer.serialize(RecoilThreshold);
  p_Serializer.serialize(EnergyDecayCooldownModifier);
  p_Serializer.serialize(CraftingCost);
  p_Serializer.serialize(CraftingMaterialCost);
  p_Serializer.serialize(MaxUpgradeMaterialCost);
  p_Serializer.serialize(MaxUpgradeCost);
  p_Serializer.serialize(PossibleCombo);
  Upgrades.serialize(p_Serializer);
  Breakpoints.serialize(p_Serializer);
}

ItemDataWeapon::ItemDataWeapon(const Tessel::Core::ObjectDesc* p_Desc) : ItemTypeAdditionalData(p_Desc)
{
  initFromDescription(p_Desc);
}

ItemDataWeapon::~ItemDataWeapon() = default;

Name32 ItemDataWeapon::getTypeName() const
{
  return getStaticTypeName();
}

void ItemDataWeapon::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  ItemTypeAdditionalData::addPropertiesToList(p_List);
  size_t count = 0u;
  Tessel::Core::Property* const* properties = weaponProperties(count);
  for (size_t i = 0u; i < count; ++i)
    p_List.push_back({properties[i], reinterpret_cast<uintptr_t>(this)});
}

void ItemDataWeapon::addPropertyArraysToList(PropertyArrayList& p_List) const
{
  // The entries take non-const pointers, so this const method needs the const_cast. Both entries
  // point into this object and must not outlive it.
  p_List.push_back({const_cast<ItemUpgradeList*>(&m_Upgrades), reinterpret_cast<uintptr_t>(this)});
  p_List.push_back({const_cast<WeaponBreakpointArray*>(&m_Breakpoints), reinterpret_cast<uintptr_t>(this)});
}

bool ItemDataWeapon::saveToDescription(Tessel::Core::ObjectDesc* p_Desc) const
{
  if (p_Desc == nullptr)
    return false;
  auto* desc = static_cast<ItemDataWeaponDesc*>(p_Desc);
  desc->setName(getName());
  // Copies the plain fields alone; the name, upgrades and breakpoints each need their own step,
  // here and in initFromDescription.
  static_cast<ItemDataWeaponFields&>(*desc) = m_Desc;
  m_Upgrades.saveToDescription(desc->Upgrades);
  m_Breakpoints.saveToDescription(desc->Breakpoints);
  return true;
}

bool ItemDataWeapon::initFromDescription(const Tessel::Core::ObjectDesc* p_Desc)
{
  if (p_Desc == nullptr)
    return false;
  const auto* desc = static_cast<const ItemDataWeaponDesc*>(p_Desc);
  setName(desc->getName());
  static_cast<ItemDataWeaponFields&>(m_Desc) = *desc;
  m_Upgrades.initFromDescription(desc->Upgrades);
  m_Breakpoints.initFromDescription(desc->Breakpoints);
  return true;
}

Tessel::Core::ObjectDesc* ItemDataWeapon::createDescriptionObject() const
{
  return new ItemDataWeaponDesc();
}

// Instance data goes by the weapon's own type name. ItemDataWeaponDesc and
// ItemInstanceDataWeaponDesc both use the string "ItemDataWeapon", so a rename has to cover both.
Name32 ItemDataWeapon::getInstanceDataTypeName() const
{
  return getStaticTypeName();
}

float ItemDataWeapon::getBreakpointBonus(int32_t p_BonusType, int32_t p_Level) const
{
  return Breakpoints::sumFloat(m_Breakpoints, p_BonusType, p_Level);
}

uint32_t ItemDataWeapon::getBreakpointDamageBonus(int32_t p_Index, int32_t p_Level) const
{
  const int32_t bonusType = damageBonusTypeOfIndex(p_Index);
  // A negative type means the index has no breakpoint bonus, which counts as 0.
  return bonusType < 0 ? 0u : Breakpoints::sumInt(m_Breakpoints, bonusType, p_Level);
}

int32_t ItemDataWeapon::getBaseDamageLevelIncrease(int32_t p_Index, int32_t p_Level) const
{
  if (!refuseInvalidIndex(p_Index))
    return 0;
  const int32_t base = m_Desc.getBaseDamage(p_Index);
  const float scaled =
      ItemUpgrade::scaleByLevel(m_Upgrades, static_cast<float>(base), p_Level, weaponDamageCurveMask(p_Index));
  // scaleByLevel returns the grown value, not the gain, so the base comes off again: 100 scaled to
  // 130 gives 30. The subtraction runs in 64 bits and is then clamped, because the difference of
  // two int32_t values can fall outside int32_t.
  return clampToInt32(int64_t{truncateToInt32(scaled)} - base);
}

float ItemDataWeapon::getAttackPowerLevelIncrease(int32_t p_Level) const
{
  // The modifier is cut to a whole number before scaling, so its fraction earns no gain; 12.5
  // scales as 12.
  const int32_t base = truncateToInt32(m_Desc.AttackPowerModifier);
  const float scaled = ItemUpgrade::scaleByLevel(m_Upgrades, static_cast<float>(base), p_Level, kCurveMaskAttackPower);
  return static_cast<float>(int64_t{truncateToInt32(scaled)} - base);
}

float ItemDataWeapon::gradeFactor(uint8_t p_Grade)
{
  // A grade beyond the table gives 0, so proficiency then adds nothing.
  return p_Grade < kWeaponGradeCount ? kGradeFactors[p_Grade] : 0.0f;
}

float ItemDataWeapon::getAttributeScale() const
{
  // Reads kAttributeScales, not kGradeFactors; the two tables differ slightly in the last two
  // grades.
  return m_Desc.Grade < kWeaponGradeCount ? kAttributeScales[m_Desc.Grade] : 0.0f;
}

int32_t ItemDataWeapon::getDamage(int32_t p_Index, int32_t p_Proficiency, int32_t p_Level) const
{
  if (!refuseInvalidIndex(p_Index))
    return 0;
  const int32_t base = m_Desc.getBaseDamage(p_Index);
  const float scaled =
      ItemUpgrade::scaleByLevel(m_Upgrades, static_cast<float>(base), p_Level, weaponDamageCurveMask(p_Index));
  // The same gain as getBaseDamageLevelIncrease computes; keep both in step, or this total and the
  // instance's getBaseDamage drift apart.
  const int32_t levelIncrease = clampToInt32(int64_t{truncateToInt32(scaled)} - base);
  const auto breakpointBonus = static_cast<int32_t>(getBreakpointDamageBonus(p_Index, p_Level));
  const int32_t total = truncateToInt32(static_cast<float>(levelIncrease) + static_cast<float>(base) +
                                          static_cast<float>(breakpointBonus));

  const int32_t requirement = m_Desc.AttributeRequirement;
  const float totalF = static_cast<float>(total);
  float value;
  if (p_Proficiency >= requirement)
  {
    // Proficiency grows the raw base, not the levelled total. Base 100, no increases, grade 2
    // (0.024) and proficiency 11 give 0.024 * 100 * 10 + 100 = 124.
    value = gradeFactor(m_Desc.Grade) * static_cast<float>(base) * static_cast<float>(int64_t{p_Proficiency} - 1) + totalF;
  }
  else
  {
    // Each missing point costs 20 percent, up to 90. Two short turns 100 into 60; five short would
    // be 100 percent and is capped, leaving 10.
    float penalty = static_cast<float>(int64_t{requirement} - p_Proficiency) * 0.2f;
    if (penalty > 0.9f)
      penalty = 0.9f;
    value = totalF - penalty * totalF;
  }
  const int32_t result = truncateToInt32(value);
  // A negative base or breakpoint sum can pull the value below zero, so the result is floored at
  // 0.
  return result < 0 ? 0 : result;
}

int32_t ItemDataWeapon::getDamageForCharacter(int32_t p_Index, Tessel::Core::Ptr<Tessel::Core::CharacterStatsComponent> p_Stats,
                                              int32_t p_Level) const
{
  int32_t proficiency = 0;
  // Without stats the proficiency stays 0, so a requirement above 0 brings the penalty. Implant
  // bonuses are not added here; the instance's getDamage does that.
  if (p_Stats)
    proficiency = truncateToInt32(p_Stats->getWeaponProficiency(m_Desc.WeaponType));
  return getDamage(p_Index, proficiency, p_Level);
}

void ItemDataWeapon::collectBuffNames(BuffList& p_Names, int32_t p_Level) const
{
  // Buffs share the breakpoint table with the number bonuses and are picked out by the bonus type.
  Breakpoints::collectBuffNames(m_Breakpoints, kWeaponBonusItemBuff, p_Level, p_Names);
}
} // namespace Vantrel
