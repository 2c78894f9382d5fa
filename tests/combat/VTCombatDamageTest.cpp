// The damage rule: per-type damage, attack power, super armour, block and parry.

#include "VTCombatTestWorld.h"
#include "VTWeaponItemData.h"

#include "TesselCoreLog.h"

namespace
{
using namespace VTCombatTest;

// Sends single hits through the damage calculation and compares the results with worked values. A
// test builds an attacker and a defender in the combat world, sets the gear, skill or state under
// study, and passes a Hit to the fixture's helper. Results come back in the hit's reaction, in the
// outcome flags kept by the fixture, and in per-type damage arrays. Those arrays are static in
// CombatHelper, so they have to be read before another calculation. The durability test is the
// exception and asks CombatHelper directly.
class CombatDamage : public ::testing::Test
{
protected:
  // Stores the piece and clears the outcome before calculating, so a test can call this twice
  // without flags from the first hit showing up in the second. A hit that strikes no particular
  // piece uses the default argument.
  void calculate(Hit& p_Hit, Combatant& p_Attacker, Combatant& p_Defender,
                 CombatHelper::HitGearPieceInfo p_Piece = CombatHelper::HitGearPieceInfo())
  {
    piece = p_Piece;
    outcome = CombatHelper::HitOutcomeFlags();
    CombatHelper::calculateDamage(&p_Hit.message, &p_Hit.instance, p_Attacker.record, p_Defender.record, p_Hit.reaction,
                                  piece, outcome);
  }

  CombatWorld world;
  CombatHelper::HitGearPieceInfo piece;
  CombatHelper::HitOutcomeFlags outcome;
};

TEST_F(CombatDamage, PlayerWeaponDamageIsTripledAgainstADownedEnemyExceptCounter)
{
  Combatant player = world.makePlayer();
  Combatant enemy = world.makeEnemy();
  // State 20 is what makes the enemy count as downed, and the tripling depends on it: 10 physical
  // becomes 30 and 5 fire becomes 15, while 4 counter damage stays 4.
  enemy.actor().setActorState(20u, Name32(), Name32());
  CombatGearPieceComponent& struck = world.addPiece(enemy, Name32("head"));
  struck.setDismembermentThreshold(0.4f);
  player.gear().m_DamageTable[0][CombatHelper::Physical] = 10;
  player.gear().m_DamageTable[0][CombatHelper::Fire] = 5;
  player.gear().m_DamageTable[0][CombatHelper::Counter] = 4;
  Hit hit(player.get());
  CombatHelper::HitGearPieceInfo info;
  // The struck piece is read from the enemy's first child, so the head added above has to be child
  // 0. Its threshold of 0.4 must arrive in the reaction unchanged.
  info.piece = enemy.object->getChildByIndex(0u)->getComponent<CombatGearPieceComponent>();

  calculate(hit, player, enemy, info);

  EXPECT_TRUE(outcome.attackerIsPlayer);
  EXPECT_FLOAT_EQ(CombatHelper::ms_DamagePerType[CombatHelper::Physical], 30.0f);
  EXPECT_FLOAT_EQ(CombatHelper::ms_DamagePerType[CombatHelper::Fire], 15.0f);
  EXPECT_FLOAT_EQ(CombatHelper::ms_DamagePerType[CombatHelper::Counter], 4.0f);
  EXPECT_FLOAT_EQ(hit.reaction.dismembermentThreshold, 0.4f);
  EXPECT_FLOAT_EQ(CombatHelper::ms_ModifiedDamagePerType[CombatHelper::Physical], 30.0f);
}

TEST_F(CombatDamage, PerTypeFactorsApplyInOrder)
{
  struct Case
  {
    const char* name;
    float damageScale;
    float messageFactor;
    float skillFactor;
    float damageBonus;
    float expected;
  };
  // Each row changes one factor from the plain hit of 10, except the last, which combines two: 10
  // * 1.5 = 15 from the skill, then 15 * (1 + 0.5) = 22.5 from the bonus. The bonus is therefore a
  // share added to 1, not a flat amount. In the second row a scale of 0.2 is raised to 0.5, giving
  // 5 and not 2.
  const Case cases[] = {
      {"plain", 1.0f, 1.0f, 1.0f, 0.0f, 10.0f},
      {"damage scale below 0.5 counts as 0.5", 0.2f, 1.0f, 1.0f, 0.0f, 5.0f},
      {"damage scale above 0.5 is used", 0.8f, 1.0f, 1.0f, 0.0f, 8.0f},
      {"message factor", 1.0f, 2.0f, 1.0f, 0.0f, 20.0f},
      {"skill factor and bonus", 1.0f, 1.0f, 1.5f, 0.5f, 22.5f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Combatant attacker = world.makeCharacter("attacker");
    Combatant enemy = world.makeEnemy();
    attacker.gear().m_DamageTable[0][CombatHelper::Physical] = 10;
    Hit hit(attacker.get());
    hit.instance.m_DamageScale = c.damageScale;
    hit.instance.m_DamageBonus = c.damageBonus;
    hit.message.m_DamageFactor = c.messageFactor;
    hit.skill.m_DamageFactor[CombatHelper::Physical] = c.skillFactor;
    calculate(hit, attacker, enemy);
    EXPECT_FLOAT_EQ(CombatHelper::ms_DamagePerType[CombatHelper::Physical], c.expected);
    // The calculation may read the message's factor but must leave it as it was, whatever the
    // other factors did.
    EXPECT_FLOAT_EQ(hit.message.m_DamageFactor, c.messageFactor);
  }
}

TEST_F(CombatDamage, OnlyAreaDamageCannotBeBlocked)
{
  struct Case
  {
    int32_t physical;
    bool blocked;
  };
  // Area damage is 8 in both passes. A single point of physical damage is enough to make the hit
  // blockable, which changes the reaction type from 1 to 7.
  for (const Case& c : {Case{0, false}, Case{1, true}})
  {
    Combatant attacker = world.makeCharacter("attacker");
    Combatant enemy = world.makeEnemy();
    attacker.gear().m_DamageTable[0][CombatHelper::Area] = 8;
    attacker.gear().m_DamageTable[0][CombatHelper::Physical] = c.physical;
    Hit hit(attacker.get());
    // The flag is set in both passes, so the different outcomes come from the damage types alone.
    hit.reaction.flags = 0x100u;
    calculate(hit, attacker, enemy);
    EXPECT_EQ(outcome.blocked, c.blocked) << c.physical;
    EXPECT_EQ(hit.reaction.reactionType, c.blocked ? 7 : 1);
  }
}

TEST_F(CombatDamage, FixedValueSkillTakesTheLargerOfMinusItsValueAndItsLargestDamage)
{
  // Attack power is the larger of -25 and the skill's largest damage entry: max(-25, 0) = 0 in the
  // first pass and max(-25, 12) = 12 in the second. The two fixed values reach the reaction with
  // their sign unchanged.
  for (int32_t largest : {0, 12})
  {
    Combatant attacker = world.makeCharacter("attacker");
    Combatant enemy = world.makeEnemy();
    Hit hit(attacker.get());
    hit.skill.m_Flags = 0x1000u;
    hit.skill.m_FixedValues[0] = 25;
    hit.skill.m_FixedValues[1] = 7;
    hit.skill.m_Damage[CombatHelper::Fire] = largest;
    calculate(hit, attacker, enemy);
    EXPECT_EQ(hit.reaction.fixedValueA, 25);
    EXPECT_EQ(hit.reaction.fixedValueB, 7);
    EXPECT_FLOAT_EQ(hit.reaction.attackPower, static_cast<float>(largest));
  }
}

TEST_F(CombatDamage, AttackerWithoutGearIsReportedAndDealsTenPhysical)
{
  Combatant enemy = world.makeEnemy();
  Ptr<GameObject> bare(new GameObject(Name32("bare")));
  bare->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
  // Built by hand because the characters from the world come with gear, and this case needs stats
  // without it.
  Combatant attacker{bare, CombatHelper::CombatantComponents::of(bare.get())};
  std::vector<std::string> lines;
  Log* log = LogManager::getDefaultLog();
  // The listener writes into a local vector, so it may not stay installed after this test. The
  // previous listener is kept to be put back.
  Log::Listener previous = log->setListener([&lines](const LogEntry& p_Entry) { lines.push_back(p_Entry.text.c_str()); });
  Hit hit(bare.get());
  hit.skill.m_Damage[CombatHelper::Physical] = 3;
  calculate(hit, attacker, enemy);
  // Restored before the ASSERT below, which would leave the function early on failure and keep a
  // listener that refers to a destroyed vector.
  log->setListener(previous);
  // The fallback replaces the skill's own 3 physical damage: the result is 10, not 3 or 13.
  EXPECT_FLOAT_EQ(CombatHelper::ms_DamagePerType[CombatHelper::Physical], 10.0f);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Attacker has no CombatGear!");
}

TEST_F(CombatDamage, PlayerSkillBonusAgainstArmourIsHalvedWithBothFlags)
{
  // This variable is the factor for flag 0x2000000 against armoured parts, and the next one is the
  // factor for 0x4000000 against unarmoured parts.
  world.gameplayData().setFloatVariable(Name32(0xE5FB8778u), 1.6f);
  world.gameplayData().setFloatVariable(Name32(0xFCED90FFu), 2.0f);
  struct Case
  {
    uint32_t flags;
    bool armored;
    float expected;
  };
  // With one flag the whole factor applies: 10 * 1.6 = 16 on armour, 10 * 2.0 = 20 without it.
  // With both flags only half of the bonus above 1 is kept, so armour gives 10 * (1 + 0.6 / 2) =
  // 13. The last row shows that the armour flag does nothing on an unarmoured part.
  const Case cases[] = {{0x2000000u, true, 16.0f}, {0x4000000u, false, 20.0f}, {0x6000000u, true, 13.0f},
                        {0x2000000u, false, 10.0f}};
  for (const Case& c : cases)
  {
    Combatant player = world.makePlayer();
    Combatant enemy = world.makeEnemy();
    player.gear().m_DamageTable[0][CombatHelper::Physical] = 10;
    Hit hit(player.get());
    hit.skill.m_Flags = c.flags;
    CombatHelper::HitGearPieceInfo info;
    info.armored = c.armored;
    calculate(hit, player, enemy, info);
    EXPECT_FLOAT_EQ(CombatHelper::ms_DamagePerType[CombatHelper::Physical], c.expected) << std::hex << c.flags;
  }
}

TEST_F(CombatDamage, RecoilingDefenderLosesSuperArmourUntilItHasBeenBlockedLongEnough)
{
  struct Case
  {
    float alreadyBlocked;
    float superArmor;
  };
  // The two values lie on either side of the time limit. At 1.25 the recoiling defender, in state
  // 24, still has its super armour reduced to 0; at 1.26 the full 50 counts again.
  for (const Case& c : {Case{1.25f, 0.0f}, Case{1.26f, 50.0f}})
  {
    Combatant attacker = world.makeCharacter("attacker");
    Combatant enemy = world.makeEnemy();
    enemy.stats()._setExternalCombinedSuperArmor(50);
    enemy.actor().setActorState(24u, Name32(), Name32());
    enemy.actor()._setAlreadyBlockedFromBeingHit(c.alreadyBlocked);
    Hit hit(attacker.get());
    calculate(hit, attacker, enemy);
    EXPECT_FLOAT_EQ(hit.reaction.superArmor, c.superArmor) << c.alreadyBlocked;
  }
}

TEST_F(CombatDamage, DefenderSuperArmourSumsStatsGearPieceAndSkill)
{
  Combatant attacker = world.makeCharacter("attacker");
  Combatant enemy = world.makeEnemy();
  enemy.stats()._setExternalCombinedSuperArmor(10);
  // This factor is added to 1 before it multiplies, so 0.5 raises the sum by half.
  enemy.stats().setSuperArmorFactor(0.5f);
  enemy.gear().m_SuperArmorBonus = 4.0f;
  Skill guard(Name32("guard"));
  SkillInstance guarding(&guard, enemy.get());
  guarding.m_SuperArmorBonus = 2.0f;
  enemy.actor().setCurrentSkillInstance(&guarding);
  Hit hit(attacker.get());
  CombatHelper::HitGearPieceInfo info;
  info.addsSuperArmor = true;
  info.superArmorBonus = 4.0f;
  calculate(hit, attacker, enemy, info);
  // Stats, gear, struck piece and running skill are summed first and multiplied afterwards: 20 *
  // 1.5 = 30. Scaling only the stats' 10 would give 25.
  EXPECT_FLOAT_EQ(hit.reaction.superArmor, (10.0f + 4.0f + 4.0f + 2.0f) * 1.5f);
}

TEST_F(CombatDamage, WeaponSuperArmourFactorCountsForThePlayerAndWhenItWeakens)
{
  struct Case
  {
    bool defenderIsPlayer;
    float factor;
    float expected;
  };
  // A weapon factor above 1 helps only the player: 10 * 1.5 = 15, while an enemy with the same
  // weapon stays at 10. A factor below 1 also applies to an enemy, 10 * 0.8 = 8.
  const Case cases[] = {{true, 1.5f, 15.0f}, {false, 1.5f, 10.0f}, {false, 0.8f, 8.0f}};
  for (const Case& c : cases)
  {
    Vantrel::ItemDataWeaponDesc desc;
    desc.SuperArmorModifier = c.factor;
    ItemType* weapon = world.makeWeapon(Name32(c.factor > 1.0f ? "great_sword" : "light_sword"), desc);
    Combatant attacker = world.makeCharacter("attacker", glm::vec3(0.0f), false);
    Combatant defender = c.defenderIsPlayer ? world.makePlayer() : world.makeEnemy();
    attacker.stats().setFaction(7u);
    defender.stats()._setExternalCombinedSuperArmor(10);
    defender.gear().setCombatGearSlotItemType(0u, weapon);
    Skill idle(Name32("idle"));
    SkillInstance running(&idle, defender.get());
    defender.actor().setCurrentSkillInstance(&running);
    Hit hit(attacker.get());
    calculate(hit, attacker, defender);
    EXPECT_FLOAT_EQ(hit.reaction.superArmor, c.expected) << c.defenderIsPlayer << " " << c.factor;
    // The first two rows both register great_sword, so the item types are emptied before the next
    // pass creates its weapon.
    ItemTypeManager::getInstance()->clear();
  }
}

TEST_F(CombatDamage, ParryNeedsTheBlockSkillMatchingTheAttackDirection)
{
  struct Case
  {
    glm::vec3 direction;
    uint32_t blockSkill;
    bool insideWindow;
    bool parried;
  };
  // Both -y and +z are answered by 0xC9FD4752; +x, -x and +y each have a block skill of their own.
  // The last three rows fail for one reason each: the wrong skill for the direction, a hit outside
  // the parry window, and a zero direction, which matches no skill.
  const Case cases[] = {
      {{0.0f, -1.0f, 0.0f}, 0xC9FD4752u, true, true},  {{0.0f, 0.0f, 1.0f}, 0xC9FD4752u, true, true},
      {{1.0f, 0.0f, 0.0f}, 0x1268D69Eu, true, true},   {{-1.0f, 0.0f, 0.0f}, 0xB0825AE5u, true, true},
      {{0.0f, 1.0f, 0.0f}, 0xA32FEFD9u, true, true},   {{1.0f, 0.0f, 0.0f}, 0xC9FD4752u, true, false},
      {{0.0f, -1.0f, 0.0f}, 0xC9FD4752u, false, false}, {{0.0f, 0.0f, 0.0f}, 0xC9FD4752u, true, false},
  };
  for (const Case& c : cases)
  {
    Combatant attacker = world.makeCharacter("attacker");
    Combatant enemy = world.makeEnemy();
    Skill block(Name32(c.blockSkill));
    SkillInstance blocking(&block, enemy.get());
    blocking.m_InsideParryWindow = c.insideWindow;
    enemy.actor().setCurrentSkillInstance(&blocking);
    Hit hit(attacker.get());
    hit.instance.m_NextMessageDirection = c.direction;
    calculate(hit, attacker, enemy);
    EXPECT_EQ(outcome.parried, c.parried) << c.direction.x << "," << c.direction.y << "," << c.direction.z << " "
                                           << std::hex << c.blockSkill;
  }
}

TEST_F(CombatDamage, ParryRaisesTheAttackersStunBuildUp)
{
  Combatant attacker = world.makeCharacter("attacker");
  attacker.stats().setStackCounter(1.0f);
  Combatant enemy = world.makeEnemy();
  Skill block(Name32(0x1268D69Eu));
  SkillInstance blocking(&block, enemy.get());
  blocking.m_InsideParryWindow = true;
  enemy.actor().setCurrentSkillInstance(&blocking);
  Hit hit(attacker.get());
  hit.instance.m_NextMessageDirection = glm::vec3(1.0f, 0.0f, 0.0f);
  // With this flag the hit cannot be parried, although block skill, direction and window all fit.
  // Clearing it below is the only change between the two calls.
  hit.skill.m_Flags2 = 0x20u;
  calculate(hit, attacker, enemy);
  EXPECT_FALSE(outcome.parried);
  hit.skill.m_Flags2 = 0u;
  calculate(hit, attacker, enemy);
  ASSERT_TRUE(outcome.parried);
  // Read after both calls, so the 50 covers what the unparried hit and the parried one added
  // together. The build-up belongs to the attacker, not to the character that parried.
  ElementalDmgEntry* stun = attacker.stats().getElementalDmgEntries().getElementByID(5u);
  ASSERT_NE(stun, nullptr);
  EXPECT_FLOAT_EQ(stun->value, 50.0f);
}

// Each step leaves the earlier ones in place, so the order shows the precedence. Without a hit or
// without flag 0x400 the multiplier is 1; the flag alone gives 4. A value in the gameplay data
// replaces the 4, and one on the attacking object replaces both.
TEST_F(CombatDamage, DurabilityLossMultiplierComesFromTheSourceThenTheGameplayData)
{
  Combatant attacker = world.makeCharacter("attacker");
  Hit hit(attacker.get());
  EXPECT_FLOAT_EQ(CombatHelper::getDurabilityLossMultiplier(nullptr), 1.0f);
  EXPECT_FLOAT_EQ(CombatHelper::getDurabilityLossMultiplier(&hit.instance), 1.0f);
  hit.skill.m_Flags = 0x400u;
  EXPECT_FLOAT_EQ(CombatHelper::getDurabilityLossMultiplier(&hit.instance), 4.0f);
  world.gameplayData().setFloatVariable(Name32(0x1CC7E3A9u), 2.5f);
  EXPECT_FLOAT_EQ(CombatHelper::getDurabilityLossMultiplier(&hit.instance), 2.5f);
  attacker.object->findComponent<GenericDataComponent>()->setFloatVariable(Name32(0x1CC7E3A9u), 1.5f);
  EXPECT_FLOAT_EQ(CombatHelper::getDurabilityLossMultiplier(&hit.instance), 1.5f);
}
} // namespace

#include "VTCombatDroneData.h"
#include "VTDroneModuleItemData.h"

namespace
{
// The player drone's module scales its damage by the struck part and its armour.
TEST_F(CombatDamage, PlayerDroneModuleFactorsByStruckPart)
{
  // The module's data can only be created from its type name once this factory is known, so it is
  // registered before createAdditionalData.
  ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
      new ItemTypeAdditionalDataFactory<Vantrel::ItemDataDroneModule>(Vantrel::ItemDataDroneModuleDesc::getStaticTypeName()));
  Vantrel::ItemDataDroneModuleDesc desc;
  desc.Factor3f6e0826 = 2.0f;  // head
  desc.Factor2d34bf88 = 3.0f;  // upper body
  desc.Factor5cc5748a = 5.0f;  // legs: attack power
  desc.Factor1d0ef728 = 0.5f;  // armoured part
  desc.Factor8ef9b661 = 1.5f;  // unarmoured part
  ItemType* module = ItemTypeManager::getInstance()->addItemType(Name32("drone_module"));
  ASSERT_TRUE(module->createAdditionalData(Vantrel::ItemDataDroneModuleDesc::getStaticTypeName(), &desc));
  ItemType* armor = world.makeArmor(Name32("plate"), 0.0f);
  ItemType* cloth = ItemTypeManager::getInstance()->addItemType(Name32("cloth"), 0x2000000u);

  world.makePlayer();
  Combatant drone = world.makeCharacter("char_drone_player");
  drone.object->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
  // The AI component gets a pointer to this local, so changing the item name in the loop switches
  // the module without setting the data again.
  Vantrel::BaseDroneAIBehaviorData droneData;
  droneData.m_DroneItemName = Name32("drone_module");
  drone.object->findComponent<AIComponent>()->setAIBehaviorData(&droneData);
  drone.gear().m_DamageTable[0][CombatHelper::Physical] = 10;

  struct Case
  {
    const char* part;
    ItemType* item;
    uint8_t anatomyHint;
    float physical;
    float attackPowerFactor;
  };
  // Part and armour factors multiply: 10 * 2 * 0.5 = 10 on an armoured head, 10 * 3 * 1.5 = 45 on
  // a cloth upper body. A leg has no damage factor of its own, only the armour's, and raises
  // attack power by 5 instead. In the last row anatomy hint 1 turns the head factor off, and a
  // piece without an item counts as unarmoured, giving 15.
  const Case cases[] = {{"head", armor, 0u, 10.0f * 2.0f * 0.5f, 1.0f},
                        {"upperbody", cloth, 0u, 10.0f * 3.0f * 1.5f, 1.0f},
                        {"leg_l", armor, 0u, 10.0f * 0.5f, 5.0f},
                        {"head", nullptr, 1u, 10.0f * 1.5f, 1.0f}};
  for (const Case& c : cases)
  {
    Combatant enemy = world.makeEnemy();
    enemy.stats().setAnatomyHint(c.anatomyHint);
    world.addPiece(enemy, Name32(c.part), c.item);
    // The base attack power is measured rather than written down: the same drone first hits with
    // an unknown module name and a part name the enemy does not have. The real hit is then
    // compared as a multiple of it.
    Hit reference(drone.get());
    reference.reaction.hitPartName = Name32("nothing");
    droneData.m_DroneItemName = Name32("no_module");
    calculate(reference, drone, enemy);
    const float referencePower = reference.reaction.attackPower;

    droneData.m_DroneItemName = Name32("drone_module");
    Hit hit(drone.get());
    hit.reaction.hitPartName = Name32(c.part);
    calculate(hit, drone, enemy);
    EXPECT_FLOAT_EQ(CombatHelper::ms_DamagePerType[CombatHelper::Physical], c.physical) << c.part;
    EXPECT_FLOAT_EQ(hit.reaction.attackPower, referencePower * c.attackPowerFactor) << c.part;
  }
  // The provider is static, so the factory would otherwise remain registered for the tests that
  // follow.
  ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Vantrel::ItemDataDroneModuleDesc::getStaticTypeName());
}
} // namespace
