// The renderer host's screenshot of the default scene with and without "--debug-lines 0x0FF3":
// in view mode the "DebugLine" pass outlines the scene's lights, decals, fog volume and probes,
// so the image changes and shows more distinct colours; the default flags outline nothing of an
// empty selection. The screenshots go to a temporary directory.

#include "TesselRendererImageFile.h"
#include "support/TesselProcessRun.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
constexpr int32_t kLineShotWidth = 320;
constexpr int32_t kLineShotHeight = 180;

class DebugLinePassScreenshotTest : public ::testing::Test
{
protected:
  // The screenshot's RGBA8 pixels; empty when the host failed.
  std::vector<uint8_t> shoot(const std::string& p_Options, const char* p_Name)
  {
    const fs::path file = m_Shots.path() / p_Name;
    const Tessel::Testing::ProcessRun run = Tessel::Testing::runProcess(
        "TESSEL_HEADLESS=1 timeout -s KILL 300 '" TESSEL_RENDERER_HOST "' --headless --size 320x180 --frames 10 --data '" +
        m_Data.path().string() + "' --screenshot '" + file.string() + "' " + p_Options + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.output.substr(0u, 6000u);
    EXPECT_EQ(run.output.find("ASSERT HIT"), std::string::npos) << run.output.substr(0u, 6000u);
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* pixels = Tessel::Renderer::Foundation::loadImageFileRGBA8(file.c_str(), width, height);
    if (pixels == nullptr || width != kLineShotWidth || height != kLineShotHeight)
    {
      free(pixels);
      return {};
    }
    std::vector<uint8_t> result(pixels, pixels + size_t(width) * size_t(height) * 4u);
    free(pixels);
    return result;
  }

  static size_t differingPixels(const std::vector<uint8_t>& p_A, const std::vector<uint8_t>& p_B)
  {
    size_t count = 0u;
    for (size_t i = 0u; i + 3u < p_A.size(); i += 4u)
      if (std::abs(int(p_A[i]) - int(p_B[i])) + std::abs(int(p_A[i + 1u]) - int(p_B[i + 1u])) +
              std::abs(int(p_A[i + 2u]) - int(p_B[i + 2u])) > 24)
        ++count;
    return count;
  }

  // Colours counted in four steps per channel, each that covers at least 20 pixels: the smooth
  // shading of the scene falls into few of them, flat outline colours into their own.
  static size_t distinctColours(const std::vector<uint8_t>& p_Pixels)
  {
    std::map<uint32_t, size_t> colours;
    for (size_t i = 0u; i + 3u < p_Pixels.size(); i += 4u)
      ++colours[uint32_t(p_Pixels[i] >> 6u) << 4u | uint32_t(p_Pixels[i + 1u] >> 6u) << 2u | uint32_t(p_Pixels[i + 2u] >> 6u)];
    size_t count = 0u;
    for (const auto& colour : colours)
      if (colour.second >= 20u)
        ++count;
    return count;
  }

  Tessel::Renderer::Testing::TemporaryDirectory m_Data{"tessel-debug-line-data"};
  Tessel::Renderer::Testing::TemporaryDirectory m_Shots{"tessel-debug-line-shots"};
};
} // namespace

TEST_F(DebugLinePassScreenshotTest, DebugLinePassOutlinesTheDefaultSceneInViewMode)
{
  if (!fs::exists("/usr/share/vulkan/icd.d/lvp_icd.json") && getenv("VK_ICD_FILENAMES") == nullptr)
    GTEST_SKIP() << "no Vulkan device";
  ASSERT_TRUE(m_Data.copyRendererDataOfWorkingDirectory()) << "run from the data directory";
  const std::vector<uint8_t> plain = shoot("", "plain.png");
  const std::vector<uint8_t> again = shoot("--debug-lines 0x0FF5", "default_flags.png");
  const std::vector<uint8_t> outlined = shoot("--debug-lines 0x0FF3", "outlined.png");
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(again.empty());
  ASSERT_FALSE(outlined.empty());
  EXPECT_GT(differingPixels(plain, outlined), size_t(kLineShotWidth * kLineShotHeight / 50));
  EXPECT_GT(distinctColours(outlined), distinctColours(plain));
  EXPECT_LT(differingPixels(plain, again), differingPixels(plain, outlined) / 4u);
}
