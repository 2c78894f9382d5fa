// What the enemy behaviours ask of the engine beyond the AI core: the frame counter, the
// debug geometry of a frame, spawn-point events and counts, the floor below a node, the
// state machine's current state, and the path finder's agent queries.

#include "TesselCoreAINavigation.h"
#include "TesselCoreComponents.h"
#include "TesselCoreDebugGeometry.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysics.h"
#include "TesselCoreStateMachine.h"
#include "TesselCoreTaskManager.h"

#include <gtest/gtest.h>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
TEST(EngineEnemyServices, EveryRecordedFrameCounts)
{
  TaskManager::reset();
  EXPECT_EQ(TaskManager::getTotalFrameCounter(), 0u);
  // A frame without time still counts as a frame, though not for the rate.
  for (const float seconds : {0.016f, 0.0f, 0.02f})
    TaskManager::recordFrameTime(seconds);
  EXPECT_EQ(TaskManager::getTotalFrameCounter(), 3u);
  TaskManager::setTotalFrameCounter(41u);
  TaskManager::recordFrameTime(0.016f);
  EXPECT_EQ(TaskManager::getTotalFrameCounter(), 42u);
  TaskManager::reset();
  EXPECT_EQ(TaskManager::getTotalFrameCounter(), 0u);
}

TEST(EngineEnemyServices, DebugGeometryKeepsTheFramesPrimitivesInOrder)
{
  DebugGeometry& geometry = *DebugGeometry::getInstance();
  geometry.clear();
  geometry.drawArrow(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 10.0f), 20.0f, DebugGeometry::RED);
  geometry.drawSphere(glm::vec3(1.0f), 20.0f, DebugGeometry::WHITE, 12u);
  geometry.drawLine(glm::vec3(0.0f), glm::vec3(1.0f), DebugGeometry::GREEN, 1.0f);
  geometry.drawCone(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -4.0f), 0.2f, 500.0f, DebugGeometry::BLUE);
  // A cone without a direction has nothing to show.
  geometry.drawCone(glm::vec3(0.0f), glm::vec3(0.0f), 0.2f, 500.0f, DebugGeometry::BLUE);
  const auto& primitives = geometry.getPrimitives();
  ASSERT_EQ(primitives.size(), 4u);
  EXPECT_EQ(primitives[0].kind, DebugGeometry::Kind::Arrow);
  EXPECT_EQ(primitives[0].secondColour, DebugGeometry::NO_SECOND_COLOUR);
  EXPECT_EQ(primitives[1].segments, 12u);
  EXPECT_FLOAT_EQ(primitives[1].size, 20.0f);
  EXPECT_EQ(primitives[2].colour, DebugGeometry::GREEN);
  EXPECT_EQ(primitives[3].to, glm::vec3(0.0f, 0.0f, -1.0f));
  EXPECT_FLOAT_EQ(primitives[3].length, 500.0f);
  geometry.clear();
  EXPECT_TRUE(geometry.getPrimitives().empty());
}

struct SpawnLog
{
  bool onEvent(EventArgs& p_Args)
  {
    auto& args = static_cast<ObjectEventArgs&>(p_Args);
    sender = args.getSender();
    spawned = args.getObject();
    ++count;
    return false;
  }
  Object* sender = nullptr;
  Object* spawned = nullptr;
  int count = 0;
};

TEST(EngineEnemyServices, SpawnPointTellsOfEverySpawnAndCountsWhatLives)
{
  LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("spawn_level"))));
  Ptr<GameObject> owner(new GameObject(Name32("nest")));
  auto* point = new SpawnPointComponent();
  owner->addComponent(Ptr<GameObjectComponent>(point));
  point->setSpawnedObjectDescriptionName(Name32("mite"));
  SpawnLog log;
  point->connect(SpawnPointComponent::EventObjectSpawned, EventHandler::bind<&SpawnLog::onEvent>(&log));
  EXPECT_EQ(point->getLastSpawnedObjectName(), Name32::Blank);
  GameObject* mite = point->spawnObject(nullptr, Name32(), 0u, glm::vec3(0.0f), glm::vec3(0.0f), Name32(), 0u);
  ASSERT_NE(mite, nullptr);
  EXPECT_EQ(log.count, 1);
  EXPECT_EQ(log.sender, owner.get());
  EXPECT_EQ(log.spawned, mite);
  EXPECT_EQ(point->getCurrentSpawnedObjectCount(), 1u);
  EXPECT_EQ(point->getLastSpawnedObjectName(), Name32("mite"));
  point->despawnAll(true);
  EXPECT_EQ(point->getCurrentSpawnedObjectCount(), 0u);
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}

TEST(EngineEnemyServices, NodeFindsTheFloorBelowIt)
{
  PhysicsScene::getInstance()->clear();
  Ptr<GameObject> object(new GameObject(Name32("hover")));
  auto* node = new NodeComponent();
  object->addComponent(Ptr<GameObjectComponent>(node));
  object->setWorldPosition(glm::vec3(5.0f, 300.0f, 7.0f));
  // No floor: the node's own position.
  EXPECT_EQ(node->getWorldPositionOnFloor(), glm::vec3(5.0f, 300.0f, 7.0f));
  PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 1.0f, 0.0f), 20.0f, Name32("stone"));
  EXPECT_EQ(node->getWorldPositionOnFloor(), glm::vec3(5.0f, 20.0f, 7.0f));
  PhysicsScene::getInstance()->clear();
}

TEST(EngineEnemyServices, StateMachineCountsRealChanges)
{
  StateMachineComponent machine;
  StateMachineInstance* instance = machine.getFSMInstance();
  EXPECT_EQ(instance->getCurrentStateName(), Name32::Blank);
  for (const char* state : {"offline", "offline", "online"})
    instance->setCurrentStateName(Name32(state));
  EXPECT_EQ(instance->getCurrentStateName(), Name32("online"));
  EXPECT_EQ(instance->getStateChangeCount(), 2u);
}

TEST(EngineEnemyServices, PathFinderAgentQueries)
{
  PathFinder& finder = *PathFinder::getInstance();
  finder.clear();
  Ptr<GameObject> agent(new GameObject(Name32("walker")));
  glm::vec3 point(7.0f);
  // Without a mesh nothing is found and nothing is written.
  EXPECT_FALSE(finder.findNearestNavigablePosition(agent.get(), glm::vec3(1.0f), point, -1, 55, 55));
  EXPECT_FALSE(finder.findNearestReachablePoint(agent.get(), glm::vec3(1.0f), point, 450, 55, 55));
  EXPECT_EQ(point, glm::vec3(7.0f));

  const uint32_t a = finder.addNode(glm::vec3(0.0f), 100.0f);
  const uint32_t b = finder.addNode(glm::vec3(300.0f, 0.0f, 0.0f), 100.0f);
  finder.addNode(glm::vec3(0.0f, 0.0f, 1000.0f), 100.0f);
  finder.link(a, b);
  const struct
  {
    const char* name;
    glm::vec3 goal;
    bool reachable;
    glm::vec3 point;
  } cases[] = {
      {"on a linked disc", glm::vec3(320.0f, 0.0f, 0.0f), true, glm::vec3(320.0f, 0.0f, 0.0f)},
      {"beside a linked disc", glm::vec3(500.0f, 0.0f, 0.0f), true, glm::vec3(400.0f, 0.0f, 0.0f)},
      {"on an island", glm::vec3(0.0f, 0.0f, 1000.0f), false, glm::vec3(7.0f)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    agent->setWorldPosition(glm::vec3(10.0f, 0.0f, 0.0f));
    point = glm::vec3(7.0f);
    EXPECT_EQ(finder.findNearestReachablePoint(agent.get(), c.goal, point, 450, 55, 55), c.reachable);
    EXPECT_EQ(point, c.point);
  }
  EXPECT_TRUE(finder.isAgentOnNavmesh(agent.get()));
  EXPECT_FALSE(finder.isPointOnNavmesh(agent.get(), glm::vec3(150.0f, 0.0f, 500.0f)));
  EXPECT_EQ(finder.findNearestNavigablePosition(glm::vec3(-150.0f, 0.0f, 0.0f), 0u, 30.0f),
            glm::vec3(-100.0f, 0.0f, 0.0f));
  finder.placeAgent(agent.get(), glm::vec3(3.0f), -1.0f);
  EXPECT_EQ(finder.getLastPlacedAgent(), agent.get());
  EXPECT_EQ(finder.getLastAgentPlacement(), glm::vec3(3.0f));
  finder.clear();
}
} // namespace
