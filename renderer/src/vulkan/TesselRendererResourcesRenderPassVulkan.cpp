/*
 * Turns render pass and framebuffer descriptions into Vulkan objects and releases them again.
 * Render passes translate their attachment list into a single subpass; framebuffers then join such
 * a pass with image views, so the pass and the images need their Vulkan objects first. Each
 * resource carries a handle and a created flag: creation skips resources already flagged and sets
 * the flag only after the Vulkan call succeeds. Destruction queues the handle for deferred
 * deletion, then resets both, which lets the resource be created again.
 */
#include "TesselRendererResourcesRenderPassVulkan.h"

#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererHelperVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSystemVulkan.h"

namespace Tessel::Renderer::Resources
{
// This is a plain range check on the enum value, so it holds only while the depth formats sit
// together between these two enumerators. A depth format placed outside that range would be
// treated as colour.
bool isDepthFormat(uint8_t p_Format)
{
  return p_Format >= uint8_t(Format::kD32SFloatS8UInt) && p_Format <= uint8_t(Format::kD16UNorm);
}

RenderPassDescription describeRenderPass(const Foundation::Vector<AttachmentDescription>& p_Attachments)
{
  RenderPassDescription description;
  // The references store the index i, so the order of the descriptions matters. For colour, depth,
  // colour, the colour references hold attachments 0 and 2 and the depth reference holds 1; a
  // shader's colour output 1 then writes attachment 2.
  for (uint32_t i = 0u; i < uint32_t(p_Attachments.size()); ++i)
  {
    const AttachmentDescription& attachment = p_Attachments[i];
    const bool depth = isDepthFormat(attachment.format);
    VkImageLayout layout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    if (depth)
      layout = (attachment.flags & RenderPassAttachmentFlags::kReadOnly) != 0u ? VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL
                                                                                : VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
    VkAttachmentDescription vulkanAttachment = {};
    vulkanAttachment.format = getVkFormat(Format(attachment.format));
    vulkanAttachment.samples = VK_SAMPLE_COUNT_1_BIT;
    vulkanAttachment.loadOp =
        (attachment.flags & RenderPassAttachmentFlags::kClear) != 0u ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
    vulkanAttachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    vulkanAttachment.stencilLoadOp =
        (attachment.flags & RenderPassAttachmentFlags::kClearStencil) != 0u ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
    vulkanAttachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    // With equal initial and final layouts, the image must already be in this layout when the pass
    // begins, and it is left in it at the end. The layout is never UNDEFINED, so a LOAD operation
    // still finds the earlier contents.
    vulkanAttachment.initialLayout = layout;
    vulkanAttachment.finalLayout = layout;
    description.attachments.push_back(vulkanAttachment);
    if (layout == VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL)
      description.colourReferences.push_back({i, layout});
    else
      description.depthReferences.push_back({i, layout});
  }
  return description;
}

namespace RenderPassVulkan
{
void createInternalResources(const RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!RenderPass::checkInternalRef(ref))
      continue;
    const bool created = !RenderPass::checkInternalResourcesNotCreated(ref);
    // Creating again would lose the existing render pass.
    if (created)
      continue;
    // The structures below keep raw pointers into this local, so it must stay alive and unchanged
    // until vkCreateRenderPass returns.
    const RenderPassDescription description = describeRenderPass(SOA_RES(RenderPass, descAttachmentDescs, ref));
    const Foundation::Vector<VkAttachmentReference>& depthRefs = description.depthReferences;
    // A Vulkan subpass has a single depth-stencil slot, and only the first reference is passed on
    // below.
    TESSELR_ASSERT(depthRefs.size() <= 1u);
    VkSubpassDescription subpass = {};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = uint32_t(description.colourReferences.size());
    subpass.pColorAttachments = description.colourReferences.empty() ? nullptr : description.colourReferences.data();
    subpass.pDepthStencilAttachment = depthRefs.empty() ? nullptr : &depthRefs[0];
    VkRenderPassCreateInfo createInfo = {};
    createInfo.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO;
    createInfo.attachmentCount = uint32_t(description.attachments.size());
    createInfo.pAttachments = description.attachments.empty() ? nullptr : description.attachments.data();
    createInfo.subpassCount = 1u;
    createInfo.pSubpasses = &subpass;
    VkRenderPass renderPass = VK_NULL_HANDLE;
    // On failure the flag stays unset, so a later call tries this resource again, and the rest of
    // the list is still processed.
    if (!TESSELR_VK_CHECK(vkCreateRenderPass(System::ms_VulkanDevice, &createInfo, Vulkan::allocationCallbacks, &renderPass)))
      continue;
    DebuggingVulkan::countObjectCreated("(Vulkan) RenderPass");
    SOA_RES(RenderPass, vkRenderPass, ref) = renderPass;
    SOA_RES(RenderPass, flags, ref) |= kInternalResourcesCreatedFlag;
  }
}

void destroyInternalResources(const RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!RenderPass::checkInternalRef(ref))
      continue;
    const bool created = RenderPass::checkInternalResourcesCreated(ref);
    // This refers to the stored handle itself, so the null assignment below resets the resource.
    // The value has to be queued before that. Deletion is deferred because Vulkan forbids
    // destroying a render pass that submitted commands still use.
    VkRenderPass& renderPass = SOA_RES(RenderPass, vkRenderPass, ref);
    if (created && renderPass != VK_NULL_HANDLE)
      SystemVulkan::queueDeferredDeletion(VulkanResourceType::kRenderPass, DebuggingVulkan::handleValue(renderPass));
    renderPass = VK_NULL_HANDLE;
    SOA_RES(RenderPass, flags, ref) &= uint8_t(~kInternalResourcesCreatedFlag);
  }
}
} // namespace RenderPassVulkan

namespace FramebufferVulkan
{
namespace
{
// The single-layer view of the layer at mip 0; the image's default view for layer 0 otherwise.
VkImageView attachmentView(const FramebufferAttachment& p_Attachment)
{
  const Foundation::Vector<Foundation::Vector<VkImageView>>& perLayer = SOA_RES(Image, vkSubresourceImageViews, p_Attachment.imageRef);
  // Views are indexed by layer, then by mip: layer 3 reads perLayer[3][0]. The default view is
  // used only when the layer has no entry of its own.
  if (p_Attachment.layer < perLayer.size() && !perLayer[p_Attachment.layer].empty())
    return perLayer[p_Attachment.layer][0];
  TESSELR_ASSERT(p_Attachment.layer == 0u && "No view for the attachment's layer");
  return SOA_RES(Image, vkImageView, p_Attachment.imageRef);
}
} // namespace

void createInternalResources(const RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!Framebuffer::checkInternalRef(ref))
      continue;
    const bool created = !Framebuffer::checkInternalResourcesNotCreated(ref);
    if (created)
      continue;
    const Foundation::Vector<FramebufferAttachment>& attachedImgs = SOA_RES(Framebuffer, descAttachments, ref);
    TESSELR_ASSERT(!attachedImgs.empty());
    Foundation::Vector<VkImageView> views;
    bool viewsComplete = true;
    for (const FramebufferAttachment& attachment : attachedImgs)
    {
      // Views are pushed in attachment order because Vulkan matches them to the render pass
      // attachments by index. The reference is checked first, since attachmentView reads the
      // image's data through it.
      const VkImageView view = Image::checkInternalRef(attachment.imageRef) ? attachmentView(attachment) : VK_NULL_HANDLE;
      viewsComplete = viewsComplete && view != VK_NULL_HANDLE;
      views.push_back(view);
    }
    const Ref renderPassRef = SOA_RES(Framebuffer, descRenderPassRef, ref);
    const VkRenderPass renderPass = RenderPass::checkInternalRef(renderPassRef) ? SOA_RES(RenderPass, vkRenderPass, renderPassRef)
                                                                               : VkRenderPass(VK_NULL_HANDLE);
    TESSELR_ASSERT(renderPass != VK_NULL_HANDLE && "Render pass has no Vulkan object");
    TESSELR_ASSERT(viewsComplete && "Attachment without a view");
    // Skipping leaves the flag unset, so a later call can create the framebuffer once its render
    // pass and views exist.
    if (renderPass == VK_NULL_HANDLE || !viewsComplete)
      continue;
    // The size comes from the framebuffer's description, not from the images; Vulkan requires
    // every attached view to be at least this large.
    const glm::uvec2 extent = SOA_RES(Framebuffer, descExtent, ref);
    VkFramebufferCreateInfo createInfo = {};
    createInfo.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
    createInfo.renderPass = renderPass;
    createInfo.attachmentCount = uint32_t(views.size());
    createInfo.pAttachments = views.empty() ? nullptr : views.data();
    createInfo.width = extent.x;
    createInfo.height = extent.y;
    createInfo.layers = 1u;
    VkFramebuffer framebuffer = VK_NULL_HANDLE;
    if (!TESSELR_VK_CHECK(vkCreateFramebuffer(System::ms_VulkanDevice, &createInfo, Vulkan::allocationCallbacks, &framebuffer)))
      continue;
    DebuggingVulkan::countObjectCreated("(Vulkan) Framebuffer");
    SOA_RES(Framebuffer, vkFramebuffer, ref) = framebuffer;
    SOA_RES(Framebuffer, flags, ref) |= kInternalResourcesCreatedFlag;
  }
}

void destroyInternalResources(const RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!Framebuffer::checkInternalRef(ref))
      continue;
    const bool created = Framebuffer::checkInternalResourcesCreated(ref);
    VkFramebuffer& framebuffer = SOA_RES(Framebuffer, vkFramebuffer, ref);
    // Flag and handle are both tested, so a second destroy of the same reference queues nothing:
    // the first one has reset them.
    if (created && framebuffer != VK_NULL_HANDLE)
      SystemVulkan::queueDeferredDeletion(VulkanResourceType::kFramebuffer, DebuggingVulkan::handleValue(framebuffer));
    framebuffer = VK_NULL_HANDLE;
    SOA_RES(Framebuffer, flags, ref) &= uint8_t(~kInternalResourcesCreatedFlag);
  }
}
} // namespace FramebufferVulkan
} // namespace Tessel::Renderer::Resources
