// The renderer host's screenshot of the default scene with and without "--debug-lines 0x0FF3":
// in view mode the "DebugLine" pass outlines the scene's lights, decals, fog volume and probes,
// so the image changes and shows more distinct colours; the default flags outline nothing of an
// empty selection. The screenshots go to a temporary directory.

#include "support/TesselRendererHostScreenshotTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class DebugLinePassScreenshotTest : public Tessel::Renderer::Testing::HostScreenshotTest
{
protected:
  DebugLinePassScreenshotTest() : HostScreenshotTest("tessel-debug-line") {}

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
  EXPECT_GT(differingPixels(plain, outlined), size_t(kShotWidth * kShotHeight / 50));
  EXPECT_GT(distinctColours(outlined), distinctColours(plain));
  EXPECT_LT(differingPixels(plain, again), differingPixels(plain, outlined) / 4u);
}
