// Item stat blocks of weapons, armour, implants and plans, and the stats at another level.

#include "VTMenuTestWorld.h"

#include "TesselCoreScriptingEnvironment.h"
#include "VTNextUIItemStats.h"
#include "VTNextUIScriptCalls.h"

namespace VTMenuTest
{
namespace
{
using namespace Vantrel::Helper::Stats;

using ItemStatsBlocks = MenuWorld;

// The limits are not treated alike. 8, 10 and 18 still belong to the class below them, giving 1, 2
// and 3, while 30 already counts as class 5. Of the three steps, both limits belong to the outer
// classes 2 and 4, and the last argument negates the result, so the middle class becomes -3.
TEST(ItemStatsClasses, ImpactAndThreeStepClasses)
{
  const std::pair<float, int32_t> impact[] = {{8.0f, 1}, {10.0f, 2}, {18.0f, 3}, {29.9f, 4}, {30.0f, 5}};
  for (const auto& [power, cls] : impact)
    EXPECT_EQ(getFiveStepClass(power, 8.0f, 10.0f, 18.0f, 30.0f), cls) << power;
  EXPECT_EQ(getThreeStepClass(-0.03f, -0.03f, 0.03f, false), 2);
  EXPECT_EQ(getThreeStepClass(0.0f, -0.03f, 0.03f, true), -3);
  EXPECT_EQ(getThreeStepClass(0.03f, -0.03f, 0.03f, false), 4);
}

// Apart from items of kind None, each block carries the type's flags in word 0 and the item's
// level in word 1. The main words are then checked for a weapon and a plan.
TEST_F(ItemStatsBlocks, KindsAndTheirMainWords)
{
  struct Case
  {
    Name32 type;
    uint32_t kind;
  } const cases[] = {{kWeapon, Weapon}, {kArm, Armor}, {kImplant, Implant}, {kArmPlan, ConstructionPlan}, {kConsumable, None}};
  for (const Case& c : cases)
  {
    ItemInstance item(ItemTypeManager::getInstance()->getByName(c.type));
    item.setItemLevel(2);
    ItemStats stats;
    populateItemStatsOfInstance(&item, stats, 0);
    EXPECT_EQ(stats.kind(), c.kind) << c.type.getString();
    if (c.kind != None)
    {
      EXPECT_EQ(stats.getInt(1), 2);
      EXPECT_EQ(stats.words[0], item.getItemType()->getItemFlags());
    }
  }
  ItemInstance weapon(ItemTypeManager::getInstance()->getByName(kWeapon));
  ItemStats stats;
  populateItemStatsOfInstance(&weapon, stats, 0);
  // Base physical 10, category 0 (factor 1.12), attack speed 1: truncate(11.2).
  EXPECT_EQ(stats.getInt(8), 11);
  EXPECT_EQ(stats.getInt(14), 11);
  EXPECT_EQ(stats.getInt(6), 3);
  EXPECT_EQ(stats.getInt(5), 1);

  ItemInstance plan(ItemTypeManager::getInstance()->getByName(kArmPlan));
  // The last argument is the playthrough, counted from 0, and it raises the level of the plan's
  // product.
  populateItemStatsOfInstance(&plan, stats, 1);
  EXPECT_EQ(stats.getInt(5), 11) << "product level in the second playthrough";
  EXPECT_EQ(stats.words[6], kArm.getHash());
  EXPECT_EQ(stats.getInt(4), 75);
  // The block still holds the plan's words here, so a null item has to reset the kind actively.
  populateItemStatsOfInstance(nullptr, stats, 0);
  EXPECT_EQ(stats.kind(), None);
}

// Both queries are made for the weapon's own level and for another one, and the level must be 4
// after each. The starting values of -1 show which outputs were written: element becomes 0, index
// is untouched. A null item returns false and writes nothing.
TEST_F(ItemStatsBlocks, StatsAtAnotherLevelLeaveTheInstanceAsItWas)
{
  ItemInstance weapon(ItemTypeManager::getInstance()->getByName(kWeapon));
  weapon.setItemLevel(4);
  int32_t main = -1, second = -1, element = -1, index = -1;
  for (int32_t level : {4, 9})
  {
    ASSERT_TRUE(getItemStatsAtLevel(&weapon, level, main, second));
    EXPECT_EQ(weapon.getItemLevel(), 4);
    ASSERT_TRUE(getItemElementStatsAtLevel(&weapon, level, main, element, index));
    EXPECT_EQ(weapon.getItemLevel(), 4);
  }
  EXPECT_EQ(element, 0);
  EXPECT_EQ(index, -1) << "no element: the index is left alone";
  main = 7;
  EXPECT_FALSE(getItemStatsAtLevel(nullptr, 3, main, second));
  EXPECT_EQ(main, 7);
}

// A maximum of 0 means no limit, so the array passed must have room for the whole table. A value
// that is no table and a missing one both read as 0 entries.
TEST(ItemStatsScripts, ArraysOfNamesAndTextsAreReadUpToTheMaximum)
{
  Tessel::Core::ScriptingEnvironment environment;
  ASSERT_TRUE(environment.runScript("names = {'a', 'b', 'c', 'd', 'e'} texts = {'one', 'two'} notATable = 4", "arrays"));
  auto& game = environment.getGameNamespace();
  Name32 names[5];
  EXPECT_EQ(Vantrel::Helper::readScriptNameArray(game, "names", names, 3u), 3u);
  EXPECT_EQ(names[2], Name32("c"));
  EXPECT_EQ(Vantrel::Helper::readScriptNameArray(game, "names", names, 0u), 5u);
  EXPECT_EQ(names[4], Name32("e"));
  Tessel::Foundation::String texts[2] = {"x", "y"};
  EXPECT_EQ(Vantrel::Helper::readScriptStringArray(game, "texts", texts, 0u), 2u);
  EXPECT_EQ(texts[1], "two");
  EXPECT_EQ(Vantrel::Helper::readScriptStringArray(game, "notATable", texts, 0u), 0u);
  EXPECT_EQ(Vantrel::Helper::readScriptStringArray(game, "missing", texts, 0u), 0u);
  EXPECT_EQ(texts[0], "one") << "the output is left untouched";
}
} // namespace
} // namespace VTMenuTest
