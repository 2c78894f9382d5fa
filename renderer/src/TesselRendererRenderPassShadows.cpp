/*
 * Draws the shadow maps of a frame into one layered depth image: the directional light's splits
 * fill the first layers, shadow-casting local lights the layers behind them. earlyInit creates the
 * image from the shadow settings, init adds a render pass and one framebuffer per layer and then
 * installs render, and deinit gives all of it back. Per frame, render finds the camera, resolves
 * the material passes and handles layer after layer, each one moved from shader-readable to
 * attachment and back. What lives between calls sits in the pass pool's columns, so init depends
 * on earlyInit having run for the same pass.
 */
#include "renderpasses/TesselRendererRenderPassShadows.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererDrawCommandDispatcher.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesRenderPassVulkan.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderStepExecution.h"
#include "TesselRendererSystemViews.h"
#include "TesselRendererVulkanState.h"
#include "TesselRendererUnshadowedImage.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

#include <unordered_set>

#include <algorithm>
#include <cfloat>
#include <cstdio>

namespace Tessel::Renderer::RenderPasses::Shadows
{
namespace
{
using ShadowsPool = PassPool<ShadowsData>;

// Returns a reference into the pool column, so an assignment through the macro below changes the
// stored entry of the pass and not a copy.
template <typename Column>
auto& shadowsColumn(Column& p_Column, Ref p_PassRef)
{
  return ShadowsPool::lookup(p_Column, p_PassRef);
}
// A macro because the column is given as a bare member name that gets pasted behind ms_Data. It is
// undefined again at the end of the namespace.
#define TESSELR_SHADOWS(p_Column, p_Ref) shadowsColumn(ShadowsPool::ms_Data.p_Column, (p_Ref))

// earlyInit stores the enumerator as a raw uint8_t in descFormat, so a renumbered enum stops the
// build here instead of changing the format unnoticed.
static_assert(uint8_t(Resources::ImageFormat::kD32SFloat) == 41u, "The shadow buffer is the configuration's \"Depth\" format");

constexpr uint32_t kShadowsCpuColor = 0x80FF00FFu;
constexpr uint32_t kShadowsGpuColor = 0xC92870u;

// Split and light labels name frustum indices and light ids: each is a profiler timer of its own,
// so one is registered only while GPU timers record (the profiler's timer table is finite).
Profiler::ScopeToken enterShadowsGpuScope(const char* p_Label)
{
  // While timers are off the label is never registered, yet enterGpu still runs with token 0.
  // Callers can therefore pair the result with leaveGpu without a test of their own.
  const uint64_t token = Profiler::ms_GpuTimersReady ? Profiler::getGpuToken("GPU", p_Label, kShadowsGpuColor) : 0u;
  return Profiler::enterGpu(token);
}

// A hash of 0 counts as not set. A name that is already there is kept, so init can call this for
// each column without regard to what the description gave.
void applyShadowsUniformDefault(uint32_t& p_Name, const char* p_Default)
{
  if (p_Name == 0u)
    p_Name = Foundation::Name(p_Default).m_Hash;
}

// Only reports. The callers in init remove the render function themselves and return.
void logShadowsNotCreated(Ref p_PassRef, const char* p_Reason)
{
  Logging::logMessage(Logging::kError, "Render pass '%s' is not created (%s), its step is skipped...",
                      Foundation::NameTable::copyString(TESSELR_SHADOWS(descName, p_PassRef)).c_str(), p_Reason);
}

// Gives back the shadow buffer image: a transition still queued for it would name a dead image.
void releaseShadowBuffer(Ref p_PassRef, Ref& p_ImageRef)
{
  using Resources::Image;
  // A reference that fails either test skips the teardown and is merely reset at the end.
  if (Image::isAlive(p_ImageRef) && Image::isCompatible(p_ImageRef))
  {
    auto& layouts = System::ms_InitialImageLayouts;
    // remove_if moves the entries to keep to the front and erase cuts off the tail, so all entries
    // of this image go, even if it was queued more than once.
    layouts.erase(std::remove_if(layouts.begin(), layouts.end(),
                                 [p_ImageRef](const InitialImageLayout& p_Entry) { return p_Entry.imageRef == p_ImageRef; }),
                  layouts.end());
    // Takes back the reference that earlyInit added for the same image and pass.
    Resources::StreamingSystem::removeImageReference(p_ImageRef, p_PassRef);
    // Without a Vulkan device earlyInit makes the pool entry but no internal resources, so there
    // may be nothing to destroy at this point.
    if (Image::areInternalResourcesCreated(p_ImageRef))
    {
      Resources::RefList images(1u, p_ImageRef);
      Image::destroyImages(images);
    }
    // The pool entry goes last, because the calls above still reach the image through this
    // reference.
    Image::destroyResource(p_ImageRef);
  }
  // The parameter refers to the pass's own column, so this empties the column and a later init
  // finds no shadow buffer until earlyInit has made a new one.
  p_ImageRef = Ref();
}

// The shadow buffer's single-layer framebuffers, one per layer; false when the pool ran out
// (the ones made so far are kept in the column for the teardown).
bool createShadowFramebuffers(Ref p_PassRef)
{
  using Resources::Framebuffer;
  const Ref imageRef = TESSELR_SHADOWS(shadowBufferRef, p_PassRef);
  const glm::uvec3 size = SOA_RES(Resources::Image, descDimensions, imageRef);
  const uint32_t layerCount = TESSELR_SHADOWS(shadowLayerCount, p_PassRef);
  Foundation::Vector<Ref>& framebuffers = TESSELR_SHADOWS(shadowFramebufferRefs, p_PassRef);
  // Indexed by layer: 8 layers give slots 0 to 7. Slots behind a failed creation stay empty Refs,
  // so the size of the vector tells the number of layers and not how many framebuffers exist.
  framebuffers.assign(layerCount, Ref());
  Resources::RefList created;
  bool complete = true;
  for (uint32_t layer = 0u; layer < layerCount; ++layer)
  {
    const Ref framebufferRef = Framebuffer::createResource(Foundation::Name(TESSELR_SHADOWS(descName, p_PassRef)));
    if (!framebufferRef.isValid())
    {
      complete = false;
      break;
    }
    // Cleared first so that the shadow layer is the sole attachment, whatever the pool entry held
    // before.
    SOA_RES(Framebuffer, descAttachments, framebufferRef).clear();
    // Binds a single layer of the image, so drawing into framebuffer n touches layer n and leaves
    // the finished ones alone.
    SOA_RES(Framebuffer, descAttachments, framebufferRef).push_back({imageRef, uint16_t(layer)});
    SOA_RES(Framebuffer, descExtent, framebufferRef) = glm::uvec2(size.x, size.y);
    SOA_RES(Framebuffer, descRenderPassRef, framebufferRef) = TESSELR_SHADOWS(shadowRenderPassRef, p_PassRef);
    // The extent comes from the shadow image and not from the screen, so the framebuffer must not
    // follow the screen's dynamic resolution scale.
    Framebuffer::ms_Data.descDynamicResolutionScalingActive.set(framebufferRef.d.id, false);
    framebuffers[layer] = framebufferRef;
    created.push_back(framebufferRef);
  }
  // Also reached after an early break, so the framebuffers made up to then get their internal
  // resources as well.
  if (!created.empty())
    Framebuffer::createInternalResources(created);
  return complete;
}

// What one call records: the pass's columns it reads and its totals for the counters.
struct ShadowsRecording
{
  Ref passRef;
  // The same camera serves splits and local lights. What differs from layer to layer is the
  // frustum index handed to the collection.
  Ref cameraRef;
  uint16_t commandBufferIndex = 0u;
  VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
  // The pool reference and the Vulkan handle below name the same image. The layer barriers work on
  // the handle.
  Ref imageRef;
  VkImage image = VK_NULL_HANDLE;
  // Follows from the image's format. Each layer barrier needs it for its subresource range.
  VkImageAspectFlags aspect = 0u;
  Ref renderPassRef;
  // When set, a layer without draw commands still begins its render pass, because beginning it is
  // what performs the clear.
  bool clearsOutputs = false;
  // This and the triangle total run on across both kinds of light. render notes them after the
  // splits and subtracts them later to get the share of the local lights.
  uint32_t drawCommandCount = 0u;
  uint32_t triangleCount = 0u;
};

// The one clear value of the shadow render pass, shared by every Shadows pass.
const Foundation::Vector<VkClearValue>& shadowsClearValues()
{
  // Filled by the first call and left unchanged afterwards, so the pointer that drawShadowLayer
  // puts into its begin info refers to storage that stays put.
  static Foundation::Vector<VkClearValue> s_ClearValues;
  if (s_ClearValues.empty())
  {
    VkClearValue value = {};
    // Depth 1 is the far plane, so a texel that no caster covers reads as not shadowed. The 0 is
    // the stencil half of the value.
    value.depthStencil = {1.0f, 0u};
    s_ClearValues.push_back(value);
  }
  return s_ClearValues;
}

// Moves one layer between being read by shaders and being drawn into. The old layout is stated and
// not tracked, so a call with true has to be followed by one with false for the same layer before
// that layer can be opened again.
void recordShadowLayerBarrier(const ShadowsRecording& p_Recording, uint32_t p_Layer, bool p_IntoAttachment)
{
  VkImageMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  barrier.srcAccessMask = p_IntoAttachment ? VK_ACCESS_SHADER_READ_BIT : VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
  barrier.dstAccessMask = p_IntoAttachment ? VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT : VK_ACCESS_SHADER_READ_BIT;
  barrier.oldLayout = p_IntoAttachment ? VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL : VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
  barrier.newLayout = p_IntoAttachment ? VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL : VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = p_Recording.image;
  // Mip 0 of one layer only. The other layers keep their layout, so those already finished stay
  // readable while this one is drawn.
  barrier.subresourceRange = {p_Recording.aspect, 0u, 1u, p_Layer, 1u};
  const VkPipelineStageFlags shaderStages = VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
  // Depth writes may finish as late as the late fragment tests, so the way back to the shaders has
  // to wait for that stage.
  const VkPipelineStageFlags lateTests = VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT;
  const VkPipelineStageFlags earlyTests = VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT;
  const VkPipelineStageFlags sourceStages = p_IntoAttachment ? shaderStages : lateTests;
  const VkPipelineStageFlags targetStages = p_IntoAttachment ? earlyTests : shaderStages;
  vkCmdPipelineBarrier(p_Recording.commandBuffer, sourceStages, targetStages, 0u, 0u, nullptr, 0u, nullptr, 1u, &barrier);
}

// Culls, collects and records one layer between its two barriers. A layer without draw commands
// costs its barriers only, unless the pass clears its outputs.
void drawShadowLayer(ShadowsRecording& p_Recording, Ref p_FrustumRef, uint16_t p_FrustumIndex, uint32_t p_Layer,
                     Ref p_FramebufferRef, uint8_t p_Sources, const char* p_Label, uint64_t p_CpuToken, uint64_t p_GpuToken)
{
  const Ref passRef = p_Recording.passRef;
  // Comes before vkCmdBeginRenderPass, since Vulkan allows no compute dispatch inside a render
  // pass.
  Resources::StaticMeshInstance::dispatchGpuCulling(p_FrustumRef, false);
  // The frustum index selects the view of this layer and p_Sources limits which kinds of mesh take
  // part. The uniform data names are passed as addresses of the pass's columns, which init has
  // filled with defaults where they were unset.
  VisibleMeshDrawCommands visible = DrawCommandDispatcher::collectVisibleMeshDrawCommands(
      p_Recording.cameraRef, RenderOrder::kPipeline, &TESSELR_SHADOWS(uniformDataPerFrameVertex, passRef),
      &TESSELR_SHADOWS(uniformDataPerFrameFragment, passRef), &TESSELR_SHADOWS(uniformDataPerViewVertex, passRef),
      &TESSELR_SHADOWS(uniformDataPerViewFragment, passRef), p_FrustumIndex, TESSELR_SHADOWS(descGroup, passRef),
      &TESSELR_SHADOWS(materialPassIndices, passRef), p_Sources);
  p_Recording.drawCommandCount += uint32_t(visible.drawCommands.size());
  p_Recording.triangleCount += visible.triangleCount;

  recordShadowLayerBarrier(p_Recording, p_Layer, true);
  // When this is skipped, the layer keeps the depth it already held. The clearing flag is what
  // makes an empty layer drop the casters of an earlier frame.
  if (p_Recording.clearsOutputs || !visible.drawCommands.empty())
  {
    // The CPU scope encloses the GPU scope, which encloses the debug region. They are left in the
    // reverse order below.
    const Profiler::ScopeToken cpuScope = Profiler::enter(p_CpuToken);
    const Profiler::ScopeToken gpuScope = Profiler::enterGpu(p_GpuToken);
    DebugMarkers::beginRegion(p_Label);
    DebugMarkers::writeMarker(System::ms_CurrentPrimaryCommandBufferIndex,
                              SOA_RES(Resources::RenderPass, name, p_Recording.renderPassRef));
    const glm::uvec2 extent = SOA_RES(Resources::Framebuffer, descExtent, p_FramebufferRef);
    const Foundation::Vector<VkClearValue>& clearValues = shadowsClearValues();
    VkRenderPassBeginInfo beginInfo = {};
    beginInfo.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    beginInfo.renderPass = SOA_RES(Resources::RenderPass, vkRenderPass, p_Recording.renderPassRef);
    beginInfo.framebuffer = SOA_RES(Resources::Framebuffer, vkFramebuffer, p_FramebufferRef);
    beginInfo.renderArea.extent = {extent.x, extent.y};
    // One value for the one attachment that init describes with the clear flag. A second cleared
    // attachment would need a second entry in shadowsClearValues.
    beginInfo.clearValueCount = uint32_t(clearValues.size());
    beginInfo.pClearValues = clearValues.data();
    // The contents come from secondary command buffers, so until vkCmdEndRenderPass no draw may be
    // recorded directly into this command buffer.
    vkCmdBeginRenderPass(p_Recording.commandBuffer, &beginInfo, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
    // The stencil reference of shadow layers is always 0, whatever the pass's own.
    DrawCommandDispatcher::dispatchDrawCommands(p_Recording.commandBufferIndex, visible.drawCommands,
                                                p_Recording.renderPassRef, p_FramebufferRef, 0u);
    vkCmdEndRenderPass(p_Recording.commandBuffer);
    DebugMarkers::endRegion();
    Profiler::leaveGpu(gpuScope);
    Profiler::leave(cpuScope);
  }
  // Recorded whether or not something was drawn, so the layer ends in the layout that the next
  // frame's first barrier states as its old one.
  recordShadowLayerBarrier(p_Recording, p_Layer, false);
}

// The directional light's splits into layers 0 to n - 1; nothing while the light is off.
void drawShadowSplits(ShadowsRecording& p_Recording, const FrustumSet& p_Set, uint32_t p_SplitCount)
{
  const FrameParameters& parameters = g_FrameParameters;
  // Off below the smallest intensity the lighting still resolves; one exactly at it still casts.
  if (parameters.directionalLightIntensity < FLT_EPSILON || parameters.directionalLightDirW < FLT_EPSILON)
    return;
  // These labels are fixed, so their tokens are fetched once, on the first call that gets past the
  // light test. The label of a split varies and goes through enterShadowsGpuScope.
  static const uint64_t s_CpuToken = Profiler::getToken("Renderer", "Render PSSM Shadows", kShadowsCpuColor);
  static const uint64_t s_GpuToken = Profiler::getGpuToken("GPU", "Render PSSM Shadows", kShadowsGpuColor);
  const Ref passRef = p_Recording.passRef;
  const uint32_t layerCount = TESSELR_SHADOWS(shadowLayerCount, passRef);
  const Foundation::Vector<Ref>& framebuffers = TESSELR_SHADOWS(shadowFramebufferRefs, passRef);
  // Entry 0 of the set is not a split, so counting starts at 1 and split s goes to layer s - 1.
  // With 4 splits, frustumIndices[1] to [4] fill layers 0 to 3.
  for (uint32_t split = 1u; split <= p_SplitCount; ++split)
  {
    const uint32_t layer = split - 1u;
    // The split count is read live from the settings, while the layers date from earlyInit. Until
    // the requested set-up has run, splits without a layer are left out. Later splits would lie
    // even further out, hence the return.
    if (layer >= layerCount || layer >= framebuffers.size())
    {
      warnOutOfRange("Shadows: split count %u exceeds the %u layers the pass was set up with, skipping the rest...",
                            p_SplitCount, layerCount);
      return;
    }
    // The frame builds no more splits than its frustum sets hold (and none without a camera).
    if (split >= p_Set.frustumCount)
      return;
    const uint16_t frustumIndex = p_Set.frustumIndices[split];
    // An index beyond the frame's frustums ends the loop, so the remaining splits are not drawn
    // either.
    if (frustumIndex >= System::ms_FrameFrustums.size())
      return;
    char label[64];
    // The number is the frame's frustum index and not the split: with frustumIndices[1] = 7 the
    // first split is labelled "Render PSSM Split 7".
    snprintf(label, sizeof(label), "Render PSSM Split %u", uint32_t(frustumIndex));
    const Profiler::ScopeToken gpuScope = enterShadowsGpuScope(label);
    DebugMarkers::beginRegion(label);
    // Vegetation casts into the first split only. The later splits take the two mesh kinds alone.
    const uint8_t sources = MeshDrawSources::kMeshInstances | MeshDrawSources::kStaticMeshInstances |
                            (split == 1u ? uint8_t(MeshDrawSources::kVegetation) : uint8_t(0u));
    drawShadowLayer(p_Recording, System::ms_FrameFrustums[frustumIndex], frustumIndex, layer, framebuffers[layer], sources,
                    "Render PSSM Shadows", s_CpuToken, s_GpuToken);
    DebugMarkers::endRegion();
    Profiler::leaveGpu(gpuScope);
  }
}

// The camera's scheduled local shadow-casting lights into layers n + shadow slot.
void drawLocalShadows(ShadowsRecording& p_Recording, uint8_t p_SetIndex, uint32_t p_SplitCount)
{
  using Resources::Light;
  const auto& lists = LightClustering::ms_VisibleShadowCastingLights;
  // The lists are indexed by frustum set. A set without a list has no local shadows to draw.
  if (p_SetIndex >= lists.size())
    return;
  static const uint64_t s_CpuToken = Profiler::getToken("Renderer", "Render Local Shadows", kShadowsCpuColor);
  static const uint64_t s_GpuToken = Profiler::getGpuToken("GPU", "Render Local Shadows", kShadowsGpuColor);
  const Ref passRef = p_Recording.passRef;
  const uint32_t layerCount = TESSELR_SHADOWS(shadowLayerCount, passRef);
  const Foundation::Vector<Ref>& framebuffers = TESSELR_SHADOWS(shadowFramebufferRefs, passRef);
  for (const Ref lightRef : lists[p_SetIndex])
  {
    if (!Light::checkRef(lightRef))
      continue;
    const Foundation::Vector<uint16_t>& viewIndices = SOA_RES(Light, shadowViewIndices, lightRef);
    // Each light keeps one frustum index per frustum set. A set beyond the end of that list is
    // treated like the marker for no view, so the light is skipped for this camera only.
    const uint16_t frustumIndex = p_SetIndex < viewIndices.size() ? viewIndices[p_SetIndex] : kNoShadowView;
    if (frustumIndex == kNoShadowView || frustumIndex >= System::ms_FrameFrustums.size())
      continue;
    // The slot decides the layer, not the light's place in the list, so a skipped light does not
    // shift the layers of the others.
    const uint8_t slot = SOA_RES(Light, shadowSlot, lightRef);
    uint32_t layer = 0u;
    // With 4 splits, slot 2 gives layer 6, which needs at least 7 layers. The limit is the smaller
    // of the stored layer count and the number of framebuffers, so the index used below fits both.
    // The layer is filled in on failure too, for the warning.
    if (!localShadowLayer(p_SplitCount, slot, std::min<uint32_t>(layerCount, uint32_t(framebuffers.size())), layer))
    {
      warnOutOfRange("Shadows: local shadow layer %u is beyond the %u layers the pass was set up with, skipping the light...",
                            layer, layerCount);
      // Goes on instead of returning as the splits do, because a later light in the list may hold
      // a lower slot that still fits.
      continue;
    }
    char label[96];
    // The second number is the layer in the image and already includes the splits. Two ten-digit
    // numbers still fit into the 96 characters.
    snprintf(label, sizeof(label), "Render Local Shadow (Light ID %u, Shadow Buf Idx %u)", lightRef.d.id, layer);
    const Profiler::ScopeToken gpuScope = enterShadowsGpuScope(label);
    DebugMarkers::beginRegion(label);
    // Vegetation is not among the sources, so local lights get no shadows from it.
    drawShadowLayer(p_Recording, System::ms_FrameFrustums[frustumIndex], frustumIndex, layer, framebuffers[layer],
                    MeshDrawSources::kMeshInstances | MeshDrawSources::kStaticMeshInstances, "Render Local Shadows",
                    s_CpuToken, s_GpuToken);
    DebugMarkers::endRegion();
    Profiler::leaveGpu(gpuScope);
  }
}

// The suffix begins with the quote that closes the pass name: a pass named "Sun" gives "Render
// Pass 'Sun': Visible Draw Commands (Main Light)".
void setShadowsCounter(const Foundation::String& p_PassName, const char* p_Suffix, uint32_t p_Value)
{
  const Foundation::String label = Foundation::String("Render Pass '") + p_PassName + p_Suffix;
  Statistics::setCustomCounter(Foundation::Name(label.c_str()), p_Value);
}

// Settings that change the layer count need a new shadow buffer: the pass is set up anew at the
// next frame, as a configuration reload does.
void requestShadowsSetUpOnLayerChange(Ref p_PassRef)
{
  const uint32_t wanted = computeShadowLayerCount(Settings::getShadowSettings());
  // This is the count that earlyInit stored. Going from 4 splits and 4 lights to 3 splits asks for
  // 7 layers where 8 exist, so a smaller count leads to a new set-up just as a larger one does.
  const uint32_t current = TESSELR_SHADOWS(shadowLayerCount, p_PassRef);
  // A reload that is already pending is left alone, which also keeps the message below from
  // repeating until it has been carried out.
  if (wanted == current || System::ms_ConfigurationReloadPending != 0u)
    return;
  Logging::logMessage(Logging::kInfo, "Render pass '%s': the shadow settings ask for %u layers instead of %u, setting up the "
                      "render passes anew...",
                      Foundation::NameTable::copyString(TESSELR_SHADOWS(descName, p_PassRef)).c_str(), wanted, current);
  System::ms_ConfigurationReloadPending = 1u;
}
} // namespace

// Each return ahead of the assignment to shadowBufferRef leaves that column as it was. init judges
// by the column whether the pass can be made.
void earlyInit(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  if (!ShadowsPool::checkRef(p_PassRef))
    return;
  // Stored before the description is looked at. The image, the framebuffers and the bounds used
  // while drawing all go by this stored value, and requestShadowsSetUpOnLayerChange compares the
  // live settings with it.
  TESSELR_SHADOWS(shadowLayerCount, p_PassRef) = computeShadowLayerCount(Settings::getShadowSettings());
  Foundation::String passName;
  if (p_Description == nullptr || !p_Description->IsObject() || !readStringKey(*p_Description, "<unnamed>", "name", passName))
    return;

  using Resources::Image;
  const Foundation::Name imageName(shadowBufferName(passName.c_str()).c_str());
  const Ref imageRef = Image::createResource(imageName);
  // An exhausted pool has been reported; init then declines to make the pass.
  if (!imageRef.isValid())
    return;
  const uint32_t resolution = Settings::getShadowSettings().shadowMapResolution;
  SOA_RES(Image, descQualityLevel, imageRef) = 0u;
  SOA_RES(Image, descMemoryPoolType, imageRef) = 1u; // images
  SOA_RES(Image, descMemoryPoolTag, imageRef) = uint8_t(Memory::GpuMemoryLifetime::kResolutionDependent);
  SOA_RES(Image, descSource, imageRef) = uint8_t(Resources::ImageSourceType::kRenderTarget);
  SOA_RES(Image, descFormat, imageRef) = uint8_t(Resources::ImageFormat::kD32SFloat);
  // Drawn into as an attachment and then sampled by shaders, the two layouts between which
  // recordShadowLayerBarrier switches.
  SOA_RES(Image, descFlags, imageRef) = Resources::ImageFlags::kAttachment | Resources::ImageFlags::kSampled;
  SOA_RES(Image, descDimensions, imageRef) = glm::uvec3(resolution, resolution, 1u);
  // The same count that createShadowFramebuffers loops over, so each framebuffer finds its layer.
  // It has to fit into 16 bits.
  SOA_RES(Image, descLayerCount, imageRef) = uint16_t(TESSELR_SHADOWS(shadowLayerCount, p_PassRef));
  SOA_RES(Image, descMipLevelCount, imageRef) = 1u;
  // Stored ahead of the device test, so the pass owns the pool entry even without a device and
  // releaseShadowBuffer can return it.
  TESSELR_SHADOWS(shadowBufferRef, p_PassRef) = imageRef;

  if (System::ms_VulkanDevice == VK_NULL_HANDLE)
    return;
  Resources::RefList images(1u, imageRef);
  Image::createInternalResources(images);
  Resources::StreamingSystem::addImageReference(imageRef, p_PassRef);
}

// Builds on the image from earlyInit. Each failure removes the render function and returns, while
// the resources made up to then stay in their columns, where deinit finds them.
void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("Shadows").m_Hash;
  if (!initRenderPassBase<ShadowsPool>(p_PassRef, p_Description))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  const Ref imageRef = TESSELR_SHADOWS(shadowBufferRef, p_PassRef);
  if (!Resources::Image::isAlive(imageRef) || !Resources::Image::isCompatible(imageRef))
  {
    logShadowsNotCreated(p_PassRef, "it has no shadow buffer");
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }

  applyShadowsUniformDefault(TESSELR_SHADOWS(uniformDataPerFrameFragment, p_PassRef), kDefaultPerFrameUniformData);
  applyShadowsUniformDefault(TESSELR_SHADOWS(uniformDataPerFrameVertex, p_PassRef), kDefaultPerFrameUniformData);
  applyShadowsUniformDefault(TESSELR_SHADOWS(uniformDataPerViewFragment, p_PassRef), kDefaultPerViewUniformData);
  applyShadowsUniformDefault(TESSELR_SHADOWS(uniformDataPerViewVertex, p_PassRef), kDefaultPerViewUniformData);
  applyShadowsUniformDefault(TESSELR_SHADOWS(uniformDataPerRenderPassFragment, p_PassRef), kDefaultPerRenderPassUniformData);
  applyShadowsUniformDefault(TESSELR_SHADOWS(uniformDataPerRenderPassVertex, p_PassRef), kDefaultPerRenderPassUniformData);

  const Foundation::String passName = Foundation::NameTable::copyString(TESSELR_SHADOWS(descName, p_PassRef));
  const Description description = readDescription(passName.c_str(), *p_Description);
  Foundation::Vector<uint32_t>& names = TESSELR_SHADOWS(materialPassNames, p_PassRef);
  // Appended to what the list holds. deinit empties it, so a set-up after a teardown does not
  // double the names.
  names.insert(names.end(), description.materialPassNames.begin(), description.materialPassNames.end());
  // Without the key the slot keeps what it held; neither value changes what is recorded.
  if (description.hasUseStaticCommandBuffer)
    TESSELR_SHADOWS(useStaticCommandBuffer, p_PassRef) = description.useStaticCommandBuffer ? 1u : 0u;

  // The first barrier of each layer states shader-readable as the old layout, so the fresh image
  // has to be brought there before render runs.
  System::ms_InitialImageLayouts.push_back(
      {imageRef, uint8_t(MemoryBarrierImageLayout::kUndefined), uint8_t(MemoryBarrierImageLayout::kShaderReadOnly)});

  // Named like the pass: the material passes that name the pass find this render pass.
  const Ref renderPassRef = Resources::RenderPass::createResource(Foundation::Name(TESSELR_SHADOWS(descName, p_PassRef)));
  if (!renderPassRef.isValid())
  {
    logShadowsNotCreated(p_PassRef, "no RenderPass resource is left");
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  Foundation::Vector<Resources::AttachmentDescription>& attachments =
      SOA_RES(Resources::RenderPass, descAttachmentDescs, renderPassRef);
  attachments.clear();
  // The single attachment belongs to the single value in shadowsClearValues.
  attachments.push_back({SOA_RES(Resources::Image, descFormat, imageRef), uint8_t(Resources::RenderPassAttachmentFlags::kClear)});
  SOA_RES(Resources::RenderPass, descFlags, renderPassRef) = 0u;
  TESSELR_SHADOWS(shadowRenderPassRef, p_PassRef) = renderPassRef;
  Resources::RefList renderPassRefs(1u, renderPassRef);
  // Has to come before the framebuffers, which name this render pass in their description.
  Resources::RenderPass::createInternalResources(renderPassRefs);

  if (!createShadowFramebuffers(p_PassRef))
  {
    logShadowsNotCreated(p_PassRef, "no Framebuffer resource is left");
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  // Installed last, once the image, the render pass and the framebuffers have been made.
  installRenderFunction<ShadowsPool>(p_PassRef, &render);
}

void deinit(Ref p_PassRef)
{
  deinitBase<ShadowsPool>(p_PassRef);
  if (!ShadowsPool::checkRef(p_PassRef))
    return;
  Foundation::Vector<Ref>& framebuffers = TESSELR_SHADOWS(shadowFramebufferRefs, p_PassRef);
  // Framebuffers refer to both the render pass and the image, so they go first and the image goes
  // last.
  releasePassResources<Resources::Framebuffer>(framebuffers);
  // Swapping with an empty vector frees the memory, whereas clear would keep the capacity.
  Foundation::Vector<Ref>().swap(framebuffers);

  Ref& renderPassRef = TESSELR_SHADOWS(shadowRenderPassRef, p_PassRef);
  if (renderPassRef.isValid())
    releasePassResources<Resources::RenderPass>(Resources::RefList(1u, renderPassRef));
  renderPassRef = Ref();

  releaseShadowBuffer(p_PassRef, TESSELR_SHADOWS(shadowBufferRef, p_PassRef));
  Foundation::Vector<uint16_t>().swap(TESSELR_SHADOWS(materialPassIndices, p_PassRef));
  Foundation::Vector<uint32_t>().swap(TESSELR_SHADOWS(materialPassNames, p_PassRef));
}

// Shadow buffers of switched-off passes already at the far plane: nothing else draws into them,
// so one fill keeps lighting and volumetrics unshadowed until the pass runs again.
std::unordered_set<uint64_t>& farPlaneFilledBuffers()
{
  // Keyed by the raw value of the image reference. In render, insert reports true only for a
  // buffer not yet listed, which limits the fill to one per switch-off.
  static std::unordered_set<uint64_t> s_Buffers;
  return s_Buffers;
}

void render(Ref p_PassRef, uint8_t p_FrustumSetIndex, float /*p_DeltaTime*/)
{
  static const RenderPassFrameType s_FrameType("Shadows");
  const RenderPassFrame frame = RenderPassFrame::open<ShadowsPool>(s_FrameType, p_PassRef);
  // Fetched ahead of the records test, because the switched-off path needs it as much as the
  // recording path. A reference that fails the check gives an empty Ref.
  const Ref shadowBuffer = ShadowsPool::checkRef(p_PassRef) ? TESSELR_SHADOWS(shadowBufferRef, p_PassRef) : Ref();
  if (!frame.records())
  {
    // Switched off, the buffer would keep what it last held (all shadowed at first): it reads
    // "not shadowed" instead.
    if (ShadowsPool::checkRef(p_PassRef) && (TESSELR_SHADOWS(passFlags, p_PassRef) & kPassInactive) != 0u &&
        farPlaneFilledBuffers().insert(shadowBuffer._raw).second)
      Unshadowed::recordFarPlaneFill(CommandBufferManagerVulkan::getCommandBuffer(System::ms_CurrentPrimaryCommandBufferIndex),
                                     shadowBuffer);
    return;
  }
  // The pass draws again, so the filled state no longer holds. Forgetting the buffer makes the
  // next switch-off fill it once more.
  farPlaneFilledBuffers().erase(shadowBuffer._raw);

  ShadowsRecording recording;
  recording.passRef = p_PassRef;
  recording.imageRef = TESSELR_SHADOWS(shadowBufferRef, p_PassRef);
  recording.renderPassRef = TESSELR_SHADOWS(shadowRenderPassRef, p_PassRef);
  if (!Resources::Image::isAlive(recording.imageRef) || !recording.renderPassRef.isValid())
    return;
  // The index goes to the dispatcher and the handle to the direct Vulkan calls, so both have to
  // come from the same frame object.
  recording.commandBufferIndex = frame.commandBufferIndex();
  recording.commandBuffer = frame.commandBuffer();
  if (recording.commandBuffer == VK_NULL_HANDLE)
    return;
  recording.image = SOA_RES(Resources::Image, vkImage, recording.imageRef);
  recording.aspect = System::getImageAspectMask(SOA_RES(Resources::Image, descFormat, recording.imageRef));
  recording.clearsOutputs = (TESSELR_SHADOWS(passFlags, p_PassRef) & kPassClearsOutputs) != 0u;

  // Asked before the camera is looked up, so changed settings are noticed even in a frame that has
  // no camera for this index.
  requestShadowsSetUpOnLayerChange(p_PassRef);
  const FrustumSet* set = findShadowCamera(p_FrustumSetIndex);
  if (set == nullptr)
    return;
  recording.cameraRef = set->cameraRef;

  // Resolved anew in each recorded frame, ahead of the draws, because collecting the draw commands
  // reads the indices and not the names.
  resolveMaterialPasses(TESSELR_SHADOWS(materialPassNames, p_PassRef), TESSELR_SHADOWS(materialPassIndices, p_PassRef));

  // Read once for both functions. The splits take the layers below this number and the local
  // lights start at it, so two different values would make them overlap or leave a gap.
  const uint32_t splitCount = Settings::getShadowSettings().pssmSplitCount;
  drawShadowSplits(recording, *set, splitCount);
  // So far the totals belong to the main light alone. With 120 draw commands here and 150 after
  // the local lights, the counters show 120 and 30.
  const uint32_t mainLightDrawCommands = recording.drawCommandCount;
  const uint32_t mainLightTriangles = recording.triangleCount;
  drawLocalShadows(recording, p_FrustumSetIndex, splitCount);

  // Set even when nothing was drawn, so a zero replaces the value of an earlier frame.
  setShadowsCounter(frame.passNameText(), "': Visible Draw Commands (Main Light)", mainLightDrawCommands);
  setShadowsCounter(frame.passNameText(), "': Dispatched Triangle Count (Main Light)", mainLightTriangles);
  setShadowsCounter(frame.passNameText(), "': Visible Draw Commands (Local Lights)", recording.drawCommandCount - mainLightDrawCommands);
  setShadowsCounter(frame.passNameText(), "': Dispatched Triangle Count (Local Lights)", recording.triangleCount - mainLightTriangles);
}
#undef TESSELR_SHADOWS
} // namespace Tessel::Renderer::RenderPasses::Shadows
