// Gear pieces and body parts: the struck piece and its armour, the all-pieces average, the
// spread wear, the piece queries and the special-skill damage factor.

#include "VTCombatTestWorld.h"
#include "VTSkillBasedAIBehavior.h"

#include "TesselCoreAIComponent.h"

#include <cmath>

namespace
{
using namespace VTCombatTest;

// Covers how a hit finds its gear piece and what the armour then does. Most tests attach pieces to
// a character, call resolve() and read the shared info and reaction it fills; the rest call the
// wear, query, damage factor and finisher functions directly.
class CombatGear : public ::testing::Test
{
protected:
  // Starts from empty info and reaction each time, so flags and bonuses of an earlier hit cannot
  // leak into the next. A null entry takes the path that averages the pieces; the bone name
  // selects the struck piece.
  void resolve(Combatant& p_Victim, const GameMessageHitEntry* p_Entry, Name32 p_Bone = Name32())
  {
    info = CombatHelper::HitGearPieceInfo();
    reaction = SkillMessageReactionData();
    reaction.hitPartName = p_Bone;
    CombatHelper::resolveHitGearPiece(&message, p_Entry, p_Victim.record, reaction, info);
  }

  ItemType* armorWithUpgrade(const char* p_Name, float p_SuperArmor, int32_t p_Level)
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name));
    Vantrel::ItemDataArmorPieceDesc desc;
    desc.SuperArmorModifier = p_SuperArmor;
    // The upgrade has to be in the description before createAdditionalData receives it.
    static_cast<Vantrel::ItemUpgradeDesc*>(desc.Upgrades.addElementDesc())->fields = {0.5f, 1.0f, 0xFFu};
    EXPECT_TRUE(type->createAdditionalData(Name32("ItemDataArmorPiece"), &desc));
    type->setItemLevel(p_Level);
    return type;
  }

  // The cast is unchecked, so the type must have been given armour piece data, as armorWithUpgrade
  // does.
  static const Vantrel::ItemDataArmorPiece& armorOf(const ItemType* p_Type)
  {
    return *static_cast<const Vantrel::ItemDataArmorPiece*>(p_Type->getAdditionalData().getLive());
  }

  CombatWorld world;
  GameMessage message;
  GameMessageHitEntry entry;
  SkillMessageReactionData reaction;
  CombatHelper::HitGearPieceInfo info;
};

// The sum is divided by a fixed seven, not by the three pieces worn: 60 / 7 is about 8.57, and
// times 1.1 gives about 9.43. No single piece is reported, although the hit has an entry.
TEST_F(CombatGear, PlayerHitsAverageAllPiecesOverSeven)
{
  Combatant player = world.makePlayer();
  world.addPiece(player, Name32("head"), world.makeArmor(Name32("helmet"), 0.0f, 10.0f));
  world.addPiece(player, Name32("upperbody"), world.makeArmor(Name32("chest"), 0.0f, 20.0f));
  world.addPiece(player, Name32("leg_l"), world.makeArmor(Name32("boots"), 0.0f, 30.0f));

  resolve(player, &entry);

  EXPECT_EQ(info.pieceCount, 7u);
  EXPECT_TRUE(info.addsSuperArmor);
  EXPECT_NEAR(info.superArmorBonus, 60.0f / 7.0f * 1.1f, 1e-4f);
  EXPECT_FALSE(info.piece.isValid());
}

TEST_F(CombatGear, HitsWithoutEntryAverageArmourPiecesButNotTheLowerBody)
{
  struct Case
  {
    std::vector<float> reductions;
    bool withLowerBody;
    float expected;
  };
  // The mean of 100 and 300 is 200, and the expected 220 is 1.1 times that; a single piece stays
  // at its plain 100. The skirt's 900 changes nothing, which shows that the lower body is left
  // out.
  const Case cases[] = {{{100.0f, 300.0f}, false, 220.0f}, {{100.0f}, false, 100.0f}, {{100.0f, 300.0f}, true, 220.0f}};
  for (const Case& c : cases)
  {
    Combatant enemy = world.makeEnemy();
    int index = 0;
    for (float reduction : c.reductions)
    {
      ++index;
      world.addPiece(enemy, Name32(index == 1 ? "head" : "upperbody"),
                     world.makeArmor(Name32(("armor" + std::to_string(index)).c_str()), reduction));
    }
    if (c.withLowerBody)
      world.addPiece(enemy, Name32("lowerbody"), world.makeArmor(Name32("skirt"), 900.0f));
    resolve(enemy, nullptr);
    EXPECT_NEAR(info.damageReductions[CombatHelper::Physical], c.expected, 1e-3f) << c.reductions.size();
    // The next row registers "armor1" again with its own values, so the old types must go first.
    ItemTypeManager::getInstance()->clear();
  }
}

TEST_F(CombatGear, ArmourLevelIsCappedWithThePlaythroughBonus)
{
  Quest* newGamePlus = QuestManager::getInstance()->add(Name32("GLBL_new_game_plus"));
  struct Case
  {
    int32_t playthrough;
    int32_t itemLevel;
    int32_t countedLevel;
  };
  // Each playthrough adds ten levels, and the cap of 25 applies to the sum: 8 with two
  // playthroughs is 28 and counts as 25, with one it is 18, and a level of 30 is cut to 25 even
  // without a bonus.
  for (const Case& c : {Case{0, 30, 25}, Case{2, 8, 25}, Case{0, 8, 8}, Case{1, 8, 18}})
  {
    newGamePlus->setCustomVariable(Name32("PlaythroughNumber"), c.playthrough);
    ItemType* type = armorWithUpgrade("plate", 40.0f, c.itemLevel);
    Combatant enemy = world.makeEnemy();
    world.addPiece(enemy, Name32("head"), type);
    resolve(enemy, &entry, Name32("head"));
    // The expected value comes from the same item's own scaling, so the test pins the level that
    // is counted and not the shape of the scaling curve.
    EXPECT_FLOAT_EQ(info.superArmorBonus, static_cast<float>(armorOf(type).getScaledStat(c.countedLevel)))
        << c.playthrough << " " << c.itemLevel;
    ItemTypeManager::getInstance()->clear();
  }
}

TEST_F(CombatGear, StruckPieceReportsItsWeakpointAndArmour)
{
  Combatant enemy = world.makeEnemy();
  ItemType* helmet = world.makeArmor(Name32("helmet"), 50.0f, 12.0f);
  CombatGearPieceComponent& piece = world.addPiece(enemy, Name32("head"), helmet);
  // These two state bits make the weak point both active and open. The hit then reports it twice,
  // in info and in the reaction's flags.
  piece.setStateFlags(0x8u | 0x20u);

  resolve(enemy, &entry, Name32("head"));

  ASSERT_TRUE(info.piece.isValid());
  EXPECT_TRUE(info.armored);
  EXPECT_TRUE(info.weakpointActive);
  EXPECT_TRUE(info.weakpointOpen);
  EXPECT_EQ(reaction.flags, 0x10u | 0x800u | 0x2000u);
  EXPECT_FLOAT_EQ(info.superArmorBonus, 12.0f);
  EXPECT_FLOAT_EQ(info.damageReductions[CombatHelper::Physical], 50.0f);

  // Bit 0x2 overrides the others: 0x8 and 0x20 are still set, yet the piece no longer counts as
  // armoured and its weak point is neither active nor open.
  piece.setStateFlags(0x2u | 0x8u | 0x20u);
  resolve(enemy, &entry, Name32("head"));
  EXPECT_FALSE(info.armored);
  EXPECT_FALSE(info.weakpointActive);
  EXPECT_FALSE(info.weakpointOpen);
  EXPECT_EQ(reaction.flags, 0u);
}

// 100 damage against 1000 health, shared by two pieces, is 0.05 each. The head loses half of that,
// 0.025, and the upper body one and a half times as much as the head, 0.0375, with the same
// armour. The sleeve's armour of 1200 stops the wear entirely.
TEST_F(CombatGear, SpreadWearSharesTheModifiedDamageOverThePieces)
{
  Combatant enemy = world.makeEnemy();
  enemy.stats()._setExternalCombinedHealth(1000);
  CombatGearPieceComponent& head = world.addPiece(enemy, Name32("head"), world.makeArmor(Name32("helmet"), 500.0f));
  CombatGearPieceComponent& body = world.addPiece(enemy, Name32("upperbody"), world.makeArmor(Name32("chest"), 500.0f));
  CombatGearPieceComponent& bare = world.addPiece(enemy, Name32("arm_l"), world.makeArmor(Name32("sleeve"), 1200.0f));
  // The wear reads this static per-type damage, which is set by hand because no hit is processed
  // first.
  CombatHelper::ms_ModifiedDamagePerType[CombatHelper::Physical] = 100.0f;
  Combatant attacker = world.makeCharacter("attacker");
  CombatHelper::HitOutcomeFlags outcome;
  // Set by hand because resolve() is not called here. The enemy wears three pieces, but the damage
  // is shared by this count.
  info.pieceCount = 2u;

  CombatHelper::applyDurabilityLossToAllGearPieces(attacker.record, enemy.record, reaction, info, outcome);

  EXPECT_FLOAT_EQ(head.getDurability(), 1.0f - 0.025f);
  EXPECT_FLOAT_EQ(body.getDurability(), 1.0f - 0.0375f);
  EXPECT_FLOAT_EQ(bare.getDurability(), 1.0f);

  // With this reaction flag the second call wears nothing, so the head keeps its loss from the
  // first.
  reaction.flags = 0x40u;
  CombatHelper::applyDurabilityLossToAllGearPieces(attacker.record, enemy.record, reaction, info, outcome);
  EXPECT_FLOAT_EQ(head.getDurability(), 1.0f - 0.025f);
}

TEST_F(CombatGear, PieceQueries)
{
  Combatant enemy = world.makeEnemy();
  ItemType* cloth = ItemTypeManager::getInstance()->addItemType(Name32("cloth"), 0x2000000u);
  CombatGearPieceComponent& arm = world.addPiece(enemy, Name32("arm_l"), cloth);
  arm.setWeakpointEnabled(true);
  // Body part numbers are one above the slot: slot 3 answers to part 4, and part 0 finds no piece.
  arm.setWeakpointSlot(3u);
  arm.setWeakpointBoneName(Name32("bone_arm_l"));
  arm.setHitZoneMask(16u);
  struct Case
  {
    uint32_t state;
    int32_t weakpointState;
    bool bit8;
  };
  // 0x8 alone gives state 2, and adding 0x20 gives 1. In 0x2A the extra 0x2 brings both answers
  // back to none, although the 0x8 bit is still set, so the second query is more than a plain bit
  // test.
  for (const Case& c : {Case{0u, 0, false}, Case{0x8u, 2, true}, Case{0x28u, 1, true}, Case{0x2Au, 0, false}})
  {
    arm.setStateFlags(c.state);
    auto piece = enemy.object->getChildByIndex(0u)->getComponent<CombatGearPieceComponent>();
    EXPECT_EQ(CombatHelper::getWeakpointState(piece), c.weakpointState) << c.state;
    EXPECT_EQ(CombatHelper::isComponentStateBit8Set(piece), c.bit8) << c.state;
    EXPECT_FALSE(CombatHelper::hasDroppableItem(piece));
  }
  EXPECT_EQ(CombatHelper::findGearPieceForBodyPart(enemy.get(), 4), enemy.object->getChildByIndex(0u));
  EXPECT_EQ(CombatHelper::findGearPieceForBodyPart(enemy.get(), 0), nullptr);
  // The name returned is the weak point's bone, not the name of the child object, "arm_l".
  EXPECT_EQ(CombatHelper::getGearPieceNameForBodyPart(enemy.get(), 4), Name32("bone_arm_l"));
  EXPECT_EQ(CombatHelper::getGearPieceObjectForBodyPart(enemy.get(), 0), nullptr);
  EXPECT_EQ(CombatHelper::getGearPieceObjectForBodyPart(enemy.get(), 4), enemy.object->getChildByIndex(0u));
  EXPECT_TRUE(CombatHelper::isBodyPartHittableFrom(enemy.get(), 4, 16u));
  EXPECT_FALSE(CombatHelper::isBodyPartHittableFrom(enemy.get(), 4, 8u));
}

TEST_F(CombatGear, SpecialSkillDamageFactorGrowsWithTheLevel)
{
  Combatant player = world.makePlayer();
  Combatant enemy = world.makeEnemy();
  // For the enemy's record the factor follows the player's level, which is reached through this
  // pointer, so it must be set before the first call.
  world.gameplay.m_Player.characterStats = player.object->getComponent<CharacterStatsComponent>();
  const float tenth = std::pow(1.2f, 10.0f);
  struct Case
  {
    uint32_t level;
    float expected;
  };
  // From level 10 the factor is 1.2 to the power of the levels above ten, plus 1.2 to the tenth.
  // Level 12 gives 1.44 + 6.19, about 7.63, and level 10 gives 1 + 6.19; level 0 stays at 1.
  for (const Case& c : {Case{12u, 1.44f + tenth}, Case{10u, 1.0f + tenth}, Case{0u, 1.0f}})
  {
    player.stats().setCharacterLevel(c.level);
    EXPECT_NEAR(CombatHelper::getSpecialSkillDamageFactor(enemy.record), c.expected, 1e-4f) << c.level;
  }
  enemy.stats().setCharacterLevel(5u);
  // For the player's record the level comes from whoever last affected it with an element, here
  // the enemy at level 5.
  player.stats()._setLastElementalAffector(enemy.get());
  EXPECT_NEAR(CombatHelper::getSpecialSkillDamageFactor(player.record), 2.0f, 1e-5f);
  // The variable is added to the factor rather than multiplied: 2.0 + 1.5 is 3.5.
  world.gameplayData().setFloatVariable(Name32(0x7F0F17A5u), 1.5f);
  EXPECT_NEAR(CombatHelper::getSpecialSkillDamageFactor(player.record), 3.5f, 1e-5f);
}
} // namespace

namespace
{
TEST_F(CombatGear, FinishableGearPieceIsTheNearestWithinReach)
{
  Combatant player = world.makePlayer();
  Combatant target = world.makeEnemy(glm::vec3(0.0f));
  CharacterStatsBlueprint finishable{Name32("finishable")};
  // A piece can be finished only while the blueprint carries this flag; the row with flags 0 finds
  // none.
  finishable.m_Flags = 0x200u;
  target.stats().setCharacterStatsBlueprint(&finishable);
  // Two finishable weak points at squared distances 50 and 40 from the attacker.
  const glm::vec3 places[2] = {glm::vec3(5.0f, 5.0f, 0.0f), glm::vec3(6.0f, 2.0f, 0.0f)};
  for (uint8_t i = 0u; i < 2u; ++i)
  {
    CombatGearPieceComponent& piece = world.addPiece(target, Name32(i == 0u ? "head" : "upperbody"));
    piece.setWeakpointEnabled(true);
    piece.setWeakpointSlot(i);
    piece.setWeakpointCanBeFinished(true);
    // Relies on the pieces being the target's first children, in the order they were added.
    target.object->getChildByIndex(i)->setWorldPosition(places[i]);
  }
  player.stats().setManaAbsolute(100);
  // The target's behaviour: one whose fight is in a phase that allows no finisher, or not.
  struct PhasedBehaviorData : Vantrel::SkillBasedAIBehaviorData
  {
    // Read anew at each search, so a row can switch the permission without replacing the behaviour
    // data.
    bool canBeFinished() override { return finishable; }
    bool finishable = true;
  } behaviorData;
  target.object->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
  target.object->findComponent<AIComponent>()->setAIBehaviorData(&behaviorData);

  struct Case
  {
    const char* label;
    int32_t bodyPart;
    float maxDistance;
    int32_t costUnits;
    float targetHeight;
    uint32_t blueprintFlags;
    bool behaviorAllows;
    const char* expected;  // null: none
  };
  // The pieces are about 7.07 and 6.32 away, so a reach of 10 takes the nearer "upperbody" and a
  // reach of 6 takes neither. Part 1 is slot 0 and gives "head" although it is farther away. Part
  // 5 has no piece and falls back to all. A cost of 100 is just covered by the mana, 101 is not.
  const Case cases[] = {{"nearest of all parts", 0, 10.0f, 100, 0.0f, 0x200u, true, "upperbody"},
                        {"too far", 0, 6.0f, 100, 0.0f, 0x200u, true, nullptr},
                        {"asked part", 1, 10.0f, 100, 0.0f, 0x200u, true, "head"},
                        {"part without piece means all", 5, 10.0f, 100, 0.0f, 0x200u, true, "upperbody"},
                        {"not enough energy", 0, 10.0f, 101, 0.0f, 0x200u, true, nullptr},
                        {"target far above", 0, 10.0f, 100, 120.0f, 0x200u, true, nullptr},
                        {"blueprint not finishable", 0, 10.0f, 100, 0.0f, 0x0u, true, nullptr},
                        {"the behaviour allows no finisher", 1, 10.0f, 100, 0.0f, 0x200u, false, nullptr}};
  for (const Case& c : cases)
  {
    // The target's stats were given this blueprint's address, so changing the flags here is enough
    // to change the outcome of the search.
    finishable.m_Flags = c.blueprintFlags;
    behaviorData.finishable = c.behaviorAllows;
    target.object->setWorldPosition(glm::vec3(0.0f, c.targetHeight, 0.0f));
    GameObject* found = CombatHelper::findFinishableGearPiece(target.get(), c.bodyPart, player.record.actorController,
                                                              player.record.characterStats, c.maxDistance, c.costUnits);
    if (c.expected == nullptr)
    {
      EXPECT_EQ(found, nullptr) << c.label;
    }
    else
    {
      // A null result becomes an empty name, so a missing piece fails the comparison instead of
      // being dereferenced.
      EXPECT_EQ(found != nullptr ? found->getName() : Name32(), Name32(c.expected)) << c.label;
    }
  }
  // A null target yields null, even with nothing to pay.
  EXPECT_EQ(CombatHelper::findFinishableGearPiece(nullptr, 0, player.record.actorController, player.record.characterStats,
                                                  10.0f, 0),
            nullptr);
  // The behaviour data is declared after the target and so is destroyed before it; the pointer is
  // taken out while both still exist.
  target.object->findComponent<AIComponent>()->setAIBehaviorData(nullptr);
}
} // namespace
