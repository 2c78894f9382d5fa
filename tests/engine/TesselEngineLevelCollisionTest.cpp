// The main level's meshes in the physics scene: rays down meet the shipped levels' floors,
// walls, props and turned crates stand in a line's way, a hit names the level and the mesh's
// material, and a level change takes the old level's meshes away.

#include "TesselCoreLevel.h"
#include "TesselCoreLevelCollision.h"
#include "TesselCoreLog.h"
#include "TesselCorePhysics.h"
#include "TesselFoundationGlobals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using DataGlobals = Tessel::Foundation::Globals;

namespace
{
const glm::vec3 kDown(0.0f, -1.0f, 0.0f);

class AiStepsLevelCollision : public ::testing::Test
{
protected:
  AiStepsLevelCollision()
  {
    m_PreviousRoot = DataGlobals::getGlobalStringID(DataGlobals::kGlobalStringDataRoot);
    // The tests run in a copy of the shipped data.
    setDataRoot(std::filesystem::current_path().string() + "/");
    PhysicsScene::getInstance()->clear();
  }
  ~AiStepsLevelCollision() override
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    LevelManager::getInstance()->destroyLevels();
    PhysicsScene::getInstance()->clear();
    DataGlobals::setGlobalString(DataGlobals::kGlobalStringDataRoot, m_PreviousRoot);
  }
  static void setDataRoot(const std::string& p_Root) { DataGlobals::setGlobalString(DataGlobals::kGlobalStringDataRoot, String(p_Root.c_str())); }

  Level* enter(const char* p_Name)
  {
    LevelManager* levels = LevelManager::getInstance();
    Level* level = levels->createLevel(Name32(p_Name));
    EXPECT_TRUE(levels->setMainLevelName(Name32(p_Name)));
    return level;
  }
  static bool cast(const glm::vec3& p_Origin, const glm::vec3& p_Direction, RaycastHit& p_Hit, float p_Length = 2000.0f)
  {
    return PhysicsScene::getInstance()->raycast(p_Origin, p_Direction, p_Length, 0xFFFFFFFFu, &p_Hit);
  }

  String m_PreviousRoot;
};

TEST_F(AiStepsLevelCollision, ARayDownInAShippedLevelMeetsItsFloorAndNamesTheLevel)
{
  for (const char* name : {"ui_demo", "empty_arena", "gameplay_rules", "event_rules", "0x6A5B2565"})
  {
    SCOPED_TRACE(name);
    Level* level = enter(name);
    ASSERT_GT(PhysicsScene::getInstance()->getLevelMeshCount(level), 0u);
    RaycastHit hit;
    ASSERT_TRUE(cast(glm::vec3(120.0f, 400.0f, -230.0f), kDown, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 400.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f) << "the normal faces the ray";
    EXPECT_EQ(hit.material, Name32("ground"));
    EXPECT_EQ(hit.objectType, Name32("Level"));
    EXPECT_EQ(hit.object, level);
    // The floor probe the combat rules and the jumps make.
    float height = 50.0f;
    ASSERT_TRUE(PhysXHelper::findNearestFloorBelow(glm::vec3(-700.0f, 150.0f, 310.0f), height, 750.0f, 0x7FFFFFF7u, nullptr));
    EXPECT_NEAR(height, 0.0f, 1e-3f);
    // Beyond the floor's edge a probe falls through.
    EXPECT_FALSE(PhysXHelper::findNearestFloorBelow(glm::vec3(4000.0f, 150.0f, 0.0f), height, 750.0f, 0x7FFFFFF7u, nullptr));
  }
}

TEST_F(AiStepsLevelCollision, WallsAndPropsStandInALinesWay)
{
  struct Case
  {
    const char* level;
    const char* what;
    glm::vec3 origin;
    glm::vec3 direction;
    float length;
    bool hits;
    float distanceMin;
    float distanceMax;
    const char* material;
  };
  const Case cases[] = {
      // The north wall is 40 thick about z 1500.
      {"ui_demo", "the north wall", {0.0f, 100.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 2000.0f, true, 1480.0f, 1480.0f, "stone"},
      {"ui_demo", "a line short of the wall", {0.0f, 100.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 1000.0f, false, 0.0f, 0.0f, ""},
      {"ui_demo", "over the wall", {0.0f, 320.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 2000.0f, false, 0.0f, 0.0f, ""},
      {"ui_demo", "the east wall from inside", {1000.0f, 100.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 2000.0f, true, 480.0f, 480.0f, "stone"},
      // A pillar of radius 40 (ten sides) about (600, 600), 400 high.
      {"ui_demo", "a pillar", {0.0f, 100.0f, 610.0f}, {1.0f, 0.0f, 0.0f}, 2000.0f, true, 560.0f, 564.0f, "stone"},
      {"ui_demo", "a pillar's top", {600.0f, 900.0f, 600.0f}, kDown, 2000.0f, true, 500.0f, 500.0f, "stone"},
      // The crate of edge 80 at (450, 800), turned 25 degrees: its top, and a corner its
      // unturned bounds would hold but the turned crate leaves to the floor.
      {"ui_demo", "the crate's top", {450.0f, 500.0f, 800.0f}, kDown, 1000.0f, true, 420.0f, 420.0f, "wood"},
      {"ui_demo", "beside the turned crate", {488.0f, 500.0f, 838.0f}, kDown, 1000.0f, true, 500.0f, 500.0f, "ground"},
      // The sphere of radius 60 at (-300, 60, 600), eight rings: near its top.
      {"0x6A5B2565", "the sphere", {-290.0f, 500.0f, 603.0f}, kDown, 1000.0f, true, 380.0f, 385.0f, "stone"},
      // The monkey's mesh file at scale 60 about (0, 160, 700).
      {"0x6A5B2565", "the mesh file's shape", {0.0f, 160.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 2000.0f, true, 600.0f, 690.0f, "metal"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.level) + ": " + c.what);
    Level* level = enter(c.level);
    RaycastHit hit;
    ASSERT_EQ(cast(c.origin, c.direction, hit, c.length), c.hits);
    EXPECT_EQ(PhysXHelper::distanceToGeometry(c.origin, c.direction, false, c.length, nullptr, 0x4000801Bu, false) >= 0.0f, c.hits);
    if (!c.hits)
      continue;
    EXPECT_GE(hit.distance, c.distanceMin - 1e-2f);
    EXPECT_LE(hit.distance, c.distanceMax + 1e-2f);
    EXPECT_EQ(hit.material, Name32(c.material));
    EXPECT_EQ(hit.object, level);
    EXPECT_LT(glm::dot(hit.normal, c.direction), 0.0f);
    EXPECT_NEAR(level->raycast(c.origin, c.direction, c.length, 1u), hit.distance, 1e-3f);
  }
}

TEST_F(AiStepsLevelCollision, ALevelChangeTakesTheOldLevelsMeshesAway)
{
  RaycastHit hit;
  const glm::vec3 eye(0.0f, 100.0f, 0.0f);
  const glm::vec3 north(0.0f, 0.0f, 1.0f);
  Level* demo = enter("ui_demo");
  ASSERT_TRUE(cast(eye, north, hit));
  EXPECT_EQ(hit.object, demo);
  // A level with a floor and no walls.
  Level* rules = enter("event_rules");
  EXPECT_EQ(PhysicsScene::getInstance()->getLevelMeshCount(demo), 0u);
  EXPECT_FALSE(cast(eye, north, hit)) << "the demo's wall went with it";
  ASSERT_TRUE(cast(eye, kDown, hit));
  EXPECT_EQ(hit.object, rules);
  // Back again: the meshes come back once, not twice.
  const uint32_t count = [&] {
    enter("ui_demo");
    return PhysicsScene::getInstance()->getLevelMeshCount(demo);
  }();
  enter("ui_demo");
  EXPECT_EQ(PhysicsScene::getInstance()->getLevelMeshCount(demo), count);
  EXPECT_EQ(PhysicsScene::getInstance()->getLevelMeshCount(rules), 0u);
  // No main level: nothing to strike; the shapes others added stay.
  PhysicsScene::getInstance()->addBox(glm::vec3(-10.0f, 0.0f, 50.0f), glm::vec3(10.0f, 200.0f, 60.0f), Name32("crate"));
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  EXPECT_FALSE(cast(eye, kDown, hit));
  ASSERT_TRUE(cast(eye, north, hit));
  EXPECT_NEAR(hit.distance, 50.0f, 1e-3f);
  EXPECT_EQ(hit.object, nullptr);
}

// A level with meshes the physics scene has no shape for (an unknown one, a mesh file that is
// missing): each is reported, the rest stand; an entry the level file refuses is reported by the
// renderer's reader alone.
TEST_F(AiStepsLevelCollision, AMeshWithoutAShapeIsReportedAndTheOthersStand)
{
  const std::filesystem::path root = std::filesystem::temp_directory_path() / ("level_collision_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "levels");
  std::ofstream(root / "levels" / "odd_meshes.level.json")
      << R"({"objects": [], "meshes": [{"mesh": "renderer_procedural_plane", "scale": [100, 1, 100]},
                                      {"mesh": "renderer_procedural_cone"},
                                      {"mesh": "renderer_default_cube", "position": [0, 0, 300]},
                                      {"material": "stone"}]})";
  setDataRoot(root.string() + "/");
  std::vector<std::string> reports;
  const Log::Listener previous = LogManager::getDefaultLog()->setListener([&reports](const LogEntry& p_Entry) {
    if (p_Entry.level <= 3)
      reports.push_back(p_Entry.text.c_str());
  });
  Level* level = enter("odd_meshes");
  // The entry without a mesh is the level geometry reader's to report, once, for the renderer.
  const size_t placingReports = reports.size();
  EXPECT_EQ(LevelGeometry::load(Name32("odd_meshes")).meshes.size(), 3u);
  LogManager::getDefaultLog()->setListener(previous);
  ASSERT_EQ(placingReports, 2u);
  EXPECT_NE(reports[0].find("'renderer_procedural_cone'"), std::string::npos) << reports[0];
  EXPECT_NE(reports[1].find("'renderer_default_cube'"), std::string::npos) << reports[1];
  EXPECT_EQ(reports.size(), 3u) << "the refused entry once";
  EXPECT_EQ(PhysicsScene::getInstance()->getLevelMeshCount(level), 1u);
  RaycastHit hit;
  ASSERT_TRUE(cast(glm::vec3(0.0f, 10.0f, 0.0f), kDown, hit));
  EXPECT_FALSE(hit.material.valid()) << "no material named";
  EXPECT_FALSE(cast(glm::vec3(0.0f, 10.0f, 400.0f), kDown, hit)) << "the plane is 100 wide";
  std::filesystem::remove_all(root);
}
} // namespace
