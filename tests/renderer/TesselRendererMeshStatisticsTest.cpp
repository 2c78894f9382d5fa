/*
 * Checks the mesh statistics from gathering to the saved CSV file. Gathering walks hand-filled
 * pools of meshes and placements into a map keyed by mesh name hash; selection turns such a map
 * into an ordered row list; formatting and saving write those rows out. The CSV and selection
 * tests skip the gathering step and fill the map through record(), so each stage is tested alone.
 * The hash is what ties the stages together: placements, map keys and rows all refer to a mesh by
 * it.
 */
#include "TesselRendererFoundationName.h"
#include "TesselRendererMeshStatistics.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace Views = Tessel::Renderer::DebugViews;
using Tessel::Renderer::Foundation::Name;

// Builds one map entry. The accumulated count is derived, so it always fits the others: record(3,
// 2, 1000, ...) gives 1000 * (3 + 2) = 5000. The sphere's centre is fixed, as these tests vary
// only the radius.
Views::MeshStatistics record(uint32_t p_Instances, uint32_t p_Static, uint32_t p_Triangles, uint32_t p_SubMeshes, float p_Radius)
{
  Views::MeshStatistics statistics;
  statistics.meshInstanceCount = p_Instances;
  statistics.staticMeshInstanceCount = p_Static;
  statistics.triangleCount = p_Triangles;
  statistics.accumulatedTriangleCount = p_Triangles * (p_Instances + p_Static);
  statistics.subMeshCount = p_SubMeshes;
  statistics.boundingSphere = glm::vec4(1.0f, 2.0f, 3.0f, p_Radius);
  return statistics;
}

// Binary mode keeps line ends as they were written, so the result can be compared byte for byte. A
// file that can't be opened yields an empty string.
std::string readSavedFile(const std::string& p_Path)
{
  std::ifstream file(p_Path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

const char* const kHeader = "Mesh Name,Instance Count,Triangle Count,Sub Mesh Count,Bounding Sphere Radius\n";
} // namespace

TEST(MeshStatisticsCsvTest, HeaderAndLinesHaveTheirExactForm)
{
  // The 78 characters include the newline, which pins the header's length apart from the
  // comparisons below that reuse kHeader.
  EXPECT_EQ(std::string(kHeader).size(), 78u);
  Views::MeshStatisticsMap map;
  const uint32_t crate = Name("csv_crate").m_Hash;
  const uint32_t rock = Name("renderer_rock").m_Hash;
  // A bare number that this test never registers as a name, so its line must show the placeholder
  // text instead.
  const uint32_t unnamed = 0x5eedu;
  map[crate] = record(3u, 2u, 1000u, 2u, 250.0f);
  map[rock] = record(1u, 0u, 3u, 1u, 12.5f);
  map[unnamed] = record(0u, 1u, 7u, 3u, 100000.0f);
  // The rows decide which lines are written and in what order; the map only supplies the values.
  // 0x1234 has no entry there.
  const Tessel::Renderer::Foundation::Vector<uint32_t> rows = {crate, rock, unnamed, 0x1234u};
  struct Case
  {
    int32_t unit;
    std::string lines;
  };
  // Radii are held in centimetres and scaled for output: 250 becomes 2.5 m or 0.0025 km. With four
  // decimals, 12.5 cm is 0.000125 km and prints as 0.0001. The instance column is the sum of both
  // kinds, 3 + 2 = 5 for the crate.
  const Case kCases[] = {
      {0, "csv_crate,5,1000,2,250.0000 cm \nrenderer_rock,1,3,1,12.5000 cm \n<unknown_name>,1,7,3,100000.0000 cm \n"},
      {1, "csv_crate,5,1000,2,2.5000 m \nrenderer_rock,1,3,1,0.1250 m \n<unknown_name>,1,7,3,1000.0000 m \n"},
      {2, "csv_crate,5,1000,2,0.0025 km \nrenderer_rock,1,3,1,0.0001 km \n<unknown_name>,1,7,3,1.0000 km \n"},
  };
  for (const Case& c : kCases)
  {
    SCOPED_TRACE(c.unit);
    // The per-placement triangle count is saved, never the accumulated one; rows without a
    // record are left out.
    EXPECT_EQ(Views::formatMeshListStatisticsCsv(map, rows, c.unit), kHeader + c.lines);
  }
  // A filled map with no rows still gives just the header.
  EXPECT_EQ(Views::formatMeshListStatisticsCsv(map, {}, 1), kHeader);
}

// Each metric is asked in both directions, so a comparison that always answers the same fails.
// Metric 0 compares 5 with 2 instances, 1 compares 50 with 200 triangles, 2 compares 1 with 3 sub
// meshes, and 3 compares radii 5 and 1. With -1 neither mesh comes first.
TEST(MeshStatisticsCsvTest, MetricsSortDescending)
{
  Views::MeshStatisticsMap map;
  map[1u] = record(1u, 4u, 10u, 1u, 5.0f);   // 5 instances, 50 triangles in all
  map[2u] = record(2u, 0u, 100u, 3u, 1.0f);  // 2 instances, 200 triangles in all
  struct Case
  {
    int32_t metric;
    bool oneBeforeTwo;
    bool twoBeforeOne;
  };
  const Case kCases[] = {{0, true, false}, {1, false, true}, {2, false, true}, {3, true, false}, {-1, false, false}};
  for (const Case& c : kCases)
  {
    SCOPED_TRACE(c.metric);
    EXPECT_EQ(Views::compareByMetric(map, c.metric, 1u, 2u), c.oneBeforeTwo);
    EXPECT_EQ(Views::compareByMetric(map, c.metric, 2u, 1u), c.twoBeforeOne);
    // An element must never sort before itself: std::sort and its relatives require a strict
    // ordering, and breaking it is undefined behaviour.
    EXPECT_FALSE(Views::compareByMetric(map, c.metric, 1u, 1u));
  }
  EXPECT_STREQ(Views::kMeshStatisticsMetricNames[3], "BoundingSphereRadius");
}

TEST(MeshStatisticsCsvTest, LongListsAreSavedWholeAndFailedWritesAreReported)
{
  Tessel::Renderer::Testing::TemporaryDirectory directory("tessel-mesh-statistics");
  Views::MeshStatisticsMap map;
  Tessel::Renderer::Foundation::Vector<uint32_t> rows;
  // Far more text than one 128 KiB block holds.
  for (uint32_t i = 0u; i < 4000u; ++i)
  {
    // The fixed part alone is 50 characters, so 4000 rows give at least 200000 bytes, well above
    // the 131072 checked below.
    const std::string name = "csv_mesh_with_a_rather_long_name_to_fill_the_file_" + std::to_string(i);
    const uint32_t hash = Name(name.c_str()).m_Hash;
    map[hash] = record(i, 1u, i * 3u, 1u, float(i));
    rows.push_back(hash);
  }
  const std::string path = (directory.path() / "LevelMeshStatistics.csv").string();
  // Asserted, not just expected, because the checks that follow read the file back.
  ASSERT_TRUE(Views::saveMeshListStatisticsCsv(path.c_str(), map, rows, 1));
  const std::string saved = readSavedFile(path);
  EXPECT_GT(saved.size(), 131072u);
  EXPECT_EQ(saved, Views::formatMeshListStatisticsCsv(map, rows, 1));

  Tessel::Renderer::Testing::LogCapture log;
  // The parent directory does not exist, so opening fails; saving is not expected to create it.
  const std::string missing = (directory.path() / "no-such-directory" / "LevelMeshStatistics.csv").string();
  EXPECT_FALSE(Views::saveMeshListStatisticsCsv(missing.c_str(), map, rows, 1));
  EXPECT_EQ(log.count("Failed to open mesh list statistics file '" + missing + "'", 3), 1u);
  // A device that takes no bytes: the file opens, the write fails.
  EXPECT_FALSE(Views::saveMeshListStatisticsCsv("/dev/full", map, rows, 1));
  EXPECT_EQ(log.count("Failed to write mesh list statistics file '/dev/full'", 3), 1u);
}

namespace
{
namespace Resources = Tessel::Renderer::Resources;
using Resources::Ref;

// Pools with hand-filled columns: meshes with their sub meshes' index counts, placements with
// their mesh names and world spheres.
class MeshStatisticsGatherTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Resources::Mesh::initializeResourceType(8u, Resources::ResourceType::kMesh);
    Resources::MeshInstance::initializeResourceType(16u, Resources::ResourceType::kMeshInstance);
    Resources::StaticMeshInstance::initializeResourceType(16u, Resources::ResourceType::kStaticMeshInstance);
  }
  // Initializes the three pools again, so that a test's hand-filled rows are not carried on as
  // they are.
  void TearDown() override { SetUp(); }

  // Returns the name hash, which is what place() and placeStatic() store. One index count per sub
  // mesh is given, so the list's length is also the sub mesh count.
  static uint32_t addMesh(const char* p_Name, std::initializer_list<uint32_t> p_IndexCounts)
  {
    const Name name(p_Name);
    const Ref mesh = Resources::Mesh::createResource(name);
    Resources::Mesh::lookup(Resources::Mesh::ms_Data.indexCountPerSubMesh, mesh) = p_IndexCounts;
    // Placements know only the hash, so this entry is what leads from them to the mesh. A hash
    // without one counts as not loaded.
    Resources::Mesh::ms_NameResourceMap[name.m_Hash] = mesh;
    return name.m_Hash;
  }
  static void place(uint32_t p_Mesh, float p_Radius)
  {
    const Ref instance = Resources::MeshInstance::createResource(Name("placement"));
    Resources::MeshInstance::lookup(Resources::MeshInstance::ms_Data.descMeshName, instance) = p_Mesh;
    Resources::MeshInstance::lookup(Resources::MeshInstance::ms_Data.worldBoundingSphere, instance) =
        glm::vec4(1.0f, 2.0f, 3.0f, p_Radius);
  }
  // Uses another centre than place(), so a test can tell from the resulting sphere which kind of
  // placement supplied it.
  static void placeStatic(uint32_t p_Mesh, float p_Radius)
  {
    const Ref instance = Resources::StaticMeshInstance::createResource(Name("static_placement"));
    Resources::StaticMeshInstance::lookup(Resources::StaticMeshInstance::ms_Data.descMeshName, instance) = p_Mesh;
    Resources::StaticMeshInstance::lookup(Resources::StaticMeshInstance::ms_Data.worldBoundingSphere, instance) =
        glm::vec4(-1.0f, 0.0f, 5.0f, p_Radius);
  }
};
} // namespace

TEST_F(MeshStatisticsGatherTest, PlacementsOfBothKindsAddUpPerMesh)
{
  const uint32_t crate = addMesh("stats_crate", {1500u, 1500u});
  // Each sub mesh is rounded down on its own: 5 / 3 = 1 and 7 / 3 = 2. Dividing the sum, 12 / 3,
  // would give 4 instead of the expected 3.
  const uint32_t odd = addMesh("renderer_stats_odd", {5u, 7u});
  // The smallest radius here, 250, is neither first nor last, and the static 240 below beats it,
  // so keeping the first or last sphere of one kind would fail.
  for (const float radius : {300.0f, 250.0f, 400.0f})
    place(crate, radius);
  placeStatic(crate, 260.0f);
  placeStatic(crate, 240.0f);
  place(odd, 10.0f);
  // Not loaded: left out.
  place(Name("stats_not_loaded").m_Hash, 1.0f);
  placeStatic(Name("stats_not_loaded").m_Hash, 1.0f);

  Views::MeshStatisticsMap map;
  Views::gatherMeshStatistics(map);
  // Checked before the lookups below, because operator[] would add an empty entry for a missing
  // mesh and hide its absence.
  ASSERT_EQ(map.size(), 2u);
  const Views::MeshStatistics& c = map[crate];
  EXPECT_EQ(c.meshInstanceCount, 3u);
  EXPECT_EQ(c.staticMeshInstanceCount, 2u);
  EXPECT_EQ(c.triangleCount, 1000u);
  EXPECT_EQ(c.accumulatedTriangleCount, 5000u);
  EXPECT_EQ(c.subMeshCount, 2u);
  // The smallest sphere, whole, from the static placement that had it.
  EXPECT_EQ(c.boundingSphere, glm::vec4(-1.0f, 0.0f, 5.0f, 240.0f));
  // Reserved names count here; 5 and 7 indices make 1 + 2 triangles.
  EXPECT_EQ(map[odd].triangleCount, 3u);
  EXPECT_EQ(map[odd].meshInstanceCount, 1u);
}

TEST_F(MeshStatisticsGatherTest, RowsAreFilteredSortedAndCut)
{
  Views::MeshStatisticsMap map;
  const uint32_t big = Name("rows_big_rock").m_Hash;
  const uint32_t small = Name("rows_small_rock").m_Hash;
  const uint32_t tree = Name("rows_tree").m_Hash;
  map[big] = record(1u, 0u, 10u, 1u, 500.0f);   // 10 triangles in all
  // Fewer triangles per placement than the big rock but more in all, 5 * 4 = 20 against 10, so
  // metric 1 has to sort by the accumulated count.
  map[small] = record(4u, 0u, 5u, 3u, 50.0f);   // 20 in all
  map[tree] = record(2u, 0u, 100u, 2u, 200.0f); // 200 in all
  struct Case
  {
    const char* filter;
    int32_t metric;
    // The cut comes after sorting: with metric 3 and a size of 1 only the largest radius stays. 0
    // keeps no rows and -1 keeps them all.
    int32_t maxSize;
    std::vector<uint32_t> rows; // empty order check when metric is -1: only the count
    size_t count;
  };
  const Case kCases[] = {
      {"", 0, 32, {small, tree, big}, 3u},
      {"", 1, 32, {tree, small, big}, 3u},
      {"", 2, 32, {small, tree, big}, 3u},
      {"", 3, 1, {big}, 1u},
      {"rock", 3, -1, {big, small}, 2u},
      {"Rock", 0, 32, {}, 0u},
      {"", 0, 0, {}, 0u},
      {"", -1, -1, {}, 3u},
  };
  // Shared by all cases on purpose: each selection must replace the earlier rows, or the counts
  // would grow from case to case.
  Tessel::Renderer::Foundation::Vector<uint32_t> rows;
  for (const Case& c : kCases)
  {
    SCOPED_TRACE(std::string(c.filter) + " " + std::to_string(c.metric) + " " + std::to_string(c.maxSize));
    Views::selectMeshStatisticsRows(map, c.filter, c.metric, c.maxSize, rows);
    EXPECT_EQ(rows.size(), c.count);
    if (!c.rows.empty())
      EXPECT_EQ(std::vector<uint32_t>(rows.begin(), rows.end()), c.rows);
  }
  // An empty selection saves the header alone.
  Views::selectMeshStatisticsRows(map, "no_such_mesh", 0, 32, rows);
  EXPECT_EQ(Views::formatMeshListStatisticsCsv(map, rows, 1), kHeader);
}
