#include "TesselRendererSystemDefaults.h"

#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererTextureFile.h"

#include <algorithm>
#include <string>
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
  // The shape and the texel of the plain image that stands in when the file cannot be used.
  Textures::Target target;
  uint8_t texel[4];
};

constexpr Textures::Target k2D = Textures::Target::k2D;
constexpr Textures::Target k3D = Textures::Target::k3D;

// Only the first six are destroyed with the other built-in resources at shutdown.
constexpr DefaultImage kDefaultImages[kDefaultImageCount] = {
    {"renderer_default", "renderer_default.dds", 0u, true, k2D, {128u, 128u, 128u, 255u}},
    {"renderer_default_normal", "renderer_default_normal.dds", 0u, true, k2D, {128u, 128u, 255u, 255u}},
    {"renderer_green", "renderer_green.dds", 0u, true, k2D, {0u, 255u, 0u, 255u}},
    {"renderer_noise_filmgrain", "renderer_noise_filmgrain.dds", 0u, true, k2D, {128u, 128u, 128u, 255u}},
    {"renderer_noise_random", "renderer_noise_random.dds", Resources::ImageFlags::kForceSrgb, true, k2D, {128u, 128u, 128u, 255u}},
    {"renderer_default_specular", "renderer_default_specular.dds", 0u, true, k2D, {0u, 0u, 0u, 255u}},
    {"renderer_search", "renderer_search.dds", 0u, false, k2D, {0u, 0u, 0u, 0u}},
    {"renderer_area", "renderer_area.dds", 0u, false, k2D, {0u, 0u, 0u, 0u}},
    {"renderer_default_white", "white.dds", 0u, false, k2D, {255u, 255u, 255u, 255u}},
    {"renderer_default_black", "black.dds", 0u, false, k2D, {0u, 0u, 0u, 255u}},
    {"renderer_noise_3d", "renderer_noise_3d.dds", Resources::ImageFlags::kForceLinear, false, k3D, {128u, 128u, 128u, 128u}},
    {"renderer_noise_curl", "renderer_noise_curl.dds", Resources::ImageFlags::kForceLinear, false, k2D, {128u, 128u, 128u, 128u}},
    {"renderer_noise_3d_worley", "renderer_noise_3d_worley.dds", Resources::ImageFlags::kForceLinear, false, k3D,
     {128u, 128u, 128u, 128u}},
    {"renderer_flow_twirl", "renderer_flow_twirl.dds", Resources::ImageFlags::kForceLinear, false, k2D, {128u, 128u, 128u, 128u}},
};

// The plain stand-in of a default image as DDS bytes, kept for the process: a memory image
// reads its bytes again whenever its internal resources are made anew.
const std::vector<uint8_t>& plainTexture(size_t p_Index)
{
  constexpr uint32_t kRgba8 = 37u; // VK_FORMAT_R8G8B8A8_UNORM
  static std::vector<uint8_t> s_Bytes[kDefaultImageCount];
  std::vector<uint8_t>& bytes = s_Bytes[p_Index];
  if (bytes.empty())
  {
    const DefaultImage& image = kDefaultImages[p_Index];
    Textures::Texture texture(image.target, kRgba8, image.target == k3D ? glm::uvec3(2u) : glm::uvec3(2u, 2u, 1u), 1u, 1u, 1u);
    for (size_t at = 0u; at + 4u <= texture.size(); at += 4u)
      std::copy(image.texel, image.texel + 4, texture.data() + at);
    bytes = Textures::saveDds(texture);
  }
  return bytes;
}

// A default image whose file is missing or damaged would leave every material that falls back
// to it without an image: a plain built-in one stands in, and the file is named once.
void replaceUnusableFiles(const Resources::RefList& p_Images)
{
  for (const Resources::Ref ref : p_Images)
  {
    if (SOA_RES(Resources::Image, descSource, ref) != uint8_t(Resources::ImageSourceType::kFile))
      continue;
    const Foundation::String& fileName = SOA_RES(Resources::Image, descFileName, ref);
    size_t i = 0u;
    while (i < kDefaultImageCount && fileName != kDefaultImages[i].fileName)
      ++i;
    if (i == kDefaultImageCount)
      continue;
    const Foundation::String path = SOA_RES(Resources::Image, descDirectory, ref) + fileName;
    std::string reason;
    if (!Textures::loadFile(path.c_str(), &reason).empty())
      continue;
    Logging::logMessage(Logging::kWarning, "The built-in image file '%s' cannot be used (%s): a plain image stands in",
                        path.c_str(), reason.c_str());
    const std::vector<uint8_t>& bytes = plainTexture(i);
    SOA_RES(Resources::Image, descSource, ref) = uint8_t(Resources::ImageSourceType::kMemory);
    SOA_RES(Resources::Image, descData, ref) = bytes.data();
    SOA_RES(Resources::Image, descDataSizeInBytes, ref) = uint32_t(bytes.size());
  }
}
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
  DefaultImagesDetail::replaceUnusableFiles(images);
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
