// The renderer host's screenshot of the default scene with temporal anti-aliasing (the shipped
// "high" quality) and with "--set antialiasing.enableTAA=false": the pictures differ at the edges
// of the meshes, far more than across the flat regions. The screenshots go to a temporary directory.

#include "TesselRendererImageFile.h"
#include "support/TesselProcessRun.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;
constexpr int32_t kShotWidth = 320;
constexpr int32_t kShotHeight = 180;

using Pixels = std::unique_ptr<uint8_t, decltype(&free)>;

class TemporalAAPassScreenshotTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!fs::exists("/usr/share/vulkan/icd.d/lvp_icd.json") && getenv("VK_ICD_FILENAMES") == nullptr)
      GTEST_SKIP() << "no Vulkan device";
    ASSERT_TRUE(m_Data.copyRendererDataOfWorkingDirectory()) << "run from the data directory";
  }

  Pixels shoot(const std::string& p_Options, const char* p_Name)
  {
    const fs::path file = m_Shots.path() / p_Name;
    const Tessel::Testing::ProcessRun run = Tessel::Testing::runProcess(
        "TESSEL_HEADLESS=1 timeout -s KILL 300 '" TESSEL_RENDERER_HOST "' --headless --size 320x180 --frames 16 --data '" +
        m_Data.path().string() + "' --screenshot '" + file.string() + "' " + p_Options + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.output.substr(0u, 6000u);
    EXPECT_EQ(run.output.find("ASSERT HIT"), std::string::npos) << run.output.substr(0u, 6000u);
    int32_t width = 0;
    int32_t height = 0;
    Pixels pixels(run.status == 0 ? Tessel::Renderer::Foundation::loadImageFileRGBA8(file.c_str(), width, height) : nullptr, &free);
    EXPECT_EQ(width, kShotWidth);
    EXPECT_EQ(height, kShotHeight);
    return pixels;
  }

  static float grey(const uint8_t* p_Pixels, int32_t p_X, int32_t p_Y)
  {
    const uint8_t* pixel = p_Pixels + (size_t(p_Y) * kShotWidth + size_t(p_X)) * 4u;
    return (float(pixel[0]) + float(pixel[1]) + float(pixel[2])) / 3.0f;
  }

  Tessel::Renderer::Testing::TemporaryDirectory m_Data{"tessel-temporal-aa-data"};
  Tessel::Renderer::Testing::TemporaryDirectory m_Shots{"tessel-temporal-aa-shots"};
};
} // namespace

TEST_F(TemporalAAPassScreenshotTest, SwitchingItOffChangesThePictureAtTheMeshEdges)
{
  const Pixels on = shoot("", "taa_on.png");
  const Pixels off = shoot("--set antialiasing.enableTAA=false", "taa_off.png");
  ASSERT_NE(on, nullptr);
  ASSERT_NE(off, nullptr);
  // An edge texel: its 3 x 3 neighbourhood in the aliased picture spans a clear contrast.
  float edgeSum = 0.0f;
  float flatSum = 0.0f;
  int32_t edgeCount = 0;
  int32_t flatCount = 0;
  for (int32_t y = 1; y + 1 < kShotHeight; ++y)
    for (int32_t x = 1; x + 1 < kShotWidth; ++x)
    {
      float lowest = 255.0f;
      float highest = 0.0f;
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
        {
          lowest = std::min(lowest, grey(off.get(), x + dx, y + dy));
          highest = std::max(highest, grey(off.get(), x + dx, y + dy));
        }
      const float difference = std::fabs(grey(on.get(), x, y) - grey(off.get(), x, y));
      if (highest - lowest > 24.0f)
      {
        edgeSum += difference;
        ++edgeCount;
      }
      else if (highest - lowest < 4.0f)
      {
        flatSum += difference;
        ++flatCount;
      }
    }
  ASSERT_GT(edgeCount, 100);
  ASSERT_GT(flatCount, 100);
  const float edge = edgeSum / float(edgeCount);
  const float flat = flatSum / float(flatCount);
  EXPECT_GT(edge, 2.0f) << "edges " << edge << ", flat " << flat;
  EXPECT_GT(edge, 2.0f * flat) << "edges " << edge << ", flat " << flat;
}
