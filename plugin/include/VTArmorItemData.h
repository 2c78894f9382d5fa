#pragma once
// Armour pieces: the item-type data "ItemDataArmorPiece" with weight, material, protection
// and servo classes, damage reduction per damage type, modifiers, costs, the assets and
// visibility masks that dress the wearer, an attached game-object description, an upgrade
// list and armour breakpoints; and the queries that read a piece at an item level. Items of
// this type carry the weapon's instance data.

#include "VTItemBreakpoints.h"
#include "VTItemEnums.h"
#include "VTItemUpgrade.h"

#include "TesselCoreGameObjectDesc.h"
#include "TesselCoreObjectID.h"

#include <glm/vec3.hpp>

namespace Tessel::Core
{
class AnimationEventHandler;
}

namespace Vantrel
{
struct ItemDataArmorPieceFields
{
  float AttackPowerModifier = 1.0f;
  float DodgeDistanceModifier = 1.0f;
  float StaminaConsumptionModifier = 1.0f;
  float RunStaminaConsumptionModifier = 0.0f;
  float DodgeStaminaConsumptionModifier = 0.0f;
  float MoveSpeedModifier = 1.0f;
  float MoveSoundModifier = 1.0f;
  float AttackSpeedModifier = 0.0f;
  // One block in damage-type index order.
  float DamageReductionPhysical = 0.0f;
  float DamageReductionFire = 0.0f;
  float DamageReductionElectric = 0.0f;
  float DamageReductionPoison = 0.0f;
  float DamageReductionCounter = 0.0f;
  float DamageReductionArea = 0.0f;
  float DamageReductionNano = 0.0f;
  float SuperArmorModifier = 0.0f;
  // Set through the description only; kept by copies, not stored in the binary form.
  float UnlistedModifier = 1.0f;
  float RecoilThreshold = 0.0f;
  float PowerConsumption = 1.0f;
  uint8_t ArmorType = 0u;
  uint8_t Material = 0u;
  uint8_t SecondWeightClass = 0u;
  uint8_t ProtectionClass = 0u;
  uint8_t ServoClass = 0u;
  int32_t SlotCount = 0;
  Tessel::Foundation::Name32 ModelName;
  Tessel::Core::ObjectID AnimationEventHandlerId;
  Tessel::Foundation::Name32 ClothingAssetName;
  Tessel::Foundation::Name32 AlternativeClothingAssetName;
  Tessel::Foundation::Name32 UnlistedNames[5];
  int32_t CraftingCost = 1300;
  int32_t CraftingMaterialCost = 1000;
  int32_t CraftingValue = 3;
  int32_t MaxUpgradeCost = 16500;
  float DamageModifierUnarmoredParts = 0.0f;
  float DamageModifierArmoredParts = 0.0f;
  float DroneEnergyConsumptionModifier = 0.0f;
  uint32_t SubModelVisibilityMask = 0u;
  Tessel::Foundation::Name32 Name43;
  Tessel::Foundation::Name32 Name44;
  Tessel::Foundation::Name32 Name45;
  uint32_t WearerSubModelVisibilityMask = 0u;
  uint32_t UpperBodySubModelVisibilityMask = 0u;
  Tessel::Core::Ptr<Tessel::Core::GameObjectDesc> AttachedObjectDesc;
  uint8_t MorphAddOnVisibilityFlags = 255u;
  glm::vec3 DroneAttachmentPoint{-16.0f, 0.0f, 33.0f};

  // The damage reduction of a damage-type index 0 to 6.
  float getDamageReduction(int32_t p_Index) const;
};

class ItemDataArmorPieceDesc : public Tessel::Core::ObjectDesc, public ItemDataArmorPieceFields
{
public:
  ItemDataArmorPieceDesc();
  ItemDataArmorPieceDesc(const ItemDataArmorPieceDesc&) = delete;
  ItemDataArmorPieceDesc& operator=(const ItemDataArmorPieceDesc&) = delete;

  static Tessel::Foundation::Name32 getStaticTypeName();
  Tessel::Foundation::Name32 getTypeName() const { return getStaticTypeName(); }

  void setToDefault() override;
  // The attached game-object description goes as a bool (present or not) and, when present,
  // its own serialisation; reading true into a description without one makes a default one.
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  ItemUpgradeListDesc Upgrades{Tessel::Foundation::Name32("ItemUpgrade")};
  ArmorBreakpointListDesc Breakpoints{Tessel::Foundation::Name32("ArmorBreakpoint")};
};

class ItemDataArmorPiece : public Tessel::Core::ItemTypeAdditionalData
{
public:
  using DescriptionClass = ItemDataArmorPieceDesc;

  // Property names known by their hash only.
  static constexpr Tessel::Foundation::Name32 kDamageReductionAreaProperty{0xcd673451u};
  static constexpr Tessel::Foundation::Name32 kMaterialProperty{0xb4309d36u};
  static constexpr Tessel::Foundation::Name32 kSecondWeightClassProperty{0xbb1daf42u};
  static constexpr Tessel::Foundation::Name32 kProtectionClassProperty{0x0a99d34fu};
  static constexpr Tessel::Foundation::Name32 kServoClassProperty{0xba506bd0u};
  static constexpr Tessel::Foundation::Name32 kAnimationEventHandlerProperty{0x85fc2e81u};
  static constexpr Tessel::Foundation::Name32 kClothingAssetProperty{0x7897b4a3u};
  static constexpr Tessel::Foundation::Name32 kAlternativeClothingAssetProperty{0xf60c61cau};
  static constexpr Tessel::Foundation::Name32 kCraftingValueProperty{0xc02033ccu};
  static constexpr Tessel::Foundation::Name32 kSubModelVisibilityProperty{0x26ce02e0u};
  static constexpr Tessel::Foundation::Name32 kName43Property{0xec23a4bau};
  static constexpr Tessel::Foundation::Name32 kName44Property{0xb1e4dae1u};
  static constexpr Tessel::Foundation::Name32 kName45Property{0xecbeb6a5u};
  static constexpr Tessel::Foundation::Name32 kWearerSubModelVisibilityProperty{0xf4fd90b4u};
  static constexpr Tessel::Foundation::Name32 kUpperBodySubModelVisibilityProperty{0xafa940a0u};

  explicit ItemDataArmorPiece(const Tessel::Core::ObjectDesc* p_Desc);
  ~ItemDataArmorPiece() override;

  static Tessel::Foundation::Name32 getStaticTypeName() { return ItemDataArmorPieceDesc::getStaticTypeName(); }
  Tessel::Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  // The upgrade list, then the breakpoint list.
  void addPropertyArraysToList(PropertyArrayList& p_List) const override;
  bool saveToDescription(Tessel::Core::ObjectDesc* p_Desc) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc* p_Desc) override;
  Tessel::Core::ObjectDesc* createDescriptionObject() const override;
  // Armour pieces carry the weapon's instance data.
  Tessel::Foundation::Name32 getInstanceDataTypeName() const override;
  // The attached game-object description, without taking a reference; null when none.
  Tessel::Core::GameObjectDesc* getAttachedGameObjectDesc() const override;

  VT_DESC_FIELD_ACCESSORS

  const ItemDataArmorPieceDesc& getDesc() const { return m_Desc; }
  ItemUpgradeList& getUpgrades() { return m_Upgrades; }
  const ItemUpgradeList& getUpgrades() const { return m_Upgrades; }
  ArmorBreakpointArray& getBreakpoints() { return m_Breakpoints; }
  const ArmorBreakpointArray& getBreakpoints() const { return m_Breakpoints; }

  // Each modifier: its base field plus the float breakpoint bonus of its type at the level.
  float getAttackPowerModifier(int32_t p_Level) const;
  float getAttackSpeedModifier(int32_t p_Level) const;
  float getDamageModifierArmoredParts(int32_t p_Level) const;
  float getDamageModifierUnarmoredParts(int32_t p_Level) const;
  float getDodgeStaminaConsumptionModifier(int32_t p_Level) const;
  float getDroneEnergyConsumptionModifier(int32_t p_Level) const;
  float getMoveSpeedModifier(int32_t p_Level) const;
  float getRunStaminaConsumptionModifier(int32_t p_Level) const;
  float getStaminaConsumptionModifier(int32_t p_Level) const;

  float getBreakpointBonus(int32_t p_BonusType, int32_t p_Level) const;
  // Sum of the integer values of reached breakpoints adding to the damage type's reduction;
  // 0 for area damage and an index outside 0 to 6.
  uint32_t getBreakpointDamageReduction(int32_t p_Index, int32_t p_Level) const;
  // The reduction of the index plus its reached breakpoints, scaled to the level and
  // truncated; an index outside 0 to 6 is refused (reported, 0).
  int32_t getDamageReduction(int32_t p_Index, int32_t p_Level) const;
  // SuperArmorModifier scaled to the level, truncated.
  int32_t getScaledStat(int32_t p_Level) const;
  // PowerConsumption truncated; the level plays no part.
  int32_t getLevelModifier(int32_t p_Level) const;
  // Adds the buff names of reached "ItemBuff" breakpoints that the list lacks.
  void collectBuffNames(BuffList& p_Names, int32_t p_Level) const;
  // The handler that the animation event handler manager keeps under the piece's id; null
  // for the blank id (the manager is not asked) and for an id it does not know.
  Tessel::Core::AnimationEventHandler* getAnimationEventHandler() const;

private:
  float modifier(float p_Base, int32_t p_BonusType, int32_t p_Level) const;

  ItemDataArmorPieceDesc m_Desc;
  ItemUpgradeList m_Upgrades{Tessel::Foundation::Name32("ItemUpgrade")};
  ArmorBreakpointArray m_Breakpoints;
};
} // namespace Vantrel
