// The nanotech boss: a hostile, living, attackable attacker becomes its target when it has
// none and an idle boss then attacks; it stands still while its next attack is due within
// its window, and when no attack starts it moves once, before its turn check.

#include "VTBossWorld.h"

#include "VTBossAIBehaviorNanoMonster.h"

#include <gtest/gtest.h>

namespace VTAITest
{
namespace
{
using Vantrel::BossAIBehaviorNanoMonster;
using Vantrel::BossAIBehaviorNanoMonsterData;
using Vantrel::eBossState;

// Fixture with one boss and one possible attacker 300 units in front of it. The tests call the
// behaviour's handlers directly instead of running whole AI updates, so each one must set the
// state, target and cooldown that it depends on.
class BossNanoMonster : public ::testing::Test
{
protected:
  BossNanoMonster() { data = &BossWorld::startBoss<BossAIBehaviorNanoMonsterData>(boss, behavior); }
  // Members are destroyed in reverse order, so the behaviour goes before the boss. Stopping here
  // ends its use by the boss's AI component while both still exist.
  ~BossNanoMonster() override { AIWorld::ai(boss).stopBehavior(); }

  BossWorld world;
  Combatant attacker = world.makeTarget(glm::vec3(0.0f, 0.0f, 300.0f));
  Combatant boss = world.makeBoss("nanomonster");
  BossAIBehaviorNanoMonster behavior{nullptr};
  BossAIBehaviorNanoMonsterData* data = nullptr;
};
} // namespace

TEST_F(BossNanoMonster, TakesOnlyAHostileLivingAttackableAttacker)
{
  // Each row changes one input against the first. The last row must stay one that takes the
  // target, because the check after the loop needs the attacker to be held already.
  const struct
  {
    const char* name;
    float health;
    bool attackable;
    uint32_t faction;
    eBossState state;
    bool targeted;
    eBossState after;
  } cases[] = {{"hostile", 1.0f, true, 0u, eBossState::Idle, true, eBossState::Attack},
               {"dead", 0.0f, true, 0u, eBossState::Idle, false, eBossState::Idle},
               {"not attackable", 1.0f, false, 0u, eBossState::Idle, false, eBossState::Idle},
               {"same faction", 1.0f, true, 1u, eBossState::Idle, false, eBossState::Idle},
               {"stunned keeps its state", 1.0f, true, 0u, eBossState::Stunned, true, eBossState::Stunned}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A live target would be kept, so the one taken by an earlier row has to be dropped before the
    // next row can show anything.
    data->targetNode = nullptr;
    data->targetStats = nullptr;
    data->m_CurrentState = static_cast<uint8_t>(c.state);
    attacker.stats().setHealth(c.health);
    attacker.stats().setAttackable(c.attackable);
    attacker.stats().setFaction(c.faction);
    behavior.reactToAttacker(&AIWorld::ai(boss), data, attacker.get());
    EXPECT_EQ(data->getTargetGameObject() == attacker.get(), c.targeted);
    EXPECT_EQ(data->getBossState(), c.after);
  }
  // A boss with a live target keeps it, whoever attacks.
  Combatant other = world.makeCharacter("other", glm::vec3(100.0f, 0.0f, 0.0f));
  behavior.reactToAttacker(&AIWorld::ai(boss), data, other.get());
  EXPECT_EQ(data->getTargetGameObject(), attacker.get());
}

TEST_F(BossNanoMonster, StandsStillWhileTheNextAttackIsDueWithinItsWindow)
{
  world.addSkill("swipe");
  addEntry(behavior.SkillEntry, "swipe", 1.0f);
  behavior.setBehaviorFlags(0u);
  // Equal minimum and maximum take the chance out of the interval: the next attack is due in
  // exactly 2 seconds.
  behavior.setStrikeIntervalMin(2.0f);
  behavior.setStrikeIntervalMax(2.0f);
  data->setTarget(attacker.get(), true);
  data->setActionMask(Vantrel::BossDataFlags::kTrackTargetBetweenAttacks);
  boss.actor().createMovementInstanceController();
  // With no cooldown left an attack starts in this update and sets the cooldown to 2. As 2 lies
  // within the window of 3, the boss stands still and its turn counter must not move.
  data->AttackCooldown = 0.0f;
  behavior.standStillWindow = 3.0f;
  const uint32_t turns = boss.actor().m_TurnUpdates;
  behavior.handleStateAttack(&AIWorld::ai(boss), data, 0.1f, nullptr);
  EXPECT_FLOAT_EQ(data->AttackCooldown, 2.0f);
  EXPECT_TRUE(data->standStill);
  EXPECT_EQ(boss.actor().m_TurnUpdates, turns);
  // The new cooldown is again 2, now outside a window of 0, so the flag set by the first attack
  // has to be cleared.
  behavior.standStillWindow = 0.0f;
  data->AttackCooldown = 0.0f;
  behavior.startAttack(&AIWorld::ai(boss), data, 0.1f);
  EXPECT_FALSE(data->standStill);
  // A second actor on the same description decides for itself: its attack due soon leaves
  // the first boss moving.
  Combatant second = world.makeBoss("nanomonster2");
  auto& other = BossWorld::startBoss<BossAIBehaviorNanoMonsterData>(second, behavior);
  other.setTarget(attacker.get(), true);
  behavior.standStillWindow = 3.0f;
  other.AttackCooldown = 0.0f;
  behavior.startAttack(&AIWorld::ai(second), &other, 0.1f);
  EXPECT_TRUE(other.standStill);
  EXPECT_FALSE(data->standStill);
  // The fixture's destructor stops only its own boss, so this one has to be stopped before it
  // leaves scope.
  AIWorld::ai(second).stopBehavior();
}

TEST_F(BossNanoMonster, StandStillWindowIsListedOnlyWithStrikeIntervalTracking)
{
  PropertyList plain;
  behavior.setBehaviorFlags(0u);
  behavior.addPropertiesToList(plain);
  PropertyList tracking;
  behavior.setBehaviorFlags(Vantrel::SkillBasedFlags::kTrackTargetDuringStrikeInterval);
  behavior.addPropertiesToList(tracking);
  auto lists = [](const PropertyList& p_List) {
    for (const auto& entry : p_List)
      if (entry.property->getName() == Name32(0x2A7F2A88u))
        return true;
    return false;
  };
  EXPECT_FALSE(lists(plain));
  EXPECT_TRUE(lists(tracking));
  // The value arrives as text under the same name that the list was searched for, and must end up
  // in the field as a number.
  EXPECT_TRUE(behavior.setPropertyValue(Name32(0x2A7F2A88u), "0.5"));
  EXPECT_FLOAT_EQ(behavior.standStillWindow, 0.5f);
}
} // namespace VTAITest
