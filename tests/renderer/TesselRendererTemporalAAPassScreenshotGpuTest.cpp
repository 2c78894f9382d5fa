// The renderer host's screenshot of the default scene with temporal anti-aliasing (the shipped
// "high" quality) and with "--set antialiasing.enableTAA=false": the pictures differ at the edges
// of the meshes, far more than across the flat regions. The screenshots go to a temporary directory.

#include "support/TesselRendererHostScreenshotTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Sixteen frames: two turns of the eight jitter offsets.
constexpr uint32_t kConvergedFrames = 16u;

class TemporalAAPassScreenshotTest : public Tessel::Renderer::Testing::HostScreenshotTest
{
protected:
  TemporalAAPassScreenshotTest() : HostScreenshotTest("tessel-temporal-aa") {}

  static float grey(const std::vector<uint8_t>& p_Pixels, int32_t p_X, int32_t p_Y)
  {
    const uint8_t* pixel = p_Pixels.data() + (size_t(p_Y) * kShotWidth + size_t(p_X)) * 4u;
    return (float(pixel[0]) + float(pixel[1]) + float(pixel[2])) / 3.0f;
  }
};
} // namespace

TEST_F(TemporalAAPassScreenshotTest, SwitchingItOffChangesThePictureAtTheMeshEdges)
{
  const std::vector<uint8_t> on = shoot("", "taa_on.png", kConvergedFrames);
  const std::vector<uint8_t> off = shoot("--set antialiasing.enableTAA=false", "taa_off.png", kConvergedFrames);
  ASSERT_FALSE(on.empty());
  ASSERT_FALSE(off.empty());
  // An edge texel: its 3 x 3 neighbourhood in the aliased picture spans a clear contrast.
  float edgeSum = 0.0f;
  float flatSum = 0.0f;
  int32_t edgeCount = 0;
  int32_t flatCount = 0;
  for (int32_t y = 1; y + 1 < kShotHeight; ++y)
    for (int32_t x = 1; x + 1 < kShotWidth; ++x)
    {
      float lowest = 255.0f;
      float highest = 0.0f;
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
        {
          lowest = std::min(lowest, grey(off, x + dx, y + dy));
          highest = std::max(highest, grey(off, x + dx, y + dy));
        }
      const float difference = std::fabs(grey(on, x, y) - grey(off, x, y));
      if (highest - lowest > 24.0f)
      {
        edgeSum += difference;
        ++edgeCount;
      }
      else if (highest - lowest < 4.0f)
      {
        flatSum += difference;
        ++flatCount;
      }
    }
  ASSERT_GT(edgeCount, 100);
  ASSERT_GT(flatCount, 100);
  const float edge = edgeSum / float(edgeCount);
  const float flat = flatSum / float(flatCount);
  EXPECT_GT(edge, 2.0f) << "edges " << edge << ", flat " << flat;
  EXPECT_GT(edge, 2.0f * flat) << "edges " << edge << ", flat " << flat;
}
