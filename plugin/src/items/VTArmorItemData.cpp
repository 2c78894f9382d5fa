/*
 * Keeps an armour piece in two shapes: a plain description that can be reset and serialized, and a
 * live object that answers queries about the piece. initFromDescription copies a description into
 * m_Desc and the live upgrade and breakpoint lists, and saveToDescription copies the same parts
 * back out. The property functions expose the object to generic code by name, without copying
 * values. Level-dependent queries start from a value in m_Desc; the modifiers add the breakpoint
 * bonus for that level, and damage reduction is then also scaled by the upgrade list.
 */
#include "VTArmorItemData.h"

#include "TesselCoreAnimationEventHandler.h"
#include "TesselCoreItem.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreMorphMeshComponent.h"

namespace Vantrel
{
namespace
{
using Tessel::Foundation::Name32;
using A = ItemDataArmorPiece;
using ArmorFields = ItemDataArmorPieceFields;

// Builds the property table on the first call and returns it with its length in p_Count. The
// properties are function-local statics, so the pointers stay valid until the program ends and are
// shared by the armour pieces; which object a property acts on is added later, in
// addPropertiesToList. Declaring a property here is not enough to expose it: it must also be
// entered in s_List.
Tessel::Core::Property* const* armorProperties(size_t& p_Count)
{
  static FieldEnumProperty<A, &ArmorFields::ArmorType> s_ArmorType(Name32("ArmorType"), ItemEnumNames::kArmorWeightClass);
  // Where a key comes from a constant of the class, change the constant rather than putting a
  // literal here, so that other users of the constant keep matching.
  static FieldEnumProperty<A, &ArmorFields::Material> s_Material(A::kMaterialProperty, ItemEnumNames::kArmorMaterial);
  // Shares its name table with ArmorType, so a change to the weight class names affects how both
  // properties read.
  static FieldEnumProperty<A, &ArmorFields::SecondWeightClass> s_SecondWeightClass(A::kSecondWeightClassProperty,
                                                                         ItemEnumNames::kArmorWeightClass);
  static FieldProperty<A, &ArmorFields::PowerConsumption> s_PowerConsumption(Name32("PowerConsumption"));
  static FieldProperty<A, &ArmorFields::MoveSpeedModifier> s_MoveSpeedModifier(Name32("MoveSpeedModifier"));
  static FieldProperty<A, &ArmorFields::MoveSoundModifier> s_MoveSoundModifier(Name32("MoveSoundModifier"));
  static FieldProperty<A, &ArmorFields::AttackSpeedModifier> s_AttackSpeedModifier(Name32("AttackSpeedModifier"));
  static FieldProperty<A, &ArmorFields::DamageReductionPhysical> s_DamageReductionPhysical(Name32("DamageReductionPhysical"));
  static FieldProperty<A, &ArmorFields::DamageReductionFire> s_DamageReductionFire(Name32("DamageReductionFire"));
  static FieldProperty<A, &ArmorFields::DamageReductionElectric> s_DamageReductionElectric(Name32("DamageReductionElectric"));
  static FieldProperty<A, &ArmorFields::DamageReductionPoison> s_DamageReductionPoison(Name32("DamageReductionPoison"));
  static FieldProperty<A, &ArmorFields::DamageReductionCounter> s_DamageReductionCounter(Name32("DamageReductionCounter"));
  static FieldProperty<A, &ArmorFields::DamageReductionArea> s_DamageReductionArea(A::kDamageReductionAreaProperty);
  static FieldProperty<A, &ArmorFields::DamageReductionNano> s_DamageReductionNano(Name32("DamageReductionNano"));
  static FieldProperty<A, &ArmorFields::SuperArmorModifier> s_SuperArmorModifier(Name32("SuperArmorModifier"));
  static FieldEnumProperty<A, &ArmorFields::ProtectionClass> s_ProtectionClass(A::kProtectionClassProperty,
                                                                     ItemEnumNames::kArmorProtectionClass);
  static FieldEnumProperty<A, &ArmorFields::ServoClass> s_ServoClass(A::kServoClassProperty, ItemEnumNames::kServoClass);
  static FieldProperty<A, &ArmorFields::RecoilThreshold> s_RecoilThreshold(Name32("RecoilThreshold"));
  static FieldProperty<A, &ArmorFields::AnimationEventHandlerId> s_AnimationEventHandlerId(A::kAnimationEventHandlerProperty);
  static FieldProperty<A, &ArmorFields::AttackPowerModifier> s_AttackPowerModifier(Name32("AttackPowerModifier"));
  static FieldProperty<A, &ArmorFields::DodgeDistanceModifier> s_DodgeDistanceModifier(Name32("DodgeDistanceModifier"));
  static FieldProperty<A, &ArmorFields::StaminaConsumptionModifier> s_StaminaConsumptionModifier(
      Name32("StaminaConsumptionModifier"));
  static FieldProperty<A, &ArmorFields::RunStaminaConsumptionModifier> s_RunStaminaConsumptionModifier(
      Name32("RunStaminaConsumptionModifier"));
  static FieldProperty<A, &ArmorFields::DodgeStaminaConsumptionModifier> s_DodgeStaminaConsumptionModifier(
      Name32("DodgeStaminaConsumptionModifier"));
  static FieldProperty<A, &ArmorFields::ClothingAssetName> s_ClothingAssetName(A::kClothingAssetProperty);
  static FieldProperty<A, &ArmorFields::AlternativeClothingAssetName> s_AlternativeClothingAssetName(
      A::kAlternativeClothingAssetProperty);
  static FieldProperty<A, &ArmorFields::CraftingCost> s_CraftingCost(Name32("CraftingCost"));
  static FieldProperty<A, &ArmorFields::CraftingMaterialCost> s_CraftingMaterialCost(Name32("CraftingMaterialCost"));
  static FieldProperty<A, &ArmorFields::CraftingValue> s_CraftingValue(A::kCraftingValueProperty);
  static FieldProperty<A, &ArmorFields::MaxUpgradeCost> s_MaxUpgradeCost(Name32("MaxUpgradeCost"));
  static FieldProperty<A, &ArmorFields::DamageModifierArmoredParts> s_DamageModifierArmoredParts(
      Name32("DamageModifierArmoredParts"));
  static FieldProperty<A, &ArmorFields::DamageModifierUnarmoredParts> s_DamageModifierUnarmoredParts(
      Name32("DamageModifierUnarmoredParts"));
  static FieldProperty<A, &ArmorFields::DroneEnergyConsumptionModifier> s_DroneEnergyConsumptionModifier(
      Name32("DroneEnergyConsumptionModifier"));
  static FieldProperty<A, &ArmorFields::DroneAttachmentPoint> s_DroneAttachmentPoint(Name32("DroneAttachmentPoint"));
  // The sub-model masks in this table take their bit names from the same ModelComponent string,
  // while the morph add-on flags take theirs from MorphMeshComponent. The two sets of bits must
  // not be mixed.
  static FieldBitMaskProperty<A, &ArmorFields::SubModelVisibilityMask> s_SubModelVisibilityMask(
      A::kSubModelVisibilityProperty, Tessel::Core::ModelComponent::SubModelVisibilityFlagsString);
  static FieldProperty<A, &ArmorFields::Name43> s_Name43(A::kName43Property);
  static FieldProperty<A, &ArmorFields::Name44> s_Name44(A::kName44Property);
  static FieldProperty<A, &ArmorFields::Name45> s_Name45(A::kName45Property);
  static FieldBitMaskProperty<A, &ArmorFields::WearerSubModelVisibilityMask> s_WearerSubModelVisibilityMask(
      A::kWearerSubModelVisibilityProperty, Tessel::Core::ModelComponent::SubModelVisibilityFlagsString);
  static FieldBitMaskProperty<A, &ArmorFields::UpperBodySubModelVisibilityMask> s_UpperBodySubModelVisibilityMask(
      A::kUpperBodySubModelVisibilityProperty, Tessel::Core::ModelComponent::SubModelVisibilityFlagsString);
  static FieldBitMaskProperty<A, &ArmorFields::MorphAddOnVisibilityFlags> s_MorphAddOnVisibilityFlags(
      Name32("MorphAddOnVisibilityFlags"), Tessel::Core::MorphMeshComponent::MorphAddOnVisibilityFlagsEnumStr);
  // The order here is the order in which the properties are appended to a property list. It is
  // independent of the order in serialize, so entries can move here without touching stored data.
  static Tessel::Core::Property* const s_List[] = {
      &s_ArmorType, &s_Material, &s_SecondWeightClass, &s_PowerConsumption, &s_MoveSpeedModifier,
      &s_MoveSoundModifier, &s_AttackSpeedModifier, &s_DamageReductionPhysical, &s_DamageReductionFire,
      &s_DamageReductionElectric, &s_DamageReductionPoison, &s_DamageReductionCounter, &s_DamageReductionArea,
      &s_DamageReductionNano, &s_SuperArmorModifier, &s_ProtectionClass, &s_ServoClass, &s_RecoilThreshold,
      &s_AnimationEventHandlerId, &s_AttackPowerModifier, &s_DodgeDistanceModifier, &s_StaminaConsumptionModifier,
      &s_RunStaminaConsumptionModifier, &s_DodgeStaminaConsumptionModifier, &s_ClothingAssetName,
      &s_AlternativeClothingAssetName, &s_CraftingCost, &s_CraftingMaterialCost, &s_CraftingValue, &s_MaxUpgradeCost,
      &s_DamageModifierArmoredParts, &s_DamageModifierUnarmoredParts, &s_DroneEnergyConsumptionModifier,
      &s_DroneAttachmentPoint, &s_SubModelVisibilityMask, &s_Name43, &s_Name44, &s_Name45,
      &s_WearerSubModelVisibilityMask, &s_UpperBodySubModelVisibilityMask, &s_MorphAddOnVisibilityFlags};
  // Works because s_List is still a real array in this scope: 41 pointers of 8 bytes give 328 / 8
  // = 41. The returned pointer has lost that size, which is why the count travels separately.
  p_Count = sizeof(s_List) / sizeof(s_List[0]);
  return s_List;
}
} // namespace

// Gives the flat value of the piece for one damage type, with no breakpoints or upgrades. The
// overload on ItemDataArmorPiece starts from this value.
float ItemDataArmorPieceFields::getDamageReduction(int32_t p_Index) const
{
  // The position in this array is the damage type index: 0 gives physical, 1 fire, 5 area and 6
  // nano. Reordering the entries would silently hand out the reduction of another damage type.
  const float values[kDamageTypeCount] = {DamageReductionPhysical, DamageReductionFire,  DamageReductionElectric,
                                          DamageReductionPoison,   DamageReductionCounter, DamageReductionArea,
                                          DamageReductionNano};
  // The index is tested before the array is read, so one that is out of range yields 0.0 instead
  // of reading past the end.
  return isDamageTypeIndex(p_Index) ? values[p_Index] : 0.0f;
}

ItemDataArmorPieceDesc::ItemDataArmorPieceDesc()
{
  setName(getStaticTypeName());
}

Name32 ItemDataArmorPieceDesc::getStaticTypeName()
{
  static const Name32 s_TypeName("ItemDataArmorPiece");
  return s_TypeName;
}

// Assigning a fresh fields object resets whatever the fields struct holds, including members added
// to it later. The two lists lie outside that struct and need their own reset.
void ItemDataArmorPieceDesc::setToDefault()
{
  setName(getStaticTypeName());
  static_cast<ItemDataArmorPieceFields&>(*this) = ItemDataArmorPieceFields();
  Upgrades.setToDefault();
  Breakpoints.setToDefault();
}

// Handles reading and writing with the same calls, so the order of the lines is the stored layout.
// Nothing here tags a value with its name: moving, adding or dropping a line shifts what follows,
// and data stored earlier would then load into the wrong fields.
void ItemDataArmorPieceDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  p_Serializer.serialize(DamageReductionPhysical);
  p_Serializer.serialize(DamageReductionFire);
  p_Serializer.serialize(DamageReductionElectric);
  p_Serializer.serialize(DamageReductionPoison);
  p_Serializer.serialize(DamageReductionCounter);
  p_Serializer.serialize(DamageReductionArea);
  p_Serializer.serialize(DamageReductionNano);
  p_Serializer.serialize(ArmorType);
  p_Serializer.serialize(Material);
  p_Serializer.serialize(SecondWeightClass);
  p_Serializer.serialize(SlotCount);
  p_Serializer.serialize(MoveSpeedModifier);
  p_Serializer.serialize(MoveSoundModifier);
  p_Serializer.serialize(AttackSpeedModifier);
  p_Serializer.serialize(SuperArmorModifier);
  p_Serializer.serialize(ProtectionClass);
  p_Serializer.serialize(ServoClass);
  p_Serializer.serialize(ModelName);
  p_Serializer.serialize(AnimationEventHandlerId);
  p_Serializer.serialize(PowerConsumption);
  p_Serializer.serialize(AttackPowerModifier);
  p_Serializer.serialize(DodgeDistanceModifier);
  p_Serializer.serialize(StaminaConsumptionModifier);
  p_Serializer.serialize(RunStaminaConsumptionModifier);
  p_Serializer.serialize(DodgeStaminaConsumptionModifier);
  p_Serializer.serialize(ClothingAssetName);
  p_Serializer.serialize(AlternativeClothingAssetName);
  // Goes through the whole array, so its length is part of the layout too; one more element would
  // push back the values from CraftingCost onward.
  for (Name32& name : UnlistedNames)
    p_Serializer.serialize(name);
  p_Serializer.serialize(CraftingCost);
  p_Serializer.serialize(CraftingMaterialCost);
  p_Serializer.serialize(CraftingValue);
  p_Serializer.serialize(MaxUpgradeCost);
  // The unarmoured value comes before the armoured one, the reverse of the property table. Both
  // are used as float modifiers, so swapping them would load without an error and exchange the two
  // values.
  p_Serializer.serialize(DamageModifierUnarmoredParts);
  p_Serializer.serialize(DamageModifierArmoredParts);
  p_Serializer.serialize(DroneEnergyConsumptionModifier);
  p_Serializer.serialize(DroneAttachmentPoint);
  p_Serializer.serialize(SubModelVisibilityMask);
  p_Serializer.serialize(Name43);
  p_Serializer.serialize(Name44);
  p_Serializer.serialize(Name45);
  p_Serializer.serialize(WearerSubModelVisibilityMask);
  p_Serializer.serialize(UpperBodySubModelVisibilityMask);

  // When writing, this records whether an attached object follows. When reading, the starting
  // value is replaced by the stored one, which then decides whether the nested description is
  // read.
  bool hasAttached = AttachedObjectDesc.isValid();
  p_Serializer.serialize(hasAttached);
  // After a failure the flag may not hold a stored value, so the nested part is skipped rather
  // than entered on a guess.
  if (hasAttached && !p_Serializer.hasFailed())
  {
    // Needed when reading into a description that has no attached object yet. When writing, the
    // object already exists, since hasAttached came from it.
    if (!AttachedObjectDesc)
      AttachedObjectDesc = Tessel::Core::makePtr<Tessel::Core::GameObjectDesc>();
    if (AttachedObjectDesc)
      AttachedObjectDesc->serialize(p_Serializer);
  }

  p_Serializer.serialize(MorphAddOnVisibilityFlags);
  // Upgrades come before breakpoints here, whereas the implant description stores its breakpoints
  // first. Keep each class to its own order.
  Upgrades.serialize(p_Serializer);
  Breakpoints.serialize(p_Serializer);
}

ItemDataArmorPiece::ItemDataArmorPiece(const Tessel::Core::ObjectDesc* p_Desc) : ItemTypeAdditionalData(p_Desc)
{
  // The result is not looked at: with a null description the members simply stay as their own
  // initialisers left them. Inside a constructor the call reaches this class's version, even if a
  // derived class overrides it.
  initFromDescription(p_Desc);
}

ItemDataArmorPiece::~ItemDataArmorPiece() = default;

Name32 ItemDataArmorPiece::getTypeName() const
{
  return getStaticTypeName();
}

// Puts the base class's properties first, then pairs each shared property with the address of this
// object. The entries borrow that address, so the list must not be used after the object is gone.
void ItemDataArmorPiece::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  ItemTypeAdditionalData::addPropertiesToList(p_List);
  size_t count = 0u;
  Tessel::Core::Property* const* properties = armorProperties(count);
  for (size_t i = 0u; i < count; ++i)
    p_List.push_back({properties[i], reinterpret_cast<uintptr_t>(this)});
}

// Exposes the live lists themselves, not copies. The const_cast is needed because this method is
// const while the entries take mutable arrays, so whoever holds the list can change the piece
// through it.
void ItemDataArmorPiece::addPropertyArraysToList(PropertyArrayList& p_List) const
{
  p_List.push_back({const_cast<ItemUpgradeList*>(&m_Upgrades), reinterpret_cast<uintptr_t>(this)});
  p_List.push_back({const_cast<ArmorBreakpointArray*>(&m_Breakpoints), reinterpret_cast<uintptr_t>(this)});
}

// Returns false and does nothing for a null target. Otherwise the target has to be an
// ItemDataArmorPieceDesc, such as createDescriptionObject makes, because the cast does not check
// the type.
bool ItemDataArmorPiece::saveToDescription(Tessel::Core::ObjectDesc* p_Desc) const
{
  if (p_Desc == nullptr)
    return false;
  auto* desc = static_cast<ItemDataArmorPieceDesc*>(p_Desc);
  desc->setName(getName());
  // Assigns only the fields part of the description. The name and the two lists are not covered by
  // it, hence the separate calls around this line.
  static_cast<ItemDataArmorPieceFields&>(*desc) = m_Desc;
  m_Upgrades.saveToDescription(desc->Upgrades);
  m_Breakpoints.saveToDescription(desc->Breakpoints);
  return true;
}

// The mirror of saveToDescription: a part copied in one has to be copied in the other, or it gets
// lost on a round trip. The description must be an ItemDataArmorPieceDesc, as the cast is
// unchecked.
bool ItemDataArmorPiece::initFromDescription(const Tessel::Core::ObjectDesc* p_Desc)
{
  if (p_Desc == nullptr)
    return false;
  const auto* desc = static_cast<const ItemDataArmorPieceDesc*>(p_Desc);
  setName(desc->getName());
  static_cast<ItemDataArmorPieceFields&>(m_Desc) = *desc;
  m_Upgrades.initFromDescription(desc->Upgrades);
  m_Breakpoints.initFromDescription(desc->Breakpoints);
  return true;
}

// Nothing here keeps the new object, so responsibility for it passes to the receiver.
Tessel::Core::ObjectDesc* ItemDataArmorPiece::createDescriptionObject() const
{
  return new ItemDataArmorPieceDesc();
}

// Names the weapon's instance data type, so code that creates instance data by this name gives an
// armour piece the same kind as a weapon.
Name32 ItemDataArmorPiece::getInstanceDataTypeName() const
{
  static const Name32 s_WeaponData("ItemDataWeapon");
  return s_WeaponData;
}

// The pointer is borrowed: m_Desc goes on owning the object, and the caller must not delete it.
Tessel::Core::GameObjectDesc* ItemDataArmorPiece::getAttachedGameObjectDesc() const
{
  return m_Desc.AttachedObjectDesc.get();
}

// Breakpoint bonuses are added to the base, not multiplied with it: a base of 0.10 and a bonus of
// 0.05 give 0.15. The level affects the bonus alone.
float ItemDataArmorPiece::modifier(float p_Base, int32_t p_BonusType, int32_t p_Level) const
{
  return p_Base + getBreakpointBonus(p_BonusType, p_Level);
}

// This accessor and the ones down to getStaminaConsumptionModifier each pair a field with its own
// bonus type. The two must belong together, since a mismatched constant compiles and adds the
// bonus of another stat.
float ItemDataArmorPiece::getAttackPowerModifier(int32_t p_Level) const
{
  return modifier(m_Desc.AttackPowerModifier, kArmorBonusAttackPowerModifier, p_Level);
}
float ItemDataArmorPiece::getAttackSpeedModifier(int32_t p_Level) const
{
  return modifier(m_Desc.AttackSpeedModifier, kArmorBonusAttackSpeedModifier, p_Level);
}
float ItemDataArmorPiece::getDamageModifierArmoredParts(int32_t p_Level) const
{
  return modifier(m_Desc.DamageModifierArmoredParts, kArmorBonusDamageModifierArmoredParts, p_Level);
}
float ItemDataArmorPiece::getDamageModifierUnarmoredParts(int32_t p_Level) const
{
  return modifier(m_Desc.DamageModifierUnarmoredParts, kArmorBonusDamageModifierUnarmoredParts, p_Level);
}
float ItemDataArmorPiece::getDodgeStaminaConsumptionModifier(int32_t p_Level) const
{
  return modifier(m_Desc.DodgeStaminaConsumptionModifier, kArmorBonusDodgeStaminaConsumptionModifier, p_Level);
}
float ItemDataArmorPiece::getDroneEnergyConsumptionModifier(int32_t p_Level) const
{
  return modifier(m_Desc.DroneEnergyConsumptionModifier, kArmorBonusDroneEnergyConsumptionModifier, p_Level);
}
float ItemDataArmorPiece::getMoveSpeedModifier(int32_t p_Level) const
{
  return modifier(m_Desc.MoveSpeedModifier, kArmorBonusMoveSpeedModifier, p_Level);
}
float ItemDataArmorPiece::getRunStaminaConsumptionModifier(int32_t p_Level) const
{
  return modifier(m_Desc.RunStaminaConsumptionModifier, kArmorBonusRunStaminaConsumptionModifier, p_Level);
}
float ItemDataArmorPiece::getStaminaConsumptionModifier(int32_t p_Level) const
{
  return modifier(m_Desc.StaminaConsumptionModifier, kArmorBonusStaminaConsumptionModifier, p_Level);
}

float ItemDataArmorPiece::getBreakpointBonus(int32_t p_BonusType, int32_t p_Level) const
{
  return Breakpoints::sumFloat(m_Breakpoints, p_BonusType, p_Level);
}

// An index without a bonus type maps to a negative number and gives 0, so the breakpoints are not
// searched for it.
uint32_t ItemDataArmorPiece::getBreakpointDamageReduction(int32_t p_Index, int32_t p_Level) const
{
  const int32_t bonusType = damageBonusTypeOfIndex(p_Index);
  return bonusType < 0 ? 0u : Breakpoints::sumInt(m_Breakpoints, bonusType, p_Level);
}

// Adds the breakpoint bonus to the flat value first and scales the sum, so the upgrade curve also
// applies to the bonus. With a flat 12.5 and a bonus of 3, scaleByLevel receives 15.5. The cut to
// a whole number comes last, so the fraction still takes part in the scaling.
int32_t ItemDataArmorPiece::getDamageReduction(int32_t p_Index, int32_t p_Level) const
{
  // The assertion also serves as the condition, so when it lets execution go on after a bad index,
  // the method returns 0.
  if (!TESSEL_FATAL_ASSERT(isDamageTypeIndex(p_Index), "Damage type index out of range"))
    return 0;
  // The sum arrives unsigned. Turning it into a signed number before the float conversion makes a
  // wrapped 4294967291 count as -5 instead of about 4.29 billion.
  const auto bonus = static_cast<int32_t>(getBreakpointDamageReduction(p_Index, p_Level));
  const float value = static_cast<float>(bonus) + m_Desc.getDamageReduction(p_Index);
  return truncateToInt32(ItemUpgrade::scaleByLevel(m_Upgrades, value, p_Level, armorDamageCurveMask(p_Index)));
}

// Scales SuperArmorModifier by the upgrade list alone, with no breakpoint bonus, and picks the
// curve through kCurveMaskAttackPower.
int32_t ItemDataArmorPiece::getScaledStat(int32_t p_Level) const
{
  return truncateToInt32(
      ItemUpgrade::scaleByLevel(m_Upgrades, m_Desc.SuperArmorModifier, p_Level, kCurveMaskAttackPower));
}

// The level parameter is unnamed because it has no influence: the same PowerConsumption, cut to a
// whole number, is returned for any level.
int32_t ItemDataArmorPiece::getLevelModifier(int32_t) const
{
  return truncateToInt32(m_Desc.PowerConsumption);
}

void ItemDataArmorPiece::collectBuffNames(BuffList& p_Names, int32_t p_Level) const
{
  Breakpoints::collectBuffNames(m_Breakpoints, kArmorBonusItemBuff, p_Level, p_Names);
}

// An invalid id means the piece has no handler, and the manager is not asked at all. The manager's
// answer is passed on as it comes, so callers should be ready for null.
Tessel::Core::AnimationEventHandler* ItemDataArmorPiece::getAnimationEventHandler() const
{
  if (!m_Desc.AnimationEventHandlerId.valid())
    return nullptr;
  return Tessel::Core::AnimationEventHandlerManager::getInstance()->getObjectByID(m_Desc.AnimationEventHandlerId);
}
} // namespace Vantrel
