// The lens flare pass: init makes the three quarter-size images and the seven compute commands
// and fills the streak tables; each frame records the bright pass, the ghosts, the eight streak
// filters, the combine and the blur.

#include "TesselRendererRenderPassLensflares.h"

#include "TesselRendererDebugMarkers.h"
#include "TesselRendererGpuMarkerScope.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererHelperVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassPostProcessCompute.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererUniformManager.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace Tessel::Renderer::RenderPasses::Lensflares
{
namespace Internal
{
// Entry 0 is the white that fillStreakTables starts every mix from, and entry 1 is white as well.
// A sample that picks entry 1 therefore stays untinted whatever the mix factor, which holds for
// the whole last streak pass.
const glm::vec3 g_StreakTints[5] = {glm::vec3(1.0f, 1.0f, 1.0f), glm::vec3(1.0f, 1.0f, 1.0f), glm::vec3(0.2f, 0.3f, 0.95f),
                                    glm::vec3(0.1f, 0.2f, 0.9f), glm::vec3(0.02f, 0.1f, 0.99f)};
// The factor refreshStreakTables last filled the tables for. It starts at -1, so the first call
// with any other number refills them.
float g_StreakLastMixFactor = -1.0f;
// Indexed by pass, then sample: rgb is the tinted and faded weight, w stays 0. The table is shared
// by all passes of this type and copied into the filter's uniform block by render.
glm::vec4 g_StreakSampleColors[kStreakPassCount][kStreakSampleCount] = {};
// render takes only z from here, the sample spacing in texels before the user's scale.
glm::vec4 g_StreakPassParams[kStreakPassCount] = {};
} // namespace Internal

namespace
{
using LensflaresPool = PassPool<LensflaresData>;
using Resources::ComputeCommand;
using Resources::Image;
using namespace PostProcess;

// A packed format of unsigned floats without alpha: negative values can't be stored, and nothing
// can be carried in a fourth channel.
constexpr uint8_t kLensflareFormat = uint8_t(Format::kB10G11R11UFloat);
// Both usages are needed because the steps take turns: an image written as storage by one dispatch
// is sampled by the next.
constexpr uint16_t kSampledStorage = ImageUsageFlags::kSampled | ImageUsageFlags::kStorage;
constexpr VkPipelineStageFlags kCompute = VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
// The tint of each streak pass's samples (an index into g_StreakTints).
constexpr uint32_t kStreakTintIndex[kStreakPassCount][kStreakSampleCount] = {{2u, 2u, 3u, 2u}, {2u, 2u, 3u, 2u}, {2u, 3u, 4u, 4u}, {1u, 1u, 1u, 1u}};

// Yields a reference into the pool's column, so the result can be assigned to, and deinit can take
// its address.
#define TESSELR_LENSFLARES(p_Column, p_Ref) LensflaresPool::lookup(LensflaresPool::ms_Data.p_Column, (p_Ref))

struct LensflareDispatchData
{
  glm::vec4 quarterSize;
  glm::vec4 params;
};
// The block holds vec4 members only, so the C++ layout needs no padding to match the shader's. The
// same sizeof is the bound range and the size handed to dispatch, so all three change together.
static_assert(sizeof(LensflareDispatchData) == 32u, "the bright and ghost programs' \"PerInstance\" block");
// Two vec4 and one colour per sample: with four samples that is 6 * 16 = 96 bytes, the number
// asserted below. A different sample count has to be followed by the shader block.
struct LensflareFilterData
{
  glm::vec4 quarterSize;
  glm::vec4 params;
  glm::vec4 sampleColors[kStreakSampleCount];
};
static_assert(sizeof(LensflareFilterData) == 96u, "the filter program's \"PerInstance\" block");
struct LensflareBlurData
{
  glm::vec4 parameters;
};
static_assert(sizeof(LensflareBlurData) == 16u, "the blur programs' \"PerInstance\" block");

// Returns copies of the Refs, not references to the columns. init and render use the list to check
// that everything is alive, and deinit keeps it while it clears the columns. A new command has to
// be added here, or neither the checks nor the release will see it.
Resources::RefList commandsOf(Ref p_PassRef)
{
  return {TESSELR_LENSFLARES(brightpassCommandRef, p_PassRef), TESSELR_LENSFLARES(filter0CommandRef, p_PassRef),
          TESSELR_LENSFLARES(filter1CommandRef, p_PassRef),    TESSELR_LENSFLARES(lensGhostCommandRef, p_PassRef),
          TESSELR_LENSFLARES(blurXCommandRef, p_PassRef),      TESSELR_LENSFLARES(blurYCommandRef, p_PassRef),
          TESSELR_LENSFLARES(addCommandRef, p_PassRef)};
}

Resources::RefList imagesOf(Ref p_PassRef)
{
  return {TESSELR_LENSFLARES(lensflares0ImageRef, p_PassRef), TESSELR_LENSFLARES(lensflares1ImageRef, p_PassRef),
          TESSELR_LENSFLARES(lensGhostImageRef, p_PassRef)};
}

// Expects the three image Refs to be in their columns already; init calls it only when all three
// are valid. A command that can't be made leaves an invalid Ref in its column, which init's
// liveness check then finds.
void createComputeCommands(Ref p_PassRef)
{
  const glm::uvec2 backbuffer = Settings::getBackbufferSize();
  const Ref image0 = TESSELR_LENSFLARES(lensflares0ImageRef, p_PassRef);
  const Ref image1 = TESSELR_LENSFLARES(lensflares1ImageRef, p_PassRef);
  const Ref ghostImage = TESSELR_LENSFLARES(lensGhostImageRef, p_PassRef);
  Resources::RefList created;
  // Gathers the valid commands in "created", so that their GPU objects can be made in one go at
  // the end, after all bindings are set.
  const auto create = [&](Ref p_Program, const char* p_Command, const glm::uvec3& p_Groups) {
    const Ref command = ComputeCommand::create(Foundation::Name(p_Command), p_Program);
    if (command.isValid())
      created.push_back(command);
    setGroupCount(command, p_Groups);
    return command;
  };
  const auto perInstance = [](Ref p_Command, uint32_t p_Range) {
    bindBuffer(p_Command, "PerInstance", UniformManager::ms_PerInstanceUniformBuffer, Resources::kPerInstanceCompute,
               p_Range);
  };
  // One written and one read image: the shape shared by the ghosts, both filters and both blurs.
  const auto pair = [&](Ref p_Command, const char* p_Out, Ref p_Written, const char* p_In, Ref p_Read) {
    bindImage(p_Command, p_Out, p_Written, kLinearClamp, 0u, 0u);
    bindImage(p_Command, p_In, p_Read, kLinearClamp, 0u, 0u);
  };
  // The bright pass, ghosts, filters and combine start from this count. The filters' count is
  // replaced before each of their dispatches in render.
  const glm::uvec3 tiles = tileGroupCount(backbuffer);

  const Ref bright = create(findProgram("post_lensflare_brightpass.comp"), "LensflareBrightpass", tiles);
  bindImage(bright, "outputTex", image0, kLinearClamp, 0u, 0u);
  bindImage(bright, "sceneTex", Image::findByName(Foundation::Name("SceneHDRDownsampleHalf")), kLinearClamp, 0u, 0u);
  bindImage(bright, "bloomTex", Image::findByName(Foundation::Name("BloomBlur")), kLinearClamp, 0u, 0u);
  perInstance(bright, uint32_t(sizeof(LensflareDispatchData)));
  TESSELR_LENSFLARES(brightpassCommandRef, p_PassRef) = bright;

  const Ref ghost = create(findProgram("post_lensghost.comp"), "LensGhost", tiles);
  pair(ghost, "outputTex", ghostImage, "inputTex", image0);
  perInstance(ghost, uint32_t(sizeof(LensflareDispatchData)));
  // The ghosts mirror the bright pass about the centre of the part the dynamic resolution filled.
  bindBuffer(ghost, "PerView", UniformManager::ms_PerViewUniformBuffer, Resources::kPerViewCompute, kPerViewRange);
  TESSELR_LENSFLARES(lensGhostCommandRef, p_PassRef) = ghost;

  // One program, two commands: the images are bound to the command once, so going back and forth
  // between the two images takes a command per direction. filter0 reads "Lensflares0" and filter1
  // reads "Lensflares1"; render relies on that when it picks the command by the index of the image
  // read.
  const Ref filterProgram = findProgram("post_lensflare_filter.comp");
  const Ref filter0 = create(filterProgram, "LensflareFilter0", tiles);
  pair(filter0, "outputTex", image1, "inputTex", image0);
  perInstance(filter0, uint32_t(sizeof(LensflareFilterData)));
  TESSELR_LENSFLARES(filter0CommandRef, p_PassRef) = filter0;
  const Ref filter1 = create(filterProgram, "LensflareFilter1", tiles);
  pair(filter1, "outputTex", image0, "inputTex", image1);
  perInstance(filter1, uint32_t(sizeof(LensflareFilterData)));
  TESSELR_LENSFLARES(filter1CommandRef, p_PassRef) = filter1;

  // The combine adds the streaks, which the eighth filter dispatch leaves in "Lensflares0", into
  // the ghosts in place; the blur then goes from "LensGhost" through "Lensflares1" into
  // "Lensflares0", where later passes find the result.
  const Ref add = create(findProgram("generic_add.comp"), "LensflareAdd", tiles);
  // The ghost image is the output and has no separate input binding, so the old ghosts are read
  // from the storage image itself. It must be in GENERAL layout for this dispatch.
  bindImage(add, "outputTex", ghostImage, kLinearClamp, 0u, 0u);
  bindImage(add, "input0Tex", image0, kLinearClamp, 0u, 0u);
  TESSELR_LENSFLARES(addCommandRef, p_PassRef) = add;

  const Ref blurX = create(findProgram("generic_blur_x.comp"), "LensflareBlurX", blurXGroupCount(backbuffer));
  pair(blurX, "outTex", image1, "inTex", ghostImage);
  perInstance(blurX, uint32_t(sizeof(LensflareBlurData)));
  TESSELR_LENSFLARES(blurXCommandRef, p_PassRef) = blurX;
  const Ref blurY = create(findProgram("generic_blur_y.comp"), "LensflareBlurY", blurYGroupCount(backbuffer));
  pair(blurY, "outTex", image0, "inTex", image1);
  perInstance(blurY, uint32_t(sizeof(LensflareBlurData)));
  TESSELR_LENSFLARES(blurYCommandRef, p_PassRef) = blurY;
  ComputeCommand::createInternalResources(created);
}
} // namespace

// Pass n spaces its samples 4^n texels apart (1, 4, 16, 64), and a sample fades by 0.96 for each
// texel of distance. Example with a mix factor of 0.5, pass 1, sample 2: the tint is entry 3,
// (0.1, 0.2, 0.9), mixed with white to (0.55, 0.6, 0.95). Halved and multiplied by 0.96^8 = 0.721,
// it is stored as about (0.198, 0.216, 0.343).
void fillStreakTables(float p_MixFactor)
{
  for (uint32_t pass = 0u; pass < kStreakPassCount; ++pass)
  {
    const float step = std::pow(4.0f, float(pass));
    Internal::g_StreakPassParams[pass] = glm::vec4(1.0f, 0.0f, step, 0.0f);
    for (uint32_t sample = 0u; sample < kStreakSampleCount; ++sample)
    {
      const glm::vec3& first = Internal::g_StreakTints[0];
      const glm::vec3& tint = Internal::g_StreakTints[kStreakTintIndex[pass][sample]];
      // Sample 0 has exponent 0 and so full weight in every pass. In the last pass the fade is
      // steep: sample 1 is already at 0.96^64, about 0.073.
      const float weight = std::pow(0.96f, float(sample) * step);
      Internal::g_StreakSampleColors[pass][sample] = glm::vec4(0.5f * (first + p_MixFactor * (tint - first)) * weight, 0.0f);
    }
  }
}

// Returns true when the tables were refilled, false when the factor is the one already recorded.
// This keeps the pow calls out of frames in which the setting doesn't move.
bool refreshStreakTables(float p_MixFactor)
{
  // Neither smaller nor larger means equal, or not a number. A NaN factor is thus treated as no
  // change and never gets into the tables.
  if (!(p_MixFactor < Internal::g_StreakLastMixFactor || p_MixFactor > Internal::g_StreakLastMixFactor))
    return false;
  Internal::g_StreakLastMixFactor = p_MixFactor;
  fillStreakTables(p_MixFactor);
  return true;
}

// The division rounds down and stops at 1, so a tiny backbuffer still gives a valid image and
// render can divide by the result. 1366x768 becomes 341x192; 3x2 becomes 1x1.
glm::uvec2 quarterSize(const glm::uvec2& p_BackbufferSize)
{
  return glm::max(p_BackbufferSize >> 2u, glm::uvec2(1u));
}

// Groups of 8x8 texels, rounded up so that a partial tile at the right or bottom edge is still
// covered. 1366x768 gives 341x192 texels and 43x24 groups, the last column reaching past the edge.
glm::uvec3 tileGroupCount(const glm::uvec2& p_BackbufferSize)
{
  return glm::uvec3((quarterSize(p_BackbufferSize) + 7u) >> 3u, 1u);
}

// Chooses between a full grid of 8x8 tiles and the shorter count for runs, where each block of 4 *
// spacing texels in a row takes "spacing" invocations. For a 480 texel wide image and a step of
// 16, 480 / 64 rounds up to 8 blocks, so 8 * 16 = 128 invocations or 16 groups across, against 60
// for the tiles. The number of rows is the same in both cases. The choice has to agree with the
// one the filter program makes from the same step.
glm::uvec3 streakGroupCount(const glm::uvec2& p_OutputSize, const glm::uvec2& p_InputSize, float p_StepInTexels)
{
  const glm::uvec2 size = glm::max(p_OutputSize, glm::uvec2(1u));
  const glm::uvec3 tiles((size + 7u) >> 3u, 1u);
  // The program takes the runs for steps within 1/256 of a whole number: the stricter bound here
  // keeps this count from ever giving a step the program reads texel by texel too few groups.
  const float whole = std::round(p_StepInTexels);
  // The negated comparison also sends a NaN or infinite step to the tiles. The last test bounds
  // the step by the image width, so the conversion to an unsigned number below can't overflow.
  if (p_InputSize != p_OutputSize || !(std::fabs(p_StepInTexels - whole) < 1.0f / 1024.0f) || std::fabs(whole) > float(size.x))
    return tiles;
  // The direction's sign doesn't matter for the count. A step that rounds to 0 is counted as 1,
  // which keeps the division below from dividing by zero.
  const uint32_t spacing = std::max(uint32_t(std::fabs(whole)), 1u);
  const uint32_t invocations = (size.x + 4u * spacing - 1u) / (4u * spacing) * spacing;
  return glm::uvec3((invocations + 7u) >> 3u, tiles.y, 1u);
}

// A group covers a stretch of one row, so y counts rows, not tiles: a 480x270 image needs 270
// groups in y.
glm::uvec3 blurXGroupCount(const glm::uvec2& p_BackbufferSize)
{
  const glm::uvec2 size = quarterSize(p_BackbufferSize);
  return glm::uvec3((size.x + kBlurTexelsPerGroup - 1u) / kBlurTexelsPerGroup, size.y, 1u);
}

// The axes are swapped against the horizontal blur: x counts stretches along a column and y counts
// the columns, 480 of them for a 480x270 image.
glm::uvec3 blurYGroupCount(const glm::uvec2& p_BackbufferSize)
{
  const glm::uvec2 size = quarterSize(p_BackbufferSize);
  return glm::uvec3((size.y + kBlurTexelsPerGroup - 1u) / kBlurTexelsPerGroup, size.x, 1u);
}

// Builds the pass and installs render as the very last step. Every failure on the way removes the
// render function instead, so a half-built pass is never run; what was made stays in the columns
// for deinit.
void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("Lensflares").m_Hash;
  if (p_Description == nullptr || !initRenderPassBase<LensflaresPool>(p_PassRef, p_Description))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  const glm::uvec3 size(quarterSize(Settings::getBackbufferSize()), 1u);
  Resources::RefList images;
  const char* names[3] = {"Lensflares0", "Lensflares1", "LensGhost"};
  Ref created[3];
  for (uint32_t i = 0u; i < 3u; ++i)
  {
    // An invalid Ref is kept out of "images" but still stored in its column below, where the later
    // check finds it.
    created[i] = createImage(names[i], size, kLensflareFormat, kSampledStorage, 1u);
    if (created[i].isValid())
      images.push_back(created[i]);
  }
  TESSELR_LENSFLARES(lensflares0ImageRef, p_PassRef) = created[0];
  TESSELR_LENSFLARES(lensflares1ImageRef, p_PassRef) = created[1];
  TESSELR_LENSFLARES(lensGhostImageRef, p_PassRef) = created[2];
  Image::createInternalResources(images);
  for (const Ref image : images)
    if (SOA_RES(Image, descQualityLevel, image) > 0u)
      Resources::StreamingSystem::requestImageStreaming(image);
  // The composite samples the result before this pass has ever written it, or while it is off.
  if (created[0].isValid())
    System::ms_InitialImageLayouts.push_back(
        {created[0], uint8_t(MemoryBarrierImageLayout::kUndefined), uint8_t(MemoryBarrierImageLayout::kShaderReadOnly)});

  // With an image missing there is nothing complete to bind. The check below then fails on the
  // image, and the pass is reported and left out.
  if (images.size() == 3u)
    createComputeCommands(p_PassRef);
  fillStreakTables(0.5f);
  // The single place where a failed image, command or program lookup is noticed; the steps above
  // carry on without reporting.
  if (!allAlive(commandsOf(p_PassRef)) || !allAlive(imagesOf(p_PassRef)))
  {
    Logging::logMessage(Logging::kError, "Render pass '%s' is not created (a resource pool is exhausted or a program is missing), "
                        "its step is skipped...",
                        Foundation::NameTable::copyString(TESSELR_LENSFLARES(descName, p_PassRef)).c_str());
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  installRenderFunction<LensflaresPool>(p_PassRef, &render);
}

// Also works on a pass whose init stopped early.
void deinit(Ref p_PassRef)
{
  if (!LensflaresPool::checkRef(p_PassRef))
    return;
  deinitBase<LensflaresPool>(p_PassRef);
  // The Refs are copied before the columns are reset. No column still names a released resource,
  // and a second call has only invalid Refs to pass on.
  const Resources::RefList commands = commandsOf(p_PassRef);
  for (Ref* column : {&TESSELR_LENSFLARES(brightpassCommandRef, p_PassRef), &TESSELR_LENSFLARES(filter0CommandRef, p_PassRef),
                      &TESSELR_LENSFLARES(filter1CommandRef, p_PassRef), &TESSELR_LENSFLARES(lensGhostCommandRef, p_PassRef),
                      &TESSELR_LENSFLARES(blurXCommandRef, p_PassRef), &TESSELR_LENSFLARES(blurYCommandRef, p_PassRef),
                      &TESSELR_LENSFLARES(addCommandRef, p_PassRef)})
    *column = Ref();
  // The commands go first, since the images are bound to them.
  releaseComputeCommands(commands);
  const Resources::RefList images = imagesOf(p_PassRef);
  for (Ref* column : {&TESSELR_LENSFLARES(lensflares0ImageRef, p_PassRef), &TESSELR_LENSFLARES(lensflares1ImageRef, p_PassRef),
                      &TESSELR_LENSFLARES(lensGhostImageRef, p_PassRef)})
    *column = Ref();
  releaseImages(images);
}

// Records the steps in a fixed order, each relying on the layouts the one before left behind.
// "Lensflares0" goes from bright pass to streaks to final blurred result, "Lensflares1" is the
// scratch image, and "LensGhost" collects the ghosts and then the sum. Adding, moving or dropping
// a step means following all three layouts through the rest of the method.
void render(Ref p_PassRef, uint8_t p_FrustumSetIndex, float /*p_DeltaTime*/)
{
  static const RenderPassFrameType s_FrameType("Lensflares");
  RenderPassFrame frame = RenderPassFrame::open<LensflaresPool>(s_FrameType, p_PassRef, RenderPassFrame::kClearsWhenSwitchedOff);
  // Switched off: what the composite samples is black instead of whatever the memory holds; one
  // clear holds until the pass records again.
  if (frame.clearDue() && clearSwitchedOffResult(TESSELR_LENSFLARES(lensflares0ImageRef, p_PassRef)))
    frame.switchOffClearRecorded();
  if (!frame.records())
    return;
  const VkCommandBuffer commandBuffer = frame.commandBuffer();
  // Checked again each frame, so a resource destroyed since init makes the pass skip its work
  // instead of recording a dead handle.
  if (commandBuffer == VK_NULL_HANDLE || !allAlive(commandsOf(p_PassRef)) || !allAlive(imagesOf(p_PassRef)))
    return;
  // Must run before the filter loop copies the tables into its blocks.
  refreshStreakTables(Settings::ms_PostProcessingSettings.lensflareStreakMixFactor);
  // The inner scopes repeat the outer ones under the pass type's own name; all passes share the
  // inner timing.
  static const uint64_t s_InnerCpuToken = Profiler::getToken("Renderer", "Render Lensflares Pass", 0x80FF00FFu);
  const Profiler::Scope innerCpuScope(s_InnerCpuToken);
  static const uint64_t s_InnerGpuToken = DebugMarkers::gpuStepToken("Render Lensflares Pass");
  const DebugMarkers::GpuMarkerScope innerRegion(s_InnerGpuToken, "Render Lensflares Pass");
  static const Foundation::Name s_InnerTiming("(Render Pass) Lensflares: ");
  Statistics::ScopedCpuTiming innerTiming(s_InnerTiming);

  const char* passName = frame.passNameText().c_str();
  const uint16_t index = frame.commandBufferIndex();
  const glm::vec2 quarter(quarterSize(Settings::getBackbufferSize()));
  // Size and texel size together: 480x270 gives (480, 270, 1/480, 1/270).
  const glm::vec4 quarterSizeBlock(quarter, 1.0f / quarter.x, 1.0f / quarter.y);
  const Ref image0 = TESSELR_LENSFLARES(lensflares0ImageRef, p_PassRef);
  const Ref image1 = TESSELR_LENSFLARES(lensflares1ImageRef, p_PassRef);
  const Ref ghost = TESSELR_LENSFLARES(lensGhostImageRef, p_PassRef);
  constexpr VkImageLayout kUndefined = VK_IMAGE_LAYOUT_UNDEFINED;
  constexpr VkImageLayout kGeneral = VK_IMAGE_LAYOUT_GENERAL;
  constexpr VkImageLayout kReadOnly = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
  const glm::vec4 flareParams = g_FrameParameters.lensflareParams;
  {
    static const uint64_t s_MarkerToken = DebugMarkers::gpuStepToken("Render Lensflares Brightpass");
    const DebugMarkers::GpuMarkerScope marker(s_MarkerToken, "Render Lensflares Brightpass");
    // Coming from UNDEFINED gives up last frame's contents, which the bright pass has no use for.
    // It also means the layout the image was left in doesn't matter.
    imageBarrier(commandBuffer, image0, kUndefined, kGeneral, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
                 VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | kCompute);
    const LensflareDispatchData data = {quarterSizeBlock, flareParams};
    dispatch(index, TESSELR_LENSFLARES(brightpassCommandRef, p_PassRef), &data, sizeof(data), passName);
  }
  {
    static const uint64_t s_MarkerToken = DebugMarkers::gpuStepToken("Render Lens Ghosts");
    const DebugMarkers::GpuMarkerScope marker(s_MarkerToken, "Render Lens Ghosts");
    // This one transition serves two readers: the ghosts here and the first filter dispatch below,
    // which reads the image without a barrier of its own.
    imageBarrier(commandBuffer, image0, kGeneral, kReadOnly, kCompute, kCompute);
    imageBarrier(commandBuffer, ghost, kUndefined, kGeneral, kCompute, kCompute);
    const LensflareDispatchData data = {quarterSizeBlock, g_FrameParameters.lensghostParams};
    showDynamicResolutionView(TESSELR_LENSFLARES(lensGhostCommandRef, p_PassRef), p_FrustumSetIndex);
    dispatch(index, TESSELR_LENSFLARES(lensGhostCommandRef, p_PassRef), &data, sizeof(data), passName);
  }
  {
    static const uint64_t s_MarkerToken = DebugMarkers::gpuStepToken("Render Lensflares Filter");
    const DebugMarkers::GpuMarkerScope marker(s_MarkerToken, "Render Lensflares Filter");
    const float stepScale = Settings::ms_PostProcessingSettings.lensflareParams.w;
    imageBarrier(commandBuffer, image1, kUndefined, kGeneral, kCompute, kCompute);
    // Index 0 and 1 match the image each filter reads, so "read" selects both the input image and
    // the command.
    const Ref images[2] = {image0, image1};
    const Ref filters[2] = {TESSELR_LENSFLARES(filter0CommandRef, p_PassRef), TESSELR_LENSFLARES(filter1CommandRef, p_PassRef)};
    bool first = true;
    // The second direction continues from the result of the first, not from the bright pass. That
    // works because four passes are an even number: the fourth writes "Lensflares0", which pass 0
    // reads. An odd count would start the second direction from the wrong image and leave the
    // streaks in "Lensflares1".
    for (const float direction : {1.0f, -1.0f})
      for (uint32_t pass = 0u; pass < kStreakPassCount; ++pass)
      {
        const uint32_t read = pass % 2u;
        const uint32_t written = 1u - read;
        LensflareFilterData data;
        data.quarterSize = quarterSizeBlock;
        // x is the signed step as a fraction of the image width. With a scale of 1 and 480 texels,
        // pass 2 gives 16 / 480, about 0.033, and the second direction its negative.
        data.params = glm::vec4((direction / quarter.x) * Internal::g_StreakPassParams[pass].z * stepScale, flareParams.y, flareParams.z,
                                flareParams.w);
        for (uint32_t sample = 0u; sample < kStreakSampleCount; ++sample)
          data.sampleColors[sample] = Internal::g_StreakSampleColors[pass][sample];
        // Both images swap roles between dispatches: the one just written becomes readable, the
        // one just read becomes writable. The first dispatch is left out because the barriers
        // above already put the images in those states.
        if (!first)
        {
          imageBarrier(commandBuffer, images[written], kReadOnly, kGeneral, kCompute, kCompute);
          imageBarrier(commandBuffer, images[read], kGeneral, kReadOnly, kCompute, kCompute);
        }
        first = false;
        const glm::uvec2 outputSize(SOA_RES(Image, descDimensions, images[written]));
        const glm::uvec2 inputSize(SOA_RES(Image, descDimensions, images[read]));
        // A command serves several passes with different steps, so its count is set anew before
        // each dispatch. The step is turned back into texels for it: with a scale of 1.5, pass 0
        // steps 1.5 texels and gets the full tiles, while pass 1 steps 6 and gets the shorter
        // count.
        setGroupCount(filters[read], streakGroupCount(outputSize, inputSize, data.params.x * float(outputSize.x)));
        dispatch(index, filters[read], &data, sizeof(data), passName);
      }
  }
  {
    // After the eighth filter "Lensflares0" holds the streaks and "LensGhost" the ghosts, both
    // GENERAL: the streaks become readable and are added into the ghosts.
    static const uint64_t s_MarkerToken = DebugMarkers::gpuStepToken("Combine Lensflares");
    const DebugMarkers::GpuMarkerScope marker(s_MarkerToken, "Combine Lensflares");
    // The layout stays the same; the barrier is there so that the ghost dispatch's writes are
    // finished before the combine reads and rewrites them.
    imageBarrier(commandBuffer, ghost, kGeneral, kGeneral, kCompute, kCompute);
    imageBarrier(commandBuffer, image0, kGeneral, kReadOnly, kCompute, kCompute);
    dispatch(index, TESSELR_LENSFLARES(addCommandRef, p_PassRef), nullptr, 0u, passName);
  }
  {
    static const uint64_t s_MarkerToken = DebugMarkers::gpuStepToken("Render Lensflares Blur");
    const DebugMarkers::GpuMarkerScope marker(s_MarkerToken, "Render Lensflares Blur");
    static const LensflareBlurData s_BlurData = {glm::vec4(0.0f, 1.0f, 0.0f, 0.0f)};
    imageBarrier(commandBuffer, ghost, kGeneral, kReadOnly, kCompute, kCompute);
    // The eighth filter read this image last, hence READ_ONLY as the old layout.
    imageBarrier(commandBuffer, image1, kReadOnly, kGeneral, kCompute, kCompute);
    dispatch(index, TESSELR_LENSFLARES(blurXCommandRef, p_PassRef), &s_BlurData, sizeof(s_BlurData), passName);
    imageBarrier(commandBuffer, image1, kGeneral, kReadOnly, kCompute, kCompute);
    // The streaks in this image are already part of the sum in "LensGhost", so it is free to take
    // the final result.
    imageBarrier(commandBuffer, image0, kReadOnly, kGeneral, kCompute, kCompute);
    dispatch(index, TESSELR_LENSFLARES(blurYCommandRef, p_PassRef), &s_BlurData, sizeof(s_BlurData), passName);
    // Leaves the result in the layout init announced for it, ready for the fragment shaders that
    // sample it.
    imageBarrier(commandBuffer, image0, kGeneral, kReadOnly, kCompute, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
  }
}
} // namespace Tessel::Renderer::RenderPasses::Lensflares
