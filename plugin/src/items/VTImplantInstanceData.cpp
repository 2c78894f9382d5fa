/*
 * Tracks how many injections one implant item has left and works out its limits and skill. The
 * remaining count is stored per item in m_Desc, while limits are computed on request from the
 * shared ItemDataImplant of the item's type plus the bonuses for the item's level. Those queries
 * first go through lockImplantData, which yields nothing unless the item really is an implant.
 */
#include "VTImplantInstanceData.h"

#include "VTImplantItemData.h"

namespace Vantrel
{
namespace
{
using Tessel::Foundation::Name32;

// The cast is unchecked and null would be dereferenced, so pass only a non-empty result of
// lockImplantData. The reference is good as long as the caller holds that pointer.
const ItemDataImplant& asImplant(const Tessel::Core::Ptr<Tessel::Core::ItemTypeAdditionalData>& p_Data)
{
  return *static_cast<const ItemDataImplant*>(p_Data.get());
}
} // namespace

ItemInstanceDataImplantDesc::ItemInstanceDataImplantDesc()
{
  setName(getStaticTypeName());
}

Name32 ItemInstanceDataImplantDesc::getStaticTypeName()
{
  // The same text names the type-side description, ItemDataImplantDesc, so the name alone does not
  // tell item data from type data.
  static const Name32 s_TypeName("ItemDataImplant");
  return s_TypeName;
}

void ItemInstanceDataImplantDesc::setToDefault()
{
  setName(getStaticTypeName());
  NumInjections = 0u;
}

void ItemInstanceDataImplantDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  p_Serializer.serialize(NumInjections);
}

ItemInstanceDataImplant::ItemInstanceDataImplant(const Tessel::Core::ObjectDesc* p_Desc)
    : ItemInstanceAdditionalData(p_Desc)
{
  initFromDescription(p_Desc);
}

ItemInstanceDataImplant::~ItemInstanceDataImplant() = default;

Name32 ItemInstanceDataImplant::getTypeName() const
{
  return getStaticTypeName();
}

void ItemInstanceDataImplant::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  using I = ItemInstanceDataImplant;
  static Tessel::Core::GenericProperty<I, unsigned int> s_NumInjections(
      Name32("NumInjections"), &I::setRemainingInjections, &I::getRemainingInjections);
  ItemInstanceAdditionalData::addPropertiesToList(p_List);
  p_List.push_back({&s_NumInjections, reinterpret_cast<uintptr_t>(this)});
}

// Unlike the type-side classes, this takes the name from the ObjectDesc part of m_Desc and not
// from getName().
bool ItemInstanceDataImplant::saveToDescription(Tessel::Core::ObjectDesc* p_Desc) const
{
  if (p_Desc == nullptr)
    return false;
  auto* desc = static_cast<ItemInstanceDataImplantDesc*>(p_Desc);
  static_cast<Tessel::Core::ObjectDesc&>(*desc) = static_cast<const Tessel::Core::ObjectDesc&>(m_Desc);
  desc->NumInjections = m_Desc.NumInjections;
  return true;
}

bool ItemInstanceDataImplant::initFromDescription(const Tessel::Core::ObjectDesc* p_Desc)
{
  if (p_Desc == nullptr)
    return false;
  const auto* desc = static_cast<const ItemInstanceDataImplantDesc*>(p_Desc);
  static_cast<Tessel::Core::ObjectDesc&>(m_Desc) = static_cast<const Tessel::Core::ObjectDesc&>(*desc);
  m_Desc.NumInjections = desc->NumInjections;
  return true;
}

Tessel::Core::ObjectDesc* ItemInstanceDataImplant::createDescriptionObject() const
{
  return new ItemInstanceDataImplantDesc();
}

// Takes over the count of implant data already on the item, so it outweighs the one from the
// description: with 3 described and 1 left on the item, the result is 1. Data of another type is
// ignored.
void ItemInstanceDataImplant::onItemInstanceSet(Tessel::Core::ItemInstance* p_Instance)
{
  ItemInstanceAdditionalData::onItemInstanceSet(p_Instance);
  if (p_Instance == nullptr || p_Instance->getItemType() == nullptr)
    return;
  const Tessel::Core::Ptr<Tessel::Core::ItemInstanceAdditionalData> current = p_Instance->getAdditionalData().lock();
  if (current && current->getTypeName() == getStaticTypeName())
    m_Desc.NumInjections = static_cast<const ItemInstanceDataImplant*>(current.get())->getRemainingInjections();
}

// The result keeps the type data alive while the caller uses it. When it is not empty, the item
// and its type were found to be present, which is why callers then use getItemInstance() without a
// null test.
Tessel::Core::Ptr<Tessel::Core::ItemTypeAdditionalData> ItemInstanceDataImplant::lockImplantData() const
{
  const Tessel::Core::ItemInstance* instance = getItemInstance();
  if (instance == nullptr || instance->getItemType() == nullptr)
    return {};
  Tessel::Core::Ptr<Tessel::Core::ItemTypeAdditionalData> data = instance->getItemType()->getAdditionalData().lock();
  if (!data || data->getTypeName() != ItemDataImplant::getStaticTypeName())
    return {};
  return data;
}

uint32_t ItemInstanceDataImplant::getNumberOfInjections() const
{
  const auto data = lockImplantData();
  if (!data)
    return 0u;
  const ItemDataImplant& implant = asImplant(data);
  // Base and bonus are added per level: 3 injections with a bonus of 1 give 4.
  return implant.getDesc().NumberOfInjections + implant.getBonusNumberOfInjections(getItemInstance()->getItemLevel());
}

uint32_t ItemInstanceDataImplant::getNumberOfInjectionsAfterMedbay() const
{
  const auto data = lockImplantData();
  if (!data)
    return 0u;
  const ItemDataImplant& implant = asImplant(data);
  return implant.getDesc().NumberOfInjectionsAfterMedbay +
         implant.getBonusNumberOfInjectionsAfterMedbay(getItemInstance()->getItemLevel());
}

// Without implant data the name is blank, even if the item type has a skill. Otherwise a valid
// breakpoint skill for the item's level replaces the type's own one.
Name32 ItemInstanceDataImplant::getItemSkillName() const
{
  const auto data = lockImplantData();
  if (!data)
    return Name32::Blank;
  Name32 result = getItemInstance()->getItemType()->getItemSkillName();
  const Name32 bonus = asImplant(data).getBonusItemSkillName(getItemInstance()->getItemLevel());
  if (bonus.valid())
    result = bonus;
  return result;
}
} // namespace Vantrel
