/*
 * Checks implant item data on three levels: the type data with its level breakpoints, the byte
 * stream of its description, and the per-item data that reads the type data at the item's current
 * level. The bonus tests add breakpoints straight to a live ItemDataImplant, while the
 * ImplantInstance fixture makes the type data from a description through a registered factory.
 * Fixture tests then change the item's level, or the breakpoints of the type, and read the outcome
 * through the instance data. Factories live in static providers shared by the whole program, so
 * the tests that register them also remove them.
 */
#include "VTItemTestSupport.h"

#include "VTImplantInstanceData.h"
#include "VTImplantItemData.h"
#include "VTWeaponItemData.h"

using namespace Vantrel;
using Tessel::Core::ItemType;
using Tessel::Foundation::Name32;

namespace
{
// Appends a breakpoint to the live list, in call order; the order matters where two breakpoints
// share a level. The float field is fixed at 0 because the bonus lookups tested with this helper
// depend on level, type, integer and name.
ImplantBreakpoint* addImplantBreakpoint(ItemDataImplant& p_Implant, int32_t p_Level, uint8_t p_Type, int32_t p_Int,
                                        Name32 p_Name = Name32::Blank)
{
  // The cast is unchecked and relies on this list making ImplantBreakpoint elements.
  auto* breakpoint = static_cast<ImplantBreakpoint*>(p_Implant.getBreakpoints().addElement());
  breakpoint->getFields() = {p_Level, p_Type, p_Int, 0.0f, p_Name};
  return breakpoint;
}

TEST(ItemDataImplant, NewDescriptionHoldsDefaults)
{
  ItemDataImplantDesc desc;
  // A new description already carries the class name as its object name. Its stream does not hold
  // the name, so a description that was only read from bytes still has this one.
  EXPECT_EQ(desc.getName(), Name32("ItemDataImplant"));
  EXPECT_EQ(desc.getTypeName(), Name32("ItemDataImplant"));
  EXPECT_EQ(desc.PowerConsumption, 1);
  EXPECT_EQ(desc.EvasionCostModifier, 1.0f);
  EXPECT_EQ(desc.CraftingCost, 1300);
  EXPECT_EQ(desc.CraftingMaterialCost, 1000);
  EXPECT_EQ(desc.MaxUpgradeMaterialCost, 3);
  EXPECT_EQ(desc.MaxUpgradeCost, 16500);
  EXPECT_EQ(desc.NumberOfInjections, 0u);
  EXPECT_FALSE(desc.HUDIconName.valid());
  for (uint32_t i = 0; i < ItemDataImplantFields::kFlagCount; ++i)
    EXPECT_FALSE(desc.getFlag(i));
  for (uint32_t entry : desc.WeaponProficiencyBonus)
    EXPECT_EQ(entry, 0u);
}

TEST(ItemDataImplant, PropertyListAndProficiencyEntries)
{
  ItemDataImplant implant(nullptr);
  Tessel::Core::PropertyList list;
  implant.addPropertiesToList(list);
  // The size and the fixed indices below pin the order in which properties are added. Inserting a
  // property shifts those after it, so the later indices have to move with it.
  ASSERT_EQ(list.size(), 57u);
  EXPECT_EQ(list[0].property->getName(), Name32("SlowDownModifier"));
  EXPECT_EQ(list[4].property->getName(), Name32("PowerConsumption"));
  EXPECT_EQ(list[10].property->getName(), Name32("HUDIconName"));
  EXPECT_EQ(list[38].property->getName(), Name32(0xae450c11u));
  EXPECT_EQ(list[39].property->getName(), Name32(0xb98778c9u));
  EXPECT_EQ(list[47].property->getName(), Name32(0x9d8ab893u));
  EXPECT_EQ(list[48].property->getName(), Name32("CraftingCost"));
  EXPECT_EQ(list[52].property->getName(), Name32(0xab69e3a9u));
  EXPECT_EQ(list[56].property->getName(), Name32(0x5ed852d0u));
  // A hash that no listed property carries gives null, not a placeholder property.
  EXPECT_EQ(implant.findProperty(Name32(0xe4816f29u)), nullptr);

  // Each proficiency property addresses the entry of the weapon kind its name ends in.
  const uint32_t hashes[] = {0x1e35d6f5u, 0x1e35d6f6u, 0x1e35d6f7u, 0x3581e191u, 0x3581e192u};
  // The properties are consecutive in the list but the entries are not: list index 17 + 3 = 20
  // belongs to entry 6. The values written run from 10 to 14, all different, so a write to the
  // wrong entry shows.
  const uint32_t entries[] = {0u, 1u, 2u, 6u, 7u};
  for (size_t i = 0; i < 5u; ++i)
  {
    EXPECT_EQ(list[17 + i].property->getName(), Name32(hashes[i]));
    ASSERT_TRUE(implant.setPropertyValue(Name32(hashes[i]), std::to_string(10 + i).c_str()));
    EXPECT_EQ(implant.getDesc().WeaponProficiencyBonus[entries[i]], 10u + i) << i;
    EXPECT_EQ(implant.getAny(Name32(hashes[i])).getTypeName(), Name32("UInt32"));
  }
  // The remaining entries must still be 0, which proves that no setter above reached beyond its
  // own entry.
  for (uint32_t entry : {3u, 4u, 5u, 8u, 9u, 10u})
    EXPECT_EQ(implant.getDesc().WeaponProficiencyBonus[entry], 0u) << entry;

  // getGetter hands over a new functor, so the unique_ptr has to release it. List index 20 is the
  // property set with i = 3, whose value was 13.
  std::unique_ptr<Tessel::Core::FunctorBase> getter(list[20].property->getGetter(&implant));
  // The getter takes the entry as a call argument, so its type has an extra unsigned parameter.
  // The dynamic_cast gives null if the signature differs, and the assertion stops the test before
  // the call.
  auto* typedGetter = dynamic_cast<Tessel::Core::ConstMemberFunctor<ItemDataImplant, unsigned int, unsigned int>*>(getter.get());
  ASSERT_NE(typedGetter, nullptr);
  EXPECT_EQ(typedGetter->call(kWeaponKindMounted1), 13u);
}

TEST(ItemDataImplant, EnumerationsFromText)
{
  ItemDataImplant implant(nullptr);
  // The enumeration has to know exactly this spelling, so a change to the text must be made on
  // both sides.
  ASSERT_TRUE(implant.setPropertyValue(Name32("ImplantType"), "InjectibleArenalineRush"));
  EXPECT_EQ(implant.getDesc().ImplantType, 7u);
  // The slash belongs to one name and does not separate two values: the text becomes the single
  // value 3 and comes back whole.
  ASSERT_TRUE(implant.setPropertyValue(Name32("ImplantGroup"), "Key/Access"));
  EXPECT_EQ(implant.getDesc().ImplantGroup, 3u);
  EXPECT_EQ(implant.getPropertyValue(Name32("ImplantGroup")), "Key/Access");
}

// A breakpoint stores an integer, a float and a name side by side, and its bonus type decides
// which of them BonusValue shows. The set of listed properties therefore changes with the type:
// three entries for the skill name and the two injection bonuses, two for type 3.
TEST(ImplantBreakpoint, ListsValueByBonusType)
{
  struct Case
  {
    uint8_t type;
    size_t entries;
    const char* text;
  };
  const Case cases[] = {{kImplantBonusItemSkillName, 3u, "skill_a"},
                        {kImplantBonusNumberOfInjections, 3u, "4"},
                        {kImplantBonusNumberOfInjectionsAfterMedbay, 3u, "4"},
                        {3u, 2u, nullptr}};
  for (const Case& c : cases)
  {
    ImplantBreakpoint breakpoint;
    // All three value fields are filled with different contents, so reading the wrong one is
    // noticed: an injection bonus must give "4", not "9.5" or "skill_a".
    breakpoint.getFields() = {1, c.type, 4, 9.5f, Name32("skill_a")};
    Tessel::Core::PropertyList list;
    breakpoint.addPropertiesToList(list);
    // The cast makes the failure message print a number; a uint8_t would be streamed as a
    // character.
    ASSERT_EQ(list.size(), c.entries) << int(c.type);
    if (c.text != nullptr)
    {
      EXPECT_EQ(breakpoint.getPropertyValue(Name32("BonusValue")), c.text);
    }
  }
}

// The lookup takes the skill breakpoint with the highest level that does not exceed the given one.
// The breakpoints are added out of level order to show that the list needs no sorting: level 5
// skips those at 6 and 9 and picks 3 over 2.
TEST(ItemDataImplant, SkillNameOfHighestReachedBreakpoint)
{
  ItemDataImplant implant(nullptr);
  EXPECT_FALSE(implant.getBonusItemSkillName(20).valid());
  addImplantBreakpoint(implant, 3, kImplantBonusItemSkillName, 0, Name32("skill_low"));
  addImplantBreakpoint(implant, 6, kImplantBonusItemSkillName, 0, Name32("skill_first"));
  addImplantBreakpoint(implant, 6, kImplantBonusItemSkillName, 0, Name32("skill_later"));
  addImplantBreakpoint(implant, 2, kImplantBonusItemSkillName, 0, Name32("skill_lowest"));
  // A blank name still counts as a reached breakpoint. At level 9 it replaces "skill_later", so a
  // high breakpoint can take the skill away.
  addImplantBreakpoint(implant, 9, kImplantBonusItemSkillName, 0, Name32::Blank);
  // Breakpoints of another bonus type are passed over even when they carry a name, so level 1
  // still gives a blank result.
  addImplantBreakpoint(implant, 1, kImplantBonusNumberOfInjections, 0, Name32("not_a_skill"));
  EXPECT_FALSE(implant.getBonusItemSkillName(0).valid());
  EXPECT_EQ(implant.getBonusItemSkillName(1), Name32::Blank);
  EXPECT_EQ(implant.getBonusItemSkillName(2), Name32("skill_lowest"));
  EXPECT_EQ(implant.getBonusItemSkillName(5), Name32("skill_low"));
  // Two skill breakpoints share level 6; the one added later wins.
  EXPECT_EQ(implant.getBonusItemSkillName(6), Name32("skill_later"));
  EXPECT_EQ(implant.getBonusItemSkillName(9), Name32::Blank);
}

// Unlike the skill name, injection bonuses add up over all reached breakpoints of the same type.
// Level 4 gives 3 - 1 = 2, and the after-medbay bonus at that level stays out of this sum.
TEST(ItemDataImplant, InjectionBonusesSumAndWrap)
{
  ItemDataImplant implant(nullptr);
  addImplantBreakpoint(implant, 2, kImplantBonusNumberOfInjections, 3);
  addImplantBreakpoint(implant, 4, kImplantBonusNumberOfInjections, -1);
  addImplantBreakpoint(implant, 4, kImplantBonusNumberOfInjectionsAfterMedbay, 2);
  addImplantBreakpoint(implant, 8, kImplantBonusNumberOfInjections, -5);
  EXPECT_EQ(implant.getBonusNumberOfInjections(1), 0u);
  EXPECT_EQ(implant.getBonusNumberOfInjections(2), 3u);
  EXPECT_EQ(implant.getBonusNumberOfInjections(4), 2u);
  // The sum 3 - 1 - 5 = -3 is returned as unsigned and wraps to 0xFFFFFFFD; it is not held at 0.
  EXPECT_EQ(implant.getBonusNumberOfInjections(8), 0xFFFFFFFDu);
  EXPECT_EQ(implant.getBonusNumberOfInjectionsAfterMedbay(4), 2u);
}

// The scaled value is level times StatScalingPerLevel, kept within the minimum and maximum: level
// 1 gives 2, raised to 5; level 10 gives 20; level 40 gives 80, lowered to 30.
TEST(ItemDataImplant, StatScaling)
{
  ItemDataImplant implant(nullptr);
  implant.setDescField<&ItemDataImplantFields::StatScalingPerLevel>(2.0f);
  implant.setDescField<&ItemDataImplantFields::StatScalingMinimum>(5.0f);
  implant.setDescField<&ItemDataImplantFields::StatScalingMaximum>(30.0f);
  EXPECT_EQ(implant.getStatScalingValue(1u), 5.0f);
  EXPECT_EQ(implant.getStatScalingValue(10u), 20.0f);
  EXPECT_EQ(implant.getStatScalingValue(40u), 30.0f);
  EXPECT_EQ(implant.getStatContribution(1, 10u), 20.0f);
  // A stat whose own amount is 0 contributes nothing, although the scaled value at this level is
  // 20. Any other amount is replaced by the scaled value, as with 1 above.
  EXPECT_EQ(implant.getStatContribution(0, 10u), 0.0f);
  // With the minimum (50) above the maximum (30), the minimum wins.
  implant.setDescField<&ItemDataImplantFields::StatScalingMinimum>(50.0f);
  EXPECT_EQ(implant.getStatScalingValue(10u), 50.0f);
  // A per-level factor of 0 switches scaling off: the stat's own amount of 7 comes through,
  // untouched by the minimum of 50 that is still set.
  implant.setDescField<&ItemDataImplantFields::StatScalingPerLevel>(0.0f);
  EXPECT_EQ(implant.getStatContribution(7, 10u), 7.0f);
}

// Fixes the byte layout of the description. The expected stream is built by hand, so moving,
// adding or resizing a serialized field fails here even if reading and writing still agree with
// each other.
TEST(ItemDataImplant, DescriptionWrittenInFieldOrderAndRoundTrip)
{
  ItemDataImplantDesc desc;
  desc.setName(Name32("implant_a"));
  desc.PowerConsumption = -2;
  desc.Flag40284830 = true;
  desc.ImplantGroup = 4;
  desc.ImplantType = 1;
  desc.NumberOfInjections = 2;
  desc.NumberOfInjectionsAfterMedbay = 1;
  desc.HUDIconName = Name32("icon_a");
  desc.StatScalingMaximum = 9.0f;
  for (uint32_t i = 0; i < 11u; ++i)
    desc.WeaponProficiencyBonus[i] = i * 3u;
  desc.SlowDownModifier = 0.5f;
  desc.AdditionalEnergy = 6;
  desc.EnergyGainModifier = 0.25f;
  desc.LethalHitAbsorption = 40.0f;
  desc.Flag10 = true;
  desc.Flag15 = true;
  // Going through the BreakpointFields base assigns just the plain fields and leaves the rest of
  // the description object alone.
  static_cast<BreakpointFields&>(*static_cast<ImplantBreakpointDesc*>(desc.Breakpoints.addElementDesc())) = {
      2, kImplantBonusNumberOfInjections, 1, 0.75f, Name32::Blank};
  VTItemTest::addUpgradeDescs(desc.Upgrades, {{0.1f, 0.0f, 8u}});

  VTItemTest::ByteBuilder expected;
  // Group and type take one byte each, as does the flag before them, while names are stored as
  // 32-bit hashes.
  expected.i32(-2).u8(1).u8(4).u8(1).u32(2).u32(1).name("icon_a").f32(0.0f).f32(9.0f).f32(0.0f);
  // These four costs were not set above; they are the defaults of a new description.
  expected.i32(1300).i32(1000).i32(3).i32(16500);
  for (uint32_t i = 0; i < 11u; ++i)
    expected.u32(i * 3u);
  expected.f32(0.5f).i32(0).i32(0).i32(6).i32(0);
  // The 0.25 is EnergyGainModifier and the closing 40 is LethalHitAbsorption. The 1.0 was not set
  // here and comes from the defaults.
  const float floats[] = {0.0f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                          0.0f, 0.0f,  0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 40.0f};
  for (float value : floats)
    expected.f32(value);
  for (uint32_t flag = 1; flag <= 15u; ++flag)
    expected.u8(flag == 10u || flag == 15u ? 1 : 0);
  // Each list starts with its element count. The blank name is written as hash 0.
  expected.u32(1).i32(2).u8(1).i32(1).f32(0.75f).name(0u);
  expected.u32(1).f32(0.1f).f32(0.0f).u32(8u);
  EXPECT_EQ(VTItemTest::writeDesc(desc), expected.bytes());

  ItemDataImplantDesc read;
  ASSERT_TRUE(VTItemTest::readDesc(read, expected.bytes()));
  // The stream has no object name, so it is set by hand before the implant takes it over from the
  // description.
  read.setName(desc.getName());
  ItemDataImplant implant(&read);
  EXPECT_EQ(implant.getName(), Name32("implant_a"));
  ItemDataImplantDesc saved;
  ASSERT_TRUE(implant.saveToDescription(&saved));
  EXPECT_EQ(saved.getName(), Name32("implant_a"));
  // Comparing whole streams covers the path from bytes through the live object and back, with both
  // lists included.
  EXPECT_EQ(VTItemTest::writeDesc(saved), expected.bytes());
  EXPECT_TRUE(saved.Flag10);
}

// Provides an implant type with two injections, plus one more from level 5, and an item of that
// type. No instance factory is registered here, so the instance data is a separate member that
// SetUp attaches by hand.
class ImplantInstance : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new Tessel::Core::ItemTypeAdditionalDataFactory<ItemDataImplant>(Name32("ItemDataImplant")));
    // The weapon factory serves the test that needs an item type with data of another class.
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new Tessel::Core::ItemTypeAdditionalDataFactory<ItemDataWeapon>(Name32("ItemDataWeapon")));
    ItemDataImplantDesc desc;
    desc.NumberOfInjections = 2u;
    desc.NumberOfInjectionsAfterMedbay = 1u;
    static_cast<BreakpointFields&>(*static_cast<ImplantBreakpointDesc*>(desc.Breakpoints.addElementDesc())) = {
        5, kImplantBonusNumberOfInjections, 1, 0.0f, Name32::Blank};
    // The class is looked up by name among the registered factories, so this has to follow the
    // registration above.
    ASSERT_TRUE(implantType.createAdditionalData(Name32("ItemDataImplant"), &desc));
    implantType.setItemSkillName(Name32("implant_b_skill"));
    data.onItemInstanceSet(&item);
  }
  // Runs even when an assertion in SetUp fails, so the shared provider does not carry these
  // factories into the next test.
  void TearDown() override
  {
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("ItemDataImplant"));
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("ItemDataWeapon"));
  }
  // Gives the live type data, so breakpoints added through it take effect for the existing item at
  // once. The unchecked cast holds because SetUp made the data as ItemDataImplant.
  ItemDataImplant& implant() { return *static_cast<ItemDataImplant*>(implantType.getAdditionalData().getLive()); }

  // Declaration order matters: the item is built with a pointer to the type, and members are
  // destroyed in reverse, so the type outlives it.
  ItemType implantType{Name32("implant_b")};
  Tessel::Core::ItemInstance item{&implantType};
  ItemInstanceDataImplant data{nullptr};
};

TEST_F(ImplantInstance, CapacityAndRefillFollowTheLevel)
{
  // Attaching to the item does not fill the count: it starts at 0 although the capacity is 2.
  EXPECT_EQ(data.getRemainingInjections(), 0u);
  item.setItemLevel(4);
  EXPECT_EQ(data.getNumberOfInjections(), 2u);
  EXPECT_EQ(data.getNumberOfInjectionsAfterMedbay(), 1u);
  item.setItemLevel(5);
  // The capacity is worked out from the current level on each call: the base of 2 plus the bonus
  // of 1 reached at level 5.
  EXPECT_EQ(data.getNumberOfInjections(), 3u);
  // The setter does not limit the count to the capacity; 9 stays 9 with room for 3.
  data.setRemainingInjections(9u);
  EXPECT_EQ(data.getRemainingInjections(), 9u);
}

TEST_F(ImplantInstance, SkillNamePrefersReachedBreakpoint)
{
  // The only breakpoint so far is an injection bonus, so the name set on the item type is used.
  EXPECT_EQ(data.getItemSkillName(), Name32("implant_b_skill"));
  addImplantBreakpoint(implant(), 3, kImplantBonusItemSkillName, 0, Name32("skill_bp"));
  addImplantBreakpoint(implant(), 6, kImplantBonusItemSkillName, 0, Name32::Blank);
  item.setItemLevel(3);
  EXPECT_EQ(data.getItemSkillName(), Name32("skill_bp"));
  // The blank breakpoint at 6 outranks "skill_bp" at 3, and a blank result falls back to the item
  // type's skill, not to the lower breakpoint.
  item.setItemLevel(6);
  EXPECT_EQ(data.getItemSkillName(), Name32("implant_b_skill"));
}

// Covers two ways of having no implant data: type data of another class, and a type without
// additional data. Both must give 0 or a blank name.
TEST_F(ImplantInstance, NonImplantItemsAnswerNeutralValues)
{
  ItemType swordType(Name32("sword"));
  ASSERT_TRUE(swordType.createAdditionalData(Name32("ItemDataWeapon"), nullptr));
  Tessel::Core::ItemInstance sword(&swordType);
  ItemInstanceDataImplant other(nullptr);
  other.onItemInstanceSet(&sword);
  EXPECT_EQ(other.getNumberOfInjections(), 0u);
  EXPECT_EQ(other.getNumberOfInjectionsAfterMedbay(), 0u);
  EXPECT_FALSE(other.getItemSkillName().valid());

  ItemType bare(Name32("bare"));
  Tessel::Core::ItemInstance bareItem(&bare);
  ItemInstanceDataImplant orphan(nullptr);
  orphan.onItemInstanceSet(&bareItem);
  EXPECT_EQ(orphan.getNumberOfInjections(), 0u);
  EXPECT_FALSE(orphan.getItemSkillName().valid());
}

TEST_F(ImplantInstance, TakesOverTheCountTheInstanceHolds)
{
  // Must come before the item is built, because the engine makes the instance data during
  // construction. The key is the name of the type data, not of the instance class.
  Tessel::Core::ItemInstance::ms_ItemInstanceAdditionalDataProvider.registerFactory(
      new Tessel::Core::ItemInstanceAdditionalDataFactory<ItemInstanceDataImplant>(Name32("ItemDataImplant")));
  Tessel::Core::ItemInstance held(&implantType);
  auto* current = static_cast<ItemInstanceDataImplant*>(held.getAdditionalData().getLive());
  ASSERT_NE(current, nullptr);
  // The engine attached the data it made to the item.
  EXPECT_EQ(current->getItemInstance(), &held);
  EXPECT_EQ(current->getNumberOfInjections(), 2u);
  // A count of 5 lies above the capacity of 2, so the new data below can only have copied it, not
  // computed it.
  current->setRemainingInjections(5u);
  ItemInstanceDataImplant fresh(nullptr);
  fresh.onItemInstanceSet(&held);
  EXPECT_EQ(fresh.getRemainingInjections(), 5u);

  // An item without a type has nothing to take over, so the count set beforehand survives the
  // attachment.
  Tessel::Core::ItemInstance typeless(nullptr);
  ItemInstanceDataImplant untouched(nullptr);
  untouched.setRemainingInjections(2u);
  untouched.onItemInstanceSet(&typeless);
  EXPECT_EQ(untouched.getRemainingInjections(), 2u);
  // TearDown removes just the type data factories, so this one is removed here.
  Tessel::Core::ItemInstance::ms_ItemInstanceAdditionalDataProvider.removeFactory(Name32("ItemDataImplant"));
}

TEST(ItemInstanceDataImplant, DescriptionRoundTripAndProperty)
{
  ItemInstanceDataImplantDesc desc;
  EXPECT_EQ(desc.getName(), Name32("ItemDataImplant"));
  desc.NumInjections = 7u;
  // The whole stream is the one 32-bit count; the object name is not part of it.
  EXPECT_EQ(VTItemTest::writeDesc(desc), VTItemTest::ByteBuilder().u32(7u).bytes());
  ItemInstanceDataImplantDesc read;
  ASSERT_TRUE(VTItemTest::readDesc(read, VTItemTest::writeDesc(desc)));
  ItemInstanceDataImplant data(&read);
  EXPECT_EQ(data.getRemainingInjections(), 7u);
  EXPECT_EQ(data.getPropertyValue(Name32("NumInjections")), "7");
  ASSERT_TRUE(data.setPropertyValue(Name32("NumInjections"), "3"));
  // The object makes its own matching description, which the caller has to release. That match is
  // what makes the cast back below valid.
  std::unique_ptr<Tessel::Core::ObjectDesc> saved(data.createDescriptionObject());
  ASSERT_TRUE(data.saveToDescription(saved.get()));
  EXPECT_EQ(static_cast<ItemInstanceDataImplantDesc*>(saved.get())->NumInjections, 3u);
  Tessel::Core::PropertyList list;
  data.addPropertiesToList(list);
  EXPECT_EQ(list.size(), 1u);
}
} // namespace
