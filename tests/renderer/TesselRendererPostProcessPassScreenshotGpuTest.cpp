// The renderer host's screenshot of the default scene with and without the post-processing
// passes, and with eye adaptation switched on: the bloom's glow around the brightest highlight
// goes when the Bloom pass is off (the region around it gets darker), switching off MotionBlur or
// Lensflares changes the picture, and with eye adaptation on the frame runs without a validation
// message. The screenshots go to a temporary directory.

#include "support/TesselRendererHostScreenshotTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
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

class PostProcessPassScreenshotTest : public Tessel::Renderer::Testing::HostScreenshotTest
{
protected:
  PostProcessPassScreenshotTest() : HostScreenshotTest("tessel-post-process") {}

  // The mean over the region of the summed colour values of p_A minus those of p_B.
  static float meanGain(const std::vector<uint8_t>& p_A, const std::vector<uint8_t>& p_B, const Region& p_Region, bool p_Absolute)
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

TEST_F(BloomPassScreenshotTest, SwitchingThePassOffDarkensTheGlowAroundTheBrightestHighlight)
{
  // What the bright pass picks up in this region is a highlight on the ground about one texel
  // across. Temporal anti-aliasing jitters the camera by up to half a texel from frame to frame and
  // clamps its history into each frame's neighbourhood, so a highlight that small is lit in some
  // frames only and stays far below the bright pass's threshold. Both shots run without it, so
  // that the difference is the bloom's alone.
  const char* const withoutTemporalAA = "--set antialiasing.enableTAA=false ";
  const std::vector<uint8_t> on = shoot(withoutTemporalAA, "bloom_on.png");
  const std::vector<uint8_t> off = shoot(std::string(withoutTemporalAA) + "--pass-off Bloom:Bloom", "bloom_off.png");
  ASSERT_FALSE(on.empty());
  ASSERT_FALSE(off.empty());
  EXPECT_GT(meanGain(on, off, kEmissiveSurroundings, false), 2.0f);
}

TEST_F(MotionBlurPassScreenshotTest, SwitchingThePassOffChangesThePicture)
{
  const std::vector<uint8_t> on = shoot("", "motion_blur_on.png");
  const std::vector<uint8_t> off = shoot("--pass-off MotionBlur:MotionBlur", "motion_blur_off.png");
  ASSERT_FALSE(on.empty());
  ASSERT_FALSE(off.empty());
  EXPECT_GT(meanGain(on, off, kMovingRight, true), 0.1f);
}

TEST_F(LensflaresPassScreenshotTest, SwitchingThePassOffChangesThePicture)
{
  const std::vector<uint8_t> on = shoot("", "lensflares_on.png");
  const std::vector<uint8_t> off = shoot("--pass-off Lensflares:Lensflares", "lensflares_off.png");
  ASSERT_FALSE(on.empty());
  ASSERT_FALSE(off.empty());
  EXPECT_GT(meanGain(on, off, kFrontGround, true), 0.1f);
}

TEST_F(EyeAdaptationPassScreenshotTest, TheFrameRunsWithoutValidationMessages)
{
  const std::vector<uint8_t> shot =
      shoot("--set validation_enabled=true --set eye_adaptation.enableEyeAdaptation=true", "eye_adaptation.png");
  const std::string& output = m_LastOutput;
  ASSERT_FALSE(shot.empty());
  EXPECT_NE(output.find("enableEyeAdaptation = 'true'"), std::string::npos) << output.substr(0u, 6000u);
  EXPECT_EQ(output.find("[Vulkan Debug Layer]"), std::string::npos) << output.substr(0u, 6000u);
}
