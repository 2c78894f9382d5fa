// Loot generation: broken parts and duplicates become tier materials, materials upgrade in
// later playthroughs, exclusive groups, the loot type that always gives something, item
// levels of received loot, and deterministic lists from a fixed seed.

#include "VTCombatTestWorld.h"
#include "VTSkillListener.h"

#include "TesselCoreLog.h"
#include "TesselMath2Util.h"

#include <string>

namespace
{
using namespace VTCombatTest;

// One generated item reduced to plain values, so a whole list can be compared at once. The level
// is the one the instance reports, which can differ from its type's: materials made from broken
// parts report 0 although their types carry the tier as level.
struct Drop
{
  std::string type;
  uint32_t quantity;
  int32_t level;

  bool operator==(const Drop& p_Other) const = default;
};

// Google Test prints a Drop through this operator when a comparison fails. It has to be in the
// same namespace as Drop to be found.
std::ostream& operator<<(std::ostream& p_Stream, const Drop& p_Drop)
{
  return p_Stream << p_Drop.type << " x" << p_Drop.quantity << " L" << p_Drop.level;
}

// Runs loot generation against a small catalogue of item types. A test adds its types, fills a
// LootType and lets generate() turn the resulting instances into Drops. The result also depends on
// state outside the loot type: the player's inventory, the playthrough number stored on a quest,
// and the two random states. SetUp puts the last two at a known start.
class CombatLoot : public ::testing::Test
{
protected:
  void SetUp() override
  {
    player = world.makePlayer();
    player.object->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
    // setPlaythrough() writes through this pointer, so the quest has to be added before the first
    // call.
    newGamePlus = QuestManager::getInstance()->add(Name32("GLBL_new_game_plus"));
    setPlaythrough(0);
    for (const char* prefix : {"weapon", "head", "body", "arms", "legs", "implant"})
    {
      for (int32_t tier = 1; tier <= 20; ++tier)
      {
        char name[64];
        // %02d pads the tier to two digits, giving item_material_head_tier_01 for tier 1, which is
        // the spelling the expected drops use.
        std::snprintf(name, sizeof(name), "item_material_%s_tier_%02d", prefix, tier);
        ItemType* material = addType(name, 0x8000000u);
        material->setItemLevel(tier);
      }
    }
    // The random states live outside the fixture, so they are set here to make a test independent
    // of what ran before it.
    seed(1u);
  }

  // Sets both random states from one number. The integer state gets a different value, 10 for seed
  // 1, so the two do not start out equal.
  static void seed(uint32_t p_Seed)
  {
    Tessel::Math2::Util::Detail::randomFloatState() = p_Seed;
    Tessel::Math2::Util::Detail::randomIntState() = p_Seed * 7u + 3u;
  }

  void setPlaythrough(int32_t p_Number) { newGamePlus->setCustomVariable(Name32("PlaythroughNumber"), p_Number); }

  // The defaults matter for the expected lists: a type added with just a name and flags has level
  // 1, which is why plain items such as the coin appear with level 1.
  ItemType* addType(const char* p_Name, uint32_t p_Flags, int32_t p_Level = 1, uint32_t p_SellValue = 0u)
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name), p_Flags);
    type->setItemLevel(p_Level);
    type->setSellMaterialValue(p_SellValue);
    return type;
  }

  std::vector<Drop> generate(LootType& p_Loot)
  {
    ItemInstanceList items;
    // Generation must answer true even when nothing drops; an empty list is a valid result and not
    // a failure.
    EXPECT_TRUE(listener.onGenerateLoot(&p_Loot, nullptr, items));
    std::vector<Drop> drops;
    for (const Ptr<ItemInstance>& item : items)
      drops.push_back(Drop{item->getItemType()->getName().getString().c_str(), item->getQuantity(), item->getItemLevel()});
    return drops;
  }

  CombatWorld world;
  Vantrel::VantrelSkillListener listener;
  Combatant player;
  Quest* newGamePlus = nullptr;
};

TEST_F(CombatLoot, ListenerIsTheEnginesLootGenerator)
{
  EXPECT_EQ(LootType::ms_LootGenerator, &listener);
  EXPECT_FALSE(listener.onLootQuery(nullptr, nullptr));
}

TEST_F(CombatLoot, BrokenPartsBecomeTierMaterials)
{
  struct Case
  {
    uint32_t flags;
    int32_t level;
    int32_t playthrough;
    uint32_t sellValue;
    int32_t minAmount;
    int32_t maxAmount;
    Drop expected;
  };
  // The tier is the part's level plus ten per playthrough, held between 1 and 20: 8 + 10 = 18, 8 +
  // 20 = 28 becomes 20, and level 0 becomes 01. In these rows the quantity equals the sell value
  // times the lower amount, as in 1 x 3 = 3 for the body part.
  const Case cases[] = {
      {0x2002u, 8, 1, 2u, 1, 1, {"item_material_weapon_tier_18", 2u, 0}},
      {0x2002u, 8, 2, 2u, 1, 1, {"item_material_weapon_tier_20", 2u, 0}},
      {0x2020u, 0, 0, 1u, 1, 1, {"item_material_head_tier_01", 1u, 0}},
      {0x2010u, 4, 0, 1u, 3, 5, {"item_material_body_tier_04", 3u, 0}},
      {0x2008u, 4, 0, 1u, 1, 5, {"item_material_legs_tier_04", 1u, 0}},
      {0x2200u, 3, 0, 4u, 1, 1, {"item_material_implant_tier_03", 4u, 0}},
  };
  int index = 0;
  for (const Case& c : cases)
  {
    setPlaythrough(c.playthrough);
    // Types added in earlier passes stay in the manager, so each row gets a name of its own.
    const std::string name = "broken_" + std::to_string(index++);
    addType(name.c_str(), c.flags, c.level, c.sellValue);
    LootType loot(Name32("corpse"));
    // The weight is 0 and each row still expects its material, so a broken part does not depend on
    // the draw.
    loot.addItem(LootTypeItem(Name32(name.c_str()), c.minAmount, c.maxAmount, 0.0f));
    EXPECT_EQ(generate(loot), std::vector<Drop>{c.expected}) << name;
  }
}

TEST_F(CombatLoot, UnsupportedBrokenPartIsReportedAndLeftOut)
{
  // The flags hold 0x2000 without a second bit such as those in the table above, so no material
  // kind can be chosen.
  addType("broken_trinket", 0x2000u);
  addType("coin", 0u);
  LootType loot(Name32("corpse"));
  loot.addItem(LootTypeItem(Name32("broken_trinket"), 1, 1, 1.0f));
  loot.addItem(LootTypeItem(Name32("coin"), 2, 2, 1.0f));
  // Has to exist before generate() runs, so that it records the assertion. The coin is still
  // expected: one entry that cannot be converted does not end the list.
  TesselEngineTest::AssertionRecorder assertions;
  EXPECT_EQ(generate(loot), (std::vector<Drop>{{"coin", 2u, 1}}));
  ASSERT_EQ(assertions.count(), 1u);
  EXPECT_EQ(assertions.last().message, "Conversion from broken part to material for this item type not supported");
}

TEST_F(CombatLoot, OwnedWeaponsAndImplantsBecomeMaterials)
{
  addType("sword", 0x2u, 0, 3u);
  addType("implant_a", 0x200u, 4, 2u);
  player.object->findComponent<InventoryComponent>()->addItem(Name32("sword"), 1u);
  player.object->findComponent<InventoryComponent>()->addItem(Name32("implant_a"), 1u);
  LootType loot(Name32("chest"));
  loot.addItem(LootTypeItem(Name32("sword"), 1, 1, 1.0f));
  loot.addItem(LootTypeItem(Name32("implant_a"), 1, 1, 1.0f));
  setPlaythrough(1);
  // The sword's level 0 counts as tier 1, and 1 + 10 = 11. Implants gain five per playthrough, so
  // 4 + 5 = 9. The quantities are the sell values 3 and 2.
  EXPECT_EQ(generate(loot), (std::vector<Drop>{{"item_material_weapon_tier_11", 3u, 11}, {"item_material_implant_tier_09", 2u, 9}}));
  setPlaythrough(2);
  // Both reach their ceilings: the sword's 1 + 20 = 21 is held to 20, the implant's 4 + 10 = 14 to
  // 10.
  EXPECT_EQ(generate(loot), (std::vector<Drop>{{"item_material_weapon_tier_20", 3u, 20}, {"item_material_implant_tier_10", 2u, 10}}));
}

TEST_F(CombatLoot, MaterialsUpgradeWithoutADrawInLaterPlaythroughs)
{
  LootType loot(Name32("chest"));
  loot.addItem(LootTypeItem(Name32("item_material_arms_tier_05"), 2, 2, 0.0f));
  EXPECT_TRUE(generate(loot).empty());
  setPlaythrough(1);
  // The same entry with weight 0 dropped nothing in playthrough 0. Now tier 5 becomes 5 + 10 = 15
  // and is given regardless of the weight.
  EXPECT_EQ(generate(loot), (std::vector<Drop>{{"item_material_arms_tier_15", 2u, 15}}));
}

TEST_F(CombatLoot, ExclusiveGroupsGiveOneItemEach)
{
  for (const char* name : {"a", "b", "c", "d"})
    addType(name, 0u);
  LootType loot(Name32("chest"));
  loot.addItem(LootTypeItem(Name32("a"), 1, 1, 1.0f, 1));
  loot.addItem(LootTypeItem(Name32("b"), 1, 1, 1.0f, 1));
  loot.addItem(LootTypeItem(Name32("c"), 1, 1, 1.0f, 0));
  loot.addItem(LootTypeItem(Name32("d"), 1, 1, 1.0f, 0));
  loot.addItem(LootTypeItem(Name32("missing"), 1, 1, 1.0f, 0));
  // a and b share group 1, so the first one picked shuts out the other. Group 0 is not exclusive,
  // so c and d both drop. No type named missing was added, and its entry is skipped.
  EXPECT_EQ(generate(loot), (std::vector<Drop>{{"a", 1u, 1}, {"c", 1u, 1}, {"d", 1u, 1}}));
}

TEST_F(CombatLoot, FixedSeedGivesTheSameList)
{
  for (const char* name : {"herb", "scrap", "battery", "knife"})
    addType(name, std::string(name) == "knife" ? 0x2u : 0u);
  LootType loot(Name32("crate"));
  loot.setLevelOverride(6);
  loot.addItem(LootTypeItem(Name32("herb"), 1, 3, 0.5f));
  loot.addItem(LootTypeItem(Name32("scrap"), 2, 6, 0.7f));
  loot.addItem(LootTypeItem(Name32("battery"), 0, 2, 0.3f));
  loot.addItem(LootTypeItem(Name32("knife"), 1, 1, 0.9f));
  seed(42u);
  const std::vector<Drop> first = generate(loot);
  // The first generation moved the random states on, so the seed is set again before the second.
  seed(42u);
  EXPECT_EQ(generate(loot), first);
  // Two empty lists would be equal too, so the comparison above needs this check to mean anything.
  EXPECT_FALSE(first.empty());
  for (const Drop& drop : first)
  {
    if (drop.type == "knife")
    {
      // The loot type's level override of 6 must not reach the knife, whose type has level 1. The
      // loop checks it just when the seed dropped a knife.
      EXPECT_EQ(drop.level, 1);
    }
  }
}

TEST_F(CombatLoot, GuaranteedLootAlwaysGivesOneItem)
{
  addType("rare", 0u);
  addType("common", 0u);
  LootType guaranteed(Vantrel::VantrelSkillListener::kGuaranteedLoot);
  guaranteed.addItem(LootTypeItem(Name32("rare"), 1, 1, 0.0001f));
  // The amount is 0 to 0, so when this entry is picked the quantity still has to be raised to 1.
  guaranteed.addItem(LootTypeItem(Name32("common"), 0, 0, 0.0002f));
  LootType ordinary(Name32("chest"));
  ordinary.addItem(LootTypeItem(Name32("rare"), 1, 1, 0.0001f));
  for (uint32_t s = 1u; s <= 20u; ++s)
  {
    seed(s);
    EXPECT_TRUE(generate(ordinary).empty()) << s;
    // Back to the same seed, so both loot types draw from the same random numbers and differ in
    // their name and entries alone.
    seed(s);
    const std::vector<Drop> drops = generate(guaranteed);
    ASSERT_EQ(drops.size(), 1u) << s;
    EXPECT_EQ(drops[0].quantity, 1u);
  }
}

TEST_F(CombatLoot, GuaranteedLootGivesUpWhenNothingCanBePicked)
{
  // A never-dropped entry with a negative weight takes part in the walk but not in the sum,
  // so every walk ends below the drawn value.
  addType("forbidden", 0x2000000u);
  addType("dust", 0u);
  LootType guaranteed(Vantrel::VantrelSkillListener::kGuaranteedLoot);
  // The sum holds just dust's 0.000001, while the walk also adds this -0.5 and ends near
  // -0.499999.
  guaranteed.addItem(LootTypeItem(Name32("forbidden"), 1, 1, -0.5f));
  guaranteed.addItem(LootTypeItem(Name32("dust"), 0, 0, 0.000001f));
  std::vector<std::string> lines;
  Log* log = LogManager::getDefaultLog();
  Log::Listener previous = log->setListener([&lines](const LogEntry& p_Entry) { lines.push_back(p_Entry.text.c_str()); });
  const std::vector<Drop> drops = generate(guaranteed);
  // The lambda refers to the local lines, so the earlier listener is put back before the checks,
  // which may leave the function early.
  log->setListener(previous);
  EXPECT_TRUE(drops.empty());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Guaranteed loot picked nothing; the loot type gives no item");
}

TEST_F(CombatLoot, ReceivedWeaponLevelFollowsThePlayersWeapons)
{
  ItemType* sword = addType("sword", 0x2u, 9);
  ItemType* implant = addType("implant_fixed", 0x20000200u, 1);
  Ptr<ItemInstance> item(new ItemInstance(sword));
  int32_t level = 0;
  listener.adjustLootItemLevel(item, player.get(), level);
  // The world has not been given the player's stats by this test yet. The answer is then 1 and not
  // the sword's own 9.
  EXPECT_EQ(level, 1);

  world.next->m_CharacterStats = player.object->getComponent<CharacterStatsComponent>();
  player.stats().m_WeaponReferenceLevel = 4;
  setPlaythrough(1);
  listener.adjustLootItemLevel(item, player.get(), level);
  // One above the player's reference level: 4 + 1 = 5.
  EXPECT_EQ(level, 5);
  player.stats().m_WeaponReferenceLevel = 30;
  listener.adjustLootItemLevel(item, player.get(), level);
  // The reference of 30 no longer limits the level. The ceiling does, which in playthrough 1 is
  // nine above the sword's own level: 9 + 9 = 18.
  EXPECT_EQ(level, 18);

  // An override takes the place of the type's level as the base, 2 + 9 = 11, and the result is
  // written back into the override.
  item->setOverrideItemLevel(2);
  listener.adjustLootItemLevel(item, player.get(), level);
  EXPECT_EQ(level, 11);
  EXPECT_EQ(item->getOverrideItemLevel(), 11);

  Ptr<ItemInstance> implantItem(new ItemInstance(implant));
  setPlaythrough(3);
  listener.adjustLootItemLevel(implantItem, player.get(), level);
  // The same ceiling of 10 that owned implants reach above, although the type's level is 1.
  EXPECT_EQ(level, 10);

  Combatant other = world.makeCharacter("other");
  // 7 differs from the results so far, so finding it unchanged shows that the level is left alone
  // for a receiver who is not the player.
  level = 7;
  listener.adjustLootItemLevel(item, other.get(), level);
  EXPECT_EQ(level, 7);
}
} // namespace
