// Faults of single passes, on lavapipe with validation: the temporal sharpening that cannot run
// hands on the resolved image, the history reset holds both its images, a pass asking for a
// third queue is reported once, configuration reloads keep the eye adaptation's static read-back,
// debug lines and triangles queued between frames wait for a free region, and the renderer host
// runs at back buffers of a few pixels, and the polygon-complexity depth prepass clears nothing
// while its view is off. The renderer works in a temporary copy of the data; it
// starts once per process, and ctest runs each test on its own.

#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererDebugLineMemory.h"
#include "TesselRendererRenderPassDebugGeometry.h"
#include "TesselRendererFoundationDirectoryWatcher.h"
#include "TesselRendererImageFile.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderPassTemporalAA.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererShaderDebugPrint.h"
#include "TesselRendererUniformManager.h"
#include "support/TesselProcessRun.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererVulkanState.h"
#include "support/TesselRendererDebugPassSceneTest.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace Tessel::Renderer;
using Resources::Ref;

namespace
{
using TaaPool = RenderPasses::TemporalAA;

class PassFaultGpuTest : public Testing::DebugPassSceneTest
{
protected:
  PassFaultGpuTest() : DebugPassSceneTest("tessel-pass-fault") {}

  static bool startScene()
  {
    if (!start())
      return false;
    // Tests that rewrite the configuration reload on their own, never through the watcher.
    Foundation::DirectoryWatcher::unwatchDirectory(Foundation::Name("ConfigFiles"));
    buildScene();
    return true;
  }

  static Ref taaPass()
  {
    const RenderPassEntry* entry = System::findRenderPassInstance("TemporalAA", "TemporalAA");
    return entry != nullptr ? entry->ref : Ref();
  }

  static Ref boundAt(const Resources::ResourceBindings& p_Bindings, uint8_t p_Binding)
  {
    for (const Resources::BoundResource& bound : p_Bindings)
      if (bound.binding == p_Binding)
        return bound.resourceRef;
    return Ref();
  }

  // The red channel of every texel of an RGBA16F image read in p_Layout.
  static std::vector<float> redChannel(Ref p_Image, VkImageLayout p_Layout)
  {
    const std::vector<uint8_t> bytes = Testing::readSystemImageLayer(p_Image, VK_IMAGE_ASPECT_COLOR_BIT, 0u, p_Layout, 8u);
    std::vector<float> red;
    for (size_t i = 0u; i + 8u <= bytes.size(); i += 8u)
    {
      uint16_t half = 0u;
      memcpy(&half, bytes.data() + i, sizeof(half));
      red.push_back(glm::unpackHalf1x16(half));
    }
    return red;
  }
};

// The resolve keeps negative colour out of the history; a scene filled with one shows whether
// "SceneHDR" ends a frame unresolved when the sharpening finds no per-instance memory.
TEST_F(PassFaultGpuTest, ASharpeningWithoutMemoryHandsOnTheResolvedHistory)
{
  m_Directory.writeFile("config/simple.render_steps.json", R"([
  { "type": "ImageMemoryBarrier", "imageResourceName": "SceneHDR", "srcLayout": "ColorAttachment", "targetLayout": "ShaderReadOnly" },
  { "type": "ImageMemoryBarrier", "imageResourceName": "GBufferMotionVectors", "srcLayout": "ColorAttachment", "targetLayout": "ShaderReadOnly" },
  { "type": "RenderPassTemporalAA", "name": "TemporalAA", "outputs": [["SceneHDR"]] },
  { "type": "ImageMemoryBarrier", "imageResourceName": "GBufferMotionVectors", "srcLayout": "ShaderReadOnly", "targetLayout": "ColorAttachment" }
])");
  Testing::LogCapture log;
  if (!startScene())
    GTEST_SKIP() << "no Vulkan device";
  Settings::setTemporalAAEnabled(true);
  renderFrames(1u);
  const Ref taa = taaPass();
  ASSERT_TRUE(TaaPool::checkRef(taa));
  const Ref scene = Resources::Image::findByName(Foundation::Name("SceneHDR"));
  const VkClearColorValue negative = {{-4.0f, 2.0f, 8.0f, 1.0f}};
  struct Case
  {
    const char* name;
    bool cas;
  };
  for (const Case& c : {Case{"fullscreen sharpening", false}, Case{"compute sharpening", true}})
  {
    Settings::setCasEnabled(c.cas);
    ASSERT_TRUE(Testing::fillSystemImage(scene, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, negative));
    // Room for the resolve's block alone: the sharpening that follows finds none.
    Memory::AtomicLinearAllocator& allocator =
        UniformManager::ms_PerInstanceAllocators[System::ms_FrameBufferIndex % System::ms_MultiBufferingBufferCount];
    const uint32_t capacity = allocator.m_Capacity;
    allocator.m_Capacity = 256u;
    const uint32_t p = TaaPool::lookup(TaaPool::ms_Data.frameIndex, taa) & 1u;
    log.clear();
    renderFrames(1u);
    allocator.m_Capacity = capacity;
    EXPECT_GE(log.count("failed to allocate memory"), 1u) << c.name;

    const std::vector<float> sceneRed = redChannel(scene, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    const Ref history = TaaPool::lookup(TaaPool::ms_Data.historyImageRefs, taa).refs[p];
    const std::vector<float> historyRed = redChannel(history, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    ASSERT_EQ(sceneRed.size(), size_t(kSceneWidth) * kSceneHeight) << c.name;
    ASSERT_EQ(historyRed.size(), sceneRed.size()) << c.name;
    size_t unresolved = 0u;
    for (size_t i = 0u; i < sceneRed.size(); ++i)
      if (sceneRed[i] < 0.0f || sceneRed[i] != historyRed[i])
        ++unresolved;
    EXPECT_EQ(unresolved, 0u) << c.name;
  }
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  System::shutdown();
}

// The reset commands bind the scene as "inputSampler" (0) and history p as "outputTex" (1); the
// shipped copy program declares both, and besides them only the debug buffer it may print into.
TEST_F(PassFaultGpuTest, TheHistoryResetCommandsHoldTheSceneAndTheirHistory)
{
  Testing::LogCapture log;
  if (!startScene())
    GTEST_SKIP() << "no Vulkan device";
  const Ref taa = taaPass();
  ASSERT_TRUE(TaaPool::checkRef(taa));
  const Ref scene = Resources::Image::findByName(Foundation::Name("SceneHDR"));
  const Resources::RefPair history = TaaPool::lookup(TaaPool::ms_Data.historyImageRefs, taa);
  const Resources::RefPair reset = TaaPool::lookup(TaaPool::ms_Data.resetComputeCommandRefs, taa);
  for (uint32_t p = 0u; p < 2u; ++p)
  {
    ASSERT_TRUE(Resources::ComputeCommand::isAlive(reset.refs[p]));
    const Resources::ResourceBindings& bound = SOA_RES(Resources::ComputeCommand, descBoundResources, reset.refs[p]);
    EXPECT_EQ(bound.size(), 3u) << "parity " << p;
    EXPECT_EQ(boundAt(bound, 0u), scene) << "parity " << p;
    EXPECT_EQ(boundAt(bound, 1u), history.refs[p]) << "parity " << p;
    EXPECT_EQ(boundAt(bound, uint8_t(DebugPrint::kFirstBinding + uint32_t(Resources::GpuProgramType::kCompute))),
              BufferPoolManager::ms_DebugBuffer)
        << "parity " << p;
  }
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  System::shutdown();
}

// One queue records everything here: a pass asking for a third says so once, not every frame,
// and still draws into the frame's command buffer. The same run has the particle shadow pass
// linked to no Shadows pass: it has nothing to draw into and says so, in its check's own words,
// every frame it is asked to draw.
TEST_F(PassFaultGpuTest, AThirdQueueIsReportedOncePerPass)
{
  std::string steps = readText(m_Directory.path() / "config" / "simple.render_steps.json");
  const std::string lighting = "{ \"type\": \"RenderPassLighting\", \"name\": \"Lighting\",";
  const size_t insertAt = steps.find(lighting);
  ASSERT_NE(insertAt, std::string::npos);
  steps.insert(insertAt + lighting.size(), " \"favorAsyncQueue\": true, \"queueId\": 2,");
  const std::string shadowLink = "\"shadowRenderPassName\": \"Shadows\",";
  const size_t linkAt = steps.find(shadowLink);
  ASSERT_NE(linkAt, std::string::npos) << "the particle shadow pass links the Shadows pass";
  steps.erase(linkAt, shadowLink.size());
  m_Directory.writeFile("config/simple.render_steps.json", steps);
  Testing::LogCapture log;
  if (!startScene())
    GTEST_SKIP() << "no Vulkan device";
  renderFrames(4u);
  EXPECT_EQ(log.count("Unknown queue id"), 1u);
  EXPECT_EQ(log.count("ASSERT HIT: 'shadowPassRef.isValid()'"), 4u);
  SceneImage image;
  ASSERT_TRUE(readSceneColor(image));
  EXPECT_GT(glm::length(at(image, glm::ivec2(project(glm::vec3(400.0f, 0.0f, 400.0f))))), 0.05f) << "the lit ground";
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  System::shutdown();
}

// The read-back of the adapted exposure is static memory: reloads keep it alive and take it up
// again instead of freeing it (with a warning) and making another.
TEST_F(PassFaultGpuTest, ReloadsKeepTheEyeAdaptationReadBack)
{
  m_Directory.writeFile("config/simple.render_steps.json", R"([
  { "type": "RenderPassEyeAdaptation", "name": "EyeAdaptation" }
])");
  Testing::LogCapture log;
  if (!startScene())
    GTEST_SKIP() << "no Vulkan device";
  renderFrames(1u);
  const Ref readBack = Resources::Buffer::findByName(Foundation::Name("EyeAdaptationReadback"));
  ASSERT_TRUE(Resources::Buffer::isAlive(readBack));
  const size_t buffers = Resources::Buffer::ms_ActiveRefs.size();
  for (int reload = 0; reload < 20; ++reload)
  {
    ASSERT_TRUE(System::loadRendererConfig("simple.renderer_config.json"));
    renderFrames(1u);
  }
  EXPECT_EQ(log.count("Trying to free *static* buffer"), 0u);
  EXPECT_EQ(Resources::Buffer::ms_ActiveRefs.size(), buffers);
  EXPECT_EQ(Resources::Buffer::findByName(Foundation::Name("EyeAdaptationReadback")), readBack);
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  System::shutdown();
}

// With the polygon-complexity view off, its depth prepass still clears its depth image in every
// frame: a depth written into it after the first frames is gone in the next, the image holds the
// pass's clear value 0.
TEST_F(PassFaultGpuTest, ASwitchedOffDepthPrepassClearsItsDepthEveryFrame)
{
  Testing::LogCapture log;
  if (!startScene())
    GTEST_SKIP() << "no Vulkan device";
  renderFrames(2u);
  const Ref depth = Resources::Image::findByName(Foundation::Name("PolygonComplexityDepth"));
  ASSERT_TRUE(Resources::Image::isAlive(depth));
  uint8_t* flags = System::findRenderPassFlags("GenericMesh", "ZPrepassPolygon");
  ASSERT_NE(flags, nullptr);
  ASSERT_NE(*flags & kRenderPassInactive, 0u);

  // Between frames the image rests as a depth attachment, where the render steps expect it.
  const uint16_t entry = Vulkan::allocatePrimaryCommandBuffer(true);
  ASSERT_TRUE(Vulkan::beginPrimaryCommandBuffer(entry));
  const VkCommandBuffer commandBuffer = Vulkan::commandBuffers[entry].vkCommandBuffer;
  VkImageMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  barrier.srcAccessMask = VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
  barrier.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  barrier.oldLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
  barrier.newLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = SOA_RES(Resources::Image, vkImage, depth);
  barrier.subresourceRange = {VK_IMAGE_ASPECT_DEPTH_BIT, 0u, 1u, 0u, 1u};
  vkCmdPipelineBarrier(commandBuffer, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 0u, nullptr, 0u,
                       nullptr, 1u, &barrier);
  const VkClearDepthStencilValue written = {0.75f, 0u};
  vkCmdClearDepthStencilImage(commandBuffer, barrier.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &written, 1u,
                              &barrier.subresourceRange);
  barrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  barrier.dstAccessMask = VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
  barrier.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
  barrier.newLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
  vkCmdPipelineBarrier(commandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0u, 0u, nullptr, 0u,
                       nullptr, 1u, &barrier);
  Vulkan::endPrimaryCommandBuffer(entry);
  Vulkan::submitAndWait(entry, true);
  Vulkan::releasePrimaryCommandBuffer(entry);

  renderFrames(3u);
  const std::vector<uint8_t> bytes =
      Testing::readSystemImageLayer(depth, VK_IMAGE_ASPECT_DEPTH_BIT, 0u, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, 4u);
  ASSERT_EQ(bytes.size(), size_t(kSceneWidth) * kSceneHeight * 4u);
  size_t cleared = 0u;
  for (size_t i = 0u; i < bytes.size(); i += 4u)
  {
    float value = 1.0f;
    memcpy(&value, bytes.data() + i, sizeof(value));
    cleared += value == 0.0f ? 1u : 0u;
  }
  EXPECT_EQ(cleared, size_t(kSceneWidth) * kSceneHeight);
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  System::shutdown();
}

// Lines and triangles queued between two frames (after one's submission, before the next one's
// wait) find both regions of their buffers read by frames in flight: nothing is written into
// them then, and what was queued is drawn by the next frame.
TEST_F(PassFaultGpuTest, LinesAndTrianglesQueuedBetweenFramesWaitForAFreeRegion)
{
  m_Directory.writeFile("config/simple.render_steps.json", R"([
  { "type": "SwitchCamera", "cameraName": "ActiveCamera" },
  { "type": "ImageMemoryBarrier", "imageResourceName": "SceneColor", "srcLayout": "ShaderReadOnly", "targetLayout": "ColorAttachment" },
  { "type": "RenderPassDebugGeometry", "name": "DebugGeometry", "uniformDataPerViewVertex": "MeshPerView",
    "outputs": [["SceneColor", [0.0, 0.0, 0.0, 0.0]], ["GBufferDepth", [0.0]]] },
  { "type": "RenderPassDebugLine", "name": "DebugLine", "flags": 1, "uniformDataPerViewVertex": "MeshPerView",
    "outputs": [["SceneColor"], ["GBufferDepth"]] },
  { "type": "ImageMemoryBarrier", "imageResourceName": "SceneColor", "srcLayout": "ColorAttachment", "targetLayout": "ShaderReadOnly" }
])");
  Testing::LogCapture log;
  if (!startScene())
    GTEST_SKIP() << "no Vulkan device";
  using LinePool = RenderPasses::PassPool<RenderPasses::DebugLineData>;
  using GeometryPool = RenderPasses::PassPool<RenderPasses::DebugGeometryData>;
  const RenderPassEntry* lineEntry = System::findRenderPassInstance("DebugLine", "DebugLine");
  const RenderPassEntry* geometryEntry = System::findRenderPassInstance("DebugGeometry", "DebugGeometry");
  ASSERT_NE(lineEntry, nullptr);
  ASSERT_NE(geometryEntry, nullptr);
  const Ref linePass = lineEntry->ref;
  const Ref geometryPass = geometryEntry->ref;
  const uint8_t* lines = reinterpret_cast<const uint8_t*>(LinePool::lookup(LinePool::ms_Data.lineVertexBufferMemory, linePass));
  const uint8_t* triangles = GeometryPool::lookup(GeometryPool::ms_Data.batchMappedMemory, geometryPass)[0];
  ASSERT_NE(lines, nullptr);
  ASSERT_NE(triangles, nullptr);
  constexpr size_t kLineRegion = size_t(RenderPasses::DebugLine::kMaxLineVertices) * sizeof(RenderPasses::DebugLine::LineVertex);
  const size_t triangleRegion = RenderPasses::DebugGeometry::kBatchRegionSize;
  // The start of both regions of both buffers: where a batch's first vertices go.
  const auto regionStarts = [&]() {
    std::vector<uint8_t> bytes;
    for (const uint8_t* region : {lines, lines + kLineRegion, triangles, triangles + triangleRegion})
      bytes.insert(bytes.end(), region, region + 96u);
    return bytes;
  };
  size_t writtenInFlight = 0u;
  for (uint32_t frame = 0u; frame < 202u; ++frame)
  {
    const std::vector<uint8_t> before = regionStarts();
    const float x = float(frame % 50u) * 10.0f;
    RenderPasses::DebugLine::addLine(linePass, glm::vec3(x, 1.0f, 0.0f), 0xFF00FF00u, glm::vec3(x, 300.0f, 0.0f), 0xFF00FF00u);
    RenderPasses::DebugGeometry::drawTriangle(geometryPass, glm::vec3(x, 0.0f, 0.0f), glm::vec3(x + 100.0f, 0.0f, 0.0f),
                                              glm::vec3(x, 0.0f, 100.0f), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), 0u);
    // From the third frame on both regions have been drawn by frames that may still run.
    if (frame >= 2u && regionStarts() != before)
      ++writtenInFlight;
    EXPECT_EQ(RenderPasses::DebugLine::lineVertexCount(linePass), 2u);
    EXPECT_EQ(RenderPasses::DebugLine::lineVertexBufferMemory(linePass)[0].position, glm::vec3(x, 1.0f, 0.0f));
    System::renderFrame(kSceneFrameTime, 1.0f);
  }
  SystemVulkan::waitForAllFrames();
  EXPECT_EQ(writtenInFlight, 0u);
  // The held vertices reached a region before the last frame drew it.
  const uint8_t region = LinePool::lookup(LinePool::ms_Data.lineRegion, linePass);
  const float lastX = float(201u % 50u) * 10.0f;
  glm::vec3 drawn;
  memcpy(&drawn, lines + size_t(region) * kLineRegion, sizeof(drawn));
  EXPECT_EQ(drawn, glm::vec3(lastX, 1.0f, 0.0f));
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  System::shutdown();
}

// The renderer host at back buffers of one to a few pixels: every derived image keeps a texel,
// the run ends normally and writes its screenshot.
TEST(PassFaultHostTest, SmallBackBuffersRunToTheirScreenshot)
{
  if (!std::filesystem::exists("/usr/share/vulkan/icd.d/lvp_icd.json") && getenv("VK_ICD_FILENAMES") == nullptr)
    GTEST_SKIP() << "no Vulkan device";
  Testing::TemporaryDirectory data("tessel-small-backbuffer-data");
  Testing::TemporaryDirectory shots("tessel-small-backbuffer-shots");
  ASSERT_TRUE(data.copyRendererDataOfWorkingDirectory()) << "run from the data directory";
  struct Case
  {
    int32_t width;
    int32_t height;
  };
  for (const Case& c : {Case{1, 1}, Case{3, 3}})
  {
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::filesystem::path file = shots.path() / ("small_" + size + ".png");
    const Tessel::Testing::ProcessRun run = Tessel::Testing::runProcess(
        "TESSEL_HEADLESS=1 '" TESSEL_RENDERER_HOST "' --headless --size " + size + " --frames 3 --data '" +
        data.path().string() + "' --screenshot '" + file.string() + "' 2>&1");
    EXPECT_EQ(run.status, 0) << size << "\n" << run.output.substr(0u, 6000u);
    EXPECT_EQ(run.output.find("Vulkan Debug Layer"), std::string::npos) << size << "\n" << run.output.substr(0u, 6000u);
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* pixels = Foundation::loadImageFileRGBA8(file.c_str(), width, height);
    EXPECT_NE(pixels, nullptr) << size;
    EXPECT_EQ(width, c.width) << size;
    EXPECT_EQ(height, c.height) << size;
    free(pixels);
  }
}
} // namespace
