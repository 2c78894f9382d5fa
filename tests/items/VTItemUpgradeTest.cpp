/*
 * Pins the results of ItemUpgrade::scaleByLevel, which scales a value by level using the first
 * list entry whose mask shares a bit with the requested one. A table of cases covers the curves
 * and the limits of the codes that select them; separate tests cover rounding, entry choice and
 * masks that match nothing. The last test takes one upgrade through its text properties and its
 * description bytes.
 */
#include "VTItemTestSupport.h"

#include "VTItemEnums.h"

#include <cmath>
#include <limits>

using namespace Vantrel;
using VTItemTest::UpgradeEntry;

namespace
{
// The curve is chosen by the range a code falls in. The cases below show that the ends are
// excluded: -666.5 is quadratic, while -666 and -667 are compound. Codes outside the special
// ranges are compound too, as is NaN, which fails every comparison.
constexpr float kCompound = 0.0f;
constexpr float kQuadratic = -666.5f;
constexpr float kStepped = -123.0f;
constexpr float kTable = -333.5f;

struct ScaleCase
{
  const char* label;
  UpgradeEntry entry;
  float value;
  int32_t level;
  float expected;
};

class ItemUpgradeScale : public ::testing::TestWithParam<ScaleCase>
{
};

// The requested mask is fixed at 1, so an entry with mask 2 does not apply. The comparison allows
// a few units of float rounding; the exact side of a limit is tested separately.
TEST_P(ItemUpgradeScale, MatchesCurve)
{
  const ScaleCase& c = GetParam();
  ItemUpgradeList list(Tessel::Foundation::Name32("ItemUpgrade"));
  VTItemTest::fillUpgrades(list, {c.entry});
  EXPECT_FLOAT_EQ(ItemUpgrade::scaleByLevel(list, c.value, c.level, 1u), c.expected) << c.label;
}

// Compound multiplies by 1.1 per level up to 10; beyond that it adds the growth of the extra
// levels, so level 12 is 259.3743 + (121 - 100) = 280.3743. Quadratic fits 100 * 0.2 * 16 / 2 =
// 160 on top at level 4, and at level 1 the gain of 10 is halved to about 5. Stepped adds 10 per
// level up to 10, 15 per level up to 20 and 20 after that: 100 + 100 + 150 + 20 = 370 at level 21.
const ScaleCase kScaleCases[] = {
    {"negative level gives 0", {0.1f, kCompound, 1u}, 100.0f, -1, 0.0f},
    {"compound L0", {0.1f, kCompound, 1u}, 100.0f, 0, 100.0f},
    {"compound L2", {0.1f, kCompound, 1u}, 100.0f, 2, 121.0f},
    {"compound L10", {0.1f, kCompound, 1u}, 100.0f, 10, 259.3743f},
    {"compound L11", {0.1f, kCompound, 1u}, 100.0f, 11, 269.3743f},
    {"compound L12", {0.1f, kCompound, 1u}, 100.0f, 12, 280.3743f},
    {"quadratic L0", {0.2f, kQuadratic, 1u}, 100.0f, 0, 100.0f},
    {"quadratic L1 halved once more", {0.2f, kQuadratic, 1u}, 100.0f, 1, 104.99999f},
    {"quadratic L4", {0.2f, kQuadratic, 1u}, 100.0f, 4, 260.0f},
    {"stepped L0", {0.1f, kStepped, 1u}, 100.0f, 0, 100.0f},
    {"stepped L1", {0.1f, kStepped, 1u}, 100.0f, 1, 110.0f},
    {"stepped L10", {0.1f, kStepped, 1u}, 100.0f, 10, 200.0f},
    {"stepped L11", {0.1f, kStepped, 1u}, 100.0f, 11, 215.00002f},
    {"stepped L21", {0.1f, kStepped, 1u}, 100.0f, 21, 370.0f},
    {"table L0", {1.0f, kTable, 1u}, 100.0f, 0, 100.0f},
    {"table L5", {1.0f, kTable, 1u}, 100.0f, 5, 169.0f},
    {"table L25 uses level 20", {1.0f, kTable, 1u}, 100.0f, 25, 250.0f},
    {"code -666 exactly is compound", {0.1f, -666.0f, 1u}, 100.0f, 2, 121.0f},
    {"code -667 exactly is compound", {0.1f, -667.0f, 1u}, 100.0f, 2, 121.0f},
    {"code -122 exactly is compound", {0.1f, -122.0f, 1u}, 100.0f, 2, 121.0f},
    {"code -124 exactly is compound", {0.1f, -124.0f, 1u}, 100.0f, 2, 121.0f},
    {"code -333 exactly is compound", {0.1f, -333.0f, 1u}, 100.0f, 2, 121.0f},
    {"code -334 exactly is compound", {0.1f, -334.0f, 1u}, 100.0f, 2, 121.0f},
    {"no number is compound", {0.1f, std::numeric_limits<float>::quiet_NaN(), 1u}, 100.0f, 2, 121.0f},
    {"entry without the mask bit leaves x", {0.1f, kCompound, 2u}, 100.0f, 10, 100.0f},
};
INSTANTIATE_TEST_SUITE_P(Curves, ItemUpgradeScale, ::testing::ValuesIn(kScaleCases));

TEST(ItemUpgrade, ExactSinglePrecisionResultsAndTruncation)
{
  ItemUpgradeList list(Tessel::Foundation::Name32("ItemUpgrade"));
  VTItemTest::fillUpgrades(list, {{0.2f, kQuadratic, 1u}});
  const float l1 = ItemUpgrade::scaleByLevel(list, 100.0f, 1, 1u);
  // The float result lies just under 105, so cutting it to an integer gives 104. Reordering the
  // arithmetic could round it to 105 and change the integer, which the tolerant comparison above
  // would not notice.
  EXPECT_LT(l1, 105.0f);
  EXPECT_EQ(static_cast<int32_t>(l1), 104);

  VTItemTest::fillUpgrades(list, {{0.1f, kStepped, 1u}});
  // Here the rounding error goes the other way, to just above 215.
  EXPECT_GT(ItemUpgrade::scaleByLevel(list, 100.0f, 11, 1u), 215.0f);
}

TEST(ItemUpgrade, FirstMatchingEntryIsTaken)
{
  ItemUpgradeList list(Tessel::Foundation::Name32("ItemUpgrade"));
  VTItemTest::fillUpgrades(list, {{0.1f, kCompound, 1u}, {1.0f, kTable, 3u}});
  // Both entries carry bit 1, and list order decides: the compound entry gives 121. Mask 2 passes
  // over it and reaches the table entry, which gives 169.
  EXPECT_FLOAT_EQ(ItemUpgrade::scaleByLevel(list, 100.0f, 2, 1u), 121.0f);
  EXPECT_FLOAT_EQ(ItemUpgrade::scaleByLevel(list, 100.0f, 5, 2u), 169.0f);

  // One entry with two mask bits serves either request.
  VTItemTest::fillUpgrades(list, {{1.0f, kTable, 3u}});
  EXPECT_FLOAT_EQ(ItemUpgrade::scaleByLevel(list, 100.0f, 5, 1u), 169.0f);
  EXPECT_FLOAT_EQ(ItemUpgrade::scaleByLevel(list, 100.0f, 5, 2u), 169.0f);
}

TEST(ItemUpgrade, MaskZeroAndEmptyListLeaveValue)
{
  ItemUpgradeList list(Tessel::Foundation::Name32("ItemUpgrade"));
  for (int32_t level : {0, 1, 7, 10, 11, 30})
    EXPECT_FLOAT_EQ(ItemUpgrade::scaleByLevel(list, 37.0f, level, 1u), 37.0f) << level;
  // The entry has every bit set, yet a requested mask of 0 shares none with it.
  VTItemTest::fillUpgrades(list, {{0.5f, kCompound, 0xFFFFFFFFu}});
  for (int32_t level : {0, 1, 7, 10, 11, 30})
    EXPECT_FLOAT_EQ(ItemUpgrade::scaleByLevel(list, 37.0f, level, 0u), 37.0f) << level;
  // The mask argument is 8 bits wide: only the low byte of an entry's mask can match.
  VTItemTest::fillUpgrades(list, {{0.1f, kCompound, 0x100u}});
  EXPECT_FLOAT_EQ(ItemUpgrade::scaleByLevel(list, 100.0f, 2, 0xFFu), 100.0f);
}

TEST(ItemUpgrade, PropertiesAndDescription)
{
  ItemUpgrade upgrade;
  ASSERT_TRUE(upgrade.setPropertyValue(Tessel::Foundation::Name32("UpgradeMask"), "Foo"));
  EXPECT_EQ(upgrade.getFields().UpgradeMask, 1u);
  // The text shows only "Foo" for 3, so the second bit is lost when the mask goes through text.
  upgrade.getFields().UpgradeMask = 3u;
  EXPECT_EQ(upgrade.getPropertyValue(Tessel::Foundation::Name32("UpgradeMask")), "Foo");
  EXPECT_EQ(upgrade.getAny(Tessel::Foundation::Name32("UpgradeMask")).getTypeName(), Tessel::Foundation::Name32("UInt32"));
  // A value with a blank type name is accepted, although getAny reports UInt32.
  ASSERT_TRUE(upgrade.setAny(Tessel::Foundation::Name32("UpgradeMask"),
                             Tessel::Foundation::NonRTTIAny(16u, Tessel::Foundation::Name32::Blank)));
  EXPECT_EQ(upgrade.getFields().UpgradeMask, 16u);
  ASSERT_TRUE(upgrade.setPropertyValue(ItemUpgrade::kCurveCodeProperty, "-666.5"));
  ASSERT_TRUE(upgrade.setPropertyValue(Tessel::Foundation::Name32("BaseIncrease"), "0.25"));

  Tessel::Core::PropertyList list;
  upgrade.addPropertiesToList(list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].property->getName(), Tessel::Foundation::Name32("BaseIncrease"));
  EXPECT_EQ(list[1].property->getName(), ItemUpgrade::kCurveCodeProperty);
  EXPECT_EQ(list[2].property->getName(), Tessel::Foundation::Name32("UpgradeMask"));

  ItemUpgradeDesc desc;
  upgrade.saveToDescription(&desc);
  const VTItemTest::Bytes expected = VTItemTest::ByteBuilder().f32(0.25f).f32(-666.5f).u32(16u).bytes();
  EXPECT_EQ(VTItemTest::writeDesc(desc), expected);

  ItemUpgradeDesc read;
  ASSERT_TRUE(VTItemTest::readDesc(read, expected));
  ItemUpgrade copy;
  copy.initFromDescription(&read);
  // Exact comparison works because 0.25 and -666.5 have exact float forms.
  EXPECT_EQ(copy.getFields().BaseIncrease, 0.25f);
  EXPECT_EQ(copy.getFields().CurveCode, -666.5f);
  EXPECT_EQ(copy.getFields().UpgradeMask, 16u);
}
} // namespace
