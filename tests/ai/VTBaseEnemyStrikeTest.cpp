// The strike decision of the attack state frame by frame: the AI group's permission, the
// off-screen camera check, and the one-second postponement when nothing can be struck.

#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "VTBaseEnemyTestWorld.h"
#include "VTCombatHelper.h"

namespace VTBaseEnemyTest
{
namespace
{
class EnemyStrike : public EnemyWorld
{
protected:
  void SetUp() override
  {
    EnemyWorld::SetUp();
    SkillManager::getInstance()->addSkill(&m_Slash);
    auto* entry = static_cast<Vantrel::AIBehaviorSkillEntryDesc*>(m_Desc.SkillEntry.addElementDesc());
    entry->SkillName = m_Slash.getName();
    entry->SkillProbability = 1.0f;
    player->setWorldPosition(glm::vec3(0.0f, 0.0f, 200.0f));
  }
  void TearDown() override
  {
    LevelManager::getInstance()->getMainLevel()->setActiveCamera(nullptr);
    EnemyWorld::TearDown();
  }

  Enemy& attackingEnemy()
  {
    Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
    settle(enemy);
    hitBy(enemy, player.get());
    EXPECT_EQ(enemy.state(), eEnemyState::Attack);
    return enemy;
  }

  Skill m_Slash{Name32("enemy_slash")};
};
} // namespace

TEST_F(EnemyStrike, GroupMayHoldTheStrikeBack)
{
  for (const bool refused : {false, true})
  {
    SCOPED_TRACE(refused ? "refused" : "allowed");
    Enemy& enemy = attackingEnemy();
    GroupAIController* group = AIGroupBehaviorManager::getInstance()->createGroup(Name32(refused ? "g1" : "g2"), 4u);
    group->registerMember(enemy.get(), &enemy.data());
    enemy.data().m_GroupController = group;
    if (refused)
      group->m_RefusedSkills.push_back(m_Slash.getName());
    step();
    EXPECT_EQ(group->m_SkillQueries, 1u);
    EXPECT_EQ(enemy.actor().getSkillActivations().size(), refused ? 0u : 1u);
    if (refused)
    {
      // A random part of the strike interval (1 s) counts as waited.
      EXPECT_GE(enemy.data().m_StrikeTimer, 0.0f);
      EXPECT_LE(enemy.data().m_StrikeTimer, 1.0f);
      EXPECT_EQ(enemy.state(), eEnemyState::Attack);
    }
    enemy.ai().stopBehavior();
  }
}

TEST_F(EnemyStrike, OffScreenStrikePointHoldsTheStrike)
{
  Ptr<GameObject> camera(new GameObject(Name32("camera")));
  camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
  const glm::quat lookingAlongZ(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::quat lookingBack = glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
  const struct
  {
    const char* name;
    bool activeCamera;
    glm::quat cameraOrientation;
    int checkDistance;
    bool strikes;
  } cases[] = {
      {"seen by the camera", true, lookingAlongZ, 100, true},
      {"camera looks away", true, lookingBack, 100, false},
      {"check switched off", true, lookingBack, -1, true},
      {"no active camera", false, lookingBack, 100, true},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    m_Desc.OffscreenCheckDistance = test.checkDistance;
    m_Behavior.reset();
    camera->setWorldPosition(glm::vec3(0.0f, 0.0f, -500.0f));
    camera->setWorldOrientation(test.cameraOrientation);
    LevelManager::getInstance()->getMainLevel()->setActiveCamera(test.activeCamera ? camera.get() : nullptr);
    Enemy& enemy = attackingEnemy();
    for (int frame = 0; frame < 5; ++frame)
      step();
    EXPECT_EQ(enemy.actor().getSkillActivations().empty(), !test.strikes);
    if (!test.strikes)
    {
      EXPECT_EQ(enemy.actor().getFollowTarget(), player.get()) << "keeps following while held back";
    }
    TearDown();
    SetUp();
  }
}

// The strike takes only a skill the target is far enough for, that is not cooling down, whose
// aim cone holds the target, and, where the behaviour asks for it, a target in sight.
TEST_F(EnemyStrike, GameCoreLetterTheStrikeSkillMustReachAimAndBeReady)
{
  const struct
  {
    const char* name;
    float minimumDistance;
    bool coolingDown;
    bool aimedAway;
    bool outOfSight;
    bool strikes;
  } cases[] = {
      {"ready", 0.0f, false, false, false, true},
      {"the target is closer than the skill's minimum", 300.0f, false, false, false, false},
      {"the skill cools down", 0.0f, true, false, false, false},
      {"the aim cone points elsewhere", 0.0f, false, true, false, false},
      {"the target is out of sight", 0.0f, false, false, true, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_Slash.m_TargetDistanceMin = c.minimumDistance;
    m_Slash.m_AimConeAngle = 0.3f;
    // An aim offset of a full turn leaves the axis pointing backwards at half of it.
    m_Slash.m_AimOffsetAngle = c.aimedAway ? glm::two_pi<float>() : 0.0f;
    m_Desc.BehaviorFlags |= Vantrel::SkillBasedFlags::kLineOfSightCheckWhenChoosingSkill;
    m_Behavior.reset();
    GameObject::ms_LineOfSightTest = [&c](const glm::vec3&, const glm::vec3&, GameObject**) { return !c.outOfSight; };
    Enemy& enemy = attackingEnemy();
    SkillManager::getInstance()->setOnCooldown(enemy.get()->getName(), m_Slash.getName(), c.coolingDown);
    step();
    EXPECT_EQ(enemy.actor().getSkillActivations().size(), c.strikes ? 1u : 0u);
    SkillManager::getInstance()->setOnCooldown(enemy.get()->getName(), m_Slash.getName(), false);
    m_Slash.m_TargetDistanceMin = 0.0f;
    m_Slash.m_AimConeAngle = 0.0f;
    m_Slash.m_AimOffsetAngle = 0.0f;
    TearDown();
    SetUp();
  }
}

TEST_F(EnemyStrike, NothingToStrikeCloseByPostponesBySecond)
{
  m_Desc.SkillEntry.clear();
  m_Desc.BehaviorFlags |= Vantrel::SkillBasedFlags::kTrackTargetDuringStrikeInterval;
  m_Desc.FollowDistance = 300.0f;
  m_Desc.MaxStrikeDistance = 400.0f;
  Enemy& enemy = attackingEnemy();
  step();
  EXPECT_TRUE(enemy.actor().getSkillActivations().empty());
  EXPECT_EQ(enemy.data().m_TimeToNextStrike, 1.0f);
  EXPECT_EQ(enemy.data().m_StrikeTimer, 0.0f);
  // The next frames circle the target while the second runs.
  step();
  EXPECT_TRUE(enemy.data().m_WaitingForStrike);
}
} // namespace VTBaseEnemyTest

namespace VTBaseEnemyTest
{
// A strike the player blocks sends the attacker back to a full strike interval; a drain that
// leaves it without stamina ends the block before that.
TEST_F(EnemyStrike, BlockedStrikeWaitsAFullStrikeInterval)
{
  struct Case
  {
    const char* label;
    int32_t reactionType;
    int32_t stamina;
    int32_t result;
    bool reset;
  };
  const Case cases[] = {{"plain block", 7, 100, 0, true}, {"drained to nothing", 8, 0, 14, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    Enemy& enemy = attackingEnemy();
    enemy.data().strikeDelay = -1.0f;
    enemy.stats().setStaminaAbsolute(c.stamina);
    SkillInstance strike(&m_Slash, enemy.get());
    GameMessage message;
    SkillMessageReactionData reaction;
    reaction.reactionType = c.reactionType;
    Vantrel::CombatHelper::CombatantComponents attacker = Vantrel::CombatHelper::CombatantComponents::of(enemy.get());
    Vantrel::CombatHelper::CombatantComponents defender = Vantrel::CombatHelper::CombatantComponents::of(player.get());
    EXPECT_EQ(Vantrel::CombatHelper::processBlockedHitMessage(&message, &strike, attacker, defender, reaction), c.result);
    EXPECT_FLOAT_EQ(enemy.data().strikeDelay,
                    c.reset ? behavior().getStrikeIntervalMax(&enemy.ai(), &enemy.data()) : -1.0f);
  }
}
} // namespace VTBaseEnemyTest

namespace VTBaseEnemyTest
{
// A target forced by name (the data's override enemy) takes over from the one the enemy fights
// as soon as it can be found: the strike goes to it, and an enemy that does not follow its
// target turns to face it as it strikes. A name nobody has leaves the fight as it was.
TEST_F(EnemyStrike, AForcedTargetTakesOverTheStrikeWhichFacesIt)
{
  struct Case
  {
    const char* label;
    const char* forced;
    bool decoyStruck;
  };
  const Case cases[] = {{"a decoy is forced", "decoy", true}, {"nobody of that name", "nobody", false}};
  m_Desc.BehaviorFlags &= ~Vantrel::SkillBasedFlags::kFollowTarget;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    Ptr<GameObject> decoy = makeCharacter("decoy", glm::vec3(200.0f, 0.0f, 0.0f), 1u);
    Enemy& enemy = attackingEnemy();
    enemy.data().setCurrentOverrideEnemy(Name32(c.forced));
    step();
    GameObject* expected = c.decoyStruck ? decoy.get() : player.get();
    EXPECT_EQ(enemy.data().getTargetGameObject(), expected);
    ASSERT_EQ(enemy.actor().getSkillActivations().size(), 1u);
    EXPECT_EQ(enemy.actor().getSkillActivations().back().target, expected);
    float yaw = 0.0f;
    ASSERT_TRUE(enemy.actor().getYawToFace(expected, yaw, 0u, true));
    EXPECT_NEAR(std::remainder(enemy.actor().getDesiredYaw() - glm::degrees(yaw), 360.0f), 0.0f, 1e-3f);
    enemy.ai().stopBehavior();
    LevelManager::getInstance()->getMainLevel()->removeObject(decoy.get());
  }
}
} // namespace VTBaseEnemyTest

namespace VTBaseEnemyTest
{
// A hit of the player's tells the enemy's group which member the player went for; the group lets
// that member answer with a skill it refuses the others. A hit by anyone else tells it nothing.
TEST_F(EnemyStrike, TheGroupLetsTheMemberThePlayerAttackedAnswer)
{
  struct Case
  {
    const char* label;
    bool byThePlayer;
    bool strikes;
  };
  const Case cases[] = {{"struck by the player", true, true}, {"struck by another", false, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    auto application = std::make_unique<Application>();
    application->setPlayer(0u, player);
    Ptr<GameObject> other = makeCharacter("other", glm::vec3(0.0f, 0.0f, -300.0f), 1u);
    Enemy& enemy = attackingEnemy();
    GroupAIController* group = AIGroupBehaviorManager::getInstance()->createGroup(Name32(c.byThePlayer ? "p1" : "p2"), 4u);
    group->registerMember(enemy.get(), &enemy.data());
    enemy.data().m_GroupController = group;
    group->m_RefusedSkills.push_back(m_Slash.getName());
    hitBy(enemy, c.byThePlayer ? player.get() : other.get());
    EXPECT_EQ(group->getLastAttackedByPlayer(), c.byThePlayer ? &enemy.data() : nullptr);
    step();
    EXPECT_EQ(enemy.actor().getSkillActivations().size(), c.strikes ? 1u : 0u);
    // The member leaves while its data still lives: stopping the behaviour frees the data.
    group->unregister(enemy.get(), &enemy.data());
    EXPECT_EQ(group->getLastAttackedByPlayer(), nullptr) << "a member that leaves is forgotten";
    enemy.ai().stopBehavior();
    LevelManager::getInstance()->getMainLevel()->removeObject(other.get());
  }
}
} // namespace VTBaseEnemyTest

namespace VTBaseEnemyTest
{
// The wait between two strikes is the strike interval shortened by the rate at which the
// enemy's combined stats let its attacks come: a two-second interval lasts one second at twice
// the rate and four at half of it. Frames of a tenth of a second count the wait.
TEST_F(EnemyStrike, TheStrikeWaitFollowsTheCombinedAttackRate)
{
  struct Case
  {
    const char* label;
    float rate;
    int32_t frames;
  };
  const Case cases[] = {{"the plain rate", 1.0f, 20}, {"twice the rate", 2.0f, 10}, {"half the rate", 0.5f, 40}};
  m_Desc.StrikeIntervalMax = 2.0f;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    Enemy& enemy = attackingEnemy();
    enemy.stats().m_CombinedAttackRate = c.rate;
    step();
    ASSERT_EQ(enemy.actor().getSkillActivations().size(), 1u) << "the first strike comes at once";
    int32_t frames = 0;
    while (enemy.actor().getSkillActivations().size() == 1u && frames < 60)
    {
      step();
      ++frames;
    }
    EXPECT_NEAR(frames, c.frames, 1) << "frames from the first strike to the second";
    enemy.ai().stopBehavior();
  }
}
} // namespace VTBaseEnemyTest
