// The Imgui pass in the whole renderer on lavapipe with validation, in the shipped frame (it draws
// over "SceneColor" at the end of the frame): a window with text lands in its rectangle, a window
// partly outside the target and draw data larger than a frame's region render without validation
// messages (the lists that do not fit are left out and the buffers grow for the next frame), an
// image that ImGui shows gets its cached draw command, and reload and shutdown release the shared
// objects. The system starts once per process; ctest runs each test on its own.

#include "TesselRendererFoundationName.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererRenderPassImgui.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemVulkan.h"
#include "renderpasses/TesselRendererRenderPassModules.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererSystemImageReadback.h"
#include "support/TesselRendererDataDirectoryTest.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <glm/geometric.hpp>
#include <glm/gtc/packing.hpp>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Resources::Ref;
namespace Imgui = RenderPasses::Imgui;

namespace
{
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr uint32_t kWidth = 320u;
constexpr uint32_t kHeight = 180u;

using Image = std::vector<glm::vec3>;

class ImguiPassGpuTest : public Testing::RendererDataDirectoryTest
{
protected:
  ImguiPassGpuTest() : RendererDataDirectoryTest("tessel-imgui-pass", "simple") {}

  bool start()
  {
    if (!startRenderer())
      return false;
    // Only the test's own windows.
    System::ms_ShowRendererWindow = false;
    System::ms_DebugWindowFlags = System::DebugWindowFlags();
    System::ms_DebugWindowFlags.overview = false;
    System::ms_DebugWindowFlags.inspectors = false;
    return true;
  }

  // Each frame's windows are built after the ImGui frame begins and before the renderer's frame.
  static void renderFrames(uint32_t p_Count, const std::function<void()>& p_Windows = {})
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
    {
      System::beginImGuiFrame();
      if (p_Windows)
        p_Windows();
      System::renderFrame(kFrameTime, 1.0f);
    }
    SystemVulkan::waitForAllFrames();
  }

  static void window(const char* p_Name, const ImVec2& p_Position, const ImVec2& p_Size, const std::function<void()>& p_Body)
  {
    ImGui::SetNextWindowPos(p_Position);
    ImGui::SetNextWindowSize(p_Size);
    ImGui::SetNextWindowBgAlpha(1.0f);
    ImGui::Begin(p_Name, nullptr, ImGuiWindowFlags_NoSavedSettings);
    p_Body();
    ImGui::End();
  }

  static bool readSceneColor(Image& p_Image)
  {
    const Ref image = Resources::Image::findByName(Foundation::Name("SceneColor"));
    const std::vector<uint8_t> bytes =
        Testing::readSystemImageLayer(image, VK_IMAGE_ASPECT_COLOR_BIT, 0u, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 8u);
    if (bytes.size() != kWidth * kHeight * 8u)
      return false;
    p_Image.resize(kWidth * kHeight);
    for (size_t i = 0u; i < p_Image.size(); ++i)
    {
      uint16_t halves[4];
      memcpy(halves, bytes.data() + i * 8u, sizeof(halves));
      p_Image[i] = glm::vec3(glm::unpackHalf1x16(halves[0]), glm::unpackHalf1x16(halves[1]), glm::unpackHalf1x16(halves[2]));
    }
    return true;
  }

  // Pixels that differ between two frames inside [p_Min, p_Max), and outside it.
  static void countDifferences(const Image& p_A, const Image& p_B, glm::ivec2 p_Min, glm::ivec2 p_Max, size_t& p_Inside,
                               size_t& p_Outside)
  {
    p_Inside = 0u;
    p_Outside = 0u;
    for (int32_t y = 0; y < int32_t(kHeight); ++y)
      for (int32_t x = 0; x < int32_t(kWidth); ++x)
      {
        const size_t i = size_t(y) * kWidth + size_t(x);
        if (glm::length(p_A[i] - p_B[i]) <= 0.02f)
          continue;
        const bool inside = x >= p_Min.x && y >= p_Min.y && x < p_Max.x && y < p_Max.y;
        ++(inside ? p_Inside : p_Outside);
      }
  }

  void expectCleanShutdown(Testing::LogCapture& p_Log)
  {
    EXPECT_EQ(p_Log.count("[Vulkan Debug Layer]"), 0u);
    EXPECT_EQ(p_Log.count("ASSERT HIT"), 0u);
    System::shutdown();
    Logging::init();
    EXPECT_FALSE(Imgui::Internal::g_PipelineRef.isValid());
    EXPECT_FALSE(Imgui::Internal::g_VertexBufferRef.isValid());
    EXPECT_TRUE(Imgui::Internal::g_ImageDrawCommandCache.empty());
    EXPECT_EQ(std::string(Resources::ResourceManager::buildActiveResourcesText(16u).c_str()), "") << "live resources after shutdown";
  }

};
} // namespace

TEST_F(ImguiPassGpuTest, ImguiPassWindowWithTextRendersIntoItsRectangle)
{
  Testing::LogCapture log;
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  renderFrames(3u);
  Image before;
  ASSERT_TRUE(readSceneColor(before));
  renderFrames(3u, [] { window("Test window", ImVec2(40.0f, 30.0f), ImVec2(150.0f, 80.0f), [] { ImGui::Text("Hello"); }); });
  Image after;
  ASSERT_TRUE(readSceneColor(after));
  size_t inside = 0u;
  size_t outside = 0u;
  countDifferences(before, after, glm::ivec2(40, 30), glm::ivec2(190, 110), inside, outside);
  EXPECT_GT(inside, size_t(150u * 80u / 2u)) << "the window covers its rectangle";
  EXPECT_EQ(outside, 0u) << "nothing is drawn outside it";
  // The background is drawn from the font's white texel: finite, and the same across the body.
  const glm::vec3 body = after[size_t(90) * kWidth + 120u];
  EXPECT_TRUE(std::isfinite(body.x) && std::isfinite(body.y) && std::isfinite(body.z));
  EXPECT_LT(glm::length(after[size_t(95) * kWidth + 150u] - body), 0.02f);
  // The font atlas was drawn through its cached draw command, stamped this frame.
  const Ref font = Resources::Image::findByName(Foundation::Name("ImGui"));
  const auto entry = Imgui::Internal::g_ImageDrawCommandCache.find(font._raw);
  ASSERT_NE(entry, Imgui::Internal::g_ImageDrawCommandCache.end());
  EXPECT_TRUE(Resources::DrawCommand::isAlive(entry->second.drawCommandRef));
  expectCleanShutdown(log);
}

TEST_F(ImguiPassGpuTest, ImguiPassOffTargetWindowsAndOversizedDrawDataStayInBounds)
{
  Testing::LogCapture log;
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  // A window that starts left of and above the target, and six lists of 40,000 vertices each:
  // 4.8 MB against a region of 1 MiB.
  const auto windows = [] {
    window("Off target", ImVec2(-60.0f, -40.0f), ImVec2(120.0f, 90.0f), [] { ImGui::Text("Partly outside"); });
    for (int w = 0; w < 6; ++w)
    {
      const std::string name = "Heavy " + std::to_string(w);
      window(name.c_str(), ImVec2(200.0f + float(w) * 10.0f, 100.0f), ImVec2(60.0f, 40.0f), [] {
        ImDrawList* list = ImGui::GetWindowDrawList();
        const ImVec2 origin = ImGui::GetWindowPos();
        for (int i = 0; i < 10000; ++i)
          list->AddRectFilled(ImVec2(origin.x + float(i % 50), origin.y + float(i % 30)),
                              ImVec2(origin.x + float(i % 50) + 2.0f, origin.y + float(i % 30) + 2.0f), IM_COL32(255, 0, 0, 255));
      });
    }
  };
  renderFrames(1u, windows);
  EXPECT_GE(log.count("ImGui draw lists this frame"), 1u);
  renderFrames(3u, windows);
  EXPECT_GT(Imgui::Internal::g_BufferSize, Imgui::kInitialBufferSize) << "the buffers grew for the frames after";
  EXPECT_EQ(SOA_RES(Resources::Buffer, descSizeInBytes, Imgui::Internal::g_VertexBufferRef), Imgui::Internal::g_BufferSize);
  expectCleanShutdown(log);
}

TEST_F(ImguiPassGpuTest, ImguiPassShownImagesGetTheirOwnDrawCommandsAndAgeOut)
{
  Testing::LogCapture log;
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  // A texture and a render target the frame leaves in colour-attachment layout. (Image 0 of
  // generation 0 has the null texture id, which stands for the font.)
  const Ref albedo = Resources::Image::findByName(Foundation::Name("GBufferAlbedo"));
  const Ref texture = Resources::Image::findByName(Foundation::Name("renderer_default_normal"));
  ASSERT_TRUE(albedo.isValid());
  ASSERT_TRUE(texture.isValid());
  ASSERT_NE(texture._raw, 0u);
  const auto windows = [&] {
    window("Images", ImVec2(10.0f, 10.0f), ImVec2(200.0f, 120.0f), [&] {
      ImGui::Image(reinterpret_cast<ImTextureID>(albedo._raw), ImVec2(48.0f, 48.0f));
      ImGui::SameLine();
      ImGui::Image(reinterpret_cast<ImTextureID>(texture._raw), ImVec2(48.0f, 48.0f));
    });
  };
  renderFrames(2u, windows);
  auto& cache = Imgui::Internal::g_ImageDrawCommandCache;
  ASSERT_EQ(cache.count(albedo._raw), 1u);
  ASSERT_EQ(cache.count(texture._raw), 1u);
  EXPECT_NE(cache[albedo._raw].drawCommandRef, cache[texture._raw].drawCommandRef);
  // Two frames without them: their commands go.
  const Ref albedoCommand = cache[albedo._raw].drawCommandRef;
  renderFrames(3u);
  EXPECT_EQ(cache.count(albedo._raw), 0u);
  EXPECT_FALSE(Resources::DrawCommand::isAlive(albedoCommand));
  expectCleanShutdown(log);
}

TEST_F(ImguiPassGpuTest, ImguiPassReloadAndShutdownReleaseTheSharedObjects)
{
  Testing::LogCapture log;
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  const auto windows = [] { window("Test window", ImVec2(40.0f, 30.0f), ImVec2(150.0f, 80.0f), [] { ImGui::Text("Hello"); }); };
  renderFrames(2u, windows);
  const Ref pipeline = Imgui::Internal::g_PipelineRef;
  const Ref vertexBuffer = Imgui::Internal::g_VertexBufferRef;
  ASSERT_TRUE(Resources::Pipeline::isAlive(pipeline));
  ASSERT_TRUE(Resources::Buffer::isAlive(vertexBuffer));
  ASSERT_FALSE(Imgui::Internal::g_ImageDrawCommandCache.empty());
  const size_t drawCommands = Resources::DrawCommand::ms_ActiveRefs.size();
  const size_t buffers = Resources::Buffer::ms_ActiveRefs.size();

  // A second teardown finds nothing; the pass's deinit leaves the shared objects.
  Imgui::destroySharedResources();
  Imgui::destroySharedResources();
  EXPECT_FALSE(Resources::Pipeline::isAlive(pipeline));
  EXPECT_FALSE(Resources::Buffer::isAlive(vertexBuffer));
  EXPECT_TRUE(Imgui::Internal::g_ImageDrawCommandCache.empty());

  ASSERT_TRUE(System::loadRendererConfig("simple.renderer_config.json"));
  EXPECT_TRUE(Resources::Pipeline::isAlive(Imgui::Internal::g_PipelineRef));
  EXPECT_NE(Imgui::Internal::g_PipelineRef, pipeline);
  renderFrames(2u, windows);
  EXPECT_EQ(Resources::DrawCommand::ms_ActiveRefs.size(), drawCommands);
  EXPECT_EQ(Resources::Buffer::ms_ActiveRefs.size(), buffers);
  EXPECT_EQ(Statistics::ms_CpuTimings.count(Foundation::Name("(Render Pass) ImGui: Imgui").m_Hash), 1u);
  expectCleanShutdown(log);
}

// A draw list past the 65,536 vertices that 16-bit indices reach goes on in commands with a vertex
// offset: the quads after the limit are drawn where they belong, and no command is left out.
TEST_F(ImguiPassGpuTest, ImguiPassDrawListsPastSixteenBitIndicesDrawEveryCommand)
{
  Testing::LogCapture log;
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  renderFrames(3u);
  Image before;
  ASSERT_TRUE(readSceneColor(before));
  // 18,000 quads (72,000 vertices) along the window's top; the last 1,000 fill a block of their own.
  const auto windows = [] {
    window("Many quads", ImVec2(20.0f, 20.0f), ImVec2(280.0f, 140.0f), [] {
      ImDrawList* list = ImGui::GetWindowDrawList();
      const ImVec2 origin = ImGui::GetWindowPos();
      for (int i = 0; i < 17000; ++i)
        list->AddRectFilled(ImVec2(origin.x + float(i % 100), origin.y + 30.0f), ImVec2(origin.x + float(i % 100) + 1.0f, origin.y + 31.0f),
                            IM_COL32(0, 0, 255, 255));
      for (int i = 0; i < 1000; ++i)
        list->AddRectFilled(ImVec2(origin.x + 200.0f + float(i % 40), origin.y + 80.0f + float(i / 40)),
                            ImVec2(origin.x + 201.0f + float(i % 40), origin.y + 81.0f + float(i / 40)), IM_COL32(255, 0, 0, 255));
      EXPECT_GT(list->VtxBuffer.Size, 65536);
    });
  };
  renderFrames(2u, windows);
  Image after;
  ASSERT_TRUE(readSceneColor(after));
  // The block drawn after the limit: red.
  const glm::vec3 block = after[size_t(20 + 80 + 10) * kWidth + size_t(20 + 200 + 20)];
  EXPECT_GT(block.r, 0.5f);
  EXPECT_LT(block.b, 0.2f);
  EXPECT_EQ(log.count("ImGui draw commands"), 0u) << "no command is left out";
  expectCleanShutdown(log);
}
