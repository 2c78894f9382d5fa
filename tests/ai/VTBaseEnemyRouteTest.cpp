// Walking a route frame by frame: leaving waypoints without a stay as soon as they are
// reached, turning and staying at waypoints with a stay time, skipping a waypoint whose
// prerequisite is not met, a waypoint that moves the home; and backing off on the way home
// while facing the target, with the re-engage distances.

#include "VTBaseEnemyTestWorld.h"

namespace VTBaseEnemyTest
{
namespace
{
// Drives an enemy along a route one step at a time and checks the waypoint index, the route step,
// the walk request and the actions played. Nothing here waits for a real walk: tests place the
// enemy by hand and set the actor state that the route logic reads. A typical test builds a route,
// hands it to the patrol helper, which returns once the enemy is in the Route state, and then
// counts steps. The record of played actions lives in a shared manager, so it is emptied both
// before and after each test.
class EnemyRoute : public EnemyWorld
{
protected:
  void SetUp() override
  {
    EnemyWorld::SetUp();
    TimedActionSequenceManager::getInstance()->clear();
  }
  void TearDown() override
  {
    // Emptied before the base fixture takes the world down, since the records refer to objects of
    // that world.
    TimedActionSequenceManager::getInstance()->clear();
    EnemyWorld::TearDown();
  }
  // The waypoint actions the enemy played, in order.
  static std::vector<Name32> actionsPlayedOn(const Enemy& p_Enemy)
  {
    // The manager records actions for all objects, so the list is filtered by the enemy's object.
    // The order of play is kept, which lets tests compare whole sequences.
    std::vector<Name32> names;
    for (const TimedActionSequenceManager::Played& played : TimedActionSequenceManager::getInstance()->getPlayed())
    {
      if (played.object == p_Enemy.get())
        names.push_back(played.name);
    }
    return names;
  }

  // The default stay of zero makes a waypoint that is left on arrival. Tests that want a stay give
  // both ends of the interval the same value, so its length is fixed.
  static RouteWaypoint waypoint(const glm::vec3& p_Position, Name32 p_Action, glm::vec2 p_Stay = glm::vec2(0.0f))
  {
    RouteWaypoint point;
    point.position = p_Position;
    point.action = p_Action;
    point.stayInterval = p_Stay;
    return point;
  }

  // The engine's walk: the actor arrives at the goal of its last walk request and stands.
  static void arrive(Enemy& p_Enemy)
  {
    // Needs an earlier walk request, because the goal is taken from it. The standing state matters
    // as much as the position: it tells the route logic that the walk has ended.
    p_Enemy.get()->setWorldPosition(p_Enemy.actor().m_PathFollowing.goal);
    p_Enemy.actor().setActorState(Vantrel::EnemyActorState::kStanding, Name32::Blank, Name32::Blank);
  }

  // The enemy keeps a pointer to the route, so the caller's route must stay alive while the enemy
  // is stepped. The one step here goes on entering the Route state; the first waypoint is handled
  // on the next.
  Enemy& patrol(Route& p_Route)
  {
    Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
    settle(enemy);
    enemy.data().m_Route = &p_Route;
    step();
    EXPECT_EQ(enemy.state(), eEnemyState::Route);
    return enemy;
  }
};
} // namespace

TEST_F(EnemyRoute, WaypointsWithoutStayAreLeftOnArrival)
{
  Route route(Name32("patrol"));
  route.addWaypoint(waypoint(glm::vec3(0.0f), Name32("at_a")));
  route.addWaypoint(waypoint(glm::vec3(600.0f, 0.0f, 0.0f), Name32("at_b")));
  route.addWaypoint(waypoint(glm::vec3(600.0f, 0.0f, 600.0f), Name32("at_c")));
  Enemy& enemy = patrol(route);
  // Equal ends leave no range to pick from: the speed of 300 expected below is a walking speed of
  // 150 times 2.
  enemy.data().RouteSpeedModifier = glm::vec2(2.0f, 2.0f);

  // The first waypoint is where the enemy stands: it is passed at once, and the walk to the
  // second starts on the next frame at the walking speed times the route speed modifier.
  step();
  EXPECT_EQ(enemy.data().m_RouteWaypointIndex, 1u);
  step();
  ASSERT_TRUE(enemy.actor().m_PathFollowing.active);
  EXPECT_EQ(enemy.actor().m_PathFollowing.goal, glm::vec3(600.0f, 0.0f, 0.0f));
  EXPECT_EQ(enemy.actor().m_PathFollowing.speed, 300.0f);
  EXPECT_EQ(enemy.actor().getFollowTarget(), nullptr);

  // Following the path, the waypoint counts as reached within 50 units.
  enemy.actor().setActorState(Vantrel::EnemyActorState::kFollowing, Name32::Blank, Name32::Blank);
  // The waypoint is at x = 600, so these positions are 100 and 51 units short of it, and the 551
  // below is 49 units short. Together they pin the limit between 49 and 51.
  for (const float x : {500.0f, 549.0f})
  {
    enemy.get()->setWorldPosition(glm::vec3(x, 0.0f, 0.0f));
    step();
  }
  EXPECT_EQ(enemy.data().m_RouteWaypointIndex, 1u) << "51 units away is not there yet";
  enemy.get()->setWorldPosition(glm::vec3(551.0f, 0.0f, 0.0f));
  step();
  EXPECT_EQ(enemy.data().m_RouteWaypointIndex, 2u);
  step();
  EXPECT_EQ(enemy.actor().m_PathFollowing.goal, glm::vec3(600.0f, 0.0f, 600.0f));

  // The last waypoint ends the route.
  arrive(enemy);
  step();
  EXPECT_EQ(enemy.state(), eEnemyState::Idle);
  EXPECT_FALSE(enemy.data().currentRouteName.valid());
  EXPECT_EQ(actionsPlayedOn(enemy), (std::vector<Name32>{Name32("at_a"), Name32("at_b"), Name32("at_c")}));
  // Comparing the whole list also shows that the enemy passed through no other state on the way.
  EXPECT_EQ(enemy.recorder->targets(), (std::vector<eEnemyState>{eEnemyState::Route, eEnemyState::Idle}));
}

TEST_F(EnemyRoute, StayTurnsToTheWaypointsYawAndWaitsItsTime)
{
  Route route(Name32("guard"));
  // A stay of exactly one second, with a yaw of 90 degrees that differs from the direction of the
  // walk's start, so a turn is needed.
  RouteWaypoint post = waypoint(glm::vec3(400.0f, 0.0f, 0.0f), Name32("at_post"), glm::vec2(1.0f, 1.0f));
  post.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  route.addWaypoint(waypoint(glm::vec3(0.0f), Name32::Blank));
  route.addWaypoint(post);
  route.addWaypoint(waypoint(glm::vec3(800.0f, 0.0f, 0.0f), Name32::Blank));
  Enemy& enemy = patrol(route);
  step();
  ASSERT_EQ(enemy.data().m_RouteWaypointIndex, 1u);

  // Still walking: nothing happens.
  enemy.actor().setActorState(Vantrel::EnemyActorState::kFollowing, Name32::Blank, Name32::Blank);
  step();
  // Step 2 is held while a walk is under way; the idle group test at the end of the file sees 1
  // while the walk has yet to start.
  EXPECT_EQ(enemy.data().m_RouteStep, 2);

  arrive(enemy);
  // The pace of the walk that just ended at the waypoint.
  enemy.actor().setDesiredSpeed(250.0f);
  int frames = 0;
  // Counts the steps from arrival until the route moves on. The cap of 40 keeps a stay that does
  // not end from hanging the test.
  while (enemy.data().m_RouteWaypointIndex == 1u && frames < 40)
  {
    step();
    ++frames;
  }
  EXPECT_NEAR(enemy.actor().getDesiredYaw(), 90.0f, 1e-3f);
  EXPECT_GE(enemy.actor().m_YawAnimations, 1u) << "turned while standing";
  // The desired speed was set to 250 before the loop, so zero here shows that the stay itself
  // stopped the enemy.
  EXPECT_FLOAT_EQ(enemy.actor().getDesiredSpeed(), 0.0f) << "stood still at the waypoint";
  // Arrival, turn, turning, done turning, the stay's start, then one second of stay.
  EXPECT_GE(frames, 15);
  // The five single frames listed above plus ten steps of 0.1 seconds make 15; the sixteenth
  // allows for rounding in the summed time.
  EXPECT_LE(frames, 16);
  // One entry, although the enemy spent many frames at the waypoint: the action is started once
  // per visit.
  EXPECT_EQ(actionsPlayedOn(enemy), (std::vector<Name32>{Name32("at_post")}));
  step();
  EXPECT_EQ(enemy.actor().m_PathFollowing.goal, glm::vec3(800.0f, 0.0f, 0.0f));
}

TEST_F(EnemyRoute, IdlePoseAtAStayWhenTheRouteAsksForIt)
{
  Route route(Name32("idle_route"));
  route.m_IdleBehavior = 1u;
  route.addWaypoint(waypoint(glm::vec3(0.0f), Name32::Blank, glm::vec2(5.0f, 5.0f)));
  route.addWaypoint(waypoint(glm::vec3(300.0f, 0.0f, 0.0f), Name32::Blank));
  Enemy& enemy = patrol(route);
  auto* skeleton = new SkeletalAnimationComponent();
  enemy.object->addComponent(Ptr<GameObjectComponent>(skeleton));
  // Four steps are well inside the five second stay, so the index checked below must still be 0.
  for (int frame = 0; frame < 4; ++frame)
    step();
  EXPECT_EQ(enemy.actor().getActorState(), Vantrel::EnemyActorState::kRouteIdlePose);
  EXPECT_NE(skeleton->isAnimationPlaying(Name32(0x46F5C7B4u)), nullptr);
  EXPECT_EQ(enemy.data().m_RouteWaypointIndex, 0u) << "staying";
}

TEST_F(EnemyRoute, UnmetPrerequisiteSkipsTheWaypointOnTheNextFrame)
{
  Route route(Name32("gated"));
  RouteWaypoint gate = waypoint(glm::vec3(0.0f), Name32("at_gate"), glm::vec2(3.0f, 3.0f));
  gate.prerequisiteMet = false;
  route.addWaypoint(gate);
  route.addWaypoint(waypoint(glm::vec3(300.0f, 0.0f, 0.0f), Name32::Blank));
  Enemy& enemy = patrol(route);
  step();
  // The skip takes two frames. This one moves to step 6 with the index unchanged and the stay
  // timer still at zero despite the three second interval; the next one advances the index.
  EXPECT_EQ(enemy.data().m_RouteStep, 6);
  EXPECT_EQ(enemy.data().m_RouteStayTimer, 0.0f);
  EXPECT_EQ(enemy.data().m_RouteWaypointIndex, 0u);
  step();
  EXPECT_EQ(enemy.data().m_RouteWaypointIndex, 1u);
  EXPECT_TRUE(actionsPlayedOn(enemy).empty()) << "the gate's action does not run";
}

TEST_F(EnemyRoute, HomeWaypointMovesTheBase)
{
  Route route(Name32("relocate"));
  RouteWaypoint home = waypoint(glm::vec3(700.0f, 0.0f, 0.0f), Name32::Blank);
  // This flag value is what marks the waypoint as a new home. Its position and rotation both
  // become the home's.
  home.flags = 0x2u;
  home.rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  route.addWaypoint(waypoint(glm::vec3(0.0f), Name32::Blank));
  route.addWaypoint(home);
  Enemy& enemy = patrol(route);
  step();
  ASSERT_EQ(enemy.data().m_RouteWaypointIndex, 1u);
  // The home moves as soon as the waypoint becomes the current one. The enemy still stands at the
  // origin here, 700 units away, and has not begun to walk there.
  EXPECT_EQ(enemy.data().m_HomePosition, home.position);
  EXPECT_EQ(enemy.data().m_HomeOrientation, home.rotation);
  EXPECT_TRUE(enemy.data().m_HomeCaptured);
}

namespace
{
// Sets up an enemy that goes home backwards while it faces its target, with known re-engage
// limits: under 750 units it may attack again once the delay is over, beyond 3000 it turns and
// runs.
class BackingOff : public EnemyWorld
{
protected:
  void SetUp() override
  {
    EnemyWorld::SetUp();
    m_Desc.ReengageDelay = 0.5f;
    m_Desc.ReengageDistance = glm::vec2(750.0f, 3000.0f);
    m_Desc.BehaviorFlags |= Vantrel::SkillBasedFlags::kTrackTargetDuringStrikeInterval;
    m_Desc.TrackingSpeed = 120.0f;
    // Far larger than any distance used here, so being 1000 units from the spawn point does not
    // decide an outcome.
    m_Desc.MaxSpawnPointDistance = 100000.0f;
  }

  // An enemy walking home from 1000 units out, facing the player that it fought.
  Enemy& backingOffEnemy()
  {
    // The enemy settles at the origin before it is moved out, which leaves its home behind it. The
    // player must already be in place when this is called, as the enemy is set to face it here.
    Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
    settle(enemy);
    enemy.get()->setWorldPosition(glm::vec3(0.0f, 0.0f, 1000.0f));
    hitBy(enemy, player.get());
    behavior().changeState(&enemy.data(), eEnemyState::ReturnToBase, &enemy.ai());
    // Called after the state change to start the way home; the walk it requests is what the actor
    // is then marked as following.
    behavior().beginReturnHome(&enemy.data(), false);
    enemy.actor().setActorState(Vantrel::EnemyActorState::kFollowing, Name32::Blank, Name32::Blank);
    return enemy;
  }
};
} // namespace

TEST_F(BackingOff, EnemyWalksHomeFacingTheTargetUntilItComesCloseOrGoesAway)
{
  enum class Outcome
  {
    KeepsBackingOff,
    RunsHome,
    Attacks
  };
  const struct
  {
    const char* name;
    // The enemy starts at z = 1000, so 1300, 2500 and 4500 put the player 300, 1500 and 3500 units
    // away: inside the near distance, between the two, and beyond the far one.
    float playerZ;
    bool dropTarget;
    // At about 0.1 seconds a step, 3 frames end before the 0.5 second delay and 7 end after it. A
    // lost target needs one frame, as it does not wait for the delay.
    int frames;
    Outcome outcome;
  } cases[] = {
      {"close, before the delay", 1300.0f, false, 3, Outcome::KeepsBackingOff},
      {"close, after the delay", 1300.0f, false, 7, Outcome::Attacks},
      {"between the distances", 2500.0f, false, 7, Outcome::KeepsBackingOff},
      {"beyond the far distance", 4500.0f, false, 7, Outcome::RunsHome},
      {"no target, before the delay", 1300.0f, true, 1, Outcome::RunsHome},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    player->setWorldPosition(glm::vec3(0.0f, 0.0f, test.playerZ));
    Enemy& enemy = backingOffEnemy();
    ActorControllerComponent::MovementInstanceController* movement = enemy.actor().getMovementInstanceController();
    ASSERT_NE(movement, nullptr);
    ASSERT_TRUE(movement->m_FacingTarget);
    EXPECT_EQ(movement->m_TrackedObject, player.get());
    // Backing off is done at a walk. Checking it here makes the run expected in the RunsHome case
    // a real change.
    EXPECT_FALSE(enemy.actor().m_PathFollowing.run);
    // Dropped after the checks above, so the enemy has first been seen facing its target.
    if (test.dropTarget)
      enemy.data().setTargetByName(Name32::Blank);
    for (int frame = 0; frame < test.frames; ++frame)
      step();
    switch (test.outcome)
    {
    case Outcome::KeepsBackingOff:
      EXPECT_EQ(enemy.state(), eEnemyState::ReturnToBase);
      EXPECT_TRUE(movement->m_FacingTarget);
      // The home lies straight behind the enemy, which faces the player along +z: backwards
      // (+z) in the movement's frame (x right, z back).
      EXPECT_NEAR(movement->m_LastMovement.z, 120.0f, 1e-2f);
      break;
    case Outcome::RunsHome:
      EXPECT_EQ(enemy.state(), eEnemyState::ReturnToBase);
      EXPECT_FALSE(movement->m_FacingTarget);
      EXPECT_TRUE(enemy.actor().m_PathFollowing.run);
      // Turning to run is a change within ReturnToBase, so the last recorded state change is still
      // the one that began the way home.
      EXPECT_EQ(enemy.recorder->targets().back(), eEnemyState::ReturnToBase);
      break;
    case Outcome::Attacks:
      EXPECT_EQ(enemy.state(), eEnemyState::Attack);
      break;
    }
    TearDown();
    SetUp();
  }
}

TEST_F(EnemyRoute, TheWalkWaitsForTheIdleGroupToSettleOnItsFirstPose)
{
  struct Case
  {
    const char* name;
    uint8_t suppressed;
    bool waits;
  };
  // The two cases differ in the suppress flag alone; the animation weights are the same.
  for (const Case& testCase : {Case{"group blending away", 0u, true}, Case{"wait suppressed once", 1u, false}})
  {
    Route route(Name32("patrol"));
    route.addWaypoint(waypoint(glm::vec3(600.0f, 0.0f, 0.0f), Name32::Blank));
    Enemy& enemy = spawnEnemy(testCase.name, glm::vec3(0.0f));
    settle(enemy);
    auto* skeleton = new SkeletalAnimationComponent();
    enemy.object->addComponent(Ptr<GameObjectComponent>(skeleton));
    SkeletalAnimationInstance* idle =
        skeleton->playAnimation(Name32("idle_group"), Name32::Blank, SkeletalAnimationInstance::PlaybackInfo(), false);
    // The second pose outweighs the first, 0.7 to 0.3, which is the condition that holds the walk
    // back.
    idle->addSubAnimation(Name32("idle_a"), 0.3f);
    idle->addSubAnimation(Name32("idle_b"), 0.7f);
    enemy.data().m_SuppressIdleAnimationWait = testCase.suppressed;
    enemy.data().m_Route = &route;
    step();
    step();
    // The first step enters the Route state and the second either waits in step 1 or requests the
    // walk and reaches step 2.
    EXPECT_EQ(enemy.actor().m_PathFollowing.active, !testCase.waits) << testCase.name;
    EXPECT_EQ(enemy.data().m_RouteStep, testCase.waits ? 1 : 2) << testCase.name;
    // Zero in both cases: the suppress flag is used up by the start it lets through, so a later
    // start would wait again.
    EXPECT_EQ(enemy.data().m_SuppressIdleAnimationWait, 0u) << testCase.name;
    // Once the first pose is the strongest again, the walk starts.
    idle->setSubAnimationWeight(0u, 0.9f);
    // At 0.9 the first pose now exceeds the other's 0.7, and one step is enough to start the
    // waiting walk. In the suppressed case the walk is already active and must stay so.
    step();
    EXPECT_TRUE(enemy.actor().m_PathFollowing.active) << testCase.name;
    EXPECT_EQ(enemy.actor().m_PathFollowing.goal, glm::vec3(600.0f, 0.0f, 0.0f)) << testCase.name;
  }
}
} // namespace VTBaseEnemyTest
