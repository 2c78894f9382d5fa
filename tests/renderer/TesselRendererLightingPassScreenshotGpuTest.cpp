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

  // Each pass switched off on its own changes the ground's mean colour by at least this much.
  // The scene's baked irradiance grid sets the ambient light of the shadowed ground, and with it
  // how far the shadows move the ground's mean colour (about 16 with the shipped grid).
  struct Case
  {
    const char* pass;
    float minimumDifference;
  };
  const Case cases[] = {{"Lighting:Lighting", 30.0f}, {"Shadows:Shadows", 12.0f}};
  for (const Case& row : cases)
  {
    SCOPED_TRACE(row.pass);
    const std::string pass(row.pass);
    const std::vector<uint8_t> off = shoot(withoutFlares + "--pass-off " + pass, (pass.substr(0u, pass.find(':')) + "_off.png").c_str());
    ASSERT_FALSE(off.empty());
    const glm::vec3 changed = groundMean(off);
    const float difference = std::fabs(lit.r - changed.r) + std::fabs(lit.g - changed.g) + std::fabs(lit.b - changed.b);
    EXPECT_GT(difference, row.minimumDifference)
        << "on " << lit.r << " " << lit.g << " " << lit.b << ", off " << changed.r << " " << changed.g << " " << changed.b;
  }
}
