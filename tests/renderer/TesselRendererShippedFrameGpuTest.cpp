// The renderer host on the shipped data: probe captures between frames light the scene by what
// the probes saw, at the scale of the lighting they replace; the presentation switches and the
// frame-rate cap given with "--set" reach the renderer while it runs (the swap chain is made anew
// with its present mode chosen again, and every frame takes at least the cap).

#include "support/TesselRendererHostScreenshotTest.h"

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include <algorithm>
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

  // The picture's mean red, green and blue.
  static glm::dvec3 meanColour(const std::vector<uint8_t>& p_Pixels)
  {
    glm::dvec3 sum(0.0);
    for (size_t i = 0u; i + 3u < p_Pixels.size(); i += 4u)
      sum += glm::dvec3(p_Pixels[i], p_Pixels[i + 1u], p_Pixels[i + 2u]);
    return sum / double(p_Pixels.size() / 4u);
  }
};
} // namespace

// The irradiance grid's probes captured between frames, as its editor's "Process All Probes"
// asks. The captured light replaces the grid's baked lighting at the scale of the light it
// replaces: the picture's mean colour stays within 6 of the run without captures under the
// shipped settings, and its brightness too with the eye adaptation off, where no exposure can
// hide a washed-out scene. That the captures are what lights the scene shows with the sky pass
// switched off around them: the probes then see a black sky, and the surfaces the sky pass never
// draws over darken, which they do not without captures.
TEST_F(RendererShippedFrameTest, RendererPictureProbeCapturesLightTheSceneAtTheScaleOfTheLightTheyReplace)
{
  const std::string kSmallCubes = "--set cube_map_processing.resolution=[32,32] ";
  const std::string kFixed = kSmallCubes + "--set eye_adaptation.enableEyeAdaptation=false ";
  const std::string kSkyOff = "--pass-off GenericFullscreen:Sky ";
  const std::vector<uint8_t> shipped = shoot(kSmallCubes, "shipped.png", 8u);
  const std::vector<uint8_t> shippedCaptured = shoot(kSmallCubes + "--capture-probes", "shipped_captured.png", 8u);
  expectValidated();
  const std::string capturedOutput = m_LastOutput;
  const std::vector<uint8_t> plain = shoot(kFixed, "plain.png", 8u);
  const std::vector<uint8_t> plainSkyOff = shoot(kFixed + kSkyOff, "plain_sky_off.png", 8u);
  const std::vector<uint8_t> captured = shoot(kFixed + "--capture-probes", "captured.png", 8u);
  const std::vector<uint8_t> capturedSkyOff = shoot(kFixed + kSkyOff + "--capture-probes", "captured_sky_off.png", 8u);
  for (const std::vector<uint8_t>* shot : {&shipped, &shippedCaptured, &plain, &plainSkyOff, &captured, &capturedSkyOff})
    ASSERT_FALSE(shot->empty());
  // The 32 probes of the shipped grid and the scene's own.
  EXPECT_EQ(occurrences(capturedOutput, "Processing irradiance probe '"), 33u) << capturedOutput.substr(0u, 6000u);

  const glm::dvec3 shippedMean = meanColour(shipped);
  const glm::dvec3 shippedCapturedMean = meanColour(shippedCaptured);
  for (int channel = 0; channel < 3; ++channel)
    EXPECT_NEAR(shippedCapturedMean[channel], shippedMean[channel], 6.0) << "channel " << channel;
  const double plainBrightness = (meanColour(plain).r + meanColour(plain).g + meanColour(plain).b) / 3.0;
  const glm::dvec3 capturedMean = meanColour(captured);
  EXPECT_NEAR((capturedMean.r + capturedMean.g + capturedMean.b) / 3.0, plainBrightness, 6.0) << "with the eye adaptation off";

  // The surfaces: the pixels the sky pass leaves as they are without captures.
  double plainDrop = 0.0;
  double capturedDrop = 0.0;
  size_t surfaces = 0u;
  for (size_t i = 0u; i + 3u < plain.size(); i += 4u)
  {
    int plainChange = 0;
    for (size_t c = 0u; c < 3u; ++c)
      plainChange = std::max(plainChange, std::abs(int(plain[i + c]) - int(plainSkyOff[i + c])));
    if (plainChange > 2)
      continue;
    ++surfaces;
    for (size_t c = 0u; c < 3u; ++c)
    {
      plainDrop += double(plain[i + c]) - double(plainSkyOff[i + c]);
      capturedDrop += double(captured[i + c]) - double(capturedSkyOff[i + c]);
    }
  }
  ASSERT_GT(surfaces, plain.size() / 4u / 5u) << "the scene's surfaces fill a fifth of the picture";
  EXPECT_GT(capturedDrop / double(surfaces), 25.0) << "the probes saw a black sky; without captures the surfaces change by "
                                                   << plainDrop / double(surfaces);
}

// The probe captures render their cube faces between the host's frames, each a frame that takes
// no time: the particles stand still through them. After the same frames with and without the
// captures, the default effect's emitter instances are the same and have lived as long (the
// captures' two hundred faces would otherwise age them by seconds, their sparks flown further,
// larger and more of them).
TEST_F(RendererShippedFrameTest, RendererPictureProbeCapturesLeaveTheParticlesAsTheyWere)
{
  const std::string kOptions = "--set cube_map_processing.resolution=[32,32] --report-every 8 ";
  const auto particleLine = [](const std::string& p_Output) {
    const size_t at = p_Output.find("\nparticles emitters=");
    return at == std::string::npos ? std::string() : p_Output.substr(at + 1u, p_Output.find('\n', at + 1u) - at - 1u);
  };
  ASSERT_FALSE(shoot(kOptions, "particles_plain.png", 8u).empty());
  const std::string plain = particleLine(m_LastOutput);
  ASSERT_FALSE(shoot(kOptions + "--capture-probes", "particles_captured.png", 8u).empty());
  const std::string captured = particleLine(m_LastOutput);
  EXPECT_NE(m_LastOutput.find("Processing irradiance probe '"), std::string::npos) << m_LastOutput.substr(0u, 6000u);
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(plain.find("emitters=0 "), std::string::npos) << "the default effect has no emitter instances: " << plain;
  EXPECT_EQ(captured, plain);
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
