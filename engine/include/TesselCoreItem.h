#pragma once
// Item types, item instances and the registries that attach game-defined data to them, and
// the registry of game-object component factories.
//
// Item types carry additional data of a registered type: ItemType::createAdditionalData asks
// the item-type provider for the factory registered under the data's type name. Item
// instances carry per-instance data made by the item-instance provider's factory whose key
// is the instance-data type name that their item type's data reports.
//
// Providers keep each factory under its key. A second factory for a key already registered
// is deleted and the first one stays; removeFactory deletes the factory.
//
// Instance data learns its item instance through onItemInstanceSet, which the instance calls
// right after it made the data (and again with null when the instance goes away, so data
// that outlives its instance does not point at it).

#include "TesselCoreFixedArray.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreGameObjectDesc.h"
#include "TesselCoreObjectDesc.h"
#include "TesselCoreObjectManager.h"
#include "TesselCorePtr.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <vector>

namespace Tessel::Core
{
class ItemInstance;
class Perk;

// Buff names an item adds to (at most 32).
using BuffNameList = FixedArray<Foundation::Name32, unsigned int, 32>;

class ItemTypeAdditionalData : public Object
{
public:
  explicit ItemTypeAdditionalData(const ObjectDesc* p_Desc) {}
  // The data's values to and from a description of its own description class; the plain
  // data has none and answers false.
  virtual bool saveToDescription(ObjectDesc* p_Desc) const { return false; }
  virtual bool initFromDescription(const ObjectDesc* p_Desc) { return false; }
  // A fresh description of the data's own description class.
  virtual ObjectDesc* createDescriptionObject() const { return new ObjectDesc(); }
  // The type name of the instance data that items of this type carry: the data's own type
  // name unless the class says otherwise.
  virtual Foundation::Name32 getInstanceDataTypeName() const { return getTypeName(); }
  // The description of a game object that items of this type bring along; none by default.
  virtual GameObjectDesc* getAttachedGameObjectDesc() const { return nullptr; }
};

class ItemInstanceAdditionalData : public Object
{
public:
  explicit ItemInstanceAdditionalData(const ObjectDesc* p_Desc) {}
  virtual bool saveToDescription(ObjectDesc* p_Desc) const { return false; }
  virtual bool initFromDescription(const ObjectDesc* p_Desc) { return false; }
  virtual ObjectDesc* createDescriptionObject() const { return new ObjectDesc(); }
  // The weight of the item: its item type's; 0 without an instance or type.
  virtual float getWeight() const;
  // Records the item instance the data belongs to (null: none any more).
  virtual void onItemInstanceSet(ItemInstance* p_Instance) { m_ItemInstance = p_Instance; }
  ItemInstance* getItemInstance() const { return m_ItemInstance; }

private:
  friend class ItemInstance;
  ItemInstance* m_ItemInstance = nullptr;
};

// The three factory bases: a key (blank until the concrete factory sets it) and the pure
// creation operations.
template <typename Product>
class AdditionalDataFactoryBase
{
public:
  AdditionalDataFactoryBase() = default;
  virtual ~AdditionalDataFactoryBase() = default;

  virtual Ptr<Product> create(const ObjectDesc* p_Desc) = 0;
  virtual void createDesc(Ptr<ObjectDesc>& p_Desc) = 0;
  virtual void createDesc(ObjectDesc*& p_Desc) = 0;
  virtual void destroyDesc(Ptr<ObjectDesc>& p_Desc) = 0;
  virtual void destroyDesc(ObjectDesc* p_Desc) = 0;
  virtual const Foundation::Name32& getName() const { return m_Key; }

protected:
  Foundation::Name32 m_Key;
};

class ItemTypeAdditionalDataFactoryBase : public AdditionalDataFactoryBase<ItemTypeAdditionalData>
{
};

class ItemInstanceAdditionalDataFactoryBase : public AdditionalDataFactoryBase<ItemInstanceAdditionalData>
{
};

class GameObjectComponentFactoryBase
{
public:
  GameObjectComponentFactoryBase() = default;
  virtual ~GameObjectComponentFactoryBase() = default;

  virtual Ptr<GameObjectComponent> create(GameObject* p_Owner, const ObjectDesc* p_Desc) = 0;
  virtual void createDesc(Ptr<ObjectDesc>& p_Desc) = 0;
  virtual void createDesc(ObjectDesc*& p_Desc) = 0;
  virtual void destroyDesc(Ptr<ObjectDesc>& p_Desc) = 0;
  virtual void destroyDesc(ObjectDesc* p_Desc) = 0;
  virtual const Foundation::Name32& getName() const { return m_Key; }
  virtual size_t getComponentSize() const = 0;
  virtual size_t getDescSize() const = 0;

protected:
  Foundation::Name32 m_Key;
};

namespace Detail
{
// The description operations shared by the concrete factories: P::DescriptionClass is made
// without arguments.
template <typename Base, typename P>
class DescriptionFactory : public Base, public AllocatedObject<CategorizedMemoryAllocator<0>>
{
public:
  using AllocatedObject<CategorizedMemoryAllocator<0>>::operator new;
  using AllocatedObject<CategorizedMemoryAllocator<0>>::operator delete;

  explicit DescriptionFactory(const Foundation::Name32& p_Key) { this->m_Key = p_Key; }

  void createDesc(Ptr<ObjectDesc>& p_Desc) override
  {
    createInto<ObjectDesc, typename P::DescriptionClass>(p_Desc, [] { return new typename P::DescriptionClass(); });
  }
  void createDesc(ObjectDesc*& p_Desc) override { p_Desc = new typename P::DescriptionClass(); }
  void destroyDesc(Ptr<ObjectDesc>& p_Desc) override { p_Desc.reset(); }
  void destroyDesc(ObjectDesc* p_Desc) override { delete p_Desc; }
};
} // namespace Detail

template <typename P>
class ItemTypeAdditionalDataFactory : public Detail::DescriptionFactory<ItemTypeAdditionalDataFactoryBase, P>
{
public:
  using Detail::DescriptionFactory<ItemTypeAdditionalDataFactoryBase, P>::DescriptionFactory;

  Ptr<ItemTypeAdditionalData> create(const ObjectDesc* p_Desc) override
  {
    Ptr<ItemTypeAdditionalData> product;
    Detail::createInto<ItemTypeAdditionalData, P>(product, [p_Desc] { return new P(p_Desc); });
    return product;
  }
};

template <typename P>
class ItemInstanceAdditionalDataFactory : public Detail::DescriptionFactory<ItemInstanceAdditionalDataFactoryBase, P>
{
public:
  using Detail::DescriptionFactory<ItemInstanceAdditionalDataFactoryBase, P>::DescriptionFactory;

  Ptr<ItemInstanceAdditionalData> create(const ObjectDesc* p_Desc) override
  {
    Ptr<ItemInstanceAdditionalData> product;
    Detail::createInto<ItemInstanceAdditionalData, P>(product, [p_Desc] { return new P(p_Desc); });
    return product;
  }
};

template <typename P>
class GameObjectComponentFactory : public Detail::DescriptionFactory<GameObjectComponentFactoryBase, P>
{
public:
  using Detail::DescriptionFactory<GameObjectComponentFactoryBase, P>::DescriptionFactory;

  Ptr<GameObjectComponent> create(GameObject* p_Owner, const ObjectDesc* p_Desc) override
  {
    Ptr<GameObjectComponent> product;
    Detail::createInto<GameObjectComponent, P>(product, [p_Owner, p_Desc] { return new P(p_Owner, p_Desc); });
    return product;
  }
  size_t getComponentSize() const override { return sizeof(P); }
  size_t getDescSize() const override { return sizeof(typename P::DescriptionClass); }
};

template <typename Factory>
class FactoryRegistry
{
public:
  FactoryRegistry() = default;
  FactoryRegistry(const FactoryRegistry&) = delete;
  FactoryRegistry& operator=(const FactoryRegistry&) = delete;
  ~FactoryRegistry() { clear(); }

  // Takes the factory over; false (and the factory deleted) for a key already registered.
  bool registerFactory(Factory* p_Factory)
  {
    if (p_Factory == nullptr)
      return false;
    if (getFactory(p_Factory->getName()) != nullptr)
    {
      delete p_Factory;
      return false;
    }
    m_Factories.push_back(p_Factory);
    return true;
  }
  Factory* getFactory(const Foundation::Name32& p_Key) const
  {
    for (Factory* factory : m_Factories)
    {
      if (factory->getName() == p_Key)
        return factory;
    }
    return nullptr;
  }
  size_t getFactoryCount() const { return m_Factories.size(); }
  void clear()
  {
    for (Factory* factory : m_Factories)
      delete factory;
    m_Factories.clear();
  }

protected:
  void remove(const Foundation::Name32& p_Key)
  {
    for (auto it = m_Factories.begin(); it != m_Factories.end(); ++it)
    {
      if ((*it)->getName() == p_Key)
      {
        delete *it;
        m_Factories.erase(it);
        return;
      }
    }
  }

private:
  std::vector<Factory*> m_Factories;
};

class ItemTypeAdditionalDataProvider : public FactoryRegistry<ItemTypeAdditionalDataFactoryBase>
{
public:
  void removeFactory(const Foundation::Name32& p_Key) { remove(p_Key); }
};

class ItemInstanceAdditionalDataProvider : public FactoryRegistry<ItemInstanceAdditionalDataFactoryBase>
{
public:
  void removeFactory(const Foundation::Name32& p_Key) { remove(p_Key); }
};

// No removal: component factories stay for the life of the process.
class GameObjectComponentProvider : public FactoryRegistry<GameObjectComponentFactoryBase>
{
public:
  static GameObjectComponentProvider* getInstancePtr();
  // Makes a component of the registered type for the owner; empty without a factory.
  Ptr<GameObjectComponent> createComponent(const Foundation::Name32& p_TypeName, GameObject* p_Owner,
                                           const ObjectDesc* p_Desc) const;
};

class ItemType : public Object
{
public:
  // The image set the item icons are taken from.
  static inline Foundation::Name32 ms_IconImageSetName;
  static ItemTypeAdditionalDataProvider ms_ItemTypeAdditionalDataProvider;

  explicit ItemType(Foundation::Name32 p_Name, uint32_t p_Flags = 0u, Foundation::Name32 p_ItemSetName = {})
      : Object(p_Name), m_Flags(p_Flags), m_ItemSetName(p_ItemSetName)
  {
  }

  Foundation::Name32 getTypeName() const override;
  uint32_t getItemFlags() const { return m_Flags; }
  Foundation::Name32 getItemSetName() const { return m_ItemSetName; }
  void setItemSetName(Foundation::Name32 p_Name) { m_ItemSetName = p_Name; }

  float getWeight() const { return m_Weight; }
  void setWeight(float p_Weight) { m_Weight = p_Weight; }
  // Materials an item of this type is worth when it is sold or converted.
  uint32_t getSellMaterialValue() const { return m_SellMaterialValue; }
  void setSellMaterialValue(uint32_t p_Value) { m_SellMaterialValue = p_Value; }
  bool isWeapon() const { return (m_Flags & 0x2u) != 0u; }
  // An armour piece: its additional data is of the type "ItemDataArmorPiece".
  bool isArmor() const
  {
    return m_AdditionalData && m_AdditionalData->getTypeName() == Foundation::Name32(Foundation::hashName32("ItemDataArmorPiece"));
  }
  // The sub-models of the item's mesh that are shown; 0 when the type sets none.
  uint32_t getItemSubModelVisibilityFlags() const { return m_SubModelFlags; }
  void setItemSubModelVisibilityFlags(uint32_t p_Flags) { m_SubModelFlags = p_Flags; }
  // The level of the type itself, used where no item instance gives one.
  int32_t getItemLevel() const { return m_ItemLevel; }
  void setItemLevel(int32_t p_Level) { m_ItemLevel = p_Level; }
  // The text id of the item's descriptive name, its icon image (banners and large views) and
  // its small icon image (grids, slots and notices).
  Foundation::Name32 getDescriptiveName() const { return m_DescriptiveName; }
  void setDescriptiveName(Foundation::Name32 p_TextId) { m_DescriptiveName = p_TextId; }
  Foundation::Name32 getIconName() const { return m_IconName; }
  void setIconName(Foundation::Name32 p_Image) { m_IconName = p_Image; }
  Foundation::Name32 getIconNameSmall() const { return m_IconNameSmall; }
  void setIconNameSmall(Foundation::Name32 p_Image) { m_IconNameSmall = p_Image; }
  // The text id of the short description (a conversation for conversation items).
  Foundation::Name32 getItemDescriptionShort() const { return m_ShortDescription; }
  void setShortDescription(Foundation::Name32 p_TextId) { m_ShortDescription = p_TextId; }
  // The model names of the item (its right and left model); log entries carry text ids in them.
  Foundation::Name32 getItemModelName() const { return m_ModelName; }
  void setItemModelName(Foundation::Name32 p_Name) { m_ModelName = p_Name; }
  Foundation::Name32 getItemModelNameLeft() const { return m_ModelNameLeft; }
  void setItemModelNameLeft(Foundation::Name32 p_Name) { m_ModelNameLeft = p_Name; }
  // How many items of this type one stack holds.
  uint32_t getMaxQuantity() const { return m_MaxQuantity; }
  void setMaxQuantity(uint32_t p_Quantity) { m_MaxQuantity = p_Quantity; }
  // Whether items of this type stack in one instance, and the most one inventory may hold of
  // it, bank included (0: no limit).
  bool getStackable() const { return m_Stackable; }
  void setStackable(bool p_Stackable) { m_Stackable = p_Stackable; }
  uint32_t getStackLimit() const { return m_StackLimit; }
  void setStackLimit(uint32_t p_Limit) { m_StackLimit = p_Limit; }
  // The type's worth in tech scrap, what a trader pays for one, and its worth in materials.
  int32_t getValue() const { return m_Value; }
  void setValue(int32_t p_Value) { m_Value = p_Value; }
  uint32_t getSellValue() const { return m_SellValue; }
  void setSellValue(uint32_t p_Value) { m_SellValue = p_Value; }
  uint32_t getMaterialValue() const { return m_MaterialValue; }
  void setMaterialValue(uint32_t p_Value) { m_MaterialValue = p_Value; }
  // What a full repair costs in tech scrap and in materials.
  int32_t getRepairCost() const { return m_RepairCost; }
  void setRepairCost(int32_t p_Cost) { m_RepairCost = p_Cost; }
  uint32_t getMaterialRepairCost() const { return m_MaterialRepairCost; }
  void setMaterialRepairCost(uint32_t p_Cost) { m_MaterialRepairCost = p_Cost; }
  // The skill that using an item of this type activates.
  Foundation::Name32 getItemSkillName() const { return m_ItemSkillName; }
  void setItemSkillName(Foundation::Name32 p_Name) { m_ItemSkillName = p_Name; }
  // The item type a character's body part of this type leaves behind when it is cut off
  // (blank: none).
  Foundation::Name32 getDropItemName() const { return m_DropItemName; }
  void setDropItemName(Foundation::Name32 p_Name) { m_DropItemName = p_Name; }
  // Buffs every item of this type grants. addDefaultBuffs appends, in order, those the list
  // does not hold yet; a full list refuses further names (reported by the list).
  void addDefaultBuff(Foundation::Name32 p_Name) { m_DefaultBuffs.push_back(p_Name); }
  void addDefaultBuffs(BuffNameList& p_List) const;

  // Data names that ItemTypeManager::getObjectListHavingData finds the type by.
  void addDataName(Foundation::Name32 p_Name) { m_DataNames.push_back(p_Name); }
  bool hasData(Foundation::Name32 p_Name) const;

  // Makes the additional data through the factory registered under the data type name;
  // false when there is none.
  bool createAdditionalData(Foundation::Name32 p_DataTypeName, const ObjectDesc* p_Desc);
  WeakPtr<ItemTypeAdditionalData> getAdditionalData() const { return WeakPtr<ItemTypeAdditionalData>(m_AdditionalData); }
  // The perk the item grants (not owned), null without one.
  Perk* getPerk() const { return m_Perk; }
  void setPerk(Perk* p_Perk) { m_Perk = p_Perk; }

private:
  Perk* m_Perk = nullptr;
  uint32_t m_Flags;
  Foundation::Name32 m_ItemSetName;
  float m_Weight = 0.0f;
  int32_t m_ItemLevel = 0;
  uint32_t m_SellMaterialValue = 0u;
  uint32_t m_SubModelFlags = 0u;
  Foundation::Name32 m_ModelName;
  Foundation::Name32 m_ModelNameLeft;
  Foundation::Name32 m_ItemSkillName;
  Foundation::Name32 m_DropItemName;
  Foundation::Name32 m_DescriptiveName;
  Foundation::Name32 m_IconName;
  Foundation::Name32 m_IconNameSmall;
  Foundation::Name32 m_ShortDescription;
  uint32_t m_MaxQuantity = 1u;
  bool m_Stackable = false;
  uint32_t m_StackLimit = 0u;
  int32_t m_Value = 0;
  uint32_t m_SellValue = 0u;
  uint32_t m_MaterialValue = 0u;
  int32_t m_RepairCost = 0;
  uint32_t m_MaterialRepairCost = 0u;
  std::vector<Foundation::Name32, STLMemoryAllocator<Foundation::Name32>> m_DefaultBuffs;
  std::vector<Foundation::Name32, STLMemoryAllocator<Foundation::Name32>> m_DataNames;
  Ptr<ItemTypeAdditionalData> m_AdditionalData;
};

class ItemInstance : public Object
{
public:
  static ItemInstanceAdditionalDataProvider ms_ItemInstanceAdditionalDataProvider;
  // Bit 0 of the instance flags: the item is new to the player.
  static constexpr uint32_t kFlagNew = 0x1u;
  // The item is equipped; the inventory's equipped lists and every test of the flag word agree.
  static constexpr uint32_t kFlagEquipped = 0x8u;
  // The item is worn on the character's left side.
  static constexpr uint32_t kFlagLeftEquipped = 0x10u;
  // The player marked the item (or the game did for them): the swaps cycle through these.
  static constexpr uint32_t kFlagFavorite = 0x20u;

  explicit ItemInstance(ItemType* p_Type);
  ~ItemInstance() override;

  Foundation::Name32 getTypeName() const override;
  ItemType* getItemType() const { return m_Type; }
  Foundation::Name32 getItemTypeName() const;

  uint32_t getInstanceFlags() const { return m_InstanceFlags; }
  void setInstanceFlags(uint32_t p_Flags) { m_InstanceFlags = p_Flags; }
  bool isNew() const { return (m_InstanceFlags & kFlagNew) != 0u; }
  void setNew(bool p_New) { m_InstanceFlags = p_New ? (m_InstanceFlags | kFlagNew) : (m_InstanceFlags & ~kFlagNew); }
  int32_t getItemLevel() const { return m_ItemLevel; }
  void setItemLevel(int32_t p_Level) { m_ItemLevel = p_Level; }
  uint32_t getQuantity() const { return m_Quantity; }
  void setQuantity(uint32_t p_Quantity) { m_Quantity = p_Quantity; }
  // Units kept in the bank besides the carried ones; the total is compared with the type's
  // stack limit.
  uint32_t getBankQuantity() const { return m_BankQuantity; }
  void setBankQuantity(uint32_t p_Quantity) { m_BankQuantity = p_Quantity; }
  uint32_t getTotalQuantity() const { return m_Quantity + m_BankQuantity; }
  // The carried units stay as far as the total allows; the bank holds the rest.
  void setTotalQuantity(uint32_t p_Total)
  {
    m_Quantity = m_Quantity < p_Total ? m_Quantity : p_Total;
    m_BankQuantity = p_Total - m_Quantity;
  }
  // Fills the carried units from the bank up to p_Wanted (at most p_Limit when it is not 0),
  // starting from p_Field carried units; the bank gives what it has.
  void setQuantityInfield(uint32_t p_Field, uint32_t p_Wanted, uint32_t p_Limit)
  {
    const uint32_t target = p_Limit != 0u && p_Wanted > p_Limit ? p_Limit : p_Wanted;
    const uint32_t taken = target > p_Field ? (target - p_Field < m_BankQuantity ? target - p_Field : m_BankQuantity) : 0u;
    m_Quantity = p_Field + taken;
    m_BankQuantity -= taken;
  }
  // The values of the item, from its type.
  int32_t getValue() const;
  uint32_t getMaterialValue() const;
  int32_t getRepairCost() const;
  uint32_t getMaterialRepairCost() const;
  bool isEquipped() const { return (m_InstanceFlags & kFlagEquipped) != 0u; }
  void setEquipped(bool p_Equipped) { setInstanceFlag(kFlagEquipped, p_Equipped); }
  bool isLeftEquipped() const { return (m_InstanceFlags & kFlagLeftEquipped) != 0u; }
  void setLeftEquipped(bool p_Left)
  {
    m_InstanceFlags = p_Left ? (m_InstanceFlags | kFlagLeftEquipped) : (m_InstanceFlags & ~kFlagLeftEquipped);
  }
  // When the item came into its inventory: a larger stamp is a newer item. The inventory
  // stamps the items it takes in, in the order they come.
  float getAcquisitionStamp() const { return m_AcquisitionStamp; }
  void setAcquisitionStamp(float p_Stamp) { m_AcquisitionStamp = p_Stamp; }
  bool isFavorite() const { return (m_InstanceFlags & kFlagFavorite) != 0u; }
  void setFavorite(bool p_Favorite) { setInstanceFlag(kFlagFavorite, p_Favorite); }
  float getDurability() const { return m_Durability; }
  void setDurability(float p_Durability) { m_Durability = p_Durability; }
  // A level that loot imposes on the item; negative when none.
  int32_t getOverrideItemLevel() const { return m_OverrideItemLevel; }
  void setOverrideItemLevel(int32_t p_Level) { m_OverrideItemLevel = p_Level; }

  // Made from the item type's data by the factory keyed by its instance-data type name.
  WeakPtr<ItemInstanceAdditionalData> getAdditionalData() const
  {
    return WeakPtr<ItemInstanceAdditionalData>(m_AdditionalData);
  }

private:
  void setInstanceFlag(uint32_t p_Flag, bool p_On) { m_InstanceFlags = p_On ? (m_InstanceFlags | p_Flag) : (m_InstanceFlags & ~p_Flag); }

  ItemType* m_Type;
  uint32_t m_InstanceFlags = 0u;
  int32_t m_ItemLevel = 0;
  uint32_t m_Quantity = 1u;
  uint32_t m_BankQuantity = 0u;
  float m_AcquisitionStamp = 0.0f;
  float m_Durability = 1.0f;
  int32_t m_OverrideItemLevel = -1;
  Ptr<ItemInstanceAdditionalData> m_AdditionalData;
};

using ItemTypeList = std::vector<ItemType*, STLMemoryAllocator<ItemType*>>;

class ItemTypeManager
{
public:
  static ItemTypeManager* getInstance();

  ItemType* addItemType(Foundation::Name32 p_Name, uint32_t p_Flags = 0u, Foundation::Name32 p_ItemSetName = {});
  ItemType* getByName(Foundation::Name32 p_Name) const;
  // The types that carry the data name, in the order they were added.
  ItemTypeList getObjectListHavingData(Foundation::Name32 p_DataName) const;
  void clear() { m_Types.clear(); }
  // The catalogue in index order (the order the types were added); null beyond its end.
  size_t getObjectCount() const { return m_Types.size(); }
  ItemType* getByIndex(size_t p_Index) const { return p_Index < m_Types.size() ? m_Types[p_Index].get() : nullptr; }

private:
  std::vector<Ptr<ItemType>, STLMemoryAllocator<Ptr<ItemType>>> m_Types;
};
} // namespace Tessel::Core
