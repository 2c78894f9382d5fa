// The motion blur passes: MotionBlur's init makes the five images and commands, and its render
// function records the vertical tile maximum, the neighbourhood maximum and the filtering; a
// MotionBlurRenderStep1 pass records the velocity encoding and the horizontal tile maximum with
// the resources of the MotionBlur pass it is paired with.

#include "TesselRendererRenderPassMotionBlur.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererGpuMarkerScope.h"
#include "TesselRendererHelperVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassPostProcessCompute.h"
#include "TesselRendererRenderingDynamicResolution.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemViews.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVulkanState.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tessel::Renderer::RenderPasses
{
namespace MotionBlur
{
// One block shared by both pass types and rewritten between dispatches. The first half sets
// sizes.zw to the dynamic resolution scale and later stages replace only sizes.xy, so the scale
// carries through to the filtering. The parameters are written in MotionBlur::render, after the
// first half has been recorded.
MotionBlurUniformData g_MotionBlurUniformData;
} // namespace MotionBlur

namespace
{
using MotionBlurPool = PassPool<MotionBlurData>;
using StepOnePool = PassPool<MotionBlurRenderStep1Data>;
using Resources::ComputeCommand;
using Resources::Image;
using namespace PostProcess;
using MotionBlur::g_MotionBlurUniformData;

constexpr uint16_t kAttachmentSampledStorage = ImageUsageFlags::kAttachment | ImageUsageFlags::kSampled | ImageUsageFlags::kStorage;
constexpr VkPipelineStageFlags kCompute = VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;

// Yields the pass's own slot in a pool column as a reference, so it serves for reading and for
// assignment alike.
#define TESSELR_MOTION_BLUR(p_Column, p_Ref) MotionBlurPool::lookup(MotionBlurPool::ms_Data.p_Column, (p_Ref))

// The five commands and five images a MotionBlur pass needs. init and both render functions test
// this list with allAlive before using any of them, so a resource added to the pass has to be
// added here too, or its loss goes unnoticed. deinit keeps separate lists that must be extended as
// well.
Resources::RefList resourcesOf(Ref p_PassRef)
{
  return {TESSELR_MOTION_BLUR(velocityEncodingCommandRef, p_PassRef), TESSELR_MOTION_BLUR(tileMaxHorzCommandRef, p_PassRef),
          TESSELR_MOTION_BLUR(tileMaxVertCommandRef, p_PassRef),      TESSELR_MOTION_BLUR(neighborMaxCommandRef, p_PassRef),
          TESSELR_MOTION_BLUR(motionBlurCommandRef, p_PassRef),       TESSELR_MOTION_BLUR(encodedVelocityImageRef, p_PassRef),
          TESSELR_MOTION_BLUR(tileMaxHorzVelocityImageRef, p_PassRef), TESSELR_MOTION_BLUR(tileMaxVertVelocityImageRef, p_PassRef),
          TESSELR_MOTION_BLUR(neighborMaxVelocityImageRef, p_PassRef), TESSELR_MOTION_BLUR(motionBlurImageRef, p_PassRef)};
}

// Builds the five dispatches as a chain in which one stage's output image is a later stage's
// sampler. The image columns must be filled first, because their refs are read here for the
// bindings; init calls this only once all five images exist.
void createComputeCommands(Ref p_PassRef)
{
  const glm::uvec2 backbuffer = Settings::getBackbufferSize();
  // These four inputs are not made by this pass. They are looked up by name once, at init, and the
  // bindings keep the refs found then.
  const Ref scene = Image::findByName(Foundation::Name("SceneHDRDownsampleHalf"));
  const Ref depth = Image::findByName(Foundation::Name("GBufferDepthHalf"));
  const Ref motionVectors = Image::findByName(Foundation::Name("GBufferMotionVectors"));
  const Ref noise = Image::findByName(Foundation::Name("renderer_noise_random"));
  const Ref encoded = TESSELR_MOTION_BLUR(encodedVelocityImageRef, p_PassRef);
  const Ref tileMaxHorz = TESSELR_MOTION_BLUR(tileMaxHorzVelocityImageRef, p_PassRef);
  const Ref tileMaxVert = TESSELR_MOTION_BLUR(tileMaxVertVelocityImageRef, p_PassRef);
  const Ref neighborMax = TESSELR_MOTION_BLUR(neighborMaxVelocityImageRef, p_PassRef);
  const Ref output = TESSELR_MOTION_BLUR(motionBlurImageRef, p_PassRef);
  Resources::RefList created;
  // A command that could not be created stays out of the created list, but its invalid ref is
  // still returned and stored in the pass's column. The allAlive check in init then finds it and
  // drops the whole pass.
  const auto create = [&](const char* p_Program, const char* p_Command, const glm::uvec3& p_Groups) {
    const Ref command = ComputeCommand::create(Foundation::Name(p_Command), findProgram(p_Program));
    if (command.isValid())
      created.push_back(command);
    setGroupCount(command, p_Groups);
    return command;
  };
  const auto perInstance = [](Ref p_Command) {
    bindBuffer(p_Command, "PerInstance", UniformManager::ms_PerInstanceUniformBuffer, Resources::kPerInstanceCompute,
               uint32_t(sizeof(MotionBlur::MotionBlurUniformData)));
  };

  const Ref velocity = create("post_motionblur_velocity_encoding.comp", "VelocityEncoding", MotionBlur::halfResolutionGroupCount(backbuffer));
  bindImage(velocity, "motionVectorSampler", motionVectors, kNearestClamp, 0u, 0u);
  bindImage(velocity, "depthSampler", depth, kNearestClamp, 0u, 0u);
  perInstance(velocity);
  bindImage(velocity, "outputTex", encoded, kNoSampler, kSingleMipView, 0u);
  TESSELR_MOTION_BLUR(velocityEncodingCommandRef, p_PassRef) = velocity;

  // This stage samples the full resolution motion vectors, not the encoded ones, and reduces the
  // width alone. At 1920x1080 its output is 60x1080, which the vertical stage then reduces to
  // 60x33. Splitting the maximum by axis means each stage searches along one direction only.
  const Ref horz = create("post_motionblur_velocity_tilemax_horz.comp", "TileMaxHorz", MotionBlur::tileMaxHorzGroupCount(backbuffer));
  bindImage(horz, "motionVectorSampler", motionVectors, kNearestClamp, 0u, 0u);
  perInstance(horz);
  bindImage(horz, "outputTex", tileMaxHorz, kNoSampler, kSingleMipView, 0u);
  TESSELR_MOTION_BLUR(tileMaxHorzCommandRef, p_PassRef) = horz;

  const Ref vert = create("post_motionblur_velocity_tilemax_vert.comp", "TileMaxVert", MotionBlur::tileGroupCount(backbuffer));
  bindImage(vert, "motionVectorSampler", tileMaxHorz, kNearestClamp, 0u, 0u);
  perInstance(vert);
  bindImage(vert, "outputTex", tileMaxVert, kNoSampler, kSingleMipView, 0u);
  TESSELR_MOTION_BLUR(tileMaxVertCommandRef, p_PassRef) = vert;

  const Ref neighbor = create("post_motionblur_velocity_neighbormax.comp", "NeighborMax", MotionBlur::tileGroupCount(backbuffer));
  bindImage(neighbor, "tileMaxSampler", tileMaxVert, kNearestClamp, 0u, 0u);
  perInstance(neighbor);
  bindImage(neighbor, "outputTex", neighborMax, kNoSampler, kSingleMipView, 0u);
  TESSELR_MOTION_BLUR(neighborMaxCommandRef, p_PassRef) = neighbor;

  // The filtering is where the two branches meet: the encoded velocities from the first half and
  // the neighbourhood maximum from the tile chain. Both must have been written, and moved to a
  // readable layout, before this command is dispatched.
  const Ref blur = create("post_motionblur.comp", "MotionBlur", MotionBlur::halfResolutionGroupCount(backbuffer));
  bindImage(blur, "sceneSampler", scene, kLinearClamp, 0u, 0u);
  bindImage(blur, "randomSampler", noise, kNearestClamp, 0u, 0u);
  bindImage(blur, "neighborMaxSampler", neighborMax, kNearestClamp, 0u, 0u);
  bindImage(blur, "encodedVelocitySampler", encoded, kLinearClamp, 0u, 0u);
  perInstance(blur);
  bindImage(blur, "outputTex", output, kNoSampler, kSingleMipView, 0u);
  TESSELR_MOTION_BLUR(motionBlurCommandRef, p_PassRef) = blur;
  ComputeCommand::createInternalResources(created);
}

// The near and far plane of the frustum set's camera; false when the frame has no such view.
bool cameraNearFar(uint8_t p_FrustumSetIndex, glm::vec2& p_NearFar)
{
  // The index is checked before the set is opened, and an empty set is refused because the code
  // below takes its first entry as the camera.
  if (p_FrustumSetIndex >= System::ms_FrustumSets.size() || System::ms_FrustumSets[p_FrustumSetIndex].frustumCount == 0u)
    return false;
  const uint16_t view = System::ms_FrustumSets[p_FrustumSetIndex].frustumIndices[0];
  if (view >= System::ms_FrameFrustums.size() || !Resources::Frustum::isAlive(System::ms_FrameFrustums[view]))
    return false;
  // p_NearFar is written on this path alone. render relies on that to keep its earlier planes when
  // the lookup fails.
  p_NearFar = SOA_RES(Resources::Frustum, nearFar, System::ms_FrameFrustums[view]);
  return true;
}

// Per MotionBlur pass id, the frame whose first half a MotionBlurRenderStep1 pass recorded.
std::vector<uint32_t> g_FirstHalfFrames;

// The table is indexed by pass id and grows on demand: marking id 3 in an empty table makes four
// entries. New entries hold 0xFFFFFFFF, which stands for a frame not yet recorded.
void markFirstHalfRecorded(Ref p_MotionBlurRef)
{
  if (g_FirstHalfFrames.size() <= p_MotionBlurRef.d.id)
    g_FirstHalfFrames.resize(p_MotionBlurRef.d.id + 1u, 0xFFFFFFFFu);
  g_FirstHalfFrames[p_MotionBlurRef.d.id] = System::ms_FrameCounter;
}

// Comparing with the current frame counter lets a mark expire by itself when the counter moves on,
// so nothing has to clear the table between frames. An id beyond the table counts as not recorded.
bool firstHalfRecorded(Ref p_MotionBlurRef)
{
  return p_MotionBlurRef.d.id < g_FirstHalfFrames.size() && g_FirstHalfFrames[p_MotionBlurRef.d.id] == System::ms_FrameCounter;
}

// Records one stage: the barriers first, then the dispatch with the shared uniform block as it
// stands. The caller must therefore have set g_MotionBlurUniformData before the call.
void dispatchStage(VkCommandBuffer p_CommandBuffer, uint16_t p_CommandBufferIndex, Ref p_Command, Ref p_Written, Ref p_Read,
                   const char* p_PassName)
{
  // Starting from UNDEFINED lets Vulkan discard the old contents, which suits an image that is
  // about to be written afresh and spares tracking the layout it had last frame.
  imageBarrier(p_CommandBuffer, p_Written, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL, kCompute, kCompute, 0u, 1u);
  // The image being read is expected in GENERAL, as the stage that wrote it left it. This ties the
  // stages to their order: skipping or swapping one would name an old layout the image is not in.
  // An invalid ref means there is no earlier output to move.
  if (p_Read.isValid())
    imageBarrier(p_CommandBuffer, p_Read, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, kCompute, kCompute, 0u, 1u);
  dispatch(p_CommandBufferIndex, p_Command, &g_MotionBlurUniformData, sizeof(g_MotionBlurUniformData), p_PassName);
}
} // namespace

namespace MotionBlur
{
// Halves and truncates, so 1921x1081 gives 960x540. The lower bound of one keeps a tiny or zero
// backbuffer from asking for an image without texels.
glm::uvec2 halfSize(const glm::uvec2& p_BackbufferSize)
{
  return glm::max(glm::uvec2(glm::vec2(p_BackbufferSize) * 0.5f), glm::uvec2(1u));
}

// One tile covers 32 by 32 pixels and a partial tile at the edge is dropped: 1920x1080 gives
// 60x33, since 1080 / 32 is 33.75.
glm::uvec2 tileCount(const glm::uvec2& p_BackbufferSize)
{
  return glm::max(p_BackbufferSize >> 5u, glm::uvec2(1u));
}

// Every group count is at least one per axis, as the images are at least one texel: below 32
// pixels a tile image holds one texel, and a dispatch of no groups would leave it undefined for
// the passes that read it.
glm::uvec3 halfResolutionGroupCount(const glm::uvec2& p_BackbufferSize)
{
  // Equals the truncated half size divided by 8 and rounded up. For a height of 1080 this is 67.5
  // + 0.875 = 68.375, so 68 groups, as 540 / 8 = 67.5 rounds up to 68; a width of 1920 gives
  // 120.875 and so 120.
  const glm::uvec2 groups(glm::vec2(p_BackbufferSize) * 0.0625f + 0.875f);
  return glm::max(glm::uvec3(groups, 1u), glm::uvec3(1u));
}

glm::uvec3 tileMaxHorzGroupCount(const glm::uvec2& p_BackbufferSize)
{
  // Only x is counted in tiles, as the image keeps the full height. At 1920x1080 that is (60 + 7)
  // >> 3 = 8 groups across and (1080 + 7) >> 3 = 135 down.
  return glm::max(glm::uvec3(((p_BackbufferSize.x >> 5u) + 7u) >> 3u, (p_BackbufferSize.y + 7u) >> 3u, 1u), glm::uvec3(1u));
}

glm::uvec3 tileGroupCount(const glm::uvec2& p_BackbufferSize)
{
  // Both axes are counted in tiles here: 60x33 tiles give 8x5 groups, from 67 >> 3 and 40 >> 3.
  return glm::max(glm::uvec3(((p_BackbufferSize >> 5u) + 7u) >> 3u, 1u), glm::uvec3(1u));
}

// Turns the frame time into a rate held between 0 and 120. A delta of 0.02 gives 50, a zero delta
// gives 120 without dividing, and a negative delta gives 0. NaN is caught explicitly, since it
// would otherwise enter the smoothed rate in render and stay there.
float framesPerSecond(float p_DeltaTime)
{
  if (p_DeltaTime == 0.0f)
    return 120.0f;
  const float fps = 1.0f / p_DeltaTime;
  return std::isnan(fps) ? 0.0f : std::min(std::max(fps, 0.0f), 120.0f);
}

// With a name, returns the first active pass that carries it. With 0, returns a pass only if
// exactly one active pass has a valid output image; with two candidates the choice would be
// arbitrary, so the result is invalid, as it is for a name that matches nothing.
Ref findPairedPass(uint32_t p_MotionBlurName)
{
  Ref found;
  uint32_t count = 0u;
  for (const Ref pass : MotionBlurPool::ms_ActiveRefs)
  {
    if (p_MotionBlurName != 0u && TESSELR_MOTION_BLUR(descName, pass) == p_MotionBlurName)
      return pass;
    if (p_MotionBlurName == 0u && TESSELR_MOTION_BLUR(motionBlurImageRef, pass).isValid())
    {
      found = pass;
      ++count;
    }
  }
  return count == 1u ? found : Ref();
}

// Creates the images, then the commands that bind them, and installs the render function last,
// once everything is known to be alive. Each failure path removes the render function instead, so
// a half-built pass is not called.
void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("MotionBlur").m_Hash;
  if (p_Description == nullptr || !initRenderPassBase<MotionBlurPool>(p_PassRef, p_Description))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  const glm::uvec2 backbuffer = Settings::getBackbufferSize();
  const glm::uvec2 half = halfSize(backbuffer);
  const glm::uvec2 tiles = tileCount(backbuffer);
  // The horizontal maximum keeps every row, so its image needs the backbuffer height itself and
  // not the tile height; the bound avoids an image of height zero.
  const uint32_t fullHeight = std::max(backbuffer.y, 1u);
  struct ImageToMake
  {
    const char* name;
    glm::uvec2 size;
    Format format;
    // A pointer to member picks the pool column that receives the image, so one loop can both
    // create and store all five.
    Foundation::Vector<Ref> MotionBlurData::*column;
  };
  // The sizes must agree with the group counts given in createComputeCommands: the half size
  // images with halfResolutionGroupCount, the tile images with tileGroupCount, and the tall one
  // with tileMaxHorzGroupCount. Changing one side alone leaves texels unwritten or dispatches
  // groups outside the image.
  const ImageToMake imagesToMake[] = {
      {"EncodedVelocityBuffer", half, Format::kR8G8B8A8UNorm, &MotionBlurData::encodedVelocityImageRef},
      {"TileMaxHorzVelocityBuffer", glm::uvec2(tiles.x, fullHeight), Format::kR16G16Float, &MotionBlurData::tileMaxHorzVelocityImageRef},
      {"TileMaxVertVelocityBuffer", tiles, Format::kR16G16Float, &MotionBlurData::tileMaxVertVelocityImageRef},
      {"NeighborMaxVelocityBuffer", tiles, Format::kR16G16Float, &MotionBlurData::neighborMaxVelocityImageRef},
      {"MotionBlurBuffer", half, Format::kR16G16B16A16Float, &MotionBlurData::motionBlurImageRef}};
  Resources::RefList images;
  for (const ImageToMake& made : imagesToMake)
  {
    const Ref image = createImage(made.name, glm::uvec3(made.size, 1u), uint8_t(made.format), kAttachmentSampledStorage, 1u);
    // The ref is stored even when creation failed, so that the allAlive check further down sees
    // the gap; only valid images go on to the batch below.
    MotionBlurPool::lookup(MotionBlurPool::ms_Data.*made.column, p_PassRef) = image;
    if (image.isValid())
      images.push_back(image);
  }
  Image::createInternalResources(images);
  for (const Ref image : images)
    if (SOA_RES(Image, descQualityLevel, image) > 0u)
      Resources::StreamingSystem::requestImageStreaming(image);
  // The composite samples the output before this pass has ever written it, or while it is off.
  const Ref output = TESSELR_MOTION_BLUR(motionBlurImageRef, p_PassRef);
  if (output.isValid())
    System::ms_InitialImageLayouts.push_back(
        {output, uint8_t(MemoryBarrierImageLayout::kUndefined), uint8_t(MemoryBarrierImageLayout::kShaderReadOnly)});

  // With an image missing there is nothing complete to bind. The commands are skipped and the
  // check that follows fails on the missing image, which takes the pass out.
  if (images.size() == std::size(imagesToMake))
    createComputeCommands(p_PassRef);
  if (!allAlive(resourcesOf(p_PassRef)))
  {
    Logging::logMessage(Logging::kError, "Render pass '%s' is not created (a resource pool is exhausted or a program is missing), "
                        "its step is skipped...",
                        Foundation::NameTable::copyString(TESSELR_MOTION_BLUR(descName, p_PassRef)).c_str());
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  installRenderFunction<MotionBlurPool>(p_PassRef, &render);
}

// Releases the commands before the images they are bound to. Each column is reset as its ref is
// collected, so the slot does not keep a ref to something already released.
void deinit(Ref p_PassRef)
{
  if (!MotionBlurPool::checkRef(p_PassRef))
    return;
  deinitBase<MotionBlurPool>(p_PassRef);
  Ref* commandColumns[] = {&TESSELR_MOTION_BLUR(velocityEncodingCommandRef, p_PassRef), &TESSELR_MOTION_BLUR(tileMaxVertCommandRef, p_PassRef),
                           &TESSELR_MOTION_BLUR(tileMaxHorzCommandRef, p_PassRef), &TESSELR_MOTION_BLUR(neighborMaxCommandRef, p_PassRef),
                           &TESSELR_MOTION_BLUR(motionBlurCommandRef, p_PassRef)};
  Resources::RefList commands;
  for (Ref* column : commandColumns)
  {
    commands.push_back(*column);
    *column = Ref();
  }
  releaseComputeCommands(commands);
  Ref* imageColumns[] = {&TESSELR_MOTION_BLUR(encodedVelocityImageRef, p_PassRef), &TESSELR_MOTION_BLUR(tileMaxHorzVelocityImageRef, p_PassRef),
                         &TESSELR_MOTION_BLUR(tileMaxVertVelocityImageRef, p_PassRef),
                         &TESSELR_MOTION_BLUR(neighborMaxVelocityImageRef, p_PassRef), &TESSELR_MOTION_BLUR(motionBlurImageRef, p_PassRef)};
  Resources::RefList images;
  for (Ref* column : imageColumns)
  {
    images.push_back(*column);
    *column = Ref();
  }
  releaseImages(images);
}

// Records the second half of the effect: vertical tile maximum, neighbourhood maximum, then
// filtering. It depends on a MotionBlurRenderStep1 pass having recorded for this pass earlier in
// the same frame, because that half writes the images the first and last stage read.
void render(Ref p_PassRef, uint8_t p_FrustumSetIndex, float p_DeltaTime)
{
  static const RenderPassFrameType s_FrameType("MotionBlur");
  // Negative means no sample has been taken yet; framesPerSecond does not return a negative rate,
  // so the mark cannot be confused with a real one. Being static, the smoothed rate is shared by
  // all MotionBlur passes.
  static float smoothedFrameRate = -1.0f;
  static glm::vec2 s_NearFar(0.0f);
  RenderPassFrame frame = RenderPassFrame::open<MotionBlurPool>(s_FrameType, p_PassRef, RenderPassFrame::kClearsWhenSwitchedOff);
  // Switched off: what the composite samples is black instead of whatever the memory holds; one
  // clear holds until the pass records again.
  if (frame.clearDue() && clearSwitchedOffResult(TESSELR_MOTION_BLUR(motionBlurImageRef, p_PassRef)))
    frame.switchOffClearRecorded();
  if (!frame.records())
    return;
  const VkCommandBuffer commandBuffer = frame.commandBuffer();
  // init checked the same list, but a resource may have been destroyed since, so it is tested
  // again before anything is recorded.
  if (commandBuffer == VK_NULL_HANDLE || !allAlive(resourcesOf(p_PassRef)))
    return;
  // Without this frame's velocities and horizontal maxima there is nothing to filter with: the
  // composite gets no blur rather than images in layouts nobody moved them to.
  if (!firstHalfRecorded(p_PassRef))
  {
    static uint32_t s_LastWarningFrame = 0xFFFFFFFFu;
    // Limits the warning to one per interval. The first test lets the very first one through, and
    // the unsigned difference still gives the elapsed frames when the counter wraps.
    if (s_LastWarningFrame == 0xFFFFFFFFu || System::ms_FrameCounter - s_LastWarningFrame > kPassWarningFrameInterval)
    {
      s_LastWarningFrame = System::ms_FrameCounter;
      Logging::logMessage(Logging::kWarning, "Render pass '%s': no MotionBlurRenderStep1 pass recorded its first half this frame, "
                          "it draws no blur...", frame.passNameText().c_str());
    }
    clearSwitchedOffResult(TESSELR_MOTION_BLUR(motionBlurImageRef, p_PassRef));
    return;
  }

  const float fps = framesPerSecond(p_DeltaTime);
  if (smoothedFrameRate < 0.0f)
    smoothedFrameRate = fps;
  // Moves a tenth of the way towards the current rate each time: from 60 with a frame at 50 the
  // result is 59. This keeps a single slow frame from visibly changing the blur. On the first call
  // both values are equal and the step is zero.
  smoothedFrameRate += (fps - smoothedFrameRate) * 0.1f;
  // A frame without the camera's view keeps the planes of the last frame that had it.
  cameraNearFar(p_FrustumSetIndex, s_NearFar);
  // The setting is a percentage, so 50 becomes 0.5. At a smoothed rate of 60 the second parameter
  // is then 30.
  const float intensity = Settings::ms_PostProcessingSettings.motionBlurIntensity * 0.01f;
  g_MotionBlurUniformData.parameters = glm::vec4(intensity, smoothedFrameRate * intensity, s_NearFar);

  const glm::vec2 backbuffer(Settings::getBackbufferSize());
  const char* passName = frame.passNameText().c_str();
  const uint16_t index = frame.commandBufferIndex();
  const Ref tileMaxHorz = TESSELR_MOTION_BLUR(tileMaxHorzVelocityImageRef, p_PassRef);
  const Ref tileMaxVert = TESSELR_MOTION_BLUR(tileMaxVertVelocityImageRef, p_PassRef);
  const Ref neighborMax = TESSELR_MOTION_BLUR(neighborMaxVelocityImageRef, p_PassRef);
  const Ref output = TESSELR_MOTION_BLUR(motionBlurImageRef, p_PassRef);
  {
    static const uint64_t s_MarkerToken = DebugMarkers::gpuStepToken("MotionBlur / Tile Max Vertical");
    const DebugMarkers::GpuMarkerScope marker(s_MarkerToken, "MotionBlur / Tile Max Vertical");
    // The block must hold this stage's size before dispatchStage passes it on. At 1920x1080 the
    // values are 60 and 33, the size of the tile images.
    g_MotionBlurUniformData.sizes.x = std::floor(backbuffer.x * 0.03125f);
    g_MotionBlurUniformData.sizes.y = std::floor(backbuffer.y * 0.03125f);
    dispatchStage(commandBuffer, index, TESSELR_MOTION_BLUR(tileMaxVertCommandRef, p_PassRef), tileMaxVert, tileMaxHorz, passName);
  }
  {
    static const uint64_t s_MarkerToken = DebugMarkers::gpuStepToken("MotionBlur /  Neighbor Max");
    const DebugMarkers::GpuMarkerScope marker(s_MarkerToken, "MotionBlur /  Neighbor Max");
    // The neighbourhood stage works on the same tile grid as the vertical one, so sizes is left as
    // it was. Its barrier makes tileMaxVert readable now that the stage above has written it.
    dispatchStage(commandBuffer, index, TESSELR_MOTION_BLUR(neighborMaxCommandRef, p_PassRef), neighborMax, tileMaxVert, passName);
  }
  {
    static const uint64_t s_MarkerToken = DebugMarkers::gpuStepToken("MotionBlur / Filtering");
    const DebugMarkers::GpuMarkerScope marker(s_MarkerToken, "MotionBlur / Filtering");
    g_MotionBlurUniformData.sizes.x = std::floor(backbuffer.x * 0.5f);
    g_MotionBlurUniformData.sizes.y = std::floor(backbuffer.y * 0.5f);
    // Only neighborMax needs moving here; the encoded velocities, which this stage also samples,
    // were made readable by the first half.
    dispatchStage(commandBuffer, index, TESSELR_MOTION_BLUR(motionBlurCommandRef, p_PassRef), output, neighborMax, passName);
    // No later stage of this pass reads the output, so its move out of GENERAL is done by hand.
    // The fragment stage is included next to compute so that a draw sampling the result also waits
    // for the write.
    imageBarrier(commandBuffer, output, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, kCompute,
                 kCompute | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0u, 1u);
  }
}
} // namespace MotionBlur

namespace MotionBlurRenderStep1
{
// This pass owns no images or commands; all it keeps is the name hash of the MotionBlur pass to
// record for.
void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("MotionBlurRenderStep1").m_Hash;
  if (p_Description == nullptr || !initRenderPassBase<StepOnePool>(p_PassRef, p_Description))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  uint32_t& pairedName = StepOnePool::lookup(StepOnePool::ms_Data.motionBlurPassName, p_PassRef);
  // Cleared before the key is read, so initialising again without the key does not keep an earlier
  // name. Zero makes findPairedPass look for the sole MotionBlur pass.
  pairedName = 0u;
  Foundation::String name;
  if (readStringKey(*p_Description, Foundation::NameTable::copyString(StepOnePool::lookup(StepOnePool::ms_Data.descName, p_PassRef)).c_str(),
                    "motionBlurPassName", name))
    pairedName = Foundation::Name(name.c_str()).m_Hash;
  installRenderFunction<StepOnePool>(p_PassRef, &render);
}

void deinit(Ref p_PassRef)
{
  deinitBase<StepOnePool>(p_PassRef);
}

// Records the velocity encoding and the horizontal maximum into the paired pass's images. Each
// early return leaves the frame unmarked, and MotionBlur::render then clears its output instead of
// filtering.
void render(Ref p_PassRef, uint8_t /*p_FrustumSetIndex*/, float /*p_DeltaTime*/)
{
  if (!StepOnePool::checkRef(p_PassRef))
    return;
  const MotionBlurRenderStep1Data& data = StepOnePool::ms_Data;
  const Foundation::String passName = Foundation::NameTable::copyString(data.descName[p_PassRef.d.id]);
  if (Settings::getFlags().validationEnabled != 0u)
    System::setValidationContext(passName.c_str());
  if ((!System::ms_RenderToWindows && data.swapchainName[p_PassRef.d.id] != 0u) ||
      (data.passFlags[p_PassRef.d.id] & kPassInactive) != 0u)
    return;
  const uint32_t pairedName = data.motionBlurPassName[p_PassRef.d.id];
  // The pairing is resolved on every call and not stored, so a MotionBlur pass that was removed or
  // created again is noticed.
  const Ref motionBlur = MotionBlur::findPairedPass(pairedName);
  if (!motionBlur.isValid() || !allAlive(resourcesOf(motionBlur)))
  {
    static uint32_t s_LastWarningFrame = 0u;
    if (System::ms_FrameCounter - s_LastWarningFrame > kPassWarningFrameInterval || s_LastWarningFrame == 0u)
    {
      s_LastWarningFrame = System::ms_FrameCounter + 1u;
      Logging::logMessage(Logging::kWarning, "Render pass '%s': no MotionBlur pass %s%s%s to record for, its step is skipped...",
                          passName.c_str(), pairedName != 0u ? "named '" : "(or more than one)",
                          pairedName != 0u ? Foundation::NameTable::copyString(pairedName).c_str() : "", pairedName != 0u ? "'" : "");
    }
    return;
  }
  // The queue is the one the MotionBlur pass records on.
  const uint8_t pairedFlags = TESSELR_MOTION_BLUR(passFlags, motionBlur);
  // Both halves use the same images, and Vulkan pipeline barriers order work only within one
  // queue. Recording this half elsewhere would leave the second half's reads unsynchronised with
  // these writes.
  const uint16_t index = (pairedFlags & kPassFavorAsyncQueue) != 0u ? getQueueCommandBufferIndex(TESSELR_MOTION_BLUR(descQueueId, motionBlur),
                                                                                                 TESSELR_MOTION_BLUR(descName, motionBlur))
                                                                    : System::ms_CurrentPrimaryCommandBufferIndex;
  const VkCommandBuffer commandBuffer = CommandBufferManagerVulkan::getCommandBuffer(index);
  if (commandBuffer == VK_NULL_HANDLE)
    return;
  static const uint64_t s_OuterToken = DebugMarkers::gpuStepToken("Render MotionBlur Pass");
  const DebugMarkers::GpuMarkerScope outer(s_OuterToken, "Render MotionBlur Pass");
  const glm::vec2 backbuffer(Settings::getBackbufferSize());
  const Ref encoded = TESSELR_MOTION_BLUR(encodedVelocityImageRef, motionBlur);
  const Ref tileMaxHorz = TESSELR_MOTION_BLUR(tileMaxHorzVelocityImageRef, motionBlur);
  const glm::vec2 scale = Rendering::DynamicResolution::g_CurrentScale;
  {
    static const uint64_t s_MarkerToken = DebugMarkers::gpuStepToken("MotionBlur / Velocity Encoding");
    const DebugMarkers::GpuMarkerScope marker(s_MarkerToken, "MotionBlur / Velocity Encoding");
    // This is the one place that fills all four components; the scale in zw has to be set here
    // because the later stages touch x and y alone.
    g_MotionBlurUniformData.sizes = glm::vec4(backbuffer * 0.5f, scale);
    // No read image is passed, since the encoding samples only the motion vectors and depth, which
    // no stage of this chain writes.
    dispatchStage(commandBuffer, index, TESSELR_MOTION_BLUR(velocityEncodingCommandRef, motionBlur), encoded, Ref(), passName.c_str());
  }
  {
    static const uint64_t s_MarkerToken = DebugMarkers::gpuStepToken("MotionBlur / Tile Max Horizontal");
    const DebugMarkers::GpuMarkerScope marker(s_MarkerToken, "MotionBlur / Tile Max Horizontal");
    imageBarrier(commandBuffer, tileMaxHorz, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL, kCompute, kCompute, 0u, 1u);
    // The horizontal maximum does not sample the encoded velocities. They are made readable here
    // for the filtering in MotionBlur::render, which does not transition them itself.
    imageBarrier(commandBuffer, encoded, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, kCompute, kCompute, 0u, 1u);
    g_MotionBlurUniformData.sizes.x = std::floor(backbuffer.x * 0.03125f);
    // The height stays at full resolution because this stage reduces the width alone; at 1920x1080
    // the size is 60 by 1080.
    g_MotionBlurUniformData.sizes.y = backbuffer.y;
    dispatch(index, TESSELR_MOTION_BLUR(tileMaxHorzCommandRef, motionBlur), &g_MotionBlurUniformData, sizeof(g_MotionBlurUniformData),
             passName.c_str());
  }
  // Set last, when both dispatches have been recorded, so the mark vouches for the contents and
  // layouts the second half expects.
  markFirstHalfRecorded(motionBlur);
}
} // namespace MotionBlurRenderStep1
} // namespace Tessel::Renderer::RenderPasses
