#include "TesselRendererSystemDefaults.h"

#include "TesselRendererProfiler.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererTextureFile.h"

#include <vector>

namespace Tessel::Renderer::System
{
namespace DefaultImagesDetail
{
struct DefaultImage
{
  const char* name;
  const char* fileName;
  uint16_t extraFlags;
  bool isStatic;
};

// Only the first six are destroyed with the other built-in resources at shutdown.
constexpr DefaultImage kDefaultImages[kDefaultImageCount] = {
    {"renderer_default", "renderer_default.dds", 0u, true},
    {"renderer_default_normal", "renderer_default_normal.dds", 0u, true},
    {"renderer_green", "renderer_green.dds", 0u, true},
    {"renderer_noise_filmgrain", "renderer_noise_filmgrain.dds", 0u, true},
    {"renderer_noise_random", "renderer_noise_random.dds", Resources::ImageFlags::kForceSrgb, true},
    {"renderer_default_specular", "renderer_default_specular.dds", 0u, true},
    {"renderer_search", "renderer_search.dds", 0u, false},
    {"renderer_area", "renderer_area.dds", 0u, false},
    {"renderer_default_white", "white.dds", 0u, false},
    {"renderer_default_black", "black.dds", 0u, false},
    {"renderer_noise_3d", "renderer_noise_3d.dds", Resources::ImageFlags::kForceLinear, false},
    {"renderer_noise_curl", "renderer_noise_curl.dds", Resources::ImageFlags::kForceLinear, false},
    {"renderer_noise_3d_worley", "renderer_noise_3d_worley.dds", Resources::ImageFlags::kForceLinear, false},
    {"renderer_flow_twirl", "renderer_flow_twirl.dds", Resources::ImageFlags::kForceLinear, false},
};
static_assert(sizeof(kDefaultImages) / sizeof(kDefaultImages[0]) == kDefaultImageCount);

// A black texture of that shape as DDS bytes, kept for the process: a memory image reads its
// bytes again whenever its internal resources are made anew.
const std::vector<uint8_t>& blackTexture(Textures::Target p_Target)
{
  constexpr uint32_t kRgba8 = 37u; // VK_FORMAT_R8G8B8A8_UNORM
  static const std::vector<uint8_t> cube = Textures::saveDds(Textures::Texture(Textures::Target::kCube, kRgba8, glm::uvec3(1u), 1u, 6u, 1u));
  static const std::vector<uint8_t> volume =
      Textures::saveDds(Textures::Texture(Textures::Target::k3D, kRgba8, glm::uvec3(2u), 1u, 1u, 1u));
  return p_Target == Textures::Target::kCube ? cube : volume;
}

// The images the global image set's cube and 3D arrays show where a slot holds no such texture.
void describeDimensionDefaultImages(Resources::RefList& p_Created)
{
  const struct
  {
    const char* name;
    Textures::Target target;
  } images[] = {{Resources::Image::kDefaultCubeImageName, Textures::Target::kCube},
                {Resources::Image::kDefaultVolumeImageName, Textures::Target::k3D}};
  for (const auto& image : images)
  {
    const Resources::Ref ref = Resources::Image::createResource(Foundation::Name(image.name));
    if (!ref.isValid())
      continue;
    const std::vector<uint8_t>& bytes = blackTexture(image.target);
    SOA_RES(Resources::Image, descFlags, ref) = uint16_t(Resources::ImageFlags::kSampled | Resources::ImageFlags::kForceLinear);
    SOA_RES(Resources::Image, descSource, ref) = uint8_t(Resources::ImageSourceType::kMemory);
    SOA_RES(Resources::Image, descData, ref) = bytes.data();
    SOA_RES(Resources::Image, descDataSizeInBytes, ref) = uint32_t(bytes.size());
    p_Created.push_back(ref);
  }
}
} // namespace DefaultImagesDetail

namespace Defaults
{
void describeDefaultImages(const Foundation::String& p_TextureDirectory, Resources::RefList& p_Created, Resources::RefList& p_StaticResources)
{
  for (const DefaultImagesDetail::DefaultImage& image : DefaultImagesDetail::kDefaultImages)
  {
    const Resources::Ref ref = Resources::Image::createResource(Foundation::Name(image.name));
    if (!ref.isValid())
      continue;
    SOA_RES(Resources::Image, descFlags, ref) = uint16_t(Resources::ImageFlags::kSampled | image.extraFlags);
    SOA_RES(Resources::Image, descSource, ref) = uint8_t(Resources::ImageSourceType::kFile);
    SOA_RES(Resources::Image, descFileName, ref) = image.fileName;
    SOA_RES(Resources::Image, descDirectory, ref) = p_TextureDirectory;
    p_Created.push_back(ref);
    if (image.isStatic)
      p_StaticResources.push_back(ref);
  }
}
} // namespace Defaults

void createDefaultImages(const Foundation::String& p_TextureDirectory)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Create Default Images", 0x80FF00FF);
  Resources::RefList images;
  images.reserve(kDefaultImageCount);
  Defaults::describeDefaultImages(p_TextureDirectory, images, ms_StaticResources);
  DefaultImagesDetail::describeDimensionDefaultImages(images);
  // One pass over all of them: the files are read and uploaded in creation order. The creation
  // raises each image's internal resource version itself.
  Resources::Image::createInternalResources(images);
  for (const Resources::Ref ref : images)
  {
    if (SOA_RES(Resources::Image, descQualityLevel, ref) != Resources::ResourceQualityLevel::kUnknown)
      Resources::StreamingSystem::requestImageStreaming(ref);
  }
}
} // namespace Tessel::Renderer::System
