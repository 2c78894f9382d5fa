// The renderer host's screenshot of the default scene with and without "--debug-ui": the option
// opens the renderer's debug window and the lighting debug view, which the "Imgui" pass draws over
// the scene, so a good part of the image changes; with the pass switched off the option changes
// nothing. The screenshots go to a temporary directory.

#include "TesselRendererImageFile.h"
#include "support/TesselProcessRun.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
constexpr int32_t kUiShotWidth = 320;
constexpr int32_t kUiShotHeight = 180;

class ImguiPassScreenshotTest : public ::testing::Test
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
    if (pixels == nullptr || width != kUiShotWidth || height != kUiShotHeight)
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

  Tessel::Renderer::Testing::TemporaryDirectory m_Data{"tessel-imgui-data"};
  Tessel::Renderer::Testing::TemporaryDirectory m_Shots{"tessel-imgui-shots"};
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
  EXPECT_GT(differingPixels(plain, withUi), size_t(kUiShotWidth * kUiShotHeight / 10));
  EXPECT_LT(differingPixels(plain, passOff), size_t(kUiShotWidth * kUiShotHeight / 100));
}
