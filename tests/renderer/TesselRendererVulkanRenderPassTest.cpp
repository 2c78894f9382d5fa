/*
 * Runs describeRenderPass over a table of attachment lists and compares the Vulkan descriptions it
 * returns, with no device or render pass object involved. Each row carries the expected load
 * operations and layout of the first attachment, and the expected attachment indices of the colour
 * and depth references of the whole list. The end of the test covers an empty list and the
 * classification of formats by isDepthFormat.
 */
#include "TesselRendererResourcesRenderPassVulkan.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::Resources;

namespace
{
constexpr uint8_t kColour = uint8_t(Format::kR8G8B8A8UNorm);
constexpr uint8_t kDepth = uint8_t(Format::kD24UNormS8UInt);

TEST(VulkanRenderPassTest, AttachmentsKeepTheirLayoutsAndOrder)
{
  Testing::LogCapture log;
  using Flags = RenderPassAttachmentFlags::Enum;
  const struct
  {
    const char* label;
    Foundation::Vector<AttachmentDescription> attachments;
    // These three expectations describe attachment 0 only; the two index lists below cover every
    // attachment of the row.
    VkAttachmentLoadOp load0;
    VkAttachmentLoadOp stencilLoad0;
    VkImageLayout layout0;
    std::vector<uint32_t> colour;
    std::vector<uint32_t> depth;
  } cases[] = {
      {"colour, loaded", {{kColour, 0u}}, VK_ATTACHMENT_LOAD_OP_LOAD, VK_ATTACHMENT_LOAD_OP_LOAD, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, {0u}, {}},
      {"depth, cleared", {{kDepth, uint8_t(Flags::kClear | Flags::kClearStencil)}}, VK_ATTACHMENT_LOAD_OP_CLEAR, VK_ATTACHMENT_LOAD_OP_CLEAR,
       VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, {}, {0u}},
      {"depth, read only", {{kDepth, uint8_t(Flags::kReadOnly)}}, VK_ATTACHMENT_LOAD_OP_LOAD, VK_ATTACHMENT_LOAD_OP_LOAD,
       VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL, {}, {0u}},
      {"colour, read only has no effect", {{kColour, uint8_t(Flags::kReadOnly)}}, VK_ATTACHMENT_LOAD_OP_LOAD, VK_ATTACHMENT_LOAD_OP_LOAD,
       VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, {0u}, {}},
      {"colour, depth, colour", {{kColour, 0u}, {kDepth, 0u}, {kColour, 0u}}, VK_ATTACHMENT_LOAD_OP_LOAD, VK_ATTACHMENT_LOAD_OP_LOAD,
       VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, {0u, 2u}, {1u}},
  };
  for (const auto& c : cases)
  {
    const RenderPassDescription description = describeRenderPass(c.attachments);
    // Must stop the test on a mismatch, since the next line reads element 0.
    ASSERT_EQ(description.attachments.size(), c.attachments.size()) << c.label;
    const VkAttachmentDescription& first = description.attachments[0];
    EXPECT_EQ(first.loadOp, c.load0) << c.label;
    EXPECT_EQ(first.stencilLoadOp, c.stencilLoad0) << c.label;
    EXPECT_EQ(first.storeOp, VK_ATTACHMENT_STORE_OP_STORE) << c.label;
    EXPECT_EQ(first.stencilStoreOp, VK_ATTACHMENT_STORE_OP_DONT_CARE) << c.label;
    // Equal initial and final layouts mean the pass makes no lasting transition: whoever begins it
    // must already have the image in this layout.
    EXPECT_EQ(first.initialLayout, c.layout0) << c.label;
    EXPECT_EQ(first.finalLayout, c.layout0) << c.label;
    std::vector<uint32_t> colour;
    for (const VkAttachmentReference& reference : description.colourReferences)
      colour.push_back(reference.attachment);
    std::vector<uint32_t> depth;
    for (const VkAttachmentReference& reference : description.depthReferences)
      depth.push_back(reference.attachment);
    // References keep the position in the full list and are not renumbered per kind: colour,
    // depth, colour gives colour {0, 2} and depth {1}.
    EXPECT_EQ(colour, c.colour) << c.label;
    EXPECT_EQ(depth, c.depth) << c.label;
  }
  EXPECT_TRUE(describeRenderPass({}).attachments.empty());
  EXPECT_TRUE(isDepthFormat(uint8_t(Format::kD32SFloatS8UInt)));
  EXPECT_TRUE(isDepthFormat(uint8_t(Format::kD16UNorm)));
  EXPECT_FALSE(isDepthFormat(uint8_t(Format::kBC6HSFloat)));
  EXPECT_FALSE(isDepthFormat(43u));
}
} // namespace
