/*
 * Holds the values of an implant type and computes what they come to for a given level, stat or
 * set of buffs. A description is loaded into m_Desc and the live breakpoint and upgrade lists, and
 * is written back from them; properties give generic code access to the same object. Breakpoints
 * supply extra injections and replacement skills by item level, and the per-item implant data asks
 * for both. Stat scaling works from m_Desc alone, and buffed values run the fields through the
 * default buffs of an item type.
 */
#include "VTImplantItemData.h"

#include "TesselCoreCombat.h"
#include "TesselCoreItem.h"

namespace Vantrel
{
namespace
{
using Tessel::Foundation::Name32;
using M = ItemDataImplant;
using ImplantFields = ItemDataImplantFields;

using ProficiencyProperty =
    Tessel::Core::GenericUserParamProperty<M, unsigned int, unsigned int, unsigned int, unsigned int>;

// Each Field gives its own instantiation and so its own static property. Flags count from 1 and
// the hash table from 0: flag 3 uses entry 2, and 0 would wrap far past the end. The number
// matters only on the first call for a field, as the static is built once.
template <auto Field>
Tessel::Core::Property* flagProperty(uint32_t p_Flag)
{
  static FieldProperty<M, Field> s_Property{Name32(M::kFlagPropertyHashes[p_Flag - 1u])};
  return &s_Property;
}

// Builds the properties once and returns the shared table with its length. A property has to
// appear in s_List to be exposed; the object it acts on is joined to it in addPropertiesToList.
Tessel::Core::Property* const* implantProperties(size_t& p_Count)
{
  static FieldProperty<M, &ImplantFields::SlowDownModifier> s_SlowDownModifier(Name32("SlowDownModifier"));
  // Keys written as numbers make the Name32 without any text, so a wrong digit still compiles and
  // merely gives a different key.
  static FieldProperty<M, &ImplantFields::StatScalingMinimum> s_StatScalingMinimum(Name32(0x6a2bf786u));
  static FieldProperty<M, &ImplantFields::StatScalingMaximum> s_StatScalingMaximum(Name32(0xb946ead5u));
  static FieldProperty<M, &ImplantFields::StatScalingPerLevel> s_StatScalingPerLevel(Name32(0xdeb7c3f8u));
  static FieldProperty<M, &ImplantFields::PowerConsumption> s_PowerConsumption(Name32("PowerConsumption"));
  static FieldProperty<M, &ImplantFields::Flag40284830> s_Flag40284830(Name32(0x40284830u));
  static FieldEnumProperty<M, &ImplantFields::ImplantGroup> s_ImplantGroup(Name32("ImplantGroup"), ItemEnumNames::kImplantCategory);
  static FieldEnumProperty<M, &ImplantFields::ImplantType> s_ImplantType(Name32("ImplantType"), ItemEnumNames::kImplantKind);
  static FieldProperty<M, &ImplantFields::NumberOfInjections> s_NumberOfInjections(Name32("NumberOfInjections"));
  static FieldProperty<M, &ImplantFields::NumberOfInjectionsAfterMedbay> s_NumberOfInjectionsAfterMedbay(
      Name32("NumberOfInjectionsAfterMedbay"));
  static FieldProperty<M, &ImplantFields::HUDIconName> s_HUDIconName(Name32("HUDIconName"));
  static FieldProperty<M, &ImplantFields::AdditionalHealth> s_AdditionalHealth(Name32("AdditionalHealth"));
  static FieldProperty<M, &ImplantFields::AdditionalStamina> s_AdditionalStamina(Name32("AdditionalStamina"));
  static FieldProperty<M, &ImplantFields::AdditionalEnergy> s_AdditionalEnergy(Name32("AdditionalEnergy"));
  static FieldProperty<M, &ImplantFields::NonDecayingBatteryCount> s_NonDecayingBatteryCount(Name32("NonDecayingBatteryCount"));
  static FieldProperty<M, &ImplantFields::EnergyDecayModifier> s_EnergyDecayModifier(Name32("EnergyDecayModifier"));
  static FieldProperty<M, &ImplantFields::EnergyGainModifier> s_EnergyGainModifier(Name32("EnergyGainModifier"));
  // The five proficiency properties share one setter and one getter. The entry from the same
  // kProficiencyProperties row is handed along to tell them which array slot is meant, so name and
  // entry must use the same index.
  static ProficiencyProperty s_Proficiency0(M::kProficiencyProperties[0].name, M::kProficiencyProperties[0].entry,
                                            &M::setWeaponProficiencyBonus, &M::getWeaponProficiencyBonus);
  static ProficiencyProperty s_Proficiency1(M::kProficiencyProperties[1].name, M::kProficiencyProperties[1].entry,
                                            &M::setWeaponProficiencyBonus, &M::getWeaponProficiencyBonus);
  static ProficiencyProperty s_Proficiency2(M::kProficiencyProperties[2].name, M::kProficiencyProperties[2].entry,
                                            &M::setWeaponProficiencyBonus, &M::getWeaponProficiencyBonus);
  static ProficiencyProperty s_Proficiency3(M::kProficiencyProperties[3].name, M::kProficiencyProperties[3].entry,
                                            &M::setWeaponProficiencyBonus, &M::getWeaponProficiencyBonus);
  static ProficiencyProperty s_Proficiency4(M::kProficiencyProperties[4].name, M::kProficiencyProperties[4].entry,
                                            &M::setWeaponProficiencyBonus, &M::getWeaponProficiencyBonus);
  static FieldProperty<M, &ImplantFields::EnergyDecayCooldownModifier> s_EnergyDecayCooldownModifier(
      Name32("EnergyDecayCooldownModifier"));
  static FieldProperty<M, &ImplantFields::EnergyDecayStopLevel> s_EnergyDecayStopLevel(Name32(0x255e276du));
  static FieldProperty<M, &ImplantFields::AdditionalPhysicalDamage> s_AdditionalPhysicalDamage(Name32("AdditionalPhysicalDamage"));
  static FieldProperty<M, &ImplantFields::AdditionalElementalDamage> s_AdditionalElementalDamage(
      Name32("AdditionalElementalDamage"));
  static FieldProperty<M, &ImplantFields::AdditionalStaminaRegeneration> s_AdditionalStaminaRegeneration(
      Name32("AdditionalStaminaRegeneration"));
  static FieldProperty<M, &ImplantFields::ModifierAc452482> s_ModifierAc452482(Name32(0xac452482u));
  static FieldProperty<M, &ImplantFields::AdditionalXPGainModifier> s_AdditionalXPGainModifier(Name32("AdditionalXPGainModifier"));
  static FieldProperty<M, &ImplantFields::HealthRegenerationModifier> s_HealthRegenerationModifier(
      Name32("HealthRegenerationModifier"));
  static FieldProperty<M, &ImplantFields::Modifier33947b54> s_Modifier33947b54(Name32(0x33947b54u));
  static FieldProperty<M, &ImplantFields::ModifierA06a09f6> s_ModifierA06a09f6(Name32(0xa06a09f6u));
  static FieldProperty<M, &ImplantFields::Modifier5da03351> s_Modifier5da03351(Name32(0x5da03351u));
  static FieldProperty<M, &ImplantFields::EvasionCostModifier> s_EvasionCostModifier(Name32("EvasionCostModifier"));
  static FieldProperty<M, &ImplantFields::MinEnergyLevel> s_MinEnergyLevel(Name32("MinEnergyLevel"));
  static FieldProperty<M, &ImplantFields::Modifier182f0cbd> s_Modifier182f0cbd(Name32(0x182f0cbdu));
  static FieldProperty<M, &ImplantFields::AdditionalDefense> s_AdditionalDefense(Name32("AdditionalDefense"));
  static FieldProperty<M, &ImplantFields::HealthPerEnergy> s_HealthPerEnergy(Name32(0xf2431e57u));
  static FieldProperty<M, &ImplantFields::LethalHitAbsorption> s_LethalHitAbsorption(Name32(0xae450c11u));
  static FieldProperty<M, &ImplantFields::CraftingCost> s_CraftingCost(Name32("CraftingCost"));
  static FieldProperty<M, &ImplantFields::CraftingMaterialCost> s_CraftingMaterialCost(Name32("CraftingMaterialCost"));
  static FieldProperty<M, &ImplantFields::MaxUpgradeMaterialCost> s_MaxUpgradeMaterialCost(Name32("MaxUpgradeMaterialCost"));
  static FieldProperty<M, &ImplantFields::MaxUpgradeCost> s_MaxUpgradeCost(Name32("MaxUpgradeCost"));
  // Flag 10's property exists but is not listed: that flag is set through descriptions only.
  static Tessel::Core::Property* const s_Flag10 = flagProperty<&ImplantFields::Flag10>(10u);
  (void)s_Flag10;
  // In the flagProperty calls the field and the number have to agree, as Flag03 and 3u do;
  // otherwise the flag would be exposed under another flag's key.
  static Tessel::Core::Property* const s_List[] = {
      &s_SlowDownModifier, &s_StatScalingMinimum, &s_StatScalingMaximum, &s_StatScalingPerLevel, &s_PowerConsumption,
      &s_Flag40284830, &s_ImplantGroup, &s_ImplantType, &s_NumberOfInjections, &s_NumberOfInjectionsAfterMedbay,
      &s_HUDIconName, &s_AdditionalHealth, &s_AdditionalStamina, &s_AdditionalEnergy, &s_NonDecayingBatteryCount,
      &s_EnergyDecayModifier, &s_EnergyGainModifier, &s_Proficiency0, &s_Proficiency1, &s_Proficiency2,
      &s_Proficiency3, &s_Proficiency4, &s_EnergyDecayCooldownModifier, &s_EnergyDecayStopLevel,
      &s_AdditionalPhysicalDamage, &s_AdditionalElementalDamage, &s_AdditionalStaminaRegeneration, &s_ModifierAc452482,
      &s_AdditionalXPGainModifier, &s_HealthRegenerationModifier, &s_Modifier33947b54, &s_ModifierA06a09f6,
      &s_Modifier5da03351, &s_EvasionCostModifier, &s_MinEnergyLevel, &s_Modifier182f0cbd, &s_AdditionalDefense,
      &s_HealthPerEnergy, &s_LethalHitAbsorption, flagProperty<&ImplantFields::Flag01>(1u), flagProperty<&ImplantFields::Flag02>(2u),
      flagProperty<&ImplantFields::Flag03>(3u), flagProperty<&ImplantFields::Flag04>(4u), flagProperty<&ImplantFields::Flag05>(5u),
      flagProperty<&ImplantFields::Flag06>(6u), flagProperty<&ImplantFields::Flag07>(7u), flagProperty<&ImplantFields::Flag08>(8u),
      flagProperty<&ImplantFields::Flag09>(9u), &s_CraftingCost, &s_CraftingMaterialCost, &s_MaxUpgradeMaterialCost,
      &s_MaxUpgradeCost, flagProperty<&ImplantFields::Flag11>(11u), flagProperty<&ImplantFields::Flag12>(12u), flagProperty<&ImplantFields::Flag13>(13u),
      flagProperty<&ImplantFields::Flag14>(14u), flagProperty<&ImplantFields::Flag15>(15u)};
  // The list holds 57 pointers, so with 8 bytes each this is 456 / 8 = 57.
  p_Count = sizeof(s_List) / sizeof(s_List[0]);
  return s_List;
}
} // namespace

// Counts from 0, unlike the member names: index 0 is Flag01 and index 14 is Flag15. The bounds
// test comes first in the expression, so a larger index gives false without reading the array.
bool ItemDataImplantFields::getFlag(uint32_t p_Index) const
{
  const bool flags[kFlagCount] = {Flag01, Flag02, Flag03, Flag04, Flag05, Flag06, Flag07, Flag08,
                                  Flag09, Flag10, Flag11, Flag12, Flag13, Flag14, Flag15};
  return p_Index < kFlagCount && flags[p_Index];
}

ItemDataImplantDesc::ItemDataImplantDesc()
{
  setName(getStaticTypeName());
}

Name32 ItemDataImplantDesc::getStaticTypeName()
{
  static const Name32 s_TypeName("ItemDataImplant");
  return s_TypeName;
}

// Replacing the fields struct resets its members in one go, but the two lists are separate and
// keep their contents unless reset as well.
void ItemDataImplantDesc::setToDefault()
{
  setName(getStaticTypeName());
  static_cast<ItemDataImplantFields&>(*this) = ItemDataImplantFields();
  Breakpoints.setToDefault();
  Upgrades.setToDefault();
}

// Reads or writes the values by position, so this order is the stored layout and differs from that
// of the property table. A new value placed in the middle would make data stored earlier load
// wrongly from that point on.
void ItemDataImplantDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  p_Serializer.serialize(PowerConsumption);
  p_Serializer.serialize(Flag40284830);
  p_Serializer.serialize(ImplantGroup);
  p_Serializer.serialize(ImplantType);
  p_Serializer.serialize(NumberOfInjections);
  p_Serializer.serialize(NumberOfInjectionsAfterMedbay);
  p_Serializer.serialize(HUDIconName);
  p_Serializer.serialize(StatScalingMinimum);
  p_Serializer.serialize(StatScalingMaximum);
  p_Serializer.serialize(StatScalingPerLevel);
  p_Serializer.serialize(CraftingCost);
  p_Serializer.serialize(CraftingMaterialCost);
  p_Serializer.serialize(MaxUpgradeMaterialCost);
  p_Serializer.serialize(MaxUpgradeCost);
  // The number of proficiency entries is part of the layout; a longer array would shift the values
  // after it.
  for (uint32_t& entry : WeaponProficiencyBonus)
    p_Serializer.serialize(entry);
  p_Serializer.serialize(SlowDownModifier);
  p_Serializer.serialize(AdditionalHealth);
  p_Serializer.serialize(AdditionalStamina);
  p_Serializer.serialize(AdditionalEnergy);
  p_Serializer.serialize(NonDecayingBatteryCount);
  // The array order is the stored order of these 19 floats. As they share one type, a swapped pair
  // would load without an error and exchange two values.
  float* const floats[] = {&EnergyDecayModifier,
                           &EnergyGainModifier,
                           &EnergyDecayCooldownModifier,
                           &EnergyDecayStopLevel,
                           &AdditionalPhysicalDamage,
                           &AdditionalElementalDamage,
                           &AdditionalStaminaRegeneration,
                           &ModifierAc452482,
                           &AdditionalXPGainModifier,
                           &HealthRegenerationModifier,
                           &Modifier33947b54,
                           &ModifierA06a09f6,
                           &Modifier5da03351,
                           &EvasionCostModifier,
                           &MinEnergyLevel,
                           &Modifier182f0cbd,
                           &AdditionalDefense,
                           &HealthPerEnergy,
                           &LethalHitAbsorption};
  for (float* value : floats)
    p_Serializer.serialize(*value);
  // Flag10 is stored here although it is missing from the property list, so leaving it out would
  // lose the flag and shift the later ones by one place.
  bool* const flags[] = {&Flag01, &Flag02, &Flag03, &Flag04, &Flag05, &Flag06, &Flag07, &Flag08,
                         &Flag09, &Flag10, &Flag11, &Flag12, &Flag13, &Flag14, &Flag15};
  for (bool* flag : flags)
    p_Serializer.serialize(*flag);
  // Breakpoints come first here, the reverse of the armour description.
  Breakpoints.serialize(p_Serializer);
  Upgrades.serialize(p_Serializer);
}

ItemDataImplant::ItemDataImplant(const Tessel::Core::ObjectDesc* p_Desc) : ItemTypeAdditionalData(p_Desc)
{
  // A null description is not an error here: the call returns false, and the members keep their
  // initial values.
  initFromDescription(p_Desc);
}

ItemDataImplant::~ItemDataImplant() = default;

Name32 ItemDataImplant::getTypeName() const
{
  return getStaticTypeName();
}

// Base properties come first, then the shared ones, each with this object's address. The entries
// do not keep the object alive.
void ItemDataImplant::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  ItemTypeAdditionalData::addPropertiesToList(p_List);
  size_t count = 0u;
  Tessel::Core::Property* const* properties = implantProperties(count);
  for (size_t i = 0u; i < count; ++i)
    p_List.push_back({properties[i], reinterpret_cast<uintptr_t>(this)});
}

// Hands out the live lists. The const_cast is required by the mutable entries, so this const
// method still gives its caller a way to change the implant.
void ItemDataImplant::addPropertyArraysToList(PropertyArrayList& p_List) const
{
  p_List.push_back({const_cast<ImplantBreakpointArray*>(&m_Breakpoints), reinterpret_cast<uintptr_t>(this)});
  p_List.push_back({const_cast<ItemUpgradeList*>(&m_Upgrades), reinterpret_cast<uintptr_t>(this)});
}

// Expects an ItemDataImplantDesc, since the cast is not checked. The fields assignment leaves out
// the name and both lists, which is why they are copied separately; initFromDescription must cover
// the same parts.
bool ItemDataImplant::saveToDescription(Tessel::Core::ObjectDesc* p_Desc) const
{
  if (p_Desc == nullptr)
    return false;
  auto* desc = static_cast<ItemDataImplantDesc*>(p_Desc);
  desc->setName(getName());
  static_cast<ItemDataImplantFields&>(*desc) = m_Desc;
  m_Breakpoints.saveToDescription(desc->Breakpoints);
  m_Upgrades.saveToDescription(desc->Upgrades);
  return true;
}

bool ItemDataImplant::initFromDescription(const Tessel::Core::ObjectDesc* p_Desc)
{
  if (p_Desc == nullptr)
    return false;
  const auto* desc = static_cast<const ItemDataImplantDesc*>(p_Desc);
  setName(desc->getName());
  static_cast<ItemDataImplantFields&>(m_Desc) = *desc;
  m_Breakpoints.initFromDescription(desc->Breakpoints);
  m_Upgrades.initFromDescription(desc->Upgrades);
  return true;
}

// The new description is not kept here, so the receiver has to see to its lifetime.
Tessel::Core::ObjectDesc* ItemDataImplant::createDescriptionObject() const
{
  return new ItemDataImplantDesc();
}

// The instance data goes by the same type name as this class, matching the name that
// ItemInstanceDataImplantDesc gives itself.
Name32 ItemDataImplant::getInstanceDataTypeName() const
{
  return getStaticTypeName();
}

// An entry past the end reads as 0, and the setter ignores it, so neither touches memory outside
// the array. The proficiency properties rely on this pair.
uint32_t ItemDataImplant::getWeaponProficiencyBonus(uint32_t p_Entry) const
{
  return p_Entry < ItemDataImplantFields::kProficiencyEntryCount ? m_Desc.WeaponProficiencyBonus[p_Entry] : 0u;
}

void ItemDataImplant::setWeaponProficiencyBonus(uint32_t p_Entry, uint32_t p_Value)
{
  if (p_Entry < ItemDataImplantFields::kProficiencyEntryCount)
    m_Desc.WeaponProficiencyBonus[p_Entry] = p_Value;
}

// Finds the skill of the highest breakpoint already unlocked at p_Level. With skills unlocked at 5
// and 10, level 7 gives the first, level 12 the second and level 3 an empty name, on which the
// caller keeps the item type's own skill.
Name32 ItemDataImplant::getBonusItemSkillName(int32_t p_Level) const
{
  Name32 result;
  // Starting below zero lets a breakpoint that unlocks at level 0 be chosen.
  int32_t best = -1;
  for (uint32_t i = 0u; i < m_Breakpoints.getElementsCount(); ++i)
  {
    const BreakpointFields& fields = static_cast<const BreakpointElement*>(m_Breakpoints.getElement(i))->getFields();
    // The comparison with best accepts equality, so of two skills unlocked at the same level the
    // later one in the list wins. The list need not be sorted.
    if (fields.UnlockItemLevel <= p_Level && fields.UnlockItemLevel >= best &&
        fields.BonusType == kImplantBonusItemSkillName)
    {
      result = fields.BonusValueObjectName;
      best = fields.UnlockItemLevel;
    }
  }
  return result;
}

// Covers the bonus alone. The per-item implant data adds it to NumberOfInjections, so adding the
// base here would count it twice.
uint32_t ItemDataImplant::getBonusNumberOfInjections(int32_t p_Level) const
{
  return Breakpoints::sumInt(m_Breakpoints, kImplantBonusNumberOfInjections, p_Level);
}

uint32_t ItemDataImplant::getBonusNumberOfInjectionsAfterMedbay(int32_t p_Level) const
{
  return Breakpoints::sumInt(m_Breakpoints, kImplantBonusNumberOfInjectionsAfterMedbay, p_Level);
}

// Grows in a straight line and is held between the two limits. With 0.5 per level, a minimum of 2
// and a maximum of 10, an input of 3 gives 1.5 and is raised to 2, 8 gives 4, and 30 gives 15 and
// is cut to 10.
float ItemDataImplant::getStatScalingValue(uint32_t p_PowerAndLevel) const
{
  float value = static_cast<float>(p_PowerAndLevel) * m_Desc.StatScalingPerLevel;
  if (value > m_Desc.StatScalingMaximum)
    value = m_Desc.StatScalingMaximum;
  // Tested after the maximum, so the minimum wins if the two limits are set the wrong way round.
  if (value < m_Desc.StatScalingMinimum)
    value = m_Desc.StatScalingMinimum;
  return value;
}

// With scaling switched on, p_Value acts only as a switch: 1 and 5 give the same scaled result,
// and values below 1 give 0. Without scaling p_Value is returned unchanged.
float ItemDataImplant::getStatContribution(int32_t p_Value, uint32_t p_PowerAndLevel) const
{
  // The small threshold treats a per-level value of zero, a negative one or mere rounding residue
  // as no scaling.
  if (m_Desc.StatScalingPerLevel > 0.000001f)
    return p_Value >= 1 ? getStatScalingValue(p_PowerAndLevel) : 0.0f;
  return static_cast<float>(p_Value);
}

// Starts from this implant's own fields and lets the buffs of p_ItemType alter them. The fields in
// m_Desc stay untouched, so repeated calls do not pile up.
ItemDataImplant::BuffedValues ItemDataImplant::getBuffedValues(const Tessel::Core::ItemType& p_ItemType) const
{
  using Tessel::Core::BuffManager;
  float energyGain = m_Desc.EnergyGainModifier;
  float evasionCost = m_Desc.EvasionCostModifier;
  float experienceGain = m_Desc.AdditionalXPGainModifier;
  // Kept as a float during the loop because the buff functions work on float values.
  float batteries = static_cast<float>(m_Desc.NonDecayingBatteryCount);
  Tessel::Core::BuffNameList buffs;
  p_ItemType.addDefaultBuffs(buffs);
  for (uint32_t i = 0u; i < buffs.size(); ++i)
  {
    const BuffManager::Buff* buff = BuffManager::getBuffByName(buffs[i]);
    // A name for which no buff is found is passed over, and the remaining buffs still apply.
    if (buff == nullptr)
      continue;
    // Each function gets the running value, so the buffs build on one another in list order. If
    // one adds 1 and the next doubles, 2 becomes 6; the other way round it becomes 5.
    BuffManager::runFloatFunctionInBuff(buff, Name32("executeEnergyGainModifier"), nullptr, energyGain);
    BuffManager::runFloatFunctionInBuff(buff, Name32("executeEvasionCostModifier"), nullptr, evasionCost);
    BuffManager::runFloatFunctionInBuff(buff, Name32("executeAdditionalXPGainModifier"), nullptr, experienceGain);
    BuffManager::runFloatFunctionInBuff(buff, Name32("executeNonDecayingBatteryCount"), nullptr, batteries);
  }
  BuffedValues values;
  values.energyGainModifier = energyGain;
  values.evasionCostModifier = evasionCost;
  values.additionalXPGainModifier = experienceGain;
  // The conversion drops the fraction after the last buff has run, so 2.9 batteries count as 2.
  values.nonDecayingBatteryCount = static_cast<int32_t>(batteries);
  return values;
}
} // namespace Vantrel
