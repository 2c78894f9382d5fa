// Gear buffs: item buffs, complete item sets with wildcard pieces and the player's armour
// class bonus.

#include "VTCombatTestWorld.h"

#include "TesselCoreItemSet.h"

namespace
{
using namespace VTCombatTest;

// Checks which buffs updateGearBuffs leaves on a character. The tests register item types and
// sets, equip inventory items or attach gear pieces, run the update and compare the buff names in
// list order. Item types, sets and worn pieces are therefore set up before the call.
class CombatGearBuffs : public ::testing::Test
{
protected:
  void SetUp() override
  {
    player = world.makePlayer();
    player.object->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
  }
  // The set manager is shared between tests; a set left behind could grant its bonus in the next
  // one.
  void TearDown() override { ItemSetManager::getInstance()->clear(); }

  // An equipped inventory item of a worn kind (body armour unless said otherwise).
  void equip(const char* p_Name, Name32 p_Set, Name32 p_Buff = Name32(), uint32_t p_Kind = 0x10u)
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name), p_Kind, p_Set);
    if (p_Buff.valid())
      type->addDefaultBuff(p_Buff);
    Ptr<ItemInstance> item = player.object->findComponent<InventoryComponent>()->addItem(Name32(p_Name), 1u);
    // A failed assertion leaves this helper alone, not the test that called it, so the test goes
    // on without the item.
    ASSERT_TRUE(item);
    item->setEquipped(true);
  }

  ItemType* armour(const char* p_Name, uint8_t p_WeightClass, uint32_t p_Flags = 0u)
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name), p_Flags);
    Vantrel::ItemDataArmorPieceDesc desc;
    desc.ArmorType = p_WeightClass;
    // An expectation rather than an assertion, because a GoogleTest assertion cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(type->createAdditionalData(Name32("ItemDataArmorPiece"), &desc));
    return type;
  }

  // Keeps the order of the entries, so the comparisons below check order as well as content.
  std::vector<Name32> buffs() const
  {
    std::vector<Name32> names;
    for (const CombatGearComponent::BuffEntry& entry : player.gear().getBuffEntries())
      names.push_back(entry.name);
    return names;
  }

  CombatWorld world;
  Combatant player;
};

// Two pieces of the set and the wildcard ring make three, which reaches the row for three but not
// the one for four. The item's own buff comes before the set's.
TEST_F(CombatGearBuffs, WildcardPiecesCountTowardsEverySet)
{
  ItemSet* set = ItemSetManager::getInstance()->add(Name32("set_s"));
  set->addBonusRow(3u, Name32("set_s_three"));
  set->addBonusRow(4u, Name32("set_s_four"));
  equip("s_helmet", Name32("set_s"), Name32("sturdy"));
  equip("s_boots", Name32("set_s"));
  equip("ring", Name32("all"));
  CombatHelper::updateGearBuffs(&player.gear());
  EXPECT_EQ(buffs(), (std::vector<Name32>{Name32("sturdy"), Name32("set_s_three")}));

  // The set buff is not granted by an item: removed and added again on the next update.
  CombatHelper::updateGearBuffs(&player.gear());
  EXPECT_EQ(buffs(), (std::vector<Name32>{Name32("sturdy"), Name32("set_s_three")}));
}

// Equipped inventory items grant their buffs and count for their sets only when they are of a
// worn kind (armour, implants and the like); a held weapon grants through its gear piece.
TEST_F(CombatGearBuffs, GameCoreLetterOnlyWornKindsOfTheInventoryGrantTheirBuffs)
{
  ItemSet* set = ItemSetManager::getInstance()->add(Name32("set_k"));
  // A bonus from one piece on lets a single item show both effects: its own buff and its count
  // towards the set.
  set->addBonusRow(1u, Name32("set_k_one"));
  const struct
  {
    const char* name;
    uint32_t kind;
    bool grants;
  } cases[] = {
      {"body armour", 0x10u, true},
      {"arm armour", 0x40u, true},
      {"implant", 0x200u, true},
      {"weapon", 0x1u, false},
      {"no kind", 0x0u, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const std::string item = std::string("k_") + c.name;
    equip(item.c_str(), Name32("set_k"), Name32(("buff_" + item).c_str()), c.kind);
    CombatHelper::updateGearBuffs(&player.gear());
    const std::vector<Name32> expected =
        c.grants ? std::vector<Name32>{Name32(("buff_" + item).c_str()), Name32("set_k_one")} : std::vector<Name32>{};
    EXPECT_EQ(buffs(), expected);
    auto* inventory = player.object->findComponent<InventoryComponent>();
    // Removed so that the next row starts without it. The "weapon" row, which expects an empty
    // list, thereby also shows that the implant's buffs went with the implant.
    inventory->removeItem(inventory->getItem(Name32(item.c_str())));
  }
}

// Five plain medium pieces, a medium lower body and a medium ornament give no bonus, so neither of
// the last two counts: either would have made six. The two light pieces do not help.
TEST_F(CombatGearBuffs, PlayerGetsOneArmourClassBonusForSixPieces)
{
  ItemType* medium = armour("medium_plate", 1u);
  ItemType* light = armour("light_cloth", 0u);
  ItemType* ornament = armour("ornament", 1u, 0x2000000u);
  const char* children[] = {"c1", "c2", "c3", "c4", "c5"};
  for (const char* child : children)
    world.addPiece(player, Name32(child), medium);
  world.addPiece(player, Name32("lowerbody"), medium);
  world.addPiece(player, Name32("c6"), ornament);
  world.addPiece(player, Name32("l1"), light);
  world.addPiece(player, Name32("l2"), light);
  CombatHelper::updateGearBuffs(&player.gear());
  EXPECT_TRUE(buffs().empty());

  // The sixth counted piece, after c1 to c5, brings the bonus.
  world.addPiece(player, Name32("c7"), medium);
  CombatHelper::updateGearBuffs(&player.gear());
  EXPECT_EQ(buffs(), (std::vector<Name32>{Name32(0x7C01B1D3u)}));

  Combatant enemy = world.makeEnemy();
  enemy.object->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
  // Six medium pieces were enough for the player; on an enemy they grant nothing.
  for (const char* child : {"e1", "e2", "e3", "e4", "e5", "e6"})
    world.addPiece(enemy, Name32(child), medium);
  CombatHelper::updateGearBuffs(&enemy.gear());
  EXPECT_TRUE(enemy.gear().getBuffEntries().empty());
}

TEST_F(CombatGearBuffs, UngrantedBuffsGoButEngineBuffsStay)
{
  // Nothing equipped grants this buff, so the update drops it, while the one added as an engine
  // buff stays.
  player.gear().addBuff(Name32("old_item_buff"));
  player.gear().addEngineBuff(Name32("engine_buff"));
  CombatHelper::updateGearBuffs(&player.gear());
  EXPECT_EQ(buffs(), std::vector<Name32>{Name32("engine_buff")});
}

// Eight sets are the limit. With nine, the update reports and stops before it changes anything:
// "kept" would normally be dropped as ungranted, and the bonuses that one piece earns would be
// added.
TEST_F(CombatGearBuffs, NinthItemSetIsReportedAndLeavesTheBuffsAlone)
{
  player.gear().addBuff(Name32("kept"));
  for (int i = 0; i < 9; ++i)
  {
    const std::string set = "set_" + std::to_string(i);
    ItemSetManager::getInstance()->add(Name32(set.c_str()))->addBonusRow(1u, Name32(("bonus_" + set).c_str()));
    equip(("piece_" + std::to_string(i)).c_str(), Name32(set.c_str()));
  }
  // Created just before the update, so that it does not cover the setup above.
  TesselEngineTest::AssertionRecorder assertions;
  CombatHelper::updateGearBuffs(&player.gear());
  EXPECT_EQ(assertions.count(), 1u);
  EXPECT_EQ(buffs(), std::vector<Name32>{Name32("kept")});
}
} // namespace
