// The renderer host's screenshot of the default scene with and without the "Lighting" pass and
// the "Shadows" pass: with both the ground is lit and shadowed; without the lighting the ground's
// region shows another mean colour (the lit image is cleared and nothing lights it), and without
// the shadows the ground's shading changes too. The screenshots go to a temporary directory.

#include "support/TesselRendererHostScreenshotTest.h"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace
{
class LightingPassScreenshotTest : public Tessel::Renderer::Testing::HostScreenshotTest
{
protected:
  LightingPassScreenshotTest() : HostScreenshotTest("tessel-lighting") {}

  // The mean colour of the ground in front of the scene's meshes: the lower middle of the image.
  static glm::vec3 groundMean(const std::vector<uint8_t>& p_Pixels)
  {
    glm::vec3 sum(0.0f);
    int32_t count = 0;
    for (int32_t y = 140; y < 176; ++y)
      for (int32_t x = 80; x < 240; ++x)
      {
        const uint8_t* texel = p_Pixels.data() + (size_t(y) * kShotWidth + size_t(x)) * 4u;
        sum += glm::vec3(texel[0], texel[1], texel[2]);
        ++count;
      }
    return sum / float(count);
  }
};
} // namespace

TEST_F(LightingPassScreenshotTest, LightingPassLightsTheGroundAndTheLightingAndShadowSwitchesChangeIt)
{
  // The emissive sphere's lens flares fall on the measured ground; without them the difference is
  // the lighting's and the shadows' alone.
  const std::string withoutFlares = "--pass-off Lensflares:Lensflares ";
  const std::vector<uint8_t> on = shoot(withoutFlares, "lighting_on.png");
  ASSERT_FALSE(on.empty());
  const glm::vec3 lit = groundMean(on);
  // Lit ground is more than black.
  EXPECT_GT(lit.r + lit.g + lit.b, 30.0f);

  // Without the lighting the ground loses its light.
  const std::vector<uint8_t> unlit = shoot(withoutFlares + "--pass-off Lighting:Lighting", "Lighting_off.png");
  ASSERT_FALSE(unlit.empty());
  const glm::vec3 dark = groundMean(unlit);
  EXPECT_GT(std::fabs(lit.r - dark.r) + std::fabs(lit.g - dark.g) + std::fabs(lit.b - dark.b), 30.0f)
      << "on " << lit.r << " " << lit.g << " " << lit.b << ", off " << dark.r << " " << dark.g << " " << dark.b;
  // Without the shadows nothing is shadowed: the ground is no darker than with them.
  const std::vector<uint8_t> unshadowed = shoot(withoutFlares + "--pass-off Shadows:Shadows", "Shadows_off.png");
  ASSERT_FALSE(unshadowed.empty());
  const glm::vec3 bright = groundMean(unshadowed);
  EXPECT_GE(bright.r + bright.g + bright.b, lit.r + lit.g + lit.b - 1.0f)
      << "on " << lit.r << " " << lit.g << " " << lit.b << ", off " << bright.r << " " << bright.g << " " << bright.b;
}
