// The renderer host's screenshot of the default scene with and without the "Lighting" pass and
// the "Shadows" pass: with both the ground is lit and shadowed; without the lighting the ground's
// region shows another mean colour (the lit image is cleared and nothing lights it), and without
// the shadows the ground's shading changes too. The screenshots go to a temporary directory.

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

TEST_F(LightingPassScreenshotTest, LightingPassLightsTheGroundAndTheLightingAndShadowSwitchesChangeIt)
{
  if (!fs::exists("/usr/share/vulkan/icd.d/lvp_icd.json") && getenv("VK_ICD_FILENAMES") == nullptr)
    GTEST_SKIP() << "no Vulkan device";
  ASSERT_TRUE(m_Data.copyRendererDataOfWorkingDirectory()) << "run from the data directory";
  const fs::path on = m_Shots.path() / "lighting_on.png";
  ASSERT_TRUE(shoot("", on));
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* onPixels = Tessel::Renderer::Foundation::loadImageFileRGBA8(on.c_str(), width, height);
  ASSERT_NE(onPixels, nullptr);
  ASSERT_EQ(width, kLitShotWidth);
  ASSERT_EQ(height, kLitShotHeight);
  const glm::vec3 lit = groundMean(onPixels);
  free(onPixels);
  // Lit ground is more than black.
  EXPECT_GT(lit.r + lit.g + lit.b, 30.0f);

  // Each pass switched off on its own changes the ground's mean colour by at least this much.
  struct Case
  {
    const char* pass;
    float minimumDifference;
  };
  const Case cases[] = {{"Lighting:Lighting", 30.0f}, {"Shadows:Shadows", 20.0f}};
  for (const Case& row : cases)
  {
    SCOPED_TRACE(row.pass);
    const fs::path off = m_Shots.path() / (std::string(row.pass).substr(0u, std::string(row.pass).find(':')) + "_off.png");
    ASSERT_TRUE(shoot(std::string("--pass-off ") + row.pass, off));
    uint8_t* offPixels = Tessel::Renderer::Foundation::loadImageFileRGBA8(off.c_str(), width, height);
    ASSERT_NE(offPixels, nullptr);
    const glm::vec3 changed = groundMean(offPixels);
    free(offPixels);
    const float difference = std::fabs(lit.r - changed.r) + std::fabs(lit.g - changed.g) + std::fabs(lit.b - changed.b);
    EXPECT_GT(difference, row.minimumDifference)
        << "on " << lit.r << " " << lit.g << " " << lit.b << ", off " << changed.r << " " << changed.g << " " << changed.b;
  }
}
