// The renderer host's screenshot of the default scene with and without the post-processing
// passes, and with eye adaptation switched on: the bloom's glow around the brightest highlight
// goes when the Bloom pass is off (the region around it gets darker), switching off MotionBlur or
// Lensflares changes the picture, and with eye adaptation on the frame runs without a validation
// message. The screenshots go to a temporary directory.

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
// At 320 x 180: the glow around the brightest highlight, on the ground; the right of the picture
// with the moving mesh; the ground in front of the meshes, where the flares' streaks and ghosts
// fall. The glass sphere in the middle is left out: its picture varies from run to run.
constexpr Region kEmissiveSurroundings = {200, 115, 240, 145};
constexpr Region kMovingRight = {190, 60, 320, 180};
constexpr Region kFrontGround = {0, 120, 320, 180};

using Pixels = std::unique_ptr<uint8_t, decltype(&free)>;

class PostProcessPassScreenshotTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!fs::exists("/usr/share/vulkan/icd.d/lvp_icd.json") && getenv("VK_ICD_FILENAMES") == nullptr)
      GTEST_SKIP() << "no Vulkan device";
    ASSERT_TRUE(m_Data.copyRendererDataOfWorkingDirectory()) << "run from the data directory";
  }

  // The host's screenshot; p_Output receives its output.
  Pixels shoot(const std::string& p_Options, const char* p_Name, std::string* p_Output = nullptr)
  {
    const fs::path file = m_Shots.path() / p_Name;
    const Tessel::Testing::ProcessRun run = Tessel::Testing::runProcess(
        "TESSEL_HEADLESS=1 timeout -s KILL 300 '" TESSEL_RENDERER_HOST "' --headless --size 320x180 --frames 10 --data '" +
        m_Data.path().string() + "' --screenshot '" + file.string() + "' " + p_Options + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.output.substr(0u, 6000u);
    EXPECT_EQ(run.output.find("ASSERT HIT"), std::string::npos) << run.output.substr(0u, 6000u);
    if (p_Output != nullptr)
      *p_Output = run.output;
    int32_t width = 0;
    int32_t height = 0;
    Pixels pixels(run.status == 0 ? Tessel::Renderer::Foundation::loadImageFileRGBA8(file.c_str(), width, height) : nullptr, &free);
    EXPECT_EQ(width, kShotWidth);
    EXPECT_EQ(height, kShotHeight);
    return pixels;
  }

  // The mean over the region of the summed colour values of p_A minus those of p_B.
  static float meanGain(const uint8_t* p_A, const uint8_t* p_B, const Region& p_Region, bool p_Absolute)
  {
    float sum = 0.0f;
    int32_t count = 0;
    for (int32_t y = p_Region.y0; y < p_Region.y1; ++y)
      for (int32_t x = p_Region.x0; x < p_Region.x1; ++x, ++count)
        for (size_t channel = 0u; channel < 3u; ++channel)
        {
          const size_t i = (size_t(y) * kShotWidth + size_t(x)) * 4u + channel;
          const float difference = float(p_A[i]) - float(p_B[i]);
          sum += p_Absolute ? std::fabs(difference) : difference;
        }
    return sum / float(count);
  }

  // The host runs on its own copy of the data: its logs and caches go there.
  Tessel::Renderer::Testing::TemporaryDirectory m_Data{"tessel-post-process-data"};
  Tessel::Renderer::Testing::TemporaryDirectory m_Shots{"tessel-post-process-shots"};
};

class BloomPassScreenshotTest : public PostProcessPassScreenshotTest
{
};
class MotionBlurPassScreenshotTest : public PostProcessPassScreenshotTest
{
};
class LensflaresPassScreenshotTest : public PostProcessPassScreenshotTest
{
};
class EyeAdaptationPassScreenshotTest : public PostProcessPassScreenshotTest
{
};
} // namespace

TEST_F(BloomPassScreenshotTest, SwitchingThePassOffDarkensTheGlowAroundTheEmissiveSphere)
{
  // What the bright pass picks up in this region is a highlight on the ground about one texel
  // across. Temporal anti-aliasing jitters the camera by up to half a texel from frame to frame and
  // clamps its history into each frame's neighbourhood, so a highlight that small is lit in some
  // frames only and stays far below the bright pass's threshold. Both shots run without it, so
  // that the difference is the bloom's alone.
  const char* const withoutTemporalAA = "--set antialiasing.enableTAA=false ";
  const Pixels on = shoot(withoutTemporalAA, "bloom_on.png");
  const Pixels off = shoot(std::string(withoutTemporalAA) + "--pass-off Bloom:Bloom", "bloom_off.png");
  ASSERT_NE(on, nullptr);
  ASSERT_NE(off, nullptr);
  EXPECT_GT(meanGain(on.get(), off.get(), kEmissiveSurroundings, false), 2.0f);
}

TEST_F(MotionBlurPassScreenshotTest, SwitchingThePassOffChangesThePicture)
{
  const Pixels on = shoot("", "motion_blur_on.png");
  const Pixels off = shoot("--pass-off MotionBlur:MotionBlur", "motion_blur_off.png");
  ASSERT_NE(on, nullptr);
  ASSERT_NE(off, nullptr);
  EXPECT_GT(meanGain(on.get(), off.get(), kMovingRight, true), 0.1f);
}

TEST_F(LensflaresPassScreenshotTest, SwitchingThePassOffChangesThePicture)
{
  const Pixels on = shoot("", "lensflares_on.png");
  const Pixels off = shoot("--pass-off Lensflares:Lensflares", "lensflares_off.png");
  ASSERT_NE(on, nullptr);
  ASSERT_NE(off, nullptr);
  EXPECT_GT(meanGain(on.get(), off.get(), kFrontGround, true), 0.1f);
}

TEST_F(EyeAdaptationPassScreenshotTest, TheFrameRunsWithoutValidationMessages)
{
  std::string output;
  const Pixels shot = shoot("--set validation_enabled=true --set eye_adaptation.enableEyeAdaptation=true", "eye_adaptation.png", &output);
  ASSERT_NE(shot, nullptr);
  EXPECT_NE(output.find("enableEyeAdaptation = 'true'"), std::string::npos) << output.substr(0u, 6000u);
  EXPECT_EQ(output.find("[Vulkan Debug Layer]"), std::string::npos) << output.substr(0u, 6000u);
}
