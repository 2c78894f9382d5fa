// The renderer host's screenshot of the default scene with and without "--debug-ui": the option
// opens the renderer's debug window and the lighting debug view, which the "Imgui" pass draws over
// the scene, so a good part of the image changes; with the pass switched off the option changes
// nothing. The screenshots go to a temporary directory.

#include "support/TesselRendererHostScreenshotTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class ImguiPassScreenshotTest : public Tessel::Renderer::Testing::HostScreenshotTest
{
protected:
  ImguiPassScreenshotTest() : HostScreenshotTest("tessel-imgui") {}
};
} // namespace

TEST_F(ImguiPassScreenshotTest, ImguiPassDrawsTheDebugWindowsThatDebugUiOpens)
{
  if (!fs::exists("/usr/share/vulkan/icd.d/lvp_icd.json") && getenv("VK_ICD_FILENAMES") == nullptr)
    GTEST_SKIP() << "no Vulkan device";
  ASSERT_TRUE(m_Data.copyRendererDataOfWorkingDirectory()) << "run from the data directory";
  const std::vector<uint8_t> plain = shoot("", "plain.png");
  const std::vector<uint8_t> withUi = shoot("--debug-ui", "debug_ui.png");
  const std::vector<uint8_t> passOff = shoot("--debug-ui --pass-off Imgui:Imgui", "pass_off.png");
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(withUi.empty());
  ASSERT_FALSE(passOff.empty());
  // The windows cover more than a tenth of the image; the scene itself moves too little in the
  // same frames to account for that.
  EXPECT_GT(differingPixels(plain, withUi), size_t(kShotWidth * kShotHeight / 10));
  EXPECT_LT(differingPixels(plain, passOff), size_t(kShotWidth * kShotHeight / 100));
}
