/*
 * Runs a video capture end to end on a live Vulkan system and checks the resulting file. The
 * fixture registers a stand-alone blit pass and a capture image, then starts the capture manager.
 * The test starts a capture and, for each frame, reads back earlier copies, clears the image to a
 * new colour and records the next copy. Stopping the capture closes the sequence, after which the
 * file is opened to check its size and frame count. The blit pass's flag byte is shared between
 * manager and test, which shows when the pass is switched on and off.
 */
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererVideoCaptureManager.h"
#include "support/TesselRendererGpuReadback.h"
#include "support/TesselRendererSystemVulkanFixture.h"
#include "support/TesselRendererVideoCaptureReader.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tessel::Renderer;
using Resources::Image;
using Resources::Ref;
using Resources::RefList;
namespace ImageFlags = Resources::ImageFlags;

namespace
{
// Lives at namespace scope because passFlags hands out a reference to it, which has to stay valid
// after the callback returns. It starts inactive, so a cleared bit later proves that starting the
// capture enabled the pass.
uint8_t g_BlitFlags = kRenderPassInactive;

// The render process's blit pass and capture image on a running Vulkan system.
class VideoCaptureGpuTest : public Testing::StartedSystemVulkanFixture
{
protected:
  VideoCaptureGpuTest() : StartedSystemVulkanFixture("render13-videogpu") {}

  void setUpOnSystem() override
  {
    Image::initializeResourceType(4u, Resources::ResourceType::kImage);
    Resources::Buffer::initializeResourceType(4u, Resources::ResourceType::kBuffer);

    // The registries are static and outlive the fixture, so copies are taken before anything is
    // appended and put back in tearDownOnSystem.
    m_SavedTypes = System::ms_RenderPassTypeRegistry;
    m_SavedInstances = System::ms_RenderPassEntries;
    RenderPassTypeDescriptor type;
    type.name = Foundation::Name("GenericFullscreen").m_Hash;
    type.passFlags = [](Ref) -> uint8_t& { return g_BlitFlags; };
    System::ms_RenderPassTypeRegistry.push_back(type);
    RenderPassEntry instance;
    // Has to follow the push_back above: the index refers to the type just appended, wherever it
    // landed.
    instance.typeIndex = uint16_t(System::ms_RenderPassTypeRegistry.size() - 1u);
    instance.name = Foundation::Name("BlitVideoCapturing").m_Hash;
    System::ms_RenderPassEntries.push_back(instance);
    m_Image = Image::createResource(Foundation::Name("SceneVideoCapturing"),
                                    glm::uvec3(VideoCaptureManager::kCaptureWidth, VideoCaptureManager::kCaptureHeight, 1u));
    // The description is filled in before createInternalResources builds the Vulkan image from it.
    SOA_RES(Image, descSource, m_Image) = uint8_t(Resources::ImageSourceType::kRenderTarget);
    SOA_RES(Image, descFlags, m_Image) = ImageFlags::kAttachment | ImageFlags::kSampled;
    RefList images(1u, m_Image);
    Image::createInternalResources(images);
    VideoCaptureManager::init();
  }

  void tearDownOnSystem() override
  {
    // Vulkan forbids destroying resources that pending command buffers still use, so the GPU has
    // to finish before the manager and the image go away.
    SystemVulkan::waitForAllFrames();
    VideoCaptureManager::shutdown();
    RefList images(1u, m_Image);
    Image::destroyInternalResources(images);
    System::ms_RenderPassTypeRegistry = m_SavedTypes;
    System::ms_RenderPassEntries = m_SavedInstances;
  }

  // The scene: the capture image cleared to a colour that changes per frame, left as an attachment.
  void recordScene(float p_Red)
  {
    const VkCommandBuffer commandBuffer = Vulkan::getCurrentCommandBuffer();
    const VkImage image = SOA_RES(Image, vkImage, m_Image);
    // The old layout is UNDEFINED because the previous contents may be discarded: the clear
    // overwrites the whole image. Waiting on transfer reads keeps the clear from overtaking an
    // earlier copy out of the image.
    Testing::recordImageTransition(commandBuffer, image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_READ_BIT,
                                   VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT);
    VkClearColorValue colour = {};
    colour.float32[0] = p_Red;
    colour.float32[3] = 1.0f;
    const VkImageSubresourceRange range = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 1u, 0u, 1u};
    vkCmdClearColorImage(commandBuffer, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &colour, 1u, &range);
    // Makes the clear's write visible to the colour attachment stage and leaves the layout a real
    // render pass would leave.
    Testing::recordImageTransition(commandBuffer, image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                   VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT,
                                   VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT);
  }

  Ref m_Image;
  Foundation::Vector<RenderPassTypeDescriptor> m_SavedTypes;
  Foundation::Vector<RenderPassEntry> m_SavedInstances;
};
} // namespace

TEST_F(VideoCaptureGpuTest, FramesCopiedFromTheCaptureImageReachTheFile)
{
  VideoCaptureManager::VideoCaptureSettings settings;
  settings.target = "capture.mp4";
  settings.preset = "ultrafast";
  settings.frameRate = 30;
  VideoCaptureManager::startCapturing(settings);
  ASSERT_TRUE(VideoCaptureManager::isCapturing());
  EXPECT_EQ(g_BlitFlags & kRenderPassInactive, 0u);
  // A second start must leave the running capture alone and log exactly one warning.
  VideoCaptureManager::startCapturing(settings);
  EXPECT_EQ(m_Log.count("Capturing already in progress, ignoring...", Logging::kWarning), 1u);

  constexpr uint32_t kFrames = 8u;
  for (uint32_t frame = 0u; frame < kFrames; ++frame)
  {
    SystemVulkan::waitForFrame();
    // The step is 5% longer than a frame at 30 fps, so each call covers a full frame interval. The
    // surplus over eight calls is 0.4 of a frame, too little to add up to an extra one.
    VideoCaptureManager::readBack(1.05f / 30.0f);
    recordScene(float(frame) / float(kFrames));
    VideoCaptureManager::captureFrame();
    endFrame();
  }
  // The last two copies are still in flight when the capture stops: they are not encoded.
  VideoCaptureManager::stopCapturing();
  EXPECT_EQ(g_BlitFlags & kRenderPassInactive, kRenderPassInactive);
  // The count of one below also shows that the first stop, which ended a real capture, did not log
  // this warning.
  VideoCaptureManager::stopCapturing();
  EXPECT_EQ(m_Log.count("No capturing in progress, ignoring...", Logging::kWarning), 1u);

  const Testing::CaptureReadBack capture = Testing::readVideoCapture((m_Directory.path() / "video_captures" / "capture.mp4").string());
  EXPECT_EQ(capture.width, int(VideoCaptureManager::kCaptureWidth));
  EXPECT_EQ(capture.height, int(VideoCaptureManager::kCaptureHeight));
  // A copy is read back two frames after it was recorded: frame 0 at frame 2, and frame 5 at frame
  // 7, the last pass of the loop. Frames 6 and 7 are dropped, which leaves 6 of the 8.
  EXPECT_EQ(capture.frames, kFrames - 2u);
}
