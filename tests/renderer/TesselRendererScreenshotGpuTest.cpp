/*
 * Checks the screenshot path on a real Vulkan device by comparing written files with images whose
 * contents are known in advance. A test creates the scene targets, clears them on the GPU through
 * renderScene, asks ScreenshotManager for a screenshot, waits for the pending writes and then
 * reads the PNG, JPEG or DDS file back. The order matters: the clear has to be finished before the
 * request, and the files are complete only after waitForPendingWrites. One further test needs no
 * device and checks the depth formula alone.
 */
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererImageFile.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererScreenshotManager.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererTextureFile.h"
#include "support/TesselRendererGpuReadback.h"
#include "support/TesselRendererSystemVulkanFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Resources::Image;
using Resources::Ref;
using Resources::RefList;
namespace ImageFlags = Resources::ImageFlags;

namespace
{
// Width and height differ, so swapped dimensions would show up in the size checks. An RGBA8
// read-back of this size holds 8 * 4 * 4 = 128 bytes.
constexpr uint32_t kWidth = 8u;
constexpr uint32_t kHeight = 4u;
constexpr float kNear = 0.1f;
constexpr float kFar = 100.0f;
// Chosen between the two ends so that raw and linear depth differ clearly: with the planes above,
// 0.25 becomes 0.1 * 100 / (99.9 * 0.25 + 0.1), about 0.399.
constexpr float kClearDepth = 0.25f;

// Adds the resource pools, the screenshot manager and helpers for filling and reading images to
// the started Vulkan system. The pools are small: eight images, eight buffers and two cameras have
// to be enough for a test.
class ScreenshotGpuTest : public Testing::StartedSystemVulkanFixture
{
protected:
  ScreenshotGpuTest() : StartedSystemVulkanFixture("render13-shot") {}

  // The pools have to exist before a test creates an image or a camera. The buffer pool is needed
  // although no test creates a buffer itself, because the screenshot's read-back goes through
  // Buffer resources.
  void setUpOnSystem() override
  {
    Image::initializeResourceType(8u, Resources::ResourceType::kImage);
    Image::initializeImageType();
    Resources::Buffer::initializeResourceType(8u, Resources::ResourceType::kBuffer);
    Resources::Camera::initializeResourceType(2u, Resources::ResourceType::kCamera);
    ScreenshotManager::init();
  }

  void tearDownOnSystem() override
  {
    // The other requests render no frames: the images are read back as the test left them.
    ScreenshotManager::ms_RenderFrameFunction = nullptr;
    // Pending writes are finished before the manager is shut down and the images they were taken
    // from are destroyed.
    ScreenshotManager::waitForPendingWrites();
    ScreenshotManager::shutdown();
    destroyCreatedImages();
  }

  // Creates a single-layer image that can be used as an attachment and be sampled. The descriptor
  // fields are filled in between the two creation calls, because createInternalResources builds
  // the Vulkan image from them.
  Ref createTarget(const char* p_Name, Format p_Format, glm::uvec2 p_Size = glm::uvec2(kWidth, kHeight))
  {
    const Ref ref = Image::createResource(Foundation::Name(p_Name), glm::uvec3(p_Size, 1u));
    SOA_RES(Image, descSource, ref) = uint8_t(Resources::ImageSourceType::kRenderTarget);
    SOA_RES(Image, descFormat, ref) = uint8_t(p_Format);
    SOA_RES(Image, descFlags, ref) = ImageFlags::kAttachment | ImageFlags::kSampled;
    RefList refs(1u, ref);
    Image::createInternalResources(refs);
    return ref;
  }

  // What the blit and the scene passes leave: red 200, green 100, blue 50 (stored blue first)
  // and the depth, in their attachment layouts.
  void renderScene(Ref p_Colour, Ref p_Depth)
  {
    // Records both clears into one command buffer and blocks until the GPU has run it. An ASSERT
    // in this helper leaves the helper but not the calling test, which then carries on with
    // uncleared images.
    const uint16_t entry = CommandBufferManagerVulkan::allocatePrimaryCommandBuffer(DeviceQueueHint::kGraphicsAndCompute);
    ASSERT_NE(entry, CommandBufferManagerVulkan::kInvalidEntry);
    CommandBufferManagerVulkan::beginPrimaryCommandBuffer(entry);
    const VkCommandBuffer commandBuffer = CommandBufferManagerVulkan::getCommandBuffer(entry);
    clear(commandBuffer, SOA_RES(Image, vkImage, p_Colour), VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    // Passing a default Ref as depth means a scene without depth; the colour image is then cleared
    // alone.
    if (p_Depth.isValid())
      clear(commandBuffer, SOA_RES(Image, vkImage, p_Depth), VK_IMAGE_ASPECT_DEPTH_BIT, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL);
    CommandBufferManagerVulkan::endPrimaryCommandBuffer(entry);
    // EXPECT rather than ASSERT, so the command buffer is still released when the submission
    // fails.
    EXPECT_TRUE(CommandBufferManagerVulkan::submitAndWait(entry, DeviceQueueHint::kGraphicsAndCompute));
    CommandBufferManagerVulkan::releaseCommandBuffer(entry);
  }

  // Takes an image from any layout to p_FinalLayout with known contents: transition to transfer
  // destination, clear, transition to the attachment layout. Starting from UNDEFINED discards the
  // old contents, which is fine as the whole image is overwritten, and lets the same image be
  // cleared again after a screenshot has used it.
  static void clear(VkCommandBuffer p_CommandBuffer, VkImage p_Image, VkImageAspectFlags p_Aspect, VkImageLayout p_FinalLayout)
  {
    Testing::recordImageTransition(p_CommandBuffer, p_Image, p_Aspect, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                   VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0u, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT);
    // The first mip level and the first array layer, which is all that createTarget's images are
    // cleared for.
    const VkImageSubresourceRange range = {p_Aspect, 0u, 1u, 0u, 1u};
    if (p_Aspect == VK_IMAGE_ASPECT_COLOR_BIT)
    {
      // Clear values are given in red, green, blue, alpha order whatever the format. For a
      // B8G8R8A8 image, 200/255, 100/255, 50/255 and 1 end up as the bytes 50, 100, 200, 255.
      VkClearColorValue colour = {};
      colour.float32[0] = 200.0f / 255.0f;
      colour.float32[1] = 100.0f / 255.0f;
      colour.float32[2] = 50.0f / 255.0f;
      colour.float32[3] = 1.0f;
      vkCmdClearColorImage(p_CommandBuffer, p_Image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &colour, 1u, &range);
    }
    else
    {
      const VkClearDepthStencilValue depth = {kClearDepth, 0u};
      vkCmdClearDepthStencilImage(p_CommandBuffer, p_Image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &depth, 1u, &range);
    }
    // The access mask has to match the aspect, since the final layout is a colour attachment in
    // one case and a depth attachment in the other.
    const VkAccessFlags attachmentWrite = p_Aspect == VK_IMAGE_ASPECT_COLOR_BIT ? VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT
                                                                                : VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
    Testing::recordImageTransition(p_CommandBuffer, p_Image, p_Aspect, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, p_FinalLayout,
                                   VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                                   attachmentWrite);
  }

  // Returns the file as tightly packed RGBA bytes, or an empty vector when it cannot be loaded, so
  // the caller's check of the size fails instead of reading through null.
  std::vector<uint8_t> loadPixels(const std::string& p_Path)
  {
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* pixels = Foundation::loadImageFileRGBA8(p_Path.c_str(), width, height);
    if (pixels == nullptr)
      return {};
    EXPECT_EQ(width, int32_t(kWidth));
    EXPECT_EQ(height, int32_t(kHeight));
    // The copy is sized by the dimensions found in the file, not by the expected ones, so a
    // picture of the wrong size is reported without reading out of bounds.
    std::vector<uint8_t> result(pixels, pixels + size_t(width) * size_t(height) * 4u);
    free(pixels);
    return result;
  }
};
} // namespace

// Depth is reversed here: 1 lies on the near plane and 0 on the far plane.
TEST(ScreenshotDepthTest, ReversedDepthBecomesLinearViewDepth)
{
  struct Case
  {
    float depth;
    float expected;
  };
  // The middle case shows how uneven the mapping is: 0.1 * 100 / (99.9 * 0.5 + 0.1) is about 0.2,
  // so half the depth range covers merely the first 0.1 units behind the near plane.
  const Case cases[] = {{1.0f, kNear}, {0.0f, kFar}, {0.5f, kNear * kFar / ((kFar - kNear) * 0.5f + kNear)}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(ScreenshotManager::linearizeDepth(c.depth, kNear, kFar), c.expected) << c.depth;
}

TEST_F(ScreenshotGpuTest, ClearedSceneIsWrittenAsPngAndJpegWithLinearDepth)
{
  // takeScreenshot is handed no Ref, so the targets and the camera are tied to the request by the
  // names they get here.
  const Ref colour = createTarget("SceneScreenshots", Format::kB8G8R8A8UNorm);
  const Ref depth = createTarget("GBufferDepth", Format::kD32SFloat);
  const Ref camera = Resources::Camera::createResource(Foundation::Name("ActiveCamera"));
  // The planes feed the linearisation; without a camera the depth file would hold the raw values.
  SOA_RES(Resources::Camera, descNearPlane, camera) = kNear;
  SOA_RES(Resources::Camera, descFarPlane, camera) = kFar;

  const std::string pngBase = m_Directory.path("png_shot");
  renderScene(colour, depth);
  ScreenshotManager::takeScreenshot(pngBase.c_str(), Foundation::kPng, true);
  // A second request while the first may still be written waits for it; both sets of files end complete.
  const std::string jpgBase = m_Directory.path("jpg_shot");
  // The images are cleared again so that the second request also finds them in their attachment
  // layouts.
  renderScene(colour, depth);
  ScreenshotManager::takeScreenshot(jpgBase.c_str(), Foundation::kJpg, false);
  ScreenshotManager::waitForPendingWrites();

  // The blue-first bytes of the image become red-green-blue in the files.
  const std::vector<uint8_t> png = loadPixels(pngBase + ".png");
  ASSERT_EQ(png.size(), kWidth * kHeight * 4u);
  for (size_t i = 0u; i < png.size(); i += 4u)
    ASSERT_EQ((std::vector<uint8_t>{png[i], png[i + 1u], png[i + 2u], png[i + 3u]}), (std::vector<uint8_t>{200u, 100u, 50u, 255u})) << i;
  const std::vector<uint8_t> jpg = loadPixels(jpgBase + ".jpg");
  ASSERT_EQ(jpg.size(), kWidth * kHeight * 4u);
  for (size_t i = 0u; i < jpg.size(); i += 4u)
  {
    // JPEG is lossy, so the channels get a tolerance of 4, whereas the PNG above has to match
    // exactly.
    EXPECT_NEAR(jpg[i], 200, 4);
    EXPECT_NEAR(jpg[i + 1u], 100, 4);
    EXPECT_NEAR(jpg[i + 2u], 50, 4);
  }
  // The second request passed false for depth, so its base name must have no depth file; likewise
  // the PNG request must not leave a JPEG.
  EXPECT_FALSE(std::filesystem::exists(jpgBase + "_depth.dds"));
  EXPECT_FALSE(std::filesystem::exists(pngBase + ".jpg"));

  const Textures::Texture depthFile = Textures::loadFile((pngBase + "_depth.dds").c_str());
  ASSERT_FALSE(depthFile.empty());
  EXPECT_EQ(depthFile.format(), uint32_t(VK_FORMAT_R32_SFLOAT));
  EXPECT_EQ(depthFile.extent(), glm::uvec3(kWidth, kHeight, 1u));
  // One 32-bit float per pixel without row padding, 32 values in all.
  const auto* values = reinterpret_cast<const float*>(depthFile.data());
  for (uint32_t i = 0u; i < kWidth * kHeight; ++i)
    ASSERT_FLOAT_EQ(values[i], ScreenshotManager::linearizeDepth(kClearDepth, kNear, kFar)) << i;
  // The read-back buffers are gone again.
  EXPECT_TRUE(Resources::Buffer::ms_ActiveRefs.empty());
}

TEST_F(ScreenshotGpuTest, RequestsWithoutTheSceneImageOrWithAnUnknownFormatWriteNoColourFile)
{
  const std::string base = m_Directory.path("nothing");
  // Messages from the setup are dropped, so the count below belongs to this request alone.
  m_Log.clear();
  ScreenshotManager::takeScreenshot(base.c_str(), Foundation::kPng, true);
  ScreenshotManager::waitForPendingWrites();
  EXPECT_FALSE(std::filesystem::exists(base + ".png"));
  EXPECT_FALSE(std::filesystem::exists(base + "_depth.dds"));
  // Nor is there a blit pass to switch: its lookup reports the invalid handle.
  EXPECT_EQ(m_Log.count("ASSERT HIT: 'p_Ref.d.id != kInvalidId && \"Invalid ref used for lookup\"'"), 1u);

  // Format 2: no colour file, but the depth file (raw depth without a camera).
  const Ref colour = createTarget("SceneScreenshots", Format::kB8G8R8A8UNorm);
  const Ref depth = createTarget("GBufferDepth", Format::kD32SFloat);
  renderScene(colour, depth);
  ScreenshotManager::takeScreenshot(base.c_str(), 2u, true);
  ScreenshotManager::waitForPendingWrites();
  EXPECT_FALSE(std::filesystem::exists(base + ".png"));
  EXPECT_FALSE(std::filesystem::exists(base + ".jpg"));
  const Textures::Texture depthFile = Textures::loadFile((base + "_depth.dds").c_str());
  ASSERT_FALSE(depthFile.empty());
  // No camera was created in this test, so the stored value is the raw 0.25 and not the linear
  // 0.399.
  EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(depthFile.data())[0], kClearDepth);
}

namespace
{
// What the screenshot's frames were rendered with.
struct ScreenshotFrames
{
  // Number of calls since the last reset. The two fields below keep just the values of the latest
  // frame.
  uint32_t count = 0u;
  float frameTime = 0.0f;
  // Starts at 1 so that finding 0 afterwards proves the callback was given a standing clock.
  float timeScale = 1.0f;
};
// Global because the hook is a plain function pointer and has no argument through which a test
// could pass its own state.
ScreenshotFrames g_ScreenshotFrames;

// Stands in for rendering a frame: it records the arguments and leaves the images untouched, so
// the cleared contents are what gets read back.
void countScreenshotFrame(float p_FrameTime, float p_TimeScale)
{
  ++g_ScreenshotFrames.count;
  g_ScreenshotFrames.frameTime = p_FrameTime;
  g_ScreenshotFrames.timeScale = p_TimeScale;
}
} // namespace

TEST_F(ScreenshotGpuTest, ScreenshotsRenderTheirFramesAtAStandingClockBeforeTheReadBack)
{
  const Ref colour = createTarget("SceneScreenshots", Format::kB8G8R8A8UNorm);
  renderScene(colour, Ref());
  struct Case
  {
    const char* name;
    int32_t frameCount; // -1: the request without a frame count
    uint32_t rendered;
  };
  // A request for 0 frames still renders one, and a request without a count renders
  // kScreenshotFrameCount.
  const Case cases[] = {{"settled", -1, ScreenshotManager::kScreenshotFrameCount}, {"one", 1, 1u}, {"none_asked", 0, 1u}};
  ScreenshotManager::ms_RenderFrameFunction = &countScreenshotFrame;
  for (const Case& c : cases)
  {
    // Counts must not carry over from the previous case.
    g_ScreenshotFrames = {};
    const std::string base = m_Directory.path(c.name);
    // The negative count selects the shorter call, so the default is tested as a caller would use
    // it.
    if (c.frameCount < 0)
      ScreenshotManager::takeScreenshot(base.c_str(), Foundation::kPng, false);
    else
      ScreenshotManager::takeScreenshot(base.c_str(), Foundation::kPng, false, uint32_t(c.frameCount));
    ScreenshotManager::waitForPendingWrites();
    EXPECT_EQ(g_ScreenshotFrames.count, c.rendered) << c.name;
    EXPECT_FLOAT_EQ(g_ScreenshotFrames.frameTime, ScreenshotManager::kScreenshotFrameTime) << c.name;
    EXPECT_EQ(g_ScreenshotFrames.timeScale, 0.0f) << c.name;
    EXPECT_TRUE(std::filesystem::exists(base + ".png")) << c.name;
  }
}

using ReliabilityRound5ReadBack = ScreenshotGpuTest;

// A picture whose read-back buffer is larger than half a memory block gets memory of its own:
// the buffer keeps it while the copy into it runs and its bytes are read (the creation's own
// release of its staging memory once gave it back with them, and the copy wrote into memory
// already unmapped).
TEST_F(ReliabilityRound5ReadBack, AReadBackWithMemoryOfItsOwnKeepsItUntilItIsRead)
{
  // 4100 * 2050 * 4 is 33,620,000 bytes, just above the 33,554,432 bytes of 32 MiB.
  constexpr glm::uvec2 kLarge(4100u, 2050u);
  static_assert(uint64_t(kLarge.x) * kLarge.y * 4u > 32u * 1024u * 1024u, "a read-back above half a block");
  const Ref colour = createTarget("SceneScreenshots", Format::kB8G8R8A8UNorm, kLarge);
  renderScene(colour, Ref());
  const std::string base = m_Directory.path("large");
  ScreenshotManager::takeScreenshot(base.c_str(), Foundation::kJpg, false);
  ScreenshotManager::waitForPendingWrites();
  int32_t width = 0;
  int32_t height = 0;
  // Loaded directly because loadPixels expects the small 8 by 4 picture.
  uint8_t* pixels = Foundation::loadImageFileRGBA8((base + ".jpg").c_str(), width, height);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, int32_t(kLarge.x));
  EXPECT_EQ(height, int32_t(kLarge.y));
  // The first, a middle and the last pixel: the copy reached the whole buffer.
  for (const size_t pixel : {size_t(0u), size_t(kLarge.x) * kLarge.y / 2u, size_t(kLarge.x) * kLarge.y - 1u})
  {
    // For the middle pixel, 4100 * 2050 / 2 = 4,202,500 is the first pixel of row 1025. The
    // tolerance again allows for JPEG loss.
    EXPECT_NEAR(pixels[pixel * 4u], 200, 4) << pixel;
    EXPECT_NEAR(pixels[pixel * 4u + 1u], 100, 4) << pixel;
    EXPECT_NEAR(pixels[pixel * 4u + 2u], 50, 4) << pixel;
  }
  free(pixels);
}
