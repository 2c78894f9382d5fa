// The level geometry reader: what a level file's meshes and lights give the renderer backend,
// and how a bad entry is reported once and skipped while the rest of the level stays.

#include "TesselCoreLevelGeometry.h"
#include "TesselCoreLog.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using namespace Tessel::Core::LevelGeometry;

// The level-3 reports of the default log while it lives.
class LogLines
{
public:
  // The listener captures this object, so a LogLines has to stay where it was made; as a local it
  // records until its scope closes. The listener it displaces is kept for the destructor.
  LogLines()
  {
    m_Previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      if (p_Entry.level == 3)
        lines.push_back(p_Entry.text.c_str());
    });
  }
  // Putting the earlier listener back here, before the members are destroyed, means no later
  // report can reach a vector that is gone. Nested recorders would have to end in the reverse
  // order of their start.
  ~LogLines() { LogManager::getDefaultLog()->setListener(m_Previous); }
  std::vector<std::string> lines;

private:
  Log::Listener m_Previous;
};

// The name handed over is the one the reader puts into its reports, which the bad entry test looks
// for.
Content readString(const std::string& p_Text)
{
  return readText(p_Text.data(), p_Text.size(), "arena.level.json");
}

TEST(WorldOnScreenLevelGeometry, ReadsMeshesAndLightsWithTheirDefaults)
{
  LogLines log;
  // Between them the entries use both forms of orientation (three numbers, four numbers) and of
  // scale (a list, a single number), and leave out fields whose defaults are checked below.
  const Content content = readString(R"({
    "objects": [],
    "meshes": [{"mesh": "renderer_procedural_plane", "material": "ground", "position": [1, 2, 3],
                "orientation": [0, 90, 0], "scale": [3000, 1, 3000]},
               {"mesh": "renderer_procedural_cube", "orientation": [0, 0, 0.7071068, 0.7071068], "scale": 80}],
    "lights": [{"type": "sun", "direction": [0, -2, 0], "color": [1, 0.9, 0.8], "intensity": 8},
               {"type": "point", "position": [0, 300, 0], "intensity": 900, "radius": 800},
               {"type": "spot"}],
    "camera": {"position": [0, 250, -600], "target": [0, 100, 300]}})");
  // Left out fields are no fault: even the spot light that gives nothing but its type is read
  // without a report.
  EXPECT_TRUE(log.lines.empty());
  ASSERT_EQ(content.meshes.size(), 2u);
  EXPECT_EQ(content.meshes[0].material, "ground");
  EXPECT_EQ(content.meshes[0].position, glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(content.meshes[0].scale, glm::vec3(3000.0f, 1.0f, 3000.0f));
  // Degrees about y: +z turns onto +x.
  const glm::vec3 turned = content.meshes[0].orientation * glm::vec3(0.0f, 0.0f, 1.0f);
  EXPECT_NEAR(turned.x, 1.0f, 1e-5f);
  EXPECT_TRUE(content.meshes[1].material.empty());
  // A single number scales all three axes, so 80 becomes (80, 80, 80).
  EXPECT_EQ(content.meshes[1].scale, glm::vec3(80.0f));
  // Four numbers are a quaternion with w last: (0, 0, 0.7071068, 0.7071068) is a quarter turn
  // about z, which takes +x onto +y. Read with w first it would be a half turn, and y would come
  // out as 0.
  const glm::vec3 quarter = content.meshes[1].orientation * glm::vec3(1.0f, 0.0f, 0.0f);
  EXPECT_NEAR(quarter.y, 1.0f, 1e-5f);
  ASSERT_EQ(content.lights.size(), 3u);
  EXPECT_EQ(content.lights[0].type, LightType::kSun);
  // Directions come back with length 1: (0, -2, 0) is divided by its length 2.
  EXPECT_EQ(content.lights[0].direction, glm::vec3(0.0f, -1.0f, 0.0f));
  EXPECT_EQ(content.lights[1].type, LightType::kPoint);
  EXPECT_EQ(content.lights[1].radius, 800.0f);
  EXPECT_EQ(content.lights[2].type, LightType::kSpot);
  EXPECT_EQ(content.lights[2].intensity, 1.0f);
  ASSERT_TRUE(content.hasCamera);
  EXPECT_EQ(content.camera.position, glm::vec3(0.0f, 250.0f, -600.0f));
  EXPECT_EQ(content.camera.target, glm::vec3(0.0f, 100.0f, 300.0f));
}

// One bad entry beside a good one: the bad one is reported once, naming why, and skipped.
TEST(WorldOnScreenLevelGeometry, BadEntriesAreReportedOnceAndSkipped)
{
  const struct
  {
    const char* list;
    // The entry is raw JSON, pasted into the list as it stands. In the position row 1e39 is a
    // valid JSON number but lies beyond the largest float, about 3.4e38, so it counts as
    // malformed.
    const char* entry;
    // Only a part of the report's text, searched for with find, so the wording around it may
    // change.
    const char* reason;
  } cases[] = {
      {"meshes", R"(7)", "is not an object"},
      {"meshes", R"({"material": "stone"})", "names no mesh"},
      {"meshes", R"({"mesh": ""})", "names no mesh"},
      {"meshes", R"({"mesh": "m", "material": 3})", "material that is not a name"},
      {"meshes", R"({"mesh": "m", "position": [0, 1]})", "malformed position"},
      {"meshes", R"({"mesh": "m", "position": [0, 1e39, 0]})", "malformed position"},
      {"meshes", R"({"mesh": "m", "orientation": [0, 0, 0, 0]})", "malformed orientation"},
      {"meshes", R"({"mesh": "m", "scale": 0})", "malformed scale"},
      {"meshes", R"({"mesh": "m", "scale": [1, -1, 1]})", "malformed scale"},
      {"lights", R"({"type": "laser"})", "unknown type"},
      {"lights", R"({"color": [1, -1, 0]})", "malformed color"},
      {"lights", R"({"intensity": -2})", "malformed intensity"},
      {"lights", R"({"radius": 0})", "malformed radius"},
      {"lights", R"({"type": "spot", "direction": [0, 0, 0]})", "malformed direction"},
      {"collision", R"({"size": [1, 1, 1]})", "no center"},
      {"collision", R"({"center": [0, 0, 0]})", "no size"},
      {"collision", R"({"center": [0, 0, 0], "size": [1, 0, 1]})", "side not above 0"},
      {"collision", R"({"center": [0, 0, 0], "size": 5, "orientation": [0, 0, 0, 0]})", "malformed orientation"},
      {"collision", R"({"center": [0, 0, 0], "size": 5, "material": 1})", "material that is not a name"},
      {"collision", R"({"center": [0, 0, 0], "size": 5, "object": ["plate"]})", "object that is not a name"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.entry);
    const std::string list = c.list;
    // The least each list accepts. It has to be free of reports itself, or the count of one below
    // would not hold.
    const std::string good = list == "meshes"  ? R"({"mesh": "m"})"
                             : list == "lights" ? R"({"type": "point"})"
                                                : R"({"center": [0, 50, 0], "size": [100, 100, 100]})";
    LogLines log;
    // The bad entry comes first, so the good one is reached only if reading goes on past it. The
    // first row gives {"meshes": [7, {"mesh": "m"}]}.
    const Content content = readString(std::string("{\"") + c.list + "\": [" + c.entry + ", " + good + "]}");
    // Just one list is filled per case, so the sum over the three is the single good entry,
    // whichever list the case is about.
    EXPECT_EQ(content.meshes.size() + content.lights.size() + content.solids.size(), 1u);
    // Stops the test when nothing was reported, since the next lines read the first report.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("arena.level.json"), std::string::npos);
  }
}

TEST(WorldOnScreenLevelGeometry, UnreadableFilesAndListsPlaceNothing)
{
  const struct
  {
    const char* text;
    // One report for each part that can't be used: text cut short gives one, two lists of the
    // wrong type give two, and a camera without a target, or with its target at its own position,
    // gives one. A root that is an array, or an empty object, is passed over silently.
    size_t reports;
  } cases[] = {{"{\"meshes\": [", 1u},
               {R"({"meshes": {"mesh": "m"}, "lights": 3})", 2u},
               {R"({"camera": {"position": [1, 2, 3], "target": [1, 2, 3]}})", 1u},
               {R"({"camera": {"position": [1, 2, 3]}})", 1u},
               {R"([1, 2])", 0u},
               {"{}", 0u}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    LogLines log;
    const Content content = readString(c.text);
    EXPECT_TRUE(content.meshes.empty());
    EXPECT_TRUE(content.lights.empty());
    EXPECT_FALSE(content.hasCamera);
    EXPECT_EQ(log.lines.size(), c.reports);
  }
}
} // namespace
