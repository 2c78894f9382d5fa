// The enemy's sight frame by frame: the side rays of its line-of-sight test, the cadence of
// the visibility check while attacking, sending the body after a target lost from sight, and
// the cooldown that holds a counter back.

#include "TesselCoreCharacterControllerComponent.h"
#include "VTBaseEnemyTestWorld.h"

namespace VTBaseEnemyTest
{
namespace
{
void watchTheTarget(Enemy& p_Enemy)
{
  p_Enemy.data().setActionMask(p_Enemy.data().getAllowedActions() | Vantrel::eEnemyAction::kCanSeeCurrentEnemy);
}

struct Ray
{
  glm::vec3 from;
  glm::vec3 to;
};
} // namespace

TEST_F(EnemyWorld, SideRaysMustBothSeeTheTarget)
{
  // The enemy looks along +z at the player, so the side rays end left (-x) and right (+x)
  // of the player's raised position.
  player->setWorldPosition(glm::vec3(0.0f, 0.0f, 1000.0f));
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  enum class Wall
  {
    None,
    Left,
    Right,
    LeftButHitsTarget
  };
  const struct
  {
    float offset;
    Wall wall;
    bool seen;
    size_t rays;
  } cases[] = {{0.0f, Wall::None, true, 1u},
               {0.0f, Wall::Left, true, 1u},
               {30.0f, Wall::None, true, 2u},
               {30.0f, Wall::Left, false, 1u},
               {30.0f, Wall::Right, false, 2u},
               {30.0f, Wall::LeftButHitsTarget, true, 2u}};
  for (const auto& test : cases)
  {
    std::vector<Ray> rays;
    GameObject::ms_LineOfSightTest = [&](const glm::vec3& p_From, const glm::vec3& p_To, GameObject** p_Hit) {
      rays.push_back(Ray{p_From, p_To});
      const bool blocked = (p_To.x < -1.0f && (test.wall == Wall::Left || test.wall == Wall::LeftButHitsTarget)) ||
                           (p_To.x > 1.0f && test.wall == Wall::Right);
      *p_Hit = blocked && test.wall == Wall::LeftButHitsTarget ? player.get() : nullptr;
      return !blocked;
    };
    EXPECT_EQ(enemy.data().canSeeTarget(player.get(), test.offset), test.seen) << "offset " << test.offset;
    ASSERT_EQ(rays.size(), test.rays) << "offset " << test.offset;
    if (test.offset == 0.0f)
    {
      EXPECT_EQ(rays[0].to, glm::vec3(0.0f, 100.0f, 1000.0f));
      continue;
    }
    // Each ray runs parallel to the line of sight, shifted sideways at both ends.
    EXPECT_EQ(rays[0].from, glm::vec3(-30.0f, 100.0f, 0.0f));
    EXPECT_EQ(rays[0].to, glm::vec3(-30.0f, 100.0f, 1000.0f));
    if (rays.size() > 1u)
    {
      EXPECT_EQ(rays[1].from, glm::vec3(30.0f, 100.0f, 0.0f));
      EXPECT_EQ(rays[1].to, glm::vec3(30.0f, 100.0f, 1000.0f));
    }
  }
}

TEST_F(EnemyWorld, OwnCapsuleNeverBlocksTheLineOfSight)
{
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  auto* body = new CharacterControllerComponent();
  body->setCollisionGroup(3u);
  enemy.object->addComponent(Ptr<GameObjectComponent>(body));
  enemy.object->setLineOfSightCheckCollisionGroupMask(0xFFu);
  std::vector<uint32_t> masks;
  GameObject::ms_LineOfSightTest = [&](const glm::vec3&, const glm::vec3&, GameObject**) {
    masks.push_back(enemy.object->getLineOfSightCheckCollisionGroupMask());
    return false;
  };
  for (const float offset : {0.0f, 20.0f})
  {
    masks.clear();
    EXPECT_FALSE(enemy.data().canSeeTarget(player.get(), offset));
    ASSERT_FALSE(masks.empty());
    EXPECT_EQ(masks[0], 0xF7u);
    EXPECT_EQ(enemy.object->getLineOfSightCheckCollisionGroupMask(), 0xFFu);
  }
}

TEST_F(EnemyWorld, VisibilityIsCheckedEveryHalfSecondWhileAttacking)
{
  // Beyond the strike distance the enemy chases, so its body follows the player.
  m_Desc.MaxStrikeDistance = 100.0f;
  player->setWorldPosition(glm::vec3(0.0f, 0.0f, 300.0f));
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  watchTheTarget(enemy);
  bool wall = false;
  GameObject::ms_LineOfSightTest = [&wall](const glm::vec3&, const glm::vec3&, GameObject**) { return !wall; };
  const float frame = 0.125f;
  step(frame);
  EXPECT_FALSE(enemy.data().getCanSeeCurrentEnemy()) << "no sight checks outside a fight";
  hitBy(enemy, player.get());
  ASSERT_EQ(enemy.state(), eEnemyState::Attack);

  // Each change shows only at the next check, half a second after the last one.
  const auto framesUntilSeen = [&](bool p_Seen) {
    int frames = 0;
    while (enemy.data().getCanSeeCurrentEnemy() != p_Seen && frames < 20)
    {
      step(frame);
      ++frames;
    }
    return frames;
  };
  EXPECT_EQ(framesUntilSeen(true), 4);
  EXPECT_TRUE(enemy.actor().m_FollowTargetVisible);
  wall = true;
  EXPECT_EQ(framesUntilSeen(false), 4);
  EXPECT_FALSE(enemy.actor().m_FollowTargetVisible);

  // Leaving the fight clears the flag at once.
  wall = false;
  EXPECT_EQ(framesUntilSeen(true), 4);
  enemy.data().setActionMask(enemy.data().getAllowedActions() & ~Vantrel::eEnemyAction::kCanSeeCurrentEnemy);
  step(frame);
  EXPECT_FALSE(enemy.data().getCanSeeCurrentEnemy());
}

TEST_F(EnemyWorld, LostTargetIsFollowedAgainAfterFiveSecondsOutOfSight)
{
  player->setWorldPosition(glm::vec3(0.0f, 0.0f, 300.0f));
  m_Desc.MaxStrikeDistance = 100.0f;
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  settle(enemy);
  watchTheTarget(enemy);
  bool wall = false;
  GameObject::ms_LineOfSightTest = [&wall](const glm::vec3&, const glm::vec3&, GameObject**) { return !wall; };
  hitBy(enemy, player.get());
  ASSERT_EQ(enemy.state(), eEnemyState::Attack);
  step();
  ASSERT_TRUE(enemy.data().getCanSeeCurrentEnemy());
  ASSERT_EQ(enemy.actor().m_FollowMode, 1u);

  wall = true;
  for (int frame = 0; frame < 45 && enemy.state() == eEnemyState::Attack; ++frame)
    step();
  ASSERT_EQ(enemy.state(), eEnemyState::Attack);
  EXPECT_NE(enemy.actor().getActorState(), ActorControllerComponent::kFollowingState) << "too early to go after the target";
  for (int frame = 0; frame < 15 && enemy.state() == eEnemyState::Attack; ++frame)
    step();
  ASSERT_EQ(enemy.state(), eEnemyState::Attack);
  EXPECT_GE(enemy.data().lostSightTime, 5.0f);
  EXPECT_EQ(enemy.actor().getActorState(), ActorControllerComponent::kFollowingState) << "the body is sent after the target";

  // The body closes in and stands again at its follow distance.
  const float before = glm::distance(enemy.get()->getWorldPosition(), player->getWorldPosition());
  for (int frame = 0; frame < 50 && enemy.actor().getActorState() == ActorControllerComponent::kFollowingState; ++frame)
    LevelManager::getInstance()->getMainLevel()->updateActors(0.1f);
  EXPECT_EQ(enemy.actor().getActorState(), 0u);
  const float after = glm::distance(enemy.get()->getWorldPosition(), player->getWorldPosition());
  EXPECT_LT(after, before);
  EXPECT_NEAR(after, enemy.actor().getFollowDistance(), 1.0f);

  // Seen again: the count restarts and the strike wait starts over.
  wall = false;
  enemy.data().m_StrikeTimer = 3.0f;
  for (int frame = 0; frame < 6 && !enemy.data().getCanSeeCurrentEnemy(); ++frame)
    step();
  ASSERT_TRUE(enemy.data().getCanSeeCurrentEnemy());
  EXPECT_EQ(enemy.data().lostSightTime, 0.0f);
  EXPECT_LT(enemy.data().m_StrikeTimer, 0.5f);
  step();
  EXPECT_NE(enemy.actor().getActorState(), ActorControllerComponent::kFollowingState) << "a seen target sends nobody after it";
}

TEST_F(EnemyWorld, CounterWaitsForItsCooldown)
{
  Skill counter(Name32("counter_slash"));
  SkillManager::getInstance()->addSkill(&counter);
  m_Desc.CounterSkillName = counter.getName();
  m_Desc.CounterSkillProbability = 1.0f;
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  hitBy(enemy, player.get());
  ASSERT_EQ(enemy.state(), eEnemyState::Attack);
  GameMessage incoming;
  incoming.setMessageType(0x40u);
  incoming.m_Source = player.get();

  // The cooldown is kept per actor: another actor's does not hold this one back.
  SkillManager::getInstance()->setOnCooldown(Name32("other"), counter.getName(), true);
  SkillManager::getInstance()->setOnCooldown(enemy.get()->getName(), counter.getName(), true);
  enemy.ai().sendGameMessage(&incoming);
  EXPECT_TRUE(enemy.actor().getSkillActivations().empty());
  SkillManager::getInstance()->setOnCooldown(enemy.get()->getName(), counter.getName(), false);
  enemy.ai().sendGameMessage(&incoming);
  ASSERT_EQ(enemy.actor().getSkillActivations().size(), 1u);
  EXPECT_EQ(enemy.actor().getSkillActivations()[0].skill, &counter);
}
} // namespace VTBaseEnemyTest
