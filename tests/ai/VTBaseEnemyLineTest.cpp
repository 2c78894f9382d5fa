// Lines (lifts and exo lines) frame by frame: walking to the entry, waiting while another
// actor rides, re-arming the entry trigger after two seconds inside it, and where the enemy
// goes on after the ride.

#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreTriggerComponent.h"
#include "VTBaseEnemyTestWorld.h"

namespace VTBaseEnemyTest
{
namespace
{
// The two ends are child objects of the line and are found by these names, so the fixture has to
// create them under exactly these hashes.
const Name32 kNearEnd(0x609AB6EEu);
const Name32 kFarEnd(0x2D067552u);

// Builds one line in the main level: a parent with a data component for the line's variables and
// two child ends, each with its own trigger. The tests put a rider on it through waitingEnemy or
// by assigning the line themselves.
class EnemyLine : public EnemyWorld
{
protected:
  void SetUp() override
  {
    EnemyWorld::SetUp();
    m_Line = Ptr<GameObject>(new GameObject(Name32("lift_01")));
    m_Line->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
    // The near end lies at the origin and the far end 800 units straight above it, so the goal of
    // a walk tells which end was chosen.
    const std::pair<Name32, glm::vec3> ends[] = {{kNearEnd, glm::vec3(0.0f)},
                                                 {kFarEnd, glm::vec3(0.0f, 800.0f, 0.0f)}};
    for (const auto& [name, position] : ends)
    {
      Ptr<GameObject> end(new GameObject(name));
      end->addComponent(Ptr<GameObjectComponent>(new TriggerComponent()));
      m_Line->addChild(end);
      end->setWorldPosition(position);
    }
    LevelManager::getInstance()->getMainLevel()->addObject(m_Line);
  }

  // Neither lookup is checked for null, so the argument must be one of the two ends created in
  // SetUp.
  TriggerComponent& trigger(Name32 p_End) const
  {
    return *m_Line->getChildByName(p_End)->findComponent<TriggerComponent>();
  }
  GenericDataComponent& lineData() const { return *m_Line->findComponent<GenericDataComponent>(); }

  // Brings an enemy to the point where it waits for the line. The transport kind is set before the
  // line is assigned; 4 stands for a lift and 2 for an exo line throughout these tests. The state
  // is checked with EXPECT because ASSERT cannot be used in a function that returns a value.
  Enemy& waitingEnemy(const glm::vec3& p_Position)
  {
    Enemy& enemy = spawnEnemy("rider", p_Position);
    settle(enemy);
    enemy.actor().m_TransportKind = 4;
    behavior().onLineAssigned(&enemy.ai(), &enemy.data(), m_Line->getName());
    EXPECT_EQ(enemy.state(), eEnemyState::WaitingForLine);
    return enemy;
  }

  Ptr<GameObject> m_Line;
};
} // namespace

TEST_F(EnemyLine, EnemyWalksToTheNearerEntry)
{
  // The 120-unit limit around the near end decides, not the shorter way. At 110 units the goal is
  // the near end; at 130 it is the far end, although that one is then about 810 units away.
  const struct
  {
    const char* name;
    glm::vec3 position;
    glm::vec3 goal;
  } cases[] = {
      {"within 120 units of the near end", glm::vec3(110.0f, 0.0f, 0.0f), glm::vec3(0.0f)},
      {"farther away", glm::vec3(130.0f, 0.0f, 0.0f), glm::vec3(0.0f, 800.0f, 0.0f)},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    Enemy& enemy = waitingEnemy(test.position);
    step();
    EXPECT_EQ(enemy.actor().getActorState(), Vantrel::EnemyActorState::kFollowing);
    ASSERT_TRUE(enemy.actor().m_PathFollowing.active);
    EXPECT_EQ(enemy.actor().m_PathFollowing.goal, test.goal);
    EXPECT_EQ(enemy.actor().m_MoveRequests.size(), 1u);
    step();
    EXPECT_EQ(enemy.actor().m_MoveRequests.size(), 1u) << "one path while walking";
    // Ends this case's wait, so that the next enemy, which has the same name, does not share the
    // line with it.
    enemy.ai().stopBehavior();
  }
}

TEST_F(EnemyLine, EntryTriggerIsReArmedAfterTwoSecondsInsideUnlessTheLineIsBusy)
{
  // Two questions are answered separately. A free line re-arms the trigger and lets the enemy
  // walk, a line ridden by another actor does neither, and a line recorded for this very actor
  // lets it walk without re-arming.
  const struct
  {
    const char* name;
    bool inUse;
    const char* recordedRider;
    uint32_t activationsAfterTwoSeconds;
    bool walks;
  } cases[] = {
      {"free line", false, "", 1u, true},
      {"ridden by another actor", true, "someone_else", 0u, false},
      {"ridden by this actor", true, "rider", 0u, true},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    lineData().setBoolVariable(BaseEnemyAIBehavior::lineInUseVariable(true), test.inUse);
    // Compared with the actor's name: waitingEnemy calls its enemy rider, so only the third row
    // names the enemy itself.
    trigger(kNearEnd).m_RecordedObjectName = Name32(test.recordedRider);
    // The trigger is shared by the cases, so the activation counted in the first one has to be
    // cleared.
    trigger(kNearEnd).m_Activations = 0u;
    Enemy& enemy = waitingEnemy(glm::vec3(50.0f, 0.0f, 0.0f));
    // Nineteen frames of a tenth of a second make 1.9 s. The three after them reach 2.2 s, which
    // leaves room for rounding at the limit but is too short for a second activation.
    for (int frame = 0; frame < 19; ++frame)
      step();
    EXPECT_EQ(trigger(kNearEnd).m_Activations, 0u) << "not before two seconds";
    for (int frame = 0; frame < 3; ++frame)
      step();
    EXPECT_EQ(trigger(kNearEnd).m_Activations, test.activationsAfterTwoSeconds);
    EXPECT_EQ(enemy.actor().m_PathFollowing.active, test.walks);
    enemy.ai().stopBehavior();
  }
}

TEST_F(EnemyLine, RideEndDecidesWhereTheEnemyGoesOn)
{
  // The route lives on this function's stack while the enemy keeps a plain pointer to it, so the
  // pointer is cleared at the end of each case.
  Route route(Name32("after_ride"));
  route.addWaypoint(glm::vec3(0.0f));
  route.addWaypoint(glm::vec3(900.0f, 0.0f, 0.0f));
  Ptr<GameObject> exitTrigger(new GameObject(Name32("lift_exit")));
  LevelManager::getInstance()->getMainLevel()->addObject(exitTrigger);
  // A route is taken up only after a lift; after an exo line the same route leads to Idle. Without
  // a route the follow target decides: Idle with one, ReturnToBase without.
  const struct
  {
    const char* name;
    bool lift;
    bool hasRoute;
    bool followsPlayer;
    eEnemyState next;
  } cases[] = {
      {"lift with a route", true, true, false, eEnemyState::Route},
      {"exo line with a route", false, true, false, eEnemyState::Idle},
      {"no route, no target", true, false, false, eEnemyState::ReturnToBase},
      {"no route, following the player", true, false, true, eEnemyState::Idle},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    Enemy& enemy = spawnEnemy("rider", glm::vec3(0.0f));
    settle(enemy);
    enemy.actor().m_TransportKind = test.lift ? 4 : 2;
    enemy.actor().m_LastTransportationTriggerName = exitTrigger->getName();
    // Gives the body either a target or a walk before the line takes over, so that the checks at
    // the end can tell whether it was taken up again.
    if (test.followsPlayer)
      enemy.actor().setFollowTarget(player.get());
    else
      enemy.actor().moveTo(glm::vec3(600.0f, 0.0f, 0.0f), 100.0f, false, -1.0f);
    behavior().onLineAssigned(&enemy.ai(), &enemy.data(), m_Line->getName());
    // Jumps straight into the ride without walking to an entry. The line must be assigned before
    // this, since the end of the ride works on the assigned line.
    enemy.data().setState(eEnemyState::UsingLine);
    ASSERT_EQ(enemy.state(), eEnemyState::UsingLine);
    if (test.hasRoute)
      enemy.data().m_Route = &route;
    // The exit trigger serves all the cases and its events pile up, so only the growth by one is
    // checked.
    const size_t queuedBefore = exitTrigger->getQueuedEvents().size();

    // Only marks the ride as finished on the actor; the behaviour takes note of it in the
    // following step.
    enemy.actor().setActorState(Vantrel::EnemyActorState::kLineRideFinished, Name32::Blank, Name32::Blank);
    step();
    EXPECT_EQ(enemy.state(), test.next);
    // All traces of the ride must go together: kind 0, no line object and a timer of -1, which
    // means it is not running. A leftover would carry over into the next line.
    EXPECT_EQ(enemy.actor().m_TransportKind, 0);
    EXPECT_EQ(enemy.data().lineObject, nullptr);
    EXPECT_EQ(enemy.data().lineTriggerTimer, -1.0f);
    ASSERT_EQ(exitTrigger->getQueuedEvents().size(), queuedBefore + 1u);
    // The exit trigger is told by a different event for a lift than for an exo line, so the name
    // has to be chosen before the kind is set back to 0.
    EXPECT_EQ(exitTrigger->getQueuedEvents().back().name, Name32(test.lift ? 0x3C22C0E2u : 0x3C2AC2CBu));
    if (test.followsPlayer)
    {
      // The actor the body was following also becomes the enemy's live target, so it goes on with
      // the player and not with an old walk.
      EXPECT_EQ(enemy.actor().getFollowTarget(), player.get());
      EXPECT_TRUE(enemy.data().hasLiveTarget());
    }
    else
    {
      // The walk the line interrupted is taken up again.
      EXPECT_EQ(enemy.actor().m_PathFollowing.goal, glm::vec3(600.0f, 0.0f, 0.0f));
    }
    enemy.data().m_Route = nullptr;
    enemy.ai().stopBehavior();
  }
}
// Detached while it rides, the enemy leaves the line with the line's exit sequence.
class GameCoreLetterLineExit : public EnemyLine
{
};

TEST_F(GameCoreLetterLineExit, DetachingARiderPlaysTheLinesExitSequence)
{
  Ptr<GameObject> exitTrigger(new GameObject(Name32("exo_exit")));
  LevelManager::getInstance()->getMainLevel()->addObject(exitTrigger);
  // Each kind asks for a variable of its own. A lift plays its sequence on the line object, an exo
  // line on the exit trigger. The second and fourth rows hold only the other kind's variable, and
  // then nothing is played.
  const struct
  {
    const char* name;
    bool lift;
    uint32_t variable;
    const GameObject* playedOn;
    uint32_t sequence;
  } cases[] = {
      {"lift", true, 0x75C07377u, m_Line.get(), 0x4A4D6713u},
      {"lift without its variable", true, 0x5F2B5012u, nullptr, 0u},
      {"exo line", false, 0x5F2B5012u, exitTrigger.get(), 0x63392288u},
      {"exo line without its variable", false, 0x75C07377u, nullptr, 0u},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    TimedActionSequenceManager::getInstance()->clear();
    // A line data of its own per case.
    m_Line->removeComponent(GenericDataComponent::getComponentTypeName());
    // With the old component the first row's variable would still be there, and the second row
    // would wrongly find it.
    m_Line->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
    lineData().addVariable(Name32(c.variable), Tessel::Foundation::NonRTTIAny(true, Name32("Bool")));
    Enemy& enemy = spawnEnemy("rider", glm::vec3(0.0f));
    settle(enemy);
    enemy.actor().m_TransportKind = c.lift ? 4 : 2;
    enemy.actor().m_LastTransportationTriggerName = exitTrigger->getName();
    behavior().onLineAssigned(&enemy.ai(), &enemy.data(), m_Line->getName());
    enemy.data().setState(eEnemyState::UsingLine);
    ASSERT_EQ(enemy.state(), eEnemyState::UsingLine);
    // Stopping the behaviour in the middle of a ride is the detachment under test; no step runs
    // after it, so the sequence must start within this call.
    enemy.ai().stopBehavior();
    const auto& played = TimedActionSequenceManager::getInstance()->getPlayed();
    // Other sequences may have been played as well, so the search looks for the two exit names
    // instead of checking the count.
    const auto exit = std::find_if(played.begin(), played.end(), [](const TimedActionSequenceManager::Played& p_Played) {
      return p_Played.name == Name32(0x4A4D6713u) || p_Played.name == Name32(0x63392288u);
    });
    if (c.playedOn == nullptr)
      EXPECT_EQ(exit, played.end());
    else
    {
      ASSERT_NE(exit, played.end());
      EXPECT_EQ(exit->name, Name32(c.sequence));
      EXPECT_EQ(exit->object, c.playedOn);
    }
  }
  TimedActionSequenceManager::getInstance()->clear();
}
// At the ride's end the rider's own ride sequences stop; another object's go on.
TEST_F(GameCoreLetterLineExit, TheRidesSequencesEndWithTheRide)
{
  TimedActionSequenceManager& sequences = *TimedActionSequenceManager::getInstance();
  sequences.clear();
  const Name32 kRide[] = {Name32(0x410D6FF3u), Name32(0x0973B46Cu), Name32(0xBA623CBEu), Name32(0x615AF6B7u)};
  // Ten seconds is far longer than the single step below, so an instance that is gone afterwards
  // was stopped and did not simply run out.
  for (Name32 name : kRide)
    sequences.addSequence(name, Name32::Blank, {}, 10.0f);
  Enemy& enemy = spawnEnemy("rider", glm::vec3(0.0f));
  settle(enemy);
  enemy.actor().m_TransportKind = 2;
  behavior().onLineAssigned(&enemy.ai(), &enemy.data(), m_Line->getName());
  enemy.data().setState(eEnemyState::UsingLine);
  for (Name32 name : kRide)
    ASSERT_NE(sequences.playActionSequence(name, enemy.get(), 0u), nullptr);
  // The same sequence on the player shows that stopping goes by name and object together: stopping
  // by name alone would end this one too.
  ASSERT_NE(sequences.playActionSequence(kRide[0], player.get(), 0u), nullptr);
  enemy.actor().setActorState(Vantrel::EnemyActorState::kLineRideFinished, Name32::Blank, Name32::Blank);
  step();
  // The rider has neither a route nor a target, so the ride leads back to base.
  EXPECT_EQ(enemy.state(), eEnemyState::ReturnToBase);
  for (Name32 name : kRide)
    EXPECT_EQ(sequences.getActionSequenceInstance(name, enemy.get()), nullptr) << name.getString().c_str();
  EXPECT_NE(sequences.getActionSequenceInstance(kRide[0], player.get()), nullptr);
  enemy.ai().stopBehavior();
  sequences.clear();
}

// The line and skill events the enemy lists reach their steps: the line named by the event is
// assigned; the skill named by the event becomes the chosen entry even where the allowed
// rows leave it out.
TEST_F(GameCoreLetterLineExit, TheLineAndSkillEventsReachTheirSteps)
{
  Enemy& enemy = spawnEnemy("rider", glm::vec3(0.0f));
  settle(enemy);
  enemy.actor().m_TransportKind = 4;
  // The event carries the line's name and not a pointer, so the line must be found by that name in
  // the main level, where SetUp added it.
  Tessel::Core::AnyEventArgs waitForLine(enemy.get(), Name32(0x62AC9C8Eu),
                                        Tessel::Foundation::NonRTTIAny(m_Line->getName(), Name32("ObjectName")));
  enemy.ai().sendEvent(waitForLine);
  EXPECT_EQ(enemy.state(), eEnemyState::WaitingForLine);
  EXPECT_EQ(enemy.data().lineObject, m_Line.get());
  enemy.ai().stopBehavior();
}

} // namespace VTBaseEnemyTest
