// A level's navigation graph from its content file: its nodes and links become the path
// finder's, replacing the level before's; a level without one leaves no graph; a malformed
// node or link is reported and left out.

#include "TesselEngineLevelContentFixture.h"

#include <string>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
using StandInNavigation = TesselEngineTest::LevelContentFixture;

TEST_F(StandInNavigation, ALevelsGraphReplacesTheOneBefore)
{
  root.writeLevel("two_rooms", R"({"objects": [], "navigation": {
      "nodes": [{"position": [0, 0, 0], "radius": 200}, {"position": [500, 0, 0], "radius": 200},
                {"position": [2000, 0, 0], "radius": 100}],
      "links": [[0, 1]]}})");
  root.writeLevel("open_field", R"({"objects": []})");
  PathFinder* finder = PathFinder::getInstance();
  finder->addNode(glm::vec3(-5000.0f, 0.0f, 0.0f), 50.0f);
  EXPECT_TRUE(load("two_rooms").empty());
  EXPECT_EQ(finder->getNodeCount(), 3u);
  EXPECT_TRUE(finder->isReachable(glm::vec3(0.0f), glm::vec3(550.0f, 0.0f, 0.0f)));
  EXPECT_FALSE(finder->isReachable(glm::vec3(0.0f), glm::vec3(2000.0f, 0.0f, 0.0f))) << "no link to the far room";
  EXPECT_FALSE(finder->isOnNavmesh(glm::vec3(-5000.0f, 0.0f, 0.0f))) << "the graph before is gone";
  EXPECT_FALSE(finder->isOnNavmesh(glm::vec3(1000.0f, 0.0f, 0.0f)));

  EXPECT_TRUE(load("open_field").empty());
  EXPECT_EQ(finder->getNodeCount(), 0u);
  glm::vec3 onMesh(0.0f);
  EXPECT_TRUE(finder->isValidPosition(glm::vec3(1000.0f, 0.0f, 0.0f), onMesh, 0u)) << "no graph constrains nothing";
}

TEST_F(StandInNavigation, AMalformedNodeOrLinkIsLeftOutWithAReport)
{
  root.writeLevel("rough_graph", R"({"objects": [], "navigation": {
      "nodes": [{"position": [0, 0, 0], "radius": 200}, {"position": [500, 0], "radius": 200},
                {"position": [900, 0, 0], "radius": -1}, {"position": [400, 0, 0], "radius": 200}],
      "links": [[0, 3], [0, 1], [0, 9], [3], "a"]}})");
  const std::vector<std::string> reports = load("rough_graph");
  EXPECT_EQ(reports.size(), 6u);
  for (const std::string& report : reports)
    EXPECT_NE(report.find("rough_graph"), std::string::npos) << report;
  PathFinder* finder = PathFinder::getInstance();
  EXPECT_EQ(finder->getNodeCount(), 2u);
  EXPECT_TRUE(finder->isReachable(glm::vec3(0.0f), glm::vec3(450.0f, 0.0f, 0.0f)));

  root.writeLevel("no_nodes", R"({"objects": [], "navigation": {"links": []}})");
  const std::vector<std::string> none = load("no_nodes");
  ASSERT_EQ(none.size(), 1u);
  EXPECT_NE(none[0].find("no list of nodes"), std::string::npos) << none[0];
  EXPECT_EQ(finder->getNodeCount(), 0u);
}
// The ground a node is of comes from the level ("ground", 1 without it; another value is
// reported and the node is ground 1); an agent stands validly only on the types its mask holds,
// and the nearest ground it may walk is found its radius inside the disc.
TEST_F(StandInNavigation, GameCoreLetterNodesCarryTheirGroundTypes)
{
  root.writeLevel("shore", R"({"objects": [], "navigation": {
      "nodes": [{"position": [0, 0, 0], "radius": 300, "ground": 2}, {"position": [1000, 0, 0], "radius": 300},
                {"position": [0, 0, 1000], "radius": 300, "ground": 9}],
      "links": [[0, 1], [0, 2]]}})");
  const std::vector<std::string> reports = load("shore");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("ground type"), std::string::npos) << reports[0];
  PathFinder* finder = PathFinder::getInstance();
  const struct
  {
    const char* name;
    glm::vec3 point;
    uint8_t mask;
    uint8_t ground;
    bool valid;
  } cases[] = {
      {"water, the agent walks floor only", glm::vec3(0.0f), 0x1u, 2u, false},
      {"water, the agent walks both", glm::vec3(0.0f), 0x3u, 2u, true},
      {"floor without a type given", glm::vec3(1000.0f, 0.0f, 0.0f), 0x1u, 1u, true},
      {"a type out of range is floor", glm::vec3(0.0f, 0.0f, 1000.0f), 0x1u, 1u, true},
      {"off the mesh", glm::vec3(500.0f, 0.0f, 500.0f), 0xFFu, 0u, false},
      {"no agent to ask", glm::vec3(0.0f), 0x0u, 2u, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(finder->getGroundTypeIndex(c.point), c.ground);
    glm::vec3 onMesh(0.0f);
    EXPECT_EQ(finder->isValidPosition(c.point, onMesh, c.mask), c.valid);
  }
  glm::vec3 nearest(-1.0f);
  ASSERT_TRUE(finder->findNearestPointOfAllowedGroundType(glm::vec3(100.0f, 0.0f, 0.0f), 0x1u, 50.0f, nearest));
  EXPECT_NEAR(nearest.x, 750.0f, 1e-3f);
  EXPECT_NEAR(nearest.z, 0.0f, 1e-3f);
  EXPECT_FALSE(finder->findNearestPointOfAllowedGroundType(glm::vec3(0.0f), 0x80u, 50.0f, nearest)) << "no ground of type 8";
}
} // namespace
