// The lighting and irradiance passes without a GPU: the uniform blocks a lighting description
// binds, the irradiance dispatch over the covered size, and the lighting debug view's presets,
// overlay switch and feature checkboxes (the last drawn in a headless ImGui context and clicked).

#include "TesselRendererFrameParameters.h"
#include "TesselRendererRenderPassIrradiance.h"
#include "TesselRendererRenderPassLighting.h"
#include "TesselRendererSettings.h"
#include "renderpasses/TesselRendererRenderPassModules.h"
#include "support/TesselRendererHeadlessImGui.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using RenderPasses::FullscreenUniformBinding;
namespace LightingPass = RenderPasses::Lighting;
namespace IrradiancePass = RenderPasses::Irradiance;

namespace
{
using Resources::GpuProgramType;

// One block a case expects. The same binding name comes once for the vertex and once for the
// fragment program, so only name and program type together tell two blocks apart.
struct ExpectedBlock
{
  const char* bindingName;
  GpuProgramType programType;
  // Not the index in the list: with all six keys given the slots run 2, 3, 4, 5, 7, 6, because the
  // fragment block of the render pass pair comes before its vertex block.
  uint8_t dynamicOffsetSlot;
};

struct UniformKeysCase
{
  const char* name;
  const char* description;
  // Compared index by index, so the order written here is part of the expectation.
  std::vector<ExpectedBlock> blocks;
  // Wrong-typed keys are named in a warning.
  size_t warnings;
};

// The order comes from the pass and not from the JSON: the "all six" case names each vertex key
// before its fragment key, yet the fragment block is expected first in each pair.
TEST(LightingPassDescriptionTest, TheUniformKeysBindTheirBlocksInBindingOrder)
{
  const UniformKeysCase cases[] = {
      {"no uniform keys bind nothing", R"({"type": "RenderPassLighting", "name": "L", "outputs": [["SceneHDR"]]})", {}, 0u},
      {"empty names bind nothing",
       R"({"type": "RenderPassLighting", "name": "L", "uniformDataPerFrameFragment": "", "uniformDataPerViewVertex": ""})",
       {},
       0u},
      {"per view fragment alone",
       R"({"type": "RenderPassLighting", "name": "L", "uniformDataPerViewFragment": "Lighting"})",
       {{"PerView", GpuProgramType::kFragment, 4u}},
       0u},
      {"per render pass vertex alone",
       R"({"type": "RenderPassLighting", "name": "L", "uniformDataPerRenderPassVertex": "PerRenderPass"})",
       {{"PerRenderPass", GpuProgramType::kVertex, 6u}},
       0u},
      {"all six",
       R"({"type": "RenderPassLighting", "name": "L", "uniformDataPerFrameVertex": "A", "uniformDataPerFrameFragment": "B",
           "uniformDataPerViewVertex": "C", "uniformDataPerViewFragment": "D", "uniformDataPerRenderPassVertex": "E",
           "uniformDataPerRenderPassFragment": "F"})",
       {{"PerFrame", GpuProgramType::kFragment, 2u},
        {"PerFrame", GpuProgramType::kVertex, 3u},
        {"PerView", GpuProgramType::kFragment, 4u},
        {"PerView", GpuProgramType::kVertex, 5u},
        {"PerRenderPass", GpuProgramType::kFragment, 7u},
        {"PerRenderPass", GpuProgramType::kVertex, 6u}},
       0u},
      {"a number instead of a name binds nothing",
       R"({"type": "RenderPassLighting", "name": "L", "uniformDataPerViewFragment": 5, "uniformDataPerFrameFragment": "B"})",
       {{"PerFrame", GpuProgramType::kFragment, 2u}},
       1u},
  };
  for (const UniformKeysCase& testCase : cases)
  {
    SCOPED_TRACE(testCase.name);
    // Created before the description is read, so warnings from the reading and from the listing
    // both count. Each case has its own capture, so one case's warnings don't add to the next.
    Testing::LogCapture log;
    Foundation::JsonDocument document;
    document.Parse(testCase.description);
    ASSERT_FALSE(document.HasParseError());
    RenderPasses::PassBaseDescription description;
    ASSERT_TRUE(RenderPasses::readPassBaseDescription(document, description));
    Foundation::Vector<FullscreenUniformBinding> blocks;
    LightingPass::listUniformBlocks(description, blocks);
    // Must stop the test on a mismatch, since the loop below indexes both lists by the size of the
    // first.
    ASSERT_EQ(blocks.size(), testCase.blocks.size());
    for (size_t i = 0u; i < blocks.size(); ++i)
    {
      EXPECT_STREQ(blocks[i].bindingName, testCase.blocks[i].bindingName) << i;
      EXPECT_EQ(blocks[i].programType, testCase.blocks[i].programType) << i;
      EXPECT_EQ(blocks[i].dynamicOffsetSlot, testCase.blocks[i].dynamicOffsetSlot) << i;
    }
    // An empty name counts as not given and logs nothing, while the number 5 is skipped with one
    // warning and leaves the valid key beside it bound.
    EXPECT_EQ(log.count("must be a string"), testCase.warnings);
  }
}

TEST(LightingPassDescriptionTest, ViewportSizeHoldsReciprocalsThenTheSize)
{
  EXPECT_EQ(RenderPasses::viewportSizeValue(glm::uvec2(1920u, 1080u)), glm::vec4(1.0f / 1920.0f, 1.0f / 1080.0f, 1920.0f, 1080.0f));
  // A pass set up without outputs has no size: no division by zero.
  EXPECT_EQ(RenderPasses::viewportSizeValue(glm::uvec2(0u, 0u)), glm::vec4(0.0f));
}

struct DispatchCase
{
  const char* name;
  glm::uvec2 backbuffer;
  glm::vec2 scale;
  glm::uvec2 image;
  // Back buffer times scale, kept fractional (17 * 0.5 = 8.5) and not limited by the image: the
  // 640x360 image still reports 1920x1080 covered.
  glm::vec2 covered;
  // Covered size * 0.125 + 0.875, truncated, then held to what the image needs. 1366 gives
  // 171.625, so 171 groups; 540 gives 68.375, so 68; a width of 0 gives 0.875, so no groups.
  glm::uvec3 groups;
};

TEST(IrradiancePassDispatchTest, GroupsOfEightCoverTheScaledSizeWithinTheImage)
{
  const DispatchCase cases[] = {
      {"full HD", {1920u, 1080u}, {1.0f, 1.0f}, {1920u, 1080u}, {1920.0f, 1080.0f}, {240u, 135u, 1u}},
      {"a size not divisible by eight", {1366u, 768u}, {1.0f, 1.0f}, {1366u, 768u}, {1366.0f, 768.0f}, {171u, 96u, 1u}},
      {"half dynamic resolution", {1920u, 1080u}, {0.5f, 0.5f}, {1920u, 1080u}, {960.0f, 540.0f}, {120u, 68u, 1u}},
      // 8.5 * 0.125 + 0.875 = 1.9375: truncated, not rounded up.
      {"a fractional covered size", {17u, 16u}, {0.5f, 1.0f}, {17u, 16u}, {8.5f, 16.0f}, {1u, 2u, 1u}},
      {"no width", {0u, 720u}, {1.0f, 1.0f}, {0u, 720u}, {0.0f, 720.0f}, {0u, 90u, 1u}},
      // The back buffer grew before the image followed: the groups stop at the image's edge.
      {"an image smaller than the covered size", {1920u, 1080u}, {1.0f, 1.0f}, {640u, 360u}, {1920.0f, 1080.0f}, {80u, 45u, 1u}},
  };
  for (const DispatchCase& testCase : cases)
  {
    SCOPED_TRACE(testCase.name);
    const IrradiancePass::IrradianceDispatch dispatch = IrradiancePass::computeDispatch(testCase.backbuffer, testCase.scale, testCase.image);
    EXPECT_EQ(dispatch.coveredSize, testCase.covered);
    EXPECT_EQ(dispatch.groupCount, testCase.groups);
  }
  // The image keeps the exact size and is not rounded up to whole groups of eight.
  EXPECT_EQ(IrradiancePass::outputImageSize(glm::uvec2(1366u, 767u)), glm::uvec2(1366u, 767u));
}

TEST(LightingPassDebugViewTest, TheXKeySwitchesTheOverlayOffAndBack)
{
  struct Step
  {
    const char* label;
    uint32_t mode;
  };
  LightingPass::DebugViewState state;
  // The first three weights are set to a mix of values so that a stray write to them would show;
  // the overlay mode can only live in the fourth.
  glm::vec4 weights1(1.0f, 0.0f, 0.5f, 0.0f);
  // Nothing saved: "None" stays "None".
  LightingPass::toggleOverlay(state, weights1);
  EXPECT_STREQ(state.overlayLabel, "None");
  EXPECT_EQ(LightingPass::overlayMode(weights1), 0u);

  LightingPass::setOverlay(state, weights1, "Decals", 5u);
  // The first switch must remember both label and mode, the second brings them back, and the third
  // shows that a restored overlay can be switched off again.
  const Step expected[] = {{"None", 0u}, {"Decals", 5u}, {"None", 0u}};
  for (const Step& step : expected)
  {
    LightingPass::toggleOverlay(state, weights1);
    EXPECT_STREQ(state.overlayLabel, step.label);
    EXPECT_EQ(LightingPass::overlayMode(weights1), step.mode);
    // The other weights are left alone.
    EXPECT_EQ(glm::vec3(weights1), glm::vec3(1.0f, 0.0f, 0.5f));
  }
}

// Draws the window at the top left for a frame with the mouse at p_Mouse, the button held or not.
void drawDebugViewFrame(ImVec2 p_Mouse, bool p_ButtonDown)
{
  ImGuiIO& io = ImGui::GetIO();
  // ImGui needs a time step above zero, and reads this and the mouse state in NewFrame, so all of
  // them are set before it.
  io.DeltaTime = 1.0f / 60.0f;
  io.MousePos = p_Mouse;
  io.MouseDown[0] = p_ButtonDown;
  ImGui::NewFrame();
  bool open = true;
  // Tall enough for every checkbox to be seen.
  ImGui::SetWindowPos("[TSL] Lighting Debug View", ImVec2(0.0f, 0.0f));
  // Setting position or size by name does nothing until a window of that name exists, so these
  // calls take hold only once an earlier frame has created it.
  ImGui::SetWindowSize("[TSL] Lighting Debug View", ImVec2(500.0f, 900.0f));
  LightingPass::drawDebugViewUi(&open);
  ImGui::EndFrame();
}

// Clicks the checkbox with the label: finds the row the mouse hovers it at, then presses there.
bool clickCheckbox(const char* p_Label)
{
  // Creates the window if this is the first frame, so that the lookup below can find it, with the
  // mouse outside so that nothing is hovered.
  drawDebugViewFrame(ImVec2(-100.0f, -100.0f), false);
  ImGuiWindow* window = ImGui::FindWindowByName("[TSL] Lighting Debug View");
  if (window == nullptr)
    return false;
  // Rebuilds the ID ImGui gives a label placed directly in the window. A checkbox inside a child
  // window or a pushed ID scope would hash differently and never be found.
  const ImGuiID id = ImHashStr(p_Label, 0, window->ID);
  // Steps of 3 pixels are finer than a checkbox row of ImGui's default height, so no row is jumped
  // over.
  for (float y = window->Pos.y + 20.0f; y < window->Pos.y + window->Size.y; y += 3.0f)
  {
    const ImVec2 mouse(window->Pos.x + 16.0f, y);
    drawDebugViewFrame(mouse, false);
    // The second frame is needed because the hovered ID becomes readable as the previous frame's
    // only after the next NewFrame.
    drawDebugViewFrame(mouse, false);
    if (ImGui::GetCurrentContext()->HoveredIdPreviousFrame != id)
      continue;
    // A checkbox toggles when the button is released over it, so a click takes one frame pressed
    // and one released. The latter also leaves the button up for the next search.
    drawDebugViewFrame(mouse, true);
    drawDebugViewFrame(mouse, false);
    return true;
  }
  return false;
}

TEST(LightingPassDebugViewTest, FeatureCheckboxesChangeTheirOwnBitOfTheLightingFeatureFlags)
{
  // Has to come before any ImGui call, since GetIO needs a current context.
  Testing::HeadlessImGui imgui;
  ImGui::GetIO().DisplaySize = ImVec2(800.0f, 1000.0f);
  const uint8_t saved = Settings::getLightingFeatureFlags();
  const glm::vec4 savedWeights0 = g_FrameParameters.lightingWeights0;
  const glm::vec4 savedWeights1 = g_FrameParameters.lightingWeights1;
  for (const LightingPass::LightingFeatureCheckbox& checkbox : LightingPass::kFeatureCheckboxes)
  {
    SCOPED_TRACE(checkbox.label);
    // Starting with every bit set makes a checkbox that clears a wrong or additional bit visible.
    Settings::setLightingFeatureFlags(0xFFu);
    ASSERT_TRUE(clickCheckbox(checkbox.label));
    // For a checkbox with bit 3, for example, 0xFF becomes 0xF7; the second click must bring back
    // 0xFF.
    EXPECT_EQ(Settings::getLightingFeatureFlags(), uint8_t(0xFFu & ~(1u << checkbox.bit)));
    ASSERT_TRUE(clickCheckbox(checkbox.label));
    EXPECT_EQ(Settings::getLightingFeatureFlags(), 0xFFu);
  }
  // Drawing alone changes neither the flags nor the weights.
  Settings::setLightingFeatureFlags(0x2Au);
  // 0x2A mixes set and cleared bits, so a draw that forced flags either on or off would show.
  drawDebugViewFrame(ImVec2(-100.0f, -100.0f), false);
  EXPECT_EQ(Settings::getLightingFeatureFlags(), 0x2Au);
  // Compared with the values from before the clicks, so this also proves that no checkbox touched
  // the weights.
  EXPECT_EQ(g_FrameParameters.lightingWeights0, savedWeights0);
  EXPECT_EQ(g_FrameParameters.lightingWeights1, savedWeights1);
  // The flags are global settings that outlive this test, so the value found at the start is put
  // back.
  Settings::setLightingFeatureFlags(saved);
}

} // namespace
