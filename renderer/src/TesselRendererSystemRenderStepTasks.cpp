/*
 * Supplies two built-in tasks that render steps can run: one fills the scene colour image with the
 * configured colour, the other copies that image to the screenshot image and to the acquired back
 * buffer. Both look their images up by name on every run and do nothing when the command buffer or
 * the scene colour image is not there. Each transfer is framed by beginTransfer and endTransfer,
 * so images are expected in the colour attachment layout between tasks and are left in it.
 * registerBuiltInRenderStepTasks makes the tasks known to the step execution.
 */
#include "TesselRendererSystemRenderStepExecution.h"

#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererVulkanState.h"

namespace Tessel::Renderer::System
{
// While this is false, blitSceneColorTask leaves the swap chain images alone; the copy to the
// screenshot image is still made.
bool ms_BackbufferTransferEnabled = false;

namespace
{
// Returns an invalid reference when the name is unknown, the reference is stale or the image has
// no Vulkan object yet, so callers need only one isValid test before they use the handle.
Resources::Ref findConfigImage(const char* p_Name)
{
  const auto it = Resources::Image::ms_NameResourceMap.find(Foundation::Name(p_Name).m_Hash);
  if (it == Resources::Image::ms_NameResourceMap.end() || !Resources::Image::checkRef(it->second) ||
      SOA_RES(Resources::Image, vkImage, it->second) == VK_NULL_HANDLE)
    return Resources::Ref();
  return it->second;
}

// The parts of a barrier that differ from one transfer to the next; the pipeline stages are passed
// separately because they belong to the command.
struct TransferTransition
{
  VkImage image;
  VkImageLayout oldLayout;
  VkImageLayout newLayout;
  VkAccessFlags srcAccess;
  VkAccessFlags dstAccess;
};

// Transitions of one colour image between its attachment layout and a transfer layout.
void recordTransferBarrier(VkCommandBuffer p_CommandBuffer, const TransferTransition& p_Transition,
                           VkPipelineStageFlags p_SourceStages, VkPipelineStageFlags p_TargetStages)
{
  VkImageMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  barrier.srcAccessMask = p_Transition.srcAccess;
  barrier.dstAccessMask = p_Transition.dstAccess;
  barrier.oldLayout = p_Transition.oldLayout;
  barrier.newLayout = p_Transition.newLayout;
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = p_Transition.image;
  // First mip level and first array layer only; any others the image has keep their layout.
  barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 1u, 0u, 1u};
  vkCmdPipelineBarrier(p_CommandBuffer, p_SourceStages, p_TargetStages, 0u, 0u, nullptr, 0u, nullptr, 1u, &barrier);
}

// Attachment layout -> transfer layout; the previous content is kept only when p_KeepContent.
void beginTransfer(VkCommandBuffer p_CommandBuffer, VkImage p_Image, VkImageLayout p_TransferLayout, bool p_KeepContent)
{
  // A transfer source is read and a transfer destination is written, so the layout alone decides
  // the access.
  const VkAccessFlags access =
      p_TransferLayout == VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL ? VK_ACCESS_TRANSFER_READ_BIT : VK_ACCESS_TRANSFER_WRITE_BIT;
  // Colour writes of earlier passes are waited for in both cases. Only the old layout differs:
  // undefined lets the driver discard the pixels.
  recordTransferBarrier(p_CommandBuffer,
                        {p_Image, p_KeepContent ? VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL : VK_IMAGE_LAYOUT_UNDEFINED,
                         p_TransferLayout, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, access},
                        VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
}

// Counterpart of beginTransfer and to be given the same transfer layout. The target access
// includes reads, so a pass that loads or blends with the image sees the finished transfer.
void endTransfer(VkCommandBuffer p_CommandBuffer, VkImage p_Image, VkImageLayout p_TransferLayout)
{
  const VkAccessFlags access =
      p_TransferLayout == VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL ? VK_ACCESS_TRANSFER_READ_BIT : VK_ACCESS_TRANSFER_WRITE_BIT;
  recordTransferBarrier(p_CommandBuffer,
                        {p_Image, p_TransferLayout, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, access,
                         VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT},
                        VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
}

// Stretches the full source over the full target with linear filtering: 1920x1080 into 1280x720
// shrinks both axes by 1.5. Both images must already be in their transfer layouts.
void recordBlit(VkCommandBuffer p_CommandBuffer, VkImage p_Source, const glm::uvec3& p_SourceSize, VkImage p_Target,
                const glm::uvec3& p_TargetSize)
{
  VkImageBlit region = {};
  // The first offset of each pair stays zero from the initialiser, so the regions start at the
  // origin.
  region.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 0u, 1u};
  region.srcOffsets[1] = {int32_t(p_SourceSize.x), int32_t(p_SourceSize.y), 1};
  region.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 0u, 1u};
  region.dstOffsets[1] = {int32_t(p_TargetSize.x), int32_t(p_TargetSize.y), 1};
  vkCmdBlitImage(p_CommandBuffer, p_Source, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, p_Target,
                 VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1u, &region, VK_FILTER_LINEAR);
}

// Only the target changes layout here. The source must already be a transfer source, so that one
// transition of it can serve several targets.
void blitInto(VkCommandBuffer p_CommandBuffer, VkImage p_Source, const glm::uvec3& p_SourceSize, VkImage p_Target,
              const glm::uvec3& p_TargetSize)
{
  // The whole target is overwritten: what it held before does not matter.
  beginTransfer(p_CommandBuffer, p_Target, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, false);
  recordBlit(p_CommandBuffer, p_Source, p_SourceSize, p_Target, p_TargetSize);
  endTransfer(p_CommandBuffer, p_Target, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
}

// A headless surface shows nothing, so what its images hold is never seen: such an image is only
// brought into the layout the frame's end presents it from. The scaling copy into it would be
// the largest single cost of a headless frame at a small back buffer (the window keeps its
// configured size, which the debug UI lays its windows out in).
bool isShownOnDisplay(const SwapchainEntry& p_Entry)
{
  // A window handle outside the list counts as not shown, which also keeps the lookup in range.
  return p_Entry.windowHandle < ms_VulkanWindows.size() && ms_VulkanWindows[p_Entry.windowHandle].surfaceFromWindowSystem;
}

// Leaves the image in the same layout as blitInto does, so the end of the frame finds the same
// state on either path. Its old content is discarded.
void prepareUnshownImage(VkCommandBuffer p_CommandBuffer, VkImage p_Image)
{
  recordTransferBarrier(p_CommandBuffer,
                        {p_Image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0u,
                         VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT},
                        VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
}

void clearSceneColorTask(float, uint8_t)
{
  const VkCommandBuffer commandBuffer = Vulkan::getCurrentCommandBuffer();
  const Resources::Ref sceneColor = findConfigImage(kSceneColorImageName);
  if (commandBuffer == VK_NULL_HANDLE || !sceneColor.isValid())
    return;
  const VkImage image = SOA_RES(Resources::Image, vkImage, sceneColor);
  // Read on each run, so a changed configuration document takes effect at the next clear.
  const glm::vec4 colour = getConfiguredClearColor();
  VkClearColorValue value = {};
  value.float32[0] = colour.r;
  value.float32[1] = colour.g;
  value.float32[2] = colour.b;
  value.float32[3] = colour.a;
  const VkImageSubresourceRange range = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 1u, 0u, 1u};
  // The clear overwrites the whole level, so the previous content need not be kept.
  beginTransfer(commandBuffer, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, false);
  vkCmdClearColorImage(commandBuffer, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &value, 1u, &range);
  endTransfer(commandBuffer, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
}

void blitSceneColorTask(float, uint8_t)
{
  const VkCommandBuffer commandBuffer = Vulkan::getCurrentCommandBuffer();
  const Resources::Ref sceneColor = findConfigImage(kSceneColorImageName);
  if (commandBuffer == VK_NULL_HANDLE || !sceneColor.isValid())
    return;
  const VkImage source = SOA_RES(Resources::Image, vkImage, sceneColor);
  const glm::uvec3 sourceSize = SOA_RES(Resources::Image, descDimensions, sceneColor);
  // The content has to be kept here, as it is what gets copied. The transition is made once,
  // before all the copies.
  beginTransfer(commandBuffer, source, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, true);

  // The screenshot image is optional; without it only the back buffer copy remains.
  const Resources::Ref screenshots = findConfigImage(kScreenshotImageName);
  if (screenshots.isValid())
    blitInto(commandBuffer, source, sourceSize, SOA_RES(Resources::Image, vkImage, screenshots),
             SOA_RES(Resources::Image, descDimensions, screenshots));

  // Only an image acquired this frame may be written; the frame's end presents it.
  const uint32_t mainName = Foundation::Name(kBackbufferSwapchainName).m_Hash;
  for (const SwapchainEntry& entry : ms_VulkanSwapchains)
  {
    // Skips swap chains with another name, those with no image acquired this frame, and an image
    // index beyond the list.
    if (!ms_BackbufferTransferEnabled || entry.name != mainName || !entry.acquired ||
        entry.currentImageIndex >= entry.images.size())
      continue;
    if (isShownOnDisplay(entry))
      blitInto(commandBuffer, source, sourceSize, entry.images[entry.currentImageIndex],
               glm::uvec3(entry.extent.width, entry.extent.height, 1u));
    else
      prepareUnshownImage(commandBuffer, entry.images[entry.currentImageIndex]);
  }
  // Runs even if no target was written, because the transition at the start was made regardless;
  // steps that follow expect the attachment layout again.
  endTransfer(commandBuffer, source, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
}

struct BuiltInTask
{
  const char* name;
  TaskFunction function;
};
constexpr BuiltInTask kBuiltInTasks[] = {
    {"ClearSceneColor", &clearSceneColorTask},
    {"BlitSceneColor", &blitSceneColorTask},
};

// Compares name hashes, so two names with an equal hash would count as the same task.
bool isTaskRegistered(uint32_t p_NameHash)
{
  for (const TaskEntry& task : ms_Tasks)
    if (task.name == p_NameHash)
      return true;
  return false;
}
} // namespace

// Starts from opaque black and replaces only the components that the configuration gives as
// numbers. An array of 0.2 and 0.4 yields (0.2, 0.4, 0, 1).
glm::vec4 getConfiguredClearColor()
{
  glm::vec4 colour(0.0f, 0.0f, 0.0f, 1.0f);
  const Foundation::JsonDocument& document = ms_RendererConfigDocument;
  // FindMember may only be called on an object, so a document that is empty or of another kind has
  // to be turned away first.
  if (!document.IsObject())
    return colour;
  const auto member = document.FindMember("clearColor");
  if (member == document.MemberEnd() || !member->value.IsArray())
    return colour;
  const auto& values = member->value;
  // Values after the fourth are ignored, and an entry that is not a number leaves its default in
  // place without shifting the others.
  for (rapidjson::SizeType i = 0u; i < values.Size() && i < 4u; ++i)
    if (values[i].IsNumber())
      colour[int(i)] = values[i].GetFloat();
  return colour;
}

// May be called repeatedly: a name already in ms_Tasks is left as it is, so a task registered
// earlier under a built-in name takes precedence.
void registerBuiltInRenderStepTasks()
{
  for (const BuiltInTask& task : kBuiltInTasks)
    if (!isTaskRegistered(Foundation::Name(task.name).m_Hash))
      registerRenderStepTask(task.name, task.function);
}
} // namespace Tessel::Renderer::System
