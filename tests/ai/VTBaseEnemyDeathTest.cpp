// A dead enemy frame by frame: a die sequence (the actor's own before the behaviour's) plays
// at once; without one the body lies five seconds before a spawned enemy is despawned.

#include "TesselCoreSpawnPointComponent.h"
#include "VTBaseEnemyTestWorld.h"

namespace VTBaseEnemyTest
{
namespace
{
// Keeps the object of each ObjectEventArgs it is handed, in the order of arrival. Arguments of
// another type fail the cast and leave the list as it was.
struct EventCounter
{
  bool onEvent(EventArgs& p_Args)
  {
    if (const auto* args = dynamic_cast<const ObjectEventArgs*>(&p_Args))
      objects.push_back(args->getObject());
    return false;
  }
  std::vector<Object*> objects;
};

class EnemyDeath : public EnemyWorld
{
protected:
  void SetUp() override
  {
    EnemyWorld::SetUp();
    // The manager is a singleton, so sequences played in an earlier test would otherwise count in
    // this one's getPlayed().
    TimedActionSequenceManager::getInstance()->clear();
    m_Spawner->addComponent(Ptr<GameObjectComponent>(new SpawnPointComponent()));
  }
  void TearDown() override
  {
    TimedActionSequenceManager::getInstance()->clear();
    EnemyWorld::TearDown();
  }

  // One frame in which the engine also counts the time the actor lies dead.
  void deadFrame(Enemy& p_Enemy)
  {
    // The time is added after the step, so the first step sees zero and the 50th sees 4.9 s. The
    // limit is reached one or two frames later.
    step();
    p_Enemy.actor().m_StateTime += 0.1f;
  }

  const std::vector<Level::DespawnInfos>& despawns() const
  {
    return LevelManager::getInstance()->getMainLevel()->getQueuedDespawns();
  }

  Ptr<GameObject> m_Spawner{new GameObject(Name32("spawner"))};
};
} // namespace

TEST_F(EnemyDeath, BodyWithoutDieSequenceIsDespawnedAfterFiveSeconds)
{
  for (const bool spawned : {true, false})
  {
    SCOPED_TRACE(spawned ? "spawned" : "placed");
    Enemy& enemy = spawnEnemy(spawned ? "spawned_enemy" : "placed_enemy", glm::vec3(0.0f));
    // The creator is the sole difference between the two passes. It decides whether the body is
    // queued for despawn and kDespawned is sent.
    if (spawned)
      enemy.get()->setCreator(m_Spawner.get());
    EventCounter despawned;
    enemy.object->connect(Vantrel::EnemyEvents::kDespawned, EventHandler::bind<&EventCounter::onEvent>(&despawned));
    hitBy(enemy, player.get());
    // Set on the body as well as through the hit, so that the later null check shows the follow
    // target was dropped.
    enemy.actor().setFollowTarget(player.get());
    enemy.actor().setActorState(Vantrel::EnemyActorState::kDead, Name32::Blank, Name32::Blank);
    // Counts are compared with this size, so an entry queued by the first pass does not disturb
    // the second.
    const size_t before = despawns().size();

    for (int frame = 0; frame < 50; ++frame)
      deadFrame(enemy);
    EXPECT_TRUE(enemy.data().handleDeath) << "still lying after 4.9 s";
    EXPECT_EQ(despawns().size(), before);
    EXPECT_FALSE(enemy.data().hasLiveTarget()) << "the dead let go of their target at once";

    // Two frames rather than one, because adding 0.1f over and over may land just below five
    // seconds.
    for (int frame = 0; frame < 2; ++frame)
      deadFrame(enemy);
    // The flag drops in both passes, even where no despawn is queued, and this is what ends the
    // handling.
    EXPECT_FALSE(enemy.data().handleDeath);
    EXPECT_EQ(enemy.actor().getFollowTarget(), nullptr);
    if (spawned)
    {
      ASSERT_EQ(despawns().size(), before + 1u);
      EXPECT_EQ(despawns().back().objectName, enemy.get()->getName());
      EXPECT_EQ(despawned.objects, (std::vector<Object*>{m_Spawner.get()}));
    }
    else
    {
      EXPECT_EQ(despawns().size(), before);
      EXPECT_TRUE(despawned.objects.empty());
    }
    for (int frame = 0; frame < 30; ++frame)
      deadFrame(enemy);
    EXPECT_EQ(enemy.state(), eEnemyState::Dead);
    EXPECT_EQ(despawns().size(), before + (spawned ? 1u : 0u)) << "handled once";
  }
}

TEST_F(EnemyDeath, DieSequencePlaysAtOnceInsteadOfTheDespawn)
{
  const struct
  {
    const char* name;
    const char* actorSequence;
    const char* behaviourSequence;
    const char* played;
  } cases[] = {
      {"the actor's own sequence", "die_actor", "die_behaviour", "die_actor"},
      {"the behaviour's sequence", nullptr, "die_behaviour", "die_behaviour"},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    TimedActionSequenceManager::getInstance()->clear();
    m_Desc.DieActionSequenceName = Name32(test.behaviourSequence);
    // Dropped so that spawnEnemy works with the sequence name just written to m_Desc and not with
    // a behaviour from the previous case.
    m_Behavior.reset();
    Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
    enemy.get()->setCreator(m_Spawner.get());
    if (test.actorSequence != nullptr)
      enemy.data().setActorDieActionSequenceName(Name32(test.actorSequence));
    enemy.actor().setActorState(Vantrel::EnemyActorState::kDead, Name32::Blank, Name32::Blank);
    const size_t before = despawns().size();
    // This step still sees a dead time of zero, so a sequence found here did not wait for the five
    // seconds.
    deadFrame(enemy);
    const auto& played = TimedActionSequenceManager::getInstance()->getPlayed();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].name, Name32(test.played));
    EXPECT_EQ(played[0].object, enemy.get());
    EXPECT_FALSE(enemy.data().handleDeath);
    // Sixty frames bring the dead time to about 6 s, past the limit at which a body without a
    // sequence would be queued.
    for (int frame = 0; frame < 60; ++frame)
      deadFrame(enemy);
    EXPECT_EQ(played.size(), 1u);
    EXPECT_EQ(despawns().size(), before) << "the sequence takes care of the body";
    EXPECT_EQ(enemy.state(), eEnemyState::Dead);
    enemy.ai().stopBehavior();
  }
}
} // namespace VTBaseEnemyTest
