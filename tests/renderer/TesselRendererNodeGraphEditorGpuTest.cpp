// The shader node graph editor drawn by the debug interface in headless frames of the shipped
// configuration on lavapipe with validation on: the example graph (plus a texture node, whose
// preview is a renderer image drawn by the ImGui pass) shows in the canvas window, the window's
// region of "SceneColor" differs from a frame without the editor, and the frames raise no
// validation message or assertion.

#include "TesselRendererFoundationName.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererShaderNodeGraphCanvas.h"
#include "TesselRendererShaderNodeGraphCommon.h"
#include "TesselRendererShaderNodeGraphEditor.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemVulkan.h"
#include "support/TesselRendererDataDirectoryTest.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererSystemImageReadback.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <glm/geometric.hpp>
#include <glm/gtc/packing.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using namespace Tessel::Renderer;
using Resources::Ref;

// readSceneColor() accepts only an image of exactly this size, so both constants must match the
// extent at which the headless renderer draws "SceneColor".
constexpr uint32_t kWidth = 320u;
constexpr uint32_t kHeight = 180u;

class NodeGraphEditorGpuTest : public Testing::RendererDataDirectoryTest
{
protected:
  NodeGraphEditorGpuTest() : RendererDataDirectoryTest("tessel-node-graph-editor", "simple") {}

  static void renderFrames(uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
    {
      System::beginImGuiFrame();
      System::renderFrame(1.0f / 60.0f, 1.0f);
    }
    // The GPU must be done with the last frame before a test reads an image back or looks at the
    // result.
    SystemVulkan::waitForAllFrames();
  }

  // Returns the RGB part of each pixel, with the pixel at (x, y) stored at y * kWidth + x. An
  // image of another size gives an empty vector, which the size assertions in the test turn into a
  // failure.
  static std::vector<glm::vec3> readSceneColor()
  {
    const Ref image = Resources::Image::findByName(Foundation::Name("SceneColor"));
    const std::vector<uint8_t> bytes =
        Testing::readSystemImageLayer(image, VK_IMAGE_ASPECT_COLOR_BIT, 0u, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 8u);
    std::vector<glm::vec3> pixels;
    if (bytes.size() != size_t(kWidth) * kHeight * 8u)
      return pixels;
    pixels.resize(size_t(kWidth) * kHeight);
    for (size_t i = 0u; i < pixels.size(); ++i)
    {
      uint16_t halves[4];
      // A pixel takes 8 bytes, four 16-bit half floats, of which the fourth is dropped; 320 x 180
      // pixels therefore need 460800 bytes. memcpy avoids reading the byte buffer through a
      // pointer of another type.
      memcpy(halves, bytes.data() + i * 8u, sizeof(halves));
      pixels[i] = glm::vec3(glm::unpackHalf1x16(halves[0]), glm::unpackHalf1x16(halves[1]), glm::unpackHalf1x16(halves[2]));
    }
    return pixels;
  }
};

TEST_F(NodeGraphEditorGpuTest, NodeGraphEditorWithTheExampleGraphDrawsInAValidatedFrame)
{
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  // Only the editor's windows.
  System::ms_ShowRendererWindow = false;
  // Starting from default flags keeps values left in this static by earlier code out of the
  // baseline capture.
  System::ms_DebugWindowFlags = System::DebugWindowFlags();
  System::ms_DebugWindowFlags.overview = false;
  System::ms_DebugWindowFlags.inspectors = false;

  // The render process's initialisation loaded the shipped example graph.
  using namespace ShaderNodeGraph;
  EXPECT_EQ(std::string(ShaderNodeGraphEditor::ms_State.graphName.c_str()), "default_lava");
  ASSERT_GE(ms_Graph.activeNodes.size(), 10u);
  const NodeHandle texture = createNode(NodeType::kInputStaticTexture, glm::vec2(40.0f, 80.0f));
  ASSERT_TRUE(texture.isValid());

  // The baseline uses the same frame count as the later capture, so the editor flag is the setting
  // that differs between them.
  renderFrames(3u);
  const std::vector<glm::vec3> without = readSceneColor();
  ASSERT_EQ(without.size(), size_t(kWidth) * kHeight);

  System::ms_DebugWindowFlags.shaderNodeGraphEditor = true;
  renderFrames(3u);
  const std::vector<glm::vec3> with = readSceneColor();
  ASSERT_EQ(with.size(), size_t(kWidth) * kHeight);
  EXPECT_TRUE(System::ms_DebugWindowFlags.shaderNodeGraphEditor);

  ASSERT_NE(ImGui::GetCurrentContext(), nullptr);
  const ImGuiWindow* window = ImGui::FindWindowByName("[TSL] Shader Node Graph Editor");
  ASSERT_NE(window, nullptr);
  // Either flag will do, since ImGui moves Active into WasActive when the next frame begins.
  EXPECT_TRUE(window->Active || window->WasActive);
  for (NodeHandle node : ms_Graph.activeNodes)
    EXPECT_GT(getNode(node).size.x, 0.0f) << "node " << node.index << " was drawn and measured";
  // Editor states run parallel to the node pool, not to the active list, hence the comparison with
  // nodes.size().
  EXPECT_EQ(ms_Canvas.nodeEditorStates.size(), ms_Graph.nodes.size());

  // The canvas window's region, clipped to the target, changed.
  const int32_t x0 = std::clamp(int32_t(window->Pos.x), 0, int32_t(kWidth));
  // Clamping keeps the pixel loops inside both captures when the window hangs over an edge: a
  // window at x = 60 with width 400 gives x0 = 60 and x1 = 320.
  const int32_t y0 = std::clamp(int32_t(window->Pos.y), 0, int32_t(kHeight));
  const int32_t x1 = std::clamp(int32_t(window->Pos.x + window->Size.x), 0, int32_t(kWidth));
  const int32_t y1 = std::clamp(int32_t(window->Pos.y + window->Size.y), 0, int32_t(kHeight));
  ASSERT_GT((x1 - x0) * (y1 - y0), 0) << "the window lies on the target";
  size_t changed = 0u;
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x)
    {
      const size_t i = size_t(y) * kWidth + size_t(x);
      // A pixel counts once its RGB distance exceeds 0.02. For example, (0.50, 0.50, 0.50) against
      // (0.51, 0.50, 0.50) differs by 0.01 and is ignored.
      changed += glm::length(with[i] - without[i]) > 0.02f ? 1u : 0u;
    }
  // A region of 260 x 100 has 26000 pixels, so at least 13001 of them must differ.
  EXPECT_GT(changed, size_t((x1 - x0) * (y1 - y0)) / 2u) << "the editor covers its window's region";

  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::ms_DebugWindowFlags.shaderNodeGraphEditor = false;
  System::shutdown();
  // Counted again because shutdown() can raise validation messages of its own, for instance about
  // objects still alive when the device is destroyed.
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
}
} // namespace
