/*
 * Creates and destroys the Vulkan objects behind images. createInternalResources sends each image
 * by its source type either to createRenderTargetResources here or to the texture loading methods,
 * which queue their texel copies for flushPendingUploads to record. Handles, memory and views live
 * in the columns of the image, where a null handle means that the object does not exist.
 * destroyInternalResources relies on that to take down partly created images, and hands images and
 * views to the deferred deletion queue instead of destroying them at once.
 */
#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesRenderPassVulkan.h"
#include "TesselRendererVulkanState.h"

#include <cinttypes>

namespace Tessel::Renderer::Resources
{
namespace
{
// Images in these pools get linear tiling at first, since the CPU cannot make sense of the texel
// order of an optimally tiled image.
bool isHostVisiblePoolType(uint8_t p_PoolType)
{
  using Memory::GpuMemoryUsage;
  return p_PoolType == uint8_t(GpuMemoryUsage::kStagingBuffers) || p_PoolType == uint8_t(GpuMemoryUsage::kReadBackBuffers) ||
         p_PoolType == uint8_t(GpuMemoryUsage::kStagingImages);
}

// Takes the view by reference and nulls it, so queueing the same column twice deletes the view
// only once.
void queueImageView(VkImageView& p_View)
{
  if (p_View != VK_NULL_HANDLE)
    Vulkan::queueDeferredDeletion(Vulkan::kDeferredImageView, reinterpret_cast<uint64_t>(p_View));
  p_View = VK_NULL_HANDLE;
}

// Returns a null handle when creation fails. Callers store the result directly, so a failed view
// simply reads as a missing one and is skipped on destruction.
VkImageView createView(Ref p_ImageRef, VkImage p_Image, VkImageViewType p_ViewType, VkFormat p_Format, VkImageAspectFlags p_Aspect,
                       uint32_t p_BaseMip, uint32_t p_MipCount, uint32_t p_BaseLayer, uint32_t p_LayerCount)
{
  VkImageViewCreateInfo info = {};
  info.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
  info.image = p_Image;
  info.viewType = p_ViewType;
  info.format = p_Format;
  info.components = {VK_COMPONENT_SWIZZLE_R, VK_COMPONENT_SWIZZLE_G, VK_COMPONENT_SWIZZLE_B, VK_COMPONENT_SWIZZLE_A};
  info.subresourceRange = {p_Aspect, p_BaseMip, p_MipCount, p_BaseLayer, p_LayerCount};
  VkImageView view = VK_NULL_HANDLE;
  if (!TESSELR_VK_CHECK(vkCreateImageView(Vulkan::device, &info, Vulkan::allocationCallbacks, &view)))
    return VK_NULL_HANDLE;
  DebuggingVulkan::countObjectCreated("(Vulkan) ImageView");
  DebuggingVulkan::setObjectName(DebuggingVulkan::handleValue(view), Foundation::Name(SOA_RES(Image, name, p_ImageRef)));
  return view;
}

// The main view covers the whole image, while the single views cover one mip level of one layer.
// Their types differ for arrays, where one layer is viewed as plain 2D.
struct RenderTargetShape
{
  VkImageType imageType;
  VkImageViewType mainViewType;
  VkImageViewType singleViewType;
  ImageType type;
};

// An image less than two texels high is 2D too: every program reads and writes its images as 2D,
// framebuffers take 2D views only, and a render target always gets views, which an image only
// copies use could not have; so a small back buffer's images one texel high stay 2D.
RenderTargetShape chooseShape(glm::uvec3 p_Dimensions, uint16_t p_Layers)
{
  // Depth alone decides: 1920 x 1080 x 1 with one layer is 2D, the same with 6 layers gets a 2D
  // array view plus 2D single views, and 64 x 64 x 32 is 3D. A depth of 0 also lands in the 3D
  // case, but the caller rejects it afterwards.
  if (p_Dimensions.z == 1u)
    return {VK_IMAGE_TYPE_2D, p_Layers == 1u ? VK_IMAGE_VIEW_TYPE_2D : VK_IMAGE_VIEW_TYPE_2D_ARRAY, VK_IMAGE_VIEW_TYPE_2D,
            p_Layers == 1u ? ImageType::k2D : ImageType::k2DArray};
  return {VK_IMAGE_TYPE_3D, VK_IMAGE_VIEW_TYPE_3D, VK_IMAGE_VIEW_TYPE_3D, ImageType::k3D};
}
} // namespace

void Image::createRenderTargetResources(Ref p_ImageRef)
{
  const uint8_t format = SOA(descFormat, p_ImageRef);
  const VkFormat vulkanFormat = toVulkanFormat(format);
  const uint16_t flags = SOA(descFlags, p_ImageRef);
  const glm::uvec3 dimensions = SOA(descDimensions, p_ImageRef);
  const uint16_t layers = SOA(descLayerCount, p_ImageRef);
  const uint32_t mips = SOA(descMipLevelCount, p_ImageRef);
  VkImageTiling tiling = isHostVisiblePoolType(SOA(descMemoryPoolType, p_ImageRef)) ? VK_IMAGE_TILING_LINEAR : VK_IMAGE_TILING_OPTIMAL;

  const bool dimensionsValid = dimensions.x >= 1u && dimensions.y >= 1u && dimensions.z >= 1u;
  {
    const glm::vec3 dimensions(SOA(descDimensions, p_ImageRef));
    TESSELR_ASSERT(dimensions.x >= 1.0f && dimensions.y >= 1.0f && dimensions.z >= 1.0f);
  }
  const RenderTargetShape shape = chooseShape(dimensions, layers);
  // Vulkan has no arrays of 3D images, so a volume must have exactly one layer.
  const bool layersValid = shape.imageType != VK_IMAGE_TYPE_3D || layers == 1u;
  if (shape.imageType == VK_IMAGE_TYPE_3D)
  {
    const uint16_t arrayLayerCount = layers;
    TESSELR_ASSERT(arrayLayerCount == 1u);
  }
  // Vulkan would be handed an invalid image: nothing is created.
  if (!dimensionsValid || !layersValid || layers == 0u || mips == 0u)
    return;

  VkFormatProperties properties = {};
  vkGetPhysicalDeviceFormatProperties(Vulkan::physicalDevice, vulkanFormat, &properties);
  const bool depth = isDepthFormat(format);
  VkImageUsageFlags usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
  // An attachment overrides the tiling derived from the memory pool: optimal is taken when the
  // format can be rendered to that way, and linear is the fallback.
  if ((flags & ImageFlags::kAttachment) != 0u)
  {
    const VkFormatFeatureFlags feature = depth ? VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT : VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT;
    if ((properties.optimalTilingFeatures & feature) != 0u)
      tiling = VK_IMAGE_TILING_OPTIMAL;
    else if ((properties.linearTilingFeatures & feature) != 0u)
      tiling = VK_IMAGE_TILING_LINEAR;
    else if (depth)
      TESSELR_ASSERT(false && "Depth/stencil format not supported");
    else
      TESSELR_ASSERT(false && "Color format not supported");
    usage |= depth ? VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT : VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
  }
  if ((flags & ImageFlags::kSampled) != 0u)
  {
    TESSELR_ASSERT((properties.optimalTilingFeatures & VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT) != 0u &&
                   "Image format does not support sampling");
    usage |= VK_IMAGE_USAGE_SAMPLED_BIT;
  }
  if ((flags & ImageFlags::kStorage) != 0u)
  {
    TESSELR_ASSERT((properties.optimalTilingFeatures & VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT) != 0u &&
                   "Image format does not support storing");
    usage |= VK_IMAGE_USAGE_STORAGE_BIT;
  }

  // The list names the formats in which the image may be viewed, itself first and its twin second.
  // An image with a storage flag and a linear format lists only itself, since sRGB formats
  // commonly lack storage support and a view inherits the usage of its image. Formats without a
  // twin keep a count of 0 and get neither the list nor the mutable flag.
  VkFormat viewFormats[2] = {vulkanFormat, VK_FORMAT_UNDEFINED};
  uint32_t viewFormatCount = 0u;
  if (isSrgbFormat(format))
  {
    viewFormats[1] = toVulkanFormat(toLinearFormat(format));
    viewFormatCount = 2u;
  }
  else if (isLinearFormat(format))
  {
    viewFormats[1] = toVulkanFormat(toSrgbFormat(format));
    viewFormatCount = (flags & ImageFlags::kStorage) != 0u ? 1u : 2u;
  }
  VkImageFormatListCreateInfoKHR formatList = {};
  formatList.sType = VK_STRUCTURE_TYPE_IMAGE_FORMAT_LIST_CREATE_INFO_KHR;
  formatList.viewFormatCount = viewFormatCount;
  formatList.pViewFormats = viewFormats;
  const VkImageCreateFlags createFlags = viewFormatCount > 0u ? VkImageCreateFlags(VK_IMAGE_CREATE_MUTABLE_FORMAT_BIT) : VkImageCreateFlags(0u);

  VkImageFormatProperties limits = {};
  // A refused combination is reported by the check and does not stop the creation below, which has
  // its own check.
  TESSELR_VK_CHECK(vkGetPhysicalDeviceImageFormatProperties(Vulkan::physicalDevice, vulkanFormat, shape.imageType, tiling, usage,
                                                            createFlags, &limits));

  VkImageCreateInfo createInfo = {};
  createInfo.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
  createInfo.pNext = viewFormatCount > 0u ? &formatList : nullptr;
  createInfo.flags = createFlags;
  createInfo.imageType = shape.imageType;
  createInfo.format = vulkanFormat;
  createInfo.extent = {dimensions.x, dimensions.y, dimensions.z};
  createInfo.mipLevels = mips;
  createInfo.arrayLayers = layers;
  createInfo.samples = VK_SAMPLE_COUNT_1_BIT;
  createInfo.tiling = tiling;
  createInfo.usage = usage;
  createInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  createInfo.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  // The handle goes straight into the column, so it is already there for destruction if a later
  // step returns early.
  VkImage& image = SOA(vkImage, p_ImageRef);
  if (!TESSELR_VK_CHECK(vkCreateImage(Vulkan::device, &createInfo, Vulkan::allocationCallbacks, &image)))
  {
    image = VK_NULL_HANDLE;
    return;
  }
  DebuggingVulkan::countObjectCreated("(Vulkan) Image");
  DebuggingVulkan::setObjectName(DebuggingVulkan::handleValue(image), Foundation::Name(SOA(name, p_ImageRef)));
  SOA(imageType, p_ImageRef) = uint8_t(shape.type);

  VkMemoryRequirements requirements;
  vkGetImageMemoryRequirements(Vulkan::device, image, &requirements);
  Vulkan::VulkanGpuMemoryAllocationInfo& memory = SOA(vulkanGpuMemoryAllocationInfo, p_ImageRef);
  memory = Vulkan::allocateGpuMemory(SOA(descMemoryPoolType, p_ImageRef), SOA(descMemoryPoolTag, p_ImageRef), requirements.size,
                                     uint32_t(requirements.alignment), requirements.memoryTypeBits);
  SOA(memorySizeInBytes, p_ImageRef) = uint32_t(requirements.size);
  if (memory.memory == VK_NULL_HANDLE)
  {
    // The image stays without memory and views: nothing may render into it or sample it.
    Logging::logMessage(Logging::kWarning, "No GPU memory for image '%s' (%u x %u x %u, %" PRIu64 " bytes)",
                        Internal::nameText(SOA(name, p_ImageRef)).c_str(), dimensions.x, dimensions.y, dimensions.z,
                        uint64_t(requirements.size));
    return;
  }
  TESSELR_VK_CHECK(vkBindImageMemory(Vulkan::device, image, memory.memory, memory.offset));

  // Depth formats are viewed through the depth aspect alone, even if they also carry stencil,
  // because a view used for sampling may name only one of the two.
  const VkImageAspectFlags aspect = depth ? VK_IMAGE_ASPECT_DEPTH_BIT : VK_IMAGE_ASPECT_COLOR_BIT;
  // Indexed as [layer][mip]. An image with 4 layers and 3 mips gets 12 views, and
  // singleViews[2][1] shows only mip 1 of layer 2. The entries start as null, so one whose view
  // fails stays null.
  Foundation::Vector<Foundation::Vector<VkImageView>>& singleViews = SOA(vkSubresourceImageViews, p_ImageRef);
  singleViews.assign(layers, Foundation::Vector<VkImageView>(mips, VK_NULL_HANDLE));
  for (uint32_t layer = 0u; layer < layers; ++layer)
    for (uint32_t mip = 0u; mip < mips; ++mip)
      singleViews[layer][mip] = createView(p_ImageRef, image, shape.singleViewType, vulkanFormat, aspect, mip, 1u, layer, 1u);

  // Only a linear image has a row layout that the CPU can work with. The driver may pad its rows,
  // so the pitch has to be asked for and cannot be computed from the width.
  if (tiling == VK_IMAGE_TILING_LINEAR)
  {
    const VkImageSubresource subresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 0u};
    VkSubresourceLayout layout = {};
    vkGetImageSubresourceLayout(Vulkan::device, image, &subresource, &layout);
    SOA(rowPitchInBytes, p_ImageRef) = uint32_t(layout.rowPitch);
  }

  SOA(vkImageView, p_ImageRef) = createView(p_ImageRef, image, shape.mainViewType, vulkanFormat, aspect, 0u, mips, 0u, layers);
  // The views in the linear and in the sRGB twin of the format.
  if (isSrgbFormat(format))
  {
    SOA(vulkanImageViewLinear, p_ImageRef) =
        createView(p_ImageRef, image, shape.mainViewType, toVulkanFormat(toLinearFormat(format)), aspect, 0u, mips, 0u, layers);
    SOA(vulkanImageViewSrgb, p_ImageRef) = createView(p_ImageRef, image, shape.mainViewType, vulkanFormat, aspect, 0u, mips, 0u, layers);
  }
  else if (isLinearFormat(format))
  {
    SOA(vulkanImageViewLinear, p_ImageRef) = createView(p_ImageRef, image, shape.mainViewType, vulkanFormat, aspect, 0u, mips, 0u, layers);
    // Matches the view format list above: a storage image does not list the sRGB twin, so no such
    // view may be created and the column is left alone.
    if ((flags & ImageFlags::kStorage) == 0u)
      SOA(vulkanImageViewSrgb, p_ImageRef) =
          createView(p_ImageRef, image, shape.mainViewType, toVulkanFormat(toSrgbFormat(format)), aspect, 0u, mips, 0u, layers);
  }
}

// Images that already have their resources are skipped, so a list may mix new and existing ones.
void Image::createInternalResources(RefList& p_ImageRefs)
{
  TESSELR_PROFILE_SCOPE("Resources", "Image Create Resources (Vulkan)", 0x80FF00FF);
  for (const Ref imageRef : p_ImageRefs)
  {
    if (!checkInternalRef(imageRef))
      continue;
    if (!checkInternalResourcesNotCreated(imageRef))
      continue;
    Logging::logMessage(Logging::kDebug, "Creating internal resources for image '%s'", Internal::nameText(SOA(name, imageRef)).c_str());
    const ImageSourceType source = ImageSourceType(SOA(descSource, imageRef));
    if (source == ImageSourceType::kRenderTarget)
      createRenderTargetResources(imageRef);
    else if (source == ImageSourceType::kFile)
      loadTextureFile(imageRef);
    else if (source == ImageSourceType::kMemory)
      createTextureResources(imageRef, SOA(descData, imageRef), SOA(descDataSizeInBytes, imageRef));
    // A failed load leaves the view null, and then the global descriptor is not touched.
    if ((source == ImageSourceType::kFile || source == ImageSourceType::kMemory) && SOA(vkImageView, imageRef) != VK_NULL_HANDLE)
      updateGlobalImageDescriptor(imageRef);
    // Set whether or not Vulkan objects came out of it, so a failed image is not tried again until
    // it has been destroyed. The version grows each time, so a value remembered from before a
    // re-creation no longer matches.
    SOA(flags, imageRef) |= kInternalResourcesCreatedFlag;
    ++SOA(internalResourcesVersion, imageRef);
  }
}

void Image::destroyInternalResources(RefList& p_ImageRefs)
{
  for (const Ref imageRef : p_ImageRefs)
  {
    if (!checkInternalRef(imageRef) || !checkRef(imageRef))
      continue;
    // Teardown goes on whatever this check returns, because null handles are skipped below.
    checkInternalResourcesCreated(imageRef);
    Logging::logMessage(Logging::kDebug, "Destroying internal resources for image '%s'", Internal::nameText(SOA(name, imageRef)).c_str());
    const uint16_t flags = SOA(descFlags, imageRef);
    VkImage& vkImage = SOA(vkImage, imageRef);
    // An external image belongs to someone else, so neither it nor its memory is released here. A
    // null image has no memory to free either, since memory is allocated only after the image
    // exists.
    if ((flags & ImageFlags::kExternalImage) == 0u && vkImage != VK_NULL_HANDLE)
    {
      // Has to come first: an upload still waiting would otherwise be recorded against an image
      // that is already queued for deletion.
      Internal::removePendingImageUploads(vkImage);
      Vulkan::queueDeferredDeletion(Vulkan::kDeferredImage, reinterpret_cast<uint64_t>(vkImage));
      Vulkan::VulkanGpuMemoryAllocationInfo& allocation = SOA(vulkanGpuMemoryAllocationInfo, imageRef);
      Vulkan::freeGpuMemory(allocation);
      allocation = {};
    }
    Foundation::Vector<Foundation::Vector<VkImageView>>& singleViews = SOA(vkSubresourceImageViews, imageRef);
    // Views have their own ownership flag, independent of the image's. External views are only
    // forgotten below, not queued.
    if ((flags & ImageFlags::kExternalViews) == 0u)
    {
      for (Foundation::Vector<VkImageView>& layerViews : singleViews)
        for (VkImageView& view : layerViews)
          queueImageView(view);
      queueImageView(SOA(vkImageView, imageRef));
      queueImageView(SOA(vulkanImageViewLinear, imageRef));
      queueImageView(SOA(vulkanImageViewSrgb, imageRef));
    }
    vkImage = VK_NULL_HANDLE;
    // Swapping with an empty vector gives the heap memory back, which clearing alone need not do.
    Foundation::Vector<Foundation::Vector<VkImageView>>().swap(singleViews);
    SOA(vulkanImageViewSrgb, imageRef) = VK_NULL_HANDLE;
    SOA(vulkanImageViewLinear, imageRef) = VK_NULL_HANDLE;
    SOA(vkImageView, imageRef) = VK_NULL_HANDLE;
    // Comes after the view columns have been nulled, so the update already sees an image without a
    // view.
    updateGlobalImageDescriptor(imageRef);
    SOA(flags, imageRef) &= static_cast<uint8_t>(~kInternalResourcesCreatedFlag);
  }
}

// The current command buffer must be recording and outside a render pass. Images loaded since the
// last flush hold no texels until these commands have run.
void Image::flushPendingUploads()
{
  Internal::recordPendingImageUploads(Vulkan::getCurrentCommandBuffer());
}
} // namespace Tessel::Renderer::Resources
