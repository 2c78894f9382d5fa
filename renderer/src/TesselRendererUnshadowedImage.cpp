/*
 * Provides a small depth image, filled with the far plane, that can be sampled where a shadow map
 * array is expected but nothing casts shadows. The image is looked up by name, and created and
 * filled on the first call that finds none alive. The fill is recorded into a command buffer of
 * its own, and the caller waits for the GPU to finish it.
 */
#include "TesselRendererUnshadowedImage.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemory.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSystem.h"
#include "TesselRendererVulkanState.h"

namespace Tessel::Renderer::RenderPasses::Unshadowed
{
using Resources::Image;
using Resources::Ref;

// Needs a command buffer in the recording state and outside a render pass, since a clear of this
// kind is not allowed inside one. Does nothing for an image whose Vulkan objects don't exist yet.
void recordFarPlaneFill(VkCommandBuffer p_CommandBuffer, Ref p_ImageRef)
{
  if (p_CommandBuffer == VK_NULL_HANDLE || !Image::isAlive(p_ImageRef) || !Image::areInternalResourcesCreated(p_ImageRef))
    return;
  VkImageMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  barrier.srcAccessMask = 0u;
  barrier.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  // The undefined old layout lets the driver drop the old contents, whatever layout the image was
  // in. That costs nothing here, as the range covers every mip level and layer and all of it is
  // cleared next.
  barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  barrier.newLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = SOA_RES(Image, vkImage, p_ImageRef);
  barrier.subresourceRange = {VK_IMAGE_ASPECT_DEPTH_BIT, 0u, SOA_RES(Image, descMipLevelCount, p_ImageRef), 0u,
                              SOA_RES(Image, descLayerCount, p_ImageRef)};
  // Earlier reads of the image (last frame's lighting) finish before the fill.
  vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                       VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 0u, nullptr, 0u, nullptr, 1u, &barrier);
  // Depth 1 is the far end of the depth range, so no stored texel is nearer than a receiver. The
  // stencil value has no effect, because the range names the depth aspect alone.
  const VkClearDepthStencilValue farPlane = {1.0f, 0u};
  vkCmdClearDepthStencilImage(p_CommandBuffer, barrier.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &farPlane, 1u,
                              &barrier.subresourceRange);
  // Makes the cleared depth visible to later shader reads and leaves the image in the layout for
  // sampling.
  barrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  barrier.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
  barrier.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
  barrier.newLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
  vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT,
                       VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0u, 0u, nullptr, 0u,
                       nullptr, 1u, &barrier);
}

// Returns an invalid Ref while there is no Vulkan device, so a later call can still create the
// image.
Ref defaultShadowImage()
{
  const Foundation::Name name(kImageName);
  const auto found = Image::ms_NameResourceMap.find(name.m_Hash);
  if (found != Image::ms_NameResourceMap.end() && Image::isAlive(found->second))
    return found->second;
  if (System::ms_VulkanDevice == VK_NULL_HANDLE)
    return Ref();
  const Ref imageRef = Image::createResource(name);
  if (!imageRef.isValid())
    return imageRef;
  SOA_RES(Image, descQualityLevel, imageRef) = 0u;
  SOA_RES(Image, descMemoryPoolType, imageRef) = 1u; // images
  SOA_RES(Image, descMemoryPoolTag, imageRef) = uint8_t(Memory::GpuMemoryLifetime::kResolutionDependent);
  SOA_RES(Image, descSource, imageRef) = uint8_t(Resources::ImageSourceType::kRenderTarget);
  SOA_RES(Image, descFormat, imageRef) = uint8_t(Resources::ImageFormat::kD32SFloat);
  SOA_RES(Image, descFlags, imageRef) = Resources::ImageFlags::kAttachment | Resources::ImageFlags::kSampled;
  // Two texels a side and two layers: a side of one would make a 1D image and a single layer a
  // plain 2D view, neither of which array samplers may read.
  SOA_RES(Image, descDimensions, imageRef) = glm::uvec3(2u, 2u, 1u);
  SOA_RES(Image, descLayerCount, imageRef) = 2u;
  SOA_RES(Image, descMipLevelCount, imageRef) = 1u;
  Resources::RefList images(1u, imageRef);
  // The description has to be complete by now, as this call is given nothing but the Refs to
  // create from.
  Image::createInternalResources(images);

  const uint16_t entry = Vulkan::allocatePrimaryCommandBuffer(true);
  if (!Vulkan::beginPrimaryCommandBuffer(entry))
    return imageRef;
  recordFarPlaneFill(Vulkan::commandBuffers[entry].vkCommandBuffer, imageRef);
  Vulkan::endPrimaryCommandBuffer(entry);
  // Waiting comes before the release, since a command buffer must not be reused while the GPU may
  // still be executing it.
  Vulkan::submitAndWait(entry, true);
  Vulkan::releasePrimaryCommandBuffer(entry);
  return imageRef;
}
} // namespace Tessel::Renderer::RenderPasses::Unshadowed
