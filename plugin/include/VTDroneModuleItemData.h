#pragma once
// Drone modules ("ItemDataDroneModule": the skill the companion drone uses with the module,
// its parameters, flags and trail, and an upgrade list) and construction plans
// ("ItemDataConstructionPlan": the item type the plan builds).

#include "VTItemDataCommon.h"
#include "VTItemUpgrade.h"

#include <glm/vec3.hpp>

namespace Vantrel
{
struct ItemDataDroneModuleFields
{
  Tessel::Foundation::Name32 DroneSkillName;
  Tessel::Foundation::Name32 DroneSkillLoopName;
  Tessel::Foundation::Name32 DroneSkillLoopEndName;
  Tessel::Foundation::Name32 DroneSkillNameOwner;
  Tessel::Foundation::Name32 SkillName4e19d0be;
  Tessel::Foundation::Name32 DroneSkillWeaponType;
  Tessel::Foundation::Name32 Name798afd8e;
  Tessel::Foundation::Name32 DroneAnimationHint;
  float DroneSkillDamageModifier = 0.0f;
  float DroneSkillMinimumDuration = 0.0f;
  float DroneSkillFollowTargetDistance = 0.0f;
  uint32_t DroneSkillRequiredAmmo = 0u;
  uint32_t DroneModuleFlags = 1u;
  glm::vec3 OwnerOffsetPosition{0.0f};
  float Factor5cc5748a = 1.0f;
  float Factor3f6e0826 = 1.0f;
  float Factor2d34bf88 = 1.0f;
  float Factor1d0ef728 = 1.0f;
  float Factor8ef9b661 = 1.0f;
  Tessel::Foundation::Name32 TrailEffectName;
  float TrailSpeed = 0.0f;
};

class ItemDataDroneModuleDesc : public Tessel::Core::ObjectDesc, public ItemDataDroneModuleFields
{
public:
  ItemDataDroneModuleDesc();
  ItemDataDroneModuleDesc(const ItemDataDroneModuleDesc&) = delete;
  ItemDataDroneModuleDesc& operator=(const ItemDataDroneModuleDesc&) = delete;

  static Tessel::Foundation::Name32 getStaticTypeName();
  Tessel::Foundation::Name32 getTypeName() const { return getStaticTypeName(); }

  void setToDefault() override;
  // Fields in order, with one unused u32 slot after DroneSkillRequiredAmmo (written as 0,
  // dropped on reading), then the upgrade list.
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  ItemUpgradeListDesc Upgrades{Tessel::Foundation::Name32("ItemUpgrade")};
};

class ItemDataDroneModule : public Tessel::Core::ItemTypeAdditionalData
{
public:
  using DescriptionClass = ItemDataDroneModuleDesc;

  explicit ItemDataDroneModule(const Tessel::Core::ObjectDesc* p_Desc);
  ~ItemDataDroneModule() override;

  static Tessel::Foundation::Name32 getStaticTypeName() { return ItemDataDroneModuleDesc::getStaticTypeName(); }
  // The drone module data of an item type; null for a type of any other kind.
  static const ItemDataDroneModule* of(const Tessel::Core::ItemType* p_Type);
  // The skill the item's module runs first; blank for an item that is no drone module.
  static Tessel::Foundation::Name32 getDroneSkillName(const Tessel::Core::ItemInstance* p_Item);
  Tessel::Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  void addPropertyArraysToList(PropertyArrayList& p_List) const override;
  bool saveToDescription(Tessel::Core::ObjectDesc* p_Desc) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc* p_Desc) override;
  Tessel::Core::ObjectDesc* createDescriptionObject() const override;
  Tessel::Foundation::Name32 getInstanceDataTypeName() const override { return getStaticTypeName(); }

  VT_DESC_FIELD_ACCESSORS

  const ItemDataDroneModuleDesc& getDesc() const { return m_Desc; }
  ItemUpgradeList& getUpgrades() { return m_Upgrades; }

private:
  ItemDataDroneModuleDesc m_Desc;
  ItemUpgradeList m_Upgrades{Tessel::Foundation::Name32("ItemUpgrade")};
};

struct ItemDataConstructionPlanFields
{
  // The item type the plan builds.
  Tessel::Foundation::Name32 ItemTypeName;
};

class ItemDataConstructionPlanDesc : public Tessel::Core::ObjectDesc, public ItemDataConstructionPlanFields
{
public:
  ItemDataConstructionPlanDesc();

  static Tessel::Foundation::Name32 getStaticTypeName();
  Tessel::Foundation::Name32 getTypeName() const { return getStaticTypeName(); }

  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;
};

class ItemDataConstructionPlan : public Tessel::Core::ItemTypeAdditionalData
{
public:
  using DescriptionClass = ItemDataConstructionPlanDesc;

  static constexpr Tessel::Foundation::Name32 kItemTypeNameProperty{0x2e0faf47u};

  explicit ItemDataConstructionPlan(const Tessel::Core::ObjectDesc* p_Desc);
  ~ItemDataConstructionPlan() override;

  static Tessel::Foundation::Name32 getStaticTypeName() { return ItemDataConstructionPlanDesc::getStaticTypeName(); }
  // The construction plan data of an item type; null for a type of any other kind.
  static const ItemDataConstructionPlan* of(const Tessel::Core::ItemType* p_Type);
  Tessel::Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool saveToDescription(Tessel::Core::ObjectDesc* p_Desc) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc* p_Desc) override;
  Tessel::Core::ObjectDesc* createDescriptionObject() const override;
  Tessel::Foundation::Name32 getInstanceDataTypeName() const override { return getStaticTypeName(); }

  VT_DESC_FIELD_ACCESSORS

  const ItemDataConstructionPlanDesc& getDesc() const { return m_Desc; }

private:
  ItemDataConstructionPlanDesc m_Desc;
};
} // namespace Vantrel
