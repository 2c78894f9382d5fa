/*
 * Plays the configured list of render steps into the frame's command buffer and tears down what
 * the configuration created. executeRenderSteps walks ms_RenderSteps in order and hands each step
 * to a function chosen by its kind, which unpacks the step's key or operand. Image barriers are
 * not recorded one by one: they gather in a batch that is written out before the next step that
 * may record commands, and once more after the last. ms_CurrentFrustumSetIndex links the steps,
 * since a camera switch sets it and later passes, tasks and light clustering read it. The layout
 * table also serves the barrier functions that callers use directly, and unloadRendererConfig
 * releases passes before the images and windows.
 */
#include "TesselRendererSystemRenderStepExecution.h"

#include "TesselRendererDebugMarkers.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererHelperVulkan.h"
#include "TesselRendererImageBarrierBatch.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererProfilerGpuScope.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererRenderPassImageBarrier.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererVulkanState.h"

#include <mutex>
#include <unordered_set>

namespace Tessel::Renderer::System
{
namespace Internal
{
// Light clustering is reached through this pointer, which can be replaced. executeRenderSteps
// calls it without a null test, so it has to point at a function at all times.
void (*g_ClusterLightingResources)(uint8_t p_FrustumSetIndex) = &LightClustering::clusterLightingResources;
} // namespace Internal

namespace
{
constexpr uint32_t kRenderStepsProfileColor = 0x80FF00FFu;
constexpr uint32_t kRenderStepsGpuProfileColor = 0xC92870u;
// Means that no set has been clustered yet in this run. It must differ from every real frustum set
// index, or the clustering for that set would be skipped at the first step.
constexpr uint8_t kNoClusteredFrustumSet = 0xFFu;
// The highest layout value with a row in the table below, so kGeneral has to stay the last of the
// values used as an index.
constexpr uint8_t kMaxMemoryBarrierImageLayout = uint8_t(MemoryBarrierImageLayout::kGeneral);

// One GPU timing entry measures every task step; registered by the first task step that runs.
uint16_t g_TaskGpuTimingIndex = Statistics::kInvalidGpuTiming;
// Hash under which the entry above was registered. taskGpuTiming compares it with the entry now in
// that slot, to notice that the slot was given to something else.
uint32_t g_TaskGpuTimingName = 0u;
// A query may be written once between two resets (once per frame): only the first task step of
// a run writes the shared entry's timestamps.
bool g_TaskGpuTimingWritten = false;

// What one side of a barrier needs: the image layout, the pipeline stages that touch the image and
// the kinds of access they make.
struct LayoutTransitionRow
{
  VkImageLayout layout;
  VkPipelineStageFlags stages;
  VkAccessFlags access;
};

// A layout value does not tell which shader uses the image, so a barrier covers all three of these
// stages.
constexpr VkPipelineStageFlags kShaderStages =
    VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
// Depth may be tested and written before or after the fragment shader, depending on the shader and
// the pipeline, so both stages have to be named.
constexpr VkPipelineStageFlags kFragmentTestStages =
    VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT;
// By MemoryBarrierImageLayout value; the stages and access follow the Vulkan layout, so one row
// serves either side of a barrier. An attachment layout names the attachment's reads too: a pass
// that loads what an earlier one drew reads it before it writes, and a barrier that only makes
// the earlier writes visible to later writes leaves that load racing them.
constexpr LayoutTransitionRow kLayoutTransitions[] = {
    {VK_IMAGE_LAYOUT_UNDEFINED, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0u},
    {VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, kShaderStages, VK_ACCESS_SHADER_READ_BIT},
    {VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, kFragmentTestStages,
     VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT},
    {VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL, kFragmentTestStages, 0u},
    {VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
     VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT},
    {VK_IMAGE_LAYOUT_GENERAL, kShaderStages, VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT},
};
// Catches a row that is missing or one too many, but not two rows in the wrong order: a new layout
// value needs its row at the matching position.
static_assert(sizeof(kLayoutTransitions) / sizeof(kLayoutTransitions[0]) == kMaxMemoryBarrierImageLayout + 1u);

// Adds a transition to the batch without recording it. The stages are passed beside the barrier
// because VkImageMemoryBarrier has no field for them. Without a command buffer nothing is queued.
void queueImageMemoryBarrier(VkCommandBuffer p_CommandBuffer, Resources::Ref p_ImageRef, uint8_t p_SourceLayout,
                             uint8_t p_TargetLayout, ImageBarrierBatch& p_Barriers)
{
  TESSELR_ASSERT(p_CommandBuffer != nullptr);
  if (p_CommandBuffer == VK_NULL_HANDLE)
    return;
  p_Barriers.add(p_CommandBuffer, buildImageMemoryBarrier(p_ImageRef, p_SourceLayout, p_TargetLayout),
                 getImageLayoutTransitionInfo(p_SourceLayout).stages, getImageLayoutTransitionInfo(p_TargetLayout).stages);
}

// Entry for barriers that come from render steps: takes the frame's current command buffer and
// checks that the requested pair of layouts makes sense.
void queueStepImageMemoryBarrier(Resources::Ref p_ImageRef, MemoryBarrierImageLayout p_SourceLayout,
                                 MemoryBarrierImageLayout p_TargetLayout, ImageBarrierBatch& p_Barriers)
{
  // Nothing has been written to an undefined image: it cannot be ready for sampling.
  TESSELR_ASSERT(p_SourceLayout != MemoryBarrierImageLayout::kUndefined ||
                 p_TargetLayout != MemoryBarrierImageLayout::kShaderReadOnly);
  queueImageMemoryBarrier(Vulkan::getCurrentCommandBuffer(), p_ImageRef, uint8_t(p_SourceLayout), uint8_t(p_TargetLayout), p_Barriers);
}

// The barrier joins the steps' pending barriers, which are recorded together before the next step
// that records anything else.
void executeImageMemoryBarrierStep(const RenderStep& p_Step, ImageBarrierBatch& p_Barriers)
{
  // The step carries the hash of the image's name, not a reference, so the image is looked up at
  // each execution and one created again under the same name is found.
  const auto it = Resources::Image::ms_NameResourceMap.find(p_Step.key);
  if (it == Resources::Image::ms_NameResourceMap.end() || !it->second.isValid())
  {
    Logging::logMessage(Logging::kWarning, "Failed to execute image memory barrier: Image not found!");
    return;
  }
  // The low byte of the operand is the source layout and the next byte the target. An operand of
  // 0x0401 gives source 1 and target 4, which is shader read-only to colour attachment in the
  // table above.
  queueStepImageMemoryBarrier(it->second, MemoryBarrierImageLayout(p_Step.operand & 0xFFu),
                              MemoryBarrierImageLayout((p_Step.operand >> 8u) & 0xFFu), p_Barriers);
}

// Queue synchronisation: a single queue serves the frame, so it has no effect.
bool hasNoEffectOnOneQueue(uint8_t p_Kind)
{
  // A new synchronisation kind has to be listed here; otherwise it reaches the default case of
  // executeRenderStep and logs a warning each time it runs.
  switch (p_Kind)
  {
  case RenderStepType::kSyncComputeToGraphics:
  case RenderStepType::kSyncGraphicsToCompute:
  case RenderStepType::kSyncGraphicsToDMA:
  case RenderStepType::kSyncComputeToDMA:
  case RenderStepType::kSyncDMAToGraphics:
  case RenderStepType::kSyncDMAToCompute:
    return true;
  default:
    return false;
  }
}

// Steps that put no command into the frame's command buffer; barriers on either side of them
// stay one call.
bool recordsNoCommands(uint8_t p_Kind)
{
  // Decides whether pending barriers may wait. A step that records commands must not be listed
  // here, as its commands would then come before the transitions they depend on. An unknown kind
  // counts as recording, which at worst splits a batch.
  return p_Kind == RenderStepType::kImageMemoryBarrier || p_Kind == RenderStepType::kSwitchCamera ||
         p_Kind == RenderStepType::kDMAClear || hasNoEffectOnOneQueue(p_Kind);
}

// A DMA clear looks its image up and does no more: the frame has no transfer queue of its own.
// An image that is not there is named once per name, not in every frame.
void executeDmaClearStep(const RenderStep& p_Step)
{
  const auto it = Resources::Image::ms_NameResourceMap.find(p_Step.key);
  if (it != Resources::Image::ms_NameResourceMap.end() && it->second.isValid())
    return;
  // Both statics last as long as the process, so a name once reported stays silent even after the
  // configuration is loaded again.
  static std::mutex s_ReportedMutex;
  static std::unordered_set<uint32_t> s_Reported;
  const std::lock_guard<std::mutex> lock(s_ReportedMutex);
  // insert reports true in its second member only when the name was not in the set yet, so test
  // and marking are a single step under the lock.
  if (s_Reported.insert(p_Step.key).second)
    Logging::logMessage(Logging::kWarning, "DMAClear step: image '%s' not found!", Foundation::NameTable::copyString(p_Step.key).c_str());
}

void executeRenderPassStep(const RenderStep& p_Step, float p_DeltaTime)
{
  // The low 16 bits index ms_RenderPassEntries. The range is tested again after the assert, so
  // that a bad index skips the step where the assert does not stop the program.
  const uint16_t entryIndex = uint16_t(p_Step.operand & 0xFFFFu);
  TESSELR_ASSERT(entryIndex < ms_RenderPassEntries.size());
  if (entryIndex >= ms_RenderPassEntries.size())
    return;
  // Taken by reference because the flag set further down has to stay in the entry; in a copy it
  // would be lost and the warning would repeat in every frame.
  RenderPassEntry& entry = ms_RenderPassEntries[entryIndex];
  if (entry.renderFunction != nullptr)
  {
    entry.renderFunction(entry.ref, ms_CurrentFrustumSetIndex, p_DeltaTime);
    return;
  }
  // A pass whose init failed has no render function; its step is skipped, said once.
  if (!entry.missingRenderFunctionLogged)
  {
    entry.missingRenderFunctionLogged = true;
    // An entry whose type index lies outside the registry gets name hash 0 here, so that the
    // warning can be written without reading past the registry.
    const uint32_t typeName =
        entry.typeIndex < ms_RenderPassTypeRegistry.size() ? ms_RenderPassTypeRegistry[entry.typeIndex].name : 0u;
    Logging::logMessage(Logging::kWarning, "Render pass '%s' of type '%s' has no render function, skipping its step...",
                        Foundation::NameTable::copyString(entry.name).c_str(),
                        Foundation::NameTable::copyString(typeName).c_str());
  }
}

// Returns the shared timing entry for task steps and registers it on first use, under the text of
// the task that runs then. Without a timestamp query pool there is nothing to write to and the
// invalid index comes back.
uint16_t taskGpuTiming(const Foundation::String& p_Text)
{
  if (Statistics::ms_VulkanTimestampQueryPool == VK_NULL_HANDLE)
    return Statistics::kInvalidGpuTiming;
  // Statistics shutdown forgets every entry; register anew after it.
  const bool registered = g_TaskGpuTimingIndex < Statistics::ms_GpuTimingEntries.size() &&
                          Statistics::ms_GpuTimingEntries[g_TaskGpuTimingIndex].allocated != 0u &&
                          Statistics::ms_GpuTimingEntries[g_TaskGpuTimingIndex].nameHash == g_TaskGpuTimingName;
  // The conditions above are tested from left to right: the index is known to be in range before
  // the entry it names is read.
  if (!registered)
  {
    const Foundation::Name name(p_Text.c_str());
    g_TaskGpuTimingIndex = Statistics::allocateGpuTiming(name);
    g_TaskGpuTimingName = name.m_Hash;
  }
  return g_TaskGpuTimingIndex;
}

void executeTaskStep(const RenderStep& p_Step, float p_DeltaTime)
{
  // Only the low byte is used, so a step can reach the first 256 tasks at most.
  const uint8_t taskIndex = uint8_t(p_Step.operand & 0xFFu);
  TESSELR_ASSERT(taskIndex < ms_Tasks.size());
  if (taskIndex >= ms_Tasks.size())
    return;
  const TaskEntry& task = ms_Tasks[taskIndex];
  TESSELR_PROFILE_SCOPE("Renderer", "Execute Task", kRenderStepsProfileColor);
  TESSELR_PROFILE_GPU_SCOPE("GPU", "Execute Task", kRenderStepsGpuProfileColor);
  DebugMarkers::MarkerScope marker("Execute Task");
  // Declared before the timing scope that receives its character pointer. Locals are destroyed in
  // reverse order, so the text outlives the scope.
  const Foundation::String text = Foundation::String("Task: ") + Resources::Internal::nameText(task.name).c_str();
  Statistics::ScopedCpuTiming cpuTiming(text.c_str());
  // Read once before the task runs, so that the begin and end timestamps go to the same command
  // buffer index.
  const uint16_t commandBufferIndex = Vulkan::currentCommandBufferIndex;
  // The first task step asks for the entry, and once it got a valid one the later steps of this
  // run get the invalid index. With no query pool the flag stays false and each step asks again.
  const uint16_t gpuTiming = g_TaskGpuTimingWritten ? Statistics::kInvalidGpuTiming : taskGpuTiming(text);
  g_TaskGpuTimingWritten = g_TaskGpuTimingWritten || gpuTiming != Statistics::kInvalidGpuTiming;
  Statistics::writeGpuTimestampBegin(gpuTiming, commandBufferIndex);
  if (task.function != nullptr)
    task.function(p_DeltaTime, ms_CurrentFrustumSetIndex);
  Statistics::writeGpuTimestampEnd(gpuTiming, commandBufferIndex);
}

// Carries out one step. Barrier steps only add to p_Barriers, so the caller must record the batch
// before it passes in a step that records commands.
void executeRenderStep(const RenderStep& p_Step, float p_DeltaTime, ImageBarrierBatch& p_Barriers)
{
  if (hasNoEffectOnOneQueue(p_Step.kind))
    return;
  switch (p_Step.kind)
  {
  case RenderStepType::kImageMemoryBarrier:
    executeImageMemoryBarrierStep(p_Step, p_Barriers);
    break;
  case RenderStepType::kSwitchCamera:
    // Only the index changes here. executeRenderSteps notices the change before the next step and
    // clusters the lights for the new set.
    ms_CurrentFrustumSetIndex = uint8_t(p_Step.operand & 0xFFu);
    break;
  case RenderStepType::kDMAClear:
    executeDmaClearStep(p_Step);
    break;
  case RenderStepType::kRenderPass:
    executeRenderPassStep(p_Step, p_DeltaTime);
    break;
  case RenderStepType::kTask:
    executeTaskStep(p_Step, p_DeltaTime);
    break;
  default:
    Logging::logMessage(Logging::kWarning, "Tried to execute invalid render step!");
    break;
  }
}

// Takes the passes down in reverse order of their entries, so that a later pass goes before the
// earlier ones it may build on.
void destroyRenderPasses()
{
  // The counter runs from the size down to 1 and the index is one less: three entries are visited
  // as 2, 1, 0. An empty list never enters the loop, and the unsigned counter does not wrap.
  for (size_t i = ms_RenderPassEntries.size(); i > 0u; --i)
  {
    RenderPassEntry& entry = ms_RenderPassEntries[i - 1u];
    if (entry.typeIndex < ms_RenderPassTypeRegistry.size())
    {
      // deinit comes before destroy, because it still needs the pass resource that destroy
      // removes. Either function may be absent for a type.
      const RenderPassTypeDescriptor& descriptor = ms_RenderPassTypeRegistry[entry.typeIndex];
      if (descriptor.deinit != nullptr)
        descriptor.deinit(entry.ref);
      if (descriptor.destroy != nullptr)
        descriptor.destroy(entry.ref);
    }
    entry.ref = Resources::Ref();
  }
  ms_RenderPassEntries.clear();
}

void destroyConfigImages()
{
  if (!ms_ConfigImages.empty())
  {
    // Images described without a device have no GPU objects to free, nor do the images after the
    // first that got no memory, whose creation was not tried.
    if (ms_VulkanDevice != VK_NULL_HANDLE)
    {
      // Gathers the images that really have GPU objects, so that these are released in one call
      // while the image resources themselves still exist.
      Resources::RefList created;
      for (const Resources::Ref imageRef : ms_ConfigImages)
        if (Resources::Image::areInternalResourcesCreated(imageRef))
          created.push_back(imageRef);
      Resources::Image::destroyInternalResources(created);
    }
    // This loop covers all configuration images, including those that were only described and had
    // no GPU objects.
    for (const Resources::Ref imageRef : ms_ConfigImages)
      Resources::Image::destroyResource(imageRef);
    ms_ConfigImages.clear();
    ms_ConfigImageLayouts.clear();
  }
  // Transitions still queued would name images that no longer exist.
  ms_InitialImageLayouts.clear();
}

void destroyFrustumSets()
{
  for (FrustumSet& set : ms_FrustumSets)
    for (const Resources::Ref frustumRef : set.frustumRefs)
      if (frustumRef.isValid())
        Resources::Frustum::destroyResource(frustumRef);
  ms_FrustumSets.clear();
  // Index 0 lets the next configuration start at its first set instead of at an index that may no
  // longer exist.
  ms_CurrentFrustumSetIndex = 0u;
}

// Swap chains go before the windows, since Vulkan requires a swap chain to be destroyed before the
// surface it was made for.
void destroyRenderWindows()
{
  for (const uint32_t swapchainName : ms_SwapchainNames)
    SystemVulkan::destroySwapchain(swapchainName);
  ms_SwapchainNames.clear();
  for (const uint16_t window : ms_RenderWindows)
    SystemVulkan::destroyWindow(window);
  ms_RenderWindows.clear();
  Vulkan::freeGpuMemoryWithTag(kMemoryCategoryResolutionDependent);
}
} // namespace

// Maps a layout value to its table row. A value past the table falls back to the undefined row, so
// the table is never read out of bounds.
ImageLayoutTransitionInfo getImageLayoutTransitionInfo(uint8_t p_Layout)
{
  if (p_Layout > kMaxMemoryBarrierImageLayout)
  {
    TESSELR_ASSERT(false && "Unhandled image layout");
    p_Layout = uint8_t(MemoryBarrierImageLayout::kUndefined);
  }
  const LayoutTransitionRow& row = kLayoutTransitions[p_Layout];
  return {row.layout, row.stages, row.access};
}

// The combined formats are recognised as a range, which holds only while they stand next to each
// other in Format. A barrier on such an image normally has to name both aspects, so depth alone
// would not do.
VkImageAspectFlags getImageAspectMask(uint8_t p_Format)
{
  if (p_Format >= uint8_t(Format::kD32SFloatS8UInt) && p_Format <= uint8_t(Format::kD16UNormS8UInt))
    return VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
  if (p_Format == uint8_t(Format::kD32SFloat) || p_Format == uint8_t(Format::kD16UNorm))
    return VK_IMAGE_ASPECT_DEPTH_BIT;
  return VK_IMAGE_ASPECT_COLOR_BIT;
}

// Fills a barrier that covers all mip levels and array layers of the image, so the whole image
// must be in the source layout. An undefined source allows the driver to drop the old content.
VkImageMemoryBarrier buildImageMemoryBarrier(Resources::Ref p_ImageRef, uint8_t p_SourceLayout, uint8_t p_TargetLayout)
{
  using Resources::Image;
  const ImageLayoutTransitionInfo source = getImageLayoutTransitionInfo(p_SourceLayout);
  const ImageLayoutTransitionInfo target = getImageLayoutTransitionInfo(p_TargetLayout);
  VkImageMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  // On the source side only writes have to be made available. The bits in kAttachmentLoadAccess
  // are therefore taken out here, while the target side below keeps them.
  barrier.srcAccessMask = source.access & ~RenderPasses::kAttachmentLoadAccess;
  barrier.dstAccessMask = target.access;
  barrier.oldLayout = source.layout;
  barrier.newLayout = target.layout;
  // Ignored on both sides: the barrier changes layout and visibility but hands the image to no
  // other queue family.
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = SOA_RES(Image, vkImage, p_ImageRef);
  barrier.subresourceRange.aspectMask = getImageAspectMask(SOA_RES(Image, descFormat, p_ImageRef));
  barrier.subresourceRange.baseMipLevel = 0u;
  barrier.subresourceRange.levelCount = SOA_RES(Image, descMipLevelCount, p_ImageRef);
  barrier.subresourceRange.baseArrayLayer = 0u;
  barrier.subresourceRange.layerCount = SOA_RES(Image, descLayerCount, p_ImageRef);
  return barrier;
}

// Records a single transition at once instead of adding it to a batch, for callers that need it in
// place before their next command.
void insertImageMemoryBarrier(VkCommandBuffer p_CommandBuffer, Resources::Ref p_ImageRef, uint8_t p_SourceLayout,
                              uint8_t p_TargetLayout)
{
  TESSELR_ASSERT(p_CommandBuffer != nullptr);
  if (p_CommandBuffer == VK_NULL_HANDLE)
    return;
  const VkImageMemoryBarrier barrier = buildImageMemoryBarrier(p_ImageRef, p_SourceLayout, p_TargetLayout);
  const VkPipelineStageFlags sourceStages = getImageLayoutTransitionInfo(p_SourceLayout).stages;
  const VkPipelineStageFlags targetStages = getImageLayoutTransitionInfo(p_TargetLayout).stages;
  vkCmdPipelineBarrier(p_CommandBuffer, sourceStages, targetStages, 0u, 0u, nullptr, 0u, nullptr, 1u, &barrier);
}

// Gives a new image defined content. It goes from undefined to transfer destination, is cleared to
// zero and then moves to the target layout, so that a first read finds zeros instead of whatever
// the memory held.
void recordClearedInitialLayout(VkCommandBuffer p_CommandBuffer, Resources::Ref p_ImageRef, uint8_t p_TargetLayout)
{
  TESSELR_ASSERT(p_CommandBuffer != nullptr);
  if (p_CommandBuffer == VK_NULL_HANDLE)
    return;
  VkImageMemoryBarrier barrier = buildImageMemoryBarrier(p_ImageRef, uint8_t(MemoryBarrierImageLayout::kUndefined), p_TargetLayout);
  VkFormatProperties properties = {};
  // Asks the device whether the format can be a transfer destination, which the clear below
  // requires.
  vkGetPhysicalDeviceFormatProperties(Vulkan::physicalDevice, Resources::toVulkanFormat(SOA_RES(Resources::Image, descFormat, p_ImageRef)),
                                      &properties);
  // Images the configuration and the passes make are transfer destinations; a format the
  // device cannot clear keeps the plain transition.
  const VkFormatFeatureFlags clearable = VK_FORMAT_FEATURE_TRANSFER_DST_BIT;
  const ImageLayoutTransitionInfo target = getImageLayoutTransitionInfo(p_TargetLayout);
  if (((properties.optimalTilingFeatures & clearable) == 0u && (properties.linearTilingFeatures & clearable) == 0u) ||
      target.layout == VK_IMAGE_LAYOUT_UNDEFINED || barrier.image == VK_NULL_HANDLE)
  {
    insertImageMemoryBarrier(p_CommandBuffer, p_ImageRef, uint8_t(MemoryBarrierImageLayout::kUndefined), p_TargetLayout);
    return;
  }
  barrier.newLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
  barrier.srcAccessMask = 0u;
  barrier.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  // There is no earlier work to wait for, as the content is discarded: the source is the top of
  // the pipe with no access.
  vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 0u, nullptr, 0u, nullptr,
                       1u, &barrier);
  // Colour and depth-stencil images have separate clear commands; the aspect mask derived from the
  // format selects between them.
  if ((barrier.subresourceRange.aspectMask & VK_IMAGE_ASPECT_COLOR_BIT) != 0u)
  {
    const VkClearColorValue zero = {};
    vkCmdClearColorImage(p_CommandBuffer, barrier.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &zero, 1u, &barrier.subresourceRange);
  }
  else
  {
    const VkClearDepthStencilValue zero = {};
    vkCmdClearDepthStencilImage(p_CommandBuffer, barrier.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &zero, 1u,
                                &barrier.subresourceRange);
  }
  // The same structure serves the second transition. Image and subresource range carry over, and
  // the clear's write becomes the access that later users wait for.
  barrier.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
  barrier.newLayout = target.layout;
  barrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  barrier.dstAccessMask = target.access;
  const VkPipelineStageFlags targetStages = target.stages != 0u ? target.stages : VkPipelineStageFlags(VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT);
  vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT, targetStages, 0u, 0u, nullptr, 0u, nullptr, 1u, &barrier);
}

// Runs all steps of one frame. For the steps barrier A, barrier B, pass, barrier C, the batch is
// recorded with A and B just before the pass, and with C after the loop.
void executeRenderSteps(float p_DeltaTime)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Execute Render Steps", kRenderStepsProfileColor);
  uint8_t clusteredFrustumSet = kNoClusteredFrustumSet;
  g_TaskGpuTimingWritten = false;
  ImageBarrierBatch barriers;
  for (const RenderStep& step : ms_RenderSteps)
  {
    // True at the first step of a run and after each camera switch to another set, so steps that
    // share a set cluster its lights only once. The index itself is not reset here: a run starts
    // with the set the index holds.
    if (ms_CurrentFrustumSetIndex != clusteredFrustumSet)
    {
      Internal::g_ClusterLightingResources(ms_CurrentFrustumSetIndex);
      clusteredFrustumSet = ms_CurrentFrustumSetIndex;
    }
    if (!recordsNoCommands(step.kind))
      barriers.record(Vulkan::getCurrentCommandBuffer());
    executeRenderStep(step, p_DeltaTime, barriers);
  }
  // Barriers at the end of the list have no later step that would cause them to be recorded.
  barriers.record(Vulkan::getCurrentCommandBuffer());
}

// Passes go first, while the images and frustum sets they may refer to still exist. The steps hold
// indices into the pass entries and are cleared as well, so that none outlives its target.
void unloadRendererConfig()
{
  destroyRenderPasses();
  destroyConfigImages();
  ms_RenderSteps.clear();
  destroyFrustumSets();
  destroyRenderWindows();
}
} // namespace Tessel::Renderer::System
