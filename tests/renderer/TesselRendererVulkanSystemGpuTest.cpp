/*
 * Drives the Vulkan back end on a real device and judges it by what comes back: bytes in
 * host-visible buffers, object counters, captured log text and validation messages. A test calls
 * start(), opens a frame with waitForFrame(), records into the current command buffer, submits
 * with endFrame() and waits for all frames before it reads mapped memory. Objects are not
 * destroyed on the spot but queued behind the frames in flight, so a test that expects a counter
 * to fall must first let frames pass or flush them. The system's state is static and shared, which
 * is why counters are compared with a baseline or with zero after a stop or flush.
 */
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererTaskScheduler.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererResourcesPipelineVulkan.h"
#include "TesselRendererResourcesRenderPassVulkan.h"
#include "TesselRendererResourcesVertexLayoutVulkan.h"
#include "support/TesselRendererGpuReadback.h"
#include "support/TesselRendererSystemVulkanFixture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace Tessel::Renderer;

namespace
{
int32_t countOf(const char* p_Category)
{
  // The statistics are keyed by the hash of the category text, so the argument must match the text
  // used for counting exactly, prefix included, as in "(Vulkan) Image".
  return Statistics::getResourceCount(Foundation::Name(p_Category).m_Hash);
}

// SPIR-V of a test shader, compiled from tests/renderer/support/shaders by the build; empty when
// the file cannot be read.
std::vector<uint32_t> loadShader(const char* p_Name)
{
  // Opened at the end, so that tellg() gives the file size; the position then has to go back to 0
  // before reading.
  std::ifstream in(std::filesystem::path(TESSEL_TEST_SHADER_DIR) / (std::string(p_Name) + ".spv"), std::ios::binary | std::ios::ate);
  if (!in)
    return {};
  const std::streamsize size = in.tellg();
  in.seekg(0);
  // SPIR-V is a stream of 32-bit words. Bytes beyond the last whole word are dropped: a 10 byte
  // file would give 2 words and a read of 8 bytes.
  std::vector<uint32_t> words(size_t(size) / 4u);
  in.read(reinterpret_cast<char*>(words.data()), std::streamsize(words.size() * 4u));
  return words;
}

// A GpuProgram resource holding a shader module made from the SPIR-V, as program loading leaves it.
Resources::Ref makeProgram(const char* p_Name, const std::vector<uint32_t>& p_Code, Resources::GpuProgramType p_Type)
{
  using namespace Resources;
  VkShaderModuleCreateInfo info = {};
  info.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
  // Vulkan takes the size in bytes although the code pointer is to words: 3 words are 12 bytes.
  info.codeSize = p_Code.size() * 4u;
  info.pCode = p_Code.data();
  VkShaderModule module = VK_NULL_HANDLE;
  EXPECT_TRUE(TESSELR_VK_CHECK(vkCreateShaderModule(System::ms_VulkanDevice, &info, Vulkan::allocationCallbacks, &module)));
  // The module comes from a direct Vulkan call, so it is counted by hand. Without this the
  // ShaderModule counter could not come back to exactly 0 once the deferred deletion has run.
  DebuggingVulkan::countObjectCreated("(Vulkan) ShaderModule");
  const Ref ref = GpuProgram::createResource(Foundation::Name(p_Name));
  SOA_RES(GpuProgram, vkShaderModule, ref) = module;
  SOA_RES(GpuProgram, descGpuProgramType, ref) = uint8_t(p_Type);
  SOA_RES(GpuProgram, descEntryPoint, ref) = "main";
  // The module was stored without the type's own create function, so the flag that marks internal
  // resources as present is set here. The other flag bits are kept.
  SOA_RES(GpuProgram, flags, ref) |= kInternalResourcesCreatedFlag;
  return ref;
}

// An RGBA8 colour image of p_Size x p_Size texels in memory of its own; an attachment gets its
// default view as well.
struct TestImage
{
  VkImage image = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
  Memory::GpuMemoryAllocation memory;
  // Filled in by makeColourTarget only; an image straight from makeColourImage has no Image
  // resource behind it.
  Resources::Ref ref;

  // Behind the frames in flight, as the resource types give their objects up.
  void releaseAfterFrames() const
  {
    // The view refers to the image, so it is queued first, and the memory is given up last. An
    // image without attachment usage has no view. The handles stay set afterwards, so this may be
    // called once per image; a second call would queue the same objects again.
    if (view != VK_NULL_HANDLE)
      SystemVulkan::queueDeferredDeletion(VulkanResourceType::kImageView, DebuggingVulkan::handleValue(view));
    SystemVulkan::queueDeferredDeletion(VulkanResourceType::kImage, DebuggingVulkan::handleValue(image));
    Memory::GpuMemoryManagerVulkan::free(memory);
  }
};

// Follows the order Vulkan demands: the memory requirements can be asked for only once the image
// exists, and the view can be made only once memory is bound. Failures are recorded as test
// failures but do not stop the function, so a caller that depends on the result has to check it.
TestImage makeColourImage(uint32_t p_Size, VkImageUsageFlags p_Usage)
{
  TestImage result;
  VkImageCreateInfo imageInfo = {};
  imageInfo.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
  imageInfo.imageType = VK_IMAGE_TYPE_2D;
  imageInfo.format = getVkFormat(Format::kR8G8B8A8UNorm);
  imageInfo.extent = {p_Size, p_Size, 1u};
  imageInfo.mipLevels = 1u;
  imageInfo.arrayLayers = 1u;
  imageInfo.samples = VK_SAMPLE_COUNT_1_BIT;
  imageInfo.tiling = VK_IMAGE_TILING_OPTIMAL;
  imageInfo.usage = p_Usage;
  // The image starts without defined contents or a usable layout; each user records a transition
  // before the first clear or render pass.
  imageInfo.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  EXPECT_TRUE(TESSELR_VK_CHECK(vkCreateImage(System::ms_VulkanDevice, &imageInfo, Vulkan::allocationCallbacks, &result.image)));
  DebuggingVulkan::countObjectCreated("(Vulkan) Image");
  VkMemoryRequirements requirements;
  vkGetImageMemoryRequirements(System::ms_VulkanDevice, result.image, &requirements);
  // The image accepts only the memory types whose bits are set in memoryTypeBits, so they go to
  // the allocator together with size and alignment.
  result.memory = Memory::GpuMemoryManagerVulkan::allocate(Memory::GpuMemoryUsage::kImages, Memory::GpuMemoryLifetime::kStatic,
                                                           uint32_t(requirements.size), uint32_t(requirements.alignment),
                                                           requirements.memoryTypeBits);
  EXPECT_NE(result.memory.allocation, nullptr);
  // The allocation can be a part of a larger memory block, so its offset has to be passed along
  // with the memory handle.
  vkBindImageMemory(System::ms_VulkanDevice, result.image, result.memory.memory, result.memory.offset);
  // Vulkan allows a view only on an image with a usage that can be viewed, which transfer usage
  // alone is not. The clear and copy commands take the image itself, so the transfer-only image
  // does without.
  if ((p_Usage & VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT) == 0u)
    return result;
  VkImageViewCreateInfo viewInfo = {};
  viewInfo.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
  viewInfo.image = result.image;
  viewInfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
  viewInfo.format = imageInfo.format;
  viewInfo.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 1u, 0u, 1u};
  EXPECT_TRUE(TESSELR_VK_CHECK(vkCreateImageView(System::ms_VulkanDevice, &viewInfo, Vulkan::allocationCallbacks, &result.view)));
  DebuggingVulkan::countObjectCreated("(Vulkan) ImageView");
  return result;
}

// A colour attachment bound to an Image resource as image loading leaves it.
TestImage makeColourTarget(const char* p_Name, uint32_t p_Size)
{
  using Resources::Image;
  // Attachment usage brings the default view that a framebuffer needs; transfer source usage lets
  // the result be copied into a read-back buffer.
  TestImage result = makeColourImage(p_Size, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT);
  result.ref = Image::createResource(Foundation::Name(p_Name));
  // The resource and the returned TestImage now hold the same handles. The tests therefore null
  // both fields in the resource before Image::destroyResource, so that releaseAfterFrames alone
  // gives the objects up.
  SOA_RES(Image, vkImage, result.ref) = result.image;
  SOA_RES(Image, vkImageView, result.ref) = result.view;
  return result;
}

// Begins the pass on a square target cleared to p_Clear. The pass keeps layouts: the target enters
// in its attachment layout, nothing of its contents kept.
void beginClearingPass(VkCommandBuffer p_CommandBuffer, const TestImage& p_Target, uint32_t p_Size, Resources::Ref p_RenderPass,
                       Resources::Ref p_Framebuffer, VkClearValue p_Clear)
{
  using namespace Resources;
  // UNDEFINED as the old layout permits the driver to discard the contents, which is fine as the
  // pass clears them. There is no earlier work to wait for, hence top of pipe with no access. The
  // destination is colour attachment writing, because that is the stage in which a colour
  // attachment is cleared on load.
  Testing::recordImageTransition(p_CommandBuffer, p_Target.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                                 VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0u,
                                 VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT);
  VkRenderPassBeginInfo beginInfo = {};
  beginInfo.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
  beginInfo.renderPass = SOA_RES(RenderPass, vkRenderPass, p_RenderPass);
  beginInfo.framebuffer = SOA_RES(Framebuffer, vkFramebuffer, p_Framebuffer);
  // The offset stays 0 from the value initialisation. The area must lie within the framebuffer, so
  // p_Size has to be the extent the framebuffer was made with.
  beginInfo.renderArea.extent = {p_Size, p_Size};
  // One value for attachment 0. It is used only because the render passes given here clear that
  // attachment on load.
  beginInfo.clearValueCount = 1u;
  beginInfo.pClearValues = &p_Clear;
  // The pass is left open: the caller records its draws, if any, and must end it with
  // vkCmdEndRenderPass.
  vkCmdBeginRenderPass(p_CommandBuffer, &beginInfo, VK_SUBPASS_CONTENTS_INLINE);
}

using Testing::HostVisibleBuffer;

// The Vulkan system brought up as the render system does, with validation on.
class VulkanSystemGpuTest : public Testing::SystemVulkanFixture
{
protected:
  VulkanSystemGpuTest() : SystemVulkanFixture("tessel-vulkan") {}

  // Makes a host-visible buffer of p_Size bytes. By default it can be filled by transfer commands
  // or written by a shader; with another usage the same helper makes the uniform and vertex
  // buffers that the host writes.
  HostVisibleBuffer createReadBackBuffer(uint32_t p_Size,
                                         VkBufferUsageFlags p_Usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT)
  {
    HostVisibleBuffer result;
    // A failed creation is recorded but the buffer is returned all the same.
    EXPECT_TRUE(result.create(p_Size, p_Usage));
    return result;
  }
};

// Starts, stops and starts the system again in one process, so that the cache file stored by the
// first stop is there for the second start. The log is not cleared in between, and its counts
// cover both runs.
TEST_F(VulkanSystemGpuTest, StartsUpAndShutsDownWithThePipelineCache)
{
  ASSERT_TRUE(start()) << "no Vulkan device";
  EXPECT_NE(System::ms_VulkanInstance, VkInstance(VK_NULL_HANDLE));
  EXPECT_NE(System::ms_VulkanDevice, VkDevice(VK_NULL_HANDLE));
  EXPECT_NE(System::ms_VulkanGraphicsAndComputeQueue, VkQueue(VK_NULL_HANDLE));
  EXPECT_NE(System::ms_VulkanGraphicsAndComputeQueueFamilyIndex, 0xFFFFFFFFu);
  EXPECT_NE(System::ms_VulkanDescriptorPool, VkDescriptorPool(VK_NULL_HANDLE));
  EXPECT_NE(System::ms_VulkanPipelineCache, VkPipelineCache(VK_NULL_HANDLE));
  // Two frames can be in flight, so there are two fences and two semaphores, one for each
  // buffering index.
  EXPECT_EQ(System::ms_VulkanFrameFences.size(), 2u);
  EXPECT_EQ(System::ms_VulkanRenderFinishedSemaphores.size(), 2u);
  EXPECT_EQ(System::ms_VulkanPendingFenceMask, 0u);
  EXPECT_EQ(countOf("(Vulkan) Device"), 1);
  EXPECT_EQ(countOf("(Vulkan) Semaphore"), 2);
  EXPECT_EQ(Vulkan::allocationCallbacks, &System::ms_VulkanAllocationCallbacks);
  // Nothing is pending in the first frames: no wait, no reset.
  EXPECT_FALSE(SystemVulkan::waitForFrameFence(0u));
  EXPECT_FALSE(SystemVulkan::waitForFrameFence(1u));

  // Copied into a string of its own while the system is up, as the path is still needed after
  // stop().
  const std::string path = SystemVulkan::_getPipelineCacheFilePath().c_str();
  stop();
  EXPECT_EQ(m_Log.count("Storing pipeline cache to '" + path + "'"), 1u);
  ASSERT_TRUE(std::filesystem::exists(path));
  const auto stored = std::filesystem::file_size(path);
  EXPECT_GT(stored, 0u);
  EXPECT_EQ(countOf("(Vulkan) Device"), 0);

  // The second run loads the file of the first.
  ASSERT_TRUE(start());
  // One message from each start, the first one included.
  EXPECT_EQ(m_Log.count("Loading pipeline cache '" + path + "'"), 2u);
  stop();
  EXPECT_EQ(validationMessages(), 0u);
}

// Needs no start(): the file helpers work on plain paths without a device.
TEST_F(VulkanSystemGpuTest, PipelineCacheFileIsReadWithABoundAndReplacedWhole)
{
  const std::filesystem::path file = m_Directory.path() / "cache.pcache";
  {
    std::ofstream out(file, std::ios::binary);
    out << std::string(100u, 'c');
  }
  // A file above the bound gives an empty result, not its first 50 bytes. The bound is inclusive,
  // as the next line shows: 100 bytes are read with a bound of 100.
  EXPECT_TRUE(SystemVulkan::_readPipelineCacheFile(file.c_str(), 50u).empty());
  EXPECT_EQ(SystemVulkan::_readPipelineCacheFile(file.c_str(), 100u).size(), 100u);
  EXPECT_TRUE(SystemVulkan::_readPipelineCacheFile((m_Directory.path() / "missing").c_str(), 100u).empty());

  const char data[] = "new cache";
  // sizeof counts the terminator as well, so 10 bytes are written. The file had 100 bytes before;
  // a size of exactly 10 afterwards shows that nothing of the old contents is left at its end.
  EXPECT_TRUE(SystemVulkan::_writePipelineCacheFile(file.c_str(), data, sizeof(data)));
  EXPECT_EQ(std::filesystem::file_size(file), sizeof(data));
  // A directory that does not exist: nothing written, the old file elsewhere untouched.
  EXPECT_FALSE(SystemVulkan::_writePipelineCacheFile((m_Directory.path() / "no" / "x.pcache").c_str(), data, 4u));
  EXPECT_EQ(std::filesystem::file_size(file), sizeof(data));
  // A folder in the file's place: opened and not stored, which is said, the folder kept.
  const std::filesystem::path taken = m_Directory.path() / "taken.pcache";
  std::filesystem::create_directory(taken);
  EXPECT_FALSE(SystemVulkan::_writePipelineCacheFile(taken.c_str(), data, 4u));
  EXPECT_EQ(m_Log.count("Failed to store the pipeline cache to '" + taken.string() + "'"), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(taken));
  // A failed store must not leave a file with the .tmp ending beside the target.
  EXPECT_FALSE(std::filesystem::exists(taken.string() + ".tmp"));
}

TEST_F(VulkanSystemGpuTest, HeadlessFramesPaceTwoFramesAndDeleteLate)
{
  // One frame loop runs under synchronisation validation as well.
  setenv("VK_LAYER_ENABLES", "VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT", 1);
  // The layers read the variable when the instance is created, so it has to be set only around
  // start(). The result is kept and asserted after the variable is removed; asserting at once
  // would leave it set for the tests that follow whenever the start fails.
  const bool started = start();
  unsetenv("VK_LAYER_ENABLES");
  ASSERT_TRUE(started);

  std::vector<uint16_t> primaries;
  // Taken before the test makes its own buffer, so that later counts show that buffer as exactly
  // one more.
  const int32_t buffersBefore = countOf("(Vulkan) Buffer");
  HostVisibleBuffer target;
  constexpr uint32_t kFrames = 24u;
  constexpr uint32_t kReleaseFrame = 10u;
  for (uint32_t frame = 0u; frame < kFrames; ++frame)
  {
    // Opens the frame: it waits for the GPU where needed, runs the deletions that are due and
    // makes the primary command buffer current. Everything recorded below belongs between this
    // call and endFrame().
    SystemVulkan::waitForFrame();
    primaries.push_back(System::ms_CurrentPrimaryCommandBufferIndex);
    const VkCommandBuffer commandBuffer = Vulkan::getCurrentCommandBuffer();
    ASSERT_NE(commandBuffer, VkCommandBuffer(VK_NULL_HANDLE));
    if (frame == 2u)
      target = createReadBackBuffer(256u);
    // Frames 2 to 9 write the buffer. When it is released in frame 10, the GPU may still be
    // working on frame 9, which is the case the late deletion exists for.
    if (frame >= 2u && frame < kReleaseFrame)
      vkCmdFillBuffer(commandBuffer, target.buffer, 0u, 256u, frame);
    if (frame == kReleaseFrame)
      target.releaseAfterFrames();
    // Queued in frame 10, destroyed at the frame begin of frame 13.
    if (frame == kReleaseFrame + 2u)
    {
      EXPECT_EQ(countOf("(Vulkan) Buffer"), buffersBefore + 1);
    }
    if (frame == kReleaseFrame + 3u)
    {
      EXPECT_EQ(countOf("(Vulkan) Buffer"), buffersBefore);
    }
    endFrame();
    // The frame just submitted has a fence that nobody has waited for yet, so the mask cannot be
    // empty here.
    EXPECT_NE(System::ms_VulkanPendingFenceMask, 0u);
  }
  // Frame 0 and 1 create a primary each; later frames reuse the one of their buffering index.
  ASSERT_EQ(primaries.size(), kFrames);
  // Both buffering indices need a primary of their own, since the first can still be executing
  // while the second is recorded. Frame 7, for example, must then use the same one as frame 1.
  EXPECT_NE(primaries[0], primaries[1]);
  for (uint32_t frame = 2u; frame < kFrames; ++frame)
    EXPECT_EQ(primaries[frame], primaries[frame % 2u]) << frame;

  // Waits for the submitted frames and empties both queues, that of Vulkan objects and that of GPU
  // memory, without further frames being rendered.
  SystemVulkan::flushAllFrames();
  EXPECT_EQ(System::ms_VulkanPendingFenceMask, 0u);
  EXPECT_EQ(SystemVulkan::getDeferredDeletionCount(), 0u);
  EXPECT_EQ(Memory::GpuMemoryManagerVulkan::getDeferredReleaseCount(), 0u);
  EXPECT_EQ(validationMessages(), 0u);
}

// Records secondary command buffers from several threads at once and runs them in one primary. A
// Vulkan command pool may be used by one thread at a time, also while its buffers are being
// recorded, so each thread works from the pool that belongs to its index.
TEST_F(VulkanSystemGpuTest, SecondariesRecordedOnWorkerThreads)
{
  Tasks::Scheduler scheduler;
  Tasks::SchedulerSettings settings = Tasks::SchedulerSettings::forInstance("System", 3u);
  settings.workerCount = 3u;
  scheduler.init(settings);
  // The scheduler is asked for the count it really has, and start() must get the same number: the
  // worker index a task receives is used to choose the thread pool.
  const uint32_t workers = scheduler.getWorkerCount();
  ASSERT_TRUE(start(workers));
  // There is one pool more than there are workers.
  ASSERT_EQ(CommandBufferManagerVulkan::getThreadPoolCount(), workers + 1u);

  constexpr uint32_t kSlices = 16u;
  constexpr uint32_t kSliceSize = 64u;
  for (uint32_t frame = 0u; frame < 4u; ++frame)
  {
    SystemVulkan::waitForFrame();
    // A new buffer for each frame, 16 slices of 64 bytes or 1024 bytes, so a value left by an
    // earlier frame cannot make a check pass.
    HostVisibleBuffer target = createReadBackBuffer(kSlices * kSliceSize);
    // One secondary per slice, each recorded by whatever thread runs the slice.
    std::array<uint16_t, kSlices> secondaries;
    std::array<uint32_t, kSlices> threads;
    // Runs for a part of the slices at a time, possibly on several threads together. It captures
    // the locals of this loop by reference, so the wait for the task below must come before any of
    // them goes out of scope.
    Tasks::LambdaUserTask task([&](uint64_t p_Argument, uint32_t p_WorkerIndex, uint32_t) {
      for (uint32_t slice = Tasks::getRangeStart(p_Argument); slice < Tasks::getRangeEnd(p_Argument); ++slice)
      {
        uint16_t entry;
        {
          // The lock covers only the allocation, which works on the table of entries shared by the
          // threads. Beginning, filling and ending the command buffer happen outside it, because
          // they use only the thread's own pool.
          std::lock_guard<std::mutex> lock(CommandBufferManagerVulkan::getAllocationMutex());
          entry = CommandBufferManagerVulkan::allocateSecondaryCommandBuffer(p_WorkerIndex, DeviceQueueHint::kGraphicsAndCompute);
        }
        // Each slice writes its own element, so the two arrays need no lock.
        secondaries[slice] = entry;
        threads[slice] = p_WorkerIndex;
        CommandBufferManagerVulkan::beginSecondaryCommandBuffer(entry);
        // The factor repeats one number in all four bytes: slice 2 writes 0x03030303. Each byte
        // can then be checked by itself, whatever the byte order. The slices do not overlap, so
        // the secondaries need no barrier between them.
        vkCmdFillBuffer(CommandBufferManagerVulkan::getCommandBuffer(entry), target.buffer, slice * kSliceSize, kSliceSize,
                        0x01010101u * (slice + 1u));
        CommandBufferManagerVulkan::endSecondaryCommandBuffer(entry);
      }
    });
    task.m_SetSize = kSlices;
    // Ranges may be as small as one slice, which lets the scheduler spread the 16 slices over the
    // threads.
    task.m_MinRange = 1u;
    scheduler.enqueueTask(task);
    // After this the two arrays are complete and can be read without a lock.
    scheduler.waitForTask(task);
    for (uint32_t slice = 0u; slice < kSlices; ++slice)
    {
      // The invalid value names no entry in the table, so it has to be ruled out before it serves
      // as an index.
      ASSERT_NE(secondaries[slice], CommandBufferManagerVulkan::kInvalidEntry);
      const Vulkan::CommandBuffer& entry = CommandBufferManagerVulkan::ms_VulkanCommandBufferEntries[secondaries[slice]];
      // The entry must remember the thread that allocated it, as the command buffer has to go back
      // to that thread's pool.
      EXPECT_EQ(entry.threadId, threads[slice]);
      EXPECT_EQ(entry.level, uint8_t(CommandBufferLevel::kSecondary));
    }
    // The primary is still being recorded on this thread; the secondaries must have ended before
    // they are handed to it.
    CommandBufferManagerVulkan::executeSecondaryCommandBuffers(System::ms_CurrentPrimaryCommandBufferIndex, secondaries.data(),
                                                               kSlices);
    // Waiting for the frame shows that the fills are finished, but only a barrier towards the host
    // makes the written bytes visible in mapped memory.
    Testing::recordHostReadBarrier(Vulkan::getCurrentCommandBuffer());
    endFrame();
    SystemVulkan::waitForAllFrames();
    const auto* bytes = static_cast<const uint8_t*>(target.memory.mappedData);
    // The last byte of a slice shows that its fill reached the end: for slice 1 that is byte 127,
    // which must hold 2.
    for (uint32_t slice = 0u; slice < kSlices; ++slice)
      EXPECT_EQ(bytes[slice * kSliceSize + kSliceSize - 1u], uint8_t(slice + 1u)) << slice;
    target.releaseAfterFrames();
  }
  // No task is outstanding, because each frame waited for its own.
  scheduler.shutdown();
  EXPECT_EQ(validationMessages(), 0u);
}

// Clears an image with a transfer command instead of a render pass, copies it to a buffer and
// checks every texel. The image therefore needs no view and no framebuffer.
TEST_F(VulkanSystemGpuTest, ClearColourReachesTheHost)
{
  ASSERT_TRUE(start());
  constexpr uint32_t kSize = 16u;
  TestImage image = makeColourImage(kSize, VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT);
  // makeColourImage only records a failed allocation; the test must not go on recording commands
  // for an image without memory.
  ASSERT_NE(image.memory.allocation, nullptr);
  // Four bytes for each RGBA8 texel, 16 x 16 x 4 = 1024 bytes.
  HostVisibleBuffer readBack = createReadBackBuffer(kSize * kSize * 4u);

  SystemVulkan::waitForFrame();
  const VkCommandBuffer commandBuffer = Vulkan::getCurrentCommandBuffer();
  // The clear command accepts the image only in a layout made for transfer writes, and the new
  // image is still in the undefined one.
  Testing::recordImageTransition(commandBuffer, image.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                                 VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0u,
                                 VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT);
  const VkClearColorValue colour = {{1.0f, 0.5f, 0.0f, 1.0f}};
  const VkImageSubresourceRange range = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 1u, 0u, 1u};
  vkCmdClearColorImage(commandBuffer, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &colour, 1u, &range);
  // Gets the layout that the image is in at this point, the one the clear used; the copy has to
  // start from it.
  Testing::recordImageReadBack(commandBuffer, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, kSize, kSize, readBack);
  endFrame();
  SystemVulkan::waitForAllFrames();

  const auto* pixels = static_cast<const uint8_t*>(readBack.memory.mappedData);
  for (uint32_t i = 0u; i < kSize * kSize; ++i)
  {
    ASSERT_EQ(pixels[i * 4u + 0u], 255u) << i;
    // 0.5 x 255 is 127.5, which an implementation may round down or up, so 127 and 128 must both
    // pass. The other channels are exactly 0 or 1 and leave no room for rounding.
    ASSERT_NEAR(pixels[i * 4u + 1u], 128u, 1u) << i;
    ASSERT_EQ(pixels[i * 4u + 2u], 0u) << i;
    ASSERT_EQ(pixels[i * 4u + 3u], 255u) << i;
  }
  // The read-back buffer is examined before it is released, since its mapping ends with the
  // buffer.
  image.releaseAfterFrames();
  readBack.releaseAfterFrames();
  SystemVulkan::flushAllFrames();
  EXPECT_EQ(validationMessages(), 0u);
}
// Provokes a validation error on purpose and checks that its log line carries the debug context
// and the name given to the object instead of the bare handle.
TEST_F(VulkanSystemGpuTest, ValidationMessagesNameTheResource)
{
  ASSERT_TRUE(start());
  HostVisibleBuffer buffer = createReadBackBuffer(256u);
  // The name is tied to the handle value, so it must be set before the error occurs for the
  // message to find it.
  DebuggingVulkan::setObjectName(DebuggingVulkan::handleValue(buffer.buffer), Foundation::Name("Vertices"));
  DebuggingVulkan::setDebugContext("GBuffer");
  // A command buffer allocated apart from the frame's own can be recorded and given back without
  // ever being part of a submission.
  const uint16_t entry = CommandBufferManagerVulkan::allocatePrimaryCommandBuffer(DeviceQueueHint::kGraphicsAndCompute);
  ASSERT_TRUE(CommandBufferManagerVulkan::beginPrimaryCommandBuffer(entry));
  // A fill past the buffer's end is invalid; the command buffer is never submitted.
  vkCmdFillBuffer(CommandBufferManagerVulkan::getCommandBuffer(entry), buffer.buffer, 0u, 512u, 0u);
  CommandBufferManagerVulkan::endPrimaryCommandBuffer(entry);
  CommandBufferManagerVulkan::releaseCommandBuffer(entry);
  // At least one, because the layers may report the same command under more than one rule.
  EXPECT_GE(m_Log.count("[Vulkan Debug Layer] [Context: GBuffer] [Object: Vertices] [Error Level: ERROR/VALIDATION]",
                        Logging::kError),
            1u);
  EXPECT_GE(m_Log.count("Vertices (0x"), 1u);
  // The context stays in force until it is changed; without this, messages from the teardown would
  // be filed under GBuffer.
  DebuggingVulkan::setDebugContext("Unknown");
  buffer.releaseAfterFrames();
  // The errors were intended, so they are removed from the capture, and this test makes no claim
  // of zero validation messages.
  m_Log.clear();
}
// Checks the sizes of the state tables, a few of their entries and the samplers made at start-up.
// The tables are plain structures, while the samplers are Vulkan objects and take part in the
// object counters.
TEST_F(VulkanSystemGpuTest, FixedStatesAndGlobalSamplersExist)
{
  ASSERT_TRUE(start());
  EXPECT_EQ(StatesVulkan::ms_VulkanInputAssemblyStates.size(), 3u);
  EXPECT_EQ(StatesVulkan::ms_VulkanRasterizationStates.size(), 4u);
  EXPECT_EQ(StatesVulkan::ms_VulkanDepthStencilStates.size(), 11u);
  EXPECT_EQ(StatesVulkan::ms_VulkanBlendStates.size(), 7u);
  // Stops the test on a mismatch, unlike the sizes above, because the samplers are checked one by
  // one next.
  ASSERT_EQ(StatesVulkan::ms_VulkanSamplers.size(), 5u);
  for (const VkSampler sampler : StatesVulkan::ms_VulkanSamplers)
    EXPECT_NE(sampler, VkSampler(VK_NULL_HANDLE));
  EXPECT_NE(StatesVulkan::ms_VulkanGlobalSamplerDescriptorSetLayout, VkDescriptorSetLayout(VK_NULL_HANDLE));
  EXPECT_NE(StatesVulkan::ms_VulkanGlobalSamplerDescriptorSet, VkDescriptorSet(VK_NULL_HANDLE));
  EXPECT_EQ(countOf("(Vulkan) Sampler"), 5);
  const auto& depth = StatesVulkan::ms_VulkanDepthStencilStates;
  EXPECT_TRUE(depth[size_t(DepthStencilState::kDefaultNoDepthTest)].depthWriteEnable);
  // Vulkan writes depth only while the depth test is enabled, so a state that writes without
  // rejecting anything relies on a comparison that is always true.
  EXPECT_EQ(depth[size_t(DepthStencilState::kDefaultNoDepthTest)].depthCompareOp, VK_COMPARE_OP_ALWAYS);
  EXPECT_FALSE(depth[size_t(DepthStencilState::kDefaultStencilTest)].depthTestEnable);
  EXPECT_EQ(depth[size_t(DepthStencilState::kDefaultStencilWrite)].front.writeMask, 0x0FFFFFFFu);
  EXPECT_EQ(depth[size_t(DepthStencilState::kDefaultStencilWrite)].back.compareOp, VK_COMPARE_OP_NEVER);
  // Alpha is missing from the mask: solid blending leaves the alpha already in the target
  // unchanged.
  EXPECT_EQ(StatesVulkan::ms_VulkanBlendStates[size_t(BlendState::kSolidBlend)].colorWriteMask,
            VkColorComponentFlags(VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT));
  EXPECT_EQ(StatesVulkan::ms_VulkanRasterizationStates[size_t(RasterizationState::kWireframe)].depthBiasConstantFactor, -2.0f);
  // Holds for each rasterization state and not just for the wireframe one. A line width other than
  // 1.0 depends on the device's wideLines feature.
  for (const VkPipelineRasterizationStateCreateInfo& state : StatesVulkan::ms_VulkanRasterizationStates)
    EXPECT_EQ(state.lineWidth, 2.0f);
  // Empties the tables of plain states but leaves the samplers, which go away with the system: the
  // count of 5 becomes 0 only after stop().
  StatesVulkan::destroy();
  EXPECT_TRUE(StatesVulkan::ms_VulkanBlendStates.empty());
  EXPECT_EQ(StatesVulkan::ms_VulkanSamplers.size(), 5u);
  stop();
  EXPECT_EQ(countOf("(Vulkan) Sampler"), 0);
  EXPECT_EQ(validationMessages(), 0u);
}
// Builds a render pass and a framebuffer from resource descriptions, clears an image through them
// and follows both to their deletion. In between, it makes the types report bad descriptions and
// repeated calls, each of which has to be logged once without upsetting the objects already made.
TEST_F(VulkanSystemGpuTest, RenderPassClearsAFramebufferImage)
{
  using namespace Resources;
  ASSERT_TRUE(start());
  // The resource types are set up one by one, only those this test needs, as it does not start the
  // whole resource model. The name table comes first, since resources are created by name.
  Foundation::NameTable::init();
  Image::initializeResourceType(4u, ResourceType::kImage);
  RenderPass::initializeResourceType(4u, ResourceType::kRenderPass);
  Framebuffer::initializeResourceType(4u, ResourceType::kFramebuffer);

  constexpr uint32_t kSize = 8u;
  const TestImage target = makeColourTarget("Target", kSize);
  const Ref imageRef = target.ref;
  const Ref renderPassRef = RenderPass::createResource(Foundation::Name("ClearPass"));
  // The description must be complete before the internal resources are made from it.
  SOA_RES(RenderPass, descAttachmentDescs, renderPassRef) = {{uint8_t(Format::kR8G8B8A8UNorm), RenderPassAttachmentFlags::kClear}};
  RenderPassVulkan::createInternalResources({renderPassRef});
  ASSERT_TRUE(RenderPass::areInternalResourcesCreated(renderPassRef));
  // A second creation is reported in the resource model's words and keeps the first object.
  const VkRenderPass firstRenderPass = SOA_RES(RenderPass, vkRenderPass, renderPassRef);
  RenderPassVulkan::createInternalResources({renderPassRef});
  EXPECT_EQ(m_Log.count("ASSERT HIT: 'false == areInternalResourcesCreated(p_Ref) && \"Internal resources already created\"'",
                        Logging::kError),
            1u);
  EXPECT_EQ(SOA_RES(RenderPass, vkRenderPass, renderPassRef), firstRenderPass);
  // Two depth attachments are reported and the render pass is made all the same; so is a
  // framebuffer without attachments, for a render pass without any.
  const Ref twoDepths = RenderPass::createResource(Foundation::Name("TwoDepths"));
  // Both formats count as depth formats, which gives two depth references where a subpass has room
  // for one.
  SOA_RES(RenderPass, descAttachmentDescs, twoDepths) = {{uint8_t(Format::kD32SFloat), 0u}, {uint8_t(Format::kD16UNorm), 0u}};
  RenderPassVulkan::createInternalResources({twoDepths});
  EXPECT_EQ(m_Log.count("ASSERT HIT: 'depthRefs.size() <= 1u'", Logging::kError), 1u);
  EXPECT_TRUE(RenderPass::areInternalResourcesCreated(twoDepths));
  const Ref noAttachments = RenderPass::createResource(Foundation::Name("NoAttachments"));
  RenderPassVulkan::createInternalResources({noAttachments});
  const Ref emptyTarget = Framebuffer::createResource(Foundation::Name("EmptyTarget"));
  // A framebuffer is made for a particular render pass, so the pass must already have its internal
  // resources.
  SOA_RES(Framebuffer, descRenderPassRef, emptyTarget) = noAttachments;
  SOA_RES(Framebuffer, descExtent, emptyTarget) = glm::uvec2(kSize, kSize);
  FramebufferVulkan::createInternalResources({emptyTarget});
  EXPECT_EQ(m_Log.count("ASSERT HIT: '!attachedImgs.empty()'", Logging::kError), 1u);
  EXPECT_TRUE(Framebuffer::areInternalResourcesCreated(emptyTarget));
  const Ref framebufferRef = Framebuffer::createResource(Foundation::Name("ClearTarget"));
  SOA_RES(Framebuffer, descRenderPassRef, framebufferRef) = renderPassRef;
  // The framebuffer gets its view through the Image resource, which is why makeColourTarget stored
  // the handles there.
  SOA_RES(Framebuffer, descAttachments, framebufferRef) = {{imageRef, 0u}};
  SOA_RES(Framebuffer, descExtent, framebufferRef) = glm::uvec2(kSize, kSize);
  FramebufferVulkan::createInternalResources({framebufferRef});
  ASSERT_TRUE(Framebuffer::areInternalResourcesCreated(framebufferRef));
  HostVisibleBuffer readBack = createReadBackBuffer(kSize * kSize * 4u);

  SystemVulkan::waitForFrame();
  const VkCommandBuffer commandBuffer = Vulkan::getCurrentCommandBuffer();
  beginClearingPass(commandBuffer, target, kSize, renderPassRef, framebufferRef, {{{0.0f, 1.0f, 0.0f, 1.0f}}});
  vkCmdEndRenderPass(commandBuffer);
  // The pass keeps layouts, so after it ends the target is still in the attachment layout it
  // entered with.
  Testing::recordImageReadBack(commandBuffer, target.image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, kSize, kSize, readBack);
  endFrame();
  SystemVulkan::waitForAllFrames();
  const auto* pixels = static_cast<const uint8_t*>(readBack.memory.mappedData);
  for (uint32_t i = 0u; i < kSize * kSize; ++i)
  {
    ASSERT_EQ(pixels[i * 4u + 0u], 0u) << i;
    ASSERT_EQ(pixels[i * 4u + 1u], 255u) << i;
    ASSERT_EQ(pixels[i * 4u + 3u], 255u) << i;
  }

  // Destroying twice reports and queues nothing more.
  FramebufferVulkan::destroyInternalResources({framebufferRef});
  RenderPassVulkan::destroyInternalResources({renderPassRef});
  // One framebuffer and one render pass. The figures here are totals of the queue, so the target
  // and the read-back buffer are released only after these checks.
  EXPECT_EQ(SystemVulkan::getDeferredDeletionCount(), 2u);
  RenderPassVulkan::destroyInternalResources({renderPassRef});
  EXPECT_EQ(m_Log.count("Internal resources not created", Logging::kError), 1u);
  EXPECT_EQ(m_Log.count("ASSERT HIT: 'areInternalResourcesCreated(p_Ref) && \"Internal resources not created\"'",
                        Logging::kError),
            1u);
  // The second destroy was reported and found nothing to queue, which prevents the same handle
  // from being destroyed twice.
  EXPECT_EQ(SystemVulkan::getDeferredDeletionCount(), 2u);
  FramebufferVulkan::destroyInternalResources({emptyTarget});
  RenderPassVulkan::destroyInternalResources({twoDepths, noAttachments});
  // The 2 from before, the empty framebuffer and the two further render passes.
  EXPECT_EQ(SystemVulkan::getDeferredDeletionCount(), 5u);
  target.releaseAfterFrames();
  readBack.releaseAfterFrames();
  SystemVulkan::flushAllFrames();
  SystemVulkan::processDeferredDeletions(true);
  EXPECT_EQ(countOf("(Vulkan) RenderPass"), 0);
  EXPECT_EQ(countOf("(Vulkan) Framebuffer"), 0);
  // The resources themselves are destroyed last. Their Vulkan objects are gone by now, and each
  // resource has already given up its internal part.
  Framebuffer::destroyResource(framebufferRef);
  Framebuffer::destroyResource(emptyTarget);
  RenderPass::destroyResource(renderPassRef);
  RenderPass::destroyResource(twoDepths);
  RenderPass::destroyResource(noAttachments);
  // The handles belong to the TestImage, which has already released them; the resource must not be
  // left pointing at them when it is destroyed.
  SOA_RES(Image, vkImage, imageRef) = VK_NULL_HANDLE;
  SOA_RES(Image, vkImageView, imageRef) = VK_NULL_HANDLE;
  Image::destroyResource(imageRef);
  EXPECT_EQ(validationMessages(), 0u);
}
// Builds one compute and one graphics pipeline from compiled shaders, then runs the compute one
// and checks its output. The graphics pipeline is only created and destroyed. Creation goes from
// the parts to the whole: programs, pipeline layouts and the render pass must exist before the
// pipelines that refer to them.
TEST_F(VulkanSystemGpuTest, ComputeAndGraphicsPipelinesFromSmallShaders)
{
  using namespace Resources;
  const std::vector<uint32_t> compute = loadShader("fill.comp");
  const std::vector<uint32_t> vertex = loadShader("triangle.vert");
  const std::vector<uint32_t> fragment = loadShader("colour.frag");
  // Checked before the device is started, since makeProgram would otherwise create modules from
  // empty code.
  ASSERT_FALSE(compute.empty() || vertex.empty() || fragment.empty()) << "Test shaders missing in " << TESSEL_TEST_SHADER_DIR;
  ASSERT_TRUE(start());
  Foundation::NameTable::init();
  GpuProgram::initializeResourceType(4u, ResourceType::kGpuProgram);
  PipelineLayout::initializeResourceType(4u, ResourceType::kPipelineLayout);
  Pipeline::initializeResourceType(4u, ResourceType::kPipeline);
  RenderPass::initializeResourceType(4u, ResourceType::kRenderPass);

  const Ref computeProgram = makeProgram("Fill", compute, GpuProgramType::kCompute);
  const Ref vertexProgram = makeProgram("Triangle", vertex, GpuProgramType::kVertex);
  const Ref fragmentProgram = makeProgram("Colour", fragment, GpuProgramType::kFragment);

  // Layouts with their three sets; set 0 as the reflection of each program combination gives it.
  const Ref computeLayout = PipelineLayout::createResource(Foundation::Name("FillLayout"));
  // The binding describes what the shader expects at binding 0 of set 0, so it has to agree with
  // the source of fill.comp.
  setResourceBindings(computeLayout, {{Foundation::Name("Output").m_Hash, 0u, BindingType::kStorageBuffer, GpuProgramType::kCompute, 0u}});
  const Ref graphicsLayout = PipelineLayout::createResource(Foundation::Name("ColourLayout"));
  setResourceBindings(graphicsLayout,
                      {{Foundation::Name("PerMaterial").m_Hash, 0u, BindingType::kUniformBuffer, GpuProgramType::kFragment, 0u}});
  PipelineLayoutVulkan::createInternalResources({computeLayout, graphicsLayout});
  ASSERT_TRUE(PipelineLayout::areInternalResourcesCreated(computeLayout));
  ASSERT_TRUE(PipelineLayout::areInternalResourcesCreated(graphicsLayout));

  const Ref renderPassRef = RenderPass::createResource(Foundation::Name("ColourPass"));
  SOA_RES(RenderPass, descAttachmentDescs, renderPassRef) = {{uint8_t(Format::kR8G8B8A8UNorm), RenderPassAttachmentFlags::kClear}};
  RenderPassVulkan::createInternalResources({renderPassRef});

  // A compute pipeline needs no more than its layout and its compute program; the graphics one
  // below also names a render pass and the fixed states.
  const Ref computePipeline = Pipeline::createResource(Foundation::Name("FillPipeline"));
  SOA_RES(Pipeline, descPipelineLayoutRef, computePipeline) = computeLayout;
  SOA_RES(Pipeline, descComputeGpuProgramRef, computePipeline) = computeProgram;
  const Ref graphicsPipeline = Pipeline::createResource(Foundation::Name("ColourPipeline"));
  SOA_RES(Pipeline, descPipelineLayoutRef, graphicsPipeline) = graphicsLayout;
  SOA_RES(Pipeline, descRenderPassRef, graphicsPipeline) = renderPassRef;
  SOA_RES(Pipeline, descVertexGpuProgramRef, graphicsPipeline) = vertexProgram;
  SOA_RES(Pipeline, descFragmentGpuProgramRef, graphicsPipeline) = fragmentProgram;
  SOA_RES(Pipeline, descRasterizationState, graphicsPipeline) = RasterizationState::kDoubleSided;
  SOA_RES(Pipeline, descDepthStencilState, graphicsPipeline) = DepthStencilState::kDefaultNoDepthTestAndWrite;
  // One blend state for the one colour attachment of the render pass.
  SOA_RES(Pipeline, descBlendStates, graphicsPipeline) = {BlendState::kDefault};
  PipelineVulkan::createInternalResources({computePipeline, graphicsPipeline});
  ASSERT_TRUE(Pipeline::areInternalResourcesCreated(computePipeline));
  ASSERT_TRUE(Pipeline::areInternalResourcesCreated(graphicsPipeline));
  EXPECT_EQ(countOf("(Vulkan) Pipeline"), 2);

  constexpr uint32_t kValues = 64u;
  HostVisibleBuffer output = createReadBackBuffer(kValues * 4u);
  // The range covers the whole buffer, 64 values of 4 bytes or 256 bytes.
  const Foundation::Vector<DescriptorResource> computeResources = {
      {0u, BindingType::kStorageBuffer, output.buffer, 0u, kValues * 4u, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED, 0u}};
  const VkDescriptorSet computeSet = PipelineLayoutVulkan::_allocateDescriptorSets(computeLayout, computeResources, 1u, 1u);
  ASSERT_NE(computeSet, VkDescriptorSet(VK_NULL_HANDLE));
  // Same key and version: the cached set; a new version replaces it.
  EXPECT_EQ(PipelineLayoutVulkan::_allocateDescriptorSets(computeLayout, computeResources, 1u, 1u), computeSet);
  // Same key, new version. The count of 1 on the next line shows that the earlier set was replaced
  // and not kept beside it.
  const VkDescriptorSet renewed = PipelineLayoutVulkan::_allocateDescriptorSets(computeLayout, computeResources, 1u, 2u);
  EXPECT_EQ(PipelineLayoutVulkan::getCachedDescriptorSetCount(computeLayout), 1u);

  SystemVulkan::waitForFrame();
  const VkCommandBuffer commandBuffer = Vulkan::getCurrentCommandBuffer();
  vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_COMPUTE, SOA_RES(Pipeline, vkPipeline, computePipeline));
  // The order is that of the set numbers: 0 for the layout's own bindings, 1 for the global
  // samplers, 2 for the global images. Set 0 has to be the renewed one, as the first set is no
  // longer in the cache.
  const VkDescriptorSet computeSets[] = {renewed, StatesVulkan::ms_VulkanGlobalSamplerDescriptorSet,
                                         System::ms_VulkanGlobalImageDescriptorSet};
  vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_COMPUTE, SOA_RES(PipelineLayout, vkPipelineLayout, computeLayout), 0u,
                          3u, computeSets, 0u, nullptr);
  // Four groups for 64 values. The division relies on fill.comp handling 16 values in each group;
  // if its local size changes, this has to change with it.
  vkCmdDispatch(commandBuffer, kValues / 16u, 1u, 1u);
  // The data comes from a shader this time, so the barrier names the compute stage and shader
  // writes as its source.
  Testing::recordHostReadBarrier(commandBuffer, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_ACCESS_SHADER_WRITE_BIT);
  endFrame();
  SystemVulkan::waitForAllFrames();
  const auto* values = static_cast<const uint32_t*>(output.memory.mappedData);
  for (uint32_t i = 0u; i < kValues; ++i)
    ASSERT_EQ(values[i], i * 3u + 1u) << i;

  // Give everything up the way the resource types do.
  PipelineVulkan::destroyInternalResources({computePipeline, graphicsPipeline});
  PipelineLayoutVulkan::destroyInternalResources({computeLayout, graphicsLayout});
  RenderPassVulkan::destroyInternalResources({renderPassRef});
  // The programs are not released through the resource manager in this test, so their modules are
  // queued by hand.
  for (const Ref program : {computeProgram, vertexProgram, fragmentProgram})
    SystemVulkan::queueDeferredDeletion(VulkanResourceType::kShaderModule,
                                        DebuggingVulkan::handleValue(SOA_RES(GpuProgram, vkShaderModule, program)));
  output.releaseAfterFrames();
  SystemVulkan::flushAllFrames();
  SystemVulkan::processDeferredDeletions(true);
  EXPECT_EQ(countOf("(Vulkan) Pipeline"), 0);
  EXPECT_EQ(countOf("(Vulkan) PipelineLayout"), 0);
  EXPECT_EQ(countOf("(Vulkan) ShaderModule"), 0);
  EXPECT_EQ(validationMessages(), 0u);
}
// The registry's create-internal function of the Refs' type, as the render passes reach it.
void createThroughRegistry(Resources::RefList p_Refs)
{
  // The first Ref decides the function for the whole list, so the list must not be empty and must
  // hold Refs of a single type.
  const auto& entry = Resources::ResourceManager::ms_ResourceTypeRegistry[p_Refs[0].d.typeId];
  // An assertion here leaves only this helper and not the test that called it, so the test checks
  // for itself that the internal resources were made.
  ASSERT_NE(entry.createInternalResourcesFunction, nullptr);
  entry.createInternalResourcesFunction(p_Refs);
}

// The five types a pass builds, made through the resource model: created by name, internal
// resources through the type registry, a frame drawn with them, then released. Their Vulkan
// objects outlive the release until the third frame begin, as frames in flight may use them.
TEST_F(VulkanSystemGpuTest, PassObjectsThroughTheResourceModelGoAwayFramesAfterRelease)
{
  using namespace Resources;
  const std::vector<uint32_t> vertex = loadShader("position.vert");
  const std::vector<uint32_t> fragment = loadShader("colour.frag");
  ASSERT_FALSE(vertex.empty() || fragment.empty()) << "Test shaders missing in " << TESSEL_TEST_SHADER_DIR;
  ASSERT_TRUE(start());
  Foundation::NameTable::init();
  {
    // Small pools for every type the start-up sets up.
    std::filesystem::create_directories(m_Directory.path() / "config");
    // The first part of the file name is the name handed to initializeResourceModel below. The
    // stream lives in this block, so the file is complete and closed before it is read.
    std::ofstream config(m_Directory.path() / "config" / "test.resource_pool_config.json");
    const char* resources[] = {"Image", "Buffer", "VertexLayout", "RenderPass", "GpuProgram", "PipelineLayout", "Pipeline",
                               "DrawCommand", "ComputeCommand", "Framebuffer", "Material", "Camera", "Frustum", "Light",
                               "Decal", "FogVolume", "IrradianceProbe", "SpecularProbe", "Mesh", "MeshInstance",
                               "StaticMeshInstance", "CustomMeshInstance"};
    const char* passes[] = {"GenericMesh", "Custom", "Imgui", "Shadows", "GenericFullscreen", "GenericFullscreenCompute",
                            "GenericParticle", "DebugLine", "DebugGeometry", "Lighting", "Irradiance", "Volumetrics",
                            "PerPixelPicking", "Bloom", "GenerateHiZ", "MotionBlur", "MotionBlurRenderStep1", "Lensflares",
                            "Refraction", "TemporalAA", "EyeAdaptation"};
    config << "{ \"resources\": {";
    // The comma goes in front of each entry but the first, because JSON allows none after the
    // last: { "Image": 8, "Buffer": 8 and so on.
    for (size_t i = 0u; i < std::size(resources); ++i)
      config << (i == 0u ? "" : ", ") << '"' << resources[i] << "\": 8";
    config << "}, \"render_passes\": {";
    for (size_t i = 0u; i < std::size(passes); ++i)
      config << (i == 0u ? "" : ", ") << '"' << passes[i] << "\": 1";
    config << "}, \"others\": { \"SkinningBuffer\": 1 } }\n";
  }
  ASSERT_TRUE(initializeResourceModel("test"));

  const char* const kCounters[] = {"(Vulkan) RenderPass", "(Vulkan) Framebuffer", "(Vulkan) PipelineLayout", "(Vulkan) Pipeline",
                                   "(Vulkan) DescriptorSetLayout", "(Vulkan) DescriptorSet"};
  // Taken after the resource model is up, so objects that start-up made are part of the baseline.
  // The pass below adds exactly one object in each of the six categories, and one expected surplus
  // can thus serve for all of them.
  int32_t before[std::size(kCounters)];
  for (size_t i = 0u; i < std::size(kCounters); ++i)
    before[i] = countOf(kCounters[i]);
  auto expectCounters = [&](int32_t p_Extra, const char* p_When) {
    for (size_t i = 0u; i < std::size(kCounters); ++i)
      EXPECT_EQ(countOf(kCounters[i]), before[i] + p_Extra) << kCounters[i] << " " << p_When;
  };

  constexpr uint32_t kSize = 8u;
  const TestImage target = makeColourTarget("ModelTarget", kSize);

  const Ref renderPass = RenderPass::createResource(Foundation::Name("ModelPass"));
  SOA_RES(RenderPass, descAttachmentDescs, renderPass) = {{uint8_t(Format::kR8G8B8A8UNorm), RenderPassAttachmentFlags::kClear}};
  // Creation follows the references: the framebuffer needs the render pass, and the pipeline needs
  // the render pass, both layouts and the programs.
  createThroughRegistry({renderPass});
  const Ref framebuffer = Framebuffer::createResource(Foundation::Name("ModelFramebuffer"));
  SOA_RES(Framebuffer, descRenderPassRef, framebuffer) = renderPass;
  SOA_RES(Framebuffer, descAttachments, framebuffer) = {{target.ref, 0u}};
  SOA_RES(Framebuffer, descExtent, framebuffer) = glm::uvec2(kSize, kSize);
  createThroughRegistry({framebuffer});

  const Ref vertexLayout = VertexLayout::createResource(Foundation::Name("ModelPositions"));
  // 12 bytes from one vertex to the next, the size of the single attribute of three 32-bit floats.
  VertexLayoutVulkan::appendBinding(vertexLayout, {12u, 0u});
  VertexLayoutVulkan::appendAttribute(vertexLayout, Format::kR32G32B32SFloat, 0u, 0u, 0u, "POSITION");
  createThroughRegistry({vertexLayout});
  // The vertex input state pipelines copy points into the layout's own description lists.
  const VkPipelineVertexInputStateCreateInfo& inputState = SOA_RES(VertexLayout, vulkanVertexInputStateCreateInfo, vertexLayout);
  EXPECT_EQ(inputState.sType, VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
  ASSERT_EQ(inputState.vertexBindingDescriptionCount, 1u);
  ASSERT_EQ(inputState.vertexAttributeDescriptionCount, 1u);
  // The pointers are compared, not the contents: a copy of the list would not do. It follows that
  // changing a list after this point could leave the state pointing at memory that has moved.
  EXPECT_EQ(inputState.pVertexBindingDescriptions, SOA_RES(VertexLayout, vulkanBindingDescriptions, vertexLayout).data());
  EXPECT_EQ(inputState.pVertexAttributeDescriptions->format, VK_FORMAT_R32G32B32_SFLOAT);

  const Ref pipelineLayout = PipelineLayout::createResource(Foundation::Name("ModelLayout"));
  SOA_RES(PipelineLayout, descResourceBindings, pipelineLayout) = {
      {Foundation::Name("PerMaterial").m_Hash, 0u, BindingType::kUniformBuffer, GpuProgramType::kFragment, 0u}};
  createThroughRegistry({pipelineLayout});
  EXPECT_NE(SOA_RES(PipelineLayout, vulkanDescriptorSetLayout, pipelineLayout), VkDescriptorSetLayout(VK_NULL_HANDLE));

  const Ref vertexProgram = makeProgram("ModelVertex", vertex, GpuProgramType::kVertex);
  const Ref fragmentProgram = makeProgram("ModelFragment", fragment, GpuProgramType::kFragment);
  const Ref pipeline = Pipeline::createResource(Foundation::Name("ModelPipeline"));
  SOA_RES(Pipeline, descVertexLayoutRef, pipeline) = vertexLayout;
  SOA_RES(Pipeline, descPipelineLayoutRef, pipeline) = pipelineLayout;
  SOA_RES(Pipeline, descRenderPassRef, pipeline) = renderPass;
  SOA_RES(Pipeline, descVertexGpuProgramRef, pipeline) = vertexProgram;
  SOA_RES(Pipeline, descFragmentGpuProgramRef, pipeline) = fragmentProgram;
  SOA_RES(Pipeline, descRasterizationState, pipeline) = RasterizationState::kDoubleSided;
  SOA_RES(Pipeline, descDepthStencilState, pipeline) = DepthStencilState::kDefaultNoDepthTestAndWrite;
  SOA_RES(Pipeline, descBlendStates, pipeline) = {BlendState::kDefault};
  createThroughRegistry({pipeline});
  ASSERT_TRUE(RenderPass::areInternalResourcesCreated(renderPass));
  ASSERT_TRUE(Framebuffer::areInternalResourcesCreated(framebuffer));
  ASSERT_TRUE(VertexLayout::areInternalResourcesCreated(vertexLayout));
  ASSERT_TRUE(PipelineLayout::areInternalResourcesCreated(pipelineLayout));
  ASSERT_TRUE(Pipeline::areInternalResourcesCreated(pipeline));

  // Set 0: a uniform buffer holding the colour, through the layout's descriptor-set cache.
  HostVisibleBuffer colour = createReadBackBuffer(16u, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT);
  // Four floats fill the 16 bytes of the uniform buffer. The colour differs from the clear colour
  // used below.
  const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  memcpy(colour.memory.mappedData, green, sizeof(green));
  HostVisibleBuffer positions = createReadBackBuffer(36u, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT);
  // One triangle that covers the whole target: from (-1, -1) it reaches to (3, -1) and (-1, 3), so
  // its long edge passes through the corner (1, 1). Nine floats make the 36 bytes of the buffer.
  const float corners[9] = {-1.0f, -1.0f, 0.0f, 3.0f, -1.0f, 0.0f, -1.0f, 3.0f, 0.0f};
  memcpy(positions.memory.mappedData, corners, sizeof(corners));
  HostVisibleBuffer readBack = createReadBackBuffer(kSize * kSize * 4u);
  const VkDescriptorSet set = PipelineLayoutVulkan::_allocateDescriptorSets(
      pipelineLayout, {{0u, BindingType::kUniformBuffer, colour.buffer, 0u, 16u, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED, 0u}}, 7u, 1u);
  ASSERT_NE(set, VkDescriptorSet(VK_NULL_HANDLE));
  EXPECT_EQ(SOA_RES(PipelineLayout, vulkanDescriptorSetCache, pipelineLayout).size(), 1u);
  // The descriptor set counts too, so this has to come after the set is allocated.
  expectCounters(1, "after creation");

  SystemVulkan::waitForFrame();
  const VkCommandBuffer commandBuffer = Vulkan::getCurrentCommandBuffer();
  // Cleared to red while the shader writes green, so a green pixel can only come from the draw.
  beginClearingPass(commandBuffer, target, kSize, renderPass, framebuffer, {{{1.0f, 0.0f, 0.0f, 1.0f}}});
  vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, SOA_RES(Pipeline, vkPipeline, pipeline));
  // Viewport and scissor span the full 8 x 8 target, so neither cuts off any of the pixels checked
  // later.
  const VkViewport viewport = {0.0f, 0.0f, float(kSize), float(kSize), 0.0f, 1.0f};
  const VkRect2D scissor = {{0, 0}, {kSize, kSize}};
  vkCmdSetViewport(commandBuffer, 0u, 1u, &viewport);
  vkCmdSetScissor(commandBuffer, 0u, 1u, &scissor);
  const VkDescriptorSet sets[] = {set, StatesVulkan::ms_VulkanGlobalSamplerDescriptorSet, System::ms_VulkanGlobalImageDescriptorSet};
  vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, SOA_RES(PipelineLayout, vkPipelineLayout, pipelineLayout), 0u,
                          3u, sets, 0u, nullptr);
  const VkDeviceSize offset = 0u;
  vkCmdBindVertexBuffers(commandBuffer, 0u, 1u, &positions.buffer, &offset);
  vkCmdDraw(commandBuffer, 3u, 1u, 0u, 0u);
  vkCmdEndRenderPass(commandBuffer);
  Testing::recordImageReadBack(commandBuffer, target.image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, kSize, kSize, readBack);

  // Released while the frame that draws with them is still being recorded.
  for (const Ref ref : {pipeline, pipelineLayout, vertexLayout, framebuffer, renderPass})
    ResourceManager::release(ref);
  // Carries out the destroys that the releases asked for. The resources are dead at once, yet the
  // command buffer being recorded still refers to their Vulkan objects; destroying those now would
  // make it invalid before it is submitted.
  ResourceManager::processPendingDestroys();
  EXPECT_FALSE(Pipeline::isAlive(pipeline));
  EXPECT_FALSE(PipelineLayout::isAlive(pipelineLayout));
  EXPECT_FALSE(VertexLayout::isAlive(vertexLayout));
  EXPECT_FALSE(Framebuffer::isAlive(framebuffer));
  EXPECT_FALSE(RenderPass::isAlive(renderPass));
  endFrame();
  // The drawing finishes normally although its resources were released before the submission.
  SystemVulkan::waitForAllFrames();
  const auto* pixels = static_cast<const uint8_t*>(readBack.memory.mappedData);
  for (uint32_t i = 0u; i < kSize * kSize; ++i)
  {
    ASSERT_EQ(pixels[i * 4u + 0u], 0u) << i;
    ASSERT_EQ(pixels[i * 4u + 1u], 255u) << i;
  }

  // Queued in the first frame: still there at the next two frame begins, gone at the third.
  for (uint32_t frame = 1u; frame <= 3u; ++frame)
  {
    SystemVulkan::waitForFrame();
    // The GPU has been idle since the wait above, so it is the number of frame begins that decides
    // and not whether the objects are still in use.
    expectCounters(frame < 3u ? 1 : 0, frame < 3u ? "before the third frame begin" : "at the third frame begin");
    endFrame();
  }

  // The GPU program type's destroy function hands the shader modules to deferred deletion.
  for (const Ref program : {vertexProgram, fragmentProgram})
    ResourceManager::release(program);
  ResourceManager::processPendingDestroys();
  // As in the render pass test, the TestImage gives the image and view up, so the resource lets go
  // of them first.
  SOA_RES(Image, vkImage, target.ref) = VK_NULL_HANDLE;
  SOA_RES(Image, vkImageView, target.ref) = VK_NULL_HANDLE;
  Image::destroyResource(target.ref);
  target.releaseAfterFrames();
  for (HostVisibleBuffer* buffer : {&colour, &positions, &readBack})
    buffer->releaseAfterFrames();
  SystemVulkan::flushAllFrames();
  SystemVulkan::processDeferredDeletions(true);
  EXPECT_EQ(SystemVulkan::getDeferredDeletionCount(), 0u);
  EXPECT_EQ(countOf("(Vulkan) ShaderModule"), 0);
  // The text is the common beginning of the "already created" and "not created" reports, so one
  // check rules out both.
  EXPECT_EQ(m_Log.count("Internal resources", Logging::kError), 0u);
  EXPECT_EQ(validationMessages(), 0u);
}

// Checks the built-in vertex layouts against a table, then one layout with an unusual format, then
// repeated creation and destruction. Only the vertex layout type is set up, as nothing here is
// drawn.
TEST_F(VulkanSystemGpuTest, BuiltInVertexLayoutsDescribeTheirInputs)
{
  using namespace Resources;
  ASSERT_TRUE(start());
  Foundation::NameTable::init();
  VertexLayout::initializeResourceType(8u, ResourceType::kVertexLayout);
  const RefList layouts = VertexLayoutVulkan::createBuiltInLayouts();
  // The table below has six rows and is read with the index of this list, so the sizes must agree
  // before the loop. A new built-in layout needs a row as well.
  ASSERT_EQ(layouts.size(), 6u);
  // The rows stand in the order in which the layouts are returned. The checks further down depend
  // on it too: index 0 is Line, 1 is Mesh and 4 is ApexCloth. A layout may have more bindings than
  // attributes, as Mesh does with 8 and 7.
  const struct
  {
    const char* name;
    size_t bindings;
    size_t attributes;
  } expected[] = {{"Line", 1u, 2u}, {"Mesh", 8u, 7u}, {"PositionOnly", 1u, 1u}, {"ImGui", 1u, 3u}, {"ApexCloth", 3u, 7u},
                  {"ApexDestructible", 3u, 7u}};
  for (size_t i = 0u; i < layouts.size(); ++i)
  {
    EXPECT_EQ(VertexLayout::findByName(Foundation::Name(expected[i].name)), layouts[i]) << expected[i].name;
    EXPECT_TRUE(VertexLayout::areInternalResourcesCreated(layouts[i]));
    EXPECT_EQ(VertexLayoutVulkan::getVkBindingDescriptions(layouts[i]).size(), expected[i].bindings) << expected[i].name;
    EXPECT_EQ(VertexLayoutVulkan::getVkAttributeDescriptions(layouts[i]).size(), expected[i].attributes) << expected[i].name;
  }
  const auto meshBindings = VertexLayoutVulkan::getVkBindingDescriptions(layouts[1]);
  EXPECT_EQ(meshBindings[7].binding, 7u);
  EXPECT_EQ(meshBindings[7].stride, 8u);
  const auto lineAttributes = VertexLayoutVulkan::getVkAttributeDescriptions(layouts[0]);
  EXPECT_EQ(lineAttributes[1].format, VK_FORMAT_B8G8R8A8_UNORM);
  EXPECT_EQ(lineAttributes[1].offset, 12u);
  // Semantics are kept as name hashes, so the comparison is with the hash and not with text.
  EXPECT_EQ(VertexLayoutVulkan::getAttributes(layouts[4])[0].semantic, Foundation::Name("TEXCOORD").m_Hash);
  // Every format of the six is usable from vertex buffers on this device.
  EXPECT_EQ(m_Log.count("Vertex buffer format is not supported"), 0u);
  // A format without any buffer feature is reported in the layout's own words, and still used.
  const Ref compressed = VertexLayout::createResource(Foundation::Name("CompressedInput"));
  VertexLayoutVulkan::appendBinding(compressed, {8u, 0u});
  VertexLayoutVulkan::appendAttribute(compressed, Format::kBC1RgbUNorm, 0u, 0u, 0u, "POSITION");
  VertexLayoutVulkan::createInternalResources({compressed});
  // The report does not stop the creation: the attribute is still there afterwards with the format
  // that was asked for.
  EXPECT_EQ(m_Log.count("ASSERT HIT: 'false && \"Vertex buffer format is not supported on this platform\"'", Logging::kError), 1u);
  ASSERT_EQ(VertexLayoutVulkan::getVkAttributeDescriptions(compressed).size(), 1u);
  EXPECT_EQ(VertexLayoutVulkan::getVkAttributeDescriptions(compressed)[0].format, VK_FORMAT_BC1_RGB_UNORM_BLOCK);
  VertexLayout::destroyResource(compressed);

  // Destroy empties the descriptions; creating again without a builder gives empty lists.
  VertexLayoutVulkan::destroyInternalResources({layouts[0]});
  VertexLayoutVulkan::createInternalResources({layouts[0]});
  EXPECT_TRUE(VertexLayoutVulkan::getVkAttributeDescriptions(layouts[0]).empty());
  // Mesh was not destroyed, so this is a second creation. It is reported once, and the layout
  // keeps the 8 bindings it had; only an empty layout such as Line above is made anew.
  VertexLayoutVulkan::createInternalResources({layouts[1]});
  EXPECT_EQ(m_Log.count("Internal resources already created", Logging::kError), 1u);
  EXPECT_EQ(m_Log.count("ASSERT HIT: 'false == areInternalResourcesCreated(p_Ref) && \"Internal resources already created\"'",
                        Logging::kError),
            1u);
  EXPECT_EQ(VertexLayoutVulkan::getVkBindingDescriptions(layouts[1]).size(), 8u);
  for (const Ref ref : layouts)
    VertexLayout::destroyResource(ref);
  EXPECT_EQ(validationMessages(), 0u);
}
// A swap chain on a window: made, resized, made anew on another surface. Headless it presents
// through the headless surface; the display variant runs under a virtual display.
class VulkanSwapchainGpuTest : public VulkanSystemGpuTest, public ::testing::WithParamInterface<bool>
{
protected:
  // The system goes down first, as its windows and surfaces may still be connected to the virtual
  // display. Only then is the display server ended.
  void TearDown() override
  {
    VulkanSystemGpuTest::TearDown();
    // Only a real process id may get here: 0 means none was started and -1 that fork failed, and
    // kill would take these two as the own process group and as every process it may signal.
    if (m_Xvfb > 0)
    {
      kill(m_Xvfb, SIGTERM);
      // Collects the ended child, so that it does not remain as a zombie while further tests run.
      waitpid(m_Xvfb, nullptr, 0);
    }
    if (!m_Headless.empty())
      setenv("TESSEL_HEADLESS", m_Headless.c_str(), 1);
  }

  // A display for the test: the one given, else an own virtual display; empty reason on success.
  std::string useDisplay()
  {
    const char* headless = getenv("TESSEL_HEADLESS");
    // Copied, because the pointer from getenv need not survive the change of the environment
    // below. TearDown uses the copy to put the variable back.
    m_Headless = headless != nullptr ? headless : "";
    const char* display = getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0')
    {
      // Tested before forking, so a machine without Xvfb skips the test with a clear reason.
      if (system("command -v Xvfb > /dev/null 2>&1") != 0)
        return "no display and no Xvfb";
      // Xvfb picks a free display number itself and reports it once it accepts clients, so
      // tests running in parallel never share one.
      int numberPipe[2];
      if (pipe(numberPipe) != 0)
        return "no pipe for the display number";
      // The child keeps the writing end of the pipe, which stays open across exec, and gets its
      // number as an argument. The parent reads the display number from the other end.
      m_Xvfb = fork();
      if (m_Xvfb == 0)
      {
        close(numberPipe[0]);
        const std::string descriptor = std::to_string(numberPipe[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", descriptor.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               (char*)nullptr);
        // Reached only when exec fails. _exit leaves at once, without running the exit handlers
        // and flushing the buffers that the child inherited from the test process.
        _exit(127);
      }
      // The parent must not hold the writing end itself: the read below would then never see the
      // end of the pipe if Xvfb stops without reporting a display.
      close(numberPipe[1]);
      std::string number;
      // poll waits without a time limit and also returns when the other end is closed; read then
      // gives 0 and the loop ends. Digits are gathered up to the line break, so "5" and a line
      // break become the display ":5".
      pollfd reader = {numberPipe[0], POLLIN, 0};
      char digit = 0;
      // As long as Xvfb takes to start (it closes the pipe when it ends without a display).
      while (poll(&reader, 1, -1) > 0 && read(numberPipe[0], &digit, 1) == 1 && digit != '\n')
        number += digit;
      close(numberPipe[0]);
      // A failed fork ends up here as well, since no writer is left and nothing can be read.
      if (number.empty())
        return "Xvfb reported no display";
      setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    // Must happen before start(), so that the system comes up on the display and not headless.
    unsetenv("TESSEL_HEADLESS");
    return std::string();
  }

  // Runs whole frames with nothing recorded by the test, then waits, so that no frame is in flight
  // when the caller goes on to change the swap chain or window.
  void renderFrames(uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
    {
      SystemVulkan::waitForFrame();
      endFrame();
    }
    SystemVulkan::waitForAllFrames();
  }

  // Process id of the own Xvfb; 0 as long as none was started, which includes the case of a
  // display that was already there.
  pid_t m_Xvfb = 0;
  std::string m_Headless;
};

// Takes one swap chain name through its life: created on a window, made again after a resize,
// moved to a second window and destroyed. The same steps run headless and on a display; only the
// source of the surface and the wait after the resize differ.
TEST_P(VulkanSwapchainGpuTest, CreateResizeAndRecreateAfterASurfaceChange)
{
  if (GetParam())
  {
    const std::string reason = useDisplay();
    // A missing display is a reason to skip and not to fail. TearDown still runs and ends an Xvfb
    // that was started.
    if (!reason.empty())
      GTEST_SKIP() << reason;
  }
  ASSERT_TRUE(start());
  Foundation::NameTable::init();
  Resources::Image::initializeResourceType(16u, Resources::ResourceType::kImage);
  const uint32_t mainName = Foundation::Name("Main").m_Hash;

  const uint16_t window = SystemVulkan::createWindow("Tessel", {320u, 240u}, WindowMode::kWindowed, 0);
  // The handle is an index into the window list, so its range is checked before it is used.
  ASSERT_LT(window, System::ms_VulkanWindows.size());
  ASSERT_NE(System::ms_VulkanWindows[window].surface, VkSurfaceKHR(VK_NULL_HANDLE));
  EXPECT_EQ(System::ms_VulkanWindows[window].surfaceFromWindowSystem, GetParam());
  // The swap chain is known by the hash of its name, which all later calls use to find it.
  ASSERT_TRUE(SystemVulkan::createOrUpdateSwapchain(mainName, window));
  SwapchainEntry* entry = SystemVulkan::findSwapchainEntry(mainName);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(System::ms_VulkanSwapchainPresentResults[0], VK_SUCCESS);
  ASSERT_FALSE(entry->imageRefs.empty());
  EXPECT_EQ(SOA_RES(Resources::Image, descDimensions, entry->imageRefs[0]), glm::uvec3(320u, 240u, 1u));
  EXPECT_EQ(getVkFormat(Format(SOA_RES(Resources::Image, descFormat, entry->imageRefs[0]))), entry->format);
  // The back buffers are images whose internal resources exist, made without objects of their own.
  for (const Resources::Ref image : entry->imageRefs)
    EXPECT_TRUE(Resources::Image::areInternalResourcesCreated(image));
  renderFrames(6u);
  EXPECT_EQ(System::ms_VulkanSwapchainPresentResults[0], VK_SUCCESS);

  // Resize: the window changes size and the swap chain is made again with new image resources.
  const Resources::Ref firstImage = entry->imageRefs[0];
  SystemVulkan::setWindowMode(window, 400u, 300u, true, false);
  EXPECT_TRUE(System::ms_SwapchainUpdateRequired);
  // setWindowMode only asks for an update. The test carries it out itself with the call further
  // down, so it also takes the request back.
  System::ms_SwapchainUpdateRequired = false;
  if (GetParam())
  {
    // The window system applies the new size in its own time: waited for until it has.
    for (;;)
    {
      // The surface reports the size that the window system has applied so far. Events are pumped
      // on each round, with a pause of 20 ms, until the new width shows up; a swap chain made
      // earlier could still get 320 x 240.
      VkSurfaceCapabilitiesKHR capabilities = {};
      vkGetPhysicalDeviceSurfaceCapabilitiesKHR(System::ms_VulkanPhysicalDevice, entry->surface, &capabilities);
      if (capabilities.currentExtent.width == 400u)
        break;
      SDL_PumpEvents();
      usleep(20000);
    }
  }
  ASSERT_TRUE(SystemVulkan::createOrUpdateSwapchain(mainName, window));
  // Looked up again after each update, so that no pointer from before it is used.
  entry = SystemVulkan::findSwapchainEntry(mainName);
  // The old back buffer's resource is gone, and the new images are different resources under the
  // same swap chain.
  EXPECT_FALSE(Resources::Image::isAlive(firstImage));
  EXPECT_EQ(SOA_RES(Resources::Image, descDimensions, entry->imageRefs[0]), glm::uvec3(400u, 300u, 1u));
  EXPECT_TRUE(Resources::Image::areInternalResourcesCreated(entry->imageRefs[0]));
  // Releasing the old back buffers went through their internal resources without a report.
  EXPECT_EQ(m_Log.count("Internal resources not created"), 0u);
  EXPECT_EQ(m_Log.count("false == areInternalResourcesCreated"), 0u);
  // The swap chain was replaced under its name; a second one beside it would make this 2.
  EXPECT_EQ(System::ms_VulkanSwapchains.size(), 1u);
  renderFrames(4u);

  // A new window (a new surface) under the same name.
  const uint16_t second = SystemVulkan::createWindow("Tessel 2", {256u, 128u}, WindowMode::kBorderlessWindowed, 0);
  // The order matters: the swap chain moves to the new surface first, and then the old window
  // goes. A surface must not be destroyed while a swap chain made on it exists.
  ASSERT_TRUE(SystemVulkan::createOrUpdateSwapchain(mainName, second));
  SystemVulkan::destroyWindow(window);
  entry = SystemVulkan::findSwapchainEntry(mainName);
  EXPECT_EQ(entry->windowHandle, second);
  EXPECT_EQ(entry->extent.width, 256u);
  renderFrames(4u);
  // Presenting works on the new surface after the old one is gone.
  EXPECT_EQ(System::ms_VulkanSwapchainPresentResults[0], VK_SUCCESS);

  // Again the swap chain goes before the window whose surface it uses.
  SystemVulkan::destroySwapchain(mainName);
  EXPECT_TRUE(System::ms_VulkanSwapchains.empty());
  SystemVulkan::destroyWindow(second);
  EXPECT_EQ(countOf("(Vulkan) Swapchain"), 0);
  EXPECT_EQ(countOf("(Vulkan) Surface"), 0);
  // Destroying windows from code must not be taken for the user closing the application.
  EXPECT_FALSE(System::ms_ShutdownRequested);
  EXPECT_EQ(validationMessages(), 0u);
}

// The generator gives the two variants readable names in place of the indices 0 and 1, so either
// can be picked by name in a test filter.
INSTANTIATE_TEST_SUITE_P(Displays, VulkanSwapchainGpuTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p_Info) { return p_Info.param ? "VirtualDisplay" : "Headless"; });
} // namespace
