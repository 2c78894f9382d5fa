/*
 * Checks the weapon type's own data: its defaults, property list, byte layout and the damage
 * computed from it. Most tests build a weapon without a description, set single fields, add
 * upgrades or breakpoints, and compare results with hand-worked numbers. Damage starts from a base
 * value, grows with the item level through upgrades, gains unlocked breakpoints, and is then
 * raised or cut by proficiency. Layout tests compare whole byte sequences, so a reordered field
 * shows up even if reading and writing still agree with each other. Bad indices and a full buff
 * list are checked by counting recorded assertions.
 */
#include "VTItemTestSupport.h"

#include "VTWeaponItemData.h"

#include "TesselCoreCharacterStatsComponent.h"

#include <limits>

using namespace Vantrel;
using Tessel::Foundation::Name32;
using TesselEngineTest::AssertionRecorder;

namespace
{
// The weapon's own array creates the element, which is why the cast to WeaponBreakpoint holds. The
// braces fill the fields by position: level, type, whole number, float, name. Which of the last
// three counts depends on the type.
WeaponBreakpoint* addWeaponBreakpoint(ItemDataWeapon& p_Weapon, int32_t p_Level, uint8_t p_Type, int32_t p_Int,
                                      float p_Float = 0.0f, Name32 p_Name = Name32::Blank)
{
  auto* breakpoint = static_cast<WeaponBreakpoint*>(p_Weapon.getBreakpoints().addElement());
  breakpoint->getFields() = {p_Level, p_Type, p_Int, p_Float, p_Name};
  return breakpoint;
}

TEST(ItemDataWeapon, NewDescriptionHoldsDefaults)
{
  ItemDataWeaponDesc desc;
  EXPECT_EQ(desc.getName(), Name32("ItemDataWeapon"));
  EXPECT_EQ(desc.getTypeName(), Name32("ItemDataWeapon"));
  // Grouped in arrays so that one loop checks them; the order here has to match the expected
  // values below, and a failure prints the index. The default requirement of 1 means that
  // proficiency 1 brings no penalty.
  const int32_t ints[] = {desc.BaseDamagePhysical, desc.BaseDamageFire,       desc.BaseDamageElectric,
                          desc.BaseDamagePoison,   desc.BaseDamageCounter,    desc.BaseDamageArea,
                          desc.BaseDamageNano,     desc.AttributeRequirement, desc.CraftingCost,
                          desc.CraftingMaterialCost, desc.MaxUpgradeMaterialCost, desc.MaxUpgradeCost};
  const int32_t expectedInts[] = {10, 0, 0, 0, 0, 0, 0, 1, 1300, 1000, 3, 16500};
  for (size_t i = 0; i < std::size(ints); ++i)
    EXPECT_EQ(ints[i], expectedInts[i]) << i;
  const float floats[] = {desc.AttackPowerModifier, desc.AttackSpeedModifier,         desc.AttackSpeedMax,
                          desc.StaminaConsumeModifier, desc.EnergyGenerateModifier,   desc.EnergyDecayCooldownModifier,
                          desc.SuperArmorModifier,  desc.RecoilThreshold,            desc.CriticalDamageModifier};
  const float expectedFloats[] = {1.0f, 1.0f, 2.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f};
  for (size_t i = 0; i < std::size(floats); ++i)
    EXPECT_EQ(floats[i], expectedFloats[i]) << i;
  EXPECT_EQ(desc.Grade, 0u);
  EXPECT_EQ(desc.WeaponType, 0u);
  EXPECT_EQ(desc.WeaponClass, 0u);
  EXPECT_EQ(desc.Element, 0u);
  EXPECT_EQ(desc.WeaponImpactEventName, Name32("EventWeaponImpact"));
  EXPECT_FALSE(desc.UnlistedName.valid());
  EXPECT_FALSE(desc.PossibleCombo.valid());
  EXPECT_EQ(desc.Upgrades.getElementDescsCount(), 0u);
  EXPECT_EQ(desc.Breakpoints.getElementDescsCount(), 0u);
}

TEST(ItemDataWeapon, PropertyListOrder)
{
  ItemDataWeapon weapon(nullptr);
  Tessel::Core::PropertyList list;
  weapon.addPropertiesToList(list);
  // This order is separate from the stream order: Grade follows AttributeRequirement here but
  // comes after five floats in the stream. RecoilThreshold and UnlistedName are stored without
  // being listed.
  const Name32 expected[] = {"BaseDamagePhysical",     "BaseDamageFire",         "BaseDamageElectric",
                             "BaseDamagePoison",       "BaseDamageCounter",      "BaseDamageArea",
                             "BaseDamageNano",         "AttributeRequirement",   ItemDataWeapon::kGradeProperty,
                             "AttackPowerModifier",    "AttackSpeedModifier",    "AttackSpeedMax",
                             "StaminaConsumeModifier", "EnergyGenerateModifier", "WeaponType",
                             ItemDataWeapon::kWeaponClassProperty, ItemDataWeapon::kElementProperty,
                             "WeaponImpactEventName",  "CriticalDamageModifier", "SuperArmorModifier",
                             "EnergyDecayCooldownModifier", "PossibleCombo",   "CraftingCost",
                             "CraftingMaterialCost",   "MaxUpgradeMaterialCost", "MaxUpgradeCost"};
  // The sizes have to agree before the loop, or it could index past the end of the expected names.
  ASSERT_EQ(list.size(), std::size(expected));
  for (size_t i = 0; i < list.size(); ++i)
  {
    EXPECT_EQ(list[i].property->getName(), expected[i]) << i;
    // An entry carries the address of its owning object as an integer, so one property can serve
    // many weapons.
    EXPECT_EQ(list[i].data, reinterpret_cast<uintptr_t>(&weapon));
  }
  EXPECT_EQ(weapon.getInstanceDataTypeName(), Name32("ItemDataWeapon"));
  PropertyArrayList arrays;
  weapon.addPropertyArraysToList(arrays);
  ASSERT_EQ(arrays.size(), 2u);
  EXPECT_EQ(arrays[0].array->getName(), Name32("ItemUpgrade"));
  EXPECT_EQ(arrays[1].array->getName(), Name32("WeaponBreakpoint"));
}

TEST(ItemDataWeapon, EnumerationPropertiesConvertText)
{
  ItemDataWeapon weapon(nullptr);
  AssertionRecorder assertions;
  ASSERT_TRUE(weapon.setPropertyValue(ItemDataWeapon::kGradeProperty, "S"));
  EXPECT_EQ(weapon.getDesc().Grade, kWeaponGradeS);
  Tessel::Core::Property* grade = weapon.findProperty(ItemDataWeapon::kGradeProperty);
  ASSERT_NE(grade, nullptr);
  // Validation accepts the name of a grade but not its number, even though 6 is the value behind
  // S.
  EXPECT_FALSE(grade->isValidString("6"));
  EXPECT_TRUE(grade->isValidString("A"));
  EXPECT_EQ(weapon.getAny(ItemDataWeapon::kGradeProperty).getTypeName(), Name32("Enum"));
  ASSERT_TRUE(weapon.setPropertyValue(Name32("WeaponType"), "Mounted2"));
  EXPECT_EQ(weapon.getDesc().WeaponType, kWeaponKindMounted2);
  // WeaponClass was never set, so this is the text for value 0.
  EXPECT_EQ(weapon.getPropertyValue(ItemDataWeapon::kWeaponClassProperty), "LightBlunt");
  // Setting accepts a number as text, and reading it back gives the name.
  ASSERT_TRUE(weapon.setPropertyValue(ItemDataWeapon::kElementProperty, "3"));
  EXPECT_EQ(weapon.getPropertyValue(ItemDataWeapon::kElementProperty), "Poison");
  EXPECT_EQ(assertions.count(), 0u);
  // Out-of-range numbers reach the field unchanged through the numeric form.
  ASSERT_TRUE(weapon.setAny(Name32("BaseDamageFire"), Tessel::Foundation::NonRTTIAny(-5, Name32::Blank)));
  EXPECT_EQ(weapon.getDesc().BaseDamageFire, -5);
}

TEST(ItemDataWeapon, DescriptionIsWrittenInFieldOrder)
{
  ItemDataWeaponDesc desc;
  desc.BaseDamagePhysical = 11;
  desc.BaseDamageNano = 7;
  desc.AttributeRequirement = 4;
  desc.Grade = kWeaponGradeB;
  desc.WeaponType = kWeaponKindMounted1;
  desc.WeaponClass = 9;
  desc.Element = 2;
  desc.CriticalDamageModifier = 1.5f;
  desc.UnlistedName = Name32("unlisted");
  desc.SuperArmorModifier = 0.75f;
  desc.RecoilThreshold = 3.0f;
  desc.EnergyDecayCooldownModifier = 0.5f;
  desc.PossibleCombo = Name32("combo_a");
  VTItemTest::addUpgradeDescs(desc.Upgrades, {{0.1f, 0.0f, 1u}});
  auto* breakpoint = static_cast<WeaponBreakpointDesc*>(desc.Breakpoints.addElementDesc());
  // The cast selects the base part that holds the fields, so the rest of the description object is
  // not assigned.
  static_cast<BreakpointFields&>(*breakpoint) = {5, kWeaponBonusItemBuff, 2, 0.5f, Name32("buff_x")};

  VTItemTest::ByteBuilder expected;
  // Seven base damages, then the attribute requirement. The zeros are fields left at their
  // defaults.
  expected.i32(11).i32(0).i32(0).i32(0).i32(0).i32(0).i32(7).i32(4);
  expected.f32(1.0f).f32(1.0f).f32(2.0f).f32(1.0f).f32(1.0f);
  // The enumerations take one byte each: grade, type, class, element.
  expected.u8(4).u8(6).u8(9).u8(2).f32(1.5f).name("EventWeaponImpact").name("unlisted");
  expected.f32(0.75f).f32(3.0f).f32(0.5f).i32(1300).i32(1000).i32(3).i32(16500).name("combo_a");
  // Both arrays start with a 32-bit element count, followed by the elements without padding: the
  // breakpoint's type byte sits directly before its integer.
  expected.u32(1).f32(0.1f).f32(0.0f).u32(1u);
  expected.u32(1).i32(5).u8(7).i32(2).f32(0.5f).name("buff_x");
  EXPECT_EQ(VTItemTest::writeDesc(desc), expected.bytes());

  ItemDataWeaponDesc read;
  ASSERT_TRUE(VTItemTest::readDesc(read, expected.bytes()));
  EXPECT_EQ(VTItemTest::writeDesc(read), expected.bytes());

  // A truncated stream fails instead of reading past its end.
  VTItemTest::Bytes truncated = expected.bytes();
  // The three missing bytes belong to the last breakpoint, so the read fails at the very end,
  // after the earlier fields were available.
  truncated.resize(truncated.size() - 3u);
  ItemDataWeaponDesc partial;
  EXPECT_FALSE(VTItemTest::readDesc(partial, truncated));
}

// Passes a description through a live weapon and back. The bytes must match, and the object name
// is compared separately.
TEST(ItemDataWeapon, DescriptionRoundTripThroughItemData)
{
  ItemDataWeaponDesc desc;
  desc.setName(Name32("weapon_sword"));
  desc.BaseDamageFire = 12;
  desc.PossibleCombo = Name32("combo_b");
  VTItemTest::addUpgradeDescs(desc.Upgrades, {{0.1f, 0.0f, 1u}, {0.2f, -666.5f, 2u}});
  static_cast<BreakpointFields&>(*static_cast<WeaponBreakpointDesc*>(desc.Breakpoints.addElementDesc())) = {
      3, kWeaponBonusBaseDamageFire, 4, 0.0f, Name32::Blank};

  ItemDataWeapon weapon(&desc);
  EXPECT_EQ(weapon.getName(), Name32("weapon_sword"));
  EXPECT_EQ(weapon.getUpgrades().getElementsCount(), 2u);
  EXPECT_EQ(weapon.getBreakpoints().getElementsCount(), 1u);

  // The test owns this object and deletes it at the end, after the second weapon has been built
  // from it and queried.
  Tessel::Core::ObjectDesc* saved = weapon.createDescriptionObject();
  ASSERT_TRUE(weapon.saveToDescription(saved));
  EXPECT_EQ(VTItemTest::writeDesc(*static_cast<ItemDataWeaponDesc*>(saved)), VTItemTest::writeDesc(desc));
  EXPECT_EQ(saved->getName(), Name32("weapon_sword"));
  ItemDataWeapon second(saved);
  EXPECT_EQ(second.getPropertyValue(Name32("BaseDamageFire")), "12");
  delete saved;
}

// A breakpoint counts from its unlock level onwards and matching ones add up: fire damage gets 7
// at level 5 and 7 + 3 = 10 at level 9. An index without a matching breakpoint, or outside the
// damage types, gives 0.
TEST(ItemDataWeapon, BreakpointBonuses)
{
  ItemDataWeapon weapon(nullptr);
  addWeaponBreakpoint(weapon, 5, kWeaponBonusBaseDamageFire, 7);
  addWeaponBreakpoint(weapon, 9, kWeaponBonusBaseDamageFire, 3);
  addWeaponBreakpoint(weapon, 1, kWeaponBonusAttackPowerModifier, 0, 0.25f);
  addWeaponBreakpoint(weapon, 2, kWeaponBonusAttackPowerModifier, 0, 0.5f);
  struct Case
  {
    int32_t index;
    int32_t level;
    uint32_t expected;
  };
  const Case cases[] = {{1, 4, 0u}, {1, 5, 7u}, {1, 8, 7u}, {1, 9, 10u}, {2, 9, 0u}, {5, 9, 0u}, {7, 9, 0u}, {-1, 9, 0u}};
  for (const Case& c : cases)
    EXPECT_EQ(weapon.getBreakpointDamageBonus(c.index, c.level), c.expected) << c.index << " at " << c.level;
  EXPECT_FLOAT_EQ(weapon.getBreakpointBonus(kWeaponBonusAttackPowerModifier, 2), 0.75f);
  EXPECT_FLOAT_EQ(weapon.getBreakpointBonus(kWeaponBonusAttackPowerModifier, 1), 0.25f);
}

// The increase is the grown value minus the base, so a weapon without upgrades has none at level
// 10.
TEST(ItemDataWeapon, LevelIncreases)
{
  ItemDataWeapon weapon(nullptr);
  for (int32_t index = 0; index < kDamageTypeCount; ++index)
    EXPECT_EQ(weapon.getBaseDamageLevelIncrease(index, 10), 0) << index;

  VTItemTest::fillUpgrades(weapon.getUpgrades(), {{0.1f, 0.0f, 1u | 2u | 16u}});
  weapon.setDescField<&ItemDataWeaponFields::BaseDamageCounter>(100);
  weapon.setDescField<&ItemDataWeaponFields::BaseDamageFire>(100);
  for (int32_t level : {0, 1, 5, 10, 20})
    EXPECT_EQ(weapon.getBaseDamageLevelIncrease(kDamageCounter, level), 0) << level;
  // 100 x 1.1 x 1.1 = 121, less the base 100.
  EXPECT_EQ(weapon.getBaseDamageLevelIncrease(kDamageFire, 2), 21);
  // The default base is 10: 10 x 1.1^10 = 25.9, so the increase is 15. Growth is cut once at the
  // end; cutting at each level would give just 10.
  EXPECT_EQ(weapon.getBaseDamageLevelIncrease(kDamagePhysical, 10), 15);

  weapon.setDescField<&ItemDataWeaponFields::AttackPowerModifier>(1.9f);
  // The modifier counts as the whole number 1, which grows to 2.59 and is cut to 2, hence 1.0. One
  // level below zero gives 0.909, cut to 0, hence -1.0.
  EXPECT_FLOAT_EQ(weapon.getAttackPowerLevelIncrease(10), 1.0f);
  EXPECT_FLOAT_EQ(weapon.getAttackPowerLevelIncrease(-1), -1.0f);
}

TEST(ItemDataWeapon, AttributeScaleOfGrades)
{
  ItemDataWeapon weapon(nullptr);
  // Indexed by grade value. The steps are uneven: grade 1 starts at 0.018, the next ones add
  // 0.006, and the last adds 0.003.
  const float expected[] = {0.0f, 0.018f, 0.024f, 0.03f, 0.036f, 0.042f, 0.045f};
  for (uint8_t grade = 0; grade < kWeaponGradeCount; ++grade)
  {
    weapon.setDescField<&ItemDataWeaponFields::Grade>(grade);
    EXPECT_FLOAT_EQ(weapon.getAttributeScale(), expected[grade]) << int(grade);
  }
  // One past the last grade answers 0, like grade 0, instead of reading beyond the scales.
  weapon.setDescField<&ItemDataWeaponFields::Grade>(7);
  EXPECT_EQ(weapon.getAttributeScale(), 0.0f);
}

// The third entry exists only for a known bonus type, and the type picks the field behind it: the
// integer for base damage, the name for a buff, the float for a modifier. Type 12 is unknown and
// lists two entries.
TEST(WeaponBreakpoint, ListsValueByBonusType)
{
  struct Case
  {
    uint8_t type;
    size_t entries;
    int32_t intValue;
    const char* text;
  };
  const Case cases[] = {{kWeaponBonusBaseDamageFire, 3u, 42, "42"},
                        {kWeaponBonusItemBuff, 3u, 0, "buff_y"},
                        {kWeaponBonusAttackSpeedModifier, 3u, 0, "0.5"},
                        {12u, 2u, 0, nullptr}};
  for (const Case& c : cases)
  {
    WeaponBreakpoint breakpoint;
    // The float and the name are filled in every case, so a value taken from the wrong field would
    // show as wrong text.
    breakpoint.getFields() = {3, c.type, c.intValue, 0.5f, Name32("buff_y")};
    Tessel::Core::PropertyList list;
    breakpoint.addPropertiesToList(list);
    ASSERT_EQ(list.size(), c.entries) << int(c.type);
    EXPECT_EQ(list[0].property->getName(), Name32("UnlockItemLevel"));
    EXPECT_EQ(list[1].property->getName(), Name32("BonusType"));
    if (c.text != nullptr)
    {
      EXPECT_EQ(list[2].property->getName(), Name32("BonusValue"));
      EXPECT_EQ(breakpoint.getPropertyValue(Name32("BonusValue")), c.text);
    }
  }
  // The bonus type can be set by name, which also changes what BonusValue stands for.
  WeaponBreakpoint breakpoint;
  ASSERT_TRUE(breakpoint.setPropertyValue(Name32("BonusType"), "ItemBuff"));
  EXPECT_EQ(breakpoint.getFields().BonusType, kWeaponBonusItemBuff);
}

struct DamageCase
{
  const char* label;
  int32_t base;
  uint8_t grade;
  int32_t requirement;
  int32_t proficiency;
  int32_t expected;
};

// At or above the requirement, damage grows by the grade scale for each proficiency point above 1,
// not above the requirement: grade S at 11 gives 100 x (1 + 10 x 0.045) = 145. Below it there is
// no growth; each missing point costs 20 %, up to 90 %. Three missing cost 0.6, which as a float
// is a little more, so 39.99 is cut to 39.
TEST(ItemDataWeapon, DamageForProficiency)
{
  const DamageCase cases[] = {
      {"grade S above requirement", 100, kWeaponGradeS, 10, 11, 145},
      {"grade E above requirement", 100, kWeaponGradeE, 10, 11, 118},
      {"grade Z yields T", 100, kWeaponGradeZ, 10, 30, 100},
      {"at requirement", 100, kWeaponGradeA, 1, 1, 100},
      {"3 below: 0.6 above 60 in single precision", 100, kWeaponGradeS, 10, 7, 39},
      {"5 below: penalty capped at 0.9", 100, kWeaponGradeS, 10, 5, 10},
      {"far below: capped", 100, kWeaponGradeS, 50, 0, 10},
      {"negative base floors at 0", -40, kWeaponGradeZ, 1, 5, 0},
  };
  for (const DamageCase& c : cases)
  {
    ItemDataWeapon weapon(nullptr);
    weapon.setDescField<&ItemDataWeaponFields::BaseDamagePhysical>(c.base);
    weapon.setDescField<&ItemDataWeaponFields::Grade>(c.grade);
    weapon.setDescField<&ItemDataWeaponFields::AttributeRequirement>(c.requirement);
    EXPECT_EQ(weapon.getDamage(kDamagePhysical, c.proficiency, 1), c.expected) << c.label;
  }
}

// Proficiency 1 meets the default requirement and the default grade has scale 0, so the results
// show level growth and breakpoints alone.
TEST(ItemDataWeapon, DamageScalesAndAddsBreakpoints)
{
  ItemDataWeapon weapon(nullptr);
  weapon.setDescField<&ItemDataWeaponFields::BaseDamageCounter>(50);
  weapon.setDescField<&ItemDataWeaponFields::BaseDamageArea>(50);
  weapon.setDescField<&ItemDataWeaponFields::BaseDamagePhysical>(100);
  VTItemTest::fillUpgrades(weapon.getUpgrades(), {{0.1f, 0.0f, 1u}});
  addWeaponBreakpoint(weapon, 4, kWeaponBonusBaseDamageCounter, 6);
  addWeaponBreakpoint(weapon, 4, kWeaponBonusBaseDamagePhysical, 5);
  // Counter damage never grows with the level but collects its breakpoints; area damage
  // grows with mask 1 and collects none.
  EXPECT_EQ(weapon.getDamage(kDamageCounter, 1, 4), 56);
  // One level below the unlock the breakpoint's 6 is absent.
  EXPECT_EQ(weapon.getDamage(kDamageCounter, 1, 3), 50);
  // 50 x 1.21 = 60.5, cut to 60.
  EXPECT_EQ(weapon.getDamage(kDamageArea, 1, 2), 60);
  EXPECT_EQ(weapon.getDamage(kDamagePhysical, 1, 2), 121);
  // 100 x 1.1^4 = 146.4, cut to 146, plus 5 from the breakpoint. The bonus is added after growth
  // and does not grow itself.
  EXPECT_EQ(weapon.getDamage(kDamagePhysical, 1, 4), 151);
}

TEST(ItemDataWeapon, InvalidDamageIndexIsRefused)
{
  ItemDataWeapon weapon(nullptr);
  AssertionRecorder assertions;
  // Seven damage types make 7 the first invalid index. Three indices through three calls give nine
  // assertions, one per call, so the helpers do not report the same index twice.
  for (int32_t index : {-1, 7, 1000})
  {
    EXPECT_EQ(weapon.getDamage(index, 10, 5), 0);
    EXPECT_EQ(weapon.getBaseDamageLevelIncrease(index, 5), 0);
    // The index is refused with a single assertion even though there are no character stats
    // either.
    EXPECT_EQ(weapon.getDamageForCharacter(index, nullptr, 5), 0);
  }
  EXPECT_EQ(assertions.count(), 9u);
}

TEST(ItemDataWeapon, ExtremeDescriptionValuesStayDefined)
{
  ItemDataWeapon weapon(nullptr);
  weapon.setDescField<&ItemDataWeaponFields::BaseDamagePhysical>(INT32_MAX);
  weapon.setDescField<&ItemDataWeaponFields::AttributeRequirement>(INT32_MAX);
  weapon.setDescField<&ItemDataWeaponFields::Grade>(kWeaponGradeS);
  VTItemTest::fillUpgrades(weapon.getUpgrades(), {{5.0f, 0.0f, 1u | 16u}, {1.0f, -666.5f, 2u}});
  // The total saturates at the 32-bit maximum, then loses the capped 90 % penalty.
  EXPECT_EQ(weapon.getDamage(kDamagePhysical, INT32_MIN, 20), truncateToInt32(2147483648.0f - 0.9f * 2147483648.0f));
  // Proficiency equals the requirement, so no penalty applies and the saturated total stays at the
  // maximum.
  EXPECT_EQ(weapon.getDamage(kDamagePhysical, INT32_MAX, 20), INT32_MAX);
  // Base and grown value are both at the 32-bit maximum, so their difference is 0.
  EXPECT_EQ(weapon.getBaseDamageLevelIncrease(kDamagePhysical, 20), 0);
  weapon.setDescField<&ItemDataWeaponFields::BaseDamageFire>(3);
  // At this level the growth is far beyond the integer range; the result must not wrap to a
  // negative number.
  EXPECT_GE(weapon.getBaseDamageLevelIncrease(kDamageFire, 70000), 0);
  // NaN has no whole-number value, and the increase is 0 rather than NaN.
  weapon.setDescField<&ItemDataWeaponFields::AttackPowerModifier>(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(weapon.getAttackPowerLevelIncrease(5), 0.0f);
  // 1e30 exceeds the integer range before and after growth, so no increase is left.
  weapon.setDescField<&ItemDataWeaponFields::AttackPowerModifier>(1e30f);
  EXPECT_EQ(weapon.getAttackPowerLevelIncrease(5), 0.0f);
}

TEST(ItemDataWeapon, DamageForCharacterReadsProficiencyOfKind)
{
  ItemDataWeapon weapon(nullptr);
  weapon.setDescField<&ItemDataWeaponFields::WeaponType>(kWeaponKindMounted1);
  weapon.setDescField<&ItemDataWeaponFields::Grade>(kWeaponGradeS);
  weapon.setDescField<&ItemDataWeaponFields::AttributeRequirement>(10);
  weapon.setDescField<&ItemDataWeaponFields::BaseDamagePhysical>(100);
  // Only the weapon's own kind is proficient enough: 11.9 counts as 11.
  Tessel::Core::Ptr<Tessel::Core::CharacterStatsComponent> stats(new Tessel::Core::CharacterStatsComponent());
  // The other kinds get 1.0, nine points below the requirement; reading the wrong kind would give
  // the capped result 10 instead of 145.
  for (uint8_t kind = 0u; kind < kWeaponKindCount; ++kind)
    stats->setWeaponProficiency(kind, kind == kWeaponKindMounted1 ? 11.9f : 1.0f);
  EXPECT_EQ(weapon.getDamageForCharacter(kDamagePhysical, stats, 1), 145);
}

// The list is extended, not cleared, so names already in it count as duplicates too. Order follows
// the breakpoints.
TEST(ItemDataWeapon, BuffNamesOncePerNameAndLevel)
{
  ItemDataWeapon weapon(nullptr);
  addWeaponBreakpoint(weapon, 2, kWeaponBonusItemBuff, 0, 0.0f, Name32("buff_a"));
  addWeaponBreakpoint(weapon, 3, kWeaponBonusItemBuff, 0, 0.0f, Name32("buff_a"));
  addWeaponBreakpoint(weapon, 3, kWeaponBonusItemBuff, 0, 0.0f, Name32("buff_b"));
  addWeaponBreakpoint(weapon, 4, kWeaponBonusItemBuff, 0, 0.0f, Name32("buff_c"));
  addWeaponBreakpoint(weapon, 1, kWeaponBonusAttackPowerModifier, 0, 0.0f, Name32("not_a_buff"));
  BuffList names;
  // At level 3 buff_a is unlocked twice but listed once, buff_c is still locked, and the modifier
  // breakpoint's name is ignored because its type is not a buff.
  weapon.collectBuffNames(names, 3);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], Name32("buff_a"));
  EXPECT_EQ(names[1], Name32("buff_b"));
  // The second call on the same list adds buff_c alone.
  weapon.collectBuffNames(names, 4);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[2], Name32("buff_c"));
}

// The list holds 32 names. A new name is refused with an assertion and the contents stay as they
// were.
TEST(ItemDataWeapon, FullBuffListRefusesAThirtyThirdName)
{
  ItemDataWeapon weapon(nullptr);
  addWeaponBreakpoint(weapon, 0, kWeaponBonusItemBuff, 0, 0.0f, Name32("buff_extra"));
  // Already in the list, so it needs no room and raises no assertion; that is why the count below
  // is one and not two.
  addWeaponBreakpoint(weapon, 0, kWeaponBonusItemBuff, 0, 0.0f, Name32("buff_0"));
  BuffList names;
  for (uint32_t i = 0; i < 32u; ++i)
    names.push_back(Name32(("buff_" + std::to_string(i)).c_str()));
  AssertionRecorder assertions;
  weapon.collectBuffNames(names, 1);
  EXPECT_EQ(assertions.count(), 1u);
  EXPECT_EQ(assertions.last().message, "Array is full");
  ASSERT_EQ(names.size(), 32u);
  for (uint32_t i = 0; i < 32u; ++i)
    EXPECT_EQ(names[i], Name32(("buff_" + std::to_string(i)).c_str())) << i;
}
} // namespace
