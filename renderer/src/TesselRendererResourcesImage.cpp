#include "TesselRendererResourcesImage.h"

#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererVulkanState.h"

namespace Tessel::Renderer::Resources
{
namespace
{
void queueImageView(VkImageView& p_View)
{
  if (p_View != VK_NULL_HANDLE)
    Vulkan::queueDeferredDeletion(Vulkan::kDeferredImageView, reinterpret_cast<uint64_t>(p_View));
  p_View = VK_NULL_HANDLE;
}
} // namespace

void Image::createInternalResources(RefList& p_ImageRefs)
{
  markInternalResourcesCreated(p_ImageRefs);
}

void Image::destroyInternalResources(RefList& p_ImageRefs)
{
  for (const Ref imageRef : p_ImageRefs)
  {
    if (!checkInternalRef(imageRef) || !checkRef(imageRef))
      continue;
    TESSELR_ASSERT(areInternalResourcesCreated(imageRef) && "Internal resources not created");
    Logging::logMessage(Logging::kDebug, "Destroying internal resources for image '%s'",
                        Internal::nameText(SOA(name, imageRef)).c_str());
    queueImageView(SOA(vkImageView, imageRef));
    queueImageView(SOA(vkImageViewSecondary, imageRef));
    queueImageView(SOA(vkImageViewTertiary, imageRef));
    for (Foundation::Vector<VkImageView>& layerViews : SOA(vkSubresourceImageViews, imageRef))
      for (VkImageView& view : layerViews)
        queueImageView(view);
    SOA(vkSubresourceImageViews, imageRef).clear();
    VkImage& vkImage = SOA(vkImage, imageRef);
    if (vkImage != VK_NULL_HANDLE && (SOA(descFlags, imageRef) & ImageFlags::kNotOwned) == 0u)
      Vulkan::queueDeferredDeletion(Vulkan::kDeferredImage, reinterpret_cast<uint64_t>(vkImage));
    vkImage = VK_NULL_HANDLE;
    Vulkan::VulkanGpuMemoryAllocationInfo& allocation = SOA(vulkanGpuMemoryAllocationInfo, imageRef);
    Vulkan::freeGpuMemory(allocation);
    allocation = {};
    SOA(flags, imageRef) &= static_cast<uint8_t>(~kInternalResourcesCreatedFlag);
  }
}

void Image::releaseInternalResources(RefList& p_ImageRefs)
{
  for (const Ref imageRef : p_ImageRefs)
  {
    if (!checkRef(imageRef) || (SOA(descFlags, imageRef) & ImageFlags::kNotOwned) != 0u)
      continue;
    if (SOA(descMemoryPoolTag, imageRef) == uint8_t(Memory::GpuMemoryLifetime::kStatic))
      Logging::logMessage(Logging::kWarning, "Trying to free *static* image resource. Please check if this is "
                                             "actually intended or if it's a memory leak.");
  }
  destroyInternalResources(p_ImageRefs);
}

void Image::destroyResource(Ref p_ImageRef)
{
  TESSELR_ASSERT(false == areInternalResourcesCreated(p_ImageRef));
  destroyResourceCommon(p_ImageRef);
}
} // namespace Tessel::Renderer::Resources
