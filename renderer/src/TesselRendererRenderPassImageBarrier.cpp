// The image barrier and descriptor refresh the compute passes share.

#include "TesselRendererRenderPassImageBarrier.h"

#include "TesselRendererLogging.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererStreamingSystem.h"

namespace Tessel::Renderer::RenderPasses
{
namespace
{
// Compares whole Refs, so a binding to an earlier image that used the same slot under another Ref
// does not count.
bool bindsImage(const Foundation::Vector<Resources::BoundResource>& p_Bound, Ref p_ImageRef)
{
  for (const Resources::BoundResource& bound : p_Bound)
    if (bound.resourceRef == p_ImageRef)
      return true;
  return false;
}
} // namespace

// Walks all active draw and compute commands and refreshes the descriptor set of each one that
// binds the image. The cost grows with the number of commands and their bindings, whatever the
// number of users.
void refreshImageUsers(Ref p_ImageRef)
{
  using Resources::ComputeCommand;
  using Resources::DrawCommand;
  using Resources::StreamingSystem;
  for (const Ref command : DrawCommand::ms_ActiveRefs)
  {
    const Foundation::Vector<Resources::BoundResource>& bound = SOA_RES(DrawCommand, descBoundResources, command);
    // Commands without internal resources are passed over, as they have no descriptor set to
    // refresh yet.
    if (DrawCommand::areInternalResourcesCreated(command) && bindsImage(bound, p_ImageRef))
      Resources::refreshCommandDescriptorSet(command, StreamingSystem::computeBindingHash(bound), StreamingSystem::computeImageHash(bound));
  }
  for (const Ref command : ComputeCommand::ms_ActiveRefs)
  {
    const Foundation::Vector<Resources::BoundResource>& bound = SOA_RES(ComputeCommand, descBoundResources, command);
    if (ComputeCommand::areInternalResourcesCreated(command) && bindsImage(bound, p_ImageRef))
      Resources::refreshCommandDescriptorSet(command, StreamingSystem::computeBindingHash(bound), StreamingSystem::computeImageHash(bound));
  }
}

// Gives the accesses a layout stands for, used on both sides of a barrier. Layouts not listed, the
// undefined one among them, give no access, so such a side relies on the stages alone.
VkAccessFlags passImageLayoutAccess(VkImageLayout p_Layout)
{
  switch (p_Layout)
  {
  case VK_IMAGE_LAYOUT_GENERAL:
    return VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
  case VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL:
    return VK_ACCESS_SHADER_READ_BIT;
  case VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL:
    // A pass that loads the attachment reads it before it draws.
    return VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
  case VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL:
    return VK_ACCESS_TRANSFER_READ_BIT;
  case VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL:
    return VK_ACCESS_TRANSFER_WRITE_BIT;
  default:
    return 0u;
  }
}

void recordPassImageBarrier(VkCommandBuffer p_CommandBuffer, Resources::Ref p_ImageRef, VkImageLayout p_OldLayout,
                            VkImageLayout p_NewLayout, VkPipelineStageFlags p_SourceStages, VkPipelineStageFlags p_TargetStages,
                            uint32_t p_BaseMip, uint32_t p_MipCount, uint32_t p_BaseLayer, uint32_t p_LayerCount)
{
  // Goes through a pointer, so the recorder can be exchanged without touching the passes that call
  // this.
  Internal::g_RecordPassImageBarrier(p_CommandBuffer, p_ImageRef, p_OldLayout, p_NewLayout, p_SourceStages, p_TargetStages, p_BaseMip,
                                     p_MipCount, p_BaseLayer, p_LayerCount);
}

namespace Internal
{
void recordVulkanPassImageBarrier(VkCommandBuffer p_CommandBuffer, Resources::Ref p_ImageRef, VkImageLayout p_OldLayout,
                                  VkImageLayout p_NewLayout, VkPipelineStageFlags p_SourceStages, VkPipelineStageFlags p_TargetStages,
                                  uint32_t p_BaseMip, uint32_t p_MipCount, uint32_t p_BaseLayer, uint32_t p_LayerCount)
{
  using Resources::Image;
  TESSELR_ASSERT(p_CommandBuffer != nullptr);
  if (p_CommandBuffer == VK_NULL_HANDLE || !Image::isAlive(p_ImageRef))
    return;
  VkImageMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  // A source mask serves to make earlier writes available; reads have nothing to flush, so the
  // load access is taken out here but stays in the target mask.
  barrier.srcAccessMask = passImageLayoutAccess(p_OldLayout) & ~kAttachmentLoadAccess;
  barrier.dstAccessMask = passImageLayoutAccess(p_NewLayout);
  // Vulkan needs the layout the image is really in, or the undefined one, which allows its
  // contents to be discarded.
  barrier.oldLayout = p_OldLayout;
  barrier.newLayout = p_NewLayout;
  // Ignored on both sides: the barrier changes the layout and orders accesses but hands no image
  // over between queue families.
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = SOA_RES(Image, vkImage, p_ImageRef);
  // The colour aspect is fixed, so this recorder serves colour images; the caller chooses mips and
  // layers.
  barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, p_BaseMip, p_MipCount, p_BaseLayer, p_LayerCount};
  // The caller's stages have to support the accesses derived from the layouts, for instance a
  // compute or fragment stage for shader reads.
  vkCmdPipelineBarrier(p_CommandBuffer, p_SourceStages, p_TargetStages, 0u, 0u, nullptr, 0u, nullptr, 1u, &barrier);
}

// Points at the Vulkan recorder from the start, so callers need no set-up.
PassImageBarrierRecorder g_RecordPassImageBarrier = &recordVulkanPassImageBarrier;
} // namespace Internal
} // namespace Tessel::Renderer::RenderPasses
