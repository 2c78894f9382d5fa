/*
 * Keeps the image pool's slots: it fills new ones with a default description, converts between
 * format numbers and Vulkan formats, and builds texture paths. The sRGB conversions rest on two
 * runs of the Format enum that lie a fixed distance apart. initializeImageType hands the streaming
 * system accessors for two image columns. Teardown has two steps: destroyImages releases the
 * internal resources of a list, and destroyResource, which expects them to be gone, then gives up
 * the handle.
 */
#include "TesselRendererResourcesImage.h"

#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererSettings.h"
#include "TesselRendererResourcesRenderPassVulkan.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererSystem.h"
#include "TesselRendererVulkanState.h"

namespace Tessel::Renderer::Resources
{
namespace
{
constexpr uint8_t kFirstLinearTwin = uint8_t(Format::kR8G8B8A8UNorm);
constexpr uint8_t kFirstSrgbTwin = uint8_t(Format::kR8G8B8A8Srgb);
// Twins pair up by position, so both runs must list their formats in the same order: with runs
// starting at 10 and 15 the distance is 5, and format 12 pairs with 17.
constexpr uint8_t kTwinDistance = kFirstSrgbTwin - kFirstLinearTwin;

uint32_t imageVersion(Ref p_ImageRef)
{
  return SOA_RES(Image, internalResourcesVersion, p_ImageRef);
}

uint8_t imageTypeOf(Ref p_ImageRef)
{
  return SOA_RES(Image, imageType, p_ImageRef);
}
} // namespace

VkFormat toVulkanFormat(uint8_t p_Format)
{
  return getVkFormat(Format(p_Format));
}

bool isLinearFormat(uint8_t p_Format)
{
  return p_Format >= kFirstLinearTwin && p_Format < kFirstSrgbTwin;
}

bool isSrgbFormat(uint8_t p_Format)
{
  return p_Format >= kFirstSrgbTwin && p_Format < kFirstSrgbTwin + kTwinDistance;
}

// A format without an sRGB twin is reported and kept: there is no twin to give.
uint8_t toSrgbFormat(uint8_t p_LinearFormat)
{
  TESSELR_ASSERT(isLinearFormat(p_LinearFormat));
  return isLinearFormat(p_LinearFormat) ? uint8_t(p_LinearFormat + kTwinDistance) : p_LinearFormat;
}

uint8_t toLinearFormat(uint8_t p_SrgbFormat)
{
  TESSELR_ASSERT(isSrgbFormat(p_SrgbFormat));
  // There is no fallback here: the distance is subtracted whatever the value, so the argument has
  // to be an sRGB format.
  return uint8_t(p_SrgbFormat - kTwinDistance);
}

uint8_t findImageFormat(VkFormat p_Format)
{
  // The first match wins. A miss also returns 0, the number of the first format tried, so the
  // result alone does not reveal it.
  for (uint8_t format = 0u; format < uint8_t(Format::kCount); ++format)
    if (getVkFormat(Format(format)) == p_Format)
      return format;
  TESSELR_ASSERT(false && "Failed to map format");
  return 0u;
}

void Image::initializeImageType()
{
  ms_DefaultResourceName = Foundation::Name(kDefaultImageName).m_Hash;
  StreamingSystem::ms_ResourceAccess.imageVersion = &imageVersion;
  StreamingSystem::ms_ResourceAccess.imageType = &imageTypeOf;
}

Ref Image::createResource(Foundation::Name p_Name, glm::uvec3 p_Dimensions, uint16_t p_ArrayLayerCount, uint8_t p_MipStrippingLevel)
{
  const Ref ref = ResourcePool::createResource(p_Name);
  if (!ref.isValid())
    return ref;
  SOA(descQualityLevel, ref) = 0u;
  SOA(descMemoryPoolType, ref) = uint8_t(Memory::GpuMemoryUsage::kImages);
  SOA(descMemoryPoolTag, ref) = uint8_t(Memory::GpuMemoryLifetime::kStatic);
  SOA(descSource, ref) = uint8_t(ImageSourceType::kExternal);
  SOA(descFormat, ref) = uint8_t(Format::kB8G8R8A8UNorm);
  SOA(descFlags, ref) = 0u;
  SOA(descFileName, ref).clear();
  SOA(descDirectory, ref) = "media/textures/";
  SOA(descData, ref) = nullptr;
  SOA(descDataSizeInBytes, ref) = 0u;
  SOA(descDimensions, ref) = p_Dimensions;
  SOA(descLayerCount, ref) = p_ArrayLayerCount;
  SOA(descMipLevelCount, ref) = 1u;
  SOA(descMipStrippingLevel, ref) = p_MipStrippingLevel;
  SOA(rowPitchInBytes, ref) = 0u;
  // A reused slot must not carry its previous image's registrations.
  SOA(streamingRegistrationCount, ref) = 0u;
  return ref;
}

void Image::destroyImages(RefList& p_ImageRefs)
{
  for (const Ref imageRef : p_ImageRefs)
  {
    // Handles skipped here only miss the warning; the whole list still goes to
    // destroyInternalResources.
    if (!checkRef(imageRef) || (SOA(descFlags, imageRef) & ImageFlags::kExternalImage) != 0u)
      continue;
    if (SOA(descMemoryPoolTag, imageRef) == uint8_t(Memory::GpuMemoryLifetime::kStatic) && !System::ms_ShutdownInProgress)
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

Foundation::String Image::getTextureFilePath(Ref p_ImageRef)
{
  Foundation::String path;
  // The parts are joined without separators, so each directory must end in a slash: "data/",
  // "media/textures/" and "a.png" give "data/media/textures/a.png".
  if ((SOA(descFlags, p_ImageRef) & ImageFlags::kAbsolutePath) == 0u)
    path = Settings::ms_WorkingDirectory;
  path += SOA(descDirectory, p_ImageRef);
  path += SOA(descFileName, p_ImageRef);
  return path;
}
} // namespace Tessel::Renderer::Resources
