/*
 * Runs configured render steps as real Vulkan frames and checks the pixels that come out. The
 * fixture writes two JSON configurations into the test directory; each test loads one, drives a
 * few frames through renderFrame(), waits for the GPU and reads the screenshot image back to
 * compare texels with the configured clear colour. The barriers in each configuration form a
 * closed loop, so a frame ends in the layouts the next one starts from. The clustering hook is
 * replaced by a counter during a test and put back at teardown.
 */
#include "TesselRendererSystemRenderStepExecution.h"

#include "TesselRendererRenderConfig.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererScreenshotManager.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererTextureFile.h"
#include "support/TesselRendererSystemVulkanFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace Tessel::Renderer;
using Resources::Ref;

namespace
{
uint32_t g_ClusterCount = 0u;
// Takes the place of the clustering call and drops the set index: the configurations use one
// frustum set, so the number of calls is what matters.
void countClustering(uint8_t)
{
  ++g_ClusterCount;
}

// A configuration whose steps clear "SceneColor" (twice, so that two task steps share the
// frame's timing queries) and copy it into the screenshot image, run as frames on lavapipe
// with validation.
class RenderStepExecutionGpuTest : public Testing::StartedSystemVulkanFixture
{
protected:
  RenderStepExecutionGpuTest() : StartedSystemVulkanFixture("tessel-render-step-execution-gpu") {}

  void setUpOnSystem() override
  {
    Foundation::NameTable::init();
    Resources::Image::initializeResourceType(8u, Resources::ResourceType::kImage);
    Resources::Image::initializeImageType();
    Resources::Buffer::initializeResourceType(8u, Resources::ResourceType::kBuffer);
    Resources::Frustum::initializeResourceType(8u, Resources::ResourceType::kFrustum);
    // The hook is a process-wide pointer. Its old value is kept for the teardown, or later tests
    // would go on calling the counter.
    m_SavedCluster = System::Internal::g_ClusterLightingResources;
    System::Internal::g_ClusterLightingResources = &countClustering;
    g_ClusterCount = 0u;
    Statistics::initVulkan();
    std::filesystem::create_directories(m_Directory.path() / "config");
    // SceneScreenshots has no barrier step here and is used in the layout it starts in, while
    // SceneColor enters and leaves the frame as ShaderReadOnly.
    m_Directory.writeFile("config/steps.renderer_config.json", R"({
      "name": "StepsGpuTest",
      "clearColor": [0.2, 0.4, 0.6, 1.0],
      "images": [
        { "name": "SceneColor", "dimensions": [64, 48], "imageFormat": "R16G16B16A16Float", "initialLayout": "ShaderReadOnly" },
        { "name": "SceneScreenshots", "dimensions": [64, 48], "imageFormat": "B8G8R8A8UNorm", "initialLayout": "ColorAttachment" }
      ],
      "renderSteps": [
        { "type": "SwitchCamera", "cameraName": "ActiveCamera" },
        { "type": "ImageMemoryBarrier", "imageResourceName": "SceneColor", "srcLayout": "ShaderReadOnly", "targetLayout": "ColorAttachment" },
        { "type": "Task", "taskName": "ClearSceneColor" },
        { "type": "Task", "taskName": "ClearSceneColor" },
        { "type": "DMAClear", "imageResourceName": "SceneScreenshots", "clearValue": 0 },
        { "type": "SyncGraphicsToCompute", "queueId": 0 },
        { "type": "Task", "taskName": "BlitSceneColor" },
        { "type": "ImageMemoryBarrier", "imageResourceName": "SceneColor", "srcLayout": "ColorAttachment", "targetLayout": "ShaderReadOnly" }
      ]
    })");
    // Barrier steps in a row, some of one image and one across a queue synchronisation step,
    // which has no effect on the frame's one queue; the tasks after them expect both images in
    // the colour-attachment layout.
    m_Directory.writeFile("config/barriers.renderer_config.json", R"({
      "name": "StepBarriersGpuTest",
      "clearColor": [0.8, 0.4, 0.2, 1.0],
      "images": [
        { "name": "SceneColor", "dimensions": [64, 48], "imageFormat": "R16G16B16A16Float", "storage": true, "initialLayout": "ShaderReadOnly" },
        { "name": "SceneScreenshots", "dimensions": [64, 48], "imageFormat": "B8G8R8A8UNorm", "initialLayout": "ColorAttachment" }
      ],
      "renderSteps": [
        { "type": "SwitchCamera", "cameraName": "ActiveCamera" },
        { "type": "ImageMemoryBarrier", "imageResourceName": "SceneScreenshots", "srcLayout": "ColorAttachment", "targetLayout": "ShaderReadOnly" },
        { "type": "ImageMemoryBarrier", "imageResourceName": "SceneColor", "srcLayout": "ShaderReadOnly", "targetLayout": "General" },
        { "type": "SyncGraphicsToCompute", "queueId": 0 },
        { "type": "ImageMemoryBarrier", "imageResourceName": "SceneColor", "srcLayout": "General", "targetLayout": "ColorAttachment" },
        { "type": "ImageMemoryBarrier", "imageResourceName": "SceneScreenshots", "srcLayout": "ShaderReadOnly", "targetLayout": "ColorAttachment" },
        { "type": "Task", "taskName": "ClearSceneColor" },
        { "type": "Task", "taskName": "BlitSceneColor" },
        { "type": "ImageMemoryBarrier", "imageResourceName": "SceneColor", "srcLayout": "ColorAttachment", "targetLayout": "ShaderReadOnly" }
      ]
    })");
  }

  void tearDownOnSystem() override
  {
    // The wait comes first because images must not be destroyed while a submitted frame still uses
    // them. The statistics go down last, after the frames that write their timing queries have
    // finished.
    SystemVulkan::waitForAllFrames();
    System::unloadRendererConfig();
    System::Internal::g_ClusterLightingResources = m_SavedCluster;
    destroyCreatedImages();
    Statistics::shutdownVulkan();
  }

  // One frame as the frame driver runs it: the queued initial layouts, then the steps.
  void renderFrame()
  {
    SystemVulkan::waitForFrame();
    // The order matters: results are read before the reset discards them, and Vulkan requires a
    // query to be reset before the steps can write its timestamp again.
    Statistics::readGpuTimestampResults();
    Statistics::resetGpuTimestampQueries();
    const VkCommandBuffer commandBuffer = Vulkan::getCurrentCommandBuffer();
    // These run ahead of the steps because the first barrier of an image names its initial layout
    // as the source, for SceneColor ShaderReadOnly.
    for (const InitialImageLayout& transition : System::ms_InitialImageLayouts)
      System::insertImageMemoryBarrier(commandBuffer, transition.imageRef, transition.sourceLayout, transition.targetLayout);
    // Emptied so that later frames do not repeat the transitions; by then the images are in the
    // layouts the previous frame's steps left.
    System::ms_InitialImageLayouts.clear();
    System::executeRenderSteps(1.0f / 60.0f);
    endFrame();
  }

  void (*m_SavedCluster)(uint8_t) = nullptr;
};
} // namespace

TEST_F(RenderStepExecutionGpuTest, ClearedSceneColorReachesTheScreenshotImage)
{
  System::loadRendererConfig("steps.renderer_config.json");
  ASSERT_EQ(System::ms_ConfigImages.size(), 2u);
  ASSERT_EQ(System::ms_RenderSteps.size(), 8u) << "both built-in tasks are known to the parser";
  EXPECT_EQ(System::getConfiguredClearColor(), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));

  for (uint32_t frame = 0u; frame < 3u; ++frame)
    renderFrame();
  SystemVulkan::waitForAllFrames();
  // Each frame has one SwitchCamera, which names the set that is already current, so 3 frames give
  // 3 calls. Clustering at the switch as well as at the start would give 6.
  EXPECT_EQ(g_ClusterCount, 3u) << "once per frame for the one frustum set";
  // The task steps share one timing entry, whose queries are written once per frame.
  EXPECT_NE(Statistics::ms_GpuTimingEntries.size(), 0u);

  const Ref screenshots = Resources::Image::findByName(Foundation::Name("SceneScreenshots"));
  ASSERT_TRUE(screenshots.isValid());
  // The unique_ptr owns the texture, so it is freed even when one of the ASSERTs below leaves the
  // test early.
  std::unique_ptr<Textures::Texture> texture(ScreenshotManager::readBackImage(screenshots, false));
  ASSERT_NE(texture, nullptr);
  ASSERT_EQ(texture->size(), 64u * 48u * 4u);
  // Stored blue first, as the screenshot writer expects.
  const uint8_t expected[4] = {153u, 102u, 51u, 255u};
  // The clear colour 0.2, 0.4, 0.6, 1.0 times 255 is 51, 102, 153, 255, and the image format puts
  // blue first. The texels are the first, 1536 + 7 = 1543 (row 24, column 7) and the last, 3071. A
  // difference of 1 allows for rounding from 16-bit float to 8-bit.
  for (const size_t texel : {size_t(0u), size_t(64u * 48u / 2u + 7u), size_t(64u * 48u - 1u)})
    for (uint32_t channel = 0u; channel < 4u; ++channel)
      EXPECT_NEAR(int(texture->data()[texel * 4u + channel]), int(expected[channel]), 1) << texel << " " << channel;
}

TEST_F(RenderStepExecutionGpuTest, BarrierStepsInARowLeaveEachImageInItsLastLayout)
{
  System::loadRendererConfig("barriers.renderer_config.json");
  ASSERT_EQ(System::ms_RenderSteps.size(), 9u);
  // The second frame starts from the layouts the first one left, so a loop of barriers that does
  // not close shows up here.
  for (uint32_t frame = 0u; frame < 2u; ++frame)
    renderFrame();
  SystemVulkan::waitForAllFrames();
  // A barrier with the wrong old layout need not change any pixel, so the validation messages are
  // checked besides the colours.
  EXPECT_EQ(validationMessages(), 0u) << "every transition started from the layout the step before left";

  const Ref screenshots = Resources::Image::findByName(Foundation::Name("SceneScreenshots"));
  ASSERT_TRUE(screenshots.isValid());
  std::unique_ptr<Textures::Texture> texture(ScreenshotManager::readBackImage(screenshots, false));
  ASSERT_NE(texture, nullptr);
  ASSERT_EQ(texture->size(), 64u * 48u * 4u);
  // 0.8, 0.4, 0.2 times 255 is 204, 102, 51, here with blue first. The colour differs from the
  // other configuration's, so its pixels would not pass for these.
  const uint8_t expected[4] = {51u, 102u, 204u, 255u};
  for (const size_t texel : {size_t(0u), size_t(64u * 48u - 1u)})
    for (uint32_t channel = 0u; channel < 4u; ++channel)
      EXPECT_NEAR(int(texture->data()[texel * 4u + channel]), int(expected[channel]), 1) << texel << " " << channel;
}
