// An actor walking to a point in the main level (over the level's path or straight without a
// navigation graph) and turning towards its desired yaw, frame by frame as the level runs its
// AI and then its actors.

#include "TesselCoreAINavigation.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace EngineActorWalkTest
{
namespace
{
constexpr float kFrame = 1.0f / 30.0f;

// The yaw (degrees) the object faces: 0 along +z, 90 along +x.
float facedYaw(const GameObject& p_Object)
{
  const glm::vec3 forward = p_Object.getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
  return glm::degrees(std::atan2(forward.x, forward.z));
}

float yawGap(float p_A, float p_B)
{
  float gap = std::fmod(p_A - p_B, 360.0f);
  if (gap > 180.0f)
    gap -= 360.0f;
  else if (gap < -180.0f)
    gap += 360.0f;
  return std::fabs(gap);
}

glm::quat yawRotation(float p_Degrees)
{
  return glm::angleAxis(glm::radians(p_Degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

class AiStepsActorWalk : public ::testing::Test
{
protected:
  void SetUp() override
  {
    PathFinder::getInstance()->clear();
    LevelManager* levels = LevelManager::getInstance();
    m_Level = levels->createLevel(Name32("walk_arena"));
    ASSERT_TRUE(levels->setMainLevelName(Name32("walk_arena")));
    m_Walker = Ptr<GameObject>(new GameObject(Name32("walker")));
    m_Walker->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    m_Level->addObject(m_Walker);
    m_Actor = m_Walker->findComponent<ActorControllerComponent>();
    m_ReachedEvents = 0u;
    m_Reached = m_Walker->connect(ActorControllerComponent::EventTargetPositionReached,
                                  EventHandler(this, [](void* p_Test, EventArgs&) {
                                    ++static_cast<AiStepsActorWalk*>(p_Test)->m_ReachedEvents;
                                    return false;
                                  }));
  }
  void TearDown() override
  {
    PathFinder::getInstance()->clear();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    LevelManager::getInstance()->destroyLevels();
  }
  // The level's frame as the application runs it: the AI (which answers path requests), then
  // the actors.
  void frames(uint32_t p_Count)
  {
    for (uint32_t frame = 0u; frame < p_Count; ++frame)
    {
      m_Level->updateAI(kFrame);
      m_Level->updateActors(kFrame);
    }
  }
  glm::vec3 position() const { return m_Walker->getWorldPosition(); }

  Level* m_Level = nullptr;
  Ptr<GameObject> m_Walker;
  ActorControllerComponent* m_Actor = nullptr;
  Ptr<Object::Connection> m_Reached;
  uint32_t m_ReachedEvents = 0u;
};

// Told to walk to a point, the actor walks there at the speed given (or that of its walk or run
// move type), within the frames that speed allows, faces the way it walks, and stops there:
// it stands (state 0), no longer follows a path, and its object hears that it arrived once.
TEST_F(AiStepsActorWalk, AnActorToldToMoveToAPointReachesItWithinItsFramesAndStops)
{
  struct Case
  {
    const char* name;
    bool graph;      // a navigation graph whose path turns a corner
    float speed;     // as given to moveTo
    bool run;
    float expectedSpeed;
    float pathLength;
  };
  const Case cases[] = {
      {"straight across a level without a graph", false, 300.0f, false, 300.0f, 1000.0f},
      {"along the level's path round the corner", true, 300.0f, false, 300.0f, 1800.0f},
      {"no speed given: the walk type's", false, 0.0f, false, 150.0f, 1000.0f},
      {"no speed given: the run type's", false, 0.0f, true, 450.0f, 1000.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Goal 1000 units along +x. With the graph the only way goes through (0, 0, 400)'s and
    // (1000, 0, 400)'s discs: 400 up, 1000 across and 400 back.
    const glm::vec3 goal(1000.0f, 0.0f, 0.0f);
    if (c.graph)
    {
      PathFinder* finder = PathFinder::getInstance();
      const uint32_t start = finder->addNode(glm::vec3(0.0f), 100.0f);
      const uint32_t up = finder->addNode(glm::vec3(0.0f, 0.0f, 400.0f), 320.0f);
      const uint32_t across = finder->addNode(glm::vec3(1000.0f, 0.0f, 400.0f), 320.0f);
      const uint32_t end = finder->addNode(goal, 100.0f);
      finder->link(start, up);
      finder->link(up, across);
      finder->link(across, end);
    }
    m_Actor->moveTo(goal, c.speed, c.run, -1.0f);
    EXPECT_TRUE(m_Actor->hasPathFollowing());
    EXPECT_EQ(m_Actor->getActorState(), ActorControllerComponent::kFollowingState);
    // It arrives once within the arrival radius (50) of the goal; the path is answered in the
    // first frame's AI update.
    const float frameStep = c.expectedSpeed * kFrame;
    const auto needed = static_cast<uint32_t>(std::ceil((c.pathLength - m_Actor->m_ArrivalRadius) / frameStep));
    frames(needed / 2u);
    if (c.graph)
      EXPECT_GT(position().z, 100.0f) << "the way goes round, not through";
    frames(needed - 2u - needed / 2u);
    EXPECT_TRUE(m_Actor->hasPathFollowing()) << "still on its way";
    EXPECT_NEAR(m_Actor->getCurrentMoveSpeed(), c.expectedSpeed, 1e-3f);
    EXPECT_GT(glm::distance(position(), goal), m_Actor->m_ArrivalRadius);
    EXPECT_EQ(m_ReachedEvents, 0u);
    // Its last stretch runs along +x, or back down -z round the corner.
    EXPECT_LT(yawGap(facedYaw(*m_Walker), c.graph ? 180.0f : 90.0f), 0.5f) << "it faces the way it walks";
    frames(3u);
    EXPECT_LE(glm::distance(position(), goal), m_Actor->m_ArrivalRadius + 1e-3f);
    EXPECT_FALSE(m_Actor->hasPathFollowing());
    EXPECT_EQ(m_Actor->getActorState(), 0u);
    EXPECT_EQ(m_ReachedEvents, 1u);
    const glm::vec3 arrived = position();
    frames(30u);
    EXPECT_NEAR(glm::distance(position(), arrived), 0.0f, 1e-4f) << "it stays where it arrived";
    EXPECT_FLOAT_EQ(m_Actor->getCurrentMoveSpeed(), 0.0f);
    EXPECT_EQ(m_ReachedEvents, 1u);
  }
}

// A walk with a time limit ends where the actor stands when the limit runs out, without the
// arrival; a negative limit never ends it; a walk the level has no path for ends at once where
// it stands; stop ends a walk too; and the yaw a walk ends with is taken at the goal.
TEST_F(AiStepsActorWalk, TheWalksTimeLimitAndItsOtherEnds)
{
  const glm::vec3 farGoal(3000.0f, 0.0f, 0.0f);
  // Half a second at 300 units per second.
  m_Actor->moveTo(farGoal, 300.0f, false, 0.5f);
  frames(14u);
  EXPECT_TRUE(m_Actor->hasPathFollowing());
  frames(2u);
  EXPECT_FALSE(m_Actor->hasPathFollowing());
  EXPECT_NEAR(position().x, 150.0f, 300.0f * kFrame + 1e-3f);
  EXPECT_EQ(m_Actor->getActorState(), 0u);
  EXPECT_EQ(m_ReachedEvents, 0u) << "a walk that gave up did not arrive";
  const float stoppedAt = position().x;
  frames(10u);
  EXPECT_FLOAT_EQ(position().x, stoppedAt);

  // No limit: it walks on for as long as the way takes.
  m_Actor->moveTo(farGoal, 300.0f, false, -1.0f);
  frames(150u);
  EXPECT_TRUE(m_Actor->hasPathFollowing());
  EXPECT_NEAR(position().x, stoppedAt + 1500.0f, 1e-2f);
  m_Actor->stop(true, true);
  frames(5u);
  EXPECT_FALSE(m_Actor->hasPathFollowing());
  EXPECT_NEAR(position().x, stoppedAt + 1500.0f, 1e-2f) << "stopped where it stood";

  // A graph that does not join the actor's place to the goal: no path, no walk.
  PathFinder* finder = PathFinder::getInstance();
  finder->addNode(position(), 100.0f);
  finder->addNode(farGoal, 100.0f);
  const glm::vec3 before = position();
  m_Actor->moveTo(farGoal, 300.0f, false, -1.0f);
  frames(3u);
  EXPECT_FALSE(m_Actor->hasPathFollowing());
  EXPECT_EQ(position(), before);
  EXPECT_EQ(m_ReachedEvents, 0u);
  finder->clear();

  // The end yaw: at the goal the actor turns to it (degrees), the short way round.
  m_Actor->moveTo(before + glm::vec3(0.0f, 0.0f, 300.0f), 600.0f, -90.0f, true, -1.0f);
  frames(60u);
  EXPECT_EQ(m_ReachedEvents, 1u);
  EXPECT_FLOAT_EQ(m_Actor->getDesiredYaw(), -90.0f);
  EXPECT_LT(yawGap(facedYaw(*m_Walker), -90.0f), 1e-2f);
}

// The object turns from the yaw it faces to the desired yaw at the actor's turn speed, the short
// way round (the direction updateTurnDirection chose), never past it; its pitch stays.
TEST_F(AiStepsActorWalk, TheObjectTurnsTheShortWayAtTheTurnSpeed)
{
  struct Case
  {
    float from;
    float to;
    int32_t direction;
    float afterQuarterSecond; // at 180 degrees per second
  };
  const Case cases[] = {
      {0.0f, 90.0f, 1, 45.0f},       {0.0f, -90.0f, -1, -45.0f},    {170.0f, -170.0f, 1, -170.0f},
      {-170.0f, 170.0f, -1, 170.0f}, {10.0f, 350.0f, -1, -10.0f},   {0.0f, 450.0f, 1, 45.0f},
      {30.0f, 30.0f, 0, 30.0f},      {-45.0f, 135.0f, 1, 0.0f},     {90.0f, 0.0f, -1, 45.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
    m_Walker->setWorldOrientation(yawRotation(c.from));
    m_Actor->setTurnSpeed(180.0f);
    m_Actor->syncCurrentYaw();
    EXPECT_NEAR(yawGap(m_Actor->m_CurrentYaw, c.from), 0.0f, 1e-3f);
    m_Actor->setDesiredYaw(c.to);
    m_Actor->updateTurnDirection(true);
    EXPECT_EQ(m_Actor->getTurnDirection(), c.direction);
    // A quarter second: 45 degrees at most.
    m_Actor->updateMovement(0.125f);
    m_Actor->updateMovement(0.125f);
    EXPECT_LT(yawGap(facedYaw(*m_Walker), c.afterQuarterSecond), 1e-2f);
    EXPECT_LT(yawGap(m_Actor->m_CurrentYaw, c.afterQuarterSecond), 1e-2f);
    // A whole second later it faces the desired yaw and stays.
    m_Actor->updateMovement(1.0f);
    m_Actor->updateMovement(1.0f);
    EXPECT_LT(yawGap(facedYaw(*m_Walker), c.to), 1e-2f);
    EXPECT_FALSE(m_Actor->isTurning(0.001f));
    EXPECT_EQ(m_Actor->getTurnDirection(), 0);
  }

  // The long way when it was chosen so (the desired yaw moved past the half turn since).
  m_Walker->setWorldOrientation(yawRotation(0.0f));
  m_Actor->setDesiredYaw(170.0f);
  m_Actor->updateTurnDirection(true);
  m_Actor->setDesiredYaw(-170.0f);
  m_Actor->updateMovement(0.5f);
  EXPECT_LT(yawGap(facedYaw(*m_Walker), 90.0f), 1e-2f);

  // A pitched object turns about the world's vertical and keeps its pitch.
  const glm::quat pitched = glm::angleAxis(glm::radians(-20.0f), glm::vec3(1.0f, 0.0f, 0.0f));
  m_Walker->setWorldOrientation(pitched);
  m_Actor->setDesiredYaw(90.0f);
  m_Actor->updateTurnDirection(true);
  m_Actor->updateMovement(1.0f);
  const glm::vec3 forward = m_Walker->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
  EXPECT_NEAR(forward.y, (pitched * glm::vec3(0.0f, 0.0f, 1.0f)).y, 1e-4f);
  EXPECT_LT(yawGap(facedYaw(*m_Walker), 90.0f), 1e-2f);
}

// Walking while its movement keeps an object in view (backing off from a foe), the actor walks
// its way but faces that object.
TEST_F(AiStepsActorWalk, AWalkThatKeepsItsTrackedObjectInViewFacesIt)
{
  Ptr<GameObject> foe(new GameObject(Name32("foe")));
  m_Level->addObject(foe);
  foe->setWorldPosition(glm::vec3(0.0f, 0.0f, -500.0f));
  m_Actor->createMovementInstanceController();
  ActorControllerComponent::MovementInstanceController* movement = m_Actor->getMovementInstanceController();
  movement->m_FacingTarget = true;
  movement->m_TrackedObject = foe.get();
  m_Actor->moveTo(glm::vec3(600.0f, 0.0f, 0.0f), 300.0f, false, -1.0f);
  frames(20u);
  EXPECT_NEAR(position().x, 200.0f, 1e-2f);
  EXPECT_NEAR(position().z, 0.0f, 1e-3f);
  const glm::vec3 towards = glm::normalize(foe->getWorldPosition() - position());
  EXPECT_LT(yawGap(facedYaw(*m_Walker), glm::degrees(std::atan2(towards.x, towards.z))), 0.5f);
  // Half a turn at most, at 360 degrees per second.
  movement->m_FacingTarget = false;
  frames(15u);
  EXPECT_TRUE(m_Actor->hasPathFollowing());
  EXPECT_LT(yawGap(facedYaw(*m_Walker), 90.0f), 0.5f) << "without it, the way it walks";
}

// An object turned by other means (a placement) keeps its new facing, and the actor stops the
// turn it was on; given a desired yaw since, it turns to that one.
TEST_F(AiStepsActorWalk, AnObjectPlacedByHandKeepsItsFacingUnlessGivenANewYaw)
{
  m_Actor->setTurnSpeed(90.0f);
  m_Actor->setDesiredYaw(90.0f);
  m_Actor->updateTurnDirection(true);
  m_Actor->updateMovement(0.5f);
  EXPECT_LT(yawGap(facedYaw(*m_Walker), 45.0f), 1e-2f) << "half way round";

  m_Walker->setWorldOrientation(yawRotation(-30.0f));
  m_Actor->updateMovement(0.5f);
  m_Actor->updateMovement(0.5f);
  EXPECT_LT(yawGap(facedYaw(*m_Walker), -30.0f), 1e-2f) << "placed facing -30, it stays so";
  EXPECT_FALSE(m_Actor->isTurning(0.001f));

  m_Walker->setWorldOrientation(yawRotation(180.0f));
  m_Actor->setDesiredYaw(135.0f);
  m_Actor->updateTurnDirection(true);
  m_Actor->updateMovement(1.0f);
  EXPECT_LT(yawGap(facedYaw(*m_Walker), 135.0f), 1e-2f) << "placed and given a yaw: it turns to the yaw";
}

// The unit convention: setDesiredYaw takes degrees, _setDesiredYaw radians, getYawToFace answers
// the radians at which the actor faces its target whichever way it faces now, and the desired
// move direction gives its own yaw.
TEST_F(AiStepsActorWalk, DesiredYawsInDegreesFromRadiansAndDirections)
{
  Ptr<GameObject> target(new GameObject(Name32("target")));
  m_Level->addObject(target);
  target->setWorldPosition(glm::vec3(0.0f, 0.0f, 500.0f));
  struct Case
  {
    float facing;
    glm::vec3 targetAt;
    float yaw;
  };
  const Case cases[] = {
      {0.0f, {0.0f, 0.0f, 500.0f}, 0.0f},
      {-90.0f, {0.0f, 0.0f, 500.0f}, 0.0f},
      {135.0f, {500.0f, 0.0f, 0.0f}, 90.0f},
      {0.0f, {-300.0f, 40.0f, -300.0f}, -135.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.facing);
    m_Walker->setWorldOrientation(yawRotation(c.facing));
    target->setWorldPosition(c.targetAt);
    float yaw = 0.0f;
    ASSERT_TRUE(m_Actor->getYawToFace(target.get(), yaw, 0u, true));
    EXPECT_NEAR(glm::degrees(yaw), c.yaw, 1e-3f);
    m_Actor->_setDesiredYaw(yaw);
    EXPECT_NEAR(m_Actor->getDesiredYaw(), c.yaw, 1e-3f);
    m_Actor->updateTurnDirection(true);
    m_Actor->updateMovement(1.0f);
    EXPECT_LT(yawGap(facedYaw(*m_Walker), c.yaw), 1e-2f) << "faces the target";
  }
  m_Actor->_setDesiredMoveDirectionWorldSpace(glm::vec3(-1.0f, 0.0f, 0.0f));
  m_Actor->updateDesiredYaw();
  EXPECT_NEAR(m_Actor->getDesiredYaw(), -90.0f, 1e-3f);
  m_Actor->_setDesiredMoveDirectionWorldSpace(glm::vec3(0.0f, 1.0f, 0.0f));
  m_Actor->updateDesiredYaw();
  EXPECT_NEAR(m_Actor->getDesiredYaw(), -90.0f, 1e-3f) << "straight up has no yaw";
}
} // namespace
} // namespace EngineActorWalkTest
