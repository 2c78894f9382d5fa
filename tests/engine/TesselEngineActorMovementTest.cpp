#include "TesselCoreAINavigation.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"

#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
struct Actor
{
  Actor()
  {
    object = Ptr<GameObject>(new GameObject(Name32("walker")));
    object->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    controller = object->findComponent<ActorControllerComponent>();
  }
  Ptr<GameObject> object;
  ActorControllerComponent* controller = nullptr;
};

TEST(EngineActorMovement, MovesByDirectionSpeedAndSpace)
{
  // The actor's object is turned a quarter turn about the vertical, so it faces the world's
  // +x; its movement frame's forward (-z) walks it that way.
  const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  struct Case
  {
    const char* name;
    glm::vec3 direction;
    float speed;
    int space;
    glm::vec3 expected;
  };
  const Case cases[] = {
    {"actor space turns with the actor", {0.0f, 0.0f, -1.0f}, 100.0f, 0, {50.0f, 0.0f, 0.0f}},
    {"a long direction moves no faster", {0.0f, 0.0f, -4.0f}, 100.0f, 0, {50.0f, 0.0f, 0.0f}},
    {"a short stick moves no slower", {0.0f, 0.0f, -0.25f}, 100.0f, 0, {50.0f, 0.0f, 0.0f}},
    {"actor right is the object's own -x", {1.0f, 0.0f, 0.0f}, 100.0f, 0, {0.0f, 0.0f, 50.0f}},
    {"world space ignores the facing", {0.0f, 0.0f, -1.0f}, 100.0f, 2, {0.0f, 0.0f, -50.0f}},
    {"no direction stands", {0.0f, 0.0f, 0.0f}, 100.0f, 0, {0.0f, 0.0f, 0.0f}},
    {"no speed stands", {1.0f, 0.0f, 0.0f}, 0.0f, 0, {0.0f, 0.0f, 0.0f}},
    {"a negative speed stands", {1.0f, 0.0f, 0.0f}, -10.0f, 2, {0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases)
  {
    Actor actor;
    actor.object->setWorldOrientation(quarterTurn);
    actor.controller->setMoveDirection(c.direction, c.speed, c.space);
    actor.controller->updateMovement(0.5f);
    const glm::vec3 moved = actor.object->getWorldPosition();
    EXPECT_NEAR(moved.x, c.expected.x, 1e-3f) << c.name;
    EXPECT_NEAR(moved.y, c.expected.y, 1e-3f) << c.name;
    EXPECT_NEAR(moved.z, c.expected.z, 1e-3f) << c.name;
  }
}

TEST(EngineActorMovement, CurrentSpeedFollowsTheDirectionOnly)
{
  Actor actor;
  // A speed someone else (a path) set stays while the direction asks for nothing.
  actor.controller->m_CurrentMoveSpeed = 42.0f;
  actor.controller->updateMovement(0.1f);
  EXPECT_FLOAT_EQ(actor.controller->getCurrentMoveSpeed(), 42.0f);

  // The actor's right (+x of its movement frame) is its object's -x: the object faces +z.
  actor.controller->setMoveDirection(glm::vec3(1.0f, 0.0f, 0.0f), 300.0f);
  actor.controller->updateMovement(0.1f);
  EXPECT_FLOAT_EQ(actor.controller->getCurrentMoveSpeed(), 300.0f);
  // The one-argument form keeps the last speed; +z of the movement frame walks it backwards.
  actor.controller->setMoveDirection(glm::vec3(0.0f, 0.0f, 1.0f));
  actor.controller->updateMovement(0.1f);
  EXPECT_NEAR(actor.object->getWorldPosition().z, -30.0f, 1e-3f);
  actor.controller->setMoveDirection(glm::vec3(0.0f));
  actor.controller->updateMovement(0.1f);
  EXPECT_FLOAT_EQ(actor.controller->getCurrentMoveSpeed(), 0.0f);
  EXPECT_NEAR(actor.object->getWorldPosition().x, -30.0f, 1e-3f);
}

// Without a move direction the actor closes in on its follow target along the ground, at the
// follow speed and no nearer than the follow distance; it keeps to the navigation mesh, and a
// move direction goes first.
TEST(AiStepsActorFollowing, TheFollowerClosesInOnItsTargetOnTheMesh)
{
  struct Case
  {
    const char* name;
    glm::vec3 target;
    float distance;
    bool mesh;
    bool direction;
    glm::vec3 expected;
    bool outOfFollowMode = false;
  };
  const Case cases[] = {
      {"a step at the follow speed", glm::vec3(0.0f, 50.0f, 1000.0f), 100.0f, false, false, glm::vec3(0.0f, 0.0f, 30.0f)},
      {"up to the follow distance", glm::vec3(0.0f, 0.0f, 120.0f), 100.0f, false, false, glm::vec3(0.0f, 0.0f, 20.0f)},
      {"within the follow distance", glm::vec3(0.0f, 0.0f, 80.0f), 100.0f, false, false, glm::vec3(0.0f)},
      {"along the mesh", glm::vec3(0.0f, 0.0f, 1000.0f), 100.0f, true, false, glm::vec3(0.0f, 0.0f, 30.0f)},
      {"not off the mesh", glm::vec3(1000.0f, 0.0f, 0.0f), 100.0f, true, false, glm::vec3(0.0f)},
      {"the move direction first", glm::vec3(0.0f, 0.0f, 1000.0f), 100.0f, false, true, glm::vec3(-30.0f, 0.0f, 0.0f)},
      {"out of follow mode", glm::vec3(0.0f, 0.0f, 1000.0f), 100.0f, false, false, glm::vec3(0.0f), true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    PathFinder::getInstance()->clear();
    if (c.mesh)
      PathFinder::getInstance()->addNode(glm::vec3(0.0f, 0.0f, 200.0f), 201.0f);
    Actor actor;
    GameObject target(Name32("target"));
    target.setWorldPosition(c.target);
    actor.controller->setFollowTarget(&target);
    actor.controller->setFollowDistance(c.distance);
    actor.controller->setFollowSpeed(300.0f);
    if (c.outOfFollowMode)
      actor.controller->m_FollowMode = 0u;
    if (c.direction)
      actor.controller->setMoveDirection(glm::vec3(-1.0f, 0.0f, 0.0f), 300.0f, 2);
    actor.controller->updateMovement(0.1f);
    const glm::vec3 position = actor.object->getWorldPosition();
    EXPECT_NEAR(glm::distance(position, c.expected), 0.0f, 1e-3f) << position.x << " " << position.y << " " << position.z;
    EXPECT_EQ(actor.controller->getCurrentMoveSpeed(), c.expected == glm::vec3(0.0f) ? 0.0f : 300.0f);
  }
  PathFinder::getInstance()->clear();
}

// Asked to close in again, a follower in follow mode that may act and stands beyond its follow
// distance enters the following state; it closes in and stands again once it has arrived.
TEST(AiStepsActorFollowing, AFollowerAskedToCloseInFollowsUntilItArrives)
{
  const struct
  {
    const char* name;
    bool target;
    bool followMode;
    bool mayAct;
    float targetDistance;
    bool follows;
  } cases[] = {
      {"far from its target", true, true, true, 400.0f, true},
      {"without a follow target", false, true, true, 400.0f, false},
      {"out of follow mode", true, false, true, 400.0f, false},
      {"in a state that allows no actions", true, true, false, 400.0f, false},
      {"within its follow distance", true, true, true, 90.0f, false},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    Actor actor;
    GameObject target(Name32("target"));
    target.setWorldPosition(glm::vec3(0.0f, 0.0f, test.targetDistance));
    if (test.target)
      actor.controller->setFollowTarget(&target);
    actor.controller->m_FollowMode = test.followMode ? 1u : 0u;
    actor.controller->setFollowDistance(100.0f);
    actor.controller->setFollowSpeed(300.0f);
    actor.controller->m_StateAllowsActions = test.mayAct;
    actor.controller->tryToFollowTarget();
    EXPECT_EQ(actor.controller->getActorState(), test.follows ? ActorControllerComponent::kFollowingState : 0u);
    if (!test.follows)
      continue;
    for (int frame = 0; frame < 20 && actor.controller->getActorState() != 0u; ++frame)
      actor.controller->updateMovement(0.1f);
    EXPECT_EQ(actor.controller->getActorState(), 0u) << "stands again once it has arrived";
    EXPECT_NEAR(actor.object->getWorldPosition().z, test.targetDistance - 100.0f, 1e-3f);
  }
}

TEST(EngineActorMovement, TheFrameLoopMovesTheMainLevelsActors)
{
  Tessel::Renderer::Testing::TemporaryDirectory directory("engine-actor-movement");
  LevelManager* levels = LevelManager::getInstance();
  Level* level = levels->createLevel(Name32("movement_arena"));
  Actor walker;
  Actor stander;
  level->addObject(walker.object);
  level->addObject(stander.object);
  ASSERT_TRUE(levels->setMainLevelName(Name32("movement_arena")));
  walker.controller->setMoveDirection(glm::vec3(1.0f, 0.0f, 0.0f), 60.0f, 2);

  auto* application = new Application();
  application->setApplicationModule(new ApplicationModule(Name32("movement")));
  application->initPreRenderWindow({"--headless", "--frames", "3"});
  application->initRenderSystem(0u, 0u, 0u);
  application->run();
  application->shutdown();
  delete application;

  // Three headless frames of a sixtieth of a second each.
  EXPECT_NEAR(walker.object->getWorldPosition().x, 3.0f, 1e-3f);
  EXPECT_NEAR(glm::length(stander.object->getWorldPosition()), 0.0f, 1e-6f);
  levels->setMainLevel(Ptr<Level>());
  levels->destroyLevels();
}
} // namespace
