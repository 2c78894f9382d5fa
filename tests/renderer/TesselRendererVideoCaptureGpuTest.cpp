#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererVideoCaptureManager.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

extern "C"
{
#include <libavformat/avformat.h>
}

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace Tessel::Renderer;
using Resources::Image;
using Resources::Ref;
using Resources::RefList;
namespace ImageFlags = Resources::ImageFlags;

namespace
{
uint8_t g_BlitFlags = kRenderPassInactive;

// The frames of a capture as a reader of the file sees them: count and size.
struct Capture
{
  uint32_t frames = 0u;
  int width = 0;
  int height = 0;
};

Capture readCapture(const std::string& p_Path)
{
  Capture result;
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, p_Path.c_str(), nullptr, nullptr) < 0)
    return result;
  avformat_find_stream_info(input, nullptr);
  const int stream = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream >= 0)
  {
    result.width = input->streams[stream]->codecpar->width;
    result.height = input->streams[stream]->codecpar->height;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(input, packet) >= 0)
    {
      result.frames += packet->stream_index == stream ? 1u : 0u;
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
  }
  avformat_close_input(&input);
  return result;
}
} // namespace

TEST(VideoCaptureGpuTest, FramesCopiedFromTheCaptureImageReachTheFile)
{
  if (getenv("VK_ICD_FILENAMES") == nullptr)
    setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.json", 0);
  Testing::LogCapture log;
  Testing::TemporaryDirectory directory("render13-videogpu");
  Memory::initFrameAllocator();
  const uint8_t flags = Settings::getFlags();
  Settings::setFlags(uint8_t(flags | Settings::kValidationEnabled));
  const Foundation::String workingDirectory = Settings::workingDirectory.c_str();
  std::filesystem::create_directories(directory.path() / "media" / "pipeline_caches");
  Settings::setWorkingDirectory((directory.path().string() + "/").c_str());
  if (!SystemVulkan::initialize())
    GTEST_SKIP() << "no Vulkan device";
  Memory::GpuMemoryManagerVulkan::initialize();
  StatesVulkan::initialize();
  CommandBufferManagerVulkan::initialize(0u);
  System::ms_CurrentBufferingIndex = 0u;
  Image::initializeResourceType(4u, Resources::ResourceType::kImage);
  Resources::Buffer::initializeResourceType(4u, Resources::ResourceType::kBuffer);

  // The render process's blit pass and capture image.
  const auto savedTypes = System::ms_RenderPassTypeRegistry;
  const auto savedInstances = System::ms_RenderPassInstances;
  RenderPassTypeDescriptor type;
  type.name = Foundation::Name("GenericFullscreen").m_Hash;
  type.passFlags = [](Ref) -> uint8_t& { return g_BlitFlags; };
  System::ms_RenderPassTypeRegistry.push_back(type);
  RenderPassInstance instance;
  instance.typeIndex = uint16_t(System::ms_RenderPassTypeRegistry.size() - 1u);
  instance.name = Foundation::Name("BlitVideoCapturing").m_Hash;
  System::ms_RenderPassInstances.push_back(instance);
  const Ref imageRef = Image::createResource(Foundation::Name("SceneVideoCapturing"),
                                             glm::uvec3(VideoCaptureManager::kCaptureWidth, VideoCaptureManager::kCaptureHeight, 1u));
  SOA_RES(Image, descSource, imageRef) = uint8_t(Resources::ImageSourceType::kRenderTarget);
  SOA_RES(Image, descFlags, imageRef) = ImageFlags::kAttachment | ImageFlags::kSampled;
  RefList images(1u, imageRef);
  Image::createInternalResources(images);

  VideoCaptureManager::init();
  VideoCaptureManager::VideoCaptureSettings settings;
  settings.target = "capture.mp4";
  settings.preset = "ultrafast";
  settings.frameRate = 30;
  VideoCaptureManager::startCapturing(settings);
  ASSERT_TRUE(VideoCaptureManager::isCapturing());
  EXPECT_EQ(g_BlitFlags & kRenderPassInactive, 0u);
  VideoCaptureManager::startCapturing(settings);
  EXPECT_EQ(log.count("Capturing already in progress, ignoring...", Logging::kWarning), 1u);

  constexpr uint32_t kFrames = 8u;
  for (uint32_t frame = 0u; frame < kFrames; ++frame)
  {
    SystemVulkan::waitForFrame();
    VideoCaptureManager::readBack(1.05f / 30.0f);
    // The scene: the image cleared to a colour that changes per frame, left as an attachment.
    const VkCommandBuffer commandBuffer = Vulkan::getCurrentCommandBuffer();
    VkImageMemoryBarrier barrier = {};
    barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
    barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    barrier.newLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
    barrier.srcAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
    barrier.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = SOA_RES(Image, vkImage, imageRef);
    barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 1u, 0u, 1u};
    vkCmdPipelineBarrier(commandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 0u, nullptr, 0u, nullptr, 1u,
                         &barrier);
    VkClearColorValue colour = {};
    colour.float32[0] = float(frame) / float(kFrames);
    colour.float32[3] = 1.0f;
    vkCmdClearColorImage(commandBuffer, barrier.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &colour, 1u, &barrier.subresourceRange);
    barrier.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
    barrier.newLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    barrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    vkCmdPipelineBarrier(commandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, 0u, 0u, nullptr, 0u,
                         nullptr, 1u, &barrier);
    VideoCaptureManager::captureFrame();
    SystemVulkan::submitAndPresent();
    System::ms_CurrentBufferingIndex = (frame + 1u) % System::ms_MultiBufferingBufferCount;
  }
  // The last two copies are still in flight when the capture stops: they are not encoded.
  VideoCaptureManager::stopCapturing();
  EXPECT_EQ(g_BlitFlags & kRenderPassInactive, kRenderPassInactive);
  VideoCaptureManager::stopCapturing();
  EXPECT_EQ(log.count("No capturing in progress, ignoring...", Logging::kWarning), 1u);

  const Capture capture = readCapture((directory.path() / "video_captures" / "capture.mp4").string());
  EXPECT_EQ(capture.width, int(VideoCaptureManager::kCaptureWidth));
  EXPECT_EQ(capture.height, int(VideoCaptureManager::kCaptureHeight));
  EXPECT_EQ(capture.frames, kFrames - 2u);

  SystemVulkan::waitForAllFrames();
  VideoCaptureManager::shutdown();
  Image::destroyInternalResources(images);
  SystemVulkan::shutdown();
  SystemVulkan::destroy();
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  System::ms_RenderPassTypeRegistry = savedTypes;
  System::ms_RenderPassInstances = savedInstances;
  Settings::setWorkingDirectory(workingDirectory.c_str());
  Settings::setFlags(flags);
}
