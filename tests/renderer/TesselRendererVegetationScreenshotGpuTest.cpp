// The renderer host's default scene with its patch of plants in front of the camera: the ground
// where the plants stand looks different from a run with "--set vegetation.enabled=false", and
// both frames run without a validation message. One run each, few frames; the screenshots go to
// a temporary directory.

#include "support/TesselRendererHostScreenshotTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
struct VegetationRegion
{
  int32_t x0, y0, x1, y1;
};
// At 320 x 180: the ground in front of the camera where the shipped plants stand.
constexpr VegetationRegion kPlantPatch = {100, 120, 220, 175};

class VegetationScreenshotTest : public Tessel::Renderer::Testing::HostScreenshotTest
{
protected:
  VegetationScreenshotTest() : HostScreenshotTest("tessel-vegetation") {}

  static size_t differingPixelsIn(const std::vector<uint8_t>& p_A, const std::vector<uint8_t>& p_B, const VegetationRegion& p_Region)
  {
    size_t count = 0u;
    for (int32_t y = p_Region.y0; y < p_Region.y1; ++y)
      for (int32_t x = p_Region.x0; x < p_Region.x1; ++x)
      {
        const size_t i = (size_t(y) * kShotWidth + size_t(x)) * 4u;
        int32_t sum = 0;
        for (size_t channel = 0u; channel < 3u; ++channel)
          sum += std::abs(int32_t(p_A[i + channel]) - int32_t(p_B[i + channel]));
        if (sum > 24)
          ++count;
      }
    return count;
  }
};
} // namespace

TEST_F(VegetationScreenshotTest, SwitchingVegetationOffChangesThePlantPatch)
{
  // Without temporal anti-aliasing both pictures are steady from their first frames.
  const char* const steady = "--set antialiasing.enableTAA=false ";
  const std::vector<uint8_t> on = shoot(steady, "vegetation_on.png", 4u);
  const std::vector<uint8_t> off = shoot(std::string(steady) + "--set vegetation.enabled=false", "vegetation_off.png", 4u);
  ASSERT_FALSE(on.empty());
  ASSERT_FALSE(off.empty());
  const size_t regionPixels = size_t(kPlantPatch.x1 - kPlantPatch.x0) * size_t(kPlantPatch.y1 - kPlantPatch.y0);
  EXPECT_GT(differingPixelsIn(on, off, kPlantPatch), regionPixels / 20u);
}
