// The government patrol: its block direction flips by time while it attacks and after a
// number of hurting hits, each change told to its animation once; it may open with a skill
// within the first second of its life.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorGovernmentPatrol.h"
#include "VTItemDataCommon.h"
#include "VTWeaponItemData.h"

#include "TesselCoreSkillManager.h"

namespace VTAITest
{
namespace
{
using Vantrel::eBlockMode;
using Vantrel::EnemyAIBehaviorDataGovernmentPatrol;
using Vantrel::EnemyAIBehaviorGovernmentPatrol;

// Fixture with one patrol actor facing one player target. Tests either call the behaviour's
// handlers directly or run whole AI frames, then read the outcome from the actor's behaviour data
// and its recorded events.
class EnemyGovernmentPatrol : public ::testing::Test
{
protected:
  // The behaviour has to start first, because data() dereferences the actor's behaviour data,
  // which must exist with the patrol's own type.
  EnemyGovernmentPatrol()
  {
    EnemyFamilyWorld::startEnemy(actor, behavior);
    data().setTarget(player.get(), true);
  }
  // Members are destroyed in reverse order, so the behaviour goes before the actor that runs it;
  // stopping it here ends that use in time.
  ~EnemyGovernmentPatrol() override { AIWorld::ai(actor).stopBehavior(); }

  EnemyAIBehaviorDataGovernmentPatrol& data()
  {
    return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataGovernmentPatrol>(actor);
  }
  // Counts over the actor's whole event record, so a test compares against an earlier reading
  // instead of expecting an absolute number.
  size_t modeEvents() const
  {
    size_t count = 0u;
    for (const auto& event : actor.get()->getFiredAnimationEvents())
      count += event.name == EnemyAIBehaviorDataGovernmentPatrol::kBlockModeChangedEvent ? 1u : 0u;
    return count;
  }
  // Calls the attack state alone, without updateAI or the clock, so the passed seconds are the
  // only time the test supplies.
  void attackFrame(float p_Seconds) { behavior.handleStateAttack(&AIWorld::ai(actor), &data(), p_Seconds, false); }
  void setMode(eBlockMode p_Mode) { data().setBlockMode(static_cast<unsigned char>(p_Mode)); }
  void arm()
  {
    Vantrel::ItemDataWeaponDesc weapon;
    weapon.AttackPowerModifier = 30.0f;
    player.gear().setCombatGearSlotItemType(0u, world.makeWeapon(Name32("baton"), weapon));
    player.gear().m_AttackPowerFactor = 30.0f;
    player.gear().m_DamageTable[0][Vantrel::CombatHelper::Physical] = 20;
    PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 1.0f, 0.0f), -10.0f, Name32("stone"));
  }
  // Returns the health change of one fresh strike: negative when it hurt, 0 when it did not.
  int32_t hit()
  {
    VTCombatTest::Hit strike(player.get());
    behavior.handleHitMessage(&actor.actor(), player.get(), &strike.message, nullptr, &strike.instance, strike.reaction);
    return strike.reaction.healthChange;
  }

  // The world must stay declared first, since the initialisers of both combatants call it.
  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 200.0f));
  Combatant actor = world.makeAIActor("patrol");
  EnemyAIBehaviorGovernmentPatrol behavior{nullptr};
};
} // namespace

TEST_F(EnemyGovernmentPatrol, EachNewBlockModeIsToldToTheAnimationOnce)
{
  const size_t before = modeEvents();
  setMode(eBlockMode::BlockVertical);
  setMode(eBlockMode::BlockVertical);
  EXPECT_EQ(modeEvents(), before + 1u);
  setMode(eBlockMode::BlockHorizontal);
  EXPECT_EQ(modeEvents(), before + 2u);
}

TEST_F(EnemyGovernmentPatrol, TimedSwitchingWhileAttacking)
{
  const struct
  {
    const char* name;
    glm::vec2 switchTime;
    float shield;
    eBlockMode start;
    bool switches;
  } cases[] = {
      {"from horizontal always back to vertical", glm::vec2(0.5f, 1.0f), 100.0f, eBlockMode::BlockHorizontal, true},
      {"no switch time", glm::vec2(0.0f), 100.0f, eBlockMode::BlockHorizontal, false},
      {"shield gone", glm::vec2(0.5f, 1.0f), 0.0f, eBlockMode::BlockHorizontal, false},
      {"not blocking", glm::vec2(0.5f, 1.0f), 100.0f, eBlockMode::DoNotBlock, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    behavior.setBlockSwitchTime(c.switchTime);
    data().ShieldCurrentDurability = c.shield;
    setMode(c.start);
    data().m_BlockSwitchTimer = 0.0f;
    // Four frames of 0.1 add up to 0.4, which passes this 0.3 delay with room for rounding. The
    // delay drawn after a switch is at least 0.5, so the remaining time cannot flip the mode back.
    data().m_BlockSwitchDelay = 0.3f;
    // Starts above zero so that the reset made by a timed switch can be seen.
    data().m_BlockHitCount = 1u;
    for (int frame = 0; frame < 4; ++frame)
      attackFrame(0.1f);
    EXPECT_EQ(data().m_BlockMode, c.switches ? eBlockMode::BlockVertical : c.start);
    if (c.switches)
    {
      EXPECT_EQ(data().m_BlockHitCount, 0u);
      EXPECT_GE(data().m_BlockSwitchDelay, c.switchTime.x);
      EXPECT_LE(data().m_BlockSwitchDelay, c.switchTime.y);
    }
  }
}

TEST_F(EnemyGovernmentPatrol, HurtingHitsFlipTheBlockDirection)
{
  arm();
  // With a threshold of 2, the first hurting hit leaves the mode vertical and the second turns it
  // horizontal, clearing both the count and the delay.
  behavior.setHitsBeforeBlockSwitch(2u);
  data().ShieldCurrentDurability = 0.0f;
  setMode(eBlockMode::BlockVertical);
  ASSERT_LT(hit(), 0);
  EXPECT_EQ(data().m_BlockMode, eBlockMode::BlockVertical);
  ASSERT_LT(hit(), 0);
  EXPECT_EQ(data().m_BlockMode, eBlockMode::BlockHorizontal);
  EXPECT_EQ(data().m_BlockHitCount, 0u);
  EXPECT_EQ(data().m_BlockSwitchDelay, 0.0f);
}

TEST_F(EnemyGovernmentPatrol, HitsThatDoNotHurtDoNotCount)
{
  // A threshold of 1 would let a single counted hit flip the mode. The player is left without
  // arm() here, and the strike's change of 0 is asserted first.
  behavior.setHitsBeforeBlockSwitch(1u);
  setMode(eBlockMode::BlockVertical);
  ASSERT_EQ(hit(), 0);
  EXPECT_EQ(data().m_BlockMode, eBlockMode::BlockVertical);
  EXPECT_EQ(data().m_BlockHitCount, 0u);
}

TEST_F(EnemyGovernmentPatrol, OpeningSkillFiresOnceWithinTheFirstSecond)
{
  Skill charge(Name32("shield_charge"));
  SkillManager::getInstance()->addSkill(&charge);
  const struct
  {
    const char* name;
    float minDistance;
    float maxDistance;
    bool fires;
  } cases[] = {{"target within range", 100.0f, 500.0f, true},
               {"no upper bound", 100.0f, 0.0f, true},
               {"target too close", 300.0f, 500.0f, false},
               {"target too far", 0.0f, 150.0f, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The same skill object is changed in place for each case, as the manager was given its
    // address. With the player at z 200, the ranges 100 to 500 and 100 with no upper bound fire,
    // while a minimum of 300 or a maximum of 150 does not.
    charge.m_TargetDistanceMin = c.minDistance;
    charge.m_TargetDistanceMax = c.maxDistance;
    behavior.setOpeningSkill(charge.getName());
    actor.actor().m_SkillActivations.clear();
    // Running postInit again reopens the one-second window, which the previous case has used up.
    behavior.postInit(&AIWorld::ai(actor), &data());
    EXPECT_FLOAT_EQ(data().m_OpeningSkillTime, 1.0f);
    // Twelve frames make 1.2 seconds, so the window closes within the run and a repeated start
    // would show up in the count.
    EnemyFamilyWorld::frames(actor, 12u, 0.1f);
    size_t fired = 0u;
    for (const auto& activation : actor.actor().getSkillActivations())
      fired += activation.skill == &charge ? 1u : 0u;
    EXPECT_EQ(fired, c.fires ? 1u : 0u);
    EXPECT_LE(data().m_OpeningSkillTime, 0.0f);
  }
}
} // namespace VTAITest
