// Getting back onto the navigation mesh: the walk under way and the look go to the mesh point,
// and a plunge that starts meanwhile hands the enemy back to its fight. A target out of reach
// of the graph leaves the fighting enemy standing idle, looking at what it followed.

#include "VTBaseEnemyTestWorld.h"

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
