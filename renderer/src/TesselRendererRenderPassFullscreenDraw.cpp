// The recording steps the fullscreen pass types share.

#include "TesselRendererRenderPassFullscreenDraw.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesRenderPassVulkan.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererUniformManager.h"
#include "vulkan/TesselRendererDrawCommandDispatcherVulkan.h"

#include <cstring>
#include <mutex>

namespace Tessel::Renderer::RenderPasses
{
namespace DrawUniformSlot = Resources::DrawUniformSlot;
using Resources::GpuProgramType;

// Ties each uniform data slot to a shader block name, a stage and a dynamic-offset slot. A block
// name appears twice because the vertex and fragment stages have their own binding and offset,
// even where both read the same buffer.
const FullscreenUniformBinding kFullscreenUniformBindings[kUniformDataSlotCount] = {
    {kUniformDataPerFrameFragment, "PerFrame", GpuProgramType::kFragment, DrawUniformSlot::kPerFrameFragment},
    {kUniformDataPerFrameVertex, "PerFrame", GpuProgramType::kVertex, DrawUniformSlot::kPerFrameVertex},
    {kUniformDataPerViewFragment, "PerView", GpuProgramType::kFragment, DrawUniformSlot::kPerViewFragment},
    {kUniformDataPerViewVertex, "PerView", GpuProgramType::kVertex, DrawUniformSlot::kPerViewVertex},
    {kUniformDataPerRenderPassFragment, "PerRenderPass", GpuProgramType::kFragment, DrawUniformSlot::kPerRenderPassFragment},
    {kUniformDataPerRenderPassVertex, "PerRenderPass", GpuProgramType::kVertex, DrawUniformSlot::kPerRenderPassVertex},
};

// Picks the column holding the block name for a slot. The default branch serves the
// per-render-pass fragment slot, so a new slot value would silently land there until it gets its
// own case.
uint32_t passUniformDataName(const BaseData& p_Data, uint32_t p_Id, UniformDataSlot p_Slot)
{
  switch (p_Slot)
  {
  case kUniformDataPerFrameFragment:
    return p_Data.uniformDataPerFrameFragment[p_Id];
  case kUniformDataPerFrameVertex:
    return p_Data.uniformDataPerFrameVertex[p_Id];
  case kUniformDataPerViewFragment:
    return p_Data.uniformDataPerViewFragment[p_Id];
  case kUniformDataPerViewVertex:
    return p_Data.uniformDataPerViewVertex[p_Id];
  case kUniformDataPerRenderPassVertex:
    return p_Data.uniformDataPerRenderPassVertex[p_Id];
  default:
    return p_Data.uniformDataPerRenderPassFragment[p_Id];
  }
}

// Both stages of one frequency share a buffer and differ only in their dynamic offset. The default
// covers the two per-render-pass slots.
Resources::Ref passUniformBuffer(UniformDataSlot p_Slot)
{
  switch (p_Slot)
  {
  case kUniformDataPerFrameFragment:
  case kUniformDataPerFrameVertex:
    return UniformManager::ms_PerFrameUniformBuffer;
  case kUniformDataPerViewFragment:
  case kUniformDataPerViewVertex:
    return UniformManager::ms_PerViewUniformBuffer;
  default:
    return UniformManager::ms_PerRenderPassUniformBuffer;
  }
}

// Holds the reciprocal size in x and y and the size in z and w: 1920x1080 gives 1/1920, 1/1080,
// 1920, 1080. A zero dimension gives a reciprocal of 0 instead of infinity.
glm::vec4 viewportSizeValue(const glm::uvec2& p_Size)
{
  return glm::vec4(p_Size.x != 0u ? 1.0f / float(p_Size.x) : 0.0f, p_Size.y != 0u ? 1.0f / float(p_Size.y) : 0.0f,
                   float(p_Size.x), float(p_Size.y));
}

// The viewport size has to be written first, because the two calls at the end carry the cached
// parameters on into the buffers. The data is published under the pass's descName, the same key
// updatePassUniformOffsets looks it up by.
void publishPassUniformData(const BaseData& p_Data, uint32_t p_Id)
{
  // A null pointer means there is nowhere to write the parameter, so only this write is skipped
  // and the rest is still published.
  if (uint8_t* viewportSize = UniformManager::getUniformParameterData("ViewportSize"))
  {
    const glm::vec4 value = viewportSizeValue(p_Data.viewportSize[p_Id]);
    memcpy(viewportSize, &value, sizeof(value));
  }
  UniformManager::updateCachedUniformBuffers(UniformFrequency::kPerRenderPass);
  UniformManager::populateGpuMemoryPerRenderPass(&p_Data.descName[p_Id]);
}

// Writes the current offsets of the pass's uniform blocks into the draw command, which has to
// happen before the command is recorded. The command's dynamicOffsetIndices say where in
// dynamicOffsets each slot lives.
void updatePassUniformOffsets(const BaseData& p_Data, uint32_t p_Id, Ref p_DrawCommandRef, uint8_t p_FrustumSetIndex)
{
  using Resources::DrawCommand;
  const Foundation::Vector<uint8_t>& slotIndices = SOA_RES(DrawCommand, dynamicOffsetIndices, p_DrawCommandRef);
  Foundation::Vector<uint32_t>& offsets = SOA_RES(DrawCommand, dynamicOffsets, p_DrawCommandRef);
  // An index beyond the frustum sets or a set without frustums counts as no view; the per-view
  // offsets are then left alone. Otherwise the set's first frustum is the view.
  const bool hasView = p_FrustumSetIndex < System::ms_FrustumSets.size() &&
                       System::ms_FrustumSets[p_FrustumSetIndex].frustumCount != 0u;
  const uint16_t viewIndex = hasView ? System::ms_FrustumSets[p_FrustumSetIndex].frustumIndices[0] : uint16_t(0u);
  // Per frame, then per view, then per render pass.
  static constexpr UniformDataSlot kOrder[] = {kUniformDataPerFrameFragment,    kUniformDataPerFrameVertex,
                                               kUniformDataPerViewFragment,     kUniformDataPerViewVertex,
                                               kUniformDataPerRenderPassVertex, kUniformDataPerRenderPassFragment};
  for (const UniformDataSlot slot : kOrder)
  {
    // Uniform data slot k feeds dynamic-offset slot k + 2.
    const uint32_t dynamicSlot = uint32_t(slot) + 2u;
    // Skips slots this command has no entry for: the index list is too short, the entry is 0xFF,
    // or it points past the offsets. As an example, slot value 3 looks at entry 5; if that holds
    // 1, offsets[1] is written.
    if (dynamicSlot >= slotIndices.size() || slotIndices[dynamicSlot] == 0xFFu || slotIndices[dynamicSlot] >= offsets.size())
      continue;
    const uint32_t block = passUniformDataName(p_Data, p_Id, slot);
    uint32_t offset = UniformManager::kInvalidOffset;
    if (slot == kUniformDataPerFrameFragment || slot == kUniformDataPerFrameVertex)
      offset = UniformManager::getPerFrameOffset(block);
    else if (slot == kUniformDataPerViewFragment || slot == kUniformDataPerViewVertex)
      offset = hasView ? UniformManager::getPerViewOffset(block, viewIndex) : UniformManager::kInvalidOffset;
    else
      offset = UniformManager::getPerRenderPassOffset(block, p_Data.descName[p_Id]);
    // A block without a valid offset keeps the value the command already had, so kInvalidOffset
    // never reaches the offset array.
    if (offset != UniformManager::kInvalidOffset)
      offsets[slotIndices[dynamicSlot]] = offset;
  }
}

// A pass without a swapchain name uses its first framebuffer. A swapchain pass has one for each
// image and takes the one at the current image index, so index 2 selects the third. No
// framebuffers, an unknown swapchain or an index past the list gives an invalid ref.
Ref passFramebuffer(const BaseData& p_Data, uint32_t p_Id)
{
  const Resources::RefList& framebuffers = p_Data.framebufferRefs[p_Id];
  if (framebuffers.empty())
    return Ref();
  if (p_Data.swapchainName[p_Id] == 0u)
    return framebuffers[0];
  const SwapchainEntry* swapchain = SystemVulkan::findSwapchainEntry(p_Data.swapchainName[p_Id]);
  if (swapchain == nullptr || swapchain->currentImageIndex >= framebuffers.size())
    return Ref();
  return framebuffers[swapchain->currentImageIndex];
}

// Reads columns through the render pass and framebuffer refs without testing them, so both have to
// be valid. The caller must end the render pass and record in the way p_Contents announces.
void beginPassRenderPass(VkCommandBuffer p_CommandBuffer, const BaseData& p_Data, uint32_t p_Id, Ref p_FramebufferRef,
                         VkSubpassContents p_Contents)
{
  const Ref renderPassRef = p_Data.renderPassResourceRef[p_Id];
  DebugMarkers::writeMarker(System::ms_CurrentPrimaryCommandBufferIndex, SOA_RES(Resources::RenderPass, name, renderPassRef));
  const glm::uvec2 extent = SOA_RES(Resources::Framebuffer, descExtent, p_FramebufferRef);
  const Foundation::Vector<VkClearValue>& clearValues = p_Data.clearValues[p_Id];
  VkRenderPassBeginInfo beginInfo = {};
  beginInfo.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
  beginInfo.renderPass = SOA_RES(Resources::RenderPass, vkRenderPass, renderPassRef);
  beginInfo.framebuffer = SOA_RES(Resources::Framebuffer, vkFramebuffer, p_FramebufferRef);
  // The render area is the whole framebuffer, so clears reach every pixel whatever viewport the
  // draw uses.
  beginInfo.renderArea = {{0, 0}, {extent.x, extent.y}};
  beginInfo.clearValueCount = uint32_t(clearValues.size());
  beginInfo.pClearValues = clearValues.data();
  vkCmdBeginRenderPass(p_CommandBuffer, &beginInfo, p_Contents);
}

namespace
{
// Used for both primary and secondary command buffers. Dynamic state is set here and the last
// pipeline starts out empty, so the draw doesn't count on anything recorded earlier in another
// buffer.
void recordFullscreenDrawCommand(VkCommandBuffer p_CommandBuffer, const BaseData& p_Data, uint32_t p_Id, Ref p_FramebufferRef,
                                 Ref p_DrawCommandRef)
{
  DrawCommandDispatcher::setDynamicState(p_CommandBuffer, p_FramebufferRef, p_Data.descStencilRef[p_Id]);
  Ref lastPipeline;
  DrawCommandDispatcher::recordDrawCommand(p_CommandBuffer, p_DrawCommandRef, lastPipeline);
}
} // namespace

// Records one draw inside its own render pass, directly or through a secondary command buffer
// depending on the device vendor. Both paths begin and end the render pass on the primary buffer.
void recordPassDraw(const RenderPassFrame& p_Frame, const BaseData& p_Data, uint32_t p_Id, Ref p_FramebufferRef,
                    Ref p_DrawCommandRef)
{
  const VkCommandBuffer commandBuffer = p_Frame.commandBuffer();
  if (System::ms_VulkanPhysicalDeviceProperties.vendorID != System::kVendorIdAmd)
  {
    beginPassRenderPass(commandBuffer, p_Data, p_Id, p_FramebufferRef, VK_SUBPASS_CONTENTS_INLINE);
    recordFullscreenDrawCommand(commandBuffer, p_Data, p_Id, p_FramebufferRef, p_DrawCommandRef);
    vkCmdEndRenderPass(commandBuffer);
    return;
  }

  // On these devices the pass's draw goes through a secondary command buffer.
  beginPassRenderPass(commandBuffer, p_Data, p_Id, p_FramebufferRef, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
  uint16_t secondary = CommandBufferManagerVulkan::kInvalidEntry;
  {
    // The lock covers the allocation alone; recording into the secondary buffer happens after it
    // is released.
    std::lock_guard<std::mutex> lock(CommandBufferManagerVulkan::getAllocationMutex());
    secondary = CommandBufferManagerVulkan::allocateSecondaryCommandBuffer(0u, DeviceQueueHint::kGraphicsAndCompute);
  }
  // If no secondary buffer could be had, the draw is left out, but the render pass is still begun
  // and ended, so its clears and layout transitions take place.
  if (secondary != CommandBufferManagerVulkan::kInvalidEntry)
  {
    {
      TESSELR_PROFILE_SCOPE("Renderer", "beginSecondaryCommandBuffer", 0x80ff00ffu);
      // The secondary buffer continues a render pass begun on the primary one, so it is told which
      // render pass and framebuffer it will run in.
      CommandBufferManagerVulkan::beginSecondaryCommandBuffer(secondary, p_Data.renderPassResourceRef[p_Id], p_FramebufferRef);
    }
    recordFullscreenDrawCommand(CommandBufferManagerVulkan::getCommandBuffer(secondary), p_Data, p_Id, p_FramebufferRef,
                                p_DrawCommandRef);
    {
      TESSELR_PROFILE_SCOPE("Renderer", "endSecondaryCommandBuffer", 0x80ff00ffu);
      CommandBufferManagerVulkan::endSecondaryCommandBuffer(secondary);
    }
    TESSELR_PROFILE_SCOPE("Renderer", "chainCommandBuffers", 0x80ff00ffu);
    // Has to come after the secondary buffer is ended and before the render pass is, because the
    // recorded draw runs inside that render pass.
    CommandBufferManagerVulkan::executeSecondaryCommandBuffers(p_Frame.commandBufferIndex(), &secondary, 1u);
  }
  vkCmdEndRenderPass(commandBuffer);
}
} // namespace Tessel::Renderer::RenderPasses
