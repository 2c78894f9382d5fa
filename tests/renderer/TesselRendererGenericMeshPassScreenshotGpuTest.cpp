// The renderer host's screenshot of the default scene with and without the "GBuffer" GenericMesh
// pass: with it the sphere and the ground show, each in its own colour, under the analytic sky
// (brighter towards the horizon); without it and the "Sky" step the same places show the clear
// colour. The screenshots go to a temporary directory.

#include "TesselRendererResourcesCamera.h"
#include "support/TesselRendererHostScreenshotTest.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

struct ShotColour
{
  float r = 0.0f, g = 0.0f, b = 0.0f;
};

float colourDistance(const ShotColour& p_A, const ShotColour& p_B)
{
  return std::fabs(p_A.r - p_B.r) + std::fabs(p_A.g - p_B.g) + std::fabs(p_A.b - p_B.b);
}

class GenericMeshPassScreenshotTest : public Tessel::Renderer::Testing::HostScreenshotTest
{
protected:
  GenericMeshPassScreenshotTest() : HostScreenshotTest("tessel-generic-mesh") {}

  // The mean colour of the 3 x 3 pixels around p_Pixel.
  static ShotColour meanAround(const std::vector<uint8_t>& p_Pixels, glm::ivec2 p_Pixel)
  {
    ShotColour sum;
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx)
      {
        const int32_t x = std::clamp(p_Pixel.x + dx, 0, kShotWidth - 1);
        const int32_t y = std::clamp(p_Pixel.y + dy, 0, kShotHeight - 1);
        const uint8_t* texel = p_Pixels.data() + (size_t(y) * kShotWidth + size_t(x)) * 4u;
        sum.r += texel[0] / 9.0f;
        sum.g += texel[1] / 9.0f;
        sum.b += texel[2] / 9.0f;
      }
    return sum;
  }

  // Where a world position lands after the host's ten frames: the default scene's camera orbits
  // (radius 1600, height 600, one turn in 120 s) around (0, 100, 0).
  static glm::vec3 cameraPosition()
  {
    const float angle = (10.0f / 60.0f) * 6.2831853f / 120.0f;
    return glm::vec3(std::sin(angle) * 1600.0f, 600.0f, std::cos(angle) * 1600.0f);
  }

  static glm::ivec2 projectDefaultScene(const glm::vec3& p_Position)
  {
    const glm::vec3 eye = cameraPosition();
    const glm::mat4 view =
        Tessel::Renderer::Resources::computeLookAtMatrix(eye, glm::vec3(0.0f, 100.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 projection = Tessel::Renderer::Resources::computeReversedPerspectiveProjection(1.0f, 16.0f / 9.0f, 10.0f, 100000.0f);
    const glm::vec4 clip = projection * view * glm::vec4(p_Position, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::ivec2(int32_t((ndc.x * 0.5f + 0.5f) * kShotWidth), int32_t((ndc.y * 0.5f + 0.5f) * kShotHeight));
  }
};

// The same scene for the analytic sky: its own suite, so that the sky's checks are found by name.
class SkyModelScreenshotTest : public GenericMeshPassScreenshotTest
{
};
} // namespace

TEST_F(GenericMeshPassScreenshotTest, GenericMeshPassOpaqueShowsTheDefaultSceneAndItsSwitchRemovesIt)
{
  const std::vector<uint8_t> onPixels = shoot("", "opaque_on.png");
  const std::vector<uint8_t> offPixels = shoot("--pass-off GenericMesh:GBuffer --pass-off GenericFullscreen:Sky", "opaque_off.png");
  ASSERT_FALSE(onPixels.empty());
  ASSERT_FALSE(offPixels.empty());

  // Sky above the scene: no mesh is drawn there in either run.
  const glm::ivec2 skyPixel(4, 4);
  const glm::ivec2 spherePixel = projectDefaultScene(glm::vec3(300.0f, 100.0f, 0.0f));
  const glm::ivec2 groundPixel = projectDefaultScene(glm::vec3(0.0f, 0.0f, 900.0f));
  for (const glm::ivec2 pixel : {spherePixel, groundPixel})
  {
    ASSERT_GE(pixel.x, 1);
    ASSERT_LT(pixel.x, kShotWidth - 1);
    ASSERT_GE(pixel.y, 1);
    ASSERT_LT(pixel.y, kShotHeight - 1);
  }
  const ShotColour sky = meanAround(onPixels, skyPixel);
  const ShotColour sphere = meanAround(onPixels, spherePixel);
  const ShotColour ground = meanAround(onPixels, groundPixel);
  EXPECT_GT(colourDistance(sphere, sky), 6.0f);
  EXPECT_GT(colourDistance(ground, sky), 6.0f);
  EXPECT_GT(colourDistance(sphere, ground), 6.0f);

  // Without the meshes and the sky every place keeps the clear colour, which the sky is not.
  const ShotColour offSky = meanAround(offPixels, skyPixel);
  EXPECT_GT(colourDistance(offSky, sky), 6.0f) << "the sky is drawn where no mesh is";
  EXPECT_LE(colourDistance(meanAround(offPixels, spherePixel), offSky), 1.0f);
  EXPECT_LE(colourDistance(meanAround(offPixels, groundPixel), offSky), 1.0f);

}

// The sky's top rows against the rows just above the horizon, straight ahead of the camera, and
// against the same rows with the "Sky" step switched off.
TEST_F(SkyModelScreenshotTest, SkyBrightensTowardsTheHorizonAboveTheScene)
{
  const std::vector<uint8_t> onPixels = shoot("", "sky_on.png");
  const std::vector<uint8_t> offPixels = shoot("--pass-off GenericFullscreen:Sky", "sky_off.png");
  ASSERT_FALSE(onPixels.empty());
  ASSERT_FALSE(offPixels.empty());
  const glm::vec3 eye = cameraPosition();
  const glm::vec3 ahead = glm::normalize(glm::vec3(-eye.x, 0.0f, -eye.z));
  const glm::ivec2 horizon = projectDefaultScene(eye + ahead * 50000.0f);
  const int32_t up = projectDefaultScene(eye + ahead * 50000.0f + glm::vec3(0.0f, 20000.0f, 0.0f)).y < horizon.y ? -1 : 1;
  const int32_t topRow = up < 0 ? 2 : kShotHeight - 3;
  const int32_t aboveHorizonRow = horizon.y + 4 * up;
  ASSERT_GT(aboveHorizonRow * -up, topRow * -up + 8) << "the horizon is in the picture, below the top rows";
  for (const int32_t x : {kShotWidth / 4, kShotWidth / 2, 3 * kShotWidth / 4})
  {
    SCOPED_TRACE(x);
    const ShotColour top = meanAround(onPixels, glm::ivec2(x, topRow));
    const ShotColour nearHorizon = meanAround(onPixels, glm::ivec2(x, aboveHorizonRow));
    EXPECT_GT(colourDistance(top, nearHorizon), 6.0f) << "the sky brightens towards the horizon";
    EXPECT_GT(colourDistance(top, meanAround(offPixels, glm::ivec2(x, topRow))), 6.0f) << "the top rows are not the clear colour";
    EXPECT_GT(top.b, top.r) << "a blue sky";
  }
}

// The host's first swap chain has the display size; the smaller "--size" makes it anew after a
// second, and that reloads the configuration, which sets every pass up again from its
// description. A pass switched off on the command line stays off: without the meshes, the sky and
// what is drawn over them (the plants, the glass, the hair, the particles and mesh particles, the
// host's marker) the frame keeps the clear colour.
TEST_F(GenericMeshPassScreenshotTest, GenericMeshPassSwitchedOffStaysOffAcrossAReload)
{
  const std::vector<uint8_t> pixels = shoot("--pass-off GenericMesh:GBuffer --pass-off GenericFullscreen:Sky --pass-off GenericMesh:Refractive "
                                               "--pass-off GenericParticle:Particles --pass-off GenericMesh:VegetationSystemSimulated "
                                               "--pass-off GenericMesh:VegetationSystemStatic --pass-off GenericMesh:HairBack "
                                               "--pass-off GenericMesh:HairFront --pass-off GenericParticle:ParticleMeshes "
                                               "--pass-off Custom:HostOverlay",
                                               "opaque_off_reloaded.png", 120u);
  ASSERT_FALSE(pixels.empty());
  size_t setUps = 0u;
  for (size_t at = m_LastOutput.find("Initializing render passes..."); at != std::string::npos;
       at = m_LastOutput.find("Initializing render passes...", at + 1u))
    ++setUps;
  if (setUps < 2u)
    GTEST_SKIP() << "the frames ended before the swap chain was made anew";

  const ShotColour sky = meanAround(pixels, glm::ivec2(4, 4));
  for (int32_t y = 1; y < kShotHeight - 1; y += 8)
    for (int32_t x = 1; x < kShotWidth - 1; x += 8)
      ASSERT_LE(colourDistance(meanAround(pixels, glm::ivec2(x, y)), sky), 1.0f) << x << ", " << y;
}
