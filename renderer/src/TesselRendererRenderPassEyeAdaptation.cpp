// The eye adaptation pass: init makes its two histogram images, its three buffers and its three
// compute commands; each recorded frame (while the setting is on) builds the histogram, reduces
// it, adapts the stored luminance and copies both results to the host-visible buffers.

#include "TesselRendererRenderPassEyeAdaptation.h"

#include "TesselRendererFrameParameters.h"
#include "TesselRendererHelperVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassImageBarrier.h"
#include "TesselRendererRenderPassPostProcessCompute.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemViews.h"
#include "TesselRendererUniformManager.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

#include <glm/common.hpp>
#include <glm/vec4.hpp>

#include <cmath>

namespace Tessel::Renderer::RenderPasses::EyeAdaptation
{
namespace
{
using EyeAdaptationPool = PassPool<EyeAdaptationData>;
using Resources::Buffer;
using Resources::ComputeCommand;
using Resources::Image;
using namespace PostProcess;

// The format holds four 32-bit floats, 16 bytes a texel; kReadBackSize relies on that figure.
constexpr uint8_t kHistogramFormat = uint8_t(Format::kR32G32B32A32SFloat);
// Both images are written by one compute program as storage and read by the next as a sampled
// texture, so they need both usages.
constexpr uint16_t kSampledStorage = ImageUsageFlags::kSampled | ImageUsageFlags::kStorage;
constexpr uint32_t kAdaptationBufferSize = 16u;
// One tightly packed copy of the reduced image at 16 bytes a texel. It must change along with the
// image format and with the copy region in render.
constexpr uint32_t kReadBackSize = kHistogramColumns * kReducedRows * 16u;

// Expands to the pass pool's entry for one column. The result can be assigned to, which is how
// init and deinit store and clear refs.
#define TESSELR_EYE(p_Column, p_Ref) EyeAdaptationPool::lookup(EyeAdaptationPool::ms_Data.p_Column, (p_Ref))

// Built on the stack in render and handed to dispatch as raw bytes, so member order and size have
// to match the shader block. Three 16-byte vectors leave no padding.
struct HistogramInstanceData
{
  // x and y carry the histogram's group counts; z and w are zero.
  glm::uvec4 groups;
  // x and y stay zero; z is the scale and w the bias from histogramScaleBias.
  glm::vec4 scaleBias;
  // x and y are the half size doubled again, z and w the half size itself. An odd back buffer is
  // therefore rounded down: 1920x1081 gives 1920, 1080, 960, 540.
  glm::uvec4 sizes;
};
static_assert(sizeof(HistogramInstanceData) == 48u, "the histogram program's \"PerInstance\" block");
struct ReduceInstanceData
{
  // Only x is used: the number of histogram rows to reduce, one for each group of the histogram
  // dispatch.
  glm::uvec4 rowCount;
};
static_assert(sizeof(ReduceInstanceData) == 16u, "the reduction program's \"PerInstance\" block");
struct AdaptationInstanceData
{
  // Passed through unchanged from the frame parameters' eyeAdaptationSceneValues0.
  glm::vec4 adaptationParams0;
  // x: weight of the stored value (always 1), y: the frame's delta time.
  glm::vec4 historyDeltaParams;
  // x and y are the same scale and bias the histogram was built with, so both programs agree on
  // the range; z comes from eyeAdaptationSceneValues1 and w is zero.
  glm::vec4 scaleBiasParams;
};
static_assert(sizeof(AdaptationInstanceData) == 48u, "the adaptation program's \"PerInstance\" block");

constexpr const char* kAdaptationReadbackName = "EyeAdaptationReadback";

// Fills in the description only. The Vulkan buffer comes later, when init passes the ref to
// Buffer::createInternalResources. An invalid ref is returned before any column is touched, so
// callers have to test it.
Ref createBuffer(const char* p_Name, Memory::GpuMemoryUsage p_Usage, Memory::GpuMemoryLifetime p_Lifetime, uint32_t p_Size)
{
  const Ref buffer = Buffer::createResource(Foundation::Name(p_Name));
  if (!buffer.isValid())
    return buffer;
  SOA_RES(Buffer, descMemoryPoolType, buffer) = uint8_t(p_Usage);
  SOA_RES(Buffer, descMemoryPoolTag, buffer) = uint8_t(p_Lifetime);
  SOA_RES(Buffer, descBufferType, buffer) = Resources::BufferType::kStorage;
  SOA_RES(Buffer, descSizeInBytes, buffer) = p_Size;
  return buffer;
}

// The eight refs the pass can't record without. init and render both hand this list to allAlive,
// so a resource added to the pass belongs here as well.
Resources::RefList resourcesOf(Ref p_PassRef)
{
  return {TESSELR_EYE(histogramImageRef, p_PassRef),        TESSELR_EYE(histogramReduceImageRef, p_PassRef),
          TESSELR_EYE(eyeAdaptationBufferRef, p_PassRef),   TESSELR_EYE(histogramReadBackBufferRef, p_PassRef),
          TESSELR_EYE(eyeAdaptationReadbackBufferRef, p_PassRef), TESSELR_EYE(histogramCommandRef, p_PassRef),
          TESSELR_EYE(histogramReduceCommandRef, p_PassRef), TESSELR_EYE(eyeAdaptationCommandRef, p_PassRef)};
}

// Needs the images and buffers to be in their columns already, since the bindings are read from
// there. The bindings chain the programs: the histogram image is output of the first and input of
// the second, the reduced image output of the second and input of the third.
void createComputeCommands(Ref p_PassRef)
{
  // The group count is fixed here from the back buffer size at set-up, and the histogram image
  // gets its height from the same function in init, so the two match.
  const glm::uvec3 groups = histogramGroupCount(Settings::getBackbufferSize());
  const Ref perInstance = UniformManager::ms_PerInstanceUniformBuffer;
  const uint8_t slot = Resources::kPerInstanceCompute;
  Resources::RefList created;
  // Collects just the valid commands, so the createInternalResources call at the end never
  // receives an invalid ref.
  const auto create = [&created](const char* p_Program, const char* p_Command) {
    const Ref command = ComputeCommand::create(Foundation::Name(p_Command), findProgram(p_Program));
    if (command.isValid())
      created.push_back(command);
    return command;
  };

  const Ref histogram = create("post_luminance_histogram.comp", "LuminanceHistogram");
  TESSELR_EYE(histogramCommandRef, p_PassRef) = histogram;
  bindImage(histogram, "outputHistogramTexture", TESSELR_EYE(histogramImageRef, p_PassRef), kLinearRepeat, 0u, 0u);
  bindImage(histogram, "inputScene", Image::findByName(Foundation::Name("SceneHDRDownsampleHalf")), kLinearRepeat, 0u, 0u);
  bindBuffer(histogram, "PerInstance", perInstance, slot, uint32_t(sizeof(HistogramInstanceData)));
  bindBuffer(histogram, "PerView", UniformManager::ms_PerViewUniformBuffer, Resources::kPerViewCompute, kPerViewRange);
  setGroupCount(histogram, groups);

  const Ref reduce = create("post_luminance_histogram_reduce.comp", "LuminanceHistogramReduce");
  TESSELR_EYE(histogramReduceCommandRef, p_PassRef) = reduce;
  bindImage(reduce, "outputHistogramReduceTexture", TESSELR_EYE(histogramReduceImageRef, p_PassRef), kLinearRepeat, 0u, 0u);
  bindImage(reduce, "inputHistogram", TESSELR_EYE(histogramImageRef, p_PassRef), kLinearRepeat, 0u, 0u);
  bindBuffer(reduce, "PerInstance", perInstance, slot, uint32_t(sizeof(ReduceInstanceData)));
  // A single group handles the whole reduction; the amount of work reaches the program through
  // rowCount instead of the dispatch size.
  setGroupCount(reduce, glm::uvec3(1u));

  const Ref adaptation = create("post_eye_adaptation.comp", "LuminanceEyeAdaptation");
  TESSELR_EYE(eyeAdaptationCommandRef, p_PassRef) = adaptation;
  bindImage(adaptation, "inputHistogramReducedTexture", TESSELR_EYE(histogramReduceImageRef, p_PassRef), kLinearRepeat, 0u, 0u);
  bindBuffer(adaptation, "PerInstance", perInstance, slot, uint32_t(sizeof(AdaptationInstanceData)));
  const Ref adaptationBuffer = TESSELR_EYE(eyeAdaptationBufferRef, p_PassRef);
  // The size is read from the column only while the buffer is alive; otherwise the constant stands
  // in, so a dead ref is never used as an index.
  bindBuffer(adaptation, "EyeAdaptation", adaptationBuffer, slot,
             Buffer::isAlive(adaptationBuffer) ? SOA_RES(Buffer, descSizeInBytes, adaptationBuffer) : kAdaptationBufferSize);
  setGroupCount(adaptation, glm::uvec3(1u));
  // Runs last, once every command has its bindings and group count described.
  ComputeCommand::createInternalResources(created);
}

// Moves the image from the layout the shaders sample it in to the one vkCmdCopyImageToBuffer is
// told to expect. The compute-to-transfer dependency keeps the copy behind the dispatch that wrote
// the image.
void transferBarrier(VkCommandBuffer p_CommandBuffer, Ref p_ImageRef)
{
  recordPassImageBarrier(p_CommandBuffer, p_ImageRef, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                         VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 1u, 0u, 1u);
}

// Makes the adaptation program's writes visible to the copy that follows; without it the copy
// could read the value from before the dispatch. Queue ownership stays as it is, and the range
// covers the whole 16-byte buffer.
void transferBufferBarrier(VkCommandBuffer p_CommandBuffer, Ref p_BufferRef)
{
  VkBufferMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER;
  barrier.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
  barrier.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.buffer = SOA_RES(Buffer, vkBuffer, p_BufferRef);
  barrier.offset = 0u;
  barrier.size = kAdaptationBufferSize;
  vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 0u, nullptr, 1u,
                       &barrier, 0u, nullptr);
}
} // namespace

// Each group covers 64x32 pixels of the half-size scene, rounded up so partial tiles at the right
// and bottom edges count too. For 1920x1080 the half size is 960x540, giving (960 + 63) >> 6 = 15
// and (540 + 31) >> 5 = 17, so 255 groups. The max keeps a zero-sized back buffer at one group, so
// the image height made from it is never zero.
glm::uvec3 histogramGroupCount(const glm::uvec2& p_BackbufferSize)
{
  const glm::uvec2 half = p_BackbufferSize >> 1u;
  return glm::max(glm::uvec3((half.x + 63u) >> 6u, (half.y + 31u) >> 5u, 1u), glm::uvec3(1u));
}

// Returns scale and bias such that value * scale + bias maps the range onto 0 to 1. With -8 and 4
// the scale is 1/12 and the bias 8/12: -8 lands on 0 and 4 on 1.
glm::vec2 histogramScaleBias(float p_Min, float p_Max)
{
  float low = p_Min;
  float high = p_Max;
  // The comparison is negated so that reversed, equal or nearly equal limits all take the default
  // range, which avoids a division by zero or a negative scale. Both limits are replaced together,
  // never just one.
  if (!std::isfinite(low) || !std::isfinite(high) || !(high - low > 1e-6f))
  {
    low = kDefaultHistogramRangeMin;
    high = kDefaultHistogramRangeMax;
  }
  const float scale = 1.0f / (high - low);
  return glm::vec2(scale, -(low * scale));
}

// Works in dependency order: images, then buffers, then the commands that bind them. The render
// function is installed only once everything is alive; each failure path removes it instead, so a
// half-built pass isn't called.
void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("EyeAdaptation").m_Hash;
  if (p_Description == nullptr || !initRenderPassBase<EyeAdaptationPool>(p_PassRef, p_Description))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  const glm::uvec3 groups = histogramGroupCount(Settings::getBackbufferSize());
  // One row for each group of the histogram dispatch, so the height is 255 at 1920x1080 and
  // depends on the resolution.
  const Ref histogram = createImage("HistogramTexture", glm::uvec3(kHistogramColumns, groups.x * groups.y, 1u), kHistogramFormat,
                                    kSampledStorage, 1u);
  TESSELR_EYE(histogramImageRef, p_PassRef) = histogram;
  const Ref reduced =
      createImage("HistogramReduceTexture", glm::uvec3(kHistogramColumns, kReducedRows, 1u), kHistogramFormat, kSampledStorage, 1u);
  TESSELR_EYE(histogramReduceImageRef, p_PassRef) = reduced;
  // Invalid refs are filtered out first, because the calls below read columns through each ref in
  // the list.
  Resources::RefList images;
  for (const Ref image : {histogram, reduced})
    if (image.isValid())
      images.push_back(image);
  Image::createInternalResources(images);
  for (const Ref image : images)
    if (SOA_RES(Image, descQualityLevel, image) > 0u)
      Resources::StreamingSystem::requestImageStreaming(image);

  using Memory::GpuMemoryLifetime;
  using Memory::GpuMemoryUsage;
  const Ref adaptation = createBuffer("EyeAdaptationBuffer", GpuMemoryUsage::kBuffers, GpuMemoryLifetime::kResolutionDependent,
                                     kAdaptationBufferSize);
  TESSELR_EYE(eyeAdaptationBufferRef, p_PassRef) = adaptation;
  // The adaptation always blends with the stored value: it starts from zeros, which the program
  // takes for "no value yet", not from whatever the memory held.
  static const float s_NoAdaptationYet[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // The description keeps pointing at the array, which is static so that it is still there after
  // init returns.
  if (adaptation.isValid())
    SOA_RES(Buffer, descData, adaptation) = s_NoAdaptationYet;
  const Ref histogramReadBack = createBuffer("HistogramReadBackBuffer", GpuMemoryUsage::kStagingBuffers,
                                             GpuMemoryLifetime::kResolutionDependent, kReadBackSize);
  TESSELR_EYE(histogramReadBackBufferRef, p_PassRef) = histogramReadBack;
  // The read-back of the adapted value is static memory: it outlives a reload, and the next
  // set-up takes the one the last teardown left instead of making another.
  const Ref keptReadBack = Buffer::findByName(Foundation::Name(kAdaptationReadbackName));
  // The old buffer is reused only if its Vulkan side exists too; a bare description isn't enough
  // to copy into.
  const bool readBackKept = Buffer::isAlive(keptReadBack) && Buffer::areInternalResourcesCreated(keptReadBack);
  const Ref adaptationReadBack =
      readBackKept ? keptReadBack
                   : createBuffer(kAdaptationReadbackName, GpuMemoryUsage::kStagingBuffers, GpuMemoryLifetime::kStatic, kAdaptationBufferSize);
  TESSELR_EYE(eyeAdaptationReadbackBufferRef, p_PassRef) = adaptationReadBack;
  Resources::RefList buffers;
  // A kept read-back is left out, because its internal resources already exist and creating them
  // again would replace what is in use.
  for (const Ref buffer : {adaptation, histogramReadBack, adaptationReadBack})
    if (buffer.isValid() && (buffer != keptReadBack || !readBackKept))
      buffers.push_back(buffer);
  // Storage buffers have to be whole numbers of 32-bit words; the sizes used here are multiples of
  // 16 bytes.
  for (const Ref buffer : buffers)
    if (SOA_RES(Buffer, descBufferType, buffer) == Resources::BufferType::kStorage)
      TESSELR_ASSERT(SOA_RES(Buffer, descSizeInBytes, buffer) % sizeof(uint32_t) == 0);
  if (!buffers.empty())
    Buffer::createInternalResources(buffers);

  // Both images and all three buffers have to exist before commands are bound to them. A kept
  // read-back isn't in the list, so it is added back: 2 + 1 = 3.
  if (images.size() == 2u && buffers.size() + (readBackKept ? 1u : 0u) == 3u)
    createComputeCommands(p_PassRef);
  // The one gate for partial failure: a single dead ref among the eight drops the step. Whatever
  // was made stays in its column, where deinit finds and releases it.
  if (!allAlive(resourcesOf(p_PassRef)))
  {
    Logging::logMessage(Logging::kError, "Render pass '%s' is not created (a resource pool is exhausted or a program is missing), "
                        "its step is skipped...",
                        Foundation::NameTable::copyString(TESSELR_EYE(descName, p_PassRef)).c_str());
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  installRenderFunction<EyeAdaptationPool>(p_PassRef, &render);
}

// Releases commands before the images and buffers they bind. For each group the refs are copied
// out and the columns cleared first, so no column is left naming a released resource.
void deinit(Ref p_PassRef)
{
  if (!EyeAdaptationPool::checkRef(p_PassRef))
    return;
  deinitBase<EyeAdaptationPool>(p_PassRef);
  const Resources::RefList commands = {TESSELR_EYE(histogramCommandRef, p_PassRef), TESSELR_EYE(histogramReduceCommandRef, p_PassRef),
                                       TESSELR_EYE(eyeAdaptationCommandRef, p_PassRef)};
  TESSELR_EYE(histogramCommandRef, p_PassRef) = Ref();
  TESSELR_EYE(histogramReduceCommandRef, p_PassRef) = Ref();
  TESSELR_EYE(eyeAdaptationCommandRef, p_PassRef) = Ref();
  releaseComputeCommands(commands);

  const Resources::RefList images = {TESSELR_EYE(histogramImageRef, p_PassRef), TESSELR_EYE(histogramReduceImageRef, p_PassRef)};
  TESSELR_EYE(histogramImageRef, p_PassRef) = Ref();
  TESSELR_EYE(histogramReduceImageRef, p_PassRef) = Ref();
  releaseImages(images);

  // The static read-back stays alive for the next set-up (and the renderer's shutdown).
  const Resources::RefList buffers = {TESSELR_EYE(eyeAdaptationBufferRef, p_PassRef), TESSELR_EYE(histogramReadBackBufferRef, p_PassRef)};
  TESSELR_EYE(eyeAdaptationBufferRef, p_PassRef) = Ref();
  TESSELR_EYE(histogramReadBackBufferRef, p_PassRef) = Ref();
  // Only the ref is dropped here; the buffer isn't in the release list, and init finds it again by
  // name.
  TESSELR_EYE(eyeAdaptationReadbackBufferRef, p_PassRef) = Ref();
  releaseBuffers(buffers);
}

const RenderPassFrameType& frameType()
{
  static const RenderPassFrameType s_FrameType("EyeAdaptation", "Render EyeAdaptation Pass", "Render Eye Adaption Pass");
  return s_FrameType;
}

// Records three dependent dispatches and two copies. Each step's output is moved by a barrier into
// the state the next step reads, so the order of barriers and dispatches can't be changed freely.
void render(Ref p_PassRef, uint8_t p_FrustumSetIndex, float p_DeltaTime)
{
  const RenderPassFrameType& s_FrameType = frameType();
  if (!Settings::isEyeAdaptationEnabled())
  {
    // Skipped like an inactive pass, after the validation context has been named after it.
    if (Settings::getFlags().validationEnabled != 0u && EyeAdaptationPool::checkRef(p_PassRef))
      System::setValidationContext(Foundation::NameTable::copyString(TESSELR_EYE(descName, p_PassRef)).c_str());
    return;
  }
  const RenderPassFrame frame = RenderPassFrame::open<EyeAdaptationPool>(s_FrameType, p_PassRef);
  if (!frame.records())
    return;
  const VkCommandBuffer commandBuffer = frame.commandBuffer();
  // Checked again for every call, since the columns below are read through these refs without
  // further tests.
  if (commandBuffer == VK_NULL_HANDLE || !allAlive(resourcesOf(p_PassRef)))
    return;
  const char* passName = frame.passNameText().c_str();
  const uint16_t commandBufferIndex = frame.commandBufferIndex();
  const Ref histogramImage = TESSELR_EYE(histogramImageRef, p_PassRef);
  const Ref reducedImage = TESSELR_EYE(histogramReduceImageRef, p_PassRef);
  const Ref adaptationBuffer = TESSELR_EYE(eyeAdaptationBufferRef, p_PassRef);
  const Ref histogramCommand = TESSELR_EYE(histogramCommandRef, p_PassRef);
  constexpr VkPipelineStageFlags kCompute = VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;

  // The sizes follow the back buffer of this call; the dispatch keeps the size it was built with.
  const glm::uvec2 half = Settings::getBackbufferSize() >> 1u;
  const glm::uvec3 groups = histogramGroupCount(Settings::getBackbufferSize());
  const glm::vec2 scaleBias = histogramScaleBias(g_FrameParameters.histogramRangeMin, g_FrameParameters.histogramRangeMax);

  // The histogram sees the part of the half-size scene the dynamic resolution filled.
  showDynamicResolutionView(histogramCommand, p_FrustumSetIndex);
  // Coming from the undefined layout discards the old contents, which is fine as the histogram is
  // built anew each frame. It also spares tracking the layout left by the previous frame.
  imageBarrier(commandBuffer, histogramImage, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL, kCompute, kCompute);
  const HistogramInstanceData histogramData = {glm::uvec4(groups.x, groups.y, 0u, 0u), glm::vec4(0.0f, 0.0f, scaleBias),
                                               glm::uvec4(half * 2u, half)};
  const bool histogramDone = dispatch(commandBufferIndex, histogramCommand, &histogramData, sizeof(histogramData), passName);
  // The reduction samples this image, so the writes have to be finished and the layout changed
  // first. This runs even if the dispatch failed, which keeps the layout sequence the same either
  // way.
  imageBarrier(commandBuffer, histogramImage, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, kCompute, kCompute);

  imageBarrier(commandBuffer, reducedImage, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL, kCompute, kCompute);
  const glm::uvec3 reduceGroups = histogramGroupCount(Settings::getBackbufferSize());
  // Tells the reduction how many rows the histogram has, for example 15 * 17 = 255 at 1920x1080.
  const ReduceInstanceData reduceData = {glm::uvec4(reduceGroups.x * reduceGroups.y, 0u, 0u, 0u)};
  // The short circuit skips the reduction when no histogram was dispatched, and reduceDone in turn
  // holds back the adaptation.
  const bool reduceDone = histogramDone && dispatch(commandBufferIndex, TESSELR_EYE(histogramReduceCommandRef, p_PassRef), &reduceData,
                                                    sizeof(reduceData), passName);
  imageBarrier(commandBuffer, reducedImage, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, kCompute, kCompute);

  using namespace Resources::MemoryBarrierPipelineStageFlags;
  using namespace Resources::MemoryBarrierAccessFlags;
  // The adaptation reads the stored value and writes it back in place, so earlier shader accesses
  // to the buffer must be complete before this dispatch touches it.
  Resources::Internal::insertBufferMemoryBarrier(commandBuffer, adaptationBuffer, kShaderRead | kShaderWrite, kShaderRead | kShaderWrite,
                                       kComputeShader, kComputeShader);
  const glm::vec3 params1 = g_FrameParameters.eyeAdaptationSceneValues1;
  const AdaptationInstanceData adaptationData = {g_FrameParameters.eyeAdaptationSceneValues0,
                                                 glm::vec4(1.0f, p_DeltaTime, params1.x, params1.y),
                                                 glm::vec4(scaleBias, params1.z, 0.0f)};
  // Without this frame's histogram the stored value is left as it was.
  if (reduceDone)
    dispatch(commandBufferIndex, TESSELR_EYE(eyeAdaptationCommandRef, p_PassRef), &adaptationData, sizeof(adaptationData), passName);

  // The image is left in the transfer layout after the copy; the next frame starts it from
  // undefined, so no transition back is needed.
  transferBarrier(commandBuffer, reducedImage);
  VkBufferImageCopy region = {};
  // Row length and image height are in texels and equal the extent, so the rows are packed without
  // gaps and fill exactly kReadBackSize bytes.
  region.bufferRowLength = kHistogramColumns;
  region.bufferImageHeight = kReducedRows;
  region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 0u, 1u};
  region.imageExtent = {kHistogramColumns, kReducedRows, 1u};
  vkCmdCopyImageToBuffer(commandBuffer, SOA_RES(Image, vkImage, reducedImage), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                         SOA_RES(Buffer, vkBuffer, TESSELR_EYE(histogramReadBackBufferRef, p_PassRef)), 1u, &region);
  // Has to stand between the adaptation dispatch and the copy below, which reads the value just
  // written.
  transferBufferBarrier(commandBuffer, adaptationBuffer);
  const VkBufferCopy copy = {0u, 0u, kAdaptationBufferSize};
  vkCmdCopyBuffer(commandBuffer, SOA_RES(Buffer, vkBuffer, adaptationBuffer),
                  SOA_RES(Buffer, vkBuffer, TESSELR_EYE(eyeAdaptationReadbackBufferRef, p_PassRef)), 1u, &copy);
  // The composite reads the exposure in its fragment shader.
  Resources::Internal::insertBufferMemoryBarrier(commandBuffer, adaptationBuffer, kShaderWrite, kShaderRead, kComputeShader, kFragmentShader);
}
} // namespace Tessel::Renderer::RenderPasses::EyeAdaptation
