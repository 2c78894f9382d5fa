// The renderer host's screenshot of the default scene with and without one of the passes that
// only part of the picture shows: switched off, the "Volumetrics" pass changes the region of the
// default scene's fog volume (behind the meshes, where the sun crosses it) and the "Refraction"
// pass the glass sphere (its blurred view of the scene turns black), while the ground in front of
// the meshes, outside any fog and beside the glass, stays the same. The screenshots go to a
// temporary directory.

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
// The fog volume's and the glass sphere's screen regions at 320 x 180, and the ground in front of
// the meshes right of the small ball: the ground round the ball and its shadow (x 100 to 130)
// differs between two runs of one scene when the machine is loaded (by up to 0.55 over the whole
// front band), so it is no steady ground to compare.
constexpr Region kFogRegion = {125, 75, 200, 96};
constexpr Region kGlassRegion = {151, 107, 167, 125};
constexpr Region kFrontGround = {140, 140, 240, 176};

class PassScreenshotTest : public Tessel::Renderer::Testing::HostScreenshotTest
{
protected:
  PassScreenshotTest() : HostScreenshotTest("tessel-volumetrics") {}

  // The default scene shot with every pass and with p_PassOff switched off: p_Changed differs,
  // the ground in front of the meshes does not.
  void expectOnlyRegionChanges(const char* p_PassOff, const Region& p_Changed, const char* p_Name)
  {
    // The plants in front of the meshes sway from one run to the next, and the particles over
    // them (the mesh particles, and the sprites the emission sphere beside the ground spawns)
    // fly another way in each run; the ground they stand on is the steady region only without
    // them.
    const std::string still = "--set vegetation.enabled=false --pass-off GenericParticle:Particles "
                              "--pass-off GenericParticle:ParticleShadows --pass-off GenericParticle:ParticleMeshes ";
    const std::vector<uint8_t> on = shoot(still, (std::string(p_Name) + "_on.png").c_str());
    const std::vector<uint8_t> off = shoot(still + "--pass-off " + p_PassOff, (std::string(p_Name) + "_off.png").c_str());
    ASSERT_FALSE(on.empty());
    ASSERT_FALSE(off.empty());
    EXPECT_GT(meanDifference(on, off, p_Changed), 3.0f);
    EXPECT_LT(meanDifference(on, off, kFrontGround), 0.5f);
  }

  // The mean over the region of the summed colour differences of each pixel.
  static float meanDifference(const std::vector<uint8_t>& p_A, const std::vector<uint8_t>& p_B, const Region& p_Region)
  {
    float sum = 0.0f;
    int32_t count = 0;
    for (int32_t y = p_Region.y0; y < p_Region.y1; ++y)
      for (int32_t x = p_Region.x0; x < p_Region.x1; ++x, ++count)
        for (size_t channel = 0u; channel < 3u; ++channel)
        {
          const size_t i = (size_t(y) * kShotWidth + size_t(x)) * 4u + channel;
          sum += std::fabs(float(p_A[i]) - float(p_B[i]));
        }
    return sum / float(count);
  }
};

class VolumetricsPassScreenshotTest : public PassScreenshotTest
{
};
class RefractionPassScreenshotTest : public PassScreenshotTest
{
};
} // namespace

TEST_F(VolumetricsPassScreenshotTest, SwitchingThePassOffChangesTheFogRegionOnly)
{
  expectOnlyRegionChanges("Volumetrics:Volumetrics", kFogRegion, "volumetrics");
}

TEST_F(RefractionPassScreenshotTest, SwitchingThePassOffChangesTheGlassRegionOnly)
{
  expectOnlyRegionChanges("Refraction:Refraction", kGlassRegion, "refraction");
}
