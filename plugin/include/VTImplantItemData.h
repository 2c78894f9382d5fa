#pragma once
// Implants: the item-type data "ItemDataImplant" with menu group and implant type, injection
// counts, the stat modifiers and flags that the game sums over equipped implants and active
// injected effects, per-weapon-kind proficiency bonuses, a crafting block, the HUD icon, an
// upgrade list and implant breakpoints (a skill name or extra injections from an item level).

#include "VTItemBreakpoints.h"
#include "VTItemEnums.h"
#include "VTItemUpgrade.h"

namespace Vantrel
{
struct ItemDataImplantFields
{
  static constexpr uint32_t kProficiencyEntryCount = 11u;
  static constexpr uint32_t kFlagCount = 15u;

  int32_t PowerConsumption = 1;
  bool Flag40284830 = false;
  int32_t AdditionalHealth = 0;
  int32_t AdditionalStamina = 0;
  int32_t AdditionalEnergy = 0;
  int32_t NonDecayingBatteryCount = 0;
  float EnergyDecayModifier = 0.0f;
  float EnergyGainModifier = 0.0f;
  float EnergyDecayCooldownModifier = 0.0f;
  float EnergyDecayStopLevel = 0.0f;
  float SlowDownModifier = 0.0f;
  // Entry k is the bonus for weapon kind k.
  uint32_t WeaponProficiencyBonus[kProficiencyEntryCount] = {};
  float AdditionalPhysicalDamage = 0.0f;
  float AdditionalElementalDamage = 0.0f;
  float AdditionalStaminaRegeneration = 0.0f;
  float ModifierAc452482 = 0.0f;
  float AdditionalXPGainModifier = 0.0f;
  float HealthRegenerationModifier = 0.0f;
  float Modifier33947b54 = 0.0f;
  float ModifierA06a09f6 = 0.0f;
  float Modifier5da03351 = 0.0f;
  float EvasionCostModifier = 1.0f;
  float MinEnergyLevel = 0.0f;
  float Modifier182f0cbd = 0.0f;
  float AdditionalDefense = 0.0f;
  float HealthPerEnergy = 0.0f;
  float LethalHitAbsorption = 0.0f;
  bool Flag01 = false, Flag02 = false, Flag03 = false, Flag04 = false, Flag05 = false;
  bool Flag06 = false, Flag07 = false, Flag08 = false, Flag09 = false, Flag10 = false;
  bool Flag11 = false, Flag12 = false, Flag13 = false, Flag14 = false, Flag15 = false;
  float StatScalingMinimum = 0.0f;
  float StatScalingMaximum = 0.0f;
  float StatScalingPerLevel = 0.0f;
  int32_t CraftingCost = 1300;
  int32_t CraftingMaterialCost = 1000;
  int32_t MaxUpgradeMaterialCost = 3;
  int32_t MaxUpgradeCost = 16500;
  uint8_t ImplantGroup = 0u;
  uint8_t ImplantType = 0u;
  uint32_t NumberOfInjections = 0u;
  uint32_t NumberOfInjectionsAfterMedbay = 0u;
  Tessel::Foundation::Name32 HUDIconName;

  // The 15 flags in declaration order.
  bool getFlag(uint32_t p_Index) const;
};

class ItemDataImplantDesc : public Tessel::Core::ObjectDesc, public ItemDataImplantFields
{
public:
  ItemDataImplantDesc();
  ItemDataImplantDesc(const ItemDataImplantDesc&) = delete;
  ItemDataImplantDesc& operator=(const ItemDataImplantDesc&) = delete;

  static Tessel::Foundation::Name32 getStaticTypeName();
  Tessel::Foundation::Name32 getTypeName() const { return getStaticTypeName(); }

  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  ImplantBreakpointListDesc Breakpoints{Tessel::Foundation::Name32("ImplantBreakpoint")};
  ItemUpgradeListDesc Upgrades{Tessel::Foundation::Name32("ItemUpgrade")};
};

class ItemDataImplant : public Tessel::Core::ItemTypeAdditionalData
{
public:
  using DescriptionClass = ItemDataImplantDesc;

  // The five weapon proficiency properties and the weapon kind (entry) each addresses.
  struct ProficiencyProperty
  {
    Tessel::Foundation::Name32 name;
    uint32_t entry;
  };
  static constexpr ProficiencyProperty kProficiencyProperties[5] = {
      {Tessel::Foundation::Name32(0x1e35d6f5u), kWeaponKindHandheld1},
      {Tessel::Foundation::Name32(0x1e35d6f6u), kWeaponKindHandheld2},
      {Tessel::Foundation::Name32(0x1e35d6f7u), kWeaponKindHandheld3},
      {Tessel::Foundation::Name32(0x3581e191u), kWeaponKindMounted1},
      {Tessel::Foundation::Name32(0x3581e192u), kWeaponKindMounted2}};
  // Hash-only names of the flag properties, in flag order (flag 10 is never listed).
  static constexpr uint32_t kFlagPropertyHashes[15] = {0xb98778c9u, 0x1a1ae74eu, 0x0a37f7b1u, 0xc4630809u, 0x52d75cd4u,
                                                       0xa7942cdcu, 0x404b33b3u, 0x9760c9deu, 0x9d8ab893u, 0xe4816f29u,
                                                       0xab69e3a9u, 0x7f36588au, 0xfc9a1011u, 0xecec8618u, 0x5ed852d0u};

  explicit ItemDataImplant(const Tessel::Core::ObjectDesc* p_Desc);
  ~ItemDataImplant() override;

  static Tessel::Foundation::Name32 getStaticTypeName() { return ItemDataImplantDesc::getStaticTypeName(); }
  Tessel::Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  // The breakpoint list, then the upgrade list.
  void addPropertyArraysToList(PropertyArrayList& p_List) const override;
  bool saveToDescription(Tessel::Core::ObjectDesc* p_Desc) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc* p_Desc) override;
  Tessel::Core::ObjectDesc* createDescriptionObject() const override;
  Tessel::Foundation::Name32 getInstanceDataTypeName() const override;

  VT_DESC_FIELD_ACCESSORS
  // Entries of the weapon proficiency bonus; an entry outside the 11 reads 0 and is not written.
  uint32_t getWeaponProficiencyBonus(uint32_t p_Entry) const;
  void setWeaponProficiencyBonus(uint32_t p_Entry, uint32_t p_Value);

  const ItemDataImplantDesc& getDesc() const { return m_Desc; }
  ImplantBreakpointArray& getBreakpoints() { return m_Breakpoints; }
  const ImplantBreakpointArray& getBreakpoints() const { return m_Breakpoints; }
  ItemUpgradeList& getUpgrades() { return m_Upgrades; }
  const ItemUpgradeList& getUpgrades() const { return m_Upgrades; }

  // The skill name of the highest reached ItemSkillName breakpoint (the later one among
  // equal levels), blank when none is reached; a blank name there is answered as it is.
  Tessel::Foundation::Name32 getBonusItemSkillName(int32_t p_Level) const;
  uint32_t getBonusNumberOfInjections(int32_t p_Level) const;
  uint32_t getBonusNumberOfInjectionsAfterMedbay(int32_t p_Level) const;

  // The stat scaling of StatUpgrade implants: (power supplied + character level) times the
  // per-level factor, limited to the maximum and then to the minimum.
  float getStatScalingValue(uint32_t p_PowerAndLevel) const;
  // What one of AdditionalHealth, AdditionalStamina and AdditionalEnergy contributes: with a
  // per-level factor above 0.000001 the scaled value for a value of at least 1 and 0 below;
  // otherwise the value itself.
  float getStatContribution(int32_t p_Value, uint32_t p_PowerAndLevel) const;

  // The four values a StatUpgrade implant hands on after the buffs of its item type had their
  // say: each starts from the implant's own value, then every listed buff runs its script
  // functions on it, in the order of the fields below.
  struct BuffedValues
  {
    float energyGainModifier = 0.0f;
    float evasionCostModifier = 0.0f;
    float additionalXPGainModifier = 0.0f;
    // Truncated toward zero once the scripts have run.
    int32_t nonDecayingBatteryCount = 0;
  };
  BuffedValues getBuffedValues(const Tessel::Core::ItemType& p_ItemType) const;

private:
  ItemDataImplantDesc m_Desc;
  ItemUpgradeList m_Upgrades{Tessel::Foundation::Name32("ItemUpgrade")};
  ImplantBreakpointArray m_Breakpoints;
};
} // namespace Vantrel
