#pragma once
// The Vulkan objects of render pass (type 8) and framebuffer (type 5) resources. Every render
// pass has one graphics subpass and equal initial and final layouts: it never changes a layout.

#include "TesselRendererResourceTypes.h"

#include <cstdint>

namespace Tessel::Renderer::Resources
{
namespace RenderPassAttachmentFlags
{
enum Enum : uint8_t
{
  kClear = 1u << 0,
  kClearStencil = 1u << 1,
  kReadOnly = 1u << 2,
};
} // namespace RenderPassAttachmentFlags

// Formats 38 to 42.
bool isDepthFormat(uint8_t p_Format);

// The description a render pass's attachments give; exposed for inspection.
struct RenderPassDescription
{
  Foundation::Vector<VkAttachmentDescription> attachments;
  Foundation::Vector<VkAttachmentReference> colourReferences;
  Foundation::Vector<VkAttachmentReference> depthReferences;
};
RenderPassDescription describeRenderPass(const Foundation::Vector<AttachmentDescription>& p_Attachments);

namespace RenderPassVulkan
{
// A failed creation is reported and leaves the render pass without internal resources.
void createInternalResources(const RefList& p_Refs);
// Hands the render passes to deferred deletion.
void destroyInternalResources(const RefList& p_Refs);
} // namespace RenderPassVulkan

namespace FramebufferVulkan
{
void createInternalResources(const RefList& p_Refs);
void destroyInternalResources(const RefList& p_Refs);
} // namespace FramebufferVulkan
} // namespace Tessel::Renderer::Resources
