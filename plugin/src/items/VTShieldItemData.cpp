/*
 * Holds the item data of a shield in two forms: a description that can be reset and serialized,
 * and the runtime object built from it. Values come in through initFromDescription, which the
 * constructor also calls, and go back out through saveToDescription. The property list exposes the
 * same fields by pairing shared static property objects with the address of one ItemDataShield.
 */
#include "VTShieldItemData.h"

#include "VTItemEnums.h"

namespace Vantrel
{
namespace
{
using Tessel::Foundation::Name32;
using S = ItemDataShield;
using ShieldFields = ItemDataShieldFields;

Tessel::Core::Property* const* shieldProperties()
{
  // The factors are named by position in S::kFactorProperties, so each index must stay with its
  // own field.
  static FieldProperty<S, &ShieldFields::FactorCbeeeb66> s_Factor0(S::kFactorProperties[0]);
  static FieldProperty<S, &ShieldFields::FactorEe905486> s_Factor1(S::kFactorProperties[1]);
  static FieldProperty<S, &ShieldFields::Factor7bd7402c> s_Factor2(S::kFactorProperties[2]);
  static FieldProperty<S, &ShieldFields::Factor01bd76bb> s_Factor3(S::kFactorProperties[3]);
  static FieldBitMaskProperty<S, &ShieldFields::ShieldFlags> s_ShieldFlags(Name32("ShieldFlags"), ItemEnumNames::kShieldFlags);
  static FieldProperty<S, &ShieldFields::DurabilityBase> s_DurabilityBase(Name32("DurabilityBase"));
  static Tessel::Core::Property* const s_List[] = {&s_Factor0,     &s_Factor1,     &s_Factor2,
                                                   &s_Factor3,     &s_ShieldFlags, &s_DurabilityBase};
  return s_List;
}
} // namespace

ItemDataShieldDesc::ItemDataShieldDesc()
{
  setName(getStaticTypeName());
}

Name32 ItemDataShieldDesc::getStaticTypeName()
{
  static const Name32 s_TypeName("ItemDataShield");
  return s_TypeName;
}

void ItemDataShieldDesc::setToDefault()
{
  setName(getStaticTypeName());
  // Assigning a fresh ItemDataShieldFields resets only that base part, so the name and Upgrades
  // need their own calls.
  static_cast<ItemDataShieldFields&>(*this) = ItemDataShieldFields();
  Upgrades.setToDefault();
}

// No field names are passed, so the call order alone fixes the layout; reordering the calls makes
// stored data land in other fields.
void ItemDataShieldDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  p_Serializer.serialize(FactorCbeeeb66);
  p_Serializer.serialize(FactorEe905486);
  p_Serializer.serialize(Factor7bd7402c);
  p_Serializer.serialize(Factor01bd76bb);
  p_Serializer.serialize(ShieldFlags);
  p_Serializer.serialize(DurabilityBase);
  Upgrades.serialize(p_Serializer);
}

ItemDataShield::ItemDataShield(const Tessel::Core::ObjectDesc* p_Desc) : ItemTypeAdditionalData(p_Desc)
{
  initFromDescription(p_Desc);
}

ItemDataShield::~ItemDataShield() = default;

Name32 ItemDataShield::getTypeName() const
{
  return getStaticTypeName();
}

void ItemDataShield::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  ItemTypeAdditionalData::addPropertiesToList(p_List);
  Tessel::Core::Property* const* properties = shieldProperties();
  // The 6 is the length of s_List, which shieldProperties does not report, so the two must change
  // together.
  for (int i = 0; i < 6; ++i)
    p_List.push_back({properties[i], reinterpret_cast<uintptr_t>(this)});
}

void ItemDataShield::addPropertyArraysToList(PropertyArrayList& p_List) const
{
  p_List.push_back({const_cast<ItemUpgradeList*>(&m_Upgrades), reinterpret_cast<uintptr_t>(this)});
}

bool ItemDataShield::saveToDescription(Tessel::Core::ObjectDesc* p_Desc) const
{
  if (p_Desc == nullptr)
    return false;
  auto* desc = static_cast<ItemDataShieldDesc*>(p_Desc);
  desc->setName(getName());
  static_cast<ItemDataShieldFields&>(*desc) = m_Desc;
  return true;
}

bool ItemDataShield::initFromDescription(const Tessel::Core::ObjectDesc* p_Desc)
{
  if (p_Desc == nullptr)
    return false;
  // The cast is unchecked, so a non-null p_Desc must really point to an ItemDataShieldDesc.
  const auto* desc = static_cast<const ItemDataShieldDesc*>(p_Desc);
  setName(desc->getName());
  static_cast<ItemDataShieldFields&>(m_Desc) = *desc;
  return true;
}

Tessel::Core::ObjectDesc* ItemDataShield::createDescriptionObject() const
{
  return new ItemDataShieldDesc();
}
} // namespace Vantrel
