// The renderer host's screenshot of the default scene with a debug view chosen by "--debug-view":
// the G-buffer's normals replace the lit scene where the meshes are, the ground (facing up)
// turning green; views drawing the meshes themselves (their vertex colours) replace the lit
// meshes; the polygon complexity view paints its counts over them; a name that is no debug view
// is refused before anything is drawn.

#include "support/TesselRendererHostScreenshotTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class DebugViewScreenshotTest : public Tessel::Renderer::Testing::HostScreenshotTest
{
protected:
  DebugViewScreenshotTest() : HostScreenshotTest("tessel-debug-view") {}

  static const uint8_t* texel(const std::vector<uint8_t>& p_Pixels, int32_t p_X, int32_t p_Y)
  {
    return p_Pixels.data() + (size_t(p_Y) * kShotWidth + size_t(p_X)) * 4u;
  }

  // Pixels of the lower middle of the picture (ground, box and sphere) that differ by more
  // than 24 in channel sum.
  static size_t differingMeshPixels(const std::vector<uint8_t>& p_A, const std::vector<uint8_t>& p_B, size_t& p_Total)
  {
    size_t count = 0u;
    p_Total = 0u;
    for (int32_t y = 90; y < 170; ++y)
      for (int32_t x = 40; x < 280; ++x, ++p_Total)
      {
        const uint8_t* a = texel(p_A, x, y);
        const uint8_t* b = texel(p_B, x, y);
        if (std::abs(int(a[0]) - int(b[0])) + std::abs(int(a[1]) - int(b[1])) + std::abs(int(a[2]) - int(b[2])) > 24)
          ++count;
      }
    return count;
  }
};
} // namespace

TEST_F(DebugViewScreenshotTest, DebugViewNormalShowsTheGBufferNormalsWhereTheMeshesAre)
{
  const std::vector<uint8_t> lit = shoot("", "default.png");
  const std::vector<uint8_t> normals = shoot("--debug-view Normal", "normal.png");
  ASSERT_FALSE(lit.empty());
  ASSERT_FALSE(normals.empty());
  size_t total = 0u;
  const size_t differing = differingMeshPixels(lit, normals, total);
  EXPECT_GT(differing, total / 2u) << differing << " of " << total;
  // The ground in front of the camera faces up: (0, 1, 0) shown as (0.5, 1, 0.5).
  const uint8_t* ground = texel(normals, 20, 160);
  EXPECT_GT(int(ground[1]), 220);
  EXPECT_LT(std::abs(int(ground[0]) - 128), 40);
  EXPECT_LT(std::abs(int(ground[2]) - 128), 40);
  // The sky above the scene has no surface: the lit picture stays.
  const uint8_t* skyLit = texel(lit, 160, 5);
  const uint8_t* skyNormals = texel(normals, 160, 5);
  EXPECT_LE(std::abs(int(skyLit[0]) - int(skyNormals[0])) + std::abs(int(skyLit[1]) - int(skyNormals[1])) +
                std::abs(int(skyLit[2]) - int(skyNormals[2])),
            24);
}

// Each debug view whose own mesh pass draws over the G-buffer picture: most of the mesh region
// changes against what the G-buffer pass alone shows for it (the albedo), the sky keeps the lit
// picture, and the meshes' pixels take the expected colour (the default colour stream is white).
TEST_F(DebugViewScreenshotTest, DebugViewsDrawingTheMeshesChangeTheMeshRegion)
{
  struct ViewCase
  {
    const char* option;
    const char* shot;
    int32_t minimumMeshChannel;
  };
  const ViewCase kCases[] = {
      {"--debug-view 'Vertex Color'", "vertex_color.png", 240},
  };
  const std::vector<uint8_t> lit = shoot("", "default.png");
  const std::vector<uint8_t> albedo = shoot("--debug-view Albedo", "albedo.png");
  ASSERT_FALSE(lit.empty());
  ASSERT_FALSE(albedo.empty());
  for (const ViewCase& c : kCases)
  {
    SCOPED_TRACE(c.option);
    const std::vector<uint8_t> shot = shoot(c.option, c.shot);
    ASSERT_FALSE(shot.empty());
    size_t total = 0u;
    const size_t differing = differingMeshPixels(albedo, shot, total);
    EXPECT_GT(differing, total / 2u) << differing << " of " << total;
    const uint8_t* mesh = texel(shot, 160, 130);
    for (int32_t channel = 0; channel < 3; ++channel)
      EXPECT_GE(int32_t(mesh[channel]), c.minimumMeshChannel) << channel;
    const uint8_t* skyLit = texel(lit, 160, 5);
    const uint8_t* skyShot = texel(shot, 160, 5);
    EXPECT_LE(std::abs(int(skyLit[0]) - int(skyShot[0])) + std::abs(int(skyLit[1]) - int(skyShot[1])) +
                  std::abs(int(skyLit[2]) - int(skyShot[2])),
              24);
  }
}

// The polygon complexity view paints the fragment counts of the meshes and particles over the
// picture: the mesh region changes, the ground (one layer) turns the coldest blue, and the sky,
// where nothing is counted, keeps the lit picture.
TEST_F(DebugViewScreenshotTest, DebugViewPolygonComplexityPaintsTheCountsOverTheMeshes)
{
  const std::vector<uint8_t> lit = shoot("", "default.png");
  const std::vector<uint8_t> complexity = shoot("--debug-view 'Polygon Complexity View'", "polygon_complexity.png");
  ASSERT_FALSE(lit.empty());
  ASSERT_FALSE(complexity.empty());
  size_t total = 0u;
  const size_t differing = differingMeshPixels(lit, complexity, total);
  EXPECT_GT(differing, total / 2u) << differing << " of " << total;
  const uint8_t* ground = texel(complexity, 20, 160);
  EXPECT_GT(int(ground[2]), 100);
  EXPECT_LT(int(ground[0]), 30);
  EXPECT_LT(int(ground[1]), 30);
  const uint8_t* skyLit = texel(lit, 160, 5);
  const uint8_t* skyShot = texel(complexity, 160, 5);
  EXPECT_LE(std::abs(int(skyLit[0]) - int(skyShot[0])) + std::abs(int(skyLit[1]) - int(skyShot[1])) +
                std::abs(int(skyLit[2]) - int(skyShot[2])),
            24);
}

TEST_F(DebugViewScreenshotTest, DebugViewWithAnUnknownNameIsRefused)
{
  const Tessel::Testing::ProcessRun run = Tessel::Testing::runProcess(
      "TESSEL_HEADLESS=1 '" TESSEL_RENDERER_HOST "' --headless --frames 1 --data '" + m_Data.path().string() +
      "' --debug-view Normals 2>&1");
  EXPECT_EQ(run.status, 2) << run.output.substr(0u, 3000u);
  EXPECT_NE(run.output.find("no debug view is named 'Normals'"), std::string::npos) << run.output.substr(0u, 3000u);
}
