/*
 * Covers the shield, drone module and construction plan data, plus the bit masks they show as
 * text. Each class is checked by building a description, comparing its bytes with a stream written
 * by hand, and passing it through a live object into a second description. The mask cases are
 * driven through the general property interface, so one loop serves both the shield and the drone
 * module.
 */
#include "VTItemTestSupport.h"

#include "VTDroneModuleItemData.h"
#include "VTItemEnums.h"
#include "VTShieldItemData.h"

using namespace Vantrel;
using Tessel::Foundation::Name32;

namespace
{
TEST(ItemDataShield, DefaultDescriptionBytes)
{
  ItemDataShieldDesc desc;
  EXPECT_EQ(desc.getName(), Name32("ItemDataShield"));
  // Four factors, the flags and the durability, then an upgrade count of 0. The object name is not
  // in the stream.
  const VTItemTest::Bytes expected =
      VTItemTest::ByteBuilder().f32(0.5f).f32(1.0f).f32(0.0f).f32(1.0f).u32(0u).f32(100.0f).u32(0u).bytes();
  EXPECT_EQ(VTItemTest::writeDesc(desc), expected);
  ItemDataShieldDesc read;
  ASSERT_TRUE(VTItemTest::readDesc(read, expected));
  EXPECT_EQ(read.DurabilityBase, 100.0f);
}

TEST(ItemDataShield, RoundTripCarriesNameAndSixValues)
{
  ItemDataShieldDesc desc;
  desc.setName(Name32("shield_a"));
  desc.FactorCbeeeb66 = 0.1f;
  desc.Factor01bd76bb = 2.0f;
  desc.ShieldFlags = 36u;
  desc.DurabilityBase = 50.0f;
  VTItemTest::addUpgradeDescs(desc.Upgrades, {{0.1f, 0.0f, 1u}});
  ItemDataShield shield(&desc);
  EXPECT_EQ(shield.getName(), Name32("shield_a"));
  // The description holds one upgrade, but the shield does not take it over; the drone module
  // below does keep its list.
  EXPECT_EQ(shield.getUpgrades().getElementsCount(), 0u);
  ItemDataShieldDesc saved;
  ASSERT_TRUE(shield.saveToDescription(&saved));
  EXPECT_EQ(saved.getName(), Name32("shield_a"));
  EXPECT_EQ(saved.FactorCbeeeb66, 0.1f);
  EXPECT_EQ(saved.Factor01bd76bb, 2.0f);
  EXPECT_EQ(saved.ShieldFlags, 36u);
  EXPECT_EQ(saved.DurabilityBase, 50.0f);

  Tessel::Core::PropertyList list;
  shield.addPropertiesToList(list);
  ASSERT_EQ(list.size(), 6u);
  for (size_t i = 0; i < 4u; ++i)
    EXPECT_EQ(list[i].property->getName(), ItemDataShield::kFactorProperties[i]);
  EXPECT_EQ(list[4].property->getName(), Name32("ShieldFlags"));
  // The value 36 is 4 + 32, two flags, written as their names joined by a bar.
  EXPECT_EQ(shield.getPropertyValue(Name32("ShieldFlags")), "ForceRecoil|DontBlockMelee");
  EXPECT_EQ(shield.getInstanceDataTypeName(), Name32("ItemDataShield"));
}

struct MaskCase
{
  const char* label;
  Name32 property;
  const char* text;
  uint32_t expected;
  const char* readBack;
  bool valid;
};

// Blanks around names are ignored, and both "None" and an empty text give 0, which reads back as
// empty. Names read back in a fixed order whatever the input order, as the 260 = 256 + 4 case
// shows.
TEST(ItemBitMasks, TextConversions)
{
  const MaskCase cases[] = {
      {"drone flags with blanks", Name32("DroneModuleFlags"), " TargetRequired | Consumable ", 17u,
       "TargetRequired|Consumable", true},
      {"drone flags None", Name32("DroneModuleFlags"), "None", 0u, "", true},
      {"drone flags empty", Name32("DroneModuleFlags"), "", 0u, "", true},
      {"drone flags all", Name32("DroneModuleFlags"), "LineOfSightRequired|AdjustYPosition", 260u,
       "AdjustYPosition|LineOfSightRequired", true},
      {"shield unknown word ignored", Name32("ShieldFlags"), "TriggerHitEvent|Bogus", 1u, "TriggerHitEvent", false},
      {"shield two flags", Name32("ShieldFlags"), "ForceRecoil|DontBlockMelee", 36u, "ForceRecoil|DontBlockMelee",
       true},
  };
  for (const MaskCase& c : cases)
  {
    ItemDataDroneModule drone(nullptr);
    ItemDataShield shield(nullptr);
    // The two classes have no common type for the conditional operator, so both sides are cast to
    // the shared base.
    Tessel::Core::Object& object = c.property == Name32("ShieldFlags") ? static_cast<Tessel::Core::Object&>(shield)
                                                                       : static_cast<Tessel::Core::Object&>(drone);
    // Setting succeeds even with an unknown word: "TriggerHitEvent|Bogus" stores 1. Only
    // isValidString below reports the bad word, so a caller that cares has to ask it first.
    ASSERT_TRUE(object.setPropertyValue(c.property, c.text)) << c.label;
    EXPECT_EQ(object.getAny(c.property).getValue<unsigned int>(), c.expected) << c.label;
    EXPECT_EQ(object.getAny(c.property).getTypeName(), Name32("UInt32")) << c.label;
    EXPECT_EQ(object.getPropertyValue(c.property), c.readBack) << c.label;
    EXPECT_EQ(object.findProperty(c.property)->isValidString(c.text), c.valid) << c.label;
    // The text's type-erased value is the same mask under the same type name.
    const Tessel::Foundation::NonRTTIAny fromText = object.findProperty(c.property)->stringToAny(c.text);
    EXPECT_EQ(fromText.getValue<unsigned int>(), c.expected) << c.label;
    EXPECT_EQ(fromText.getTypeName(), Name32("UInt32")) << c.label;
  }
}

TEST(ItemEnumerations, NamesInValueOrder)
{
  ItemDataDroneModule drone(nullptr);
  const auto& names = drone.findProperty(Name32("DroneModuleFlags"))->getEnumeratedNames();
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names.front(), "None");
  EXPECT_EQ(names.back(), "LineOfSightRequired");
  // Checked while compiling, so the function has to remain constexpr. The result -1 means no bonus
  // type and covers area damage as well as indices out of range, such as 7 and -1.
  static_assert(damageBonusTypeOfIndex(kDamageArea) == -1);
  static_assert(damageBonusTypeOfIndex(kDamageNano) == kWeaponBonusBaseDamageNano);
  static_assert(damageBonusTypeOfIndex(kDamagePhysical) == kArmorBonusDamageReductionPhysical);
  static_assert(damageBonusTypeOfIndex(7) == -1 && damageBonusTypeOfIndex(-1) == -1);
}

TEST(ItemDataDroneModule, DefaultsAndDescriptionBytes)
{
  ItemDataDroneModuleDesc desc;
  EXPECT_EQ(desc.getName(), Name32("ItemDataDroneModule"));
  EXPECT_EQ(desc.DroneModuleFlags, 1u);
  EXPECT_EQ(desc.OwnerOffsetPosition, glm::vec3(0.0f));
  desc.DroneSkillName = Name32("skill_drone");
  desc.TrailEffectName = Name32("trail");
  desc.DroneSkillRequiredAmmo = 3u;
  desc.OwnerOffsetPosition = glm::vec3(1.0f, 2.0f, 3.0f);
  desc.TrailSpeed = 12.0f;
  VTItemTest::addUpgradeDescs(desc.Upgrades, {{0.3f, -333.5f, 4u}});

  VTItemTest::ByteBuilder expected;
  // Eight name hashes, of which only the first is set.
  expected.name("skill_drone").name(0u).name(0u).name(0u).name(0u).name(0u).name(0u).name(0u);
  // Three floats, the required ammo of 3, an unused slot written as 0, the flags with their
  // default of 1, then the offset as three floats.
  expected.f32(0.0f).f32(0.0f).f32(0.0f).u32(3u).u32(0u).u32(1u).f32(1.0f).f32(2.0f).f32(3.0f);
  expected.f32(1.0f).f32(1.0f).f32(1.0f).f32(1.0f).f32(1.0f).name("trail").f32(12.0f);
  expected.u32(1u).f32(0.3f).f32(-333.5f).u32(4u);
  EXPECT_EQ(VTItemTest::writeDesc(desc), expected.bytes());

  // A value in the unused slot is dropped on reading.
  VTItemTest::Bytes bytes = expected.bytes();
  // Eight names and four further values of 4 bytes each put the unused slot at byte 48; this
  // changes its lowest byte.
  bytes[8 * 4 + 4 * 4] = 0x2A;
  ItemDataDroneModuleDesc read;
  ASSERT_TRUE(VTItemTest::readDesc(read, bytes));
  // Writing again gives 0 in the slot, so the foreign value did not survive the read.
  EXPECT_EQ(VTItemTest::writeDesc(read), expected.bytes());

  ItemDataDroneModule drone(&read);
  EXPECT_EQ(drone.getUpgrades().getElementsCount(), 1u);
  EXPECT_EQ(drone.getInstanceDataTypeName(), Name32("ItemDataDroneModule"));
  Tessel::Core::PropertyList list;
  drone.addPropertiesToList(list);
  ASSERT_EQ(list.size(), 21u);
  // Index 12 follows eight names, three floats and the ammo count directly, so the unused slot has
  // no property.
  EXPECT_EQ(list[12].property->getName(), Name32("DroneModuleFlags"));
  EXPECT_EQ(list[20].property->getName(), Name32("TrailSpeed"));
  ItemDataDroneModuleDesc saved;
  ASSERT_TRUE(drone.saveToDescription(&saved));
  EXPECT_EQ(VTItemTest::writeDesc(saved), expected.bytes());
}

TEST(ItemDataConstructionPlan, RoundTrip)
{
  ItemDataConstructionPlanDesc desc;
  EXPECT_EQ(desc.getName(), Name32("ItemDataConstructionPlan"));
  desc.setName(Name32("plan_a"));
  desc.ItemTypeName = Name32("item_sword");
  // The item type is stored just as its name hash. The plan's own name is missing from the stream
  // and passes only between objects, as checked below.
  EXPECT_EQ(VTItemTest::writeDesc(desc), VTItemTest::ByteBuilder().name("item_sword").bytes());
  ItemDataConstructionPlan plan(&desc);
  EXPECT_EQ(plan.getName(), Name32("plan_a"));
  EXPECT_EQ(plan.getPropertyValue(ItemDataConstructionPlan::kItemTypeNameProperty), "item_sword");
  std::unique_ptr<Tessel::Core::ObjectDesc> saved(plan.createDescriptionObject());
  ASSERT_TRUE(plan.saveToDescription(saved.get()));
  EXPECT_EQ(saved->getName(), Name32("plan_a"));
  // The cast relies on createDescriptionObject making the description class that belongs to the
  // plan.
  EXPECT_EQ(static_cast<ItemDataConstructionPlanDesc*>(saved.get())->ItemTypeName, Name32("item_sword"));
}
} // namespace
