// The DebugLine pass in the whole renderer on lavapipe with validation, in the shipped frame (it
// draws over "SceneColor", with "GBufferDepth" for its depth-tested form, after DebugGeometry):
// a selected light's range sphere lands on its projected outline in the light's colour and
// nowhere far from it, segments a tool appends behind a nearer mesh are hidden only when the
// step asks for "depthTest", the default scene's resources are outlined in view mode, and reload
// and shutdown give back everything the pass made. "SceneColor" is read back after the frames.
// The system starts once per process; ctest runs each test on its own.

#include "TesselRendererDefaultScene.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererRenderPassDebugLine.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererFoundationDirectoryWatcher.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystemReload.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemRenderStepExecution.h"
#include "TesselRendererSystemVulkan.h"
#include "renderpasses/TesselRendererRenderPassModules.h"
#include "support/TesselRendererDebugPassSceneTest.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererSystemImageReadback.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Resources::Ref;
namespace DebugLine = RenderPasses::DebugLine;
using DebugLinePool = RenderPasses::PassPool<RenderPasses::DebugLineData>;

namespace
{
constexpr uint32_t kWidth = Testing::DebugPassSceneTest::kSceneWidth;
constexpr uint32_t kHeight = Testing::DebugPassSceneTest::kSceneHeight;
const glm::vec3 kRed(1.0f, 0.0f, 0.0f);

using Image = Testing::DebugPassSceneTest::SceneImage;

class DebugLinePassGpuTest : public Testing::DebugPassSceneTest
{
protected:
  DebugLinePassGpuTest() : DebugPassSceneTest("tessel-debug-line-pass") {}

  void TearDown() override
  {
    Resources::g_SelectedResources.clear();
    DebugPassSceneTest::TearDown();
  }

  static bool start()
  {
    if (!DebugPassSceneTest::start())
      return false;
    // The tests rewrite the render steps and reload on their own: a reload by the configuration
    // watcher a quiet time later would make the images anew between a frame and its read-back.
    Foundation::DirectoryWatcher::unwatchDirectory(Foundation::Name("ConfigFiles"));
    return true;
  }

  // The shipped DebugLine step with "depthTest" set as given.
  void setDepthTest(bool p_DepthTest)
  {
    const std::filesystem::path file = m_Directory.path() / "config" / "simple.render_steps.json";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string steps = text.str();
    const std::string plain = R"("name": "DebugLine", "flags": 4085,)";
    const std::string tested = R"("name": "DebugLine", "flags": 4085, "depthTest": true,)";
    const std::string& from = p_DepthTest ? plain : tested;
    if (steps.find(p_DepthTest ? tested : plain) != std::string::npos)
      return;
    const size_t at = steps.find(from);
    ASSERT_NE(at, std::string::npos);
    steps.replace(at, from.size(), p_DepthTest ? tested : plain);
    std::ofstream(file) << steps;
  }

  static Ref passRef()
  {
    const RenderPassEntry* entry = System::findRenderPassInstance("DebugLine", "DebugLine");
    return entry != nullptr ? entry->ref : Ref();
  }

  // A modulative light: with fade distance 0 it shows only its range sphere, in the quarter
  // packing of (2, 0, 0), which is full red.
  static Ref makeRangeLight(const glm::vec3& p_Position, float p_Range)
  {
    using Resources::Light;
    const Ref light = Light::createResource(Foundation::Name("OutlinedLight"));
    EXPECT_TRUE(light.isValid());
    SOA_RES(Light, descLightType, light) = 3u;
    SOA_RES(Light, descPosition, light) = p_Position;
    SOA_RES(Light, descRotation, light) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    SOA_RES(Light, descColor, light) = glm::vec3(2.0f, 0.0f, 0.0f);
    SOA_RES(Light, descRange, light) = p_Range;
    SOA_RES(Light, descMaxDistance, light) = 0.0f;
    return light;
  }

  // A small square of red segments facing the camera around p_Centre, appended the way tools do.
  static void appendPatch(Ref p_Pass, const glm::vec3& p_Centre, float p_Size)
  {
    for (int32_t row = -8; row <= 8; ++row)
    {
      const float y = p_Centre.y + p_Size * float(row) / 8.0f;
      DebugLine::_appendLine(p_Pass, glm::vec3(p_Centre.x - p_Size, y, p_Centre.z), glm::vec3(p_Centre.x + p_Size, y, p_Centre.z),
                             0xFFFF0000u);
    }
  }

  void expectCleanShutdown(Testing::LogCapture& p_Log)
  {
    EXPECT_EQ(p_Log.count("[Vulkan Debug Layer]"), 0u);
    EXPECT_EQ(p_Log.count("ASSERT HIT"), 0u);
    System::shutdown();
    Logging::init();
    EXPECT_EQ(std::string(Resources::ResourceManager::buildActiveResourcesText(16u).c_str()), "") << "live resources after shutdown";
  }

};
} // namespace

TEST_F(DebugLinePassGpuTest, DebugLinePassSelectedLightOutlineLandsOnItsProjectedSphere)
{
  Testing::LogCapture log;
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  buildScene();
  const Ref pass = passRef();
  ASSERT_TRUE(pass.isValid());
  EXPECT_EQ(DebugLinePool::ms_Data.flags[pass.d.id], DebugLine::kDefaultFlags);
  const glm::vec3 centre(300.0f, 150.0f, 300.0f);
  const float range = 120.0f;
  const Ref light = makeRangeLight(centre, range);
  // Nothing selected: the default flags give the pass no line of its own yet.
  renderFrames(3u);
  Image before;
  ASSERT_TRUE(readSceneColor(before));
  Resources::g_SelectedResources = {light};
  renderFrames(3u);
  Image after;
  ASSERT_TRUE(readSceneColor(after));
  EXPECT_EQ(DebugLine::lineVertexCount(pass), 0u) << "the memory is emptied after the draw";

  // The screen-space bounds of the cube around the sphere, with two pixels of slack.
  glm::vec2 low(1e9f);
  glm::vec2 high(-1e9f);
  for (uint32_t corner = 0u; corner < 8u; ++corner)
  {
    const glm::vec3 offset((corner & 1u) != 0u ? range : -range, (corner & 2u) != 0u ? range : -range,
                           (corner & 4u) != 0u ? range : -range);
    const glm::vec2 pixel = project(centre + offset);
    low = glm::min(low, pixel);
    high = glm::max(high, pixel);
  }
  size_t red = 0u;
  size_t redOutside = 0u;
  for (uint32_t y = 0u; y < kHeight; ++y)
    for (uint32_t x = 0u; x < kWidth; ++x)
    {
      if (glm::length(after[y * kWidth + x] - kRed) >= 0.05f || glm::length(before[y * kWidth + x] - kRed) < 0.05f)
        continue;
      ++red;
      if (float(x) < low.x - 2.0f || float(x) > high.x + 2.0f || float(y) < low.y - 2.0f || float(y) > high.y + 2.0f)
        ++redOutside;
    }
  EXPECT_GT(red, 50u);
  EXPECT_EQ(redOutside, 0u);
  // The ring in the plane of the centre passes through its +x and -x points.
  for (const float side : {-1.0f, 1.0f})
  {
    const glm::vec2 pixel = project(centre + glm::vec3(side * range, 0.0f, 0.0f));
    bool found = false;
    for (int32_t dy = -1; dy <= 1 && !found; ++dy)
      for (int32_t dx = -1; dx <= 1 && !found; ++dx)
        found = glm::length(at(after, glm::ivec2(pixel) + glm::ivec2(dx, dy)) - kRed) < 0.05f;
    EXPECT_TRUE(found) << "no red next to the sphere's point at x " << side;
  }
  expectCleanShutdown(log);
}

TEST_F(DebugLinePassGpuTest, DebugLinePassDepthTestedLinesHideBehindANearerMesh)
{
  const struct
  {
    const char* form;
    bool depthTest;
    bool visible;
  } cases[] = {{"drawn over everything", false, true}, {"depth-tested", true, false}};
  Testing::LogCapture log;
  setDepthTest(cases[0].depthTest);
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  buildScene();
  // Behind the box as the camera sees it.
  const glm::vec3 behindBox = kBoxCentre + glm::normalize(kBoxCentre - kEye) * 400.0f;
  for (const auto& c : cases)
  {
    if (c.depthTest != cases[0].depthTest)
    {
      setDepthTest(c.depthTest);
      System::reloadConfiguration();
    }
    const Ref pass = passRef();
    ASSERT_TRUE(pass.isValid()) << c.form;
    renderFrames(3u);
    Image before;
    ASSERT_TRUE(readSceneColor(before));
    renderFrames(2u, [&] { appendPatch(pass, behindBox, 40.0f); });
    Image after;
    ASSERT_TRUE(readSceneColor(after));
    const glm::ivec2 pixel(project(behindBox));
    if (c.visible)
    {
      EXPECT_LT(glm::length(at(after, pixel) - kRed), 0.05f) << c.form;
    }
    else
    {
      EXPECT_LT(glm::length(at(after, pixel) - at(before, pixel)), 0.05f) << c.form;
    }
  }
  expectCleanShutdown(log);
}

TEST_F(DebugLinePassGpuTest, DebugLinePassViewModeOutlinesTheDefaultScene)
{
  Testing::LogCapture log;
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  Tessel::RendererHost::DefaultScene scene;
  ASSERT_TRUE(Tessel::RendererHost::buildDefaultScene(scene));
  const Ref pass = passRef();
  ASSERT_TRUE(pass.isValid());
  renderFrames(3u);
  Image plain;
  ASSERT_TRUE(readSceneColor(plain));
  DebugLinePool::ms_Data.flags[pass.d.id] = 0x0FF3u;
  renderFrames(3u);
  Image outlined;
  ASSERT_TRUE(readSceneColor(outlined));
  EXPECT_GT(differingPixels(plain, outlined), size_t(kWidth * kHeight / 50u));
  // A registered mask without the view bit takes the outlines away again.
  DebugLinePool::ms_Data.flagMasks[pass.d.id][Foundation::Name("DebugLinePassGpuTest").m_Hash] = uint16_t(~0x0002u);
  renderFrames(3u);
  Image masked;
  ASSERT_TRUE(readSceneColor(masked));
  EXPECT_LT(differingPixels(plain, masked), differingPixels(plain, outlined) / 4u);
  DebugLinePool::ms_Data.flagMasks[pass.d.id].clear();
  expectCleanShutdown(log);
}

TEST_F(DebugLinePassGpuTest, DebugLinePassReloadAndShutdownGiveBackEveryResource)
{
  Testing::LogCapture log;
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  buildScene();
  Ref pass = passRef();
  ASSERT_TRUE(pass.isValid());
  renderFrames(2u, [&] { appendPatch(pass, glm::vec3(0.0f, 100.0f, 0.0f), 50.0f); });
  const auto& data = DebugLinePool::ms_Data;
  ASSERT_NE(data.lineVertexBufferMemory[pass.d.id], nullptr);
  EXPECT_EQ(SOA_RES(Resources::Buffer, descSizeInBytes, data.lineVertexBufferRef[pass.d.id]), 32000000u);
  const size_t buffers = Resources::Buffer::ms_ActiveRefs.size();
  const size_t drawCommands = Resources::DrawCommand::ms_ActiveRefs.size();
  const size_t pipelines = Resources::Pipeline::ms_ActiveRefs.size();
  const size_t layouts = Resources::PipelineLayout::ms_ActiveRefs.size();

  // By hand twice: the buffer, draw command, pipeline and layout go at the first call; the second
  // finds nothing.
  for (int call = 0; call < 2; ++call)
    DebugLine::deinit(pass);
  EXPECT_EQ(Resources::Buffer::ms_ActiveRefs.size(), buffers - 1u);
  EXPECT_EQ(Resources::DrawCommand::ms_ActiveRefs.size(), drawCommands - 1u);
  EXPECT_EQ(Resources::Pipeline::ms_ActiveRefs.size(), pipelines - 1u);
  EXPECT_EQ(Resources::PipelineLayout::ms_ActiveRefs.size(), layouts - 1u);
  EXPECT_FALSE(data.lineVertexBufferRef[pass.d.id].isValid());
  EXPECT_FALSE(data.pipelineRef[pass.d.id].isValid());
  EXPECT_EQ(data.lineVertexBufferMemory[pass.d.id], nullptr);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);

  ASSERT_TRUE(System::loadRendererConfig("simple.renderer_config.json"));
  pass = passRef();
  ASSERT_TRUE(pass.isValid());
  renderFrames(2u, [&] { appendPatch(pass, glm::vec3(0.0f, 100.0f, 0.0f), 50.0f); });
  EXPECT_EQ(Resources::Buffer::ms_ActiveRefs.size(), buffers);
  EXPECT_EQ(Resources::DrawCommand::ms_ActiveRefs.size(), drawCommands);
  EXPECT_EQ(Resources::Pipeline::ms_ActiveRefs.size(), pipelines);
  EXPECT_EQ(Resources::PipelineLayout::ms_ActiveRefs.size(), layouts);
  EXPECT_EQ(Statistics::ms_CpuTimings.count(Foundation::Name("(Render Pass) Debug Line: DebugLine").m_Hash), 1u);
  expectCleanShutdown(log);
}

// The lighting debug view's cluster option appends the cluster boxes to this pass's line memory.
TEST_F(DebugLinePassGpuTest, DebugLinePassDrawsTheClusterBoxesOfTheLightingDebugView)
{
  Testing::LogCapture log;
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  Tessel::RendererHost::DefaultScene scene;
  ASSERT_TRUE(Tessel::RendererHost::buildDefaultScene(scene));
  renderFrames(3u);
  Image plain;
  ASSERT_TRUE(readSceneColor(plain));
  renderFrames(3u, [] { LightClustering::drawClusterDebugGeometry(Foundation::Name("ActiveCamera"), 0u, false); });
  Image clusters;
  ASSERT_TRUE(readSceneColor(clusters));
  EXPECT_GT(differingPixels(plain, clusters), size_t(kWidth * kHeight / 20u));
  EXPECT_EQ(DebugLine::lineVertexCount(passRef()), 0u);
  expectCleanShutdown(log);
}

// "flags" keeps its low 16 bits and defaults to 0x0FF5; only the literal true turns "depthTest" on.
TEST_F(DebugLinePassGpuTest, DebugLinePassReadsItsFlagsAndDepthTestKeys)
{
  const struct
  {
    const char* keys;
    uint16_t flags;
    DepthStencilState depth;
  } cases[] = {
      {"", 0x0FF5u, DepthStencilState::kDefaultNoDepthTestAndWrite},
      {R"("flags": 0,)", 0u, DepthStencilState::kDefaultNoDepthTestAndWrite},
      {R"("flags": 65541,)", 0x0005u, DepthStencilState::kDefaultNoDepthTestAndWrite},
      {R"("flags": -1,)", 0xFFFFu, DepthStencilState::kDefaultNoDepthTestAndWrite},
      {R"("depthTest": true,)", 0x0FF5u, DepthStencilState::kDefaultNoWrite},
      {R"("depthTest": false,)", 0x0FF5u, DepthStencilState::kDefaultNoDepthTestAndWrite},
      {R"("depthTest": 1,)", 0x0FF5u, DepthStencilState::kDefaultNoDepthTestAndWrite},
      {R"("depthTest": "true",)", 0x0FF5u, DepthStencilState::kDefaultNoDepthTestAndWrite},
  };
  const std::filesystem::path file = m_Directory.path() / "config" / "simple.render_steps.json";
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  const std::string shipped = text.str();
  const std::string marker = R"("flags": 4085,)";
  const size_t at = shipped.find(marker);
  ASSERT_NE(at, std::string::npos);
  Testing::LogCapture log;
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  for (const auto& c : cases)
  {
    std::string steps = shipped;
    steps.replace(at, marker.size(), c.keys);
    std::ofstream(file) << steps;
    ASSERT_TRUE(System::loadRendererConfig("simple.renderer_config.json")) << c.keys;
    const Ref pass = passRef();
    ASSERT_TRUE(pass.isValid()) << c.keys;
    EXPECT_EQ(DebugLinePool::ms_Data.flags[pass.d.id], c.flags) << c.keys;
    const Ref pipeline = DebugLinePool::ms_Data.pipelineRef[pass.d.id];
    ASSERT_TRUE(Resources::Pipeline::isAlive(pipeline)) << c.keys;
    EXPECT_EQ(SOA_RES(Resources::Pipeline, descDepthStencilState, pipeline), c.depth) << c.keys;
    EXPECT_EQ(SOA_RES(Resources::Pipeline, descInputAssemblyState, pipeline), InputAssemblyState::kLineList) << c.keys;
    EXPECT_TRUE(DebugLinePool::ms_Data.flagMasks[pass.d.id].empty()) << c.keys;
    renderFrames(1u);
  }
  // The wrong JSON types are reported as such; nothing else goes wrong.
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
  Logging::init();
}
