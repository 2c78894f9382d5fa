/*
 * Turns texture files and in-memory texture data into sampled Vulkan images. The data is parsed
 * and handed to one of three upload methods, which fill the image's description columns, copy the
 * texels into a mapped staging buffer and build the copy regions. createUploadedImage then makes
 * the image, its memory and its view, and queues the copy in Image::ms_PendingImageUploads. The
 * texels reach the image only through recordPendingImageUploads, so that call has to be recorded
 * before the first use in a shader. An image destroyed before then must leave the queue through
 * removePendingImageUploads.
 */
#include "TesselRendererDebuggingVulkan.h"
#include "TesselFoundationWholeFile.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStreamingHooks.h"
#include "TesselRendererVulkanState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Tessel::Renderer::Resources
{
namespace
{
using Textures::Texture;

// Serves failed, recorded and cancelled uploads alike. The buffer's destruction is deferred
// because a command buffer that has just recorded the copy still refers to it until the GPU has
// run it.
void releaseStaging(const PendingImageUpload& p_Upload)
{
  Vulkan::queueDeferredDeletion(Vulkan::kDeferredBuffer, reinterpret_cast<uint64_t>(p_Upload.stagingBuffer));
  Vulkan::freeGpuMemory(p_Upload.stagingAllocation);
}

// The image's format from the texture's, switched to its twin when the flags ask for it.
VkFormat resolveFormat(Ref p_ImageRef, VkFormat p_Format)
{
  uint8_t format = findImageFormat(p_Format);
  const uint16_t flags = SOA_RES(Image, descFlags, p_ImageRef);
  VkFormat result = p_Format;
  // A flag acts only on a format of the opposite kind: kForceSrgb turns an RGBA8 UNORM format into
  // its sRGB twin, while a format that is neither linear nor sRGB passes through, and the caller's
  // VkFormat is returned untouched.
  if ((flags & ImageFlags::kForceSrgb) != 0u && isLinearFormat(format))
  {
    format = toSrgbFormat(format);
    result = toVulkanFormat(format);
  }
  else if ((flags & ImageFlags::kForceLinear) != 0u && isSrgbFormat(format))
  {
    format = toLinearFormat(format);
    result = toVulkanFormat(format);
  }
  // Written after the switch, so the column names the format that the image and its view are
  // created with.
  SOA_RES(Image, descFormat, p_ImageRef) = format;
  return result;
}

// A plain pair without a destructor. After createStagingBuffer succeeds, createUploadedImage takes
// it over and either passes it on to the queued upload or releases it.
struct StagingBuffer
{
  VkBuffer buffer = VK_NULL_HANDLE;
  Vulkan::VulkanGpuMemoryAllocationInfo allocation;
};

// Success means the buffer is bound and mapped, so callers may copy into mappedData at once. On
// failure whatever was created has been given back and the caller only has to return.
bool createStagingBuffer(uint32_t p_Size, StagingBuffer& p_Staging)
{
  VkBufferCreateInfo info = {};
  info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
  // Vulkan forbids a buffer of zero bytes, so sizes 0 to 3 become 4, while 10 stays 10.
  info.size = std::max(p_Size, 4u);
  info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  if (!TESSELR_VK_CHECK(vkCreateBuffer(Vulkan::device, &info, Vulkan::allocationCallbacks, &p_Staging.buffer)))
    return false;
  DebuggingVulkan::countObjectCreated("(Vulkan) Buffer");
  VkMemoryRequirements requirements;
  vkGetBufferMemoryRequirements(Vulkan::device, p_Staging.buffer, &requirements);
  // The allocation follows the driver's requirements, whose size can be larger than the size asked
  // for above.
  p_Staging.allocation = Vulkan::allocateGpuMemory(uint8_t(Memory::GpuMemoryUsage::kStagingBuffers),
                                                   uint8_t(Memory::GpuMemoryLifetime::kDynamic), requirements.size,
                                                   uint32_t(requirements.alignment), requirements.memoryTypeBits);
  // Memory that is not mapped counts as a failure too, because the upload methods write through
  // the pointer without testing it.
  if (p_Staging.allocation.memory == VK_NULL_HANDLE || p_Staging.allocation.mappedData == nullptr ||
      !TESSELR_VK_CHECK(vkBindBufferMemory(Vulkan::device, p_Staging.buffer, p_Staging.allocation.memory, p_Staging.allocation.offset)))
  {
    Vulkan::queueDeferredDeletion(Vulkan::kDeferredBuffer, reinterpret_cast<uint64_t>(p_Staging.buffer));
    if (p_Staging.allocation.memory != VK_NULL_HANDLE)
      Vulkan::freeGpuMemory(p_Staging.allocation);
    return false;
  }
  return true;
}

// Holds what differs between the 2D, 3D and cube paths. A cube is a 2D image with the
// cube-compatible flag whose faces are array layers, so a complete cube has 6 layers, while the 2D
// and 3D paths pass 1.
struct UploadShape
{
  VkImageType imageType;
  VkImageCreateFlags flags;
  VkExtent3D extent;
  // Counts the levels the image really gets, which for a 2D texture is what remains after
  // stripping.
  uint32_t mipLevels;
  uint32_t layers;
  VkImageViewType viewType;
  ImageType type;
};

// Image, memory, queued upload and view: the steps every upload path shares. On failure the
// staging buffer is released and the image keeps no view.
void createUploadedImage(Ref p_ImageRef, VkFormat p_Format, const UploadShape& p_Shape, const StagingBuffer& p_Staging,
                         Foundation::Vector<VkBufferImageCopy>& p_Regions)
{
  VkFormatProperties properties = {};
  vkGetPhysicalDeviceFormatProperties(Vulkan::physicalDevice, p_Format, &properties);
  TESSELR_ASSERT((properties.optimalTilingFeatures & VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT) > 0u &&
                 "Format does not support optimal tiling");
  // Filled before anything can fail, so that the failure paths below can hand the staging buffer
  // to releaseStaging.
  PendingImageUpload upload;
  upload.stagingAllocation = p_Staging.allocation;
  upload.stagingBuffer = p_Staging.buffer;
  // Repeats the asserted condition as a value, which sends an unsupported format down the failure
  // path instead of into vkCreateImage.
  const bool sampleable = (properties.optimalTilingFeatures & VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT) != 0u;

  VkImageCreateInfo info = {};
  info.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
  info.flags = p_Shape.flags;
  info.imageType = p_Shape.imageType;
  info.format = p_Format;
  info.extent = p_Shape.extent;
  info.mipLevels = p_Shape.mipLevels;
  info.arrayLayers = p_Shape.layers;
  info.samples = VK_SAMPLE_COUNT_1_BIT;
  info.tiling = VK_IMAGE_TILING_OPTIMAL;
  // These are the only two uses allowed: the image can receive the copy and be sampled, but cannot
  // be rendered into or copied from.
  info.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  // A reference into the column, so vkCreateImage writes the handle in place. It is reset on
  // failure because the output of a failed call must not be taken for an image.
  VkImage& image = SOA_RES(Image, vkImage, p_ImageRef);
  if (!sampleable || !TESSELR_VK_CHECK(vkCreateImage(Vulkan::device, &info, Vulkan::allocationCallbacks, &image)))
  {
    image = VK_NULL_HANDLE;
    releaseStaging(upload);
    return;
  }
  DebuggingVulkan::countObjectCreated("(Vulkan) Image");
  const Foundation::Name name(SOA_RES(Image, name, p_ImageRef));
  DebuggingVulkan::setObjectName(DebuggingVulkan::handleValue(image), name);

  VkMemoryRequirements requirements;
  vkGetImageMemoryRequirements(Vulkan::device, image, &requirements);
  Vulkan::VulkanGpuMemoryAllocationInfo& memory = SOA_RES(Image, vulkanGpuMemoryAllocationInfo, p_ImageRef);
  memory = Vulkan::allocateGpuMemory(SOA_RES(Image, descMemoryPoolType, p_ImageRef), SOA_RES(Image, descMemoryPoolTag, p_ImageRef),
                                     requirements.size, uint32_t(requirements.alignment), requirements.memoryTypeBits);
  SOA_RES(Image, memorySizeInBytes, p_ImageRef) = uint32_t(requirements.size);
  // On this path the image handle stays in its column without a view.
  // Image::destroyInternalResources finds it there and queues it for deletion.
  if (memory.memory == VK_NULL_HANDLE || !TESSELR_VK_CHECK(vkBindImageMemory(Vulkan::device, image, memory.memory, memory.offset)))
  {
    // An image without memory must never be copied into or sampled.
    releaseStaging(upload);
    return;
  }

  upload.image = image;
  upload.copyRegions = p_Regions;
  upload.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, p_Shape.mipLevels, 0u, p_Shape.layers};
  // From here on the queue owns the staging buffer. The upload is queued before the view is made,
  // so a failed view leaves the copy pending and only the view column null.
  Image::ms_PendingImageUploads.push_back(upload);

  VkImageViewCreateInfo viewInfo = {};
  viewInfo.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
  viewInfo.image = image;
  viewInfo.viewType = p_Shape.viewType;
  viewInfo.format = p_Format;
  viewInfo.components = {VK_COMPONENT_SWIZZLE_R, VK_COMPONENT_SWIZZLE_G, VK_COMPONENT_SWIZZLE_B, VK_COMPONENT_SWIZZLE_A};
  viewInfo.subresourceRange = upload.subresourceRange;
  VkImageView& view = SOA_RES(Image, vkImageView, p_ImageRef);
  if (TESSELR_VK_CHECK(vkCreateImageView(Vulkan::device, &viewInfo, Vulkan::allocationCallbacks, &view)))
  {
    DebuggingVulkan::countObjectCreated("(Vulkan) ImageView");
    DebuggingVulkan::setObjectName(DebuggingVulkan::handleValue(view), name);
  }
  else
  {
    view = VK_NULL_HANDLE;
  }
  SOA_RES(Image, imageType, p_ImageRef) = uint8_t(p_Shape.type);
}

// Describes one mip level of one layer, starting at the image origin. bufferRowLength and
// bufferImageHeight stay 0, which tells Vulkan that the texels in the buffer are tightly packed
// according to the extent.
VkBufferImageCopy makeRegion(VkDeviceSize p_Offset, uint32_t p_Mip, uint32_t p_Layer, glm::uvec3 p_Extent)
{
  VkBufferImageCopy region = {};
  region.bufferOffset = p_Offset;
  region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, p_Mip, p_Layer, 1u};
  region.imageExtent = {p_Extent.x, p_Extent.y, p_Extent.z};
  return region;
}
} // namespace

void Image::loadTextureFile(Ref p_ImageRef)
{
  const Foundation::String path = getTextureFilePath(p_ImageRef);
  std::vector<uint8_t> bytes;
  // Texture sizes are 32-bit throughout the image columns.
  const ::Tessel::Foundation::WholeFile file = ::Tessel::Foundation::readWholeFile(path.c_str(), 0xFFFFFFFFu, bytes);
  if (!file.read())
  {
    Logging::logMessage(Logging::kWarning, "Failed to load texture '%s' from file: %s", path.c_str(), file.reason.c_str());
    return;
  }
  // The bytes live only until this method returns. That is long enough, because the upload methods
  // copy the texels into staging memory before they return.
  createTextureResources(p_ImageRef, bytes.data(), uint32_t(bytes.size()));
}

void Image::createTextureResources(Ref p_ImageRef, const void* p_Data, uint32_t p_SizeInBytes)
{
  std::string reason;
  const Texture texture = Textures::load(p_Data, p_SizeInBytes, &reason);
  switch (texture.target())
  {
  case Textures::Target::k2D:
    uploadTexture2D(p_ImageRef, texture);
    return;
  case Textures::Target::kCube:
    uploadTextureCube(p_ImageRef, texture);
    return;
  case Textures::Target::k3D:
    uploadTexture3D(p_ImageRef, texture);
    return;
  // A load that yields none of the three targets ends here as well, and the loader's reason, if it
  // gave one, is logged with the image's name. The image is left without Vulkan objects.
  default:
    Logging::logMessage(Logging::kWarning, "Failed to load texture: Unsupported texture type!");
    if (!reason.empty())
      Logging::logMessage(Logging::kWarning, "Texture '%s' refused: %s", Internal::nameText(SOA(name, p_ImageRef)).c_str(),
                          reason.c_str());
    return;
  }
}

void Image::uploadTexture2D(Ref p_ImageRef, const Texture& p_Texture)
{
  TESSELR_ASSERT(p_Texture.target() == Textures::Target::k2D);
  TESSELR_ASSERT(!p_Texture.empty());
  if (p_Texture.empty())
    return;
  uint32_t textureFormat = p_Texture.format();
  // These two formats are replaced by the four-channel Vulkan format with the same channel order.
  // Other format values are cast to VkFormat unchanged, which relies on both enumerations using
  // the same numbers.
  if (textureFormat == Textures::kFormatB8G8R8SrgbPack32)
    textureFormat = VK_FORMAT_B8G8R8A8_SRGB;
  else if (textureFormat == Textures::kFormatB8G8R8UNormPack32)
    textureFormat = VK_FORMAT_B8G8R8A8_UNORM;
  const VkFormat format = resolveFormat(p_ImageRef, VkFormat(textureFormat));

  const int32_t levelCount = int32_t(p_Texture.levels());
  int32_t stripped = 0;
  // Both steps clamp to levelCount - 1, so at least the smallest level survives. With 10 levels,
  // an image stripping level of 1, a global one of 2 and 2 more dropped by streaming, stripped
  // goes from 3 to 5 and 5 levels remain.
  if ((SOA(descFlags, p_ImageRef) & ImageFlags::kAllowMipStripping) != 0u)
    stripped = std::min(int32_t(SOA(descMipStrippingLevel, p_ImageRef)) + int32_t(Settings::getGeneralQualitySettings().mipStrippingLevel),
                        levelCount - 1);
  // A streamed image is resident at the detail of its quality level.
  stripped = std::min(stripped + int32_t(StreamingHooks::mipLevelsDroppedAt(SOA(descQualityLevel, p_ImageRef))), levelCount - 1);
  // The first level kept becomes mip 0 of the image, so the dimension columns hold its size. A
  // 1024 x 1024 texture with stripped = 5 is described as 32 x 32.
  const glm::uvec3 extent = p_Texture.extent(uint32_t(stripped));
  SOA(descDimensions, p_ImageRef) = glm::uvec3(extent.x, extent.y, 1u);
  SOA(descMipLevelCount, p_ImageRef) = uint8_t(levelCount - stripped);
  SOA(descLayerCount, p_ImageRef) = 1u;

  Foundation::Vector<VkBufferImageCopy> regions;
  uint32_t offset = 0u;
  for (int32_t level = stripped; level < levelCount; ++level)
  {
    const glm::uvec3 levelExtent = p_Texture.extent(uint32_t(level));
    regions.push_back(makeRegion(offset, uint32_t(level - stripped), 0u, glm::uvec3(levelExtent.x, levelExtent.y, 1u)));
    // Rounds the level size up to a multiple of 4 to keep the next copy offset aligned: 10 bytes
    // give (9 & ~3) + 4 = 12, and 16 bytes give 12 + 4 = 16.
    offset += ((uint32_t(p_Texture.levelSize(uint32_t(level))) - 1u) & ~3u) + 4u;
  }
  StagingBuffer staging;
  if (!createStagingBuffer(offset, staging))
    return;
  auto* mapped = static_cast<uint8_t*>(staging.allocation.mappedData);
  for (size_t i = 0u; i < regions.size(); ++i)
  {
    // Region i belongs to source level stripped + i. Levels are copied one at a time because the
    // padded offsets need not match the layout inside the texture.
    const uint32_t level = uint32_t(stripped) + uint32_t(i);
    memcpy(mapped + regions[i].bufferOffset, p_Texture.data(0u, 0u, level), p_Texture.levelSize(level));
  }
  const UploadShape shape = {VK_IMAGE_TYPE_2D, 0u, {extent.x, extent.y, 1u}, uint32_t(levelCount - stripped), 1u,
                             VK_IMAGE_VIEW_TYPE_2D, ImageType::k2D};
  createUploadedImage(p_ImageRef, format, shape, staging, regions);
}

void Image::uploadTexture3D(Ref p_ImageRef, const Texture& p_Texture)
{
  TESSELR_ASSERT(p_Texture.target() == Textures::Target::k3D);
  TESSELR_ASSERT(!p_Texture.empty());
  if (p_Texture.empty())
    return;
  const VkFormat format = resolveFormat(p_ImageRef, VkFormat(p_Texture.format()));
  const glm::uvec3 extent = p_Texture.extent(0u);
  SOA(descDimensions, p_ImageRef) = extent;
  // Only level 0 of a volume texture gets a copy region, so the image is described and created
  // with a single mip level.
  SOA(descMipLevelCount, p_ImageRef) = 1u;
  SOA(descLayerCount, p_ImageRef) = 1u;
  StagingBuffer staging;
  if (!createStagingBuffer(uint32_t(p_Texture.size()), staging))
    return;
  // The whole payload is copied in one go, and the region starts at offset 0, where the base level
  // lies.
  memcpy(staging.allocation.mappedData, p_Texture.data(), p_Texture.size());
  Foundation::Vector<VkBufferImageCopy> regions;
  regions.push_back(makeRegion(0u, 0u, 0u, extent));
  const UploadShape shape = {VK_IMAGE_TYPE_3D, 0u, {extent.x, extent.y, extent.z}, 1u, 1u, VK_IMAGE_VIEW_TYPE_3D, ImageType::k3D};
  createUploadedImage(p_ImageRef, format, shape, staging, regions);
}

void Image::uploadTextureCube(Ref p_ImageRef, const Texture& p_Texture)
{
  TESSELR_ASSERT(p_Texture.target() == Textures::Target::kCube);
  TESSELR_ASSERT(!p_Texture.empty());
  if (p_Texture.empty())
    return;
  const VkFormat format = resolveFormat(p_ImageRef, VkFormat(p_Texture.format()));
  const uint32_t faces = p_Texture.faces();
  const uint32_t levels = p_Texture.levels();
  const glm::uvec3 extent = p_Texture.extent(0u);
  SOA(descDimensions, p_ImageRef) = glm::uvec3(extent.x, extent.y, 1u);
  SOA(descMipLevelCount, p_ImageRef) = uint8_t(levels);
  // The six faces together count as one layer in the description. The Vulkan image itself gets one
  // array layer per face through the shape further down.
  SOA(descLayerCount, p_ImageRef) = 1u;

  Foundation::Vector<VkBufferImageCopy> regions;
  uint32_t offset = 0u;
  bool aligned = true;
  // Faces are the outer loop and levels the inner one, because the offsets must follow the order
  // of the payload that is later copied as one block. A full RGBA8 chain from 8 x 8 takes 256 + 64
  // + 16 + 4 = 340 bytes, so face 1 starts at 340.
  for (uint32_t face = 0u; face < faces; ++face)
    for (uint32_t level = 0u; level < levels; ++level)
    {
      const glm::uvec3 levelExtent = p_Texture.extent(level);
      regions.push_back(makeRegion(offset, level, face, glm::uvec3(levelExtent.x, levelExtent.y, 1u)));
      offset += uint32_t(p_Texture.levelSize(level));
      TESSELR_ASSERT(offset % 4u == 0u && "Offset needs to be 4 byte aligned");
      // One bad offset settles it for the whole cube. With one byte per texel, a 4 x 4 face
      // reaches 16, 20 and then 21, which is not a multiple of 4. Padding as in the 2D path is not
      // possible here, since the offsets have to match the block copy.
      aligned = aligned && offset % 4u == 0u;
    }
  // Vulkan requires texel-block aligned copy offsets; such a cube map cannot be copied as one block.
  if (!aligned)
    return;
  StagingBuffer staging;
  if (!createStagingBuffer(uint32_t(p_Texture.size()), staging))
    return;
  memcpy(staging.allocation.mappedData, p_Texture.data(), p_Texture.size());
  const UploadShape shape = {VK_IMAGE_TYPE_2D, VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT, {extent.x, extent.y, 1u}, levels, faces,
                             VK_IMAGE_VIEW_TYPE_CUBE, ImageType::kCube};
  createUploadedImage(p_ImageRef, format, shape, staging, regions);
}

namespace Internal
{
// Must be recorded outside a render pass, since Vulkan does not allow buffer to image copies
// inside one. A null command buffer leaves the queue as it is, so the uploads wait for the next
// call.
void recordPendingImageUploads(VkCommandBuffer p_CommandBuffer)
{
  TESSELR_ASSERT(p_CommandBuffer != nullptr);
  if (p_CommandBuffer == VK_NULL_HANDLE)
    return;
  for (const PendingImageUpload& upload : Image::ms_PendingImageUploads)
  {
    VkImageMemoryBarrier barrier = {};
    barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
    // Nothing has used the image before, so there is no access to wait for, and the undefined old
    // layout lets the driver discard the contents. That loses nothing, because the regions cover
    // all levels and layers of the image.
    barrier.srcAccessMask = 0u;
    barrier.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    barrier.newLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = upload.image;
    barrier.subresourceRange = upload.subresourceRange;
    vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 0u, nullptr, 0u,
                         nullptr, 1u, &barrier);
    vkCmdCopyBufferToImage(p_CommandBuffer, upload.stagingBuffer, upload.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                           uint32_t(upload.copyRegions.size()), upload.copyRegions.data());
    // Makes the copied texels visible to vertex, fragment and compute shaders and moves the image
    // into the layout for sampling. Without it a later draw could read the image before the copy
    // has finished.
    barrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
    barrier.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
    barrier.newLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT,
                         VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                         0u, 0u, nullptr, 0u, nullptr, 1u, &barrier);
    releaseStaging(upload);
  }
  // The entries' staging buffers have been released in the loop, so keeping them would copy from
  // and release the same buffers again on the next call.
  Image::ms_PendingImageUploads.clear();
}

// Must run before the image is destroyed, otherwise the next recording would place barriers and a
// copy on a dead handle. The remaining uploads are moved forward in order: removing X from X, Y,
// X, Z puts Y at 0 and Z at 1 and cuts the queue to 2.
void removePendingImageUploads(VkImage p_Image)
{
  Foundation::Vector<PendingImageUpload>& uploads = Image::ms_PendingImageUploads;
  size_t kept = 0u;
  for (size_t i = 0u; i < uploads.size(); ++i)
  {
    if (uploads[i].image == p_Image)
    {
      releaseStaging(uploads[i]);
      continue;
    }
    if (kept != i)
      uploads[kept] = uploads[i];
    ++kept;
  }
  uploads.resize(kept);
}
} // namespace Internal
} // namespace Tessel::Renderer::Resources
