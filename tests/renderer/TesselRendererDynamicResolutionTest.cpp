/*
 * Drives the dynamic resolution controller with made-up GPU frame times and checks the resolution
 * it chooses. Each simulated frame writes a time into the shared "Render Frame" statistic and then
 * calls update, which smooths the time, adjusts a scale and derives a size between the minimum and
 * the backbuffer. Settings, statistics and controller state are process-wide, so the fixture saves
 * or resets them around each test. The last tests draw the settings panel in a headless ImGui
 * context and compare the minimum it reports with the size the scaling reaches.
 */
#include "TesselRendererRenderingDynamicResolution.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "support/TesselRendererHeadlessImGui.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <vector>

namespace DynamicResolution = Tessel::Renderer::Rendering::DynamicResolution;
namespace Settings = Tessel::Renderer::Settings;
namespace Statistics = Tessel::Renderer::Statistics;
using Tessel::Renderer::Foundation::Name;

namespace
{
// A 1920 x 1080 backbuffer with a 1280 x 720 minimum; the controller starts at full size.
class DynamicResolutionTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_PreviousGeneral = Settings::ms_GeneralSettings;
    m_PreviousQuality = Settings::ms_QualitySettings;
    Settings::ms_GeneralSettings.backbufferSize = glm::uvec2(1920u, 1080u);
    Settings::setDynamicResolutionSettings(glm::uvec2(1280u, 720u), false, 2);
    DynamicResolution::update();
    // Clears what the controller has remembered, so the first time a test supplies counts in full
    // instead of being averaged with older ones.
    DynamicResolution::reset();
  }
  void TearDown() override
  {
    Settings::ms_GeneralSettings = m_PreviousGeneral;
    Settings::ms_QualitySettings = m_PreviousQuality;
    gpuFrameTime() = 0.0f;
    DynamicResolution::reset();
  }

  // Returns a reference into the statistics, so assigning to it feeds the controller its next
  // measurement. TearDown sets it back to 0 because the entry outlives the test.
  static float& gpuFrameTime() { return Statistics::getGpuTiming(Name("Render Frame")).timeInMs; }
  static void enable(bool p_ScaleOnlyWidth)
  {
    // The last argument selects the mode: 1 scales the width only, 2 scales both axes.
    Settings::setDynamicResolutionSettings(glm::uvec2(1280u, 720u), true, p_ScaleOnlyWidth ? 1 : 2);
  }
  static void frame(float p_GpuTimeInMs)
  {
    gpuFrameTime() = p_GpuTimeInMs;
    DynamicResolution::update();
  }

  Settings::GeneralSettings m_PreviousGeneral;
  Settings::QualitySettings m_PreviousQuality;
};
} // namespace

TEST_F(DynamicResolutionTest, SwitchedOffItHoldsTheBackbufferSize)
{
  frame(40.0f);
  EXPECT_EQ(DynamicResolution::g_CurrentResolution, glm::uvec2(1920u, 1080u));
  EXPECT_EQ(DynamicResolution::g_CurrentScale, glm::vec2(1.0f, 1.0f));
}

TEST_F(DynamicResolutionTest, ASteadyOverBudgetFrameTimeScalesDownToTheMinimum)
{
  enable(false);
  frame(20.0f);
  // At 20 ms the controller takes three steps of 0.01 down, from 1 to 0.97.
  EXPECT_FLOAT_EQ(DynamicResolution::g_ControllerScale.x, 0.97f);
  // The sizes fit a scale rounded to multiples of 0.02 and then cut to whole pixels: 0.97 becomes
  // 0.98, and 0.98 * 1920 = 1881.6 gives 1881. The reported scale is worked back from the pixels,
  // 1881 / 1920 = 0.9796875.
  EXPECT_EQ(DynamicResolution::g_CurrentResolution, glm::uvec2(1881u, 1058u));
  EXPECT_FLOAT_EQ(DynamicResolution::g_CurrentScale.x, 0.9796875f);
  EXPECT_FLOAT_EQ(DynamicResolution::g_CurrentScale.y, 0.97962963f);
  frame(20.0f);
  // Steps multiply the current scale: 0.97 * 0.97 = 0.9409, which rounds to 0.94 and gives 1804 x
  // 1015.
  EXPECT_FLOAT_EQ(DynamicResolution::g_ControllerScale.y, 0.9409f);
  EXPECT_EQ(DynamicResolution::g_CurrentResolution, glm::uvec2(1804u, 1015u));
  for (int i = 2; i < 12; ++i)
    frame(20.0f);
  // After twelve frames the scale is 0.97 to the power of 12, about 0.694. That rounds to 0.70,
  // hence 1344 x 756.
  EXPECT_EQ(DynamicResolution::g_CurrentResolution, glm::uvec2(1344u, 756u));
  for (int i = 0; i < 20; ++i)
    frame(20.0f);
  EXPECT_EQ(DynamicResolution::g_CurrentResolution, glm::uvec2(1280u, 720u)) << "never below the minimum";

  // Back under budget: the scale climbs again and stops at full size.
  for (int i = 0; i < 200; ++i)
    frame(0.0f);
  EXPECT_EQ(DynamicResolution::g_CurrentResolution, glm::uvec2(1920u, 1080u));
  EXPECT_EQ(DynamicResolution::g_CurrentScale, glm::vec2(1.0f, 1.0f));
}

TEST_F(DynamicResolutionTest, ScaleOnlyWidthKeepsTheHeight)
{
  enable(true);
  frame(25.0f);
  // 25 ms asks for six steps down, so the width scale is 0.94 and 1920 * 0.94 = 1804.8 is cut to
  // 1804.
  EXPECT_FLOAT_EQ(DynamicResolution::g_ControllerScale.x, 0.94f);
  EXPECT_FLOAT_EQ(DynamicResolution::g_ControllerScale.y, 1.0f);
  EXPECT_EQ(DynamicResolution::g_CurrentResolution, glm::uvec2(1804u, 1080u));
}

TEST_F(DynamicResolutionTest, StepsPerFrameFollowTheSmoothedHeadroom)
{
  struct Case
  {
    float gpuTimeInMs;
    int steps;
  };
  // The rows fit bands of 1.6 ms around 16 ms, each including its lower edge: 14.4 up to 16
  // changes nothing, 16 up to 17.6 is one step down. For 20 ms, (20 - 16) / 1.6 = 2.5, which lies
  // in the third band down. The values just below 14.4 and 16 pin the edges.
  const Case cases[] = {{12.0f, 2},  {14.399999f, 1}, {14.4f, 0},  {15.999999f, 0},
                        {16.0f, -1}, {16.666666f, -1}, {20.0f, -3}, {33.0f, -11}};
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.gpuTimeInMs);
    DynamicResolution::reset();
    // Starting at 0.8 leaves room both ways: the results run from 0.712 to 0.816, clear of full
    // size and of the minimum at about 0.667, so no limit hides a step.
    DynamicResolution::g_ControllerScale = glm::vec2(0.8f, 0.8f);
    enable(false);
    frame(testCase.gpuTimeInMs);
    const float expected = 0.8f * (1.0f + float(testCase.steps) * DynamicResolution::kStep);
    EXPECT_FLOAT_EQ(DynamicResolution::g_ControllerScale.x, expected);
  }
}

TEST_F(DynamicResolutionTest, SwitchingOffAndOnRestartsFromFullSizeWithTheSmoothedTime)
{
  enable(false);
  for (int i = 0; i < 5; ++i)
    frame(20.0f);
  Settings::setDynamicResolutionSettings(glm::uvec2(1280u, 720u), false, 0);
  // While switched off, update puts the scale back to 1 but still averages the 0 ms sample into
  // the smoothed time: 20 * 0.9 = 18.
  frame(0.0f);
  EXPECT_EQ(DynamicResolution::g_ControllerScale, glm::vec2(1.0f, 1.0f));
  enable(false);
  frame(20.0f);
  // The smoothed time (about 18 ms after one sample of 0) still asks for smaller frames.
  EXPECT_LT(DynamicResolution::g_ControllerScale.x, 1.0f);
}

TEST_F(DynamicResolutionTest, AMinimumLargerThanTheBackbufferGivesFullSize)
{
  Settings::ms_GeneralSettings.backbufferSize = glm::uvec2(1024u, 576u);
  enable(false);
  // 33 ms asks for eleven steps down, yet the size holds because the minimum is capped at the
  // backbuffer.
  frame(33.0f);
  EXPECT_EQ(DynamicResolution::g_CurrentResolution, glm::uvec2(1024u, 576u));
}

TEST_F(DynamicResolutionTest, ThePanelBiasesTheGpuTimeAndAppliesItsCheckbox)
{
  const Tessel::Renderer::Testing::HeadlessImGui imgui;
  Settings::setDynamicResolutionSettings(glm::uvec2(1280u, 720u), true, 1);
  gpuFrameTime() = 10.0f;
  bool open = true;
  ImGui::NewFrame();
  // The panel has to be drawn between NewFrame and Render. It writes its checkbox state to the
  // settings, so a copy that did not start from them would switch scaling off here.
  DynamicResolution::drawUi(&open);
  ImGui::Render();
  EXPECT_TRUE(open);
  EXPECT_TRUE(Settings::getDynamicResolutionSettings().enabled) << "the panel's copy starts from the setting";
  EXPECT_FLOAT_EQ(gpuFrameTime(), 10.0f) << "no bias yet";
}

// In its first size of 400 x 500 the panel's controls and lines fit its width: the slider keeps
// room for its whole label beside it.
TEST_F(DynamicResolutionTest, ThePanelsControlsFitItsWidth)
{
  const Tessel::Renderer::Testing::HeadlessImGui imgui;
  // The panel's checkbox copies the setting the first time it is drawn in the process: the same
  // setting as the other panel test's, whichever draws first.
  Settings::setDynamicResolutionSettings(glm::uvec2(1280u, 720u), true, 1);
  bool open = true;
  ImGui::NewFrame();
  DynamicResolution::drawUi(&open);
  ImGui::Render();
  const ImGuiWindow* window = ImGui::FindWindowByName("[TSL] Dynamic Resolution");
  ASSERT_NE(window, nullptr);
  EXPECT_FLOAT_EQ(window->Size.x, 400.0f);
  // CursorMaxPos is the furthest point the items reached while the window was laid out, so
  // comparing it with the work area finds an item that is too wide.
  EXPECT_LE(window->DC.CursorMaxPos.x, window->WorkRect.Max.x) << "an item reaches past the window's right edge";
}

// The minimum the panel shows is the size an over-budget frame time drives the scaling down
// to: with only the width scaling the height stays full, and a minimum above the backbuffer is
// the backbuffer itself.
TEST_F(DynamicResolutionTest, RendererEveryDynamicResolutionMinimumIsTheSizeTheScalingReaches)
{
  struct Case
  {
    glm::uvec2 backbuffer;
    glm::uvec2 minimum;
    bool scaleOnlyWidth;
    glm::uvec2 reached;
  };
  // The cap works per axis: in the last row the width may fall to 320, while the minimum height of
  // 720 is cut to the backbuffer's 360.
  const Case cases[] = {
      {{1920u, 1080u}, {1280u, 720u}, false, {1280u, 720u}},
      {{1920u, 1080u}, {1280u, 720u}, true, {1280u, 1080u}},
      {{640u, 360u}, {1280u, 720u}, true, {640u, 360u}},
      {{640u, 360u}, {320u, 720u}, false, {320u, 360u}},
  };
  for (const Case& c : cases)
  {
    Settings::ms_GeneralSettings.backbufferSize = c.backbuffer;
    Settings::setDynamicResolutionSettings(c.minimum, true, c.scaleOnlyWidth ? 1 : 2);
    DynamicResolution::reset();
    // Eighty frames are far more than needed; 40 ms takes the scale down by around 15 percent per
    // frame.
    for (int i = 0; i < 80; ++i)
      frame(40.0f);
    EXPECT_EQ(DynamicResolution::g_CurrentResolution, c.reached) << c.backbuffer.x << " " << c.scaleOnlyWidth;
    EXPECT_EQ(DynamicResolution::getMinimumResolution(), c.reached) << c.backbuffer.x << " " << c.scaleOnlyWidth;
  }
}
