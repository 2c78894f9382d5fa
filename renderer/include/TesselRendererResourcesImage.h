#pragma once
// Image resources (type 0): render targets, textures from container files or memory and
// external swap-chain images; their Vulkan objects, the queued texture uploads, the global
// image descriptor array every texture is reachable through, and the developer window.

#include "TesselRendererResourceColumns.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererTextureFile.h"

#include <vulkan/vulkan.h>

namespace Tessel::Renderer::Resources
{
// Bits of an image's descFlags.
namespace ImageFlags
{
enum Enum : uint16_t
{
  // The VkImage and its memory belong to someone else (swap-chain images).
  kExternalImage = 0x001u,
  kNotOwned = kExternalImage,
  // The views belong to someone else.
  kExternalViews = 0x002u,
  kSwapchainImage = 0x004u,
  kAttachment = 0x008u,
  kSampled = 0x010u,
  kStorage = 0x020u,
  // A file texture with an sRGB twin is loaded in that twin.
  kForceSrgb = 0x040u,
  // A file texture in an sRGB format is loaded in its linear twin, unless kForceSrgb is set.
  kForceLinear = 0x080u,
  kAllowMipStripping = 0x100u,
  // The file path is used without the working directory in front.
  kAbsolutePath = 0x200u,
};
} // namespace ImageFlags
namespace ImageUsageFlags = ImageFlags;

enum class ImageSourceType : uint8_t
{
  kUnknown = 0u,
  kExternal,
  kFile,
  kMemory,
  kRenderTarget,
};

enum class ImageType : uint8_t
{
  kNone = 0u,
  k1D = 1u,
  k1DArray = 2u,
  k2D = 3u,
  k2DArray = 4u,
  k3D = 5u,
  kCube = 7u,
};

// The renderer's image formats are the values of Format; twins lie seven values apart.
using ImageFormat = Format;
VkFormat toVulkanFormat(uint8_t p_Format);
bool isLinearFormat(uint8_t p_Format);
bool isSrgbFormat(uint8_t p_Format);
uint8_t toSrgbFormat(uint8_t p_LinearFormat);
uint8_t toLinearFormat(uint8_t p_SrgbFormat);
// The first format whose Vulkan format is p_Format; 0 (reported) when there is none.
uint8_t findImageFormat(VkFormat p_Format);

// One queued texture upload, recorded at the next frame start.
struct PendingImageUpload
{
  Vulkan::VulkanGpuMemoryAllocationInfo stagingAllocation;
  VkBuffer stagingBuffer = VK_NULL_HANDLE;
  VkImage image = VK_NULL_HANDLE;
  Foundation::Vector<VkBufferImageCopy> copyRegions;
  VkImageSubresourceRange subresourceRange = {};
};

// One queued write of a global image descriptor slot.
struct PendingImageDescriptorWrite
{
  VkDescriptorImageInfo imageInfo;
  VkWriteDescriptorSet write;
};

class Image : public ResourcePool<ResourceType::kImage, ImageData>
{
public:
  static constexpr const char* kDefaultImageName = "renderer_default";
  // What the cube and the 3D arrays of the global image set show in slots without such a texture.
  static constexpr const char* kDefaultCubeImageName = "renderer_default_cube";
  static constexpr const char* kDefaultVolumeImageName = "renderer_default_volume";
  // The bindings of the global image set: a slot's texture is in the binding of its dimensionality.
  static constexpr uint32_t kGlobalImageBinding2D = 0u;
  static constexpr uint32_t kGlobalImageBindingCube = 1u;
  static constexpr uint32_t kGlobalImageBinding3D = 2u;

  // The name "renderer_default" as the type's default resource, and the image columns the
  // streaming system reads.
  static void initializeImageType();
  // A row with the defaults every creator starts from: file images in "media/textures/", memory
  // pool "Images" tagged "Static", source kExternal, B8G8R8A8UNorm, one mip level.
  static Ref createResource(Foundation::Name p_Name, glm::uvec3 p_Dimensions = glm::uvec3(1u), uint16_t p_ArrayLayerCount = 1u,
                            uint8_t p_MipStrippingLevel = 0u);

  // Creates the Vulkan objects of every listed image by its source type; each counts as
  // created afterwards, also when its texture could not be loaded.
  static void createInternalResources(RefList& p_ImageRefs);
  // Hands the images' GPU objects to deferred deletion (owned ones only) and points their
  // global slots back at the default image.
  static void destroyInternalResources(RefList& p_ImageRefs);
  // The registry's destroy-internal function: warns about static images, then destroys.
  static void destroyImages(RefList& p_ImageRefs);
  static void destroyResource(Ref p_ImageRef);
  static void createRenderTargetResources(Ref p_ImageRef);

  // Texture files and uploads.
  static void loadTextureFile(Ref p_ImageRef);
  static void createTextureResources(Ref p_ImageRef, const void* p_Data, uint32_t p_SizeInBytes);
  static void uploadTexture2D(Ref p_ImageRef, const Textures::Texture& p_Texture);
  static void uploadTexture3D(Ref p_ImageRef, const Textures::Texture& p_Texture);
  static void uploadTextureCube(Ref p_ImageRef, const Textures::Texture& p_Texture);
  // Frame start: records the queued uploads into the frame's primary command buffer.
  static void flushPendingUploads();
  // The path a kFile image is read from.
  static Foundation::String getTextureFilePath(Ref p_ImageRef);

  // The global image descriptor array: layout and one set per frame parity.
  static void createGlobalImageDescriptorSets();
  static void destroyGlobalImageDescriptorSets();
  // Queues the image's slot (its main view, else the default image's) for both sets.
  static void updateGlobalImageDescriptor(Ref p_ImageRef);
  // Frame start: fills both sets with the default image once, then applies the queued writes of
  // the set of the current parity.
  static void updateGlobalImageDescriptorSets();

  // The developer window that lists, filters, sorts, previews and compares the live images.
  static void drawUi(bool* p_Open);

  static inline Foundation::Vector<PendingImageUpload> ms_PendingImageUploads;
  static inline VkDescriptorSet ms_VulkanGlobalImageDescriptorSets[2] = {VK_NULL_HANDLE, VK_NULL_HANDLE};
  static inline Foundation::Vector<PendingImageDescriptorWrite> ms_PendingGlobalImageDescriptorWrites[2];
  static inline bool ms_GlobalImageDescriptorSetsFilled = false;
  // Per set and slot: the binding that holds the slot's own view (or 0), to point back at its
  // default when the slot's next view lies in another binding.
  static inline Foundation::Vector<uint8_t> ms_GlobalImageSlotBindings[2];
};

namespace Internal
{
void recordPendingImageUploads(VkCommandBuffer p_CommandBuffer);
void removePendingImageUploads(VkImage p_Image);
} // namespace Internal
} // namespace Tessel::Renderer::Resources

namespace Tessel::Renderer::DebugViews
{
// Two images side by side in "[TSL] Image Comparison"; no close button when p_Open is null.
void drawImageComparison(bool* p_Open, Resources::Ref p_FirstImageRef, Resources::Ref p_SecondImageRef);
} // namespace Tessel::Renderer::DebugViews
