// The enemy's part in the module's deferred despawn: a pooled enemy without a spawner is
// handed to the module's lists when it has lain dead long enough and when it arrives home.

#include "VTBaseEnemyTestWorld.h"

#include "VTApplicationModule.h"

#include "TesselCoreApplication.h"
#include "TesselCoreSpawnedObjectPool.h"

namespace VTBaseEnemyTest
{
namespace
{
class GameCoreLetterEnemyDespawn : public EnemyWorld
{
protected:
  void SetUp() override
  {
    // The world is set up first and the application with its module is added to it. The tests
    // reach the despawn lists through that module.
    EnemyWorld::SetUp();
    m_Application = new Application();
    m_Module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
    m_Application->setApplicationModule(m_Module);
  }
  void TearDown() override
  {
    // The world goes first, so its enemies are taken down while the module that holds the lists
    // still exists.
    EnemyWorld::TearDown();
    delete m_Application;
  }
  Vantrel::DeferredDespawn& lists() { return m_Module->getDeferredDespawn(); }

  Application* m_Application = nullptr;
  Vantrel::VantrelAppModule* m_Module = nullptr;
};

TEST_F(GameCoreLetterEnemyDespawn, ADeadPooledEnemyWithoutASpawnerJoinsTheUnspawnedList)
{
  // Both enemies lack a creator. Being in the pool is what brings a body into the list; the placed
  // one is left alone.
  const struct
  {
    const char* name;
    bool pooled;
    size_t tracked;
  } kCases[] = {{"pooled_enemy", true, 1u}, {"placed_enemy", false, 0u}};
  for (const auto& c : kCases)
  {
    SCOPED_TRACE(c.name);
    Enemy& enemy = spawnEnemy(c.name, glm::vec3(0.0f));
    if (c.pooled)
      LevelManager::getInstance()->getMainLevel()->getSpawnedObjectPool().adopt(enemy.object);
    const size_t before = lists().getTrackedObjectsB().size();
    enemy.actor().setActorState(Vantrel::EnemyActorState::kDead, Name32::Blank, Name32::Blank);
    // Sets the dead time past the five-second limit directly instead of running fifty frames. The
    // three steps that follow must still add one entry at most.
    enemy.actor().m_StateTime = 5.1f;
    for (int frame = 0; frame < 3; ++frame)
      step();
    ASSERT_EQ(lists().getTrackedObjectsB().size(), before + c.tracked);
    // The list holds the node component and not the game object, so the comparison has to go
    // through the component.
    if (c.tracked != 0u)
      EXPECT_EQ(lists().getTrackedObjectsB().back().getLive(), enemy.get()->findComponent<NodeComponent>());
    // Without a creator the body does not enter the level's own despawn queue, so it is not
    // handled twice.
    EXPECT_TRUE(LevelManager::getInstance()->getMainLevel()->getQueuedDespawns().empty());
  }
}

TEST_F(GameCoreLetterEnemyDespawn, APooledEnemyHomeWithoutASpawnerIsListedOnceAndLosesTheFlag)
{
  Enemy& enemy = spawnEnemy("pooled_enemy", glm::vec3(0.0f));
  LevelManager::getInstance()->getMainLevel()->getSpawnedObjectPool().adopt(enemy.object);
  settle(enemy);
  // The hit draws the enemy into a fight, which gives it something to return from.
  hitBy(enemy, player.get());
  ASSERT_TRUE(enemy.ai().returnToBase(false, true));
  ASSERT_EQ(enemy.state(), eEnemyState::ReturnToBase);
  settle(enemy);
  EXPECT_EQ(enemy.state(), eEnemyState::Idle);
  // An enemy that arrives home goes to list A, whereas a dead one goes to list B.
  ASSERT_EQ(lists().getTrackedObjectsA().size(), 1u);
  EXPECT_EQ(lists().getTrackedObjectsA()[0].getLive(), enemy.get()->findComponent<NodeComponent>());
  // Clearing this flag as the enemy is listed is what keeps the second homecoming below from
  // adding another entry.
  EXPECT_EQ(enemy.get()->getQueryFlags() & SpawnedObjectPool::kPooledQueryFlag, 0u);

  // Home again: without the flag it is not listed a second time.
  ASSERT_TRUE(enemy.ai().returnToBase(false, true));
  settle(enemy);
  EXPECT_EQ(lists().getTrackedObjectsA().size(), 1u);
}
} // namespace
} // namespace VTBaseEnemyTest
