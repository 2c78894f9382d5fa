// A level's routes from its content file: each becomes the route manager's route of its name,
// with its waypoints' places, move types, stays, yaws, flags and actions; the level placed again
// lays them anew; a malformed route or waypoint is reported and left out.

#include "TesselEngineLevelContentFixture.h"

#include <cmath>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
class StandInAIRoutes : public TesselEngineTest::LevelContentFixture
{
protected:
  // Turns the forward axis +Z by the waypoint's rotation and reads the angle back in degrees: 0
  // looks along +Z and 90 along +X. The result lies between -180 and 180, so a yaw of 270 would
  // come back as -90.
  static float yawOf(const RouteWaypoint& p_Waypoint)
  {
    const glm::vec3 forward = p_Waypoint.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(forward.x, forward.z));
  }
};

TEST_F(StandInAIRoutes, ALevelsRoutesGoToTheRouteManagerByName)
{
  // The first waypoint has no move type, the second no yaw, and the second and third no stay, so
  // the defaults are checked beside the given values.
  root.writeLevel("yard", R"({"objects": [], "routes": [
      {"name": "yard_round", "idleBehavior": 1, "onNavMesh": true, "waypoints": [
        {"position": [100, 0, 0], "stay": [1, 2], "yaw": 90},
        {"position": [100, 0, 400], "moveType": 2, "flags": 2, "action": "yard_look"},
        {"position": [0, 0, 400], "moveType": 3}]},
      {"name": "yard_gate", "waypoints": [{"position": [-50, 0, 0]}]}]})");
  EXPECT_TRUE(load("yard").empty());
  const Route* round = RouteManager::getInstance()->getByName(Name32("yard_round"));
  ASSERT_NE(round, nullptr);
  EXPECT_EQ(round->m_IdleBehavior, 1u);
  EXPECT_TRUE(round->getRouteOnNavMesh());
  ASSERT_EQ(round->getWaypointsCount(), 3u);
  const RouteWaypoint& first = *round->getWaypointInfo(0u);
  EXPECT_EQ(first.position, glm::vec3(100.0f, 0.0f, 0.0f));
  EXPECT_EQ(first.moveType, 1u) << "a walk without a move type";
  EXPECT_EQ(first.getTimeIntervalToStay(), glm::vec2(1.0f, 2.0f));
  // Compared with a tolerance because the angle has been through a rotation and back.
  EXPECT_NEAR(yawOf(first), 90.0f, 1e-3f);
  const RouteWaypoint& second = *round->getWaypointInfo(1u);
  EXPECT_EQ(second.moveType, 2u);
  EXPECT_EQ(second.flags, 2u);
  EXPECT_EQ(second.action, Name32("yard_look"));
  EXPECT_EQ(second.getTimeIntervalToStay(), glm::vec2(0.0f)) << "no stay without one";
  EXPECT_NEAR(yawOf(second), 0.0f, 1e-3f);
  EXPECT_EQ(round->getWaypointInfo(2u)->moveType, 3u);
  // An index equal to the count gives null instead of the last waypoint.
  EXPECT_EQ(round->getWaypointInfo(3u), nullptr);

  const Route* gate = RouteManager::getInstance()->getByName(Name32("yard_gate"));
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->m_IdleBehavior, 0u);
  EXPECT_FALSE(gate->getRouteOnNavMesh());
  EXPECT_EQ(gate->getWaypointsCount(), 1u);

  // Placed again (a level entered anew), the routes are laid as the file gives them, not twice.
  EXPECT_TRUE(load("yard").empty());
  // Looked up by name again rather than through the earlier pointer, which need not survive the
  // second load. Appending would have given six waypoints.
  EXPECT_EQ(RouteManager::getInstance()->getByName(Name32("yard_round"))->getWaypointsCount(), 3u);
}

TEST_F(StandInAIRoutes, AMalformedRouteOrWaypointIsLeftOutWithAReport)
{
  // Of the ten waypoints in rough_round, the first and last are well formed. The others each break
  // one rule, such as a stay whose minimum exceeds its maximum, a negative stay or a missing
  // position.
  root.writeLevel("rough_yard", R"({"objects": [], "routes": [
      {"name": "rough_round", "waypoints": [
        {"position": [0, 0, 0]},
        {"position": [1, 0]},
        {"position": [0, 0, 1], "moveType": 4},
        {"position": [0, 0, 2], "stay": [3, 1]},
        {"position": [0, 0, 3], "stay": [-1, 1]},
        {"position": [0, 0, 4], "stay": [1]},
        {"position": [0, 0, 5], "yaw": "east"},
        {"position": [0, 0, 6], "flags": -1},
        {"stay": [0, 1]},
        {"position": [0, 0, 7], "stay": [0.5, 0.5]}]},
      {"waypoints": [{"position": [0, 0, 0]}]},
      {"name": "rough_idle", "idleBehavior": 2, "waypoints": []},
      {"name": "rough_points", "waypoints": {"position": [0, 0, 0]}},
      {"name": "rough_mesh", "onNavMesh": 1, "waypoints": []}]})");
  const std::vector<std::string> reports = load("rough_yard");
  // Eight waypoints and four routes are refused, with one report each: 8 + 4 = 12.
  EXPECT_EQ(reports.size(), 12u);
  for (const std::string& report : reports)
    EXPECT_NE(report.find("rough_yard"), std::string::npos) << report;
  const Route* round = RouteManager::getInstance()->getByName(Name32("rough_round"));
  ASSERT_NE(round, nullptr);
  ASSERT_EQ(round->getWaypointsCount(), 2u) << "the sound waypoints stay, in their order";
  EXPECT_EQ(round->getWaypointInfo(0u)->position, glm::vec3(0.0f));
  // The tenth entry moves up to index 1, as refused waypoints leave no gap. Its equal stay bounds
  // are accepted.
  EXPECT_EQ(round->getWaypointInfo(1u)->getTimeIntervalToStay(), glm::vec2(0.5f));
  // A fault in a route's own fields drops the whole route, while a bad waypoint costs just itself.
  for (const char* name : {"rough_idle", "rough_points", "rough_mesh"})
    EXPECT_EQ(RouteManager::getInstance()->getByName(Name32(name)), nullptr) << name;

  // Here routes is an object instead of an array, which gives one report for the whole section.
  root.writeLevel("list_less", R"({"objects": [], "routes": {"name": "lone"}})");
  const std::vector<std::string> none = load("list_less");
  ASSERT_EQ(none.size(), 1u);
  EXPECT_NE(none[0].find("not a list"), std::string::npos) << none[0];
}
} // namespace
