// The renderer host's screenshot of the default scene with and without "--debug-ui": the option
// opens the renderer's debug window and the lighting debug view, which the "Imgui" pass draws over
// the scene, so a good part of the image changes; with the pass switched off the option changes
// nothing. The screenshots go to a temporary directory.

#include "support/TesselRendererHostScreenshotTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
class ImguiPassScreenshotTest : public Tessel::Renderer::Testing::HostScreenshotTest
{
protected:
  ImguiPassScreenshotTest() : HostScreenshotTest("tessel-imgui") {}
};
} // namespace

TEST_F(ImguiPassScreenshotTest, ImguiPassDrawsTheDebugWindowsThatDebugUiOpens)
{
  // Particles are emitted from a new seed in every run; without them the scene is the same each time.
  const std::string still =
      "--pass-off GenericParticle:Particles --pass-off GenericParticle:ParticleShadows --pass-off GenericParticle:ParticleMeshes ";
  const std::vector<uint8_t> plain = shoot(still, "plain.png");
  const std::vector<uint8_t> withUi = shoot(still + "--debug-ui", "debug_ui.png");
  const std::vector<uint8_t> passOff = shoot(still + "--debug-ui --pass-off Imgui:Imgui", "pass_off.png");
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(withUi.empty());
  ASSERT_FALSE(passOff.empty());
  // The windows cover more than a tenth of the image; the scene itself moves too little in the
  // same frames to account for that.
  EXPECT_GT(differingPixels(plain, withUi), size_t(kShotWidth * kShotHeight / 10));
  EXPECT_LT(differingPixels(plain, passOff), size_t(kShotWidth * kShotHeight / 100));
}
