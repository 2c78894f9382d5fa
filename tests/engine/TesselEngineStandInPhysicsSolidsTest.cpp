// The level's solid boxes (its content file's "collision"): an upright body that walks into one
// is moved back out sideways, the shortest way, and slides along it; one on its top or above it
// is left alone; rays strike the box; the boxes leave with their level.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelCollision.h"
#include "TesselCorePhysics.h"
#include "TesselFoundationGlobals.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using DataGlobals = Tessel::Foundation::Globals;

namespace
{
constexpr float kRadius = 30.0f;
constexpr float kHeight = 180.0f;

// A crate 100 wide, deep and high standing on the ground at the origin, turned by the yaw.
void placeCrate(float p_YawDegrees = 0.0f, const Level* p_Level = nullptr)
{
  PhysicsScene::getInstance()->addSolidBox(glm::vec3(0.0f, 50.0f, 0.0f), glm::vec3(100.0f),
                                           glm::angleAxis(glm::radians(p_YawDegrees), glm::vec3(0.0f, 1.0f, 0.0f)),
                                           Name32("wood"), LevelCollision::kLevelGeometryGroup, p_Level);
}
} // namespace

TEST(StandInPhysicsSolids, ABodyInABoxIsMovedOutTheShortestWay)
{
  struct Case
  {
    const char* what;
    float yaw;
    glm::vec3 bottom;
    bool moved;
    glm::vec3 after;
  };
  const float edge = 50.0f + kRadius;
  const float diagonal = (50.0f + kRadius) / std::sqrt(2.0f);
  const Case cases[] = {
      {"touching the -x side", 0.0f, {-70.0f, 0.0f, 10.0f}, true, {-edge, 0.0f, 10.0f}},
      {"its centre inside, nearer +z", 0.0f, {5.0f, 0.0f, 40.0f}, true, {5.0f, 0.0f, edge}},
      {"past a corner, off along the corner's way", 0.0f, {60.0f, 0.0f, 60.0f}, true,
       {50.0f + kRadius / std::sqrt(2.0f), 0.0f, 50.0f + kRadius / std::sqrt(2.0f)}},
      {"clear of it", 0.0f, {-81.0f, 0.0f, 0.0f}, false, {-81.0f, 0.0f, 0.0f}},
      {"standing on its top", 0.0f, {0.0f, 100.0f, 0.0f}, false, {0.0f, 100.0f, 0.0f}},
      {"above it", 0.0f, {0.0f, 150.0f, 0.0f}, false, {0.0f, 150.0f, 0.0f}},
      {"below it, its head inside", 0.0f, {0.0f, -150.0f, 0.0f}, true, {edge, -150.0f, 0.0f}},
      {"a box turned 45 degrees pushes along its face", 45.0f, {40.0f, 0.0f, 40.0f}, true, {diagonal, 0.0f, diagonal}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    PhysicsScene::getInstance()->clear();
    placeCrate(c.yaw);
    glm::vec3 bottom = c.bottom;
    EXPECT_EQ(PhysicsScene::getInstance()->pushOutOfSolids(bottom, kRadius, kHeight), c.moved);
    EXPECT_NEAR(bottom.x, c.after.x, 0.05f);
    EXPECT_NEAR(bottom.y, c.after.y, 1e-4f);
    EXPECT_NEAR(bottom.z, c.after.z, 0.05f);
  }
  // A ray strikes the crate's face, with its material.
  PhysicsScene::getInstance()->clear();
  placeCrate();
  RaycastHit hit;
  ASSERT_TRUE(PhysicsScene::getInstance()->raycast(glm::vec3(-300.0f, 50.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f), 1000.0f,
                                                   LevelCollision::kLevelGeometryGroup, &hit));
  EXPECT_NEAR(hit.distance, 250.0f, 1e-3f);
  EXPECT_EQ(hit.material, Name32("wood"));
  PhysicsScene::getInstance()->clear();
}

// The level file's collision block: its boxes stand while the level is the main level, and the
// level's frame keeps a character walking into one outside it, sliding along its side.
TEST(StandInPhysicsSolids, ALevelsCollisionBoxesKeepItsCharactersOut)
{
  const std::filesystem::path root = std::filesystem::temp_directory_path() / ("physics_solids_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "levels");
  std::ofstream(root / "levels" / "crate_yard.level.json")
      << R"({"objects": [], "collision": [{"center": [0, 50, 300], "size": [100, 100, 100], "material": "wood"}]})";
  const auto previousRoot = DataGlobals::getGlobalStringID(DataGlobals::kGlobalStringDataRoot);
  DataGlobals::setGlobalString(DataGlobals::kGlobalStringDataRoot, Tessel::Foundation::String((root.string() + "/").c_str()));
  PhysicsScene::getInstance()->clear();
  LevelManager* levels = LevelManager::getInstance();
  Level* level = levels->createLevel(Name32("crate_yard"));
  ASSERT_TRUE(levels->setMainLevelName(Name32("crate_yard")));
  EXPECT_EQ(PhysicsScene::getInstance()->getSolidBoxCount(), 1u);

  // Two walkers head for the crate a little to the side of its centre: one with the capsule its
  // data gives a character, one whose controller has none and so no body to hold.
  const auto addWalker = [&](const char* p_Name, float p_X, float p_Radius) {
    Ptr<GameObject> walker(new GameObject(Name32(p_Name)));
    auto* actor = new ActorControllerComponent();
    walker->addComponent(Ptr<GameObjectComponent>(actor));
    auto* controller = new CharacterControllerComponent();
    controller->m_CapsuleRadius = p_Radius;
    controller->m_CapsuleHeight = p_Radius > 0.0f ? kHeight : 0.0f;
    walker->addComponent(Ptr<GameObjectComponent>(controller));
    walker->setWorldPosition(glm::vec3(p_X, 0.0f, 0.0f));
    level->addObject(walker);
    actor->setMoveDirection(glm::vec3(0.0f, 0.0f, 1.0f), 300.0f, 2);
    return walker;
  };
  const Ptr<GameObject> walker = addWalker("walker", 20.0f, kRadius);
  const Ptr<GameObject> ghost = addWalker("ghost", -20.0f, 0.0f);
  bool ghostInside = false;
  for (int frame = 0; frame < 60; ++frame)
  {
    level->updateActors(1.0f / 60.0f);
    const glm::vec3 at = walker->getWorldPosition();
    ASSERT_FALSE(std::fabs(at.x) < 50.0f + kRadius - 0.01f && std::fabs(at.z - 300.0f) < 50.0f + kRadius - 0.01f)
        << "in the crate at frame " << frame << ": " << at.x << " " << at.z;
    ghostInside = ghostInside || std::fabs(ghost->getWorldPosition().z - 300.0f) < 50.0f;
  }
  EXPECT_NEAR(walker->getWorldPosition().z, 300.0f - 50.0f - kRadius, 0.05f) << "it stands at the crate's face";
  EXPECT_TRUE(ghostInside) << "a controller without a capsule is held by nothing";

  // Another level: the crate goes with the old one.
  levels->createLevel(Name32("open_yard"));
  levels->setMainLevelName(Name32("open_yard"));
  EXPECT_EQ(PhysicsScene::getInstance()->getSolidBoxCount(), 0u);
  levels->setMainLevel(Ptr<Level>());
  levels->destroyLevels();
  PhysicsScene::getInstance()->clear();
  DataGlobals::setGlobalString(DataGlobals::kGlobalStringDataRoot, previousRoot);
  std::filesystem::remove_all(root);
}

// A collision box that stands for one of the level's objects names it in the hits of its faces,
// also where the level's drawn mesh of the same place lies on the same surface; a box for no
// object and the ground beside them name none.
TEST(StandInPhysicsSolids, ARayOntoABoxStandingForAnObjectNamesIt)
{
  const std::filesystem::path root = std::filesystem::temp_directory_path() / ("physics_plates_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "levels");
  std::ofstream(root / "levels" / "plate_yard.level.json") << R"({"objects": [],
    "meshes": [{"mesh": "renderer_procedural_cube", "position": [0, 30, 300], "scale": [100, 60, 100]},
               {"mesh": "renderer_procedural_cube", "position": [0, -5, 0], "scale": [2000, 10, 2000]}],
    "collision": [{"center": [0, 30, 300], "size": [100, 60, 100], "object": "pressure_plate"},
                  {"center": [300, 30, 0], "size": [100, 60, 100]}]})";
  const auto previousRoot = DataGlobals::getGlobalStringID(DataGlobals::kGlobalStringDataRoot);
  DataGlobals::setGlobalString(DataGlobals::kGlobalStringDataRoot, Tessel::Foundation::String((root.string() + "/").c_str()));
  PhysicsScene::getInstance()->clear();
  LevelManager* levels = LevelManager::getInstance();
  levels->createLevel(Name32("plate_yard"));
  ASSERT_TRUE(levels->setMainLevelName(Name32("plate_yard")));
  const struct
  {
    const char* what;
    glm::vec3 from;
    float height;
    Name32 object;
  } cases[] = {
      {"the plate under its drawn mesh", {10.0f, 200.0f, 290.0f}, 60.0f, Name32("pressure_plate")},
      {"the box for no object", {300.0f, 200.0f, 0.0f}, 60.0f, Name32::Blank},
      {"the ground beside them", {-300.0f, 200.0f, 0.0f}, 0.0f, Name32::Blank},
  };
  for (const auto& c : cases)
  {
    RaycastHit hit;
    ASSERT_TRUE(PhysicsScene::getInstance()->raycast(c.from, glm::vec3(0.0f, -1.0f, 0.0f), 400.0f,
                                                     LevelCollision::kLevelGeometryGroup, &hit)) << c.what;
    EXPECT_NEAR(c.from.y - hit.distance, c.height, 0.01f) << c.what;
    EXPECT_EQ(hit.levelObject, c.object) << c.what;
  }
  levels->setMainLevel(Ptr<Level>());
  levels->destroyLevels();
  PhysicsScene::getInstance()->clear();
  DataGlobals::setGlobalString(DataGlobals::kGlobalStringDataRoot, previousRoot);
  std::filesystem::remove_all(root);
}
