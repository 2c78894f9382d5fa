// The zombie: sightings of the player wake it in stages by distance, a waking zombie turns
// to the player and attacks when its countdown runs out, an attacking zombie goes home once
// the player leaves its leash, and its descriptions refuse other families' descriptions.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorAggressive.h"
#include "VTEnemyAIBehaviorZombie.h"

namespace VTAITest
{
namespace
{
using Vantrel::eEnemyState;
using Vantrel::EnemyAIBehaviorDataZombie;
using Vantrel::EnemyAIBehaviorZombie;

// Counts how often the connected event arrives. The tests compare the count before and after a
// sighting instead of relying on an absolute number.
struct SpottedLog
{
  bool onEvent(EventArgs&)
  {
    ++count;
    return false;
  }
  uint32_t count = 0u;
};

class EnemyZombie : public ::testing::Test
{
protected:
  EnemyZombie()
  {
    // playing() uses the result of findComponent without a null check, so the animation component
    // has to be on the object before any test runs.
    actor.object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    EnemyFamilyWorld::startEnemy(actor, behavior);
    m_Connection = behavior.connect(Vantrel::EnemyAIBehaviorAggressive::EventPlayerSpotted,
                                    EventHandler::bind<&SpottedLog::onEvent>(&spotted));
  }
  // Stopping comes first, while every member still exists: members go in reverse order, so
  // behavior is destroyed before the actor whose AI is running it.
  ~EnemyZombie() override { AIWorld::ai(actor).stopBehavior(); }

  EnemyAIBehaviorDataZombie& data() { return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataZombie>(actor); }
  // Puts the player on the z axis at p_Distance and hands the message straight to the behavior,
  // with the player as its source. The result is the handler's own, which tells a consumed
  // sighting from others.
  bool sight(float p_Distance)
  {
    player.object->setWorldPosition(glm::vec3(0.0f, 0.0f, p_Distance));
    GameMessage message;
    message.setMessageType(2u);
    message.m_Source = player.get();
    return behavior.onGameMessage(&AIWorld::ai(actor), &data(), &message);
  }
  bool playing(Name32 p_Animation)
  {
    return actor.object->findComponent<SkeletalAnimationComponent>()->isAnimationPlaying(p_Animation) != nullptr;
  }

  // Declared first because the initializers of player and actor call it, and so destroyed last.
  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 1000.0f));
  Combatant actor = world.makeAIActor("zombie");
  EnemyAIBehaviorZombie behavior{nullptr};
  SpottedLog spotted;
  // Declared last, so the connection is released before the log and the behavior it joins.
  Ptr<Object::Connection> m_Connection;
};
} // namespace

TEST_F(EnemyZombie, SightingsWakeItByDistance)
{
  // A default data description: wake 200, notice 400.
  ASSERT_FLOAT_EQ(data().m_NoticeDistance, 400.0f);
  ASSERT_EQ(data().m_Player, player.get());
  // Both distances are exclusive bounds: 400 does not start the wake-up and 200 starts neither the
  // wake-up nor an attack, while 300 starts waking and 100 attacks at once. Waking on sight skips
  // the distances, so even 500 attacks.
  const struct
  {
    const char* name;
    float distance;
    bool wakeOnSight;
    eEnemyState state;
    bool waking;
  } cases[] = {
      {"far away", 500.0f, false, eEnemyState::Idle, false},
      {"exactly at the notice distance", 400.0f, false, eEnemyState::Idle, false},
      {"middle range", 300.0f, false, eEnemyState::Idle, true},
      {"exactly at the wake distance", 200.0f, false, eEnemyState::Idle, false},
      {"close", 100.0f, false, eEnemyState::Attack, false},
      {"far, but waking on sight", 500.0f, true, eEnemyState::Attack, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // All cases share one actor. Without this reset, the waking flag left by the 300 case would
    // make the zombie consume the next sighting and raise no event.
    behavior.changeState(&data(), eEnemyState::Idle, &AIWorld::ai(actor));
    data().setWaking(false);
    data().setWakeOnSight(c.wakeOnSight);
    const uint32_t before = spotted.count;
    sight(c.distance);
    EXPECT_EQ(data().getState(), c.state);
    EXPECT_EQ(data().isWaking(), c.waking);
    EXPECT_EQ(spotted.count, before + 1u);
  }
  EXPECT_FALSE(playing(EnemyAIBehaviorZombie::kSettleAnimation));
}

TEST_F(EnemyZombie, WakingZombieConsumesSightingsAndAttacksWhenItsCountdownRunsOut)
{
  sight(300.0f);
  ASSERT_TRUE(data().isWaking());
  EXPECT_TRUE(playing(EnemyAIBehaviorZombie::kWakeAnimation));
  const uint32_t before = spotted.count;
  // The second sighting is reported as handled and raises no event, unlike the first one.
  EXPECT_TRUE(sight(300.0f));
  EXPECT_EQ(spotted.count, before);

  // 49 frames make 4.9 seconds, just short of the 5 second countdown. Two more reach 5.1, which
  // leaves room for rounding in the repeated subtraction of 0.1.
  EnemyFamilyWorld::frames(actor, 49u, 0.1f);
  EXPECT_EQ(data().getState(), eEnemyState::Idle);
  EXPECT_GT(actor.actor().m_YawAnimations, 0u);
  EnemyFamilyWorld::frames(actor, 2u, 0.1f);
  EXPECT_EQ(data().getState(), eEnemyState::Attack);
  EXPECT_FALSE(data().isWaking());
  // The value is assigned, not counted down to: subtraction alone would have left about -0.1 after
  // 5.1 seconds.
  EXPECT_EQ(data().m_WakeCountdown, -1.0f);
  EXPECT_EQ(data().getTargetGameObject(), player.get());
}

TEST_F(EnemyZombie, PlayerWalkingOffSettlesTheZombie)
{
  sight(300.0f);
  // Exactly at the notice distance the wake-up goes on.
  player.object->setWorldPosition(glm::vec3(0.0f, 0.0f, 400.0f));
  EnemyFamilyWorld::frames(actor, 1u, 0.1f);
  EXPECT_TRUE(data().isWaking());
  player.object->setWorldPosition(glm::vec3(0.0f, 0.0f, 450.0f));
  EnemyFamilyWorld::frames(actor, 1u, 0.1f);
  EXPECT_FALSE(data().isWaking());
  EXPECT_TRUE(playing(EnemyAIBehaviorZombie::kSettleAnimation));
  // The countdown is back at its full length although two frames had run, so a later wake-up
  // starts afresh.
  EXPECT_FLOAT_EQ(data().m_WakeCountdown, 5.0f);
}

TEST_F(EnemyZombie, PlayerComingCloseWakesItAtOnceAndTheFlagStays)
{
  sight(300.0f);
  player.object->setWorldPosition(glm::vec3(0.0f, 0.0f, 150.0f));
  EnemyFamilyWorld::frames(actor, 1u, 0.1f);
  EXPECT_EQ(data().getState(), eEnemyState::Attack);
  // An attack begun by closeness leaves the waking flag set, while one begun by the countdown
  // clears it. The flag alone therefore does not tell whether the zombie is still idle.
  EXPECT_TRUE(data().isWaking());
}

TEST_F(EnemyZombie, LeashIsCheckedOnTheGroundTwiceASecond)
{
  data().m_HomePosition = glm::vec3(0.0f);
  data().m_HomeCaptured = true;
  sight(100.0f);
  ASSERT_EQ(data().getState(), eEnemyState::Attack);
  // Starting the attack puts the first leash check five seconds off; later checks follow at half a
  // second.
  EXPECT_FLOAT_EQ(data().m_LeashCheckTime, 5.0f);
  // Far above, but near on the ground: no return.
  data().m_LeashCheckTime = 0.05f;
  player.object->setWorldPosition(glm::vec3(0.0f, 2000.0f, 100.0f));
  // This frame uses up the remaining 0.05 seconds, so a check runs. It sees 100 on the ground and
  // ignores the height of 2000, then the timer restarts at a full 0.5 without subtracting the
  // overshoot.
  EnemyFamilyWorld::frames(actor, 1u, 0.1f);
  EXPECT_EQ(data().getState(), eEnemyState::Attack);
  EXPECT_FLOAT_EQ(data().m_LeashCheckTime, 0.5f);
  player.object->setWorldPosition(glm::vec3(0.0f, 0.0f, 700.0f));
  // Frames of a quarter second: the next check comes with the second one.
  EnemyFamilyWorld::frames(actor, 1u, 0.25f);
  EXPECT_EQ(data().getState(), eEnemyState::Attack);
  // 0.5 minus twice 0.25 is exactly zero in floating point, so the check has to run at zero and
  // not only below it.
  EnemyFamilyWorld::frames(actor, 1u, 0.25f);
  EXPECT_EQ(data().getState(), eEnemyState::ReturnToBase);
}

TEST_F(EnemyZombie, DescriptionsOfOtherFamiliesAreRefused)
{
  Vantrel::EnemyAIBehaviorDescAggressive other;
  EXPECT_FALSE(behavior.initFromDescription(other));
  EXPECT_FALSE(behavior.saveToDescription(other));
  Vantrel::EnemyAIBehaviorDataAggressiveDesc otherData;
  // A value unlike the default of 200 shows that the refused description changed nothing.
  data().m_WakeDistance = 123.0f;
  EXPECT_FALSE(data().initFromDescription(otherData));
  EXPECT_FLOAT_EQ(data().m_WakeDistance, 123.0f);
  Vantrel::EnemyAIBehaviorDataZombieDesc own;
  own.m_Flags = 0x2u;
  // 250 differs from both the default and the 123 above, so it can only come from this
  // description.
  own.m_WakeDistance = 250.0f;
  EXPECT_TRUE(data().initFromDescription(own));
  EXPECT_TRUE(data().getWakeOnSight());
  EXPECT_FLOAT_EQ(data().m_WakeDistance, 250.0f);
}
} // namespace VTAITest
