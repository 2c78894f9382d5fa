/*
 * Renders frames with a screenshot pass switched on, copies the resulting GPU images into CPU
 * textures and hands them to a scheduler task that writes the files. takeScreenshot drives the
 * sequence: it changes the render settings, runs the frames, waits for them, reads back colour and
 * optionally depth, then queues the task. The read-back blocks the caller, while file writing
 * happens in the task. A single task object is shared by all screenshots, so a new one must wait
 * until the previous one has been written. The scheduler has to be initialised before the first
 * screenshot is queued.
 */
#include "TesselRendererScreenshotManager.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererImageFile.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesRenderPassVulkan.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererTaskScheduler.h"
#include "TesselRendererVulkanState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace Tessel::Renderer::ScreenshotManager
{
// While this is null, takeScreenshot renders no frames and reads back whatever the images already
// hold.
RenderFrameFunction ms_RenderFrameFunction = nullptr;

namespace
{
using Resources::Buffer;
using Resources::Image;
using Resources::Ref;

// Carries one screenshot from takeScreenshot to the scheduler. It owns both textures until execute
// has dealt with them; either may be null, and that output is then skipped.
struct ScreenshotTask : public Tasks::UserTask
{
  void execute(uint64_t, uint32_t, uint32_t) override;

  Foundation::String fileName;
  std::unique_ptr<Textures::Texture> colorTexture;
  std::unique_ptr<Textures::Texture> depthTexture;
  uint8_t format = Foundation::kPng;
};

Tasks::Scheduler g_Scheduler;
ScreenshotTask g_Task;

// An empty texture is skipped silently; a failed save is only logged, so the rest of the task
// still runs.
void writeDepthFile(const Textures::Texture& p_Texture, const Foundation::String& p_Path)
{
  if (p_Texture.empty())
    return;
  if (!Textures::saveDdsFile(p_Texture, p_Path.c_str()))
    Logging::logMessage(Logging::kWarning, "Failed to write depth file '%s'!", p_Path.c_str());
}

void ScreenshotTask::execute(uint64_t, uint32_t, uint32_t)
{
  Logging::logMessage(Logging::kInfo, "%s", "Processing screenshot...");
  if (colorTexture != nullptr)
  {
    const glm::uvec3 extent = colorTexture->extent();
    // Any other format value writes no colour file, yet the texture is still released below and
    // depth is still handled.
    if (format == Foundation::kJpg || format == Foundation::kPng)
    {
      // The extension is appended here, so callers pass a name without one: "shot" becomes
      // "shot.png" or "shot.jpg", and its depth goes to "shot_depth.dds".
      const Foundation::String path = fileName + (format == Foundation::kJpg ? ".jpg" : ".png");
      Foundation::writeImageFile(path.c_str(), colorTexture->data(), extent.x, extent.y, Foundation::ImageFileType(format), true);
    }
    // The task object outlives the screenshot, so without this the pixels would stay in memory
    // until the next one replaced them.
    colorTexture.reset();
  }
  if (depthTexture != nullptr)
  {
    writeDepthFile(*depthTexture, fileName + "_depth.dds");
    depthTexture.reset();
  }
  Logging::logMessage(Logging::kInfo, "%s", "Done!");
}

// An unknown name gives a default Ref, so callers must test isValid() before using the result.
Ref findImage(const char* p_Name)
{
  const auto it = Image::ms_NameResourceMap.find(Foundation::Name(p_Name).m_Hash);
  return it != Image::ms_NameResourceMap.end() ? it->second : Ref();
}

bool hasStencil(uint8_t p_Format)
{
  return p_Format == uint8_t(Format::kD32SFloatS8UInt) || p_Format == uint8_t(Format::kD24UNormS8UInt) ||
         p_Format == uint8_t(Format::kD16UNormS8UInt);
}

// Records the whole copy: attachment layout to transfer source, image to buffer, layout back
// again, then visibility for the CPU. The image must be in its attachment-optimal layout when the
// commands run, and only mip 0 of layer 0 is touched.
void recordReadBack(VkCommandBuffer p_CommandBuffer, Ref p_ImageRef, Ref p_BufferRef, bool p_IsDepth, glm::uvec3 p_Extent)
{
  VkImageMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  // The old layout has to name the layout the image is really in, otherwise its contents are not
  // guaranteed to survive the transition.
  barrier.oldLayout = p_IsDepth ? VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL : VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
  barrier.newLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
  barrier.srcAccessMask = p_IsDepth ? VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT : VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
  barrier.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = SOA_RES(Image, vkImage, p_ImageRef);
  // A depth-only format has no stencil aspect to transition.
  VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT;
  if (p_IsDepth)
    aspect = VK_IMAGE_ASPECT_DEPTH_BIT | (hasStencil(SOA_RES(Image, descFormat, p_ImageRef)) ? VkImageAspectFlags(VK_IMAGE_ASPECT_STENCIL_BIT) : VkImageAspectFlags(0u));
  barrier.subresourceRange = {aspect, 0u, 1u, 0u, 1u};
  // Depth is written in the early or the late fragment tests, depending on the pipeline, so the
  // copy has to wait for both stages.
  const VkPipelineStageFlags sourceStage =
      p_IsDepth ? VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT
                : VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
  vkCmdPipelineBarrier(p_CommandBuffer, sourceStage, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 0u, nullptr, 0u, nullptr, 1u, &barrier);

  VkBufferImageCopy region = {};
  // Both values are in texels and equal the image size, so rows are packed without padding.
  // fillTexture relies on that when it reads the buffer as one continuous block.
  region.bufferRowLength = p_Extent.x;
  region.bufferImageHeight = p_Extent.y;
  // A buffer copy may name only one aspect, so a combined format is copied as depth alone even
  // though the barrier above covered its stencil too.
  region.imageSubresource = {p_IsDepth ? VkImageAspectFlags(VK_IMAGE_ASPECT_DEPTH_BIT) : VkImageAspectFlags(VK_IMAGE_ASPECT_COLOR_BIT),
                             0u, 0u, 1u};
  region.imageExtent = {p_Extent.x, p_Extent.y, 1u};
  vkCmdCopyImageToBuffer(p_CommandBuffer, barrier.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, SOA_RES(Buffer, vkBuffer, p_BufferRef), 1u,
                         &region);
  // Back in the layout the frames leave it in: the next frame's passes draw into it again.
  VkImageMemoryBarrier restore = barrier;
  restore.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
  restore.newLayout = barrier.oldLayout;
  restore.srcAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
  restore.dstAccessMask = barrier.srcAccessMask;
  vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT, sourceStage, 0u, 0u, nullptr, 0u, nullptr, 1u, &restore);
  // Waiting for the submission does not by itself make the transfer's writes visible to the host;
  // this barrier does, before the mapped memory is read.
  VkBufferMemoryBarrier hostBarrier = {};
  hostBarrier.sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER;
  hostBarrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  hostBarrier.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
  hostBarrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  hostBarrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  hostBarrier.buffer = SOA_RES(Buffer, vkBuffer, p_BufferRef);
  hostBarrier.size = VK_WHOLE_SIZE;
  vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0u, 0u, nullptr, 1u, &hostBarrier, 0u,
                       nullptr);
}

// Colour bytes are copied unchanged, while depth is converted texel by texel using the camera's
// near and far planes. The mapped buffer must hold at least p_Texture.size() bytes.
void fillTexture(Textures::Texture& p_Texture, const void* p_Mapped, bool p_IsDepth)
{
  if (!p_IsDepth)
  {
    memcpy(p_Texture.data(), p_Mapped, p_Texture.size());
    return;
  }
  float nearPlane = 1.0f;
  float farPlane = 1.0f;
  const auto it = Resources::Camera::ms_NameResourceMap.find(Foundation::Name("ActiveCamera").m_Hash);
  const Ref activeCameraRef = it != Resources::Camera::ms_NameResourceMap.end() ? it->second : Ref();
  TESSELR_ASSERT(activeCameraRef.isValid());
  const auto* depth = static_cast<const float*>(p_Mapped);
  auto* linear = reinterpret_cast<float*>(p_Texture.data());
  // One float per texel: a 1920x1080 depth texture has 8,294,400 bytes, which gives 2,073,600
  // values.
  const size_t count = p_Texture.size() / sizeof(float);
  if (!activeCameraRef.isValid())
  {
    // Without a camera the raw depth is written.
    memcpy(linear, depth, count * sizeof(float));
    return;
  }
  nearPlane = SOA_RES(Resources::Camera, descNearPlane, activeCameraRef);
  farPlane = SOA_RES(Resources::Camera, descFarPlane, activeCameraRef);
  for (size_t i = 0u; i < count; ++i)
    linear[i] = linearizeDepth(depth[i], nearPlane, farPlane);
}
} // namespace

void init()
{
  Tasks::SchedulerSettings settings = Tasks::SchedulerSettings::forInstance("ScreenshotManager");
  g_Scheduler.init(settings);
}

void shutdown()
{
  g_Scheduler.shutdown();
}

// Blocks until the queued screenshot has been processed, and returns at once when none is running.
void waitForPendingWrites()
{
  if (g_Task.m_RunningSubTaskCount != 0u)
    g_Scheduler.waitForTask(g_Task);
}

// Returns a texture the caller owns and must delete, or null when the image, the buffer or the
// copy fails. It submits its own command buffer and waits for it, so the calling thread stalls.
Textures::Texture* readBackImage(Ref p_ImageRef, bool p_IsDepth)
{
  const glm::uvec3 dimensions = SOA_RES(Image, descDimensions, p_ImageRef);
  // Depth always lands in a 32-bit float texture, whatever the image's own depth format; colour
  // keeps the image's format.
  const uint32_t format = p_IsDepth ? uint32_t(VK_FORMAT_R32_SFLOAT) : uint32_t(Resources::toVulkanFormat(SOA_RES(Image, descFormat, p_ImageRef)));
  auto texture = std::make_unique<Textures::Texture>(Textures::Target::k2D, format, glm::uvec3(dimensions.x, dimensions.y, 1u), 1u, 1u, 1u);
  // Checked before the buffer is created, so this exit has nothing to clean up.
  if (texture->empty() || SOA_RES(Image, vkImage, p_ImageRef) == VK_NULL_HANDLE)
    return nullptr;

  const Ref bufferRef = Buffer::createResource(Foundation::Name("ReadBackBuffer"));
  if (!bufferRef.isValid())
    return nullptr;
  SOA_RES(Buffer, descBufferType, bufferRef) = Resources::BufferType::kStorage;
  SOA_RES(Buffer, descMemoryPoolType, bufferRef) = uint8_t(Memory::GpuMemoryUsage::kReadBackBuffers);
  SOA_RES(Buffer, descMemoryPoolTag, bufferRef) = uint8_t(Memory::GpuMemoryLifetime::kVolatile);
  // Depth needs four bytes per texel, for example 1280 x 720 x 4 = 3,686,400; colour takes the
  // size the texture computed for its format.
  SOA_RES(Buffer, descSizeInBytes, bufferRef) = uint32_t(p_IsDepth ? dimensions.x * dimensions.y * 4u : texture->size());
  Resources::RefList buffers(1u, bufferRef);
  Buffer::createInternalResources(buffers);
  // Under a memory limit the read-back buffer may get no memory: a copy into it would write
  // through a buffer without storage.
  if (SOA_RES(Buffer, vkBuffer, bufferRef) == VK_NULL_HANDLE ||
      SOA_RES(Buffer, vulkanGpuMemoryAllocationInfo, bufferRef).memory == VK_NULL_HANDLE ||
      Buffer::getMappedMemory(bufferRef) == nullptr)
  {
    Logging::logMessage(Logging::kError, "Cannot read back image '%s' (%ux%u): the GPU memory of its %u bytes could not be allocated",
                        Resources::Internal::nameText(SOA_RES(Image, name, p_ImageRef)).c_str(), dimensions.x, dimensions.y,
                        SOA_RES(Buffer, descSizeInBytes, bufferRef));
    Buffer::destroyInternalResources(buffers);
    Buffer::destroyResource(bufferRef);
    Vulkan::freeGpuMemoryWithTag(uint8_t(Memory::GpuMemoryLifetime::kVolatile));
    return nullptr;
  }

  const uint16_t entry = CommandBufferManagerVulkan::allocatePrimaryCommandBuffer(DeviceQueueHint::kGraphicsAndCompute);
  // Stays false when no command buffer is available or the submission fails; the texture is then
  // dropped and null is returned instead of unwritten pixels.
  bool copied = false;
  if (entry != CommandBufferManagerVulkan::kInvalidEntry)
  {
    CommandBufferManagerVulkan::beginPrimaryCommandBuffer(entry);
    recordReadBack(CommandBufferManagerVulkan::getCommandBuffer(entry), p_ImageRef, bufferRef, p_IsDepth, dimensions);
    CommandBufferManagerVulkan::endPrimaryCommandBuffer(entry);
    copied = CommandBufferManagerVulkan::submitAndWait(entry, DeviceQueueHint::kGraphicsAndCompute);
    CommandBufferManagerVulkan::releaseCommandBuffer(entry);
  }
  const void* mapped = Buffer::getMappedMemory(bufferRef);
  TESSELR_ASSERT(mapped != nullptr && "Memory is not mappable");
  if (copied && mapped != nullptr)
    fillTexture(*texture, mapped, p_IsDepth);
  else
    texture.reset();
  // A copy that was waited for is done with the memory: it goes back at once, not after the
  // frames in flight.
  if (copied)
    Memory::GpuMemoryManagerVulkan::freeNow(SOA_RES(Buffer, vulkanGpuMemoryAllocationInfo, bufferRef));
  Buffer::destroyInternalResources(buffers);
  Buffer::destroyResource(bufferRef);
  Vulkan::freeGpuMemoryWithTag(uint8_t(Memory::GpuMemoryLifetime::kVolatile));
  return texture.release();
}

void takeScreenshot(const char* p_FileName, uint8_t p_Format, bool p_CaptureDepth)
{
  takeScreenshot(p_FileName, p_Format, p_CaptureDepth, kScreenshotFrameCount);
}

// Blocks through rendering and read-back, but returns before the files are written;
// waitForPendingWrites covers that part.
void takeScreenshot(const char* p_FileName, uint8_t p_Format, bool p_CaptureDepth, uint32_t p_FrameCount)
{
  uint8_t* passFlags = System::findRenderPassFlags("GenericFullscreen", "BlitScreenshots");
  if (passFlags == nullptr)
  {
    // A missing pass is looked up as the invalid handle, and reported as such.
    using Resources::kInvalidId;
    const Ref p_Ref;
    TESSELR_ASSERT(p_Ref.d.id != kInvalidId && "Invalid ref used for lookup");
  }
  // Clears only the inactive bit and leaves the pass's other flags alone. The bit is set again at
  // the end, on the path without a scene image as well.
  if (passFlags != nullptr)
    *passFlags &= uint8_t(~kRenderPassInactive);

  // The current value is remembered so that a user who had culling disabled does not find it
  // enabled afterwards.
  const bool occlusionCulling = Settings::getGeneralQualitySettings().occlusionCullingEnabled;
  Settings::setOcclusionCullingEnabled(false);
  float& postCombine = g_FrameParameters.colorGrading[FrameParameters::kColorGradingVectorCount - 1u].x;
  const float savedPostCombine = postCombine;
  // Zeroed only for the screenshot frames and put back once they have finished.
  postCombine = 0.0f;
  // A count of 0 still renders one frame, so the enabled pass gets a chance to run.
  if (ms_RenderFrameFunction != nullptr)
    for (uint32_t frame = 0u; frame < std::max(p_FrameCount, 1u); ++frame)
      ms_RenderFrameFunction(kScreenshotFrameTime, 0.0f);
  // Nothing may still be rendering into the images when they are read back below.
  SystemVulkan::waitForAllFrames();
  Settings::setOcclusionCullingEnabled(occlusionCulling);
  postCombine = savedPostCombine;

  const Ref sceneRef = findImage("SceneScreenshots");
  // Without the scene image nothing is queued, not even depth.
  if (sceneRef.isValid())
  {
    std::unique_ptr<Textures::Texture> sceneTex(readBackImage(sceneRef, false));
    std::unique_ptr<Textures::Texture> depthTex;
    if (p_CaptureDepth)
    {
      const Ref depthRef = findImage("GBufferDepth");
      if (depthRef.isValid())
        depthTex.reset(readBackImage(depthRef, true));
    }
    // execute may still be reading the shared task's name and textures, so they are replaced only
    // after it has finished.
    if (g_Task.m_RunningSubTaskCount != 0u)
    {
      Logging::logMessage(Logging::kInfo, "Waiting for previous screenshot task to finish...");
      g_Scheduler.waitForTask(g_Task);
    }
    // Compares pointers, not text: the assignment is skipped only when the caller passes the
    // task's own string buffer, which would be copying the string onto itself.
    if (g_Task.fileName.c_str() != p_FileName)
      g_Task.fileName = p_FileName;
    g_Task.colorTexture = std::move(sceneTex);
    g_Task.depthTexture = std::move(depthTex);
    g_Task.format = p_Format;
    g_Scheduler.enqueueTask(g_Task);
  }
  if (passFlags != nullptr)
    *passFlags |= kRenderPassInactive;
}
} // namespace Tessel::Renderer::ScreenshotManager
