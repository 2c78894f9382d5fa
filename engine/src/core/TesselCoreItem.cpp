/*
 * Defines item types, the instances made from them and the process-wide manager that owns the
 * types. An instance keeps a raw pointer to its type and answers questions of name, value and
 * repair from it, with Blank or 0 when it has none. Extra data is built by factories found by
 * name, and the type's data names the kind its instances get. A type therefore needs its
 * additional data before its instances are made, because the constructor looks for it once.
 */
#include "TesselCoreItem.h"

namespace Tessel::Core
{
ItemTypeAdditionalDataProvider ItemType::ms_ItemTypeAdditionalDataProvider;
ItemInstanceAdditionalDataProvider ItemInstance::ms_ItemInstanceAdditionalDataProvider;

GameObjectComponentProvider* GameObjectComponentProvider::getInstancePtr()
{
  static GameObjectComponentProvider s_Provider;
  return &s_Provider;
}

Ptr<GameObjectComponent> GameObjectComponentProvider::createComponent(const Foundation::Name32& p_TypeName,
                                                                      GameObject* p_Owner,
                                                                      const ObjectDesc* p_Desc) const
{
  GameObjectComponentFactoryBase* factory = getFactory(p_TypeName);
  return factory != nullptr ? factory->create(p_Owner, p_Desc) : Ptr<GameObjectComponent>();
}

Foundation::Name32 ItemType::getTypeName() const
{
  static const Foundation::Name32 s_TypeName("ItemType");
  return s_TypeName;
}

bool ItemType::hasData(Foundation::Name32 p_Name) const
{
  for (Foundation::Name32 name : m_DataNames)
  {
    if (name == p_Name)
      return true;
  }
  return false;
}

// An unknown data name returns false and keeps the data the type had, while a factory that gives
// back null replaces it with nothing.
bool ItemType::createAdditionalData(Foundation::Name32 p_DataTypeName, const ObjectDesc* p_Desc)
{
  ItemTypeAdditionalDataFactoryBase* factory = ms_ItemTypeAdditionalDataProvider.getFactory(p_DataTypeName);
  if (factory == nullptr)
    return false;
  m_AdditionalData = factory->create(p_Desc);
  return static_cast<bool>(m_AdditionalData);
}

ItemInstance::ItemInstance(ItemType* p_Type) : m_Type(p_Type)
{
  if (m_Type == nullptr)
    return;
  WeakPtr<ItemTypeAdditionalData> typeData = m_Type->getAdditionalData();
  if (!typeData.isValid())
    return;
  ItemInstanceAdditionalDataFactoryBase* factory =
      ms_ItemInstanceAdditionalDataProvider.getFactory(typeData->getInstanceDataTypeName());
  // A new item has no description yet, so the factory gets null; when an inventory is loaded,
  // restoreInstanceData puts the stored values in afterwards.
  if (factory != nullptr)
    m_AdditionalData = factory->create(nullptr);
  if (m_AdditionalData)
    m_AdditionalData->onItemInstanceSet(this);
}

ItemInstance::~ItemInstance()
{
  // A Ptr held elsewhere can keep the data alive past the item, so its back pointer is cleared;
  // getWeight then gives 0. The comparison spares data that points to another instance by now.
  if (m_AdditionalData && m_AdditionalData->m_ItemInstance == this)
    m_AdditionalData->m_ItemInstance = nullptr;
}

float ItemInstanceAdditionalData::getWeight() const
{
  if (m_ItemInstance == nullptr || m_ItemInstance->getItemType() == nullptr)
    return 0.0f;
  return m_ItemInstance->getItemType()->getWeight();
}

// Appends to the caller's list and skips names already in it: a list of A and B with defaults B
// and C becomes A, B, C. A name repeated in m_DefaultBuffs is added once as well.
void ItemType::addDefaultBuffs(BuffNameList& p_List) const
{
  for (Foundation::Name32 name : m_DefaultBuffs)
  {
    bool held = false;
    for (unsigned int i = 0u; i < p_List.size() && !held; ++i)
      held = p_List[i] == name;
    if (!held)
      p_List.push_back(name);
  }
}

Foundation::Name32 ItemInstance::getTypeName() const
{
  static const Foundation::Name32 s_TypeName("ItemInstance");
  return s_TypeName;
}

Foundation::Name32 ItemInstance::getItemTypeName() const
{
  return m_Type != nullptr ? m_Type->getName() : Foundation::Name32::Blank;
}

int32_t ItemInstance::getValue() const { return m_Type != nullptr ? m_Type->getValue() : 0; }

uint32_t ItemInstance::getMaterialValue() const { return m_Type != nullptr ? m_Type->getMaterialValue() : 0u; }

int32_t ItemInstance::getRepairCost() const { return m_Type != nullptr ? m_Type->getRepairCost() : 0; }

uint32_t ItemInstance::getMaterialRepairCost() const { return m_Type != nullptr ? m_Type->getMaterialRepairCost() : 0u; }

ItemTypeManager* ItemTypeManager::getInstance()
{
  static ItemTypeManager s_Manager;
  return &s_Manager;
}

// For a name already registered the existing type comes back, and the given flags and item set are
// ignored.
ItemType* ItemTypeManager::addItemType(Foundation::Name32 p_Name, uint32_t p_Flags, Foundation::Name32 p_ItemSetName)
{
  if (ItemType* existing = getByName(p_Name))
    return existing;
  m_Types.push_back(Ptr<ItemType>(new ItemType(p_Name, p_Flags, p_ItemSetName)));
  // The type is held through a Ptr, so growing m_Types does not move it and the raw pointer stays
  // good.
  return m_Types.back().get();
}

ItemType* ItemTypeManager::getByName(Foundation::Name32 p_Name) const
{
  for (const Ptr<ItemType>& type : m_Types)
  {
    if (type->getName() == p_Name)
      return type.get();
  }
  return nullptr;
}

ItemTypeList ItemTypeManager::getObjectListHavingData(Foundation::Name32 p_DataName) const
{
  ItemTypeList list;
  for (const Ptr<ItemType>& type : m_Types)
  {
    if (type->hasData(p_DataName))
      list.push_back(type.get());
  }
  return list;
}
} // namespace Tessel::Core
