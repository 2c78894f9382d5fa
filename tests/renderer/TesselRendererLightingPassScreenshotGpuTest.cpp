// The renderer host's screenshot of the default scene with and without the "Lighting" pass: with
// it the ground is lit, without it the ground's region shows another mean colour (the lit image
// is cleared and nothing lights it). The screenshots go to a temporary directory.

#include "TesselRendererImageFile.h"
#include "support/TesselProcessRun.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;
constexpr int32_t kLitShotWidth = 320;
constexpr int32_t kLitShotHeight = 180;

class LightingPassScreenshotTest : public ::testing::Test
{
protected:
  bool shoot(const std::string& p_Options, const fs::path& p_File)
  {
    const Tessel::Testing::ProcessRun run = Tessel::Testing::runProcess(
        "TESSEL_HEADLESS=1 timeout -s KILL 300 '" TESSEL_RENDERER_HOST "' --headless --size 320x180 --frames 10 --data '" +
        m_Data.path().string() + "' --screenshot '" + p_File.string() + "' " + p_Options + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.output.substr(0u, 6000u);
    EXPECT_EQ(run.output.find("ASSERT HIT"), std::string::npos) << run.output.substr(0u, 6000u);
    EXPECT_EQ(run.output.find("Vulkan Debug Layer"), std::string::npos) << run.output.substr(0u, 6000u);
    return run.status == 0 && fs::exists(p_File);
  }

  // The mean colour of the ground in front of the scene's meshes: the lower middle of the image.
  static glm::vec3 groundMean(const uint8_t* p_Pixels)
  {
    glm::vec3 sum(0.0f);
    int32_t count = 0;
    for (int32_t y = 140; y < 176; ++y)
      for (int32_t x = 80; x < 240; ++x)
      {
        const uint8_t* texel = p_Pixels + (size_t(y) * kLitShotWidth + size_t(x)) * 4u;
        sum += glm::vec3(texel[0], texel[1], texel[2]);
        ++count;
      }
    return sum / float(count);
  }

  // The host runs on its own copy of the data: its logs and caches go there.
  Tessel::Renderer::Testing::TemporaryDirectory m_Data{"tessel-lighting-data"};
  Tessel::Renderer::Testing::TemporaryDirectory m_Shots{"tessel-lighting-shots"};
};
} // namespace

TEST_F(LightingPassScreenshotTest, LightingPassLightsTheGroundAndItsSwitchChangesIt)
{
  if (!fs::exists("/usr/share/vulkan/icd.d/lvp_icd.json") && getenv("VK_ICD_FILENAMES") == nullptr)
    GTEST_SKIP() << "no Vulkan device";
  ASSERT_TRUE(m_Data.copyRendererDataOfWorkingDirectory()) << "run from the data directory";
  const fs::path on = m_Shots.path() / "lighting_on.png";
  const fs::path off = m_Shots.path() / "lighting_off.png";
  ASSERT_TRUE(shoot("", on));
  ASSERT_TRUE(shoot("--pass-off Lighting:Lighting", off));

  int32_t width = 0;
  int32_t height = 0;
  uint8_t* onPixels = Tessel::Renderer::Foundation::loadImageFileRGBA8(on.c_str(), width, height);
  ASSERT_NE(onPixels, nullptr);
  ASSERT_EQ(width, kLitShotWidth);
  ASSERT_EQ(height, kLitShotHeight);
  uint8_t* offPixels = Tessel::Renderer::Foundation::loadImageFileRGBA8(off.c_str(), width, height);
  ASSERT_NE(offPixels, nullptr);

  const glm::vec3 lit = groundMean(onPixels);
  const glm::vec3 unlit = groundMean(offPixels);
  const float difference = std::fabs(lit.r - unlit.r) + std::fabs(lit.g - unlit.g) + std::fabs(lit.b - unlit.b);
  EXPECT_GT(difference, 30.0f) << "lit " << lit.r << " " << lit.g << " " << lit.b << ", unlit " << unlit.r << " " << unlit.g << " "
                               << unlit.b;
  // Lit ground is more than black.
  EXPECT_GT(lit.r + lit.g + lit.b, 30.0f);
  free(onPixels);
  free(offPixels);
}
