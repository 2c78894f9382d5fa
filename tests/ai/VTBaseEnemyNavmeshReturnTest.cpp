// Getting back onto the navigation mesh: the walk under way and the look go to the mesh point,
// and a plunge that starts meanwhile hands the enemy back to its fight. A target out of reach
// of the graph leaves the fighting enemy standing idle, looking at what it followed.

#include "VTBaseEnemyTestWorld.h"

#include "TesselCoreCharacterControllerComponent.h"

namespace VTBaseEnemyTest
{
TEST_F(EnemyWorld, GameCoreLetterOffTheMeshTheWalkAndTheLookTurnToTheMeshPoint)
{
  PathFinder::getInstance()->addNode(glm::vec3(0.0f), 200.0f);
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  // Following the player on a walk that has taken it off the mesh.
  enemy.actor().setFollowTarget(player.get());
  enemy.get()->setWorldPosition(glm::vec3(500.0f, 0.0f, 0.0f));
  enemy.actor().moveTo(glm::vec3(900.0f, 0.0f, 0.0f), 200.0f, false, -1.0f);
  ASSERT_TRUE(enemy.actor().hasPathFollowing());
  ASSERT_TRUE(behavior().returnToNavmeshIfNeeded(&enemy.data(), &enemy.ai()));
  EXPECT_EQ(enemy.state(), eEnemyState::ReturnToValidNavmesh);
  EXPECT_EQ(enemy.actor().m_PathFollowing.goal, enemy.data().validNavmeshPoint);
  EXPECT_EQ(enemy.actor().getRequestedLookAtTargetName(), player->getName());
}

// The fight asks for the way back when the walk's path no longer holds, or, on no walk, when
// the actor's own movement ended a frame off the mesh (movement mode 9) whatever state it is in.
TEST_F(EnemyWorld, GameCoreLetterTheFightTakesAWalkOrAMoveThatLeftTheMeshBackToIt)
{
  PathFinder::getInstance()->addNode(glm::vec3(0.0f), 400.0f);
  enum class How
  {
    WalkHolds,
    WalkPushedOff,
    OwnMoveEndsOff,
    OwnMoveStaysOn
  };
  const struct
  {
    const char* name;
    How how;
    eEnemyState expected;
  } cases[] = {
      {"a walk on the mesh", How::WalkHolds, eEnemyState::Attack},
      {"a walk pushed off the mesh", How::WalkPushedOff, eEnemyState::ReturnToValidNavmesh},
      {"its own move ends off the mesh", How::OwnMoveEndsOff, eEnemyState::ReturnToValidNavmesh},
      {"its own move stays on the mesh", How::OwnMoveStaysOn, eEnemyState::Attack},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Enemy& enemy = spawnEnemy(c.name, glm::vec3(0.0f));
    settle(enemy);
    hitBy(enemy, player.get());
    ASSERT_EQ(enemy.state(), eEnemyState::Attack);
    ActorControllerComponent& actor = enemy.actor();
    switch (c.how)
    {
    case How::WalkHolds:
    case How::WalkPushedOff:
      actor.moveTo(glm::vec3(0.0f, 0.0f, 300.0f), 200.0f, false, -1.0f);
      if (c.how == How::WalkPushedOff)
        enemy.get()->setWorldPosition(glm::vec3(600.0f, 0.0f, 0.0f));
      ASSERT_TRUE(actor.hasPathFollowing());
      break;
    case How::OwnMoveEndsOff:
    case How::OwnMoveStaysOn:
      // A walk in its own frame: the actor is walking (not standing) while it moves.
      actor.setMoveDirection(glm::vec3(0.0f, 0.0f, 1.0f), c.how == How::OwnMoveEndsOff ? 600.0f : 100.0f, 0);
      LevelManager::getInstance()->getMainLevel()->updateActors(1.0f);
      ASSERT_NE(actor.getActorState(), 0u);
      ASSERT_FALSE(actor.hasPathFollowing());
      break;
    }
    behavior().handleStateAttack(&enemy.ai(), &enemy.data(), 0.1f, true);
    EXPECT_EQ(enemy.state(), c.expected);
    if (c.expected == eEnemyState::ReturnToValidNavmesh)
    {
      const glm::vec3 point = enemy.data().validNavmeshPoint;
      EXPECT_TRUE(PathFinder::getInstance()->isOnNavmesh(point));
      // The walk under way, if any, goes straight for the mesh point: no path starts off the mesh.
      const glm::vec3 from = enemy.get()->getWorldPosition();
      PathFinder::getInstance()->processRequests();
      LevelManager::getInstance()->getMainLevel()->updateActors(0.1f);
      const glm::vec3 to = enemy.get()->getWorldPosition();
      if (c.how == How::WalkPushedOff)
      {
        EXPECT_LT(glm::distance(to, point), glm::distance(from, point));
        EXPECT_NEAR(glm::length(glm::cross(to - from, point - from)), 0.0f, 1e-2f);
      }
    }
    enemy.ai().stopBehavior();
  }
}

// Ground of a type the actor's data does not allow counts as off its mesh: the enemy is sent to
// the nearest ground it may walk, its body's width inside; ground it may walk keeps it on.
TEST_F(EnemyWorld, GameCoreLetterGroundItMayNotWalkSendsTheEnemyToTheNearestGroundItMay)
{
  PathFinder* finder = PathFinder::getInstance();
  const uint32_t water = finder->addNode(glm::vec3(0.0f), 400.0f, 2u);
  const uint32_t floor = finder->addNode(glm::vec3(1000.0f, 0.0f, 0.0f), 400.0f, 1u);
  finder->link(water, floor);
  const struct
  {
    const char* name;
    const char* allowance;
    eEnemyState expected;
  } cases[] = {
      {"floor only", "1", eEnemyState::ReturnToValidNavmesh},
      {"floor and water", "3", eEnemyState::Route},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_Log.clear();
    Enemy& enemy = spawnEnemy(c.name, glm::vec3(0.0f));
    auto* body = new CharacterControllerComponent();
    body->m_CapsuleRadius = 40.0f;
    enemy.get()->addComponent(Ptr<GameObjectComponent>(body));
    // As a level's settings give it: through the actor controller's published property.
    ASSERT_TRUE(enemy.actor().setPropertyValue(Name32("AllowanceGroundType"), c.allowance));
    Route* route = RouteManager::getInstance()->createRoute(Name32(c.name));
    route->addWaypoint(glm::vec3(0.0f, 0.0f, 300.0f));
    enemy.data().m_Route = route;
    behavior().changeState(&enemy.data(), eEnemyState::Route, &enemy.ai());
    step();
    step();
    EXPECT_EQ(enemy.state(), c.expected);
    if (c.expected == eEnemyState::ReturnToValidNavmesh)
    {
      EXPECT_EQ(countLog("We are out!!!!!"), 1u);
      const glm::vec3 point = enemy.data().validNavmeshPoint;
      EXPECT_EQ(finder->getGroundTypeIndex(point), 1u);
      EXPECT_NEAR(point.x, 640.0f, 1e-3f);
      EXPECT_NEAR(point.z, 0.0f, 1e-3f);
    }
    else
    {
      EXPECT_EQ(countLog("We are out!!!!!"), 0u);
    }
    enemy.ai().stopBehavior();
  }
}

TEST_F(EnemyWorld, GameCoreLetterAPlungeOnTheWayBackToTheMeshResumesTheFight)
{
  PathFinder::getInstance()->addNode(glm::vec3(0.0f), 200.0f);
  Skill plunge(Name32("enemy_plunge"));
  Skill other(Name32("enemy_other"));
  SkillManager::getInstance()->addSkill(&plunge);
  SkillManager::getInstance()->addSkill(&other);
  const struct
  {
    const char* name;
    Skill* running;
    eEnemyState expected;
  } cases[] = {
      {"plunging", &plunge, eEnemyState::Attack},
      {"another skill", &other, eEnemyState::ReturnToValidNavmesh},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Enemy& enemy = spawnEnemy(c.name, glm::vec3(0.0f));
    enemy.data().setPlungeAttackSkill(plunge.getName());
    settle(enemy);
    hitBy(enemy, player.get());
    ASSERT_EQ(enemy.state(), eEnemyState::Attack);
    enemy.get()->setWorldPosition(glm::vec3(500.0f, 0.0f, 0.0f));
    ASSERT_TRUE(behavior().returnToNavmeshIfNeeded(&enemy.data(), &enemy.ai()));
    enemy.actor().activateSkill(c.running, true, Name32::Blank, 0u, Name32::Blank, 1.0f, 1.0f, nullptr);
    step();
    EXPECT_EQ(enemy.state(), c.expected);
    enemy.ai().stopBehavior();
  }
}
TEST_F(EnemyWorld, GameCoreLetterAnUnreachableTargetLeavesTheEnemyIdleLookingAtIt)
{
  // Two separate pieces of graph: the enemy stands on one, the player on the other.
  PathFinder* finder = PathFinder::getInstance();
  finder->addNode(glm::vec3(0.0f), 300.0f);
  finder->addNode(glm::vec3(0.0f, 0.0f, 2000.0f), 300.0f);
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  auto* skeleton = new SkeletalAnimationComponent();
  enemy.get()->addComponent(Ptr<GameObjectComponent>(skeleton));
  settle(enemy);
  hitBy(enemy, player.get());
  ASSERT_EQ(enemy.state(), eEnemyState::Attack);
  for (int i = 0; i < 30 && enemy.state() == eEnemyState::Attack; ++i)
    step();
  ASSERT_EQ(enemy.state(), eEnemyState::TargetUnreachable);
  const auto& requests = skeleton->getAnimationSystem().getRequests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().animation, Name32("idle"));
  EXPECT_EQ(enemy.actor().getRequestedLookAtTargetName(), player->getName());
}
} // namespace VTBaseEnemyTest
