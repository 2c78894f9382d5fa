#include "TesselRendererFoundationName.h"
#include "TesselRendererMeshStatistics.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
namespace Views = Tessel::Renderer::DebugViews;
using Tessel::Renderer::Foundation::Name;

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

std::string readFile(const std::string& p_Path)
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
  EXPECT_EQ(std::string(kHeader).size(), 78u);
  Views::MeshStatisticsMap map;
  const uint32_t crate = Name("csv_crate").m_Hash;
  const uint32_t rock = Name("renderer_rock").m_Hash;
  const uint32_t unnamed = 0x5eedu;
  map[crate] = record(3u, 2u, 1000u, 2u, 250.0f);
  map[rock] = record(1u, 0u, 3u, 1u, 12.5f);
  map[unnamed] = record(0u, 1u, 7u, 3u, 100000.0f);
  const Tessel::Renderer::Foundation::Vector<uint32_t> rows = {crate, rock, unnamed, 0x1234u};
  struct Case
  {
    int32_t unit;
    std::string lines;
  };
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
  EXPECT_EQ(Views::formatMeshListStatisticsCsv(map, {}, 1), kHeader);
}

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
    const std::string name = "csv_mesh_with_a_rather_long_name_to_fill_the_file_" + std::to_string(i);
    const uint32_t hash = Name(name.c_str()).m_Hash;
    map[hash] = record(i, 1u, i * 3u, 1u, float(i));
    rows.push_back(hash);
  }
  const std::string path = (directory.path() / "LevelMeshStatistics.csv").string();
  ASSERT_TRUE(Views::saveMeshListStatisticsCsv(path.c_str(), map, rows, 1));
  const std::string saved = readFile(path);
  EXPECT_GT(saved.size(), 131072u);
  EXPECT_EQ(saved, Views::formatMeshListStatisticsCsv(map, rows, 1));

  Tessel::Renderer::Testing::LogCapture log;
  const std::string missing = (directory.path() / "no-such-directory" / "LevelMeshStatistics.csv").string();
  EXPECT_FALSE(Views::saveMeshListStatisticsCsv(missing.c_str(), map, rows, 1));
  EXPECT_EQ(log.count("Failed to open mesh list statistics file '" + missing + "'", 3), 1u);
  // A device that takes no bytes: the file opens, the write fails.
  EXPECT_FALSE(Views::saveMeshListStatisticsCsv("/dev/full", map, rows, 1));
  EXPECT_EQ(log.count("Failed to write mesh list statistics file '/dev/full'", 3), 1u);
}
