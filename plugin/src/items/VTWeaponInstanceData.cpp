/*
 * Computes the final numbers of one particular weapon by joining its own bonuses with the values
 * its item type holds. The combat getters follow one path: lockWeaponData finds and holds the
 * type's ItemDataWeapon, asWeapon casts it, and the item level picks the upgrade and breakpoint
 * amounts. Damage builds up in layers, from getBaseDamage through getDamageWithProficiency to
 * getDamage, which reads the proficiency from a character. Attached items live in m_AttachedItems,
 * filled from the names in the description; detaching gives items to the player and wipes the
 * bonuses.
 */
#include "VTWeaponInstanceData.h"

#include "VTWeaponItemData.h"

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreItem.h"

namespace Vantrel
{
namespace
{
using Tessel::Foundation::Name32;
using I = ItemInstanceDataWeapon;
using WeaponInstanceFields = ItemInstanceDataWeaponFields;

// The property objects are function statics: built on the first call, shared by all weapon
// instances and alive until the program ends, so the returned pointers stay valid. p_Count is
// taken from the array itself, so a new entry in s_List needs no other change.
Tessel::Core::Property* const* instanceProperties(size_t& p_Count)
{
  static Tessel::Core::GenericProperty<I, int> s_AdditionalDamage(Name32("AdditionalDamage"), &I::setAdditionalDamage,
                                                                  &I::getAdditionalDamage);
  static FieldProperty<I, &WeaponInstanceFields::AdditionalAttributeScale> s_AdditionalAttributeScale(Name32("AdditionalAttributeScale"));
  static FieldProperty<I, &WeaponInstanceFields::AdditionalLevelScale> s_AdditionalLevelScale(Name32("AdditionalLevelScale"));
  static FieldProperty<I, &WeaponInstanceFields::AdditionalAttackPower> s_AdditionalAttackPower(Name32("AdditionalAttackPower"));
  static FieldProperty<I, &WeaponInstanceFields::AdditionalAttackSpeed> s_AdditionalAttackSpeed(Name32("AdditionalAttackSpeed"));
  static FieldProperty<I, &WeaponInstanceFields::StaminaConsumptionReduction> s_StaminaConsumptionReduction(
      Name32("StaminaConsumptionReduction"));
  static FieldProperty<I, &WeaponInstanceFields::WeightReduction> s_WeightReduction(Name32("WeightReduction"));
  static Tessel::Core::Property* const s_List[] = {&s_AdditionalDamage,      &s_AdditionalAttributeScale,
                                                   &s_AdditionalLevelScale,  &s_AdditionalAttackPower,
                                                   &s_AdditionalAttackSpeed, &s_StaminaConsumptionReduction,
                                                   &s_WeightReduction};
  p_Count = sizeof(s_List) / sizeof(s_List[0]);
  return s_List;
}

// The weapon kinds whose proficiency the player's implants raise.
bool hasImplantProficiencyBonus(uint8_t p_Kind)
{
  return p_Kind == kWeaponKindHandheld1 || p_Kind == kWeaponKindHandheld2 || p_Kind == kWeaponKindHandheld3 ||
         p_Kind == kWeaponKindMounted1 || p_Kind == kWeaponKindMounted2;
}

// The cast checks nothing. Pass only a non-null pointer from lockWeaponData, which has compared
// the type name, and keep that pointer alive as long as the reference is in use.
const ItemDataWeapon& asWeapon(const Tessel::Core::Ptr<Tessel::Core::ItemTypeAdditionalData>& p_Data)
{
  return *static_cast<const ItemDataWeapon*>(p_Data.get());
}
} // namespace

ItemInstanceDataWeaponDesc::ItemInstanceDataWeaponDesc()
{
  setName(getStaticTypeName());
}

Name32 ItemInstanceDataWeaponDesc::getStaticTypeName()
{
  static const Name32 s_TypeName("ItemDataWeapon");
  return s_TypeName;
}

void ItemInstanceDataWeaponDesc::setToDefault()
{
  setName(getStaticTypeName());
  static_cast<ItemInstanceDataWeaponFields&>(*this) = ItemInstanceDataWeaponFields();
}

void ItemInstanceDataWeaponDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  // The three per-type arrays are interleaved in the stream: entry 0 of each, then entry 1 of
  // each. Three separate loops would read existing data into the wrong places.
  for (int32_t index = 0; index < kDamageTypeCount; ++index)
  {
    p_Serializer.serialize(AdditionalDamage[index]);
    p_Serializer.serialize(FirstPerIndex[index]);
    p_Serializer.serialize(SecondPerIndex[index]);
  }
  p_Serializer.serialize(AdditionalAttributeScale);
  p_Serializer.serialize(AdditionalLevelScale);
  p_Serializer.serialize(AdditionalAttackPower);
  p_Serializer.serialize(AdditionalAttackSpeed);
  p_Serializer.serialize(StaminaConsumptionReduction);
  p_Serializer.serialize(WeightReduction);
  p_Serializer.serialize(EnergyGenerationBonus);
  for (Name32& name : AttachedItemNames)
    p_Serializer.serialize(name);
}

ItemInstanceDataWeapon::ItemInstanceDataWeapon(const Tessel::Core::ObjectDesc* p_Desc)
    : ItemInstanceAdditionalData(p_Desc)
{
  // Fills the slots with null first, so a weapon built without a description still has them all,
  // empty.
  while (m_AttachedItems.size() < m_AttachedItems.capacity())
    m_AttachedItems.push_back(nullptr);
  initFromDescription(p_Desc);
}

ItemInstanceDataWeapon::~ItemInstanceDataWeapon() = default;

Name32 ItemInstanceDataWeapon::getTypeName() const
{
  return getStaticTypeName();
}

void ItemInstanceDataWeapon::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  ItemInstanceAdditionalData::addPropertiesToList(p_List);
  size_t count = 0u;
  Tessel::Core::Property* const* properties = instanceProperties(count);
  for (size_t i = 0u; i < count; ++i)
    p_List.push_back({properties[i], reinterpret_cast<uintptr_t>(this)});
}

void ItemInstanceDataWeapon::attachFromNames()
{
  // Detaching every item empties the array; a description gives it its four slots back.
  m_AttachedItems.resize(m_AttachedItems.capacity());
  for (uint8_t slot = 0u; slot < m_AttachedItems.capacity(); ++slot)
  {
    const Name32 name = m_Desc.AttachedItemNames[slot];
    m_AttachedItems[slot] = name.valid() ? Tessel::Core::ItemTypeManager::getInstance()->getByName(name) : nullptr;
  }
}

bool ItemInstanceDataWeapon::initFromDescription(const Tessel::Core::ObjectDesc* p_Desc)
{
  if (p_Desc == nullptr)
    return false;
  const auto* desc = static_cast<const ItemInstanceDataWeaponDesc*>(p_Desc);
  setName(desc->getName());
  static_cast<ItemInstanceDataWeaponFields&>(m_Desc) = *desc;
  // Must follow the copy above, since it reads the names from m_Desc.
  attachFromNames();
  return true;
}

bool ItemInstanceDataWeapon::saveToDescription(Tessel::Core::ObjectDesc* p_Desc) const
{
  if (p_Desc == nullptr)
    return false;
  auto* desc = static_cast<ItemInstanceDataWeaponDesc*>(p_Desc);
  desc->setName(getName());
  // The assignment below overwrites all the names, so the destination's own are kept aside. Slots
  // that m_AttachedItems no longer has get them back: after detachAllItems its size is 0, and all
  // four names in p_Desc stay as they were.
  const Name32 names[4] = {desc->AttachedItemNames[0], desc->AttachedItemNames[1], desc->AttachedItemNames[2],
                           desc->AttachedItemNames[3]};
  static_cast<ItemInstanceDataWeaponFields&>(*desc) = m_Desc;
  for (uint8_t slot = 0u; slot < 4u; ++slot)
  {
    if (slot < m_AttachedItems.size())
      desc->AttachedItemNames[slot] = m_AttachedItems[slot] != nullptr ? m_AttachedItems[slot]->getName() : Name32::Blank;
    else
      desc->AttachedItemNames[slot] = names[slot];
  }
  return true;
}

Tessel::Core::ObjectDesc* ItemInstanceDataWeapon::createDescriptionObject() const
{
  return new ItemInstanceDataWeaponDesc();
}

// Walks from the instance to its item type and that type's additional data, and returns an empty
// pointer if a step is missing or the data is not a weapon's. The returned pointer keeps the data
// alive, so callers hold it in a local while they read.
Tessel::Core::Ptr<Tessel::Core::ItemTypeAdditionalData> ItemInstanceDataWeapon::lockWeaponData() const
{
  const Tessel::Core::ItemInstance* instance = getItemInstance();
  if (instance == nullptr || instance->getItemType() == nullptr)
    return {};
  Tessel::Core::Ptr<Tessel::Core::ItemTypeAdditionalData> data = instance->getItemType()->getAdditionalData().lock();
  if (!data || data->getTypeName() != ItemDataWeapon::getStaticTypeName())
    return {};
  return data;
}

int32_t ItemInstanceDataWeapon::getItemLevel() const
{
  return getItemInstance() != nullptr ? getItemInstance()->getItemLevel() : 0;
}

float ItemInstanceDataWeapon::getWeight() const
{
  const Tessel::Core::ItemInstance* instance = getItemInstance();
  if (instance == nullptr || instance->getItemType() == nullptr)
    return 0.0f;
  // The reduction is a fraction: 0.25 on a weight of 20 gives 15.
  return instance->getItemType()->getWeight() * (1.0f - m_Desc.WeightReduction);
}

float ItemInstanceDataWeapon::getAttackPower() const
{
  const auto data = lockWeaponData();
  if (!data)
    return 0.0f;
  const ItemDataWeapon& weapon = asWeapon(data);
  const int32_t level = getItemLevel();
  // getAttackPowerLevelIncrease gives only the gain over the whole-number part, so the modifier is
  // added in full here. A modifier of 12.5 whose 12 scales to 15 gives 3 + 12.5 = 15.5 before
  // breakpoints.
  return (weapon.getAttackPowerLevelIncrease(level) + weapon.getDesc().AttackPowerModifier) +
         weapon.getBreakpointBonus(kWeaponBonusAttackPowerModifier, level);
}

float ItemInstanceDataWeapon::getAttackSpeed() const
{
  const auto data = lockWeaponData();
  if (!data)
    return 0.0f;
  const ItemDataWeapon& weapon = asWeapon(data);
  return (weapon.getBreakpointBonus(kWeaponBonusAttackSpeedModifier, getItemLevel()) +
          weapon.getDesc().AttackSpeedModifier) +
         m_Desc.AdditionalAttackSpeed;
}

float ItemInstanceDataWeapon::getCriticalDamage() const
{
  const auto data = lockWeaponData();
  if (!data)
    return 0.0f;
  const ItemDataWeapon& weapon = asWeapon(data);
  return weapon.getBreakpointBonus(kWeaponBonusCriticalDamageModifier, getItemLevel()) +
         weapon.getDesc().CriticalDamageModifier;
}

float ItemInstanceDataWeapon::getEnergyGeneration() const
{
  const auto data = lockWeaponData();
  if (!data)
    return 0.0f;
  const ItemDataWeapon& weapon = asWeapon(data);
  return (weapon.getBreakpointBonus(kWeaponBonusEnergyGenerateModifier, getItemLevel()) +
          weapon.getDesc().EnergyGenerateModifier) +
         m_Desc.EnergyGenerationBonus;
}

float ItemInstanceDataWeapon::getStaminaConsumption() const
{
  const auto data = lockWeaponData();
  if (!data)
    return 0.0f;
  const ItemDataWeapon& weapon = asWeapon(data);
  // This reduction is a flat amount taken off the sum, not a fraction as in getWeight: 0.5 + 1.0
  // with a reduction of 0.25 gives 1.25.
  return (weapon.getBreakpointBonus(kWeaponBonusStaminaConsumeModifier, getItemLevel()) +
          weapon.getDesc().StaminaConsumeModifier) -
         m_Desc.StaminaConsumptionReduction;
}

int32_t ItemInstanceDataWeapon::getBaseDamage(int32_t p_Index) const
{
  if (!TESSEL_FATAL_ASSERT(isDamageTypeIndex(p_Index), "Damage type index out of range"))
    return 0;
  const auto data = lockWeaponData();
  if (!data)
    return 0;
  const ItemDataWeapon& weapon = asWeapon(data);
  const int32_t level = getItemLevel();
  // The breakpoint sum is unsigned; casting it to int32_t first lets a wrapped value such as
  // 0xFFFFFFFB count as -5 instead of about 4.29 billion. With an increase of 30, base 100,
  // breakpoint bonus 5 and additional damage 10, the result is 145.
  const float value = (static_cast<float>(weapon.getBaseDamageLevelIncrease(p_Index, level)) +
                       static_cast<float>(weapon.getDesc().getBaseDamage(p_Index))) +
                      static_cast<float>(static_cast<int32_t>(weapon.getBreakpointDamageBonus(p_Index, level))) +
                      static_cast<float>(m_Desc.AdditionalDamage[p_Index]);
  return truncateToInt32(value);
}

int32_t ItemInstanceDataWeapon::getDamageWithProficiency(int32_t p_Index, int32_t p_Proficiency) const
{
  float damage = static_cast<float>(getBaseDamage(p_Index));
  const auto data = lockWeaponData();
  if (!data)
    return truncateToInt32(damage);
  const float scale = asWeapon(data).getAttributeScale() + m_Desc.AdditionalAttributeScale;
  const int64_t levelsAbove = p_Proficiency >= 1 ? int64_t{p_Proficiency} - 1 : 0;
  // Growth applies to the whole base damage, bonuses included, and starts above proficiency 1.
  // Base 200, proficiency 6 and scale 0.03 give 200 + 5 * 200 * 0.03 = 230; proficiency 1 or less
  // leaves 200.
  damage = damage + (static_cast<float>(levelsAbove) * damage) * scale;
  return truncateToInt32(damage);
}

int32_t ItemInstanceDataWeapon::getDamage(int32_t p_Index,
                                          Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> p_Stats) const
{
  const auto data = lockWeaponData();
  const Tessel::Core::Ptr<Tessel::Core::CharacterStatsComponent> stats = p_Stats.lock();
  if (!data || !stats)
    return 0;
  const uint8_t kind = asWeapon(data).getDesc().WeaponType;
  int32_t proficiency = truncateToInt32(stats->getWeaponProficiency(kind));
  const Tessel::Core::GameObject* owner = stats->getGameObject();
  // The implant bonus belongs to the player alone, so other characters, or stats without an owner,
  // keep the plain proficiency.
  if (owner != nullptr && owner->_isPlayer() && hasImplantProficiencyBonus(kind))
    proficiency = truncateToInt32(static_cast<float>(proficiency) + getPlayerWeaponProficiencyBonus(kind));
  return getDamageWithProficiency(p_Index, proficiency);
}

void ItemInstanceDataWeapon::collectBuffNames(BuffList& p_Names) const
{
  const auto data = lockWeaponData();
  if (!data)
    return;
  // No null checks are needed here: lockWeaponData returned data only after finding both the
  // instance and its item type.
  getItemInstance()->getItemType()->addDefaultBuffs(p_Names);
  asWeapon(data).collectBuffNames(p_Names, getItemLevel());
}

// Clears the bonuses but keeps the attached names, which sit in the same struct. Detaching a
// single item also ends up here, so the bonuses go even while other items stay attached.
void ItemInstanceDataWeapon::resetBonuses()
{
  Name32 names[4];
  for (int i = 0; i < 4; ++i)
    names[i] = m_Desc.AttachedItemNames[i];
  static_cast<ItemInstanceDataWeaponFields&>(m_Desc) = ItemInstanceDataWeaponFields();
  for (int i = 0; i < 4; ++i)
    m_Desc.AttachedItemNames[i] = names[i];
}

void ItemInstanceDataWeapon::detachAllItems()
{
  for (Tessel::Core::ItemType* type : m_AttachedItems)
  {
    if (type != nullptr)
      givePlayerItem(*type);
  }
  // Size 0, unlike four null slots, tells saveToDescription to leave the names in its target
  // alone.
  m_AttachedItems.resize(0);
  resetBonuses();
}

bool ItemInstanceDataWeapon::detachItem(Tessel::Core::ItemType* p_Type, int32_t p_Slot)
{
  if (p_Type == nullptr)
    return false;
  if (p_Slot == -1)
  {
    // Only the first match is released; the same type in a later slot stays attached.
    for (Tessel::Core::ItemType*& slot : m_AttachedItems)
    {
      if (slot == p_Type)
      {
        givePlayerItem(*p_Type);
        slot = nullptr;
        resetBonuses();
        return true;
      }
    }
    return false;
  }
  if (!TESSEL_FATAL_ASSERT(p_Slot >= 0 && p_Slot < static_cast<int32_t>(m_AttachedItems.size()),
                           "Attachment slot out of range"))
    return false;
  Tessel::Core::ItemType*& slot = m_AttachedItems[static_cast<uint8_t>(p_Slot)];
  // The slot must really hold p_Type, so an outdated index cannot release a different item.
  if (slot == p_Type)
  {
    givePlayerItem(*p_Type);
    slot = nullptr;
    resetBonuses();
  }
  return false;
}
} // namespace Vantrel
