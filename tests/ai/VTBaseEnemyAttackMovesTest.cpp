// What the attack state does around its strikes: the behaviour's camera settings while the
// player is locked onto the striking enemy, the walk away after a strike, and the step back of
// a team member that stands too close to the target.

#include "TesselCoreApplication.h"
#include "TesselCoreInterpolator.h"
#include "VTBaseEnemyTestWorld.h"

#include <algorithm>

namespace VTBaseEnemyTest
{
namespace
{
const Name32 kAttackFov("fov");
const Name32 kAttackAllSkills(0x302FFAE1u);

std::vector<Name32> attackMoveNames(std::initializer_list<const char*> p_Names)
{
  std::vector<Name32> result;
  for (const char* name : p_Names)
    result.push_back(Name32(name));
  return result;
}

class AttackMoves : public EnemyWorld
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

  Enemy& attackingEnemy(const char* p_Name, const glm::vec3& p_Position)
  {
    Enemy& enemy = spawnEnemy(p_Name, p_Position);
    settle(enemy);
    hitBy(enemy, player.get());
    EXPECT_EQ(enemy.state(), eEnemyState::Attack);
    return enemy;
  }

  // One frame of the game: the AI, then the actors move as the application moves them.
  void frame(float p_Seconds = 0.1f)
  {
    step(p_Seconds);
    for (Enemy& enemy : m_Enemies)
      enemy.actor().updateMovement(p_Seconds);
  }

  // The enemy's desired yaw is the one that faces the player.
  void expectTurnsToFaceThePlayer(Enemy& p_Enemy)
  {
    float facing = 0.0f;
    ASSERT_TRUE(p_Enemy.actor().getYawToFace(player.get(), facing, 0u, true));
    const float off = std::fmod(std::fabs(p_Enemy.actor().getDesiredYaw() - glm::degrees(facing)), 360.0f);
    EXPECT_LT(std::min(off, 360.0f - off), 1e-3f) << "it turns to face the target";
  }

  Skill m_Slash{Name32("enemy_slash")};
};
} // namespace

// The player's camera takes the setting the behaviour lists for a lock on the enemy's head
// while the enemy's strike runs, and only while the player is locked on.
TEST_F(AttackMoves, GameCoreLetterAStrikeTakesTheCameraSettingWhileThePlayerIsLockedOn)
{
  const struct
  {
    const char* name;
    bool lockedOn;
    float fov;
  } cases[] = {
      {"locked onto the enemy's head", true, 40.0f},
      {"not locked on", false, 60.0f},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    auto application = std::make_unique<Application>();
    application->setPlayer(0u, player);
    // The game's third-person camera is in the level before the enemy starts.
    Ptr<GameObject> camera(new GameObject(Name32("thirdPersonCamera")));
    camera->addDynamicValue(kAttackFov, Tessel::Foundation::NonRTTIAny(60.0f, Name32::Blank));
    LevelManager::getInstance()->getMainLevel()->addObject(camera);
    auto* setting =
        static_cast<Vantrel::CustomCameraSettingEntryDesc*>(m_Desc.CustomCameraSettingEntry.addElementDesc());
    setting->LockedNameAsChild = Name32("head");
    setting->SkillName = kAttackAllSkills;
    setting->SkillTimePosition = glm::vec2(0.0f, -1.0f);
    setting->CameraPropertyName = kAttackFov;
    setting->Value = Tessel::Foundation::NonRTTIAny(40.0f, Name32::Blank);
    setting->InterpolationTime = 1.0f;
    m_Behavior.reset();
    Enemy& enemy = attackingEnemy("enemy", glm::vec3(0.0f));
    Ptr<GameObject> head(new GameObject(Name32("head")));
    enemy.get()->addChild(head);
    player->findComponent<ActorControllerComponent>()->m_LookAtTarget = c.lockedOn ? head.get() : nullptr;
    step();
    ASSERT_EQ(enemy.actor().getSkillActivations().size(), 1u) << "the enemy strikes";
    InterpolatorManager::getInstance()->update(1.0f);
    EXPECT_EQ(camera->getAny(kAttackFov).getValue<float>(), c.fov);
    camera->stopAnimatingProperty(kAttackFov);
    InterpolatorManager::getInstance()->update(0.0f);
    application.reset();
    TearDown();
    SetUp();
  }
}

// With roaming after each attack the enemy, once its strike lets it act again, walks off to a
// point about the target (between its strike distances) and strikes again only after the roam.
// It walks to that point whatever the offset's draws are: a near goal is reached and held, it
// does not close in on its target again before the roam is over.
TEST_F(AttackMoves, GameCoreLetterAfterAStrikeTheEnemyWalksOffAndWaitsOutTheRoam)
{
  // Draws taken from the behaviours' generator before the fight, so that each case roams
  // to another offset (near goals and far ones).
  for (const int drawsBefore : {0, 1, 2, 3, 4, 5})
  {
    SCOPED_TRACE(testing::Message() << drawsBefore << " draws before the fight");
    m_Desc.BehaviorFlags |= Vantrel::SkillBasedFlags::kRoamAfterEachAttack;
    m_Desc.MinStrikeDistance = 100.0f;
    m_Desc.MaxStrikeDistance = 600.0f;
    m_Desc.RoamingSpeed = 300.0f;
    m_Behavior.reset();
    for (int i = 0; i < drawsBefore; ++i)
      Vantrel::SkillBasedAIBehavior::randomUnit();
    Enemy& enemy = attackingEnemy("enemy", glm::vec3(0.0f));
    step();
    ASSERT_EQ(enemy.actor().getSkillActivations().size(), 1u) << "the enemy strikes";
    const auto& requests = enemy.actor().m_MoveAwayRequests;
    for (int i = 0; i < 60 && requests.empty(); ++i)
      frame();
    ASSERT_EQ(requests.size(), 1u) << "the enemy walks off after its strike";
    const auto request = requests.front();
    EXPECT_EQ(request.from, player.get());
    EXPECT_FLOAT_EQ(request.minDistance, 420.0f);
    EXPECT_FLOAT_EQ(request.maxDistance, 540.0f);
    EXPECT_FLOAT_EQ(request.speed, 300.0f);
    EXPECT_TRUE(request.run);
    EXPECT_TRUE(request.faceObject);
    EXPECT_LE(std::fabs(request.offset.x), 250.0f);
    EXPECT_LE(std::fabs(request.offset.z), 250.0f);
    EXPECT_EQ(request.offset.y, 0.0f);
    // The goal lies beyond the enemy seen from the player, at the middle of the two distances,
    // moved by the offset (the test level has no navigation mesh to snap it to).
    const glm::vec3 expectedGoal = player->getWorldPosition() + glm::vec3(0.0f, 0.0f, -480.0f) + request.offset;
    EXPECT_LT(glm::distance(request.goal, expectedGoal), 1e-3f);
    const size_t strikes = enemy.actor().getSkillActivations().size();
    const float startDistance = glm::distance(enemy.get()->getWorldPosition(), request.goal);
    // The roam's wait (0.9 s) holds the strikes while the enemy walks; the walk never turns
    // back toward the target.
    float distance = startDistance;
    for (int i = 0; i < 8; ++i)
    {
      frame();
      const float now = glm::distance(enemy.get()->getWorldPosition(), request.goal);
      EXPECT_LE(now, distance + 1e-3f) << "frame " << i << ": it keeps to the roam's goal";
      distance = now;
    }
    EXPECT_EQ(enemy.actor().getSkillActivations().size(), strikes);
    EXPECT_LE(distance, std::max(enemy.actor().m_ArrivalRadius, startDistance - 150.0f))
        << "it walked to the roam's goal";
    TearDown();
    SetUp();
  }
}

// A strike falls due while the enemy is still turning on a walk (here away from the target,
// which stands in front of it): it turns to the target first and strikes only once it faces
// it. Standing, it strikes at once.
TEST_F(AttackMoves, GameCoreLetterAnEnemyStillTurningOnAWalkTurnsToTheTargetBeforeItStrikes)
{
  m_Desc.MinStrikeDistance = 100.0f;
  for (const bool walking : {true, false})
  {
    SCOPED_TRACE(walking ? "turning on a walk" : "standing");
    Enemy& enemy = attackingEnemy("enemy", glm::vec3(0.0f));
    if (walking)
    {
      // The walk behind the enemy has begun to turn it round.
      enemy.actor().moveTo(glm::vec3(0.0f, 0.0f, -500.0f), 200.0f, false, -1.0f);
      enemy.actor().updateMovement(0.05f);
      ASSERT_TRUE(enemy.actor().isTurning(glm::radians(30.0f)));
    }
    step();
    EXPECT_EQ(enemy.actor().getSkillActivations().size(), walking ? 0u : 1u);
    if (walking)
      expectTurnsToFaceThePlayer(enemy);
    TearDown();
    SetUp();
  }
}

// A target beyond the strike distance is chased: followed where the behaviour follows its
// target, faced otherwise.
TEST_F(AttackMoves, GameCoreLetterATargetOutOfReachIsFollowedOrFaced)
{
  for (const bool follows : {true, false})
  {
    SCOPED_TRACE(follows ? "follows its target" : "does not follow");
    if (follows)
      m_Desc.BehaviorFlags |= Vantrel::SkillBasedFlags::kFollowTarget;
    else
      m_Desc.BehaviorFlags &= ~Vantrel::SkillBasedFlags::kFollowTarget;
    m_Desc.MaxStrikeDistance = 400.0f;
    m_Behavior.reset();
    player->setWorldPosition(glm::vec3(800.0f, 0.0f, 0.0f));
    Enemy& enemy = attackingEnemy("enemy", glm::vec3(0.0f));
    enemy.get()->setWorldOrientation(glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
    step();
    EXPECT_TRUE(enemy.actor().getSkillActivations().empty());
    EXPECT_GT(enemy.data().chaseTimer, 0.0f);
    EXPECT_EQ(enemy.actor().getFollowTarget(), follows ? player.get() : nullptr);
    if (!follows)
      expectTurnsToFaceThePlayer(enemy);
    TearDown();
    SetUp();
  }
}

// A team member between a tenth and four fifths of its team follow distance from the target
// steps back facing it, where its body has a walk backwards of its own.
TEST_F(AttackMoves, GameCoreLetterATeamMemberTooCloseStepsBackFacingTheTarget)
{
  const std::vector<Name32> eightWay =
      attackMoveNames({"move_f", "move_fr", "move_r", "move_br", "move_b", "move_bl", "move_l", "move_fl"});
  const std::vector<Name32> forwardUsedBackwards =
      attackMoveNames({"move_f", "move_fr", "move_r", "move_br", "move_f", "move_bl", "move_l", "move_fl"});
  const struct
  {
    const char* name;
    std::vector<Name32> moves;
    float distance;
    bool backsOff;
  } cases[] = {
      {"too close, walks backwards", eightWay, 300.0f, true},
      {"too close, no walk backwards", forwardUsedBackwards, 300.0f, false},
      {"far enough", eightWay, 450.0f, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_Desc.SkillEntry.clear();
    m_Desc.BehaviorFlags |= Vantrel::SkillBasedFlags::kCanTeamUpOtherEnemies |
                            Vantrel::SkillBasedFlags::kTrackTargetDuringStrikeInterval;
    m_Desc.AllowedTrackingDirections = 4u | 8u;
    m_Desc.TrackingSpeed = 200.0f;
    m_Behavior.reset();
    const glm::vec3 target = player->getWorldPosition();
    Enemy& near = attackingEnemy("near", target - glm::vec3(0.0f, 0.0f, c.distance));
    Enemy& other = attackingEnemy("other", target + glm::vec3(600.0f, 0.0f, 0.0f));
    near.data().setTeamFollowDistance(500.0f);
    auto* skeleton = new SkeletalAnimationComponent();
    near.get()->addComponent(Ptr<GameObjectComponent>(skeleton));
    skeleton->m_AnimationGroups.push_back({Name32("none"), c.moves});
    for (int i = 0; i < 4; ++i)
      step();
    ASSERT_FALSE(near.data().teamMembers.empty()) << "the two fight one target as a team";
    ASSERT_EQ(near.data().teamMembers.front(), &other.data());
    EXPECT_EQ(near.data().moveDirection == glm::vec3(0.0f, 0.0f, 1.0f), c.backsOff);
    if (!c.backsOff)
    {
      TearDown();
      SetUp();
      continue;
    }
    EXPECT_EQ(near.actor().getActorState(), 1u);
    EXPECT_NEAR(near.actor().getMoveDirection().z, -1.0f, 1e-4f) << "away from the target";
    EXPECT_FLOAT_EQ(near.actor().getDesiredSpeed(), 200.0f);
    const float before = glm::distance(near.get()->getWorldPosition(), target);
    for (int i = 0; i < 3; ++i)
      frame();
    EXPECT_GT(glm::distance(near.get()->getWorldPosition(), target), before + 40.0f);
    TearDown();
    SetUp();
  }
}
} // namespace VTBaseEnemyTest
