// The aggressive enemy: the reaction pause holds the whole behaviour until it runs out,
// "EventPlayerSpotted" tells the behaviour's listeners which actor saw the player, and the
// approach eases off to the tracking speed within striking range.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorAggressive.h"

#include "TesselCoreCallTranscript.h"

#include <algorithm>

namespace VTAITest
{
namespace
{
using Vantrel::EnemyAIBehaviorAggressive;
using Vantrel::EnemyAIBehaviorDataAggressive;

// The senders of the events one object heard.
struct SenderLog
{
  // Stores the sender's plain pointer for comparison and takes no ownership.
  bool onEvent(EventArgs& p_Args)
  {
    senders.push_back(p_Args.getSender());
    return false;
  }
  std::vector<Object*> senders;
};

// The members are built in the order they are declared, so the world exists before it makes the
// player and the actor, and the constructor body then finds all of them ready.
class EnemyAggressive : public ::testing::Test
{
protected:
  EnemyAggressive()
  {
    actor.object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    EnemyFamilyWorld::startEnemy(actor, behavior);
  }
  // Members are destroyed in reverse order, which takes the behaviour away before the actor.
  // Stopping here ends the actor's use of it while both still exist.
  ~EnemyAggressive() override { AIWorld::ai(actor).stopBehavior(); }

  EnemyAIBehaviorDataAggressive& data() { return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataAggressive>(actor); }
  SkeletalAnimationComponent& skeleton() { return *actor.object->findComponent<SkeletalAnimationComponent>(); }

  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 500.0f));
  Combatant actor = world.makeAIActor("grunt");
  // Built without a description; the tests set what they need through the setters.
  EnemyAIBehaviorAggressive behavior{nullptr};
};
} // namespace

using AiReactionPause = EnemyAggressive;

// An alert starts the pause: the action hint shows the reaction for 1.5 s and comes back
// afterwards, while the animation set the equipment chose (the selector's name) never changes.
TEST_F(AiReactionPause, TheActionHintShowsTheReactionAndTheAnimationSetStays)
{
  const Name32 equipmentSet("hero_axe");
  const Name32 calm("hint_calm");
  skeleton().setAnimationSelectorName(equipmentSet);
  skeleton().setAnimationSelectorActionHint(calm);
  // Flag 8 is set beforehand, so finding it gone below shows that the alert itself took it away.
  actor.actor().addActorFlags(8u);
  EventArgs alert(actor.get(), Vantrel::EnemyEvents::kAlertNoAttack, 0u);
  AIWorld::ai(actor).sendEvent(alert);
  // The enemy base advances aliveTime, so comparing with this value tells whether the base ran in
  // a frame.
  const float aliveBefore = data().aliveTime;
  EXPECT_EQ(skeleton().getAnimationSelectorActionHint(), Name32(0x94453F6Eu));
  EXPECT_EQ(skeleton().getAnimationSelectorName(), equipmentSet);
  EXPECT_EQ(actor.actor().getActorFlags() & 8u, 0u);

  // Frames at 1.0 and 0.5 s left do nothing at all.
  actor.actor().addActorFlags(8u);
  // Two frames of 0.5 s bring the pause from 1.5 to 0.5. Flag 8 was put back first, so that its
  // survival shows these frames leave the actor alone.
  EnemyFamilyWorld::frames(actor, 2u, 0.5f);
  EXPECT_FLOAT_EQ(data().m_ReactionPauseTime, 0.5f);
  EXPECT_EQ(data().aliveTime, aliveBefore);
  EXPECT_EQ(skeleton().getAnimationSelectorActionHint(), Name32(0x94453F6Eu));
  EXPECT_EQ(skeleton().getAnimationSelectorName(), equipmentSet);
  EXPECT_NE(actor.actor().getActorFlags() & 8u, 0u);

  // The frame that reaches 0 gives the hint back and takes the flag away, still without the
  // enemy base.
  EnemyFamilyWorld::frames(actor, 1u, 0.5f);
  EXPECT_EQ(skeleton().getAnimationSelectorActionHint(), calm);
  EXPECT_EQ(skeleton().getAnimationSelectorName(), equipmentSet);
  EXPECT_EQ(actor.actor().getActorFlags() & 8u, 0u);
  EXPECT_EQ(data().aliveTime, aliveBefore);

  // From then on the enemy base runs every frame.
  EnemyFamilyWorld::frames(actor, 1u, 0.5f);
  EXPECT_FLOAT_EQ(data().aliveTime, aliveBefore + 0.5f);
  EXPECT_EQ(skeleton().getAnimationSelectorName(), equipmentSet);
}

// The listener sits on the behaviour, which several actors may share, so the event's sender is
// what tells them apart.
TEST_F(EnemyAggressive, SpottingThePlayerIsHeardOnTheSharedBehaviour)
{
  SenderLog log;
  Ptr<Object::Connection> connection =
      behavior.connect(EnemyAIBehaviorAggressive::EventPlayerSpotted, EventHandler::bind<&SenderLog::onEvent>(&log));
  Combatant other = world.makeCharacter("stranger", glm::vec3(100.0f, 0.0f, 0.0f));
  // The message counts when its type contains the bit 2 and its source is the player. Type 3 is 2
  // | 1 and passes, 4 lacks the bit, and the last row has the right type but the wrong source.
  const struct
  {
    const char* name;
    uint32_t type;
    GameObject* sender;
    size_t heard;
  } cases[] = {
      {"player seen", 2u, player.get(), 1u},
      {"player seen among other flags", 3u, player.get(), 1u},
      {"other type from the player", 4u, player.get(), 0u},
      {"someone else seen", 2u, other.get(), 0u},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // One log serves all rows, so it is emptied to make the count belong to this row.
    log.senders.clear();
    GameMessage message;
    message.setMessageType(c.type);
    message.m_Source = c.sender;
    behavior.onGameMessage(&AIWorld::ai(actor), &data(), &message);
    // An assertion that ends the test here, since reading senders[0] from an empty list would be
    // out of bounds.
    ASSERT_EQ(log.senders.size(), c.heard);
    if (c.heard != 0u)
    {
      EXPECT_EQ(log.senders[0], actor.get());
    }
  }
}

// Within the band from 200 (follow distance) to 1000 (tracking distance) the desired speed drops
// to 100; outside it the speed is left alone.
TEST_F(EnemyAggressive, ApproachEasesOffWithinStrikingRange)
{
  behavior.setBehaviorFlags(Vantrel::SkillBasedFlags::kTrackTargetDuringStrikeInterval |
                            Vantrel::SkillBasedFlags::kFollowTarget);
  behavior.setTrackingDistance(1000.0f);
  behavior.setTrackingSpeed(100.0f);
  actor.actor().setFollowDistance(200.0f);
  data().setTarget(player.get(), true);
  // With height ignored, just the horizontal distance counts: a target straight above is 0 away,
  // inside the follow distance, so 450 stays. One 4000 up and 500 ahead is 500 away, so the speed
  // becomes 100.
  const struct
  {
    const char* name;
    glm::vec3 target;
    bool ignoreHeight;
    float desired;
    float expected;
  } cases[] = {
      {"between follow and tracking distance", glm::vec3(0.0f, 0.0f, 500.0f), false, 450.0f, 100.0f},
      {"already at the tracking speed", glm::vec3(0.0f, 0.0f, 500.0f), false, 100.0f, 100.0f},
      {"inside the follow distance", glm::vec3(0.0f, 0.0f, 150.0f), false, 450.0f, 450.0f},
      {"beyond the tracking distance", glm::vec3(0.0f, 0.0f, 1200.0f), false, 450.0f, 450.0f},
      // 400 up counts as 4000; 400 down as 400.
      {"on a ledge above", glm::vec3(0.0f, 400.0f, 0.0f), false, 450.0f, 450.0f},
      {"on a floor below", glm::vec3(0.0f, -400.0f, 0.0f), false, 450.0f, 100.0f},
      {"above, height ignored", glm::vec3(0.0f, 400.0f, 0.0f), true, 450.0f, 450.0f},
      {"above and ahead, height ignored", glm::vec3(0.0f, 4000.0f, 500.0f), true, 450.0f, 100.0f},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Removes the height flag an earlier row may have set and keeps the tracking and follow flags
    // chosen above.
    uint32_t flags = behavior.getBehaviorFlags() & ~Vantrel::SkillBasedFlags::kIgnoreTargetDistanceY;
    behavior.setBehaviorFlags(flags | (c.ignoreHeight ? Vantrel::SkillBasedFlags::kIgnoreTargetDistanceY : 0u));
    player.object->setWorldPosition(c.target);
    // Set anew for each row, because an earlier row may have lowered it to 100.
    actor.actor().setDesiredSpeed(c.desired);
    data().m_TargetOutOfStrikeRange = false;
    Vantrel::EnemyFamily::easeApproach(behavior, &AIWorld::ai(actor), &data());
    EXPECT_FLOAT_EQ(actor.actor().getDesiredSpeed(), c.expected);
  }
}

// A strike is due once its time has dropped below zero, here -0.1, and the actor is not waiting
// for it. Both conditions must hold before the moving actor switches to following.
TEST_F(EnemyAggressive, MovingActorWithAStrikeDueFollowsItsTarget)
{
  const struct
  {
    const char* name;
    bool waiting;
    float timeToStrike;
    uint32_t expectedState;
  } cases[] = {
      {"strike due", false, -0.1f, Vantrel::EnemyActorState::kFollowing},
      {"waiting for the strike", true, -0.1f, Vantrel::EnemyActorState::kMoving},
      {"strike not due", false, 0.3f, Vantrel::EnemyActorState::kMoving},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The first row leaves the actor following, so the moving state has to be restored for the
    // next.
    actor.actor().setActorState(Vantrel::EnemyActorState::kMoving, Name32(), Name32());
    data().m_WaitingForStrike = c.waiting;
    data().m_TimeToNextStrike = c.timeToStrike;
    Vantrel::EnemyFamily::easeApproach(behavior, &AIWorld::ai(actor), &data());
    EXPECT_EQ(actor.actor().getActorState(), c.expectedState);
  }
}

TEST_F(EnemyAggressive, HitsReachTheCombatRulesOnceWithReactionCodeOne)
{
  VTCombatTest::Hit hit(player.get());
  // A value planted for the last check: if it were still there after the hit, the handler would
  // have passed the reaction data on as it came.
  hit.reaction.reactionType = 9;
  // Recording is on just around the call, so the count below covers this hit alone. The switch is
  // global and is turned off again for the tests that follow.
  CallTranscript::setEnabled(true);
  EXPECT_TRUE(behavior.handleHitMessage(&actor.actor(), player.get(), &hit.message, nullptr, &hit.instance, hit.reaction));
  const Tessel::Foundation::StringVector steps = CallTranscript::take();
  CallTranscript::setEnabled(false);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), Tessel::Foundation::String("calculateDamage")), 1);
  // The rules start from the preset 1, not from what the reaction data held.
  EXPECT_NE(hit.reaction.reactionType, 9);
}

TEST_F(EnemyAggressive, ActivationSetsTheTurnSpring)
{
  // Cleared because the constructor has already started the behaviour; the 0.3 found below must
  // come from this call to onActivate.
  actor.actor().setTurnSpringSmoothTime(0.0f);
  behavior.onActivate(&AIWorld::ai(actor), &data());
  EXPECT_FLOAT_EQ(actor.actor().m_TurnSpringSmoothTime, 0.3f);
}
} // namespace VTAITest
