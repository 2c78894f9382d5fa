// Shared pieces of the post-processing compute passes: image creation, bindings, dispatches with
// their per-instance blocks, the dynamic resolution's view block, barriers and the release of a
// pass's resources.

#include "TesselRendererRenderPassPostProcessCompute.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererComputeCommandDispatcher.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererRenderPassImageBarrier.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVulkanState.h"

#include <glm/common.hpp>

#include <cstring>

namespace Tessel::Renderer::RenderPasses::PostProcess
{
using Resources::Buffer;
using Resources::ComputeCommand;
using Resources::Image;
using Resources::Ref;

// Takes a slot and fills in the description; the GPU object is not made here, so the caller still
// has to create it. When no slot can be had, the invalid Ref is handed back untouched and the
// caller must test for it.
Ref createImage(const char* p_Name, glm::uvec3 p_Dimensions, uint8_t p_Format, uint16_t p_Usage, uint8_t p_MipLevels)
{
  const Ref image = Image::createResource(Foundation::Name(p_Name));
  if (!image.isValid())
    return image;
  SOA_RES(Image, descFlags, image) = p_Usage;
  SOA_RES(Image, descMemoryPoolTag, image) = kMemoryCategoryResolutionDependent;
  // Sizes derived by halving can reach zero, and Vulkan refuses an image with a zero extent: 0 x 3
  // x 1 becomes 1 x 3 x 1.
  SOA_RES(Image, descDimensions, image) = glm::max(p_Dimensions, glm::uvec3(1u));
  SOA_RES(Image, descSource, image) = kImageSourceRenderTarget;
  SOA_RES(Image, descFormat, image) = p_Format;
  SOA_RES(Image, descMipLevelCount, image) = p_MipLevels;
  return image;
}

// Looks the program up by the hash of its name. An unknown name gives an invalid Ref rather than
// an error, so the caller has to cope with that.
Ref findProgram(const char* p_Name)
{
  const auto program = Resources::GpuProgram::ms_NameResourceMap.find(Foundation::Name(p_Name).m_Hash);
  return program != Resources::GpuProgram::ms_NameResourceMap.end() ? program->second : Ref();
}

// A missing image trips the assert where asserts are enabled; otherwise the binding is left unset,
// as it is for a dead command.
void bindImage(Ref p_CommandRef, const char* p_BindingName, Ref p_ImageRef, uint8_t p_Sampler, uint8_t p_ViewFlags,
               uint8_t p_MipLevel)
{
  TESSELR_ASSERT(p_ImageRef.isValid());
  if (p_ImageRef.isValid() && ComputeCommand::isAlive(p_CommandRef))
    ComputeCommand::setImage(p_CommandRef, Foundation::Name(p_BindingName), p_ImageRef, p_Sampler, p_ViewFlags, 0u, p_MipLevel);
}

void bindBuffer(Ref p_CommandRef, const char* p_BindingName, Ref p_BufferRef, uint8_t p_UniformSlot, uint32_t p_Range)
{
  TESSELR_ASSERT(p_BufferRef.isValid());
  if (p_BufferRef.isValid() && ComputeCommand::isAlive(p_CommandRef))
    ComputeCommand::setBuffer(p_CommandRef, Foundation::Name(p_BindingName), p_BufferRef, p_UniformSlot, p_Range, 0u);
}

void setGroupCount(Ref p_CommandRef, const glm::uvec3& p_GroupCount)
{
  if (ComputeCommand::isAlive(p_CommandRef))
    SOA_RES(ComputeCommand, descDispatchSize, p_CommandRef) = p_GroupCount;
}

// Points the command's second dynamic offset at the "DynamicRes" block of the first frustum in the
// set. It has to run before the command is dispatched. An empty or unknown set leaves the earlier
// offset in place.
void showDynamicResolutionView(Ref p_CommandRef, uint8_t p_FrustumSetIndex)
{
  static const Foundation::Name s_DynamicResName("DynamicRes");
  if (!ComputeCommand::isAlive(p_CommandRef) || p_FrustumSetIndex >= System::ms_FrustumSets.size() ||
      System::ms_FrustumSets[p_FrustumSetIndex].frustumCount == 0u)
    return;
  const uint16_t viewKey = System::ms_FrustumSets[p_FrustumSetIndex].frustumIndices[0];
  const uint32_t offset = UniformManager::getPerViewOffset(s_DynamicResName.m_Hash, viewKey);
  const Foundation::Vector<uint8_t>& slots = SOA_RES(ComputeCommand, dynamicOffsetIndices, p_CommandRef);
  Foundation::Vector<uint32_t>& offsets = SOA_RES(ComputeCommand, dynamicOffsets, p_CommandRef);
  // Entries of the slot list are positions in the offset list, not offsets: with slots {none, 0}
  // the view's offset goes to offsets[0]. Entry 1 belongs to the view block, entry 0 to the
  // per-instance block that dispatch() fills.
  if (slots.size() > 1u && slots[1] != Resources::kNoDynamicOffsetSlot && slots[1] < offsets.size() &&
      offset != UniformManager::kInvalidOffset)
    offsets[slots[1]] = offset;
}

// An empty list counts as alive. A Ref of a type other than image, buffer or compute command makes
// the result false, because no pool is asked about it.
bool allAlive(const Resources::RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    bool alive = false;
    if (ref.d.typeId == Resources::ResourceType::kImage)
      alive = Image::isAlive(ref);
    else if (ref.d.typeId == Resources::ResourceType::kBuffer)
      alive = Buffer::isAlive(ref);
    else if (ref.d.typeId == Resources::ResourceType::kComputeCommand)
      alive = ComputeCommand::isAlive(ref);
    if (!ref.isValid() || !alive)
      return false;
  }
  return true;
}

// Returns true once the dispatch is recorded, false for a dead command or when the per-instance
// memory has run out. With a null block the command is dispatched with the offsets it already
// holds.
bool dispatch(uint16_t p_CommandBufferIndex, Ref p_CommandRef, const void* p_Block, uint32_t p_BlockSize, const char* p_PassName)
{
  if (!ComputeCommand::isAlive(p_CommandRef))
    return false;
  const Foundation::Vector<uint8_t>& slots = SOA_RES(ComputeCommand, dynamicOffsetIndices, p_CommandRef);
  Foundation::Vector<uint32_t>& offsets = SOA_RES(ComputeCommand, dynamicOffsets, p_CommandRef);
  // A command without a per-instance slot skips the upload but is still dispatched below.
  if (p_Block != nullptr && !slots.empty() && slots[0] != Resources::kNoDynamicOffsetSlot && slots[0] < offsets.size())
  {
    // The allocation is 256 bytes whatever the block's size, so p_BlockSize must not exceed that.
    const uint32_t offset = UniformManager::allocatePerInstanceMemory(256u);
    if (offset == UniformManager::kInvalidOffset)
    {
      // Shared by every caller, so one message is logged per frame, naming the first pass that ran
      // out. The start value keeps frame 0 from looking as if it were reported already.
      static uint32_t s_LastReportedFrame = 0xFFFFFFFFu;
      if (s_LastReportedFrame != System::ms_FrameCounter)
      {
        s_LastReportedFrame = System::ms_FrameCounter;
        Logging::logMessage(Logging::kError, "Render pass '%s': the frame's per-instance memory is used up, its dispatches "
                            "are left out...", p_PassName);
      }
      // Dispatching anyway would make the program read the block at a stale offset.
      return false;
    }
    offsets[slots[0]] = offset;
    if (UniformManager::ms_GpuPerInstanceMemory != nullptr)
      memcpy(UniformManager::ms_GpuPerInstanceMemory + offset, p_Block, p_BlockSize);
  }
  Internal::g_DispatchComputeCommand(p_CommandBufferIndex, p_CommandRef);
  return true;
}

// A p_MipCount of zero selects the full mip count and all layers, and goes with a p_BaseMip of 0,
// since the count is not reduced by the base. Any other count covers those mips of layer 0.
void imageBarrier(VkCommandBuffer p_CommandBuffer, Ref p_ImageRef, VkImageLayout p_OldLayout, VkImageLayout p_NewLayout,
                  VkPipelineStageFlags p_SourceStages, VkPipelineStageFlags p_TargetStages, uint32_t p_BaseMip, uint32_t p_MipCount)
{
  if (!Image::isAlive(p_ImageRef))
    return;
  const uint32_t mips = p_MipCount != 0u ? p_MipCount : SOA_RES(Image, descMipLevelCount, p_ImageRef);
  const uint32_t layers = p_MipCount != 0u ? 1u : SOA_RES(Image, descLayerCount, p_ImageRef);
  recordPassImageBarrier(p_CommandBuffer, p_ImageRef, p_OldLayout, p_NewLayout, p_SourceStages, p_TargetStages, p_BaseMip, mips,
                         0u, layers);
}

// Leaves each mip of layer 0 black and readable by shaders. True means the clear was recorded;
// false means there was no command buffer or no GPU image, so a caller can try again.
bool clearSwitchedOffResult(Ref p_ImageRef)
{
  const VkCommandBuffer commandBuffer = CommandBufferManagerVulkan::getCommandBuffer(System::ms_CurrentPrimaryCommandBufferIndex);
  if (commandBuffer == VK_NULL_HANDLE || !Image::isAlive(p_ImageRef) || !Image::areInternalResourcesCreated(p_ImageRef))
    return false;
  const uint32_t mips = SOA_RES(Image, descMipLevelCount, p_ImageRef);
  // The undefined old layout drops the contents, which the clear overwrites anyway, and so works
  // whatever layout the image was in.
  recordPassImageBarrier(commandBuffer, p_ImageRef, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                         VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, mips, 0u, 1u);
  const VkClearColorValue black = {{0.0f, 0.0f, 0.0f, 0.0f}};
  const VkImageSubresourceRange range = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, mips, 0u, 1u};
  vkCmdClearColorImage(commandBuffer, SOA_RES(Image, vkImage, p_ImageRef), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &black, 1u, &range);
  // The clear ran in the transfer layout; readers in fragment and compute shaders wait for it
  // here.
  recordPassImageBarrier(commandBuffer, p_ImageRef, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                         VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                         0u, mips, 0u, 1u);
  return true;
}

namespace Internal
{
// dispatch() goes through this pointer, so the recording function can be exchanged without
// touching the passes.
ComputeCommandDispatch g_DispatchComputeCommand = &ComputeCommandDispatcher::dispatchComputeCommand;
} // namespace Internal

namespace
{
// Keeps the order and drops invalid, dead and incompatible Refs. Duplicates stay in, so a list
// given to the release functions must name each Ref once.
template <typename Pool>
Resources::RefList liveOf(const Resources::RefList& p_Refs, bool p_WithObjects)
{
  Resources::RefList live;
  for (const Ref ref : p_Refs)
    if (ref.isValid() && Pool::isAlive(ref) && Pool::isCompatible(ref) &&
        (!p_WithObjects || Pool::areInternalResourcesCreated(ref)))
      live.push_back(ref);
  return live;
}
} // namespace

// Works in two rounds: GPU objects first, then slots. The second list is gathered without the
// object filter, so a command whose GPU objects were never created gives its slot back too.
void releaseComputeCommands(const Resources::RefList& p_Refs)
{
  Resources::RefList withObjects = liveOf<ComputeCommand>(p_Refs, true);
  if (!withObjects.empty())
    ComputeCommand::destroyInternalResources(withObjects);
  // The slot release gives back the command's bindings and dynamic offsets.
  for (const Ref ref : liveOf<ComputeCommand>(p_Refs, false))
    ComputeCommand::destroyResource(ref);
}

void releaseImages(const Resources::RefList& p_Refs)
{
  Resources::RefList withObjects = liveOf<Image>(p_Refs, true);
  if (!withObjects.empty())
    Image::destroyImages(withObjects);
  for (const Ref ref : liveOf<Image>(p_Refs, false))
  {
    // The slot may be reused after this, so a GPU image still attached to it would be lost.
    TESSELR_ASSERT(false == Image::areInternalResourcesCreated(ref));
    Image::destroyResource(ref);
  }
}

// Same two rounds as for images; a buffer that was described but never created goes straight to
// the slot release.
void releaseBuffers(const Resources::RefList& p_Refs)
{
  Resources::RefList withObjects = liveOf<Buffer>(p_Refs, true);
  if (!withObjects.empty())
    Buffer::destroyInternalResources(withObjects);
  for (const Ref ref : liveOf<Buffer>(p_Refs, false))
  {
    TESSELR_ASSERT(false == Buffer::areInternalResourcesCreated(ref));
    Buffer::destroyResource(ref);
  }
}
} // namespace Tessel::Renderer::RenderPasses::PostProcess
