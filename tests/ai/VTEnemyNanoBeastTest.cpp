// The nano beast: flights to the special waypoints of its route (departure sequence and turn
// once per waypoint, a snap where the next step would overshoot, the arrival snapping again
// and re-arming), its character controller unloaded on routes of flights only, the landing
// when it leaves the route (agent placed, turn animation stopped, home captured once, event
// fired), and the leap attack at once when it leaves a special waypoint to attack.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorNanoBeast.h"
#include "VTSkillBasedAIBehavior.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace VTAITest
{
namespace
{
using Vantrel::eEnemyState;
using Vantrel::EnemyAIBehaviorDataNanoBeast;
using Vantrel::EnemyAIBehaviorNanoBeast;

// Bound to the left-route event below; its count is not reset between cases, so each route exit
// must add exactly one to it.
struct LeftRouteCount
{
  bool onEvent(EventArgs&)
  {
    ++count;
    return false;
  }
  uint32_t count = 0u;
};

// The rotation is one radian about the vertical, away from identity, so a beast that takes it over
// can be told from one that kept an identity orientation.
RouteWaypoint beastWaypointAt(const glm::vec3& p_Position, uint32_t p_MoveType)
{
  RouteWaypoint waypoint;
  waypoint.position = p_Position;
  waypoint.rotation = glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f));
  waypoint.moveType = p_MoveType;
  return waypoint;
}

// Fixture with one beast, one target and one skill. The behaviour is built from the address of
// desc, so desc is declared before it: members are destroyed in reverse order and the description
// outlives the behaviour.
class EnemyNanoBeast : public ::testing::Test
{
protected:
  EnemyNanoBeast()
  {
    // The skill is registered and the description filled in before the behaviour is built from it
    // and started. The single entry has probability 1, so the bite is the one skill this
    // description offers, which the leap attack test relies on.
    SkillManager::getInstance()->addSkill(&bite);
    auto* entry = static_cast<Vantrel::AIBehaviorSkillEntryDesc*>(desc.SkillEntry.addElementDesc());
    entry->SkillName = bite.getName();
    entry->SkillProbability = 1.0f;
    desc.m_DepartureSequence = Name32("take_off");
    desc.m_ArrivalSequence = Name32("land");
    behavior = std::make_unique<EnemyAIBehaviorNanoBeast>(&desc);
    EnemyFamilyWorld::startEnemy(actor, *behavior);
  }
  ~EnemyNanoBeast() override
  {
    // The behaviour stops first, while its skill and route still exist. The bite is a member of
    // this fixture, so the manager has to drop its address before the member is destroyed, and the
    // cleared routes do not reach the next test.
    AIWorld::ai(actor).stopBehavior();
    SkillManager::getInstance()->removeSkill(&bite);
    RouteManager::getInstance()->clear();
  }

  EnemyAIBehaviorDataNanoBeast& data() { return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataNanoBeast>(actor); }
  // A fresh route of these waypoints.
  Route& route(std::initializer_list<RouteWaypoint> p_Waypoints)
  {
    // The data lets go of the old route before the manager clears its routes, so it does not refer
    // to one that is gone.
    data().m_Route = nullptr;
    RouteManager::getInstance()->clear();
    Route* made = RouteManager::getInstance()->createRoute(Name32("flight_path"));
    for (const RouteWaypoint& waypoint : p_Waypoints)
      made->addWaypoint(waypoint);
    data().m_Route = made;
    return *made;
  }
  // Counts the plays of one sequence on the beast itself; the same sequence on another object does
  // not count. Nothing here empties the list, so a loop over cases has to compare with a count
  // taken beforehand.
  size_t played(Name32 p_Sequence) const
  {
    const auto& list = TimedActionSequenceManager::getInstance()->getPlayed();
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [&](const auto& p_Played) {
      return p_Played.name == p_Sequence && p_Played.object == actor.get();
    }));
  }
  CharacterControllerComponent& body() { return *actor.object->findComponent<CharacterControllerComponent>(); }

  Skill bite{Name32("beast_bite")};
  Vantrel::EnemyAIBehaviorDescNanoBeast desc;
  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 3000.0f));
  Combatant actor = world.makeAIActor("beast");
  std::unique_ptr<EnemyAIBehaviorNanoBeast> behavior;
};
} // namespace

TEST_F(EnemyNanoBeast, FlightsMoveStraightAndSnapOntoTheWaypoint)
{
  // 2500 units a second: 40 units in a 0.016 s frame.
  const struct
  {
    const char* name;
    glm::vec3 waypoint;
    glm::vec3 after;
    bool armed;
  } cases[] = {
      {"far ahead: one step of 40", glm::vec3(0.0f, 0.0f, 1000.0f), glm::vec3(0.0f, 0.0f, 40.0f), true},
      {"30 ahead: reached by the snap", glm::vec3(0.0f, 0.0f, 30.0f), glm::vec3(0.0f, 0.0f, 30.0f), false},
      {"exactly 40 ahead: snapped as well", glm::vec3(40.0f, 0.0f, 0.0f), glm::vec3(40.0f, 0.0f, 0.0f), false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    actor.object->setWorldPosition(glm::vec3(0.0f));
    route({beastWaypointAt(c.waypoint, 3u)});
    // Each case starts as a new flight. The 30 unit case ends disarmed, and without this line the
    // 40 unit case would start that way. The remembered waypoint is cleared too, because the
    // departure is played once per waypoint.
    data().m_FlightArmed = true;
    data().m_LastFlightWaypoint = nullptr;
    const size_t departures = played(Name32("take_off"));
    behavior->onRouteCustomMove(&data(), 0.016f);
    EXPECT_NEAR(glm::length(actor.get()->getWorldPosition() - c.after), 0.0f, 1e-3f);
    EXPECT_EQ(data().m_FlightArmed, c.armed);
    EXPECT_EQ(played(Name32("take_off")), departures + 1u);
    // A disarmed flight stays where it landed; an armed one goes on without a second departure.
    behavior->onRouteCustomMove(&data(), 0.016f);
    EXPECT_EQ(played(Name32("take_off")), departures + 1u);
  }
}

TEST_F(EnemyNanoBeast, ArrivalSnapsPlaysItsSequenceAndRearms)
{
  const RouteWaypoint target = beastWaypointAt(glm::vec3(10.0f, 80.0f, 20.0f), 3u);
  route({target});
  // Disarmed is how the snap leaves a flight. The beast has not been moved towards the waypoint
  // here, so the position checked below can only come from the arrival call.
  data().m_FlightArmed = false;
  behavior->onRouteCustomMoveArrived(&data(), 0.016f);
  EXPECT_EQ(actor.get()->getWorldPosition(), target.position);
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared.
  EXPECT_NEAR(std::fabs(glm::dot(actor.get()->getWorldOrientation(), target.rotation)), 1.0f, 1e-5f);
  EXPECT_TRUE(data().m_FlightArmed);
  EXPECT_EQ(played(Name32("land")), 1u);
}

TEST_F(EnemyNanoBeast, LastFlightWaypointIsReadOnlyAndOutlivesTheRoute)
{
  PropertyList list;
  data().addPropertiesToList(list);
  // The two properties are found by their place at the end of the list and then checked by name
  // hash; a property added after them would shift both.
  Property* position = list[list.size() - 2u].property;
  Property* rotation = list.back().property;
  ASSERT_EQ(position->getName(), Name32(0xB31CB0D3u));
  ASSERT_EQ(rotation->getName(), Name32(0xF0097D88u));
  // Before the first flight they read as the zero vector and the identity rotation.
  EXPECT_EQ(position->get(&data()), Tessel::Core::valueToString(glm::vec3(0.0f)));
  EXPECT_EQ(rotation->get(&data()), Tessel::Core::valueToString(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
  EXPECT_FALSE(position->set(&data(), Tessel::Core::valueToString(glm::vec3(1.0f))));

  route({beastWaypointAt(glm::vec3(0.0f, 0.0f, 1000.0f), 3u)});
  // One step takes the beast to z = 40, yet the property must give the waypoint's own z of 1000,
  // also after the change to idle.
  behavior->onRouteCustomMove(&data(), 0.016f);
  behavior->changeState(&data(), eEnemyState::Idle, &AIWorld::ai(actor));
  EXPECT_EQ(position->get(&data()), Tessel::Core::valueToString(glm::vec3(0.0f, 0.0f, 1000.0f)));
}

TEST_F(EnemyNanoBeast, EnteringTheRouteUnloadsTheBodyOnlyForFlightsOnly)
{
  // One waypoint that is not a flight keeps the body loaded, as {3, 1} does. An empty route has no
  // such waypoint and so unloads the body just like {3, 3}.
  const struct
  {
    const char* name;
    std::vector<uint32_t> moveTypes;
    bool loaded;
  } cases[] = {
      {"flights only", {3u, 3u}, false},
      {"mixed", {3u, 1u}, true},
      {"no waypoints", {}, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Leaving for idle makes the later change to the route a real entry in each case, and loading
    // the body removes what the case before did to it.
    behavior->changeState(&data(), eEnemyState::Idle, &AIWorld::ai(actor));
    body().load();
    Route* made = RouteManager::getInstance()->createRoute(Name32(c.name));
    for (const uint32_t type : c.moveTypes)
      made->addWaypoint(beastWaypointAt(glm::vec3(0.0f, 0.0f, 500.0f), type));
    data().m_Route = made;
    // The opposite of the expected result is set up first: flight disarmed and both flag bits, 0
    // and 27, raised. The checks then show that entering the route changed them.
    data().m_FlightArmed = false;
    actor.actor().addActorFlags(0x8000001u);
    behavior->changeState(&data(), eEnemyState::Route, &AIWorld::ai(actor));
    EXPECT_EQ(body().isLoaded(), c.loaded);
    EXPECT_TRUE(data().m_FlightArmed);
    EXPECT_EQ(actor.actor().getActorFlags() & 0x8000001u, 0u);
  }
}

TEST_F(EnemyNanoBeast, LeavingTheRouteLandsTheBeast)
{
  // The landing needs a floor: the beast leaves the route at height 200 and its home has to come
  // out at height 0 on this plane.
  PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 1.0f, 0.0f), 0.0f, Name32("stone"));
  LeftRouteCount left;
  auto connection = actor.object->connect(EnemyAIBehaviorNanoBeast::kLeftRouteEvent,
                                          EventHandler::bind<&LeftRouteCount::onEvent>(&left));
  // The leap needs both a special waypoint and attack as the next state. The second case lacks the
  // first condition, the last two lack the second.
  const struct
  {
    const char* name;
    uint32_t moveType;
    eEnemyState next;
    bool leap;
  } cases[] = {
      {"to attack at a special waypoint", 3u, eEnemyState::Attack, true},
      {"to attack at an ordinary waypoint", 1u, eEnemyState::Attack, false},
      {"to idle at a special waypoint", 3u, eEnemyState::Idle, false},
      {"to return home", 3u, eEnemyState::ReturnToBase, false},
  };
  uint32_t fired = 0u;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    route({beastWaypointAt(glm::vec3(0.0f, 200.0f, 0.0f), c.moveType)});
    behavior->changeState(&data(), eEnemyState::Route, &AIWorld::ai(actor));
    actor.object->setWorldPosition(glm::vec3(30.0f, 200.0f, 40.0f));
    // The count runs on over the cases, so it is read just before the exit. The check asks for at
    // least one more placement and leaves room for several.
    const uint32_t placements = PathFinder::getInstance()->getAgentPlacementCount();
    data().setTarget(player.get(), true);
    behavior->changeState(&data(), c.next, &AIWorld::ai(actor));
    EXPECT_EQ(data().m_LeapAttackPending, c.leap);
    EXPECT_TRUE(body().isLoaded());
    EXPECT_GE(PathFinder::getInstance()->getAgentPlacementCount(), placements + 1u);
    EXPECT_EQ(left.count, ++fired);
  }
  // The home was taken once, on the floor below the first landing, facing the target.
  EXPECT_TRUE(data().m_HomeCaptured);
  EXPECT_NEAR(data().m_HomePosition.y, 0.0f, 1e-3f);
}

TEST_F(EnemyNanoBeast, LeapAttackStrikesAtOnceAndTurnsToTheTarget)
{
  data().setTarget(player.get(), true);
  data().m_LeapAttackPending = true;
  // The walk points along +x while the target lies along +z, so a facing of z = 1 shows that the
  // beast turned to its target and not along its walk. The strike timer of 5 must not delay the
  // leap and is back at 0 afterwards.
  data().moveDirection = glm::vec3(1.0f, 0.0f, 0.0f);
  data().m_StrikeTimer = 5.0f;
  behavior->handleStateAttack(&AIWorld::ai(actor), &data(), 0.016f, false);
  ASSERT_EQ(actor.actor().getSkillActivations().size(), 1u);
  EXPECT_EQ(actor.actor().getSkillActivations().back().skill, &bite);
  EXPECT_FALSE(data().m_LeapAttackPending);
  EXPECT_FLOAT_EQ(data().m_StrikeTimer, 0.0f);
  const glm::vec3 facing = actor.get()->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
  EXPECT_NEAR(facing.z, 1.0f, 1e-4f);

  // Without a target the attack state does nothing at all.
  data().setTarget(nullptr, true);
  // The pending leap has to survive the call without a target: the activation count stays at 1 and
  // the flag stays set.
  data().m_LeapAttackPending = true;
  behavior->handleStateAttack(&AIWorld::ai(actor), &data(), 0.016f, false);
  EXPECT_EQ(actor.actor().getSkillActivations().size(), 1u);
  EXPECT_TRUE(data().m_LeapAttackPending);
}

TEST_F(EnemyNanoBeast, TurnAwaySkillFacesAwayFromTheLastWaypoint)
{
  RouteWaypoint last = beastWaypointAt(glm::vec3(0.0f, 0.0f, 500.0f), 3u);
  data().m_LastFlightWaypoint = &last;
  Skill turn(EnemyAIBehaviorNanoBeast::kTurnAwaySkill);
  SkillInstance instance(&turn, actor.get());
  // The turn comes from the notice that the skill started; no route is followed here. The waypoint
  // lies along +z, so facing away from it gives z = -1.
  data().onSkillInstanceStarted(&instance);
  const glm::vec3 facing = actor.get()->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
  EXPECT_NEAR(facing.z, -1.0f, 1e-4f);
}
} // namespace VTAITest
