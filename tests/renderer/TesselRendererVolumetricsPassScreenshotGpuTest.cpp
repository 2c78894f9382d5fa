// The renderer host's screenshot of the default scene with and without one of the passes that
// only part of the picture shows: switched off, the "Volumetrics" pass changes the region of the
// default scene's fog volume (behind the meshes, where the sun crosses it) and the "Refraction"
// pass the glass sphere (its blurred view of the scene turns black), while the ground in front of
// the meshes, outside any fog and beside the glass, stays the same. The screenshots go to a
// temporary directory.

#include "TesselRendererImageFile.h"
#include "support/TesselProcessRun.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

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

struct Region
{
  int32_t x0, y0, x1, y1;
};
// The fog volume's and the glass sphere's screen regions at 320 x 180, and the ground in front of
// the meshes.
constexpr Region kFogRegion = {125, 75, 200, 96};
constexpr Region kGlassRegion = {151, 107, 167, 125};
constexpr Region kFrontGround = {80, 140, 240, 176};

using Pixels = std::unique_ptr<uint8_t, decltype(&free)>;

class PassScreenshotTest : public ::testing::Test
{
protected:
  // The default scene shot with every pass and with p_PassOff switched off: p_Changed differs,
  // the ground in front of the meshes does not.
  void expectOnlyRegionChanges(const char* p_PassOff, const Region& p_Changed, const char* p_Name)
  {
    if (!fs::exists("/usr/share/vulkan/icd.d/lvp_icd.json") && getenv("VK_ICD_FILENAMES") == nullptr)
      GTEST_SKIP() << "no Vulkan device";
    ASSERT_TRUE(m_Data.copyRendererDataOfWorkingDirectory()) << "run from the data directory";
    const Pixels on = shoot("", (std::string(p_Name) + "_on.png").c_str());
    const Pixels off = shoot(std::string("--pass-off ") + p_PassOff, (std::string(p_Name) + "_off.png").c_str());
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    EXPECT_GT(meanDifference(on.get(), off.get(), p_Changed), 3.0f);
    EXPECT_LT(meanDifference(on.get(), off.get(), kFrontGround), 0.5f);
  }

  Pixels shoot(const std::string& p_Options, const char* p_Name)
  {
    const fs::path file = m_Shots.path() / p_Name;
    const Tessel::Testing::ProcessRun run = Tessel::Testing::runProcess(
        "TESSEL_HEADLESS=1 timeout -s KILL 300 '" TESSEL_RENDERER_HOST "' --headless --size 320x180 --frames 10 --data '" +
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

  // The mean over the region of the summed colour differences of each pixel.
  static float meanDifference(const uint8_t* p_A, const uint8_t* p_B, const Region& p_Region)
  {
    float sum = 0.0f;
    int32_t count = 0;
    for (int32_t y = p_Region.y0; y < p_Region.y1; ++y)
      for (int32_t x = p_Region.x0; x < p_Region.x1; ++x, ++count)
        for (size_t channel = 0u; channel < 3u; ++channel)
        {
          const size_t i = (size_t(y) * kShotWidth + size_t(x)) * 4u + channel;
          sum += std::fabs(float(p_A[i]) - float(p_B[i]));
        }
    return sum / float(count);
  }

  // The host runs on its own copy of the data: its logs and caches go there.
  Tessel::Renderer::Testing::TemporaryDirectory m_Data{"tessel-volumetrics-data"};
  Tessel::Renderer::Testing::TemporaryDirectory m_Shots{"tessel-volumetrics-shots"};
};

class VolumetricsPassScreenshotTest : public PassScreenshotTest
{
};
class RefractionPassScreenshotTest : public PassScreenshotTest
{
};
} // namespace

TEST_F(VolumetricsPassScreenshotTest, SwitchingThePassOffChangesTheFogRegionOnly)
{
  expectOnlyRegionChanges("Volumetrics:Volumetrics", kFogRegion, "volumetrics");
}

TEST_F(RefractionPassScreenshotTest, SwitchingThePassOffChangesTheGlassRegionOnly)
{
  expectOnlyRegionChanges("Refraction:Refraction", kGlassRegion, "refraction");
}
