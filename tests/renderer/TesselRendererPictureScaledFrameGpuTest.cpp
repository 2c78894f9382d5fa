// The renderer host's default scene at full size and with the dynamic resolution rendering it
// smaller, down to half size, its minimum (the frame's GPU time is biased by the window's
// largest bias, so that the scaling reaches it within the first frames however fast the device
// is, and stays there): the passes that draw
// over the whole picture from the scaled images show the same scene. Pictures are compared by
// 8 x 8 blocks, whose mean colours a scaled frame keeps where the scene is the same (but for
// the sun's small glow and the grass's blades, some 20 of 880); a pass that reads its images as if
// the frame filled them shows another scene in many blocks (90 for the shapes, 400 for the view).

#include "support/TesselRendererHostScreenshotTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
class RendererPictureScaledFrameTest : public Tessel::Renderer::Testing::HostScreenshotTest
{
protected:
  RendererPictureScaledFrameTest() : HostScreenshotTest("tessel-scaled-frame") {}

  // The scaling steps down frame by frame to its minimum of half the picture's size: a frame
  // 33 ms over its budget takes at least 11 steps of one percent, so half size by frame 6.
  static constexpr uint32_t kFrames = 14u;
  static constexpr const char* kScaled = "--set dynamic_resolution.enabled=true --set dynamic_resolution.min_backbuffer_size=[160,90] "
                                           "--set dynamic_resolution.scale_only_width=false --gpu-time-bias 33 --report-every 14 ";

  // The run's last frame was rendered at the scaling's minimum, half the picture's size.
  void expectRenderedScaled() const
  {
    const size_t report = m_LastOutput.find("\nframe " + std::to_string(kFrames) + " ");
    ASSERT_NE(report, std::string::npos) << m_LastOutput.substr(0u, 3000u);
    const size_t rendered = m_LastOutput.find("\nrender ", report);
    ASSERT_NE(rendered, std::string::npos) << m_LastOutput.substr(report, 3000u);
    unsigned width = 0u;
    unsigned height = 0u;
    ASSERT_EQ(std::sscanf(m_LastOutput.c_str() + rendered, "\nrender %u %u", &width, &height), 2);
    EXPECT_EQ(width, unsigned(kShotWidth) / 2u) << "the dynamic resolution did not scale the frame to its minimum";
    EXPECT_EQ(height, unsigned(kShotHeight) / 2u) << "the dynamic resolution did not scale the frame to its minimum";
  }

  // The 8 x 8 blocks of the two pictures whose mean red, green or blue differ by more than 12.
  static size_t differingBlocks(const std::vector<uint8_t>& p_A, const std::vector<uint8_t>& p_B)
  {
    constexpr int32_t kBlock = 8;
    size_t count = 0u;
    for (int32_t by = 0; by + kBlock <= kShotHeight; by += kBlock)
      for (int32_t bx = 0; bx + kBlock <= kShotWidth; bx += kBlock)
      {
        int32_t sums[3] = {0, 0, 0};
        for (int32_t y = by; y < by + kBlock; ++y)
          for (int32_t x = bx; x < bx + kBlock; ++x)
          {
            const size_t at = (size_t(y) * kShotWidth + size_t(x)) * 4u;
            for (size_t c = 0u; c < 3u; ++c)
              sums[c] += int32_t(p_A[at + c]) - int32_t(p_B[at + c]);
          }
        bool differs = false;
        for (const int32_t sum : sums)
          differs = differs || std::abs(sum) > 12 * kBlock * kBlock;
        count += differs ? 1u : 0u;
      }
    return count;
  }

  // The picture's mean red, green and blue.
  static std::vector<double> meanColour(const std::vector<uint8_t>& p_Pixels)
  {
    std::vector<double> mean(3u, 0.0);
    for (size_t i = 0u; i + 3u < p_Pixels.size(); i += 4u)
      for (size_t c = 0u; c < 3u; ++c)
        mean[c] += double(p_Pixels[i + c]);
    for (double& channel : mean)
      channel /= double(p_Pixels.size() / 4u);
    return mean;
  }
};
} // namespace

// The debug views' picture of the G-buffer, and the depth-tested shapes of the scene's resources
// drawn over the whole picture against the scene's depth.
TEST_F(RendererPictureScaledFrameTest, RendererPictureDebugViewsAndShapesShowScaledWhatTheyShowAtFullSize)
{
  struct Case
  {
    const char* what;
    const char* options;
  };
  const Case cases[] = {
      {"the albedo debug view", "--debug-view Albedo "},
      {"the scene resources' shapes", "--debug-geometry 0x1FF7 "},
  };
  // The frames are checked by the Khronos validation layer too.
  enableValidationInTheDataCopy();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> full = shoot(c.options, "full.png", kFrames);
    const std::vector<uint8_t> scaled = shoot(std::string(c.options) + kScaled, "scaled.png", kFrames);
    ASSERT_FALSE(full.empty());
    ASSERT_FALSE(scaled.empty());
    expectRenderedScaled();
    const size_t blocks = size_t(kShotWidth / 8) * size_t(kShotHeight / 8);
    EXPECT_LE(differingBlocks(full, scaled), 40u) << "of " << blocks << " blocks";
  }
}

// A scaled probe capture resamples the part of the lit scene the face was rendered into:
// the captured lighting changes the picture as a full-size capture changes it (a capture that
// read the whole image took in what larger frames left beside the scene: 4 to 6 steps off).
TEST_F(RendererPictureScaledFrameTest, RendererPictureProbeCapturesScaledLightAsAtFullSize)
{
  const std::string kFixed = "--set cube_map_processing.resolution=[32,32] --set eye_adaptation.enableEyeAdaptation=false ";
  const std::vector<uint8_t> full = shoot(kFixed, "full.png", kFrames);
  const std::vector<uint8_t> fullCaptured = shoot(kFixed + "--capture-probes", "full_captured.png", kFrames);
  const std::vector<uint8_t> scaled = shoot(kFixed + kScaled, "scaled.png", kFrames);
  expectRenderedScaled();
  const std::vector<uint8_t> scaledCaptured = shoot(kFixed + kScaled + "--capture-probes", "scaled_captured.png", kFrames);
  expectRenderedScaled();
  for (const std::vector<uint8_t>* shot : {&full, &fullCaptured, &scaled, &scaledCaptured})
    ASSERT_FALSE(shot->empty());
  const std::vector<double> fullMean = meanColour(full);
  const std::vector<double> fullCapturedMean = meanColour(fullCaptured);
  const std::vector<double> scaledMean = meanColour(scaled);
  const std::vector<double> scaledCapturedMean = meanColour(scaledCaptured);
  for (size_t c = 0u; c < 3u; ++c)
    EXPECT_NEAR(scaledCapturedMean[c] - scaledMean[c], fullCapturedMean[c] - fullMean[c], 3.0) << "channel " << c;
}
