// An enemy that cannot strike a target it does not see: arming the switch to following, the
// five seconds before the body goes after the target, leaving that mode once the target is
// seen again; and giving up on an unreachable target after the unreachable-state timeout.

#include "VTBaseEnemyTestWorld.h"

namespace VTBaseEnemyTest
{
namespace
{
// Puts an enemy into a fight with a player it cannot see, then steps the world and checks the
// follow flags, follow mode and state that result. The wall flag drives the installed
// line-of-sight test, so a test opens or blocks the view by changing one member. Tests that loop
// over cases call TearDown and SetUp themselves to rebuild the world. That does not touch the wall
// flag, so a loop that changes it has to set it on each pass.
class LostSight : public EnemyWorld
{
protected:
  void SetUp() override
  {
    EnemyWorld::SetUp();
    // No following of its own: the body only follows when the lost-sight switch says so.
    m_Desc.BehaviorFlags = 0u;
    player->setWorldPosition(glm::vec3(0.0f, 0.0f, 150.0f));
    // The callback reads the wall flag through the fixture on each call, so a change in mid-test
    // counts from the next sight check.
    GameObject::ms_LineOfSightTest = [this](const glm::vec3&, const glm::vec3&, GameObject**) { return !m_Wall; };
  }

  // Returns an enemy already in Attack. The bit for seeing the current enemy is added here, so a
  // test that wants it absent must clear it afterwards. The state check is an EXPECT because a
  // fatal ASSERT cannot be used in a function that returns a value.
  Enemy& attackingEnemy()
  {
    Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
    settle(enemy);
    enemy.data().setActionMask(enemy.data().getAllowedActions() | Vantrel::eEnemyAction::kCanSeeCurrentEnemy);
    hitBy(enemy, player.get());
    EXPECT_EQ(enemy.state(), eEnemyState::Attack);
    return enemy;
  }

  bool m_Wall = true;
};
} // namespace

TEST_F(LostSight, StrikeDueWithoutSightArmsTheSwitchUnlessItCanStrike)
{
  Skill slash(Name32("enemy_slash"));
  const struct
  {
    const char* name;
    bool hasSkill;
    // Goes to the actor's own visibility flag and is separate from the line-of-sight test, which
    // the wall blocks in all four rows.
    bool followTargetSeen;
    bool watchesTarget;
    bool armed;
  } cases[] = {
      {"unseen, nothing to strike with", false, false, true, true},
      {"a skill to strike with", true, false, true, false},
      {"the follow target is seen", false, true, true, false},
      {"not watching the target", false, false, false, false},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    if (test.hasSkill)
    {
      SkillManager::getInstance()->addSkill(&slash);
      auto* entry = static_cast<Vantrel::AIBehaviorSkillEntryDesc*>(m_Desc.SkillEntry.addElementDesc());
      entry->SkillName = slash.getName();
      entry->SkillProbability = 1.0f;
    }
    m_Behavior.reset();
    Enemy& enemy = attackingEnemy();
    if (!test.watchesTarget)
      enemy.data().setActionMask(enemy.data().getAllowedActions() & ~Vantrel::eEnemyAction::kCanSeeCurrentEnemy);
    // The skill row starts from a non-zero count, otherwise the zero expected after the step would
    // prove nothing.
    enemy.data().lostSightFollowTimer = test.hasSkill ? 1.0f : 0.0f;
    enemy.actor().m_FollowTargetVisible = test.followTargetSeen;
    step();
    EXPECT_EQ(enemy.data().lostSightFollowArmed, test.armed);
    if (test.hasSkill)
    {
      EXPECT_EQ(enemy.data().lostSightFollowTimer, 0.0f) << "a strike disarms the switch and its count";
    }
    // Ending each pass on SetUp leaves a built world for the framework's own TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(LostSight, BodyFollowsAfterFiveSecondsAndStopsOnceTheTargetIsSeen)
{
  Enemy& enemy = attackingEnemy();
  step();
  ASSERT_TRUE(enemy.data().lostSightFollowArmed);
  // These 48 steps must stay short of the five seconds and the four below must pass them, which
  // fits steps of about 0.1 seconds.
  for (int frame = 0; frame < 48; ++frame)
    step();
  EXPECT_FALSE(enemy.data().lostSightFollowActive) << "too early";
  EXPECT_EQ(enemy.actor().m_FollowMode, 0u);
  for (int frame = 0; frame < 4; ++frame)
    step();
  EXPECT_TRUE(enemy.data().lostSightFollowActive);
  EXPECT_FALSE(enemy.data().lostSightFollowArmed);
  EXPECT_EQ(enemy.actor().m_FollowMode, 1u);

  // The body now follows; once it reports the target in sight the mode ends.
  enemy.actor().setFollowTarget(player.get());
  m_Wall = false;
  // The cap turns a mode that does not end into a failed check instead of an endless loop.
  for (int frame = 0; frame < 12 && enemy.data().lostSightFollowActive; ++frame)
    step();
  EXPECT_FALSE(enemy.data().lostSightFollowActive);
  EXPECT_EQ(enemy.actor().m_FollowMode, 0u);
}

TEST_F(LostSight, UnreachableTargetIsGivenUpAfterTheTimeoutOnlyWhenUnseen)
{
  PathFinder* finder = PathFinder::getInstance();
  // The two nodes lie over 4000 units apart and are not linked, so no path leads from the enemy to
  // the player.
  finder->addNode(glm::vec3(0.0f), 300.0f);
  finder->addNode(glm::vec3(3000.0f, 0.0f, 3000.0f), 300.0f);
  m_Desc.UnreachableStateTimeout = 2.0f;
  for (const bool seen : {false, true})
  {
    SCOPED_TRACE(seen ? "seen" : "unseen");
    m_Wall = !seen;
    Enemy& enemy = attackingEnemy();
    player->setWorldPosition(glm::vec3(3000.0f, 0.0f, 3000.0f));
    behavior().changeState(&enemy.data(), eEnemyState::TargetUnreachable, &enemy.ai());
    enemy.actor().setFollowTarget(player.get());
    int framesUntilHome = 0;
    // A timeout of 2.0 seconds takes 20 steps, or 21 if the summed step times fall just short. The
    // seen case runs to the cap of 40, twice the timeout, which rules out a merely late exit.
    while (enemy.state() == eEnemyState::TargetUnreachable && framesUntilHome < 40)
    {
      step();
      ++framesUntilHome;
    }
    if (seen)
    {
      EXPECT_EQ(enemy.state(), eEnemyState::TargetUnreachable) << "a target in sight is waited for";
    }
    else
    {
      EXPECT_EQ(enemy.state(), eEnemyState::ReturnToBase);
      EXPECT_GE(framesUntilHome, 20);
      EXPECT_LE(framesUntilHome, 21);
    }
    TearDown();
    SetUp();
    m_Desc.UnreachableStateTimeout = 2.0f;
    finder->addNode(glm::vec3(0.0f), 300.0f);
    finder->addNode(glm::vec3(3000.0f, 0.0f, 3000.0f), 300.0f);
  }
}

TEST_F(LostSight, UnreachableSequenceHoldsTheEnemyWhileItPlays)
{
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  // The manager is a shared instance, so it is emptied first to make the count of one below belong
  // to this test.
  sequences->clear();
  sequences->addSequence(Name32("seq_unreachable"), Name32::Blank);
  PathFinder::getInstance()->addNode(glm::vec3(0.0f), 300.0f);
  PathFinder::getInstance()->addNode(glm::vec3(3000.0f, 0.0f, 3000.0f), 300.0f);
  m_Desc.UnreachableStateTimeout = 1.0f;
  m_Desc.UnreachableActionSequence = Name32("seq_unreachable");
  Enemy& enemy = attackingEnemy();
  player->setWorldPosition(glm::vec3(3000.0f, 0.0f, 3000.0f));
  behavior().changeState(&enemy.data(), eEnemyState::TargetUnreachable, &enemy.ai());
  enemy.actor().setFollowTarget(player.get());
  // Thirty steps are about three times the 1.0 second timeout, so it is the running sequence that
  // holds the state.
  for (int frame = 0; frame < 30; ++frame)
    step();
  EXPECT_EQ(enemy.state(), eEnemyState::TargetUnreachable);
  ASSERT_EQ(sequences->getInstances().size(), 1u) << "started once, then waited for";
  EXPECT_EQ(sequences->getInstances()[0].getObject(), enemy.get());

  // With the timeout long past, ending the sequence releases the enemy on the next step. The cast
  // is needed because the list is handed out as const.
  sequences->cancelActionSequence(const_cast<TimedActionSequenceInstance*>(&sequences->getInstances()[0]));
  step();
  EXPECT_EQ(enemy.state(), eEnemyState::ReturnToBase);
  sequences->clear();
}
} // namespace VTBaseEnemyTest
