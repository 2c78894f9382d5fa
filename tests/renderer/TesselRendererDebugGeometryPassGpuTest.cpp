// The DebugGeometry pass in the whole renderer on lavapipe with validation, in the shipped frame
// (it draws over "SceneColor" with "GBufferDepth" after the composite): queued shapes land at
// their projected positions in their colours, the depth-tested batch slot hides behind a nearer
// mesh while the untested one does not, the wireframe slots draw edges only, the default scene's
// selected lights and probes are drawn while the pass is active, and reload and shutdown give back
// everything the pass made. "SceneColor" is read back after the frames. The system starts once per
// process; ctest runs each test on its own.

#include "TesselRendererDefaultScene.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererRenderPassDebugGeometry.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererSettings.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemRenderStepExecution.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererTextureFile.h"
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
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Resources::Ref;
namespace DebugGeometry = RenderPasses::DebugGeometry;

namespace
{
constexpr uint32_t kWidth = Testing::DebugPassSceneTest::kSceneWidth;
constexpr uint32_t kHeight = Testing::DebugPassSceneTest::kSceneHeight;
const glm::vec4 kRed(1.0f, 0.0f, 0.0f, 1.0f);
const glm::vec4 kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const glm::vec4 kBlue(0.0f, 0.0f, 1.0f, 1.0f);

using Image = Testing::DebugPassSceneTest::SceneImage;

// Adds the pass lookup, the projection to whole pixels and the triangle helper to the scene
// fixture, which supplies start-up, frame rendering and image readback.
class DebugGeometryPassGpuTest : public Testing::DebugPassSceneTest
{
protected:
  DebugGeometryPassGpuTest() : DebugPassSceneTest("tessel-debug-geometry-pass") {}

  // Gives an invalid Ref when the configuration has no such pass, so callers assert on it first.
  // The result must be fetched again after a configuration reload.
  static Ref passRef()
  {
    const RenderPassEntry* entry = System::findRenderPassInstance("DebugGeometry", "DebugGeometry");
    return entry != nullptr ? entry->ref : Ref();
  }

  static glm::ivec2 project(const glm::vec3& p_Position)
  {
    return glm::ivec2(DebugPassSceneTest::project(p_Position));
  }

  // A triangle of p_Size world units facing the camera around p_Centre.
  static void queueTriangle(Ref p_Pass, const glm::vec3& p_Centre, float p_Size, const glm::vec4& p_Color, uint32_t p_Flags)
  {
    // The corners share one z, and the centre lies halfway up, where the triangle is p_Size wide.
    // The centre's pixel is therefore inside the fill and away from the edges, which both the
    // filled and the wireframe checks rely on.
    DebugGeometry::drawTriangle(p_Pass, p_Centre + glm::vec3(-p_Size, -p_Size, 0.0f), p_Centre + glm::vec3(p_Size, -p_Size, 0.0f),
                                p_Centre + glm::vec3(0.0f, p_Size, 0.0f), p_Color, p_Flags);
  }

  // Ends the system, so it has to be the last step of a test. The log is checked first, then
  // shutdown must leave the list of live resources empty.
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

TEST_F(DebugGeometryPassGpuTest, QueuedShapesAppearAtTheirProjectedPositionsInTheirColours)
{
  // Constructed before start(), so validation messages and asserts raised during set-up also count
  // in the final check.
  Testing::LogCapture log;
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  buildScene();
  const Ref pass = passRef();
  ASSERT_TRUE(pass.isValid());
  renderFrames(3u);
  Image before;
  ASSERT_TRUE(readSceneColor(before));

  const glm::vec3 cubeCentre(300.0f, 150.0f, 300.0f);
  const glm::vec3 sphereCentre(0.0f, 150.0f, 500.0f);
  // Drawing empties the queue, so a shape lasts for one draw only. Queueing in the callback keeps
  // the shapes present up to the frame that is read back.
  renderFrames(3u, [&] {
    // Centre first, then extents that are doubled into the model scale: 60 becomes 120 on each
    // axis.
    const float box[6] = {cubeCentre.x, cubeCentre.y, cubeCentre.z, 60.0f, 60.0f, 60.0f};
    DebugGeometry::drawCube(pass, box, glm::vec3(0.0f), DebugGeometry::kIdentityOrientation, kRed, Ref(), Ref());
    DebugGeometry::drawSphere(pass, glm::vec4(sphereCentre, 60.0f), kGreen, DebugGeometry::kUnitScale,
                              DebugGeometry::kIdentityOrientation, Ref(), Ref());
  });
  Image after;
  ASSERT_TRUE(readSceneColor(after));

  const struct
  {
    const char* shape;
    glm::vec3 centre;
    glm::vec3 color;
  } cases[] = {{"cube", cubeCentre, glm::vec3(kRed)}, {"sphere", sphereCentre, glm::vec3(kGreen)}};
  for (const auto& c : cases)
  {
    const glm::vec3 pixel = at(after, project(c.centre));
    // The distance covers all three channels together, so 0.05 allows for rounding but not for a
    // wrong hue: pure red and pure green are about 1.41 apart.
    EXPECT_LT(glm::length(pixel - c.color), 0.05f) << c.shape << " drawn as " << pixel.x << ", " << pixel.y << ", " << pixel.z;
  }
  // Far from both shapes the frame is unchanged, and the queue was emptied by the draw.
  EXPECT_LT(glm::length(at(after, glm::ivec2(5, 5)) - at(before, glm::ivec2(5, 5))), 0.05f);
  EXPECT_TRUE(RenderPasses::PassPool<RenderPasses::DebugGeometryData>::ms_Data.queuedInstances[pass.d.id].empty());
  expectCleanShutdown(log);
}

TEST_F(DebugGeometryPassGpuTest, TheDepthTestedSlotHidesBehindANearerMeshAndTheUntestedSlotDoesNot)
{
  Testing::LogCapture log;
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  buildScene();
  const Ref pass = passRef();
  ASSERT_TRUE(pass.isValid());
  // Behind the box as the camera sees it.
  const glm::vec3 behindBox = kBoxCentre + glm::normalize(kBoxCentre - kEye) * 400.0f;
  // Both cases draw the same triangle at the same place, so only the flag can explain a
  // difference. The point lies on the line from the eye through the box centre, 400 units beyond
  // it, and so projects to the pixel where the box is seen.
  const struct
  {
    const char* slot;
    uint32_t flags;
    bool visible;
  } cases[] = {{"depth-tested", 0u, false}, {"not depth-tested", DebugGeometry::kTriangleNoDepthTest, true}};
  renderFrames(3u);
  Image before;
  // The hidden case is compared with this image at the same pixel, so the test need not know the
  // colour of the box.
  ASSERT_TRUE(readSceneColor(before));
  for (const auto& c : cases)
  {
    renderFrames(2u, [&] { queueTriangle(pass, behindBox, 40.0f, kBlue, c.flags); });
    Image after;
    ASSERT_TRUE(readSceneColor(after));
    const glm::vec3 pixel = at(after, project(behindBox));
    if (c.visible)
      EXPECT_LT(glm::length(pixel - glm::vec3(kBlue)), 0.05f) << c.slot;
    else
      EXPECT_LT(glm::length(pixel - at(before, project(behindBox))), 0.05f) << c.slot;
  }
  expectCleanShutdown(log);
}

TEST_F(DebugGeometryPassGpuTest, WireframeSlotsDrawTheEdgesOnly)
{
  Testing::LogCapture log;
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  buildScene();
  const Ref pass = passRef();
  ASSERT_TRUE(pass.isValid());
  const glm::vec3 centre(300.0f, 200.0f, 400.0f);
  renderFrames(3u);
  Image before;
  ASSERT_TRUE(readSceneColor(before));
  // Wireframe has two slots, one with and one without the depth test, and both must pass the same
  // checks.
  for (const uint32_t flags : {uint32_t(DebugGeometry::kTriangleWireframe),
                               uint32_t(DebugGeometry::kTriangleWireframe | DebugGeometry::kTriangleNoDepthTest)})
  {
    // At size 200 the triangle is 400 units wide at its base, which keeps its edges well away from
    // the centre pixel tested below.
    renderFrames(2u, [&] { queueTriangle(pass, centre, 200.0f, kRed, flags); });
    Image after;
    ASSERT_TRUE(readSceneColor(after));
    // The inside keeps the scene; the edges are red.
    EXPECT_LT(glm::length(at(after, project(centre)) - at(before, project(centre))), 0.05f) << "flags " << flags;
    // Counted over the whole image with no baseline subtracted, so the scene itself must stay
    // almost free of pure red. The lower bound proves that lines were drawn, and the upper one
    // rejects a fill.
    size_t red = 0u;
    for (const glm::vec3& pixel : after)
      if (glm::length(pixel - glm::vec3(kRed)) < 0.05f)
        ++red;
    EXPECT_GT(red, 20u) << "flags " << flags;
    EXPECT_LT(red, 2000u) << "flags " << flags;
  }
  expectCleanShutdown(log);
}

TEST_F(DebugGeometryPassGpuTest, SelectedLightsAndProbesOfTheDefaultSceneAreDrawnWhileThePassIsActive)
{
  Testing::LogCapture log;
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  Tessel::RendererHost::DefaultScene scene;
  ASSERT_TRUE(Tessel::RendererHost::buildDefaultScene(scene));
  renderFrames(2u);
  // The selection is a global list the pass reads while drawing. Lights and both kinds of probe
  // are appended to it together.
  for (const std::vector<Ref>* list : {&scene.lights, &scene.specularProbes, &scene.irradianceProbes})
    Resources::g_SelectedResources.insert(Resources::g_SelectedResources.end(), list->begin(), list->end());
  // With nothing selected, the comparison below would have no shapes to find.
  ASSERT_FALSE(Resources::g_SelectedResources.empty());
  renderFrames(2u);
  Image drawn;
  ASSERT_TRUE(readSceneColor(drawn));

  const Ref pass = passRef();
  ASSERT_TRUE(pass.isValid());
  // A reference into the pool's own storage, so the bit flipped through it takes effect in the
  // next frames.
  uint8_t& flags = RenderPasses::PassPool<RenderPasses::DebugGeometryData>::ms_Data.passFlags[pass.d.id];
  // The selection stays as it is and only the pass is switched off, so what differs between the
  // two images comes from the pass.
  flags |= RenderPasses::kPassInactive;
  renderFrames(2u);
  Image off;
  ASSERT_TRUE(readSceneColor(off));
  // The complement is computed as an int. The cast narrows it to eight bits, and the other flags
  // keep their values.
  flags &= uint8_t(~RenderPasses::kPassInactive);
  // More than a twentieth of the image has to change, so a few flickering pixels cannot satisfy
  // the check.
  EXPECT_GT(differingPixels(drawn, off), size_t(kWidth * kHeight / 20u));
  // The global list would otherwise keep Refs to resources that shutdown destroys.
  Resources::g_SelectedResources.clear();
  expectCleanShutdown(log);
}

TEST_F(DebugGeometryPassGpuTest, ReloadAndShutdownGiveBackEveryResource)
{
  Testing::LogCapture log;
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  buildScene();
  Ref pass = passRef();
  ASSERT_TRUE(pass.isValid());
  // Rendering comes before counting, so whatever the pass makes while drawing is already part of
  // the totals below.
  renderFrames(2u, [&] { queueTriangle(pass, glm::vec3(0.0f, 100.0f, 0.0f), 50.0f, kRed, 0u); });
  const auto& data = RenderPasses::PassPool<RenderPasses::DebugGeometryData>::ms_Data;
  // The probe-sphere commands have their own created bit. It must be set here, or the six commands
  // expected to go below would not all exist.
  EXPECT_TRUE(data.probeSphereDrawCommandsCreated.test(pass.d.id));
  // These totals serve twice: less the pass's share after the manual deinit, and in full after the
  // reload.
  const size_t buffers = Resources::Buffer::ms_ActiveRefs.size();
  const size_t drawCommands = Resources::DrawCommand::ms_ActiveRefs.size();
  const size_t pipelines = Resources::Pipeline::ms_ActiveRefs.size();
  const size_t layouts = Resources::PipelineLayout::ms_ActiveRefs.size();

  // By hand twice: four buffers, four batch and two probe-sphere commands, four pipelines and
  // the layout go at the first call; the second finds nothing.
  for (int call = 0; call < 2; ++call)
    DebugGeometry::deinit(pass);
  EXPECT_EQ(Resources::Buffer::ms_ActiveRefs.size(), buffers - 4u);
  EXPECT_EQ(Resources::DrawCommand::ms_ActiveRefs.size(), drawCommands - 6u);
  EXPECT_EQ(Resources::Pipeline::ms_ActiveRefs.size(), pipelines - 4u);
  EXPECT_EQ(Resources::PipelineLayout::ms_ActiveRefs.size(), layouts - 1u);
  // The bit has to fall with the commands, since a set bit would claim that the destroyed ones
  // still exist.
  EXPECT_FALSE(data.probeSphereDrawCommandsCreated.test(pass.d.id));
  // Each slot must lose its buffer Ref and its mapped pointer together, because the pointer leads
  // into memory that goes with the buffer.
  for (uint32_t slot = 0u; slot < RenderPasses::kDebugBatchSlotCount; ++slot)
  {
    EXPECT_FALSE(data.batchVertexBufferRefs[pass.d.id][slot].isValid());
    EXPECT_EQ(data.batchMappedMemory[pass.d.id][slot], nullptr);
  }
  // Checked before the reload, so an assert raised by the repeated deinit is not blamed on the new
  // configuration.
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);

  ASSERT_TRUE(System::loadRendererConfig("simple.renderer_config.json"));
  // The reload replaces the pass, so the old Ref must not be used from here on.
  pass = passRef();
  ASSERT_TRUE(pass.isValid());
  // The same two frames with the same triangle as before the counts were taken, which makes the
  // totals comparable.
  renderFrames(2u, [&] { queueTriangle(pass, glm::vec3(0.0f, 100.0f, 0.0f), 50.0f, kRed, 0u); });
  EXPECT_EQ(Resources::Buffer::ms_ActiveRefs.size(), buffers);
  EXPECT_EQ(Resources::DrawCommand::ms_ActiveRefs.size(), drawCommands);
  EXPECT_EQ(Resources::Pipeline::ms_ActiveRefs.size(), pipelines);
  EXPECT_EQ(Resources::PipelineLayout::ms_ActiveRefs.size(), layouts);
  // Timings are keyed by the hash of the whole label, so this text has to match the recorded one
  // character for character.
  EXPECT_EQ(Statistics::ms_CpuTimings.count(Foundation::Name("(Render Pass) Debug Geometry: DebugGeometry").m_Hash), 1u);
  expectCleanShutdown(log);
}
