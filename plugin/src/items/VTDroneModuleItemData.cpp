/*
 * Holds the item data of drone modules and construction plans, each as a serializable description
 * and a live object filled from it. For both, initFromDescription brings values in,
 * saveToDescription takes them out, and the property list offers them to generic code by name. The
 * static lookups named of() lead from an item type to its live data and give null when the type
 * carries another kind, so callers need no cast of their own. A drone module also has an upgrade
 * list, while a plan holds just the name of an item type.
 */
#include "VTDroneModuleItemData.h"

#include "VTItemEnums.h"

namespace Vantrel
{
namespace
{
using Tessel::Foundation::Name32;
using D = ItemDataDroneModule;
using DroneModuleFields = ItemDataDroneModuleFields;

// The table and its properties are created on the first call and then live until the program ends,
// so the returned pointers can be stored. They carry no object; addPropertiesToList supplies that.
Tessel::Core::Property* const* droneModuleProperties(size_t& p_Count)
{
  static FieldProperty<D, &DroneModuleFields::DroneSkillName> s_DroneSkillName(Name32("DroneSkillName"));
  static FieldProperty<D, &DroneModuleFields::DroneSkillLoopName> s_DroneSkillLoopName(Name32("DroneSkillLoopName"));
  static FieldProperty<D, &DroneModuleFields::DroneSkillLoopEndName> s_DroneSkillLoopEndName(Name32("DroneSkillLoopEndName"));
  static FieldProperty<D, &DroneModuleFields::DroneSkillNameOwner> s_DroneSkillNameOwner(Name32("DroneSkillNameOwner"));
  // This key is built straight from a number, and a mistyped digit would compile and give another
  // key. The member name repeats the digits, so the two can be compared: SkillName4e19d0be goes
  // with 0x4e19d0be.
  static FieldProperty<D, &DroneModuleFields::SkillName4e19d0be> s_SkillName4e19d0be(Name32(0x4e19d0beu));
  static FieldProperty<D, &DroneModuleFields::DroneSkillWeaponType> s_DroneSkillWeaponType(Name32("DroneSkillWeaponType"));
  static FieldProperty<D, &DroneModuleFields::Name798afd8e> s_Name798afd8e(Name32(0x798afd8eu));
  static FieldProperty<D, &DroneModuleFields::DroneAnimationHint> s_DroneAnimationHint(Name32("DroneAnimationHint"));
  static FieldProperty<D, &DroneModuleFields::DroneSkillDamageModifier> s_DroneSkillDamageModifier(Name32("DroneSkillDamageModifier"));
  static FieldProperty<D, &DroneModuleFields::DroneSkillMinimumDuration> s_DroneSkillMinimumDuration(
      Name32("DroneSkillMinimumDuration"));
  static FieldProperty<D, &DroneModuleFields::DroneSkillFollowTargetDistance> s_DroneSkillFollowTargetDistance(
      Name32("DroneSkillFollowTargetDistance"));
  static FieldProperty<D, &DroneModuleFields::DroneSkillRequiredAmmo> s_DroneSkillRequiredAmmo(Name32("DroneSkillRequiredAmmo"));
  static FieldBitMaskProperty<D, &DroneModuleFields::DroneModuleFlags> s_DroneModuleFlags(Name32("DroneModuleFlags"),
                                                                           ItemEnumNames::kDroneModuleFlags);
  static FieldProperty<D, &DroneModuleFields::OwnerOffsetPosition> s_OwnerOffsetPosition(Name32("OwnerOffsetPosition"));
  static FieldProperty<D, &DroneModuleFields::Factor5cc5748a> s_Factor5cc5748a(Name32(0x5cc5748au));
  static FieldProperty<D, &DroneModuleFields::Factor3f6e0826> s_Factor3f6e0826(Name32(0x3f6e0826u));
  static FieldProperty<D, &DroneModuleFields::Factor2d34bf88> s_Factor2d34bf88(Name32(0x2d34bf88u));
  static FieldProperty<D, &DroneModuleFields::Factor1d0ef728> s_Factor1d0ef728(Name32(0x1d0ef728u));
  static FieldProperty<D, &DroneModuleFields::Factor8ef9b661> s_Factor8ef9b661(Name32(0x8ef9b661u));
  static FieldProperty<D, &DroneModuleFields::TrailEffectName> s_TrailEffectName(Name32("TrailEffectName"));
  static FieldProperty<D, &DroneModuleFields::TrailSpeed> s_TrailSpeed(Name32("TrailSpeed"));
  static Tessel::Core::Property* const s_List[] = {
      &s_DroneSkillName, &s_DroneSkillLoopName, &s_DroneSkillLoopEndName, &s_DroneSkillNameOwner,
      &s_SkillName4e19d0be, &s_DroneSkillWeaponType, &s_Name798afd8e, &s_DroneAnimationHint,
      &s_DroneSkillDamageModifier, &s_DroneSkillMinimumDuration, &s_DroneSkillFollowTargetDistance,
      &s_DroneSkillRequiredAmmo, &s_DroneModuleFlags, &s_OwnerOffsetPosition, &s_Factor5cc5748a, &s_Factor3f6e0826,
      &s_Factor2d34bf88, &s_Factor1d0ef728, &s_Factor8ef9b661, &s_TrailEffectName, &s_TrailSpeed};
  // 21 pointers of 8 bytes give 168 / 8 = 21, so the count follows by itself when an entry is
  // added to the list.
  p_Count = sizeof(s_List) / sizeof(s_List[0]);
  return s_List;
}
} // namespace

ItemDataDroneModuleDesc::ItemDataDroneModuleDesc()
{
  setName(getStaticTypeName());
}

Name32 ItemDataDroneModuleDesc::getStaticTypeName()
{
  static const Name32 s_TypeName("ItemDataDroneModule");
  return s_TypeName;
}

// The fields struct is replaced as a whole, so new members get their defaults without a change
// here. The upgrade list is not part of it and is reset separately.
void ItemDataDroneModuleDesc::setToDefault()
{
  setName(getStaticTypeName());
  static_cast<ItemDataDroneModuleFields&>(*this) = ItemDataDroneModuleFields();
  Upgrades.setToDefault();
}

// The same calls serve reading and writing, and the position in the stream is all that identifies
// a value. The order must therefore stay as it is for stored data to load correctly.
void ItemDataDroneModuleDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  // The order in this array is the stored order of the names. Since they share one type, swapping
  // two would load without an error and exchange their values.
  Name32* const names[] = {&DroneSkillName,    &DroneSkillLoopName,   &DroneSkillLoopEndName, &DroneSkillNameOwner,
                           &SkillName4e19d0be, &DroneSkillWeaponType, &Name798afd8e,          &DroneAnimationHint};
  for (Name32* name : names)
    p_Serializer.serialize(*name);
  p_Serializer.serialize(DroneSkillDamageModifier);
  p_Serializer.serialize(DroneSkillMinimumDuration);
  p_Serializer.serialize(DroneSkillFollowTargetDistance);
  p_Serializer.serialize(DroneSkillRequiredAmmo);
  // A slot that no field fills any more.
  uint32_t unused = 0u;
  // Writes a zero, and when reading takes the stored value and drops it. Without this line
  // DroneModuleFlags would receive the slot's value, and what follows would be shifted too.
  p_Serializer.serialize(unused);
  p_Serializer.serialize(DroneModuleFlags);
  p_Serializer.serialize(OwnerOffsetPosition);
  float* const factors[] = {&Factor5cc5748a, &Factor3f6e0826, &Factor2d34bf88, &Factor1d0ef728, &Factor8ef9b661};
  for (float* factor : factors)
    p_Serializer.serialize(*factor);
  p_Serializer.serialize(TrailEffectName);
  p_Serializer.serialize(TrailSpeed);
  Upgrades.serialize(p_Serializer);
}

ItemDataDroneModule::ItemDataDroneModule(const Tessel::Core::ObjectDesc* p_Desc) : ItemTypeAdditionalData(p_Desc)
{
  // A null description makes this return false, which is ignored here; the object then keeps the
  // values of its member initialisers.
  initFromDescription(p_Desc);
}

ItemDataDroneModule::~ItemDataDroneModule() = default;

// Compares the type name before casting, because an item type may carry any kind of additional
// data. The match is exact, so data reporting another name is refused. The result is borrowed from
// the item type and must not outlive its data.
const ItemDataDroneModule* ItemDataDroneModule::of(const Tessel::Core::ItemType* p_Type)
{
  const Tessel::Core::ItemTypeAdditionalData* data = p_Type != nullptr ? p_Type->getAdditionalData().getLive() : nullptr;
  return data != nullptr && data->getTypeName() == getStaticTypeName() ? static_cast<const ItemDataDroneModule*>(data) : nullptr;
}

// A null item, a null type or data of another kind all end in an empty name, so callers can pass
// any item without checking it first.
Name32 ItemDataDroneModule::getDroneSkillName(const Tessel::Core::ItemInstance* p_Item)
{
  const ItemDataDroneModule* data = p_Item != nullptr ? of(p_Item->getItemType()) : nullptr;
  return data != nullptr ? data->getDesc().DroneSkillName : Name32();
}

Name32 ItemDataDroneModule::getTypeName() const
{
  return getStaticTypeName();
}

// The base class's entries come first. Each further entry joins a shared property to this object's
// address and is usable only while the object lives.
void ItemDataDroneModule::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  ItemTypeAdditionalData::addPropertiesToList(p_List);
  size_t count = 0u;
  Tessel::Core::Property* const* properties = droneModuleProperties(count);
  for (size_t i = 0u; i < count; ++i)
    p_List.push_back({properties[i], reinterpret_cast<uintptr_t>(this)});
}

// The const_cast gives the list mutable access to the live upgrades, so edits made through it
// change this object directly.
void ItemDataDroneModule::addPropertyArraysToList(PropertyArrayList& p_List) const
{
  p_List.push_back({const_cast<ItemUpgradeList*>(&m_Upgrades), reinterpret_cast<uintptr_t>(this)});
}

// The target must be an ItemDataDroneModuleDesc, as the cast does not check; null is refused with
// false. Name, fields and upgrades are copied one by one because the fields assignment covers
// neither of the other two.
bool ItemDataDroneModule::saveToDescription(Tessel::Core::ObjectDesc* p_Desc) const
{
  if (p_Desc == nullptr)
    return false;
  auto* desc = static_cast<ItemDataDroneModuleDesc*>(p_Desc);
  desc->setName(getName());
  static_cast<ItemDataDroneModuleFields&>(*desc) = m_Desc;
  m_Upgrades.saveToDescription(desc->Upgrades);
  return true;
}

bool ItemDataDroneModule::initFromDescription(const Tessel::Core::ObjectDesc* p_Desc)
{
  if (p_Desc == nullptr)
    return false;
  const auto* desc = static_cast<const ItemDataDroneModuleDesc*>(p_Desc);
  setName(desc->getName());
  static_cast<ItemDataDroneModuleFields&>(m_Desc) = *desc;
  m_Upgrades.initFromDescription(desc->Upgrades);
  return true;
}

Tessel::Core::ObjectDesc* ItemDataDroneModule::createDescriptionObject() const
{
  return new ItemDataDroneModuleDesc();
}

ItemDataConstructionPlanDesc::ItemDataConstructionPlanDesc()
{
  setName(getStaticTypeName());
}

Name32 ItemDataConstructionPlanDesc::getStaticTypeName()
{
  static const Name32 s_TypeName("ItemDataConstructionPlan");
  return s_TypeName;
}

// The only value beside the name is reset by hand here, so a member added to the plan needs its
// own line.
void ItemDataConstructionPlanDesc::setToDefault()
{
  setName(getStaticTypeName());
  ItemTypeName = Name32::Blank;
}

void ItemDataConstructionPlanDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  p_Serializer.serialize(ItemTypeName);
}

ItemDataConstructionPlan::ItemDataConstructionPlan(const Tessel::Core::ObjectDesc* p_Desc)
    : ItemTypeAdditionalData(p_Desc)
{
  initFromDescription(p_Desc);
}

ItemDataConstructionPlan::~ItemDataConstructionPlan() = default;

// Works like the lookup for drone modules: the exact type name decides, and null covers a missing
// type, missing data and data of another kind.
const ItemDataConstructionPlan* ItemDataConstructionPlan::of(const Tessel::Core::ItemType* p_Type)
{
  const Tessel::Core::ItemTypeAdditionalData* data = p_Type != nullptr ? p_Type->getAdditionalData().getLive() : nullptr;
  return data != nullptr && data->getTypeName() == getStaticTypeName() ? static_cast<const ItemDataConstructionPlan*>(data) : nullptr;
}

Name32 ItemDataConstructionPlan::getTypeName() const
{
  return getStaticTypeName();
}

// With a single property there is no table; the static lives in the method itself and is shared by
// the plans, while the address of this object tells them apart.
void ItemDataConstructionPlan::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  using P = ItemDataConstructionPlan;
  static FieldProperty<P, &ItemDataConstructionPlanFields::ItemTypeName> s_ItemTypeName(P::kItemTypeNameProperty);
  ItemTypeAdditionalData::addPropertiesToList(p_List);
  p_List.push_back({&s_ItemTypeName, reinterpret_cast<uintptr_t>(this)});
}

bool ItemDataConstructionPlan::saveToDescription(Tessel::Core::ObjectDesc* p_Desc) const
{
  if (p_Desc == nullptr)
    return false;
  auto* desc = static_cast<ItemDataConstructionPlanDesc*>(p_Desc);
  desc->setName(getName());
  static_cast<Tessel::Core::ObjectDesc&>(*desc) = static_cast<const Tessel::Core::ObjectDesc&>(m_Desc);
  // Has to come after the assignment above, which copies the ObjectDesc part of m_Desc and with it
  // the name stored there. Setting the name again makes the object's current name win.
  desc->setName(getName());
  desc->ItemTypeName = m_Desc.ItemTypeName;
  return true;
}

// Copies the ObjectDesc part into m_Desc as well as the name into the object, so that
// saveToDescription can later give back the same base data.
bool ItemDataConstructionPlan::initFromDescription(const Tessel::Core::ObjectDesc* p_Desc)
{
  if (p_Desc == nullptr)
    return false;
  const auto* desc = static_cast<const ItemDataConstructionPlanDesc*>(p_Desc);
  setName(desc->getName());
  static_cast<Tessel::Core::ObjectDesc&>(m_Desc) = static_cast<const Tessel::Core::ObjectDesc&>(*desc);
  m_Desc.ItemTypeName = desc->ItemTypeName;
  return true;
}

Tessel::Core::ObjectDesc* ItemDataConstructionPlan::createDescriptionObject() const
{
  return new ItemDataConstructionPlanDesc();
}
} // namespace Vantrel
