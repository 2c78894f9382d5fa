/*
 * Exercises an armor piece as item data: its description gives the base values, upgrades scale
 * some of them, and breakpoints add a bonus once the queried level reaches theirs. Some tests edit
 * fields directly or as property text and read the results through the stat getters. Others stream
 * a description and compare it with bytes written out by hand, which fixes field order and width.
 * The path from description to item data and back in memory is checked apart, because it carries
 * fields that the stream leaves out.
 */
#include "VTItemTestSupport.h"

#include "VTArmorItemData.h"

#include "TesselCoreAnimationEventHandler.h"

using namespace Vantrel;
using Tessel::Foundation::Name32;
using TesselEngineTest::AssertionRecorder;

namespace
{
// Fills the five fields in order: level, bonus type, integer, float, name. The type decides which
// value slot counts: speed modifiers read the float, damage reductions the integer and item buffs
// the name. A value in another slot, such as the 99.0f given to a fire reduction below, has no
// effect.
ArmorBreakpoint* addArmorBreakpoint(ItemDataArmorPiece& p_Armor, int32_t p_Level, uint8_t p_Type, int32_t p_Int,
                                    float p_Float = 0.0f, Name32 p_Name = Name32::Blank)
{
  auto* breakpoint = static_cast<ArmorBreakpoint*>(p_Armor.getBreakpoints().addElement());
  breakpoint->getFields() = {p_Level, p_Type, p_Int, p_Float, p_Name};
  return breakpoint;
}

TEST(ItemDataArmorPiece, DefaultsAndEmptyLists)
{
  ItemDataArmorPiece armor(nullptr);
  EXPECT_EQ(armor.getInstanceDataTypeName(), Name32("ItemDataWeapon"));
  EXPECT_EQ(armor.getTypeName(), Name32("ItemDataArmorPiece"));
  EXPECT_EQ(armor.getAttachedGameObjectDesc(), nullptr);
  for (int32_t level : {0, 1, 10, 20})
  {
    EXPECT_EQ(armor.getMoveSpeedModifier(level), 1.0f);
    EXPECT_EQ(armor.getAttackSpeedModifier(level), 0.0f);
    EXPECT_EQ(armor.getStaminaConsumptionModifier(level), 1.0f);
    for (int32_t index = 0; index < kDamageTypeCount; ++index)
      EXPECT_EQ(armor.getDamageReduction(index, level), 0) << index;
  }
  const ItemDataArmorPieceDesc& desc = armor.getDesc();
  EXPECT_EQ(desc.MorphAddOnVisibilityFlags, 255u);
  EXPECT_EQ(desc.DroneAttachmentPoint, glm::vec3(-16.0f, 0.0f, 33.0f));
  EXPECT_EQ(desc.UnlistedModifier, 1.0f);
  EXPECT_EQ(desc.CraftingValue, 3);
  EXPECT_EQ(desc.MaxUpgradeCost, 16500);

  Tessel::Core::PropertyList list;
  armor.addPropertiesToList(list);
  // Pins the number of properties and their positions. A property added in the middle shifts those
  // behind it, so the indexes below change with it.
  ASSERT_EQ(list.size(), 41u);
  EXPECT_EQ(list[0].property->getName(), Name32("ArmorType"));
  EXPECT_EQ(list[3].property->getName(), Name32("PowerConsumption"));
  EXPECT_EQ(list[12].property->getName(), ItemDataArmorPiece::kDamageReductionAreaProperty);
  EXPECT_EQ(list[18].property->getName(), ItemDataArmorPiece::kAnimationEventHandlerProperty);
  EXPECT_EQ(list[30].property->getName(), Name32("DamageModifierArmoredParts"));
  EXPECT_EQ(list[33].property->getName(), Name32("DroneAttachmentPoint"));
  EXPECT_EQ(list[40].property->getName(), Name32(0x5324321du));
}

TEST(ItemDataArmorPiece, EnumerationsAndMasksFromText)
{
  ItemDataArmorPiece armor(nullptr);
  AssertionRecorder assertions;
  ASSERT_TRUE(armor.setPropertyValue(Name32("ArmorType"), "Heavy"));
  EXPECT_EQ(armor.getDesc().ArmorType, 2u);
  ASSERT_TRUE(armor.setPropertyValue(Name32("ArmorType"), "1"));
  EXPECT_EQ(armor.getDesc().ArmorType, 1u);
  EXPECT_EQ(assertions.count(), 0u);
  // Names are case-sensitive. The failed lookup is reported once and leaves the field at 1, the
  // value set by the text "1" before it.
  armor.setPropertyValue(Name32("ArmorType"), "heavy");
  EXPECT_EQ(assertions.count(), 1u);
  EXPECT_EQ(assertions.last().message, "Enum value not found: heavy");
  EXPECT_EQ(armor.getDesc().ArmorType, 1u);

  ASSERT_TRUE(armor.setPropertyValue(ItemDataArmorPiece::kServoClassProperty, "NanoHeavy"));
  EXPECT_EQ(armor.getDesc().ServoClass, 8u);
  // Mask texts join bit names with "|": SubModel0 is 1 and SubModel2 is 4, which gives 5. Spaces
  // around the bar are accepted on input and absent from the output.
  ASSERT_TRUE(armor.setPropertyValue(ItemDataArmorPiece::kWearerSubModelVisibilityProperty, "SubModel0 | SubModel2"));
  EXPECT_EQ(armor.getDesc().WearerSubModelVisibilityMask, 5u);
  EXPECT_EQ(armor.getPropertyValue(ItemDataArmorPiece::kWearerSubModelVisibilityProperty), "SubModel0|SubModel2");
  EXPECT_EQ(armor.getPropertyValue(Name32("MorphAddOnVisibilityFlags")),
            "AddOn0|AddOn1|AddOn2|AddOn3|AddOn4|AddOn5|AddOn6|AddOn7");
  EXPECT_EQ(armor.getAny(Name32("MorphAddOnVisibilityFlags")).getTypeName(), Name32("UInt32"));
  ASSERT_TRUE(armor.setPropertyValue(Name32("MorphAddOnVisibilityFlags"), "AddOn1"));
  // The value is read as unsigned char although its type name is "UInt32". AddOn1 is bit 1, hence
  // 2.
  EXPECT_EQ(armor.getAny(Name32("MorphAddOnVisibilityFlags")).getValue<unsigned char>(), 2u);
  // The 8-bit mask's text, turned into a type-erased value, is a "UInt32" value too.
  const Tessel::Foundation::NonRTTIAny fromText =
      armor.findProperty(Name32("MorphAddOnVisibilityFlags"))->stringToAny("AddOn1 | AddOn3");
  EXPECT_EQ(fromText.getTypeName(), Name32("UInt32"));
  EXPECT_EQ(fromText.getValue<unsigned char>(), 10u);
}

TEST(ItemDataArmorPiece, ModifiersAddReachedFloatBreakpoints)
{
  ItemDataArmorPiece armor(nullptr);
  addArmorBreakpoint(armor, 5, kArmorBonusMoveSpeedModifier, 0, 0.1f);
  addArmorBreakpoint(armor, 5, kArmorBonusMoveSpeedModifier, 0, 0.2f);
  addArmorBreakpoint(armor, -1, kArmorBonusDroneEnergyConsumptionModifier, 0, 0.4f);
  EXPECT_EQ(armor.getMoveSpeedModifier(4), 1.0f);
  // The bonuses are added up first and the sum goes on the base of 1.0. EXPECT_EQ compares floats
  // exactly, so adding them to the base one by one could round differently and fail.
  EXPECT_EQ(armor.getMoveSpeedModifier(5), 1.0f + (0.1f + 0.2f));
  // A breakpoint level of -1 is already reached at level 0, and this modifier starts from 0.0
  // where move speed starts from 1.0.
  EXPECT_FLOAT_EQ(armor.getDroneEnergyConsumptionModifier(0), 0.4f);

  Tessel::Core::PropertyList list;
  armor.getBreakpoints().getElement(2)->addPropertiesToList(list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].property->getName(), Name32("BonusValue"));
  EXPECT_EQ(armor.getBreakpoints().getElement(2)->getPropertyValue(Name32("BonusValue")), "0.4");
}

TEST(ItemDataArmorPiece, DamageReductionAddsIntegerBreakpointsAndScales)
{
  ItemDataArmorPiece armor(nullptr);
  armor.setDescField<&ItemDataArmorPieceFields::DamageReductionFire>(10.0f);
  armor.setDescField<&ItemDataArmorPieceFields::DamageReductionArea>(10.0f);
  armor.setDescField<&ItemDataArmorPieceFields::DamageReductionCounter>(10.0f);
  addArmorBreakpoint(armor, 3, kArmorBonusDamageReductionFire, 5, 99.0f);
  addArmorBreakpoint(armor, 4, kArmorBonusDamageReductionFire, 2);
  // Level 2 reaches no breakpoint and gives the base of 10, level 3 gives 10 + 5 = 15, and level 4
  // adds the second breakpoint for 17. getBreakpointDamageReduction() leaves out the base and
  // returns 5 + 2 = 7.
  EXPECT_EQ(armor.getDamageReduction(kDamageFire, 2), 10);
  EXPECT_EQ(armor.getDamageReduction(kDamageFire, 3), 15);
  EXPECT_EQ(armor.getDamageReduction(kDamageFire, 4), 17);
  EXPECT_EQ(armor.getBreakpointDamageReduction(kDamageFire, 4), 7u);
  EXPECT_EQ(armor.getBreakpointDamageReduction(kDamageArea, 4), 0u);

  // Counter reduction scales with mask 1 like physical; the elemental ones with mask 2.
  VTItemTest::fillUpgrades(armor.getUpgrades(), {{0.1f, 0.0f, 1u}, {1.0f, -333.5f, 2u}});
  EXPECT_EQ(armor.getDamageReduction(kDamageCounter, 2), 12);
  EXPECT_EQ(armor.getDamageReduction(kDamageArea, 2), 12);
  EXPECT_EQ(armor.getDamageReduction(kDamageFire, 5), 28);
  // A negative level gives 0, not the base reduction of 10.
  EXPECT_EQ(armor.getDamageReduction(kDamageFire, -1), 0);

  armor.setDescField<&ItemDataArmorPieceFields::SuperArmorModifier>(10.0f);
  // The upgrades set so far have masks 1 and 2, so this stat stays at its base of 10 even at level
  // 3; an entry with mask 16 does reach it and makes 22 at level 2.
  EXPECT_EQ(armor.getScaledStat(3), 10);
  VTItemTest::fillUpgrades(armor.getUpgrades(), {{0.5f, 0.0f, 16u}});
  EXPECT_EQ(armor.getScaledStat(2), 22);

  AssertionRecorder assertions;
  EXPECT_EQ(armor.getDamageReduction(7, 2), 0);
  EXPECT_EQ(armor.getDamageReduction(-1, 2), 0);
  EXPECT_EQ(assertions.count(), 2u);
}

TEST(ItemDataArmorPiece, LevelModifierTruncatesPowerConsumption)
{
  ItemDataArmorPiece armor(nullptr);
  for (float power : {2.9f, -1.5f})
  {
    armor.setDescField<&ItemDataArmorPieceFields::PowerConsumption>(power);
    for (int32_t level : {0, 5, 20})
      EXPECT_EQ(armor.getLevelModifier(level), static_cast<int32_t>(power));
  }
  // The field still holds -1.5 from the last pass of the loop. Truncation goes toward zero and
  // gives -1, where flooring would give -2.
  EXPECT_EQ(armor.getLevelModifier(0), -1);
}

TEST(ItemDataArmorPiece, BuffNamesAcrossPieces)
{
  ItemDataArmorPiece chest(nullptr);
  addArmorBreakpoint(chest, 1, kArmorBonusItemBuff, 0, 0.0f, Name32("buff_armor"));
  addArmorBreakpoint(chest, 2, kArmorBonusItemBuff, 0, 0.0f, Name32("buff_armor"));
  addArmorBreakpoint(chest, 9, kArmorBonusItemBuff, 0, 0.0f, Name32("buff_late"));
  ItemDataArmorPiece legs(nullptr);
  addArmorBreakpoint(legs, 0, kArmorBonusItemBuff, 0, 0.0f, Name32("buff_armor"));
  BuffList names;
  // Both pieces write to the same list, which grows without duplicates: at level 2 the chest
  // offers "buff_armor" twice and the legs offer it again, yet it appears once. "buff_late" waits
  // for level 9.
  chest.collectBuffNames(names, 2);
  legs.collectBuffNames(names, 2);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], Name32("buff_armor"));
}

TEST(ItemDataArmorPiece, AnimationEventHandlerLookup)
{
  ItemDataArmorPiece armor(nullptr);
  AssertionRecorder assertions;
  // The blank id answers no handler without asking the (absent) manager.
  EXPECT_EQ(armor.getAnimationEventHandler(), nullptr);
  EXPECT_EQ(assertions.count(), 0u);

  // The armor isn't handed the manager; constructing one is enough for the lookup to find it. An
  // id the manager doesn't hold gives null.
  Tessel::Core::AnimationEventHandlerManager manager;
  manager.addObject(Tessel::Core::makePtr<Tessel::Core::AnimationEventHandler>(Tessel::Core::ObjectID(Name32("handler"))));
  armor.setDescField<&ItemDataArmorPieceFields::AnimationEventHandlerId>(Tessel::Core::ObjectID(Name32("handler")));
  ASSERT_NE(armor.getAnimationEventHandler(), nullptr);
  EXPECT_EQ(armor.getAnimationEventHandler()->getName(), Name32("handler"));
  armor.setDescField<&ItemDataArmorPieceFields::AnimationEventHandlerId>(Tessel::Core::ObjectID(Name32("other")));
  EXPECT_EQ(armor.getAnimationEventHandler(), nullptr);
}

// Builds the bytes from the first field up to the flag for an attached object, which is where the
// two stream tests part. The values are literals, so a test that uses it must set the same fields
// to the same values.
VTItemTest::ByteBuilder armorStreamHead(const ItemDataArmorPieceDesc& p_Desc)
{
  VTItemTest::ByteBuilder bytes;
  bytes.f32(1.5f).f32(0).f32(0).f32(0).f32(0).f32(2.5f).f32(0);
  bytes.u8(2).u8(3).u8(1).i32(4);
  bytes.f32(1.0f).f32(1.0f).f32(0.0f).f32(0.0f);
  bytes.u8(0).u8(0).name("model_a").name("handler_a").f32(1.0f);
  bytes.f32(1.0f).f32(1.0f).f32(1.0f).f32(0.0f).f32(0.0f);
  bytes.name("cloth_a").name(0u).name(0u).name(0u).name(0u).name(0u).name("unlisted_5");
  bytes.i32(1300).i32(1000).i32(3).i32(16500).f32(0.0f).f32(0.0f).f32(0.0f);
  bytes.f32(-16.0f).f32(0.0f).f32(33.0f).u32(0u).name(0u).name(0u).name(0u).u32(6u).u32(0u);
  (void)p_Desc;
  return bytes;
}

TEST(ItemDataArmorPiece, DescriptionWithoutAttachedObject)
{
  ItemDataArmorPieceDesc desc;
  desc.DamageReductionPhysical = 1.5f;
  desc.DamageReductionArea = 2.5f;
  desc.ArmorType = 2;
  desc.Material = 3;
  desc.SecondWeightClass = 1;
  desc.SlotCount = 4;
  desc.ModelName = Name32("model_a");
  desc.AnimationEventHandlerId = Tessel::Core::ObjectID(Name32("handler_a"));
  desc.ClothingAssetName = Name32("cloth_a");
  desc.UnlistedNames[4] = Name32("unlisted_5");
  desc.WearerSubModelVisibilityMask = 6u;
  // This field and RecoilThreshold aren't part of the stream. They are moved off their defaults so
  // that reading back 1.0 and 0.0 shows that the values were left out.
  desc.UnlistedModifier = 0.25f;
  desc.RecoilThreshold = 7.0f;
  VTItemTest::addUpgradeDescs(desc.Upgrades, {{0.5f, -123.0f, 2u}});
  static_cast<BreakpointFields&>(*static_cast<ArmorBreakpointDesc*>(desc.Breakpoints.addElementDesc())) = {
      2, kArmorBonusItemBuff, 0, 0.0f, Name32("buff_z")};

  VTItemTest::ByteBuilder expected = armorStreamHead(desc);
  // 0 means that no attached object follows; 255 is the default add-on mask in one byte. Each of
  // the two lists after it starts with its element count, here 1.
  expected.u8(0).u8(255);
  expected.u32(1).f32(0.5f).f32(-123.0f).u32(2u);
  expected.u32(1).i32(2).u8(6).i32(0).f32(0.0f).name("buff_z");
  EXPECT_EQ(VTItemTest::writeDesc(desc), expected.bytes());

  ItemDataArmorPieceDesc read;
  ASSERT_TRUE(VTItemTest::readDesc(read, expected.bytes()));
  EXPECT_EQ(read.RecoilThreshold, 0.0f);
  EXPECT_EQ(read.UnlistedModifier, 1.0f);
  EXPECT_FALSE(read.AttachedObjectDesc);
  EXPECT_EQ(read.AnimationEventHandlerId, Tessel::Core::ObjectID(Name32("handler_a")));
  EXPECT_EQ(VTItemTest::writeDesc(read), expected.bytes());
}

TEST(ItemDataArmorPiece, DescriptionWithAttachedObject)
{
  ItemDataArmorPieceDesc desc;
  desc.DamageReductionPhysical = 1.5f;
  desc.DamageReductionArea = 2.5f;
  desc.ArmorType = 2;
  desc.Material = 3;
  desc.SecondWeightClass = 1;
  desc.SlotCount = 4;
  desc.ModelName = Name32("model_a");
  desc.AnimationEventHandlerId = Tessel::Core::ObjectID(Name32("handler_a"));
  desc.ClothingAssetName = Name32("cloth_a");
  desc.UnlistedNames[4] = Name32("unlisted_5");
  desc.WearerSubModelVisibilityMask = 6u;
  desc.AttachedObjectDesc = Tessel::Core::makePtr<Tessel::Core::GameObjectDesc>();
  desc.AttachedObjectDesc->setName(Name32("attached_obj"));
  desc.MorphAddOnVisibilityFlags = 3u;

  VTItemTest::ByteBuilder expected = armorStreamHead(desc);
  // The flag is now 1 and the object's own data comes next, before the add-on mask 3 (AddOn0 and
  // AddOn1) and two empty lists.
  expected.u8(1).name("attached_obj").name(0u).u8(3).u32(0).u32(0);
  EXPECT_EQ(VTItemTest::writeDesc(desc), expected.bytes());

  ItemDataArmorPieceDesc read;
  ASSERT_TRUE(VTItemTest::readDesc(read, expected.bytes()));
  ASSERT_TRUE(read.AttachedObjectDesc);
  EXPECT_EQ(read.AttachedObjectDesc->getName(), Name32("attached_obj"));

  // Item data and descriptions share one attached description.
  ItemDataArmorPiece armor(&read);
  EXPECT_EQ(armor.getAttachedGameObjectDesc(), read.AttachedObjectDesc.get());
  ItemDataArmorPieceDesc saved;
  ASSERT_TRUE(armor.saveToDescription(&saved));
  EXPECT_EQ(saved.AttachedObjectDesc.get(), read.AttachedObjectDesc.get());
  // The holders are read, armor and saved, each with one strong reference, hence 3. A deep copy on
  // load or save would lower the count and fail the pointer checks above.
  EXPECT_EQ(read.AttachedObjectDesc.getRefCounts()->getStrong(), 3);
  EXPECT_EQ(VTItemTest::writeDesc(saved), expected.bytes());
}

TEST(ItemDataArmorPiece, RoundTripKeepsUnserialisedFields)
{
  ItemDataArmorPieceDesc desc;
  desc.setName(Name32("armor_chest"));
  desc.UnlistedModifier = 0.25f;
  desc.RecoilThreshold = 7.0f;
  static_cast<BreakpointFields&>(*static_cast<ArmorBreakpointDesc*>(desc.Breakpoints.addElementDesc())) = {
      1, kArmorBonusMoveSpeedModifier, 0, 0.5f, Name32::Blank};
  ItemDataArmorPiece armor(&desc);
  EXPECT_EQ(armor.getMoveSpeedModifier(1), 1.5f);
  // The caller owns the new description, so a unique_ptr holds it. This path goes through objects
  // and not bytes, which is why 0.25 and 7.0 survive here.
  std::unique_ptr<Tessel::Core::ObjectDesc> saved(armor.createDescriptionObject());
  ASSERT_TRUE(armor.saveToDescription(saved.get()));
  ItemDataArmorPiece second(saved.get());
  EXPECT_EQ(second.getName(), Name32("armor_chest"));
  EXPECT_EQ(second.getDesc().UnlistedModifier, 0.25f);
  EXPECT_EQ(second.getDesc().RecoilThreshold, 7.0f);
  EXPECT_EQ(second.getMoveSpeedModifier(1), 1.5f);
}
} // namespace
