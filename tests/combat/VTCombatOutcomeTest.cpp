// The hit outcome: level scaling, reaction choice, totals, blocking and damage reductions,
// reaction kinds and the stun.

#include "VTCombatTestWorld.h"

namespace
{
using namespace VTCombatTest;

// Sends single hits from one attacker to one defender through CombatHelper without playing them
// out in the game. Damage goes in through the static array ms_DamagePerType. Results come back in
// the reaction inside the Hit, in the outcome flags and in the state of the characters. Some tests
// run the whole outcome through outcomeOf(), others call the reductions, the reaction kinds or the
// stun directly.
class CombatOutcome : public ::testing::Test
{
protected:
  void SetUp() override
  {
    attacker = world.makeCharacter("attacker");
    defender = world.makeEnemy();
  }

  // Overwrites the hit's attack power and super armour and starts from new flags. The piece is not
  // reset: it belongs to the fixture and keeps what the test last put into it.
  void outcomeOf(Hit& p_Hit, float p_AttackPower, float p_SuperArmor, bool p_Blocked = false)
  {
    p_Hit.reaction.attackPower = p_AttackPower;
    p_Hit.reaction.superArmor = p_SuperArmor;
    outcome = CombatHelper::HitOutcomeFlags();
    outcome.blocked = p_Blocked;
    CombatHelper::applyHitOutcome(&p_Hit.message, &p_Hit.instance, attacker.record, defender.record, p_Hit.reaction, piece,
                                  outcome);
  }

  CombatWorld world;
  Combatant attacker;
  Combatant defender;
  CombatHelper::HitGearPieceInfo piece;
  CombatHelper::HitOutcomeFlags outcome;
};

TEST_F(CombatOutcome, LevelDifferenceScalesAttackPowerOrSuperArmour)
{
  struct Case
  {
    uint32_t attackerLevel;
    uint32_t defenderLevel;
    float attackPower;
    float superArmor;
  };
  // One level of difference scales one side by 1.25: a higher attacker turns 10 into 12.5, a
  // higher defender turns 100 into 125. Equal levels change nothing, and neither does the
  // attacker's lead of ten levels in the first row.
  const Case cases[] = {{12u, 2u, 10.0f, 100.0f}, {3u, 2u, 12.5f, 100.0f}, {2u, 3u, 10.0f, 125.0f}, {5u, 5u, 10.0f, 100.0f}};
  for (const Case& c : cases)
  {
    attacker.stats().setCharacterLevel(c.attackerLevel);
    defender.stats().setCharacterLevel(c.defenderLevel);
    defender.stats().setVulnerable(false);
    // The scaled values are written back into the hit's reaction, so each row needs a new Hit.
    Hit hit(attacker.get());
    piece.armored = true;
    outcomeOf(hit, 10.0f, 100.0f);
    EXPECT_FLOAT_EQ(hit.reaction.attackPower, c.attackPower) << c.attackerLevel << " vs " << c.defenderLevel;
    EXPECT_FLOAT_EQ(hit.reaction.superArmor, c.superArmor) << c.attackerLevel << " vs " << c.defenderLevel;
  }
}

TEST_F(CombatOutcome, TotalDamageTruncatesAfterEachAddition)
{
  Hit hit(attacker.get());
  CombatHelper::ms_DamagePerType[CombatHelper::Physical] = 1.6f;
  CombatHelper::ms_DamagePerType[CombatHelper::Fire] = 1.6f;
  CombatHelper::ms_DamagePerType[CombatHelper::Electric] = 1.6f;
  outcomeOf(hit, 1.0f, 100.0f);
  // 1.6 becomes 1, then 1 + 1.6 = 2.6 becomes 2 and 2 + 1.6 = 3.6 becomes 3. Adding first and
  // truncating once would give 4.8 and so 4.
  EXPECT_EQ(hit.reaction.totalDamage, 3);
}

TEST_F(CombatOutcome, MarginsChooseTheReaction)
{
  // The player defender keeps the stagger type (others see it as a plain hit).
  defender = world.makePlayer();
  defender.object->setWorldPosition(glm::vec3(0.0f, 0.0f, 100.0f));
  attacker.object->setWorldPosition(glm::vec3(0.0f));
  // Half a turn about the y axis makes the defender at z = 100 face the attacker at the origin, so
  // these hits come from the front.
  defender.object->setWorldOrientation(glm::angleAxis(3.14159265f, glm::vec3(0.0f, 1.0f, 0.0f)));
  struct Case
  {
    const char* name;
    float attackPower;
    float superArmor;
    float meter;
    float directionY;
    int32_t type;
  };
  // Attack power against super armour picks the reaction, and then the direction of the blow
  // refines it. The stagger, downward and upward rows share 30, 10 and 1.0 and differ in direction
  // alone, giving 11, 5 and 6. The plain hit and the knock-back differ just in super armour, 10
  // against 0.
  const Case cases[] = {
      {"weak stagger", 5.0f, 10.0f, 1.0f, 0.0f, 2},     {"plain hit", 10.0f, 10.0f, 1.0f, 0.0f, 1},
      {"light stagger", 12.0f, 10.0f, 0.5f, 0.0f, 11},  {"stagger", 30.0f, 10.0f, 1.0f, 0.0f, 11},
      {"knock-back", 10.0f, 0.0f, 1.0f, 0.0f, 4},       {"heavy downward", 30.0f, 10.0f, 1.0f, -1.0f, 5},
      {"upward knock", 30.0f, 10.0f, 1.0f, 1.0f, 6},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // This is the defender's own meter. The super armour that the attack power is measured against
    // goes in through outcomeOf().
    defender.stats().setSuperArmor(c.meter);
    defender.stats().setVulnerable(false);
    Hit hit(attacker.get());
    hit.message.m_Direction = glm::vec3(0.0f, c.directionY, 0.0f);
    piece.armored = true;
    outcomeOf(hit, c.attackPower, c.superArmor);
    EXPECT_EQ(hit.reaction.reactionType, c.type);
  }
}

TEST_F(CombatOutcome, NonPlayerStaggerBecomesAShortPlainHit)
{
  Hit hit(attacker.get());
  defender.stats().setVulnerable(false);
  piece.armored = true;
  outcomeOf(hit, 30.0f, 10.0f);
  // The same 30 against 10 gives the player type 11 in the test above; an enemy gets type 1 with a
  // fixed short duration.
  EXPECT_EQ(hit.reaction.reactionType, 1);
  EXPECT_FLOAT_EQ(hit.reaction.reactionDuration, 0.75f);
}

TEST_F(CombatOutcome, BlockedHitBreaksAnExhaustedGuard)
{
  Hit hit(attacker.get());
  // With the meter down at 0.5, an attack of 30 against 10 gets through although the hit counts as
  // blocked. It ends in type 10, as does a block that costs too much stamina.
  defender.stats().setSuperArmor(0.5f);
  defender.stats().setVulnerable(false);
  outcomeOf(hit, 30.0f, 10.0f, true);
  EXPECT_EQ(hit.reaction.reactionType, 10);
  EXPECT_EQ(hit.reaction.reactionName, Name32(0xE4E050AEu));
}

TEST_F(CombatOutcome, ReactionKindsDependOnTheBlock)
{
  struct Case
  {
    uint8_t kind;
    bool blocked;
    int32_t type;
    uint32_t name;
  };
  // For kinds 2 and 4 a block changes the type and keeps the name; for kind 3 it changes both.
  // Kind 1 clears both to zero.
  const Case cases[] = {
      {1u, false, 0, 0u},           {2u, false, 2, 0x5AC0F618u}, {2u, true, 9, 0x5AC0F618u},
      {3u, false, 1, 0x339F66B3u},  {3u, true, 7, 0x93C20A00u},  {4u, false, 11, 0x76912640u},
      {4u, true, 10, 0x76912640u},  {6u, false, 5, 0x48C3130Au}, {9u, false, 42, 0x1234u},
  };
  for (const Case& c : cases)
  {
    SkillMessageReactionData reaction;
    // 42 and the name below are start values that no handled kind produces. The row with kind 9
    // expects both back, so an unknown kind must leave the reaction as it was.
    reaction.reactionType = 42;
    reaction.reactionName = Name32(0x1234u);
    CombatHelper::HitOutcomeFlags flags;
    flags.blocked = c.blocked;
    CombatHelper::applyReactionKind(c.kind, reaction, flags, 1u, nullptr);
    EXPECT_EQ(reaction.reactionType, c.type) << int(c.kind) << " " << c.blocked;
    EXPECT_EQ(reaction.reactionName, Name32(c.name)) << int(c.kind) << " " << c.blocked;
  }
}

TEST_F(CombatOutcome, UnblockedDamageIsReducedByTheStruckPieceOrTheGear)
{
  struct Case
  {
    bool pieceArmour;
    float reduction;
    int32_t health;
  };
  // A reduction counts in thousandths: 100 x (1 - 250 / 1000) = 75 and 100 x (1 - 500 / 1000) =
  // 50. 1200 would go below zero, so the damage stops at 0 and does not turn into healing.
  for (const Case& c : {Case{false, 250.0f, -75}, Case{true, 500.0f, -50}, Case{false, 1200.0f, 0}})
  {
    Hit hit(attacker.get());
    CombatHelper::ms_DamagePerType[CombatHelper::Physical] = 100.0f;
    // The gear is zeroed in the piece row, so the 50 there comes from the piece alone.
    defender.gear().m_DamageReductions[CombatHelper::Physical] = c.pieceArmour ? 0.0f : c.reduction;
    CombatHelper::HitGearPieceInfo info;
    // Decides whether the piece's reduction counts. In the first row piece and gear both hold 250,
    // and the expected -75 shows that it is applied once, not twice.
    info.addsSuperArmor = c.pieceArmour;
    info.damageReductions[CombatHelper::Physical] = c.reduction;
    CombatHelper::HitOutcomeFlags flags;
    CombatHelper::applyDamageReductions(&hit.instance, attacker.record, defender.record, hit.reaction, info, flags);
    EXPECT_EQ(hit.reaction.healthChange, c.health) << c.reduction;
  }
}

TEST_F(CombatOutcome, BlockCostingMoreStaminaThanThePlayerHasBreaksTheGuard)
{
  defender = world.makePlayer();
  // 10 stamina cannot pay for blocking the 100 damage set below.
  defender.stats().setStaminaAbsolute(10);
  // A block pressed inside an open reaction window has shortened it already.
  ASSERT_TRUE(world.next->cachePlayerData());
  world.next->openReactionWindow();
  Vantrel::ActionSkillRequest press(Name32("activate_block"), 0u, 0u);
  world.next->tryEnterBlockStance(&press);
  // Makes sure the flag is really set before the hit; without this the later check that the guard
  // break cleared it could pass for no reason.
  ASSERT_TRUE(world.next->m_BlockCooldownShortened);
  Hit hit(attacker.get());
  hit.skill.m_BlockKind = 1u;
  CombatHelper::ms_DamagePerType[CombatHelper::Physical] = 100.0f;
  CombatHelper::HitOutcomeFlags flags;
  flags.blocked = true;
  CombatHelper::applyDamageReductions(&hit.instance, attacker.record, defender.record, hit.reaction, piece, flags);
  EXPECT_EQ(hit.reaction.reactionType, 10);
  EXPECT_FLOAT_EQ(hit.reaction.reactionDuration, 2.0f);
  EXPECT_FLOAT_EQ(flags.reactionSpeed, 2.0f);
  EXPECT_GE(world.next->m_GuardBreaks, 1u);
  EXPECT_FLOAT_EQ(world.gameplay.m_BlockRecoveryTimer, 2.0f);
  // The broken guard keeps the player from blocking for a second, and an early block press
  // may shorten that wait again.
  EXPECT_FLOAT_EQ(world.next->m_BlockCooldown, 1.0f);
  EXPECT_FALSE(world.next->m_BlockCooldownShortened);
  EXPECT_FALSE(world.next->isPlayerBlocking());
}

TEST_F(CombatOutcome, BlockWithEnoughStaminaCostsStaminaInsteadOfHealth)
{
  // 100 stamina covers the 50 damage. The block costs one stamina per point and the health change
  // stays 0.
  defender.stats().setStaminaAbsolute(100);
  Hit hit(attacker.get());
  CombatHelper::ms_DamagePerType[CombatHelper::Physical] = 50.0f;
  CombatHelper::HitOutcomeFlags flags;
  flags.blocked = true;
  CombatHelper::applyDamageReductions(&hit.instance, attacker.record, defender.record, hit.reaction, piece, flags);
  EXPECT_EQ(hit.reaction.healthChange, 0);
  EXPECT_EQ(hit.reaction.staminaChange, -50);
}

TEST_F(CombatOutcome, CounterDamageFillingTheStunMeterStuns)
{
  Hit hit(attacker.get());
  // Counter damage is the one type set here. It goes into the stun meter and not into the health,
  // and 20 is enough to fill this enemy's meter.
  CombatHelper::ms_DamagePerType[CombatHelper::Counter] = 20.0f;
  CombatHelper::HitOutcomeFlags flags;
  CombatHelper::applyDamageReductions(&hit.instance, attacker.record, defender.record, hit.reaction, piece, flags);
  EXPECT_EQ(hit.reaction.reactionType, 14);
  EXPECT_EQ(hit.reaction.healthChange, 0);
}

TEST_F(CombatOutcome, StunReachesTheChildActorsAndRefusesMoreThanEight)
{
  // Two children fit, and nine is the first count above the limit of eight.
  for (uint32_t children : {2u, 9u})
  {
    Combatant stunned = world.makeEnemy();
    std::vector<ActorControllerComponent*> childActors;
    for (uint32_t i = 0u; i < children; ++i)
    {
      Ptr<GameObject> child(new GameObject(Name32("limb")));
      auto* actor = new ActorControllerComponent();
      child->addComponent(Ptr<GameObjectComponent>(actor));
      stunned.object->addChild(child);
      // The plain pointer is kept for the checks below. The child object holds the component, so
      // the pointer is valid while the stunned enemy exists.
      childActors.push_back(actor);
    }
    Hit hit(attacker.get());
    // Made anew in each pass, so its count starts at zero.
    TesselEngineTest::AssertionRecorder assertions;
    const bool applied = CombatHelper::applyStun(&hit.message, &hit.instance, stunned.record, attacker.record, hit.reaction);
    const bool withinArray = children <= 8u;
    EXPECT_EQ(applied, withinArray);
    EXPECT_EQ(assertions.count(), withinArray ? 0u : 1u);
    // A refusal is all or nothing: with nine children neither the parent nor a single child is
    // stunned, and the reaction type stays 0.
    EXPECT_EQ(stunned.actor().m_StunFlag, withinArray ? 1u : 0u);
    EXPECT_EQ(stunned.actor().getActorState(), withinArray ? 25u : 0u);
    for (ActorControllerComponent* actor : childActors)
    {
      EXPECT_EQ(actor->m_StunFlag, withinArray ? 1u : 0u);
    }
    EXPECT_EQ(hit.reaction.reactionType, withinArray ? 14 : 0);
  }
}
// A blow on the defender's back hurts half as much again; from the front or a side it does not.
using StandInCombatDamageFromBehind = CombatOutcome;

// The alias gives this test a suite name of its own; the fixture and its SetUp are those of
// CombatOutcome.
TEST_F(StandInCombatDamageFromBehind, OnlyABlowFromBehindGrowsTheDamage)
{
  struct Case
  {
    const char* side;
    glm::vec3 attackerPosition;
    int32_t health;
    int32_t total;
  };
  // The defender faces +z from the origin; 100 physical damage on an unarmoured defender.
  const Case cases[] = {{"front", glm::vec3(0.0f, 0.0f, 100.0f), -100, 100},
                        {"left", glm::vec3(100.0f, 0.0f, 0.0f), -100, 100},
                        {"behind", glm::vec3(0.0f, 0.0f, -100.0f), -150, 150},
                        {"behind and to the right", glm::vec3(-50.0f, 0.0f, -100.0f), -150, 150}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.side);
    // The bonus depends on where the attacker stands relative to the defender's facing. Straight
    // to the side does not count, while behind and 50 units across still does: 100 x 1.5 = 150.
    attacker.object->setWorldPosition(c.attackerPosition);
    defender.object->setWorldPosition(glm::vec3(0.0f));
    // glm takes w first, so this is the identity rotation and the defender keeps facing +z.
    defender.object->setWorldOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    defender.stats().setVulnerable(false);
    // The array is static and keeps its values between rows; anything left in another damage type
    // would add to the total.
    std::fill(std::begin(CombatHelper::ms_DamagePerType), std::end(CombatHelper::ms_DamagePerType), 0.0f);
    CombatHelper::ms_DamagePerType[CombatHelper::Physical] = 100.0f;
    Hit hit(attacker.get());
    piece.armored = true;
    outcomeOf(hit, 1.0f, 100.0f);
    // The health change is negative and the total positive, and the bonus has to show in both.
    EXPECT_EQ(hit.reaction.healthChange, c.health);
    EXPECT_EQ(hit.reaction.totalDamage, c.total);
  }
}
} // namespace
