// The item grid's sort modes: keys, directions and tie-breaks of each comparator, the quest
// grouping, refused modes, and the grid's spacing of groups into rows.

#include "VTMenuTestWorld.h"

#include "TesselCoreLog.h"
#include "TesselCoreStringTable.h"
#include "VTNextUIItemGrid.h"
#include "VTNextUIItemSorting.h"

#include <string>
#include <vector>

namespace VTMenuTest
{
namespace
{
using namespace Vantrel::Helper::Sorting;
using Vantrel::UINext::ItemGrid;
using Vantrel::UINext::ItemGridSetup;

// One item of a case: its label, type and what the comparators read of the instance.
struct Spec
{
  // Returned by sorted() in place of the item, so two items of one type, such as 7a and 7b, can be
  // told apart.
  const char* label;
  const char* type;
  // Set on the instance, not on its type. The tier case leaves it 0 throughout and is ordered by
  // the level of the types instead.
  int32_t level = 0;
  float stamp = 0.0f;
  bool equipped = false;
  bool favourite = false;
};

// SetUp registers item types whose keys differ in known ways, and sorted() builds instances of
// them, sorts them by one mode and returns their labels. The spacing tests derive from this
// fixture and put the same types through a grid.
class ItemGridSorting : public MenuWorld
{
protected:
  void SetUp() override
  {
    MenuWorld::SetUp();
    ItemTypeManager& types = *ItemTypeManager::getInstance();
    // Weapons by damage, category and energy gain.
    struct Weapon
    {
      const char* name;
      int32_t physical;
      uint8_t category;
      float energy;
    } const weapons[] = {{"sort_w10", 10, 2, 1.2f}, {"sort_w30", 30, 0, 1.5f}, {"sort_w20", 20, 1, 1.0f}};
    // Energy gain ranks these w30, w10, w20, while damage descending and category ascending both
    // give w30, w20, w10. A mix-up with the energy key therefore changes the result.
    for (const Weapon& w : weapons)
    {
      Vantrel::ItemDataWeaponDesc desc;
      desc.BaseDamagePhysical = w.physical;
      desc.WeaponType = w.category;
      desc.EnergyGenerateModifier = w.energy;
      ASSERT_TRUE(types.addItemType(Name32(w.name), Vantrel::VTHelper::kItemFlagWeapon)
                      ->createAdditionalData(Name32("ItemDataWeapon"), &desc));
    }
    for (const auto& [name, power] : {std::pair{"sort_implant_p3", 3}, {"sort_implant_m2", -2}, {"sort_implant_p1", 1}})
    {
      Vantrel::ItemDataImplantDesc desc;
      desc.PowerConsumption = power;
      ASSERT_TRUE(types.addItemType(Name32(name), Vantrel::VTHelper::kItemFlagImplant)
                      ->createAdditionalData(Name32("ItemDataImplant"), &desc));
    }
    // Named, set-named, levelled and priced types without data.
    for (const auto& [name, text] : {std::pair{"sort_banana", "Banana"}, {"sort_apple", "apple"}, {"sort_sword2", "sword II"},
                                     {"sort_sword", "Sword"}})
    {
      // The descriptive name is an id into the interface string table, so each text is stored
      // there under the id made from itself. The mixed case of the texts shows that sorting by
      // name ignores case: apple comes before Banana.
      types.addItemType(Name32(name), 0u)->setDescriptiveName(Name32(text));
      StringMultiTable::obtain().addStringTable(StringMultiTable::kInterfaceTable)->setString(Name32(text), text);
    }
    types.addItemType(Name32("sort_set_b"), 0u, Name32("b_set"));
    types.addItemType(Name32("sort_set_a"), 0u, Name32("a_set"));
    struct Typed
    {
      const char* name;
      int32_t level;
      // Only the quest grouping follows this number. The SortBySellValue case is ordered by the
      // value field: 5, 20, 50, although the sell values there are 0, 1, 1.
      uint32_t sellValue;
      int32_t value;
    } const typed[] = {{"sort_q41", 4, 1, 50}, {"sort_q10", 1, 0, 5}, {"sort_q21", 2, 1, 20}, {"sort_t3", 3, 0, 0},
                       {"sort_t1", 1, 0, 0},   {"sort_t2", 2, 0, 0}};
    for (const Typed& t : typed)
    {
      ItemType* type = types.addItemType(Name32(t.name), 0u);
      type->setItemLevel(t.level);
      type->setSellValue(t.sellValue);
      type->setValue(t.value);
    }
  }

  // Builds one instance per spec, sorts raw pointers to them and translates the result back into
  // labels. The instances stay referenced in held until the next call, because the list itself
  // owns nothing.
  std::vector<std::string> sorted(uint32_t p_Mode, const std::vector<Spec>& p_Specs)
  {
    held.clear();
    ItemList list;
    for (const Spec& spec : p_Specs)
    {
      ItemType* type = ItemTypeManager::getInstance()->getByName(Name32(spec.type));
      EXPECT_NE(type, nullptr) << spec.type;
      Ptr<ItemInstance> item(new ItemInstance(type));
      item->setItemLevel(spec.level);
      item->setAcquisitionStamp(spec.stamp);
      item->setEquipped(spec.equipped);
      item->setFavorite(spec.favourite);
      held.push_back(item);
      list.push_back(item.get());
    }
    sortItemArray(list, p_Mode);
    std::vector<std::string> labels;
    for (ItemInstance* item : list)
    {
      // held is filled in the order of the specs, so the index of the matching address is also the
      // index of the label. Comparing addresses keeps equal items distinct.
      for (size_t i = 0u; i < held.size(); ++i)
        if (held[i].get() == item)
          labels.emplace_back(p_Specs[i].label);
    }
    return labels;
  }

  std::vector<Ptr<ItemInstance>> held;
};

using Labels = std::vector<std::string>;

// Inputs are given out of order, and ties show whether the sort is stable: 7a stays before 7b. In
// the first SortNewest case the worn item C, with stamp 3, goes ahead of B with stamp 5, so being
// worn outranks the stamp.
TEST_F(ItemGridSorting, EachModeOrdersByItsKeyAndKeepsTiesInOrder)
{
  struct Case
  {
    uint32_t mode;
    std::vector<Spec> items;
    Labels expected;
  } const cases[] = {
      {SortByLevel, {{"3", "sort_t1", 3}, {"7a", "sort_t1", 7}, {"7b", "sort_t1", 7}, {"1", "sort_t1", 1}}, {"7a", "7b", "3", "1"}},
      {SortNewest,
       {{"A", "sort_t1", 0, 1.0f}, {"B", "sort_t1", 0, 5.0f}, {"C", "sort_t1", 0, 3.0f, true}},
       {"C", "B", "A"}},
      // Equal stamps end reversed: the list is turned round before the stable sort.
      {SortNewest, {{"X", "sort_t1", 0, 2.0f}, {"Y", "sort_t1", 0, 2.0f}}, {"Y", "X"}},
      {SortByName,
       {{"Banana", "sort_banana"}, {"sword II", "sort_sword2"}, {"apple", "sort_apple"}, {"Sword", "sort_sword"}},
       {"apple", "Banana", "Sword", "sword II"}},
      {SortBySetName, {{"b", "sort_set_b"}, {"a", "sort_set_a"}}, {"a", "b"}},
      {SortByDamage, {{"10", "sort_w10"}, {"30", "sort_w30"}, {"20", "sort_w20"}}, {"30", "20", "10"}},
      {SortByWeaponType, {{"cat2", "sort_w10"}, {"cat0", "sort_w30"}, {"cat1", "sort_w20"}}, {"cat0", "cat1", "cat2"}},
      {SortByEnergyGain, {{"1.2", "sort_w10"}, {"1.0", "sort_w20"}, {"1.5", "sort_w30"}}, {"1.5", "1.2", "1.0"}},
      {SortByTier, {{"t3", "sort_t3"}, {"t1", "sort_t1"}, {"t2", "sort_t2"}}, {"t1", "t2", "t3"}},
      {SortByQuestState, {{"t2", "sort_t2"}, {"t1", "sort_t1"}}, {"t1", "t2"}},
      {SortBySellValue, {{"50", "sort_q41", 1}, {"5", "sort_q10", 1}, {"20", "sort_q21", 1}}, {"5", "20", "50"}},
      // Anything that is not an implant counts 0: after negative, before positive consumption.
      {SortByPowerConsumption,
       {{"+3", "sort_implant_p3"}, {"weapon", "sort_w10"}, {"-2", "sort_implant_m2"}, {"+1", "sort_implant_p1"}},
       {"-2", "weapon", "+1", "+3"}},
      // Favourites that are not worn go first; the rest keep their order.
      {SortByFavourite,
       {{"plain", "sort_t1"}, {"fav", "sort_t1", 0, 0.0f, false, true}, {"worn", "sort_t1", 0, 0.0f, true, true},
        {"fav2", "sort_t1", 0, 0.0f, false, true}},
       {"fav", "fav2", "plain", "worn"}},
      // Quest groups by (max level, sell value): (2, 1) before (1, 0) before (4, 1).
      {SortByQuestType, {{"41", "sort_q41"}, {"10", "sort_q10"}, {"21", "sort_q21"}}, {"21", "10", "41"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sorted(c.mode, c.items), c.expected) << "mode 0x" << std::hex << c.mode;
}

// A mode must be exactly one known bit. Tried are no bit at all, two bits together (0x3) and bit
// 16, one past the last mode that has an icon. Each call logs one entry, hence three in total.
TEST_F(ItemGridSorting, ModesWithoutAComparatorAreLoggedAndLeaveTheOrder)
{
  std::vector<std::string> log;
  // setListener() hands back the listener it replaces. That one has to be restored before the test
  // ends, since this lambda refers to the local log.
  auto previous = LogManager::getDefaultLog()->setListener([&](const LogEntry& p_Entry) {
    if (p_Entry.level == 3)
      log.emplace_back(p_Entry.text.c_str());
  });
  // The levels 1, 3, 2 are neither ascending nor descending, so a sort by level in either
  // direction would be noticed.
  const std::vector<Spec> items = {{"1", "sort_t1", 1}, {"3", "sort_t1", 3}, {"2", "sort_t1", 2}};
  for (uint32_t mode : {0u, 0x3u, 0x10000u})
    EXPECT_EQ(sorted(mode, items), (Labels{"1", "3", "2"})) << mode;
  LogManager::getDefaultLog()->setListener(previous);
  EXPECT_EQ(log, Labels(3u, "Sorting Function not implemented yet!"));
}

// Nulls stand first, between and last, so comparators have to cope with null on either side. The
// five modes cover keys from the instance, its name and its type data, and the list must come back
// with five entries, three of them null.
TEST_F(ItemGridSorting, NullEntriesNeitherMoveNorStopTheSort)
{
  Ptr<ItemInstance> low(new ItemInstance(ItemTypeManager::getInstance()->getByName(Name32("sort_t1"))));
  Ptr<ItemInstance> high(new ItemInstance(ItemTypeManager::getInstance()->getByName(Name32("sort_t1"))));
  low->setItemLevel(1);
  high->setItemLevel(9);
  for (uint32_t mode : {SortByLevel, SortByName, SortByDamage, SortByWeaponType, SortByPowerConsumption})
  {
    ItemList list = {nullptr, low.get(), nullptr, high.get(), nullptr};
    sortItemArray(list, mode);
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(std::count(list.begin(), list.end(), nullptr), 3) << mode;
  }
}

// The argument is the number of the bit, not the mask: 7 stands for SortByTier. Bits 0 and 3 share
// an icon. Numbers past the last mode, such as 16 or 31, give an empty icon name or an invalid
// title id rather than reading beyond the table.
TEST(ItemGridSortModes, IconsAndTitlesAreIndexedByTheBit)
{
  EXPECT_STREQ(getSortModeIconName(0u), "sort_name");
  EXPECT_STREQ(getSortModeIconName(3u), "sort_name");
  EXPECT_STREQ(getSortModeIconName(7u), "sort_tier");
  EXPECT_STREQ(getSortModeIconName(15u), "sort_fav");
  EXPECT_STREQ(getSortModeIconName(16u), "");
  EXPECT_EQ(getSortModeTitleId(1u), Name32(0x07697e31u));
  EXPECT_EQ(getSortModeTitleId(14u), Name32(0x97909e12u));
  EXPECT_FALSE(getSortModeTitleId(31u).valid());
}

// The grid over an inventory, without its sheet: the list it builds is what the cells show.
class ItemGridSpacing : public ItemGridSorting
{
protected:
  // Adds one unit per name. A repeated name gives a further entry in the grid, as the three items
  // of tier 1 below show.
  void fill(std::initializer_list<const char*> p_Types)
  {
    for (const char* type : p_Types)
      playerInventory().addItem(Name32(type), 1u);
  }
  // Turns the grid's list into numbers that are easy to compare: the level of the item's type, or
  // -1 for a null entry, which is an empty spacing cell.
  std::vector<int32_t> typeLevels() const
  {
    std::vector<int32_t> levels;
    for (const ItemInstance* item : grid.getItems())
      levels.push_back(item != nullptr ? item->getItemType()->getItemLevel() : -1);
    return levels;
  }

  ItemGrid grid;
  // The grid works on this object through the pointer given to setup(). It sees a later change of
  // columns at the next rebuild and writes the chosen sort modes back into it.
  ItemGridSetup setup;
};

TEST_F(ItemGridSpacing, EachTierGroupStartsARow)
{
  fill({"sort_t3", "sort_t1", "sort_t2", "sort_t1", "sort_t1"});
  setup.sortModes[0] = SortByTier;
  grid.setup(&setup, &playerInventory());
  grid.rebuildItems(nullptr);
  // With five columns, three items of tier 1 take 2 empty cells and the single tier 2 item takes
  // 4, so that each next tier starts a row. Nothing follows the last group: 5 + 5 + 1 = 11 cells,
  // which make 3 rows.
  EXPECT_EQ(typeLevels(), (std::vector<int32_t>{1, 1, 1, -1, -1, 2, -1, -1, -1, -1, 3}));
  EXPECT_EQ(grid.getTotalRows(), 3);

  // Three columns: a full row needs no spacing after it.
  setup.columns = 3u;
  grid.rebuildItems(nullptr);
  // The tier 1 group now fills its row exactly and gets no empty cell; only tier 2 is padded, by
  // 2.
  EXPECT_EQ(typeLevels(), (std::vector<int32_t>{1, 1, 1, 2, -1, -1, 3}));
}

TEST_F(ItemGridSpacing, NextSortModeCyclesFiltersOfTheSameModesAndQuestFiltersDropTheSpacing)
{
  fill({"sort_t2", "sort_t1", "sort_t3"});
  // Bits 2 (level) and 7 (tier); the tier is chosen first.
  setup.filterCount = 2u;
  setup.filterNames[0] = Vantrel::UINext::kFilterQuestItems;
  setup.sortModes[0] = SortByLevel | SortByTier;
  setup.sortModes[1] = SortByLevel | SortByTier;
  // Holds a position among the set bits, not a bit number: of bits 2 and 7, position 1 is bit 7,
  // the tier.
  setup.currentSortModes[0] = 1u;
  grid.setup(&setup, &playerInventory());
  grid.rebuildItems(nullptr);
  EXPECT_EQ(typeLevels(), (std::vector<int32_t>{1, -1, -1, -1, -1, 2, -1, -1, -1, -1, 3}));

  // The action returns false although the mode did change, just as it does below where there is
  // nothing to cycle. Only the setup and the grid tell the two apart. Position 1 is the last, so
  // the step wraps to 0, the level.
  EXPECT_FALSE(grid.onInputAction(Vantrel::UINext::kActionNextSortMode));
  EXPECT_EQ(setup.currentSortModes[0], 0u);
  EXPECT_EQ(setup.currentSortModes[1], 0u) << "the filter offering the same modes follows";
  EXPECT_EQ(grid.getCurrentSortMode(), SortByLevel);
  // Down from 11 entries to the 3 items: the null cells of the tier spacing are gone.
  EXPECT_EQ(grid.getItems().size(), 3u) << "a quest filter drops the spacing before it sorts again";

  // A filter of one mode has nothing to cycle.
  setup.sortModes[0] = SortByTier;
  grid.setup(&setup, &playerInventory());
  EXPECT_FALSE(grid.onInputAction(Vantrel::UINext::kActionNextSortMode));
  EXPECT_EQ(setup.currentSortModes[0], 0u);
}
} // namespace
} // namespace VTMenuTest
