// The floor probe: a floor that stands for one of the level's objects hears the player arrive on
// it, once per arrival; standing on, jumping clear of it, other floors and the ground say nothing.

#include "TesselCoreLevelCollision.h"
#include "TesselCorePhysics.h"
#include "VTActionStateWorld.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

// The event the probe is expected to fire on the object a floor stands for; the test listens on
// the plate alone.
const Name32 kPlayerOnFloor("EventPlayerOnFloor");

struct ArrivalCounter
{
  bool onArrived(EventArgs&)
  {
    ++count;
    return false;
  }
  uint32_t count = 0u;
};

TEST(NextMainPlayFloorProbe, AFloorStandingForAnObjectHearsThePlayerArriveOnItOnce)
{
  World world;
  PhysicsScene* scene = PhysicsScene::getInstance();
  // The physics scene is shared by the whole process, so boxes left from before could be found
  // under the player's feet.
  scene->clear();
  Level* level = LevelManager::getInstance()->getMainLevel();
  ASSERT_NE(level, nullptr);
  Ptr<GameObject> plate(new GameObject(Name32("pressure_plate")));
  level->addObject(plate);
  ArrivalCounter arrivals;
  plate->connect(kPlayerOnFloor, EventHandler::bind<&ArrivalCounter::onArrived>(&arrivals));
  const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
  // Centre height 25 with a height of 50 puts the top at 50, the feet height of the plate steps
  // below. The last argument ties the floor to the plate by its name.
  scene->addSolidBox(glm::vec3(0.0f, 25.0f, 300.0f), glm::vec3(100.0f, 50.0f, 100.0f), upright, Name32("stone"),
                     LevelCollision::kLevelGeometryGroup, level, Name32("pressure_plate"));
  // The same box elsewhere without an object name, so stepping on it must leave the count alone.
  scene->addSolidBox(glm::vec3(300.0f, 25.0f, 0.0f), glm::vec3(100.0f, 50.0f, 100.0f), upright, Name32("stone"),
                     LevelCollision::kLevelGeometryGroup, level);
  scene->addSolidBox(glm::vec3(0.0f, -5.0f, 0.0f), glm::vec3(2000.0f, 10.0f, 2000.0f), upright, Name32("ground"),
                     LevelCollision::kLevelGeometryGroup, level);
  // The heard column is the running total after a step, not the arrivals of that step. The rows
  // share one world and depend on their order: the jump at height 200 leaves the total at 1, and
  // only that gap makes the next landing count as 2.
  const struct
  {
    const char* where;
    glm::vec3 feet;
    uint32_t heard;
  } walk[] = {
      {"on the ground", {0.0f, 0.0f, 0.0f}, 0u},
      {"stepping onto the plate", {0.0f, 50.0f, 300.0f}, 1u},
      {"standing on it", {10.0f, 50.0f, 290.0f}, 1u},
      {"high over it in a jump", {0.0f, 200.0f, 300.0f}, 1u},
      {"landing on it again", {0.0f, 50.0f, 300.0f}, 2u},
      {"on the box for no object", {300.0f, 50.0f, 0.0f}, 2u},
      {"back on the ground", {0.0f, 0.0f, 150.0f}, 2u},
      {"back on the plate", {0.0f, 50.0f, 300.0f}, 3u},
  };
  for (const auto& step : walk)
  {
    world.player->setWorldPosition(step.feet);
    world.state->updateFloorProbe();
    EXPECT_EQ(arrivals.count, step.heard) << step.where;
  }
  // Leaves none of these boxes in the shared scene.
  scene->clear();
}
} // namespace
