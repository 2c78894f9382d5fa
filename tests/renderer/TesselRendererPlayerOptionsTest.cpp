#include "TesselRendererFrameParameters.h"
#include "TesselRendererSettings.h"
#include "TesselRendererVulkanState.h"

#include <gtest/gtest.h>

#include <limits>

// The player's options as the renderer takes them: the render scale resizes the back buffer at
// the configuration reload it asks for, and the bloom and chromatic aberration intensities reach
// the frame's values, also after the settings file is read again.
namespace ShippedScreensPlayerOptionsing
{
namespace Settings = Tessel::Renderer::Settings;
namespace System = Tessel::Renderer::System;
using Tessel::Renderer::g_FrameParameters;

class ShippedScreensPlayerOptions : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_General = Settings::ms_GeneralSettings;
    m_PostProcessing = Settings::ms_PostProcessingSettings;
    m_Frame = g_FrameParameters;
    Settings::ms_SwapchainUpdateRequired = false;
    System::ms_ConfigurationReloadPending = 0u;
  }
  void TearDown() override
  {
    Settings::setRenderScale(1.0f);
    Settings::_applyRenderScale();
    Settings::ms_GeneralSettings = m_General;
    Settings::ms_PostProcessingSettings = m_PostProcessing;
    g_FrameParameters = m_Frame;
    Settings::ms_SwapchainUpdateRequired = false;
    System::ms_ConfigurationReloadPending = 0u;
  }

  Settings::GeneralSettings m_General;
  Settings::PostProcessingSettings m_PostProcessing;
  Tessel::Renderer::FrameParameters m_Frame;
};

TEST_F(ShippedScreensPlayerOptions, RenderScaleResizesTheBackBufferAtTheReloadAndComesBackWhole)
{
  Settings::setBackbufferSize(glm::uvec2(161u, 91u));
  Settings::ms_SwapchainUpdateRequired = false;

  Settings::setRenderScale(0.5f);
  // The frames before the reload keep drawing into the images of the old size.
  EXPECT_EQ(Settings::getBackbufferSize(), glm::uvec2(161u, 91u));
  EXPECT_EQ(System::ms_ConfigurationReloadPending, 1u);
  EXPECT_FLOAT_EQ(Settings::getRenderScale(), 0.5f);
  Settings::_applyRenderScale();
  EXPECT_EQ(Settings::getBackbufferSize(), glm::uvec2(81u, 46u)) << "rounded to the nearer pixel";
  EXPECT_TRUE(Settings::ms_SwapchainUpdateRequired);

  // A new window size under the scale is scaled at once.
  Settings::setBackbufferSize(glm::uvec2(320u, 180u));
  EXPECT_EQ(Settings::getBackbufferSize(), glm::uvec2(160u, 90u));

  struct Case
  {
    float asked;
    float kept;
    glm::uvec2 backbuffer;
  };
  const Case kCases[] = {
      {1.5f, 1.5f, glm::uvec2(480u, 270u)},
      {0.1f, 0.5f, glm::uvec2(160u, 90u)},
      {3.0f, 1.5f, glm::uvec2(480u, 270u)},
      {std::numeric_limits<float>::quiet_NaN(), 1.5f, glm::uvec2(480u, 270u)},
      {0.75f, 0.75f, glm::uvec2(240u, 135u)},
      // Back at scale 1, the size is the window's again, not a rounded product.
      {1.0f, 1.0f, glm::uvec2(320u, 180u)},
  };
  for (const Case& c : kCases)
  {
    Settings::setRenderScale(c.asked);
    Settings::_applyRenderScale();
    EXPECT_FLOAT_EQ(Settings::getRenderScale(), c.kept) << c.asked;
    EXPECT_EQ(Settings::getBackbufferSize(), c.backbuffer) << c.asked;
  }

  // The same scale again asks for nothing.
  System::ms_ConfigurationReloadPending = 0u;
  Settings::setRenderScale(1.0f);
  EXPECT_EQ(System::ms_ConfigurationReloadPending, 0u);
}

TEST_F(ShippedScreensPlayerOptions, IntensitiesReachTheFrameAndOutliveASettingsRead)
{
  struct Case
  {
    float asked;
    float kept;
  };
  const Case kCases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f}, {0.5f, 0.5f}};
  for (const Case& c : kCases)
  {
    Settings::setBloomIntensity(c.asked);
    Settings::setChromaShiftIntensity(c.asked);
    EXPECT_FLOAT_EQ(Settings::getBloomIntensity(), c.kept) << c.asked;
    EXPECT_FLOAT_EQ(g_FrameParameters.bloomSceneValues0.y, c.kept) << "the bright part's scale, " << c.asked;
    EXPECT_FLOAT_EQ(Settings::getChromaShiftIntensity(), c.kept) << c.asked;
    EXPECT_FLOAT_EQ(g_FrameParameters.colorGrading[0].x, 1.0f + c.kept * Settings::kChromaShiftAtFullIntensity) << c.asked;
    EXPECT_FLOAT_EQ(g_FrameParameters.colorGrading[0].w, 1.0f - c.kept * Settings::kChromaShiftAtFullIntensity) << c.asked;
  }
  // Off: red and blue in place, as the composite reads them without a shift.
  Settings::setChromaShiftIntensity(0.0f);
  EXPECT_EQ(g_FrameParameters.colorGrading[0], glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));

  // A settings file read again (its post-processing section among it) keeps the player's values.
  Settings::setBloomIntensity(0.5f);
  Settings::setChromaShiftIntensity(0.5f);
  g_FrameParameters = Tessel::Renderer::FrameParameters();
  Settings::_readSettingsDocumentPostProcessing();
  EXPECT_FLOAT_EQ(g_FrameParameters.bloomSceneValues0.y, 0.5f);
  EXPECT_FLOAT_EQ(g_FrameParameters.colorGrading[0].x, 1.0f + 0.5f * Settings::kChromaShiftAtFullIntensity);
}
} // namespace ShippedScreensPlayerOptionsing
