// The renderer host on the shipped data: probe captures between frames light the scene by what
// the probe saw; the presentation switches and the frame-rate cap given with "--set" reach the
// renderer while it runs (the swap chain is made anew with its present mode chosen again, and
// every frame takes at least the cap).

#include "support/TesselRendererHostScreenshotTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class RendererShippedFrameTest : public Tessel::Renderer::Testing::HostScreenshotTest
{
protected:
  RendererShippedFrameTest() : HostScreenshotTest("tessel-shipped-frame") {}

  // The runs check their frames under the Khronos validation layer, which the data's settings
  // file switches on.
  void SetUp() override
  {
    HostScreenshotTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    enableValidationInTheDataCopy();
  }

  // The run's frames were checked by the layer, which found nothing.
  void expectValidated() const
  {
    EXPECT_NE(m_LastOutput.find("Enabling: 'VK_LAYER_KHRONOS_validation'"), std::string::npos) << m_LastOutput.substr(0u, 3000u);
  }

  static size_t occurrences(const std::string& p_Text, const std::string& p_Line)
  {
    size_t count = 0u;
    for (size_t at = p_Text.find(p_Line); at != std::string::npos; at = p_Text.find(p_Line, at + 1u))
      ++count;
    return count;
  }

  // The mean colour channel sum of the rectangle [p_X0, p_X1) x [p_Y0, p_Y1).
  static double meanBrightness(const std::vector<uint8_t>& p_Pixels, int32_t p_X0, int32_t p_Y0, int32_t p_X1, int32_t p_Y1)
  {
    double sum = 0.0;
    for (int32_t y = p_Y0; y < p_Y1; ++y)
      for (int32_t x = p_X0; x < p_X1; ++x)
      {
        const uint8_t* texel = p_Pixels.data() + (size_t(y) * kShotWidth + size_t(x)) * 4u;
        sum += double(texel[0]) + double(texel[1]) + double(texel[2]);
      }
    return sum / double((p_X1 - p_X0) * (p_Y1 - p_Y0));
  }
};
} // namespace

// The irradiance grid's probes captured between frames, as its editor's "Process All Probes"
// asks: once under the shipped sky, once with the sky pass switched off around them. Without
// captures the grid keeps its baked lighting and the sky pass changes the ground only by what it
// draws over it; after a capture the ground is lit by what the probes saw, so the darkened sky
// darkens it far more. Eye adaptation stays off so that the exposure does not follow the sky.
TEST_F(RendererShippedFrameTest, RendererShippedProbeCaptureLightsTheSceneByWhatTheProbesSaw)
{
  const std::string kFixed = "--set eye_adaptation.enableEyeAdaptation=false --set cube_map_processing.resolution=[32,32] ";
  const std::string kSkyOff = "--pass-off GenericFullscreen:Sky ";
  const std::vector<uint8_t> plain = shoot(kFixed, "plain.png", 8u);
  const std::vector<uint8_t> plainSkyOff = shoot(kFixed + kSkyOff, "plain_sky_off.png", 8u);
  const std::vector<uint8_t> captured = shoot(kFixed + "--capture-probes", "captured.png", 8u);
  expectValidated();
  const std::string capturedOutput = m_LastOutput;
  const std::vector<uint8_t> capturedSkyOff = shoot(kFixed + kSkyOff + "--capture-probes", "captured_sky_off.png", 8u);
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(plainSkyOff.empty());
  ASSERT_FALSE(captured.empty());
  ASSERT_FALSE(capturedSkyOff.empty());
  // The 32 probes of the shipped grid and the scene's own.
  EXPECT_EQ(occurrences(capturedOutput, "Processing irradiance probe '"), 33u) << capturedOutput.substr(0u, 6000u);

  // The ground in front of the camera, left and right of the meshes.
  const auto ground = [](const std::vector<uint8_t>& p_Shot) {
    return (meanBrightness(p_Shot, 0, 160, 80, kShotHeight) + meanBrightness(p_Shot, 240, 150, kShotWidth, kShotHeight)) * 0.5;
  };
  const double plainDrop = ground(plain) - ground(plainSkyOff);
  const double capturedDrop = ground(captured) - ground(capturedSkyOff);
  EXPECT_GT(std::abs(ground(captured) - ground(plain)), 20.0) << ground(captured) << " against " << ground(plain);
  EXPECT_GT(capturedDrop, plainDrop + 50.0) << "the probes saw a black sky: " << capturedDrop << " against " << plainDrop;
}

// Vertical synchronisation switched off and a cap of 4 frames a second: the swap chain is made
// anew at the next surface check with the present mode chosen again (the headless surface offers
// FIFO alone, which serves), and every frame the host reports took at least the cap's 250 ms.
TEST_F(RendererShippedFrameTest, RendererShippedVsyncAndFrameCapReachTheRenderer)
{
  const std::vector<uint8_t> shot = shoot("--set vsync=false --set target_frame_time_in_ms=250 --report-every 1", "capped.png", 6u);
  ASSERT_FALSE(shot.empty());
  expectValidated();
  const std::string& output = m_LastOutput;
  // The start chose once; the switch made the swap chain anew after the first frames (and the
  // configuration reload after it makes the window's anew once more).
  const size_t firstFrame = output.find("\nframe 1 ");
  ASSERT_NE(firstFrame, std::string::npos) << output.substr(0u, 6000u);
  EXPECT_EQ(occurrences(output.substr(0u, firstFrame), "Checking present mode to use..."), 1u);
  EXPECT_GE(occurrences(output.substr(firstFrame), "Checking present mode to use..."), 1u) << output.substr(0u, 6000u);
  EXPECT_GE(occurrences(output.substr(firstFrame), "Creating/updating Vulkan Swapchain 'Main'..."), 1u);
  EXPECT_EQ(occurrences(output, "Using present mode '2'..."), occurrences(output, "Checking present mode to use..."));
  std::istringstream lines(output);
  std::string line;
  uint32_t frames = 0u;
  while (std::getline(lines, line))
  {
    const size_t at = line.find(" frame_ms ");
    if (line.rfind("frame ", 0u) != 0u || at == std::string::npos)
      continue;
    ++frames;
    EXPECT_GE(std::strtod(line.c_str() + at + 10u, nullptr), 250.0) << line;
  }
  EXPECT_EQ(frames, 6u);

  // Refused before the renderer starts: a switch needs true or false.
  const Tessel::Testing::ProcessRun refused = Tessel::Testing::runProcess(
      "TESSEL_HEADLESS=1 '" TESSEL_RENDERER_HOST "' --headless --frames 1 --set vsync=maybe 2>&1");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.output.find("--set vsync needs true or false"), std::string::npos) << refused.output;
}
