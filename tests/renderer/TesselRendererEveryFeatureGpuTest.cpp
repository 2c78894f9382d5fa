// The renderer host's default scene on the shipped data, under the validation layer: what its
// Custom pass draws through the host's render callback (against a run with the pass switched
// off, which still keeps its scopes), the ambient occlusion debug view, which shows the
// screen-space occlusion rather than the albedo, the static meshes (and the dynamic objects view,
// which tells them from the mesh instances) and the prewarmed particles. The debug shapes and
// the tools' controls are checked by the tool check program (TesselRendererEveryToolHostCheck.cpp),
// which is given the host to run.

#include "support/TesselRendererHostScreenshotTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
class RendererEveryFeatureTest : public Tessel::Renderer::Testing::HostScreenshotTest
{
protected:
  RendererEveryFeatureTest() : HostScreenshotTest("tessel-every-feature") {}

  void SetUp() override
  {
    HostScreenshotTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    enableValidationInTheDataCopy();
  }

  // The RGB of pixel (p_X, p_Y).
  static std::vector<int> pixelAt(const std::vector<uint8_t>& p_Shot, int32_t p_X, int32_t p_Y)
  {
    const uint8_t* texel = p_Shot.data() + (size_t(p_Y) * kShotWidth + size_t(p_X)) * 4u;
    return {int(texel[0]), int(texel[1]), int(texel[2])};
  }

  // Pixels of the rectangle [p_X0, p_X1) x [p_Y0, p_Y1) whose three channels differ by more than
  // p_Spread from each other.
  static size_t colouredPixels(const std::vector<uint8_t>& p_Shot, int32_t p_X0, int32_t p_Y0, int32_t p_X1, int32_t p_Y1,
                               int p_Spread)
  {
    size_t count = 0u;
    for (int32_t y = p_Y0; y < p_Y1; ++y)
      for (int32_t x = p_X0; x < p_X1; ++x)
      {
        const std::vector<int> rgb = pixelAt(p_Shot, x, y);
        if (std::abs(rgb[0] - rgb[1]) > p_Spread || std::abs(rgb[1] - rgb[2]) > p_Spread || std::abs(rgb[0] - rgb[2]) > p_Spread)
          ++count;
      }
    return count;
  }
};
} // namespace

// The default scene's marker of four quarters in the bottom-right tenth of the picture, magenta
// top-left and bottom-right, cyan between, under a strip of the hexagon grid image; with the pass
// off the corner shows the scene.
TEST_F(RendererEveryFeatureTest, RendererEveryCustomPassDrawsItsCallbacksCommandsIntoTheFrame)
{
  const std::vector<uint8_t> drawn = shoot("", "overlay.png", 3u);
  const std::vector<uint8_t> off = shoot("--pass-off Custom:HostOverlay", "overlay_off.png", 3u);
  ASSERT_FALSE(drawn.empty());
  ASSERT_FALSE(off.empty());
  const std::vector<int> magenta{255, 0, 255};
  const std::vector<int> cyan{0, 255, 255};
  const int32_t left = kShotWidth * 9 / 10;
  const int32_t top = kShotHeight * 9 / 10;
  EXPECT_EQ(pixelAt(drawn, left + 4, top + 4), magenta);
  EXPECT_EQ(pixelAt(drawn, kShotWidth - 4, top + 4), cyan);
  EXPECT_EQ(pixelAt(drawn, left + 4, kShotHeight - 4), cyan);
  EXPECT_EQ(pixelAt(drawn, kShotWidth - 4, kShotHeight - 4), magenta);
  // The marker's top strip samples the image the frame's asset overrides found under the
  // hexagon grid's name ("ParameterIndex"): grey, where without the image it would be black.
  for (int32_t x = left; x < kShotWidth; x += 4)
  {
    const std::vector<int> strip = pixelAt(drawn, x, top);
    EXPECT_TRUE(strip[0] == strip[1] && strip[1] == strip[2] && strip[0] > 60) << x << ": " << strip[0] << ", " << strip[1] << ", " << strip[2];
  }
  EXPECT_NE(pixelAt(off, left + 4, top + 4), magenta);
  EXPECT_NE(pixelAt(off, kShotWidth - 4, top + 4), cyan);
  // Outside the corner the two pictures are the same frame of the scene, but for the few pixels
  // where two runs' particles differ.
  std::vector<uint8_t> drawnRest = drawn;
  std::vector<uint8_t> offRest = off;
  for (int32_t y = top - 1; y < kShotHeight; ++y)
    for (int32_t x = left - 1; x < kShotWidth; ++x)
      for (uint32_t c = 0u; c < 4u; ++c)
        drawnRest[(size_t(y) * kShotWidth + size_t(x)) * 4u + c] = offRest[(size_t(y) * kShotWidth + size_t(x)) * 4u + c] = 0u;
  EXPECT_LT(differingPixels(drawnRest, offRest), size_t(kShotWidth * kShotHeight / 100));
}

// "Post Ambient Occlusion" shows the occlusion in grey (no colour left of the albedo), darker
// where the meshes stand on the ground, unlike the "Albedo" view of the same frame.
TEST_F(RendererEveryFeatureTest, RendererEveryAmbientOcclusionViewShowsTheOcclusion)
{
  const std::vector<uint8_t> albedo = shoot("--debug-view Albedo", "albedo.png", 3u);
  const std::vector<uint8_t> occlusion = shoot("--debug-view 'Post Ambient Occlusion'", "occlusion.png", 3u);
  ASSERT_FALSE(albedo.empty());
  ASSERT_FALSE(occlusion.empty());
  // Above the Custom pass's marker in the bottom-right corner.
  const int32_t bottom = kShotHeight * 9 / 10;
  EXPECT_GT(colouredPixels(albedo, 0, 0, kShotWidth, bottom, 12), size_t(kShotWidth * kShotHeight / 20));
  EXPECT_EQ(colouredPixels(occlusion, 0, 0, kShotWidth, bottom, 2), 0u);
  EXPECT_GT(differingPixels(albedo, occlusion), size_t(kShotWidth * kShotHeight / 4));
}

// The host's static balls are drawn from the static mesh group's indirect records, which only the
// GPU culling fills: the picking pass finds the group's draw command (named after the mesh) on the
// ball at (300, 40, -900), which lies at (0.559, 0.422) of the picture in the third frame.
// The same frame in "Show Dynamic Objects": the mesh instances (the wall, the metal sphere, the
// ground) are marked orange, the static balls along the back stay grey.
TEST_F(RendererEveryFeatureTest, RendererEveryStaticMeshIsDrawnThroughTheGpuCulling)
{
  const std::vector<uint8_t> picked = shoot("--pick 0.559,0.422 --debug-view 'Show Dynamic Objects'", "static.png", 3u);
  ASSERT_FALSE(picked.empty());
  EXPECT_NE(m_LastOutput.find(" default_scene_emission_sphere\n"), std::string::npos) << m_LastOutput.substr(std::min(m_LastOutput.find("\npick "), m_LastOutput.size()), 200u);
  struct Sample
  {
    const char* what;
    int32_t x;
    int32_t y;
    bool dynamic;
  };
  const Sample samples[] = {{"the static ball picked", 179, 76, false}, {"the leftmost static ball", 120, 76, false},
                            {"the wall", 160, 100, true},             {"the metal sphere", 235, 97, true},
                            {"the ground", 240, 130, true}};
  for (const Sample& sample : samples)
  {
    const std::vector<int> rgb = pixelAt(picked, sample.x, sample.y);
    SCOPED_TRACE(::testing::Message() << sample.what << ": " << rgb[0] << ", " << rgb[1] << ", " << rgb[2]);
    if (sample.dynamic)
    {
      EXPECT_GT(rgb[0], rgb[1] + 40);
      EXPECT_GT(rgb[1], rgb[2] + 40);
    }
    else
    {
      EXPECT_LE(std::abs(rgb[0] - rgb[1]), 2);
      EXPECT_LE(std::abs(rgb[1] - rgb[2]), 2);
      EXPECT_GT(rgb[0], 40);
    }
  }
}

// The shipped effect's spark emitter asks for half a second of prewarming: the host (--prewarm)
// runs it in off-screen frames before the first one, whose picture then shows sparks already in flight. The
// same effect without the prewarming bit (in the data copy) runs none and starts with none.
TEST_F(RendererEveryFeatureTest, RendererEveryPrewarmedEffectShowsItsParticlesAtTheFirstFrame)
{
  const std::vector<uint8_t> prewarmed = shoot("--prewarm", "prewarmed.png", 1u);
  const std::string prewarmedOutput = m_LastOutput;
  const std::filesystem::path effect = m_Data.path() / "particle_effects" / "default_sparks.effect.json";
  std::ifstream in(effect);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const size_t at = text.find("\"SimulationFlags\": 516");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 22u, "\"SimulationFlags\": 512");
  std::ofstream(effect) << text;
  const std::vector<uint8_t> cold = shoot("--prewarm", "cold.png", 1u);
  ASSERT_FALSE(prewarmed.empty());
  ASSERT_FALSE(cold.empty());
  EXPECT_NE(prewarmedOutput.find("particles prewarmed in 31 off-screen frames"), std::string::npos) << prewarmedOutput.substr(0u, 4000u);
  EXPECT_NE(m_LastOutput.find("particles prewarmed in 0 off-screen frames"), std::string::npos);
  EXPECT_GT(differingPixels(prewarmed, cold), 20u);
}
