#pragma once
// Per-instance data of weapon and armour items ("ItemDataWeapon"): what one item adds to its
// type (extra damage per damage type, attribute scale, attack speed, stamina and weight
// reductions, an energy bonus) and up to four attached item types; and the queries that
// combine the weapon's type data at the instance's level with these bonuses.
//
// Every weapon query answers 0 when the item's type carries no weapon data (armour pieces
// share this class); only the weight applies to both.

#include "VTItemDataCommon.h"
#include "VTItemEnums.h"

#include "TesselCoreFixedArray.h"

namespace Tessel::Core
{
class CharacterStatsComponent;
}

namespace Vantrel
{
class ItemDataWeapon;

struct ItemInstanceDataWeaponFields
{
  // Per damage-type index; the reflected property AdditionalDamage is index 0's.
  int32_t AdditionalDamage[kDamageTypeCount] = {};
  float FirstPerIndex[kDamageTypeCount] = {};
  float SecondPerIndex[kDamageTypeCount] = {};
  float AdditionalAttributeScale = 0.0f;
  float AdditionalLevelScale = 0.0f;
  float AdditionalAttackPower = 0.0f;
  float AdditionalAttackSpeed = 0.0f;
  float StaminaConsumptionReduction = 0.0f;
  float WeightReduction = 0.0f;
  float EnergyGenerationBonus = 0.0f;
  Tessel::Foundation::Name32 AttachedItemNames[4];
};

class ItemInstanceDataWeaponDesc : public Tessel::Core::ObjectDesc, public ItemInstanceDataWeaponFields
{
public:
  ItemInstanceDataWeaponDesc();

  static Tessel::Foundation::Name32 getStaticTypeName();
  Tessel::Foundation::Name32 getTypeName() const { return getStaticTypeName(); }

  void setToDefault() override;
  // Per index 0 to 6: additional damage (i32) and the two floats; then the seven floats
  // from AdditionalAttributeScale to the energy bonus; then the four attached item names.
  void serialize(Tessel::Core::Serializer& p_Serializer) override;
};

class ItemInstanceDataWeapon : public Tessel::Core::ItemInstanceAdditionalData
{
public:
  using DescriptionClass = ItemInstanceDataWeaponDesc;
  using AttachedItems = Tessel::Core::FixedArray<Tessel::Core::ItemType*, uint8_t, 4>;

  // Without a description the data keeps its defaults.
  explicit ItemInstanceDataWeapon(const Tessel::Core::ObjectDesc* p_Desc);
  ~ItemInstanceDataWeapon() override;

  static Tessel::Foundation::Name32 getStaticTypeName() { return ItemInstanceDataWeaponDesc::getStaticTypeName(); }
  Tessel::Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool saveToDescription(Tessel::Core::ObjectDesc* p_Desc) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc* p_Desc) override;
  Tessel::Core::ObjectDesc* createDescriptionObject() const override;
  // The item type's weight less the weight reduction.
  float getWeight() const override;

  VT_DESC_FIELD_ACCESSORS
  void setAdditionalDamage(int32_t p_Value) { m_Desc.AdditionalDamage[0] = p_Value; }
  int32_t getAdditionalDamage() const { return m_Desc.AdditionalDamage[0]; }

  const ItemInstanceDataWeaponDesc& getDesc() const { return m_Desc; }
  ItemInstanceDataWeaponFields& getFields() { return m_Desc; }
  const AttachedItems& getAttachedItems() const { return m_AttachedItems; }

  float getAttackPower() const;
  float getAttackSpeed() const;
  float getCriticalDamage() const;
  float getEnergyGeneration() const;
  float getStaminaConsumption() const;
  // Base damage of the index at the instance's level with breakpoints and the instance's own
  // additional damage; an index outside 0 to 6 is refused (reported, 0).
  int32_t getBaseDamage(int32_t p_Index) const;
  // getBaseDamage grown by the grade and the additional attribute scale per proficiency
  // level above 1.
  int32_t getDamageWithProficiency(int32_t p_Index, int32_t p_Proficiency) const;
  // getDamageWithProficiency for the wielder's proficiency in the weapon's kind; the player
  // adds the implants' proficiency bonus of the kinds that have one.
  int32_t getDamage(int32_t p_Index, Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> p_Stats) const;

  // The item type's default buffs, then the weapon's breakpoint buffs at the instance's
  // level; nothing for an item without weapon data.
  void collectBuffNames(BuffList& p_Names) const;
  // Every number of the instance becomes 0; attached items stay.
  void resetBonuses();
  // Gives every attached item type back to the player, empties the slots and resets.
  void detachAllItems();
  // Slot -1: the first slot holding the type; true when one did. A slot number: that slot,
  // when it holds the type; false. A slot outside the array is refused (reported, false).
  bool detachItem(Tessel::Core::ItemType* p_Type, int32_t p_Slot);

private:
  // The weapon data of the instance's item type, held for the length of a query.
  Tessel::Core::Ptr<Tessel::Core::ItemTypeAdditionalData> lockWeaponData() const;
  int32_t getItemLevel() const;
  void attachFromNames();

  ItemInstanceDataWeaponDesc m_Desc;
  AttachedItems m_AttachedItems;
};
} // namespace Vantrel
