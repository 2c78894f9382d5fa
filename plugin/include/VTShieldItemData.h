#pragma once
// Shields: the item-type data "ItemDataShield": four factors, the shield flags and the base
// durability, read through the reflected properties, and an upgrade list. The transfers
// between the data and its description carry the name and the six values; the upgrade list
// is data only and stays where it is.

#include "VTItemDataCommon.h"
#include "VTItemUpgrade.h"

namespace Vantrel
{
struct ItemDataShieldFields
{
  float FactorCbeeeb66 = 0.5f;
  float FactorEe905486 = 1.0f;
  float Factor7bd7402c = 0.0f;
  float Factor01bd76bb = 1.0f;
  uint32_t ShieldFlags = 0u;
  float DurabilityBase = 100.0f;
};

class ItemDataShieldDesc : public Tessel::Core::ObjectDesc, public ItemDataShieldFields
{
public:
  ItemDataShieldDesc();
  ItemDataShieldDesc(const ItemDataShieldDesc&) = delete;
  ItemDataShieldDesc& operator=(const ItemDataShieldDesc&) = delete;

  static Tessel::Foundation::Name32 getStaticTypeName();
  Tessel::Foundation::Name32 getTypeName() const { return getStaticTypeName(); }

  void setToDefault() override;
  // The four factors (f32), the flags (u32), the durability (f32), the upgrade list.
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  ItemUpgradeListDesc Upgrades{Tessel::Foundation::Name32("ItemUpgrade")};
};

class ItemDataShield : public Tessel::Core::ItemTypeAdditionalData
{
public:
  using DescriptionClass = ItemDataShieldDesc;

  static constexpr Tessel::Foundation::Name32 kFactorProperties[4] = {
      Tessel::Foundation::Name32(0xcbeeeb66u), Tessel::Foundation::Name32(0xee905486u),
      Tessel::Foundation::Name32(0x7bd7402cu), Tessel::Foundation::Name32(0x01bd76bbu)};

  explicit ItemDataShield(const Tessel::Core::ObjectDesc* p_Desc);
  ~ItemDataShield() override;

  static Tessel::Foundation::Name32 getStaticTypeName() { return ItemDataShieldDesc::getStaticTypeName(); }
  Tessel::Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  void addPropertyArraysToList(PropertyArrayList& p_List) const override;
  bool saveToDescription(Tessel::Core::ObjectDesc* p_Desc) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc* p_Desc) override;
  Tessel::Core::ObjectDesc* createDescriptionObject() const override;
  Tessel::Foundation::Name32 getInstanceDataTypeName() const override { return getStaticTypeName(); }

  VT_DESC_FIELD_ACCESSORS

  const ItemDataShieldDesc& getDesc() const { return m_Desc; }
  ItemUpgradeList& getUpgrades() { return m_Upgrades; }

private:
  ItemDataShieldDesc m_Desc;
  ItemUpgradeList m_Upgrades{Tessel::Foundation::Name32("ItemUpgrade")};
};
} // namespace Vantrel
