// The temporal anti-aliasing pass: init makes the two history images, the resolve, reset and
// sharpening compute commands and the fullscreen resolve and sharpening draws; the render function
// resolves, sharpens and jitters the camera for the next frame.

#include "TesselRendererRenderPassTemporalAA.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererHelperVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassFullscreenDraw.h"
#include "TesselRendererRenderPassImageBarrier.h"
#include "TesselRendererRenderPassPostProcessCompute.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererRenderingDynamicResolution.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesPipelineVulkan.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVulkanState.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

#include <cstdio>
#include <cstring>

namespace Tessel::Renderer::RenderPasses
{
namespace TemporalAAPass
{
// The first eight points of the Halton sequence, base 2 in x and base 3 in y. They lie between 0
// and 1, and jitterFor centres them on zero.
const glm::vec2 kJitterSequence[kJitterSampleCount] = {
    {0.5f, 1.0f / 3.0f},   {0.25f, 2.0f / 3.0f},  {0.75f, 1.0f / 9.0f},  {0.125f, 4.0f / 9.0f},
    {0.625f, 7.0f / 9.0f}, {0.375f, 2.0f / 9.0f}, {0.875f, 5.0f / 9.0f}, {0.0625f, 8.0f / 9.0f}};

// Chooses the history factor that render puts into the resolve's instance data: 0 in the first
// frame or after a debug request, otherwise 1. render has to call it before it builds that block.
float applyHistoryRule()
{
  if (System::ms_TaaDebugStopConvergence || System::ms_IsFirstFrame)
  {
    ms_HistoryFactor = 0.0f;
    // Cleared as soon as it is used, so a request lasts for one call. One that falls on the first
    // frame is used up along with it.
    System::ms_TaaDebugStopConvergence = false;
  }
  else
  {
    ms_HistoryFactor = 1.0f;
  }
  return ms_HistoryFactor;
}

glm::vec4 renderSize(const glm::uvec2& p_Backbuffer, const glm::vec2& p_Scale)
{
  const float width = float(p_Backbuffer.x) * p_Scale.x;
  const float height = float(p_Backbuffer.y) * p_Scale.y;
  // Divided in double and rounded to float once at the end.
  return glm::vec4(width, height, float(1.0 / double(width)), float(1.0 / double(height)));
}

glm::uvec3 groupCount(const glm::vec4& p_RenderSize)
{
  // Adding 7 before dividing by 8 rounds up, so a partly covered group at the edge is dispatched
  // too. For 960 x 540, 967 / 8 gives 120 and 547 / 8 gives 68. The 68 groups reach 544 rows and
  // so cover the last 4 of the 540.
  return glm::uvec3(uint32_t((p_RenderSize.x + 8.0f - 1.0f) * 0.125f), uint32_t((p_RenderSize.y + 8.0f - 1.0f) * 0.125f), 1u);
}

// The resolve covers 8 x 8 texels per work group, like the sharpening: one grid for both.
glm::uvec3 resolveGroupCount(const glm::vec4& p_RenderSize)
{
  return groupCount(p_RenderSize);
}

glm::vec2 jitterFor(uint32_t p_FrameCounter, const glm::uvec2& p_Backbuffer, const glm::vec2& p_Scale)
{
  // The modulo repeats the sequence, so frame 8 uses the same sample as frame 0.
  const glm::vec2 sample = kJitterSequence[p_FrameCounter % kJitterSampleCount];
  // Maps 0 to 1 onto -1 to 1 and divides by the scaled size, so the offset stays the same fraction
  // of a pixel at each resolution. Sample 1 is (0.25, 2/3): at 960 x 540 it gives -0.5 *
  // kJitterSpread / 960 in x and 1/3 * kJitterSpread / 540 in y.
  return glm::vec2((2.0f * sample.x - 1.0f) * kJitterSpread / (float(p_Backbuffer.x) * p_Scale.x),
                   (2.0f * sample.y - 1.0f) * kJitterSpread / (float(p_Backbuffer.y) * p_Scale.y));
}
} // namespace TemporalAAPass

namespace
{
using Pool = TemporalAA;
using Resources::ComputeCommand;
using Resources::DrawCommand;
using Resources::GpuProgram;
using Resources::Image;
using Resources::Pipeline;
using Resources::PipelineLayout;
using namespace PostProcess;
using namespace TemporalAAPass;

#define TESSELR_TAA(p_Column, p_Ref) Pool::lookup(Pool::ms_Data.p_Column, (p_Ref))

// Storage use lets the compute resolve write the image. Sampled use lets the sharpening read it in
// the same frame and the resolve of the following frame read it as history.
constexpr uint16_t kHistoryUsage = ImageUsageFlags::kAttachment | ImageUsageFlags::kSampled | ImageUsageFlags::kStorage;
constexpr uint32_t kPerViewRange = 2048u;
constexpr uint32_t kReflectionValue = 8u;
constexpr VkPipelineStageFlags kCompute = VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
constexpr VkPipelineStageFlags kFragment = VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT;
constexpr VkPipelineStageFlags kColorOutput = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;

// One image barrier over every mip and layer of a colour image, with the accesses stated. The
// colour-attachment side also reads: the sharpening's render pass loads "SceneHDR".
void barrier(VkCommandBuffer p_CommandBuffer, Ref p_Image, VkImageLayout p_OldLayout, VkImageLayout p_NewLayout,
             VkAccessFlags p_SourceAccess, VkAccessFlags p_TargetAccess, VkPipelineStageFlags p_SourceStages,
             VkPipelineStageFlags p_TargetStages)
{
  TESSELR_ASSERT(p_CommandBuffer != nullptr);
  // An image that is not alive is passed over, so callers can hand on the result of findByName
  // without testing it.
  if (p_CommandBuffer == VK_NULL_HANDLE || !Image::isAlive(p_Image))
    return;
  VkImageMemoryBarrier imageBarrier = {};
  imageBarrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  imageBarrier.srcAccessMask = p_SourceAccess;
  imageBarrier.dstAccessMask = p_TargetAccess;
  // Taken from the caller and not tracked anywhere, so each call has to name the layout in which
  // the step before it left the image.
  imageBarrier.oldLayout = p_OldLayout;
  imageBarrier.newLayout = p_NewLayout;
  imageBarrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  imageBarrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  imageBarrier.image = SOA_RES(Image, vkImage, p_Image);
  imageBarrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, SOA_RES(Image, descMipLevelCount, p_Image), 0u,
                                   SOA_RES(Image, descLayerCount, p_Image)};
  vkCmdPipelineBarrier(p_CommandBuffer, p_SourceStages, p_TargetStages, 0u, 0u, nullptr, 0u, nullptr, 1u, &imageBarrier);
}

constexpr VkAccessFlags kShaderRead = VK_ACCESS_SHADER_READ_BIT;
constexpr VkAccessFlags kShaderReadWrite = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
constexpr VkAccessFlags kAttachmentReadWrite = VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;

// Prefix "TAAResolve" with parity 1 gives "TAAResolve1". Longer names are cut at 63 characters, so
// prefixes have to stay short for the two parities to differ.
Foundation::Name parityName(const char* p_Prefix, uint32_t p_Parity)
{
  char name[64];
  snprintf(name, sizeof(name), "%s%u", p_Prefix, p_Parity);
  return Foundation::Name(name);
}

// Stage 2 of init: the history images, then the resolve, reset and sharpening commands.
void createHistoryAndComputePath(Ref p_PassRef)
{
  // The images take the full backbuffer size. The dynamic resolution scale only shrinks the area
  // that render dispatches, so a change of scale needs no new images.
  const glm::uvec2 backbuffer = Settings::getBackbufferSize();
  // A reference into the pool column: what the loop writes here is what createFragmentPath, render
  // and deinit read later.
  RefPair& history = TESSELR_TAA(historyImageRefs, p_PassRef);
  Resources::RefList images;
  for (uint32_t p = 0u; p < 2u; ++p)
  {
    char name[32];
    snprintf(name, sizeof(name), "TAAHistoryBuffer%u", p);
    history.refs[p] = createImage(name, glm::uvec3(backbuffer, 1u), uint8_t(Format::kR16G16B16A16Float), kHistoryUsage, 1u);
    // Images that could not be created are left out of the batch. Their empty refs stay in the
    // pair, where the check at the end of init finds them.
    if (history.refs[p].isValid())
      images.push_back(history.refs[p]);
  }
  Image::createInternalResources(images);
  // The creation raised each image's internal-resources version already.
  for (const Ref image : images)
    if (SOA_RES(Image, descQualityLevel, image) > 0u)
      Resources::StreamingSystem::requestImageStreaming(image);
  // The resolve samples the other parity's image before any frame has written it.
  for (const Ref image : images)
    System::ms_InitialImageLayouts.push_back(
        {image, uint8_t(MemoryBarrierImageLayout::kUndefined), uint8_t(MemoryBarrierImageLayout::kShaderReadOnly)});

  // The three inputs are looked up once and bound into the commands at this point, so they have to
  // exist before this pass is set up.
  const Ref scene = Image::findByName(Foundation::Name("SceneHDR"));
  const Ref motionVectors = Image::findByName(Foundation::Name("GBufferMotionVectors"));
  const Ref temporalHistory = Image::findByName(Foundation::Name("TemporalHistoryData"));
  Resources::RefList commands;
  // Collects the created commands for the batch at the end. An invalid one is still returned, so
  // that its column records the failure.
  const auto create = [&](const char* p_Prefix, uint32_t p_Parity, Ref p_Program) {
    const Ref command = ComputeCommand::create(parityName(p_Prefix, p_Parity), p_Program);
    if (command.isValid())
      commands.push_back(command);
    return command;
  };

  const Ref resolveProgram = findProgram("post_taa_resolve.comp");
  // Parity p writes history p and samples history 1 - p. Even frames write image 0 and read image
  // 1, odd frames the other way round. With a command built for each parity, render only picks one
  // and nothing is bound again per frame.
  for (uint32_t p = 0u; p < 2u; ++p)
  {
    const Ref command = create("TAAResolve", p, resolveProgram);
    bindImage(command, "sceneSampler", scene, kNearestClamp, 0u, 0u);
    bindImage(command, "historySampler", history.refs[1u - p], kLinearClamp, 0u, 0u);
    bindImage(command, "motionVectorSampler", motionVectors, kNearestClamp, 0u, 0u);
    bindImage(command, "temporalHistorySampler", temporalHistory, kNearestClamp, 0u, 0u);
    // The range has to match the block that render passes to dispatch for this command.
    bindBuffer(command, "PerInstance", UniformManager::ms_PerInstanceUniformBuffer, Resources::kPerInstanceCompute,
               uint32_t(sizeof(ResolveInstanceData)));
    bindBuffer(command, "PerView", UniformManager::ms_PerViewUniformBuffer, Resources::kPerViewCompute, kPerViewRange);
    bindImage(command, "outputTex", history.refs[p], kNoSampler, kSingleMipView, 0u);
    TESSELR_TAA(resolveComputeCommandRefs, p_PassRef).refs[p] = command;
  }
  for (uint32_t p = 0u; p < 2u; ++p)
  {
    const Ref command = create("TAAReset", p, findProgram("generic_copy.comp"));
    bindImage(command, "inputSampler", scene, kNearestClamp, 0u, 0u);
    bindImage(command, "outputTex", history.refs[p], kNoSampler, kSingleMipView, 0u);
    TESSELR_TAA(resetComputeCommandRefs, p_PassRef).refs[p] = command;
  }
  const Ref sharpenProgram = findProgram("post_sharpen_cas.comp");
  // The sharpening of parity p reads the history that the resolve of the same parity has just
  // written, and its output replaces the contents of "SceneHDR".
  for (uint32_t p = 0u; p < 2u; ++p)
  {
    const Ref command = create("SharpenCAS", p, sharpenProgram);
    bindImage(command, "imgSrc", history.refs[p], kNearestClamp, 0u, 0u);
    bindBuffer(command, "PerInstance", UniformManager::ms_PerInstanceUniformBuffer, Resources::kPerInstanceCompute,
               uint32_t(sizeof(CasInstanceData)));
    bindImage(command, "imgDst", scene, kNoSampler, kSingleMipView, 0u);
    TESSELR_TAA(sharpenComputeCommandRefs, p_PassRef).refs[p] = command;
  }
  // Comes after the bindings, in one batch for all the commands created above.
  ComputeCommand::createInternalResources(commands);
}

// A pipeline layout and pipeline under the pass's name drawing one fullscreen triangle with the
// fragment program into the pass's render pass; p_Entry receives them (invalid when a pool is out).
void createFullscreenPipeline(Ref p_PassRef, const char* p_FragmentProgram, RefTriple& p_Entry)
{
  using namespace Resources;
  const Foundation::Name passName(TESSELR_TAA(descName, p_PassRef));
  const Ref layout = PipelineLayout::createResource(passName);
  // Stored ahead of the test, so the caller sees an invalid ref when the pool is out and deinit
  // finds a valid one even if the pipeline fails afterwards.
  p_Entry.refs[1] = layout;
  if (!layout.isValid())
    return;
  // Fills the layout's bindings from the two shaders, so it has to run before
  // createInternalResources builds the layout from them.
  GpuProgram::reflectResourceBindings(layout,
                                      RefList{GpuProgram::findByName(Foundation::Name("fullscreen_triangle.vert")),
                                              GpuProgram::findByName(Foundation::Name(p_FragmentProgram))},
                                      kReflectionValue);
  RefList layouts(1u, layout);
  PipelineLayout::createInternalResources(layouts);

  const Ref pipeline = Pipeline::createResource(passName);
  p_Entry.refs[2] = pipeline;
  if (!pipeline.isValid())
    return;
  SOA_RES(Pipeline, descVertexGpuProgramRef, pipeline) = GpuProgram::findByName(Foundation::Name("fullscreen_triangle.vert"));
  SOA_RES(Pipeline, descFragmentGpuProgramRef, pipeline) = GpuProgram::findByName(Foundation::Name(p_FragmentProgram));
  // The pipeline is built against the pass's render pass, which is why createFragmentPath makes
  // sure that it is alive before calling here.
  SOA_RES(Pipeline, descRenderPassRef, pipeline) = TESSELR_TAA(renderPassResourceRef, p_PassRef);
  SOA_RES(Pipeline, descPipelineLayoutRef, pipeline) = layout;
  SOA_RES(Pipeline, descDepthStencilState, pipeline) = DepthStencilState::kDefaultNoDepthTestAndWrite;
  // Vulkan expects one blend state per colour attachment of the subpass, so a pass with a second
  // output would need a second entry here.
  SOA_RES(Pipeline, descBlendStates, pipeline).push_back(BlendState::kDefault);
  RefList pipelines(1u, pipeline);
  Pipeline::createInternalResources(pipelines);
}

// An invalid image or buffer is the binding's own report.
void bindDrawImage(Ref p_Command, const char* p_Binding, Ref p_Image, uint8_t p_Sampler)
{
  if (DrawCommand::isAlive(p_Command))
    DrawCommand::bindImage(p_Command, Foundation::Name(p_Binding), uint8_t(Resources::GpuProgramType::kFragment), p_Image, p_Sampler,
                           0u, 0u, 0u);
}

void bindDrawBuffer(Ref p_Command, const char* p_Binding, Ref p_Buffer, uint8_t p_Slot, uint32_t p_Range)
{
  if (DrawCommand::isAlive(p_Command))
    DrawCommand::bindBuffer(p_Command, Foundation::Name(p_Binding), uint8_t(Resources::GpuProgramType::kFragment), p_Buffer, p_Slot,
                            p_Range, 0u);
}

// Stage 3 of init: the fullscreen resolve and sharpening draws of both parities. They need the
// pass's render pass: a pass described without outputs gets none and sharpens by compute.
void createFragmentPath(Ref p_PassRef)
{
  const Ref scene = Image::findByName(Foundation::Name("SceneHDR"));
  const Ref motionVectors = Image::findByName(Foundation::Name("GBufferMotionVectors"));
  const Ref temporalHistory = Image::findByName(Foundation::Name("TemporalHistoryData"));
  const RefPair history = TESSELR_TAA(historyImageRefs, p_PassRef);
  TemporalAADrawCommands& resolve = TESSELR_TAA(resolveDrawCommands, p_PassRef);
  TemporalAADrawCommands& sharpen = TESSELR_TAA(sharpenDrawCommands, p_PassRef);
  // Emptied before the early return below, so a pass without outputs keeps no refs of an earlier
  // set-up. render then finds no live draw command and sharpens by compute.
  resolve = TemporalAADrawCommands();
  sharpen = TemporalAADrawCommands();
  if (!Resources::RenderPass::isAlive(TESSELR_TAA(renderPassResourceRef, p_PassRef)))
  {
    Logging::logMessage(Logging::kWarning, "Render pass '%s' has no outputs: it sharpens by compute only...",
                        Foundation::NameTable::copyString(TESSELR_TAA(descName, p_PassRef)).c_str());
    return;
  }
  RefTriple resolveObjects;
  createFullscreenPipeline(p_PassRef, "post_taa_resolve.frag", resolveObjects);
  RefTriple sharpenObjects;
  createFullscreenPipeline(p_PassRef, "post_taa_sharpen.frag", sharpenObjects);

  // In an entry, refs[0] is the draw command, refs[1] the pipeline layout and refs[2] the
  // pipeline. The last two are copied before the command is created, because deinit reads them
  // from entry 0 and must find them even when that command is missing.
  const auto createDraw = [](const char* p_Prefix, uint32_t p_Parity, const RefTriple& p_Objects, RefTriple& p_Entry) {
    p_Entry.refs[1] = p_Objects.refs[1];
    p_Entry.refs[2] = p_Objects.refs[2];
    // Without a live pipeline no command is made, and the invalid ref tells the loops below to
    // leave this parity out.
    p_Entry.refs[0] = Pipeline::isAlive(p_Objects.refs[2]) ? DrawCommand::create(parityName(p_Prefix, p_Parity)) : Ref();
    if (!p_Entry.refs[0].isValid())
      return Ref();
    SOA_RES(DrawCommand, pipelineRef, p_Entry.refs[0]) = p_Objects.refs[2];
    SOA_RES(DrawCommand, descVertexCount, p_Entry.refs[0]) = 3u;
    return p_Entry.refs[0];
  };
  namespace Slot = Resources::DrawUniformSlot;
  for (uint32_t i = 0u; i < 2u; ++i)
  {
    const Ref command = createDraw("TAAResolve", i, resolveObjects, resolve.entries[i]);
    if (!command.isValid())
      continue;
    bindDrawImage(command, "sceneSampler", scene, kNearestClamp);
    // The same crossing as in the compute resolve: the draw of parity i samples the history of the
    // other parity.
    bindDrawImage(command, "historySampler", history.refs[1u - i], kLinearClamp);
    bindDrawImage(command, "motionVectorSampler", motionVectors, kNearestClamp);
    bindDrawImage(command, "temporalHistoryDataSampler", temporalHistory, kNearestClamp);
    bindDrawBuffer(command, "PerInstance", UniformManager::ms_PerInstanceUniformBuffer, Slot::kPerInstanceFragment,
                   uint32_t(sizeof(ResolveInstanceData)));
    bindDrawBuffer(command, "PerView", UniformManager::ms_PerViewUniformBuffer, Slot::kPerViewFragment, kPerViewRange);
    Resources::RefList commands(1u, command);
    // Runs for each command by itself and after its bindings.
    DrawCommand::createInternalResources(commands);
  }
  for (uint32_t j = 0u; j < 2u; ++j)
  {
    const Ref command = createDraw("TAASharpen", j, sharpenObjects, sharpen.entries[j]);
    if (!command.isValid())
      continue;
    // Not crossed: the draw sharpens the image that the resolve of the same parity wrote.
    bindDrawImage(command, "inputSampler", history.refs[j], kNearestClamp);
    bindDrawBuffer(command, "PerInstance", UniformManager::ms_PerInstanceUniformBuffer, Slot::kPerInstanceFragment,
                   uint32_t(sizeof(SharpenInstanceData)));
    bindDrawBuffer(command, "PerView", UniformManager::ms_PerViewUniformBuffer, Slot::kPerViewFragment, kPerViewRange);
    Resources::RefList commands(1u, command);
    DrawCommand::createInternalResources(commands);
  }
}

// render needs this when the pass records nothing, since the layout change of "SceneHDR" still has
// to go somewhere: to the command buffer of the pass's queue if it favours the async queue, else
// to the current primary one.
uint16_t passCommandBufferIndex(Ref p_PassRef)
{
  return (TESSELR_TAA(passFlags, p_PassRef) & kPassFavorAsyncQueue) != 0u ? getQueueCommandBufferIndex(TESSELR_TAA(descQueueId, p_PassRef), TESSELR_TAA(descName, p_PassRef))
                                                                          : System::ms_CurrentPrimaryCommandBufferIndex;
}

// The fullscreen sharpening of parity p inside the pass's render pass; false when it drew nothing.
bool recordFragmentSharpen(const RenderPassFrame& p_Frame, Ref p_PassRef, Ref p_DrawCommand, uint8_t p_FrustumSetIndex)
{
  namespace Slot = Resources::DrawUniformSlot;
  const Foundation::Vector<uint8_t>& slots = SOA_RES(DrawCommand, dynamicOffsetIndices, p_DrawCommand);
  Foundation::Vector<uint32_t>& offsets = SOA_RES(DrawCommand, dynamicOffsets, p_DrawCommand);
  // slots maps a uniform slot to a position in offsets: slots[2] = 1 means that slot 2 owns
  // offsets[1]. The three tests cover a slot beyond the table, a slot the shaders do not use and a
  // position beyond the offsets.
  const auto hasSlot = [&](uint8_t p_Slot) {
    return p_Slot < slots.size() && slots[p_Slot] != Resources::kNoDynamicOffsetSlot && slots[p_Slot] < offsets.size();
  };
  if (hasSlot(Slot::kPerInstanceVertex))
  {
    // Nothing is written for the vertex stage, so zero bytes are asked for and only an offset to
    // bind is needed. If there is none, the old offset stays.
    const uint32_t current = UniformManager::allocatePerInstanceMemory(0u);
    if (current != UniformManager::kInvalidOffset)
      offsets[slots[Slot::kPerInstanceVertex]] = current;
  }
  if (hasSlot(Slot::kPerInstanceFragment))
  {
    // The 256 bytes have to cover SharpenInstanceData, since the copy below writes its full size.
    const uint32_t offset = UniformManager::allocatePerInstanceMemory(256u);
    // Without memory the draw would read a block another command owns: the caller hands on the
    // resolved image unsharpened instead.
    if (offset == UniformManager::kInvalidOffset)
      return false;
    offsets[slots[Slot::kPerInstanceFragment]] = offset;
    // Both values are set by render just before this call, so the block describes the current
    // frame.
    const SharpenInstanceData block{ms_SharpenRenderSize, ms_SharpenParams};
    if (UniformManager::ms_GpuPerInstanceMemory != nullptr)
      memcpy(UniformManager::ms_GpuPerInstanceMemory + offset, &block, sizeof(block));
  }
  const BaseData& data = Pool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  publishPassUniformData(data, id);
  // Has to happen before recordPassDraw, because dynamic offsets take effect when the descriptor
  // sets are bound for the draw.
  updatePassUniformOffsets(data, id, p_DrawCommand, p_FrustumSetIndex);
  const Ref framebuffer = passFramebuffer(data, id);
  // Returning false here, like above, sends render to copyResolvedIntoScene, so the frame still
  // shows the resolved image.
  if (!Resources::Framebuffer::isAlive(framebuffer))
    return false;
  recordPassDraw(p_Frame, data, id, framebuffer, p_DrawCommand);
  return true;
}

// A sharpening that could not run leaves "SceneHDR" holding the unresolved scene, while the
// resolve wrote only the history: the resolved history becomes the frame's image, unsharpened.
// Enters and leaves with the history readable by shaders and "SceneHDR" a colour attachment.
void copyResolvedIntoScene(VkCommandBuffer p_CommandBuffer, Ref p_History, Ref p_Scene)
{
  if (p_CommandBuffer == VK_NULL_HANDLE || !Image::isAlive(p_History) || !Image::isAlive(p_Scene))
    return;
  constexpr VkPipelineStageFlags kTransfer = VK_PIPELINE_STAGE_TRANSFER_BIT;
  barrier(p_CommandBuffer, p_History, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, kShaderRead,
          VK_ACCESS_TRANSFER_READ_BIT, kFragment | kCompute, kTransfer);
  barrier(p_CommandBuffer, p_Scene, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, kAttachmentReadWrite,
          VK_ACCESS_TRANSFER_WRITE_BIT, kColorOutput | kCompute, kTransfer);
  // The smaller size on each axis, because a copy region may not reach beyond either image.
  const glm::uvec3 extent = glm::min(SOA_RES(Image, descDimensions, p_History), SOA_RES(Image, descDimensions, p_Scene));
  VkImageCopy region = {};
  region.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 0u, 1u};
  region.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 0u, 1u};
  region.extent = {extent.x, extent.y, 1u};
  // Copies raw texels without scaling or conversion, so both images need formats with texels of
  // the same size.
  vkCmdCopyImage(p_CommandBuffer, SOA_RES(Image, vkImage, p_History), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                 SOA_RES(Image, vkImage, p_Scene), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1u, &region);
  barrier(p_CommandBuffer, p_History, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
          VK_ACCESS_TRANSFER_READ_BIT, kShaderRead, kTransfer, kFragment | kCompute);
  barrier(p_CommandBuffer, p_Scene, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
          VK_ACCESS_TRANSFER_WRITE_BIT, kAttachmentReadWrite, kTransfer, kColorOutput);
}

// The compute sharpening of parity p; "SceneHDR" is a storage image for its duration. false when
// the dispatch was left out.
bool recordCasSharpen(VkCommandBuffer p_CommandBuffer, uint16_t p_CommandBufferIndex, Ref p_Command, Ref p_Scene,
                      const glm::uvec3& p_Groups, const char* p_PassName)
{
  // The same grid as the resolve, so the sharpening covers exactly the groups that were resolved
  // in this frame.
  setGroupCount(p_Command, p_Groups);
  // Without a "CASParams0" entry the constants keep the values they had before.
  if (const uint8_t* constants = UniformManager::getUniformParameterData("CASParams0"))
    memcpy(ms_CasConstants.constants, constants, sizeof(ms_CasConstants.constants));
  // Writing to a storage image requires the general layout. Reads are part of the target access as
  // well.
  barrier(p_CommandBuffer, p_Scene, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL, kAttachmentReadWrite,
          kShaderReadWrite, kColorOutput, kCompute);
  // The result is held back until the barrier below is recorded. "SceneHDR" thus ends as a colour
  // attachment either way, which copyResolvedIntoScene relies on after a false.
  const bool dispatched = dispatch(p_CommandBufferIndex, p_Command, &ms_CasConstants, sizeof(ms_CasConstants), p_PassName);
  barrier(p_CommandBuffer, p_Scene, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, kShaderReadWrite,
          kAttachmentReadWrite, kCompute, kColorOutput);
  return dispatched;
}

// The jitter of the next frame into the frustum set's camera and the per-frame uniform data.
void writeNextJitter(uint8_t p_FrustumSetIndex)
{
  // Uses the current scale, so the offset fits the resolution known at this moment.
  const glm::vec2 jitter =
      jitterFor(System::ms_FrameCounter, Settings::getBackbufferSize(), Rendering::DynamicResolution::g_CurrentScale);
  // A frustum set without a live camera has nobody to offset; the uniform data still follow.
  if (p_FrustumSetIndex < System::ms_FrustumSets.size())
  {
    const Ref camera = System::ms_FrustumSets[p_FrustumSetIndex].cameraRef;
    if (Resources::Camera::isAlive(camera) && Resources::Camera::isCompatible(camera))
      SOA_RES(Resources::Camera, descJitter, camera) = jitter;
  }
  if (uint8_t* offsets = UniformManager::getUniformParameterData("ProjectionOffsets"))
  {
    // xy the current jitter, zw the previous one.
    glm::vec4 value;
    // The parameter data is a plain byte array, so the vector is copied out and back instead of
    // being accessed through a cast pointer.
    memcpy(&value, offsets, sizeof(value));
    // The old xy moves into zw: (a, b, ...) becomes (x, y, a, b). A second call in the same frame
    // would lose the jitter of the previous frame.
    value = glm::vec4(jitter, value.x, value.y);
    memcpy(offsets, &value, sizeof(value));
  }
  // The resolve block of the next frame reads this. render fills its block before it calls this
  // function, so the block carries the jitter handed out one call earlier.
  ms_Jitter = jitter;
}
} // namespace

void TemporalAA::deinit(Ref p_PassRef)
{
  if (!checkRef(p_PassRef))
    return;
  deinitBase<TemporalAA>(p_PassRef);
  const RefPair resolve = TESSELR_TAA(resolveComputeCommandRefs, p_PassRef);
  const RefPair sharpen = TESSELR_TAA(sharpenComputeCommandRefs, p_PassRef);
  const RefPair reset = TESSELR_TAA(resetComputeCommandRefs, p_PassRef);
  // The commands go before the history images they have bound. Refs of commands that were never
  // created are in the list as well.
  releaseComputeCommands({resolve.refs[0], resolve.refs[1], sharpen.refs[0], sharpen.refs[1], reset.refs[0], reset.refs[1]});
  const TemporalAADrawCommands resolveDraws = TESSELR_TAA(resolveDrawCommands, p_PassRef);
  const TemporalAADrawCommands sharpenDraws = TESSELR_TAA(sharpenDrawCommands, p_PassRef);
  // Draw commands refer to the pipelines, and the pipelines to their layouts, so they are released
  // in that order.
  releasePassResources<DrawCommand>({resolveDraws.entries[0].refs[0], resolveDraws.entries[1].refs[0],
                                     sharpenDraws.entries[0].refs[0], sharpenDraws.entries[1].refs[0]});
  // Each parity holds the same pipeline and layout; a reload must not leave them behind.
  releasePassResources<Pipeline>({resolveDraws.entries[0].refs[2], sharpenDraws.entries[0].refs[2]});
  // Taken from entry 0 alone, since releasing the ref of entry 1 as well would release the same
  // layout twice.
  releasePassResources<PipelineLayout>({resolveDraws.entries[0].refs[1], sharpenDraws.entries[0].refs[1]});
  const RefPair history = TESSELR_TAA(historyImageRefs, p_PassRef);
  // Last, after all commands that read or write the images are gone.
  releaseImages({history.refs[0], history.refs[1]});
}

namespace TemporalAAPass
{
void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("TemporalAA").m_Hash;
  // The null test comes first, so the base set-up is not called without a description.
  if (p_Description == nullptr || !initRenderPassBase<Pool>(p_PassRef, p_Description))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  // Has to run before createFragmentPath, which binds the history images made here.
  createHistoryAndComputePath(p_PassRef);
  createFragmentPath(p_PassRef);
  // Starts with parity 0, so the first recorded frame writes history 0 and samples history 1.
  TESSELR_TAA(frameIndex, p_PassRef) = 0u;
  const RefPair history = TESSELR_TAA(historyImageRefs, p_PassRef);
  const RefPair resolve = TESSELR_TAA(resolveComputeCommandRefs, p_PassRef);
  // Only the images and the resolve commands are required. A missing sharpening does not stop the
  // pass: render uses the compute command when there is no draw, and copies the resolved image
  // when the chosen sharpening reports failure.
  if (!allAlive({history.refs[0], history.refs[1], resolve.refs[0], resolve.refs[1]}))
  {
    Logging::logMessage(Logging::kError, "Render pass '%s' is not created (a resource pool is exhausted or a program is missing), "
                        "its step is skipped...",
                        Foundation::NameTable::copyString(TESSELR_TAA(descName, p_PassRef)).c_str());
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  installRenderFunction<Pool>(p_PassRef, &render);
}

void deinit(Ref p_PassRef)
{
  TemporalAA::deinit(p_PassRef);
}

// Resolves "SceneHDR" into one history image, sharpens that image back into "SceneHDR" and
// prepares the jitter of the next frame. The scene arrives readable by shaders and leaves as a
// colour attachment, also when the pass is switched off. The order is fixed, since each barrier
// names the layout left by the step before it.
void render(Ref p_PassRef, uint8_t p_FrustumSetIndex, float /*p_DeltaTime*/)
{
  static const RenderPassFrameType s_FrameType("TemporalAA");
  if (!Pool::checkRef(p_PassRef))
  {
    // No pass to record for; the one-shot request to stop convergence is still used up.
    applyHistoryRule();
    return;
  }
  const RenderPassFrame frame = RenderPassFrame::open<Pool>(s_FrameType, p_PassRef);
  const Ref scene = Image::findByName(Foundation::Name("SceneHDR"));
  if (!frame.records())
  {
    // Switched off: "SceneHDR" is handed on in the layout the full path leaves it in.
    const VkCommandBuffer commandBuffer = CommandBufferManagerVulkan::getCommandBuffer(passCommandBufferIndex(p_PassRef));
    if (commandBuffer != VK_NULL_HANDLE)
      barrier(commandBuffer, scene, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, kShaderRead,
              kAttachmentReadWrite, VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | kFragment | kCompute, kColorOutput);
    return;
  }
  const VkCommandBuffer commandBuffer = frame.commandBuffer();
  // Leaves before frameIndex moves on, so the next recorded frame uses the parity that is due.
  if (commandBuffer == VK_NULL_HANDLE)
    return;
  const char* passName = frame.passNameText().c_str();
  const uint16_t index = frame.commandBufferIndex();

  const bool hasView = p_FrustumSetIndex < System::ms_FrustumSets.size() && System::ms_FrustumSets[p_FrustumSetIndex].frustumCount != 0u;
  // Entry 0 of the set is the view used here. The fallback 0 is never used as a view, because
  // without one the offset below stays invalid.
  const uint16_t viewIndex = hasView ? System::ms_FrustumSets[p_FrustumSetIndex].frustumIndices[0] : uint16_t(0u);
  const glm::vec4 size = renderSize(Settings::getBackbufferSize(), Rendering::DynamicResolution::g_CurrentScale);
  // The sharpening gets the same size as the resolve. The resolve block below and
  // recordFragmentSharpen read these values, so they are set before either.
  ms_ResolveRenderSize = size;
  ms_SharpenRenderSize = size;
  uint32_t& frameIndex = TESSELR_TAA(frameIndex, p_PassRef);
  // Counts the frames this pass has recorded and not the frames of the renderer, so a skipped
  // frame does not break the alternation. With frameIndex 5, p is 1: history 1 is written and
  // history 0 read. A wrap of the counter goes from odd to even and keeps the order.
  const uint32_t p = frameIndex & 1u;
  // A frame without the set's view (no camera) keeps the offsets as they were: its view's blocks
  // were never filled.
  const uint32_t dynamicResOffset =
      hasView ? UniformManager::getPerViewOffset(Foundation::Name("DynamicRes").m_Hash, viewIndex) : UniformManager::kInvalidOffset;
  const glm::uvec3 groups = groupCount(size);
  // Sets ms_HistoryFactor, which goes into the resolve block below.
  applyHistoryRule();
  const RefPair history = TESSELR_TAA(historyImageRefs, p_PassRef);

  {
    Statistics::ScopedCpuTiming timing("TemporalAA Resolve");
    const Ref resolve = TESSELR_TAA(resolveComputeCommandRefs, p_PassRef).refs[p];
    setGroupCount(resolve, resolveGroupCount(size));
    if (ComputeCommand::isAlive(resolve))
    {
      const Foundation::Vector<uint8_t>& slots = SOA_RES(ComputeCommand, dynamicOffsetIndices, resolve);
      Foundation::Vector<uint32_t>& offsets = SOA_RES(ComputeCommand, dynamicOffsets, resolve);
      // Points the second dynamic slot of the command at the "DynamicRes" data of this view. The
      // tests guard both look-ups, from the slot to its position and from there into the offsets.
      if (slots.size() > 1u && slots[1] != Resources::kNoDynamicOffsetSlot && slots[1] < offsets.size() &&
          dynamicResOffset != UniformManager::kInvalidOffset)
        offsets[slots[1]] = dynamicResOffset;
    }
    // The last frame's resolve read this image by compute, hence compute beside fragment.
    barrier(commandBuffer, history.refs[p], VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL, kShaderRead,
            kShaderReadWrite, kFragment | kCompute, kCompute);
    // ms_Jitter still holds the value written at the end of the last recorded frame, because
    // writeNextJitter replaces it only after the sharpening.
    const ResolveInstanceData block{ms_ResolveRenderSize, ms_Jitter, ms_HistoryFactor, 0.0f};
    dispatch(index, resolve, &block, sizeof(block), passName);
  }
  {
    Statistics::ScopedCpuTiming timing("TemporalAA Sharpen");
    // The compute sharpening reads the history too, hence compute beside fragment.
    barrier(commandBuffer, history.refs[p], VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, kShaderReadWrite,
            kShaderRead, kCompute, kFragment | kCompute);
    // The resolve was the last step to sample the scene. Both ways of sharpening, and the copy
    // that stands in for them, expect it as a colour attachment from here on.
    barrier(commandBuffer, scene, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, kShaderRead,
            kAttachmentReadWrite, kCompute, kColorOutput);
    // zw is the size of one texel. Has to be set before recordFragmentSharpen copies the vector
    // into its instance block.
    ms_SharpenParams = glm::vec4(TemporalAA::ms_SharpeningAmount, 0.0f, size.z, size.w);
    const Ref sharpenDraw = TESSELR_TAA(sharpenDrawCommands, p_PassRef).entries[p].refs[0];
    // Compute is chosen when CAS is enabled, and also when this parity has no draw command, as in
    // a pass without outputs. The fullscreen draw is therefore used only with CAS off and a live
    // command.
    const bool sharpened =
        Settings::isCasEnabled() || !DrawCommand::isAlive(sharpenDraw)
            ? recordCasSharpen(commandBuffer, index, TESSELR_TAA(sharpenComputeCommandRefs, p_PassRef).refs[p], scene, groups, passName)
            : recordFragmentSharpen(frame, p_PassRef, sharpenDraw, p_FrustumSetIndex);
    if (!sharpened)
      copyResolvedIntoScene(commandBuffer, history.refs[p], scene);
  }
  // Comes after the resolve has taken the current jitter, so the camera is offset for the
  // following frame and not for this one.
  writeNextJitter(p_FrustumSetIndex);
  // Advanced last and through the reference into the pool. The choice of images and commands above
  // depends on the old value.
  ++frameIndex;
}
} // namespace TemporalAAPass
} // namespace Tessel::Renderer::RenderPasses
