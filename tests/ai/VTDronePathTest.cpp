// Drones in a box world: the line test with side clearance, the three paths kept around
// boxes by the job on the AI thread pool, path following with stuck detection, the leash,
// the hover height, and the hand-off between the job and the game thread.

#include "VTDroneTestWorld.h"

namespace VTDroneTest
{
namespace
{
class DronePath : public DroneWorld
{
};

// A wall 100, 200 or 300 to the side of the line's end gives the side rays a clearance that
// grows from 10 to the open-side value; nothing to the side gives 10.
TEST_F(DronePath, SideClearanceGrowsWithTheWallDistance)
{
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 0.0f));
  struct Case
  {
    float wall;
    float clearance;
  };
  const Case cases[] = {{100.0f, 10.0f}, {200.0f, 10.0f + 80.0f * 4.0f / 13.0f}, {300.0f, 50.0f}, {-1.0f, 10.0f}};
  for (const Case& c : cases)
  {
    PhysicsScene::getInstance()->clear();
    if (c.wall > 0.0f)
      addWall(glm::vec3(-1.0f, 0.0f, 0.0f), -c.wall);  // the plane x = wall
    EXPECT_NEAR(behavior().getSideClearance(&drone.data(), glm::vec3(0.0f, 300.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f)),
                c.clearance, 1e-3f)
        << "wall at " << c.wall;
  }
}

// The line is blocked by a box on it and by a box that only the side rays reach.
TEST_F(DronePath, LineTestKeepsSideClearance)
{
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 0.0f));
  const glm::vec3 a(0.0f, 300.0f, 0.0f);
  const glm::vec3 b(0.0f, 300.0f, 1000.0f);
  struct Case
  {
    const char* what;
    glm::vec3 min;
    glm::vec3 max;
    bool clear;
  };
  const Case cases[] = {
      {"box on the line", {-50.0f, 0.0f, 400.0f}, {50.0f, 600.0f, 500.0f}, false},
      {"box 8 to the side", {8.0f, 0.0f, 400.0f}, {108.0f, 600.0f, 500.0f}, false},
      {"box 60 to the side", {60.0f, 0.0f, 400.0f}, {160.0f, 600.0f, 500.0f}, true},
      {"box beyond the end", {-50.0f, 0.0f, 1200.0f}, {50.0f, 600.0f, 1300.0f}, true},
  };
  for (const Case& c : cases)
  {
    PhysicsScene::getInstance()->clear();
    addBox(c.min, c.max);
    EXPECT_EQ(behavior().isLineClear(&drone.data(), a, b, 0u), c.clear) << c.what;
  }
}

// A drone carried around a box keeps a base path that bends around the box (every segment
// clear of it); sent home, it flies back along that path without entering the box and turns
// idle at its base.
TEST_F(DronePath, KeepsItsWayHomeAroundABox)
{
  addBox(glm::vec3(-400.0f, 0.0f, 400.0f), glm::vec3(400.0f, 1000.0f, 600.0f));
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 0.0f));
  drone.data().setBasePosition(glm::vec3(0.0f, 300.0f, 0.0f));
  drone.data().setHasBase(true);
  // Carried: first along x, then behind the box, then to its middle.
  drone.get()->setActive(false);
  std::vector<glm::vec3> route;
  for (float x = 0.0f; x <= 700.0f; x += 20.0f)
    route.emplace_back(x, 300.0f, 0.0f);
  for (float z = 0.0f; z <= 1000.0f; z += 20.0f)
    route.emplace_back(700.0f, 300.0f, z);
  for (float x = 700.0f; x >= 0.0f; x -= 20.0f)
    route.emplace_back(x, 300.0f, 1000.0f);
  for (const glm::vec3& point : route)
  {
    drone.get()->setWorldPosition(point);
    step();
    std::vector<glm::vec3> points;
    {
      Tessel::Foundation::ScopedCriticalSection lock(drone.data().m_PathLock);
      points = drone.data().m_BasePath.m_Points;
    }
    ASSERT_TRUE(pathIsClear(points)) << "carried to " << point.x << ", " << point.z;
  }
  {
    Tessel::Foundation::ScopedCriticalSection lock(drone.data().m_PathLock);
    EXPECT_GT(drone.data().m_BasePath.m_Points.size(), 2u);
  }

  drone.get()->setActive(true);
  ASSERT_TRUE(behavior().onReturnToBase(&drone.ai(), &drone.data(), false, false));
  step();
  ASSERT_EQ(drone.state(), DroneState::ReturnToBase);
  for (uint32_t frame = 0u; frame < 600u && drone.state() != DroneState::Idle; ++frame)
  {
    step();
    const glm::vec3 p = drone.position();
    ASSERT_FALSE(p.x > -400.0f && p.x < 400.0f && p.z > 400.0f && p.z < 600.0f) << "inside the box at frame " << frame;
  }
  EXPECT_EQ(drone.state(), DroneState::Idle);
  EXPECT_LT(glm::length(glm::vec2(drone.position().x, drone.position().z)), 100.0f);
}

// The job serves the base, master and target paths in turn: each ends at its destination
// (master and target raised by the hover height).
TEST_F(DronePath, KeepsThreePathsToTheirDestinations)
{
  Ptr<GameObject> hero = makeCharacter("char_hero", glm::vec3(800.0f, 0.0f, 0.0f), 1u);
  Ptr<GameObject> enemy = makeCharacter("enemy", glm::vec3(-800.0f, 0.0f, 0.0f), 1u);
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 0.0f));
  drone.data().setBasePosition(glm::vec3(0.0f, 300.0f, 900.0f));
  drone.data().setHasBase(true);
  drone.data().setMasterName(Name32("char_hero"));
  ASSERT_EQ(drone.data().m_Master, hero.get());
  drone.data().Vantrel::SkillBasedAIBehaviorData::setTarget(enemy.get(), false);
  drone.data().m_Mode = BaseDroneAIBehaviorData::Mode::Obedient;
  // Keep the drone where it is: the paths are what this test reads.
  drone.get()->setActive(false);
  run(6u);
  Tessel::Foundation::ScopedCriticalSection lock(drone.data().m_PathLock);
  ASSERT_EQ(drone.data().m_BasePath.m_Points.size(), 2u);
  EXPECT_EQ(drone.data().m_BasePath.m_Points.back(), glm::vec3(0.0f, 300.0f, 900.0f));
  ASSERT_EQ(drone.data().m_MasterPath.m_Points.size(), 2u);
  EXPECT_EQ(drone.data().m_MasterPath.m_Points.back(), glm::vec3(800.0f, 300.0f, 0.0f));
  ASSERT_EQ(drone.data().m_TargetPath.m_Points.size(), 2u);
  EXPECT_EQ(drone.data().m_TargetPath.m_Points.back(), glm::vec3(-800.0f, 300.0f, 0.0f));
}

// However late a worker gets to the job, the next update has its answer: the drone keeps the
// same three paths whether the workers are free or held (a loaded machine), so a run flies alike
// on any machine.
TEST_F(DronePath, PathsDoNotWaitForAFreeWorker)
{
  Ptr<GameObject> hero = makeCharacter("char_hero", glm::vec3(800.0f, 0.0f, 0.0f), 1u);
  Ptr<GameObject> enemy = makeCharacter("enemy", glm::vec3(-800.0f, 0.0f, 0.0f), 1u);
  addBox(glm::vec3(-300.0f, 0.0f, 400.0f), glm::vec3(300.0f, 1000.0f, 600.0f));
  struct Case
  {
    const char* drone;
    bool held;
  };
  std::vector<std::vector<glm::vec3>> first;
  for (const Case c : {Case{"drone_free", false}, Case{"drone_held", true}})
  {
    Drone& drone = spawnDrone(c.drone, glm::vec3(0.0f, 300.0f, 0.0f));
    drone.data().setBasePosition(glm::vec3(0.0f, 300.0f, 900.0f));
    drone.data().setHasBase(true);
    drone.data().setMasterName(Name32("char_hero"));
    drone.data().Vantrel::SkillBasedAIBehaviorData::setTarget(enemy.get(), false);
    drone.data().m_Mode = BaseDroneAIBehaviorData::Mode::Obedient;
    drone.get()->setActive(false);
    if (c.held)
      Application::getAIThreadPool()->hold();
    for (uint32_t frame = 0u; frame < 7u; ++frame)
      drone.ai().updateAI(0.05f);
    if (c.held)
      Application::getAIThreadPool()->release();
    Application::getAIThreadPool()->waitUntilIdle();
    std::vector<std::vector<glm::vec3>> paths;
    {
      Tessel::Foundation::ScopedCriticalSection lock(drone.data().m_PathLock);
      paths = {drone.data().m_BasePath.m_Points, drone.data().m_MasterPath.m_Points, drone.data().m_TargetPath.m_Points};
    }
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_GT(paths[0].size(), 2u) << c.drone << ": the base path does not bend around the box";
    ASSERT_FALSE(paths[1].empty()) << c.drone;
    EXPECT_EQ(paths[1].back(), glm::vec3(800.0f, 300.0f, 0.0f)) << c.drone;
    ASSERT_FALSE(paths[2].empty()) << c.drone;
    EXPECT_EQ(paths[2].back(), glm::vec3(-800.0f, 300.0f, 0.0f)) << c.drone;
    if (first.empty())
      first = paths;
    else
      EXPECT_EQ(paths, first) << c.drone << " keeps other paths than a drone whose worker was free";
  }
}

// A target behind a wall of the target-test group: the job drops the target through the
// game thread (no event from the worker) and the drone heads home.
TEST_F(DronePath, BlockedTargetIsDroppedOnTheGameThread)
{
  addBox(glm::vec3(-1000.0f, 0.0f, -700.0f), glm::vec3(1000.0f, 2000.0f, -650.0f), 0x8000u);
  Ptr<GameObject> enemy = makeCharacter("enemy", glm::vec3(0.0f, 0.0f, -1000.0f), 1u);
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 0.0f));
  drone.data().setBasePosition(glm::vec3(0.0f, 300.0f, 500.0f));
  drone.data().setHasBase(true);
  run(3u);
  drone.data().Vantrel::SkillBasedAIBehaviorData::setTarget(enemy.get(), false);
  uint32_t frames = 0u;
  while (drone.data().hasLiveTarget() && frames < 10u)
  {
    step();
    ++frames;
  }
  EXPECT_FALSE(drone.data().hasLiveTarget());
  EXPECT_EQ(drone.state(), DroneState::ReturnToBase);
}

// Following a path: nearly motionless next to an intermediate waypoint counts stuck time;
// after 825 / follow speed seconds the path is given up and the drone returns home. At a
// quarter of the follow speed the drone is not stuck.
TEST_F(DronePath, StuckNextToAWaypointGivesUpThePath)
{
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 0.0f));
  struct Case
  {
    float speedShare;
    bool stuck;
  };
  for (const Case c : {Case{0.25f, false}, Case{0.1f, true}})
  {
    BaseDroneAIBehaviorData& data = drone.data();
    data.m_ReturnToBaseRequested = false;
    data.m_StuckTime = 0.0f;
    drone.controller().m_Velocity = glm::vec3(600.0f * c.speedShare, 0.0f, 0.0f);
    bool following = true;
    float seconds = 0.0f;
    while (following && seconds < 3.0f)
    {
      {
        Tessel::Foundation::ScopedCriticalSection lock(data.m_PathLock);
        if (data.m_MasterPath.m_Points.empty())
          data.m_MasterPath.m_Points = {glm::vec3(0.0f, 300.0f, 0.0f), glm::vec3(50.0f, 300.0f, 0.0f),
                                        glm::vec3(900.0f, 300.0f, 0.0f)};
      }
      following = behavior().followPath(&data, data.m_MasterPath, 100.0f, 0.05f);
      seconds += 0.05f;
    }
    EXPECT_EQ(!following, c.stuck) << "speed share " << c.speedShare;
    EXPECT_EQ(data.m_ReturnToBaseRequested.load(), c.stuck);
    if (c.stuck)
    {
      EXPECT_NEAR(seconds, 825.0f / 600.0f, 0.051f);
    }
  }
}

// At the destination (two points, within 100) the drone stops and reports the arrival.
TEST_F(DronePath, ArrivalStopsTheDrone)
{
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 0.0f));
  uint32_t arrivals = 0u;
  struct Counter
  {
    uint32_t* count;
    bool onArrival(EventArgs&)
    {
      ++*count;
      return false;
    }
  } counter{&arrivals};
  drone.get()->connect(ActorControllerComponent::EventTargetPositionReached, EventHandler::bind<&Counter::onArrival>(&counter));
  BaseDroneAIBehaviorData& data = drone.data();
  data.m_Speed = 300.0f;
  data.m_BasePath.m_Points = {glm::vec3(0.0f, 300.0f, 0.0f), glm::vec3(60.0f, 300.0f, 0.0f)};
  EXPECT_FALSE(behavior().followPath(&data, data.m_BasePath, 100.0f, 0.05f));
  EXPECT_EQ(data.m_Speed, 0.0f);
  EXPECT_EQ(arrivals, 1u);
}

// Beyond its leash an attacking drone asks to go home, and goes at the next frame.
TEST_F(DronePath, LeashSendsTheDroneHome)
{
  Ptr<GameObject> enemy = makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 1500.0f), 1u);
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 1000.0f));
  drone.data().setBasePosition(glm::vec3(0.0f, 300.0f, 0.0f));
  drone.data().setHasBase(true);
  drone.data().m_MaxDistanceFromBaseOverride = 500.0f;
  run(3u);
  drone.data().Vantrel::SkillBasedAIBehaviorData::setTarget(enemy.get(), false);
  behavior().changeState(&drone.data(), static_cast<uint8_t>(DroneState::Attack), &drone.ai());
  step();
  step();
  EXPECT_EQ(drone.state(), DroneState::ReturnToBase);
  EXPECT_FALSE(drone.data().hasLiveTarget());
}

// An idle drone without master settles at its hover height above the floor.
TEST_F(DronePath, HoversAtItsHeightAboveTheFloor)
{
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 120.0f, 0.0f));
  drone.data().m_HoverHeight = 250.0f;
  run(200u);
  EXPECT_NEAR(drone.position().y, 250.0f, 5.0f);
}

// A base set 10 above a floor moves to the floor height plus the hover height; 30 above it,
// or with no floor in reach, it stays where it was set.
TEST_F(DronePath, BaseSnapsToTheFloorOnlyWhenClose)
{
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 0.0f));
  struct Case
  {
    float height;
    float stored;
  };
  for (const Case c : {Case{10.0f, 300.0f}, Case{30.0f, 30.0f}, Case{1000.0f, 1000.0f}})
  {
    drone.data().setBasePosition(glm::vec3(5.0f, c.height, 5.0f));
    EXPECT_NEAR(drone.data().getBasePosition().y, c.stored, 1e-3f) << "set at " << c.height;
  }
}

// Stopping the behaviour while jobs are queued or running withdraws or waits for them:
// afterwards the job does not run again on the data.
TEST_F(DronePath, DeinitLetsGoOfThePathJob)
{
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 0.0f));
  drone.data().setBasePosition(glm::vec3(0.0f, 300.0f, 900.0f));
  drone.data().setHasBase(true);
  for (uint32_t i = 0u; i < 20u; ++i)
    step(0.05f, false);
  drone.ai().stopBehavior();
  EXPECT_EQ(Application::getAIThreadPool()->getQueuedCount(), 0u);
  m_Drones.clear();
}

// Several drones run their jobs on the worker threads while the game thread moves them and
// their master (the thread sanitizer run checks the hand-off).
TEST_F(DronePath, ManyDronesOnWorkerThreads)
{
  addBox(glm::vec3(-300.0f, 0.0f, 300.0f), glm::vec3(300.0f, 1000.0f, 400.0f));
  Ptr<GameObject> hero = makeCharacter("char_hero", glm::vec3(0.0f, 0.0f, 1000.0f), 2u);
  Ptr<GameObject> enemy = makeCharacter("enemy", glm::vec3(500.0f, 0.0f, 800.0f), 1u);
  for (int i = 0; i < 6; ++i)
  {
    const std::string name = "drone" + std::to_string(i);
    Drone& drone = spawnDrone(name.c_str(), glm::vec3(-500.0f + 200.0f * static_cast<float>(i), 300.0f, 0.0f));
    drone.data().setBasePosition(glm::vec3(0.0f, 300.0f, -500.0f));
    drone.data().setHasBase(true);
    drone.data().setMasterName(Name32("char_hero"));
    if (i % 2 == 0)
      drone.data().Vantrel::SkillBasedAIBehaviorData::setTarget(enemy.get(), false);
  }
  for (uint32_t frame = 0u; frame < 300u; ++frame)
  {
    hero->setWorldPosition(glm::vec3(200.0f * std::sin(0.02f * static_cast<float>(frame)), 0.0f, 1000.0f));
    step(0.05f, false);
  }
  Application::getAIThreadPool()->waitUntilIdle();
  for (const Drone& drone : m_Drones)
  {
    EXPECT_NE(drone.state(), DroneState::Dead);
    EXPECT_GT(drone.data().m_PathJob.getRunCount(), 0u);
  }
}
} // namespace
} // namespace VTDroneTest
