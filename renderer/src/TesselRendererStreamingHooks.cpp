#include "TesselRendererStreamingHooks.h"

#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererSystemVulkan.h"

#include <algorithm>

namespace Tessel::Renderer::Resources::StreamingHooks
{
namespace
{
constexpr uint8_t kNoStreamingSubMesh = 0xFFu;

// Part of the hash a command's descriptor sets are cached under: a re-created image makes its
// users build new sets instead of finding the ones that point at its old objects.
uint32_t streamedImageVersion(Ref p_Image)
{
  return SOA_RES(Image, internalResourcesVersion, p_Image);
}

uint8_t streamedImageType(Ref p_Image)
{
  return SOA_RES(Image, imageType, p_Image);
}
} // namespace

void install()
{
  StreamingSystem::ms_ResourceAccess.userCoverage = &userCoverage;
  StreamingSystem::ms_ResourceAccess.streamingWeights = &streamingWeights;
  StreamingSystem::ms_ResourceAccess.imageVersion = &streamedImageVersion;
  StreamingSystem::ms_ResourceAccess.imageType = &streamedImageType;
  StreamingSystem::registerRequestHandler(&serveRequests);
}

float userCoverage(Ref p_User)
{
  switch (p_User.d.typeId)
  {
  case ResourceType::kDrawCommand:
    return SOA_RES(DrawCommand, screenCoverage, p_User);
  case ResourceType::kDecal:
    return SOA_RES(Decal, screenCoverage, p_User);
  case ResourceType::kSpecularProbe:
    return SOA_RES(SpecularProbe, screenCoverage, p_User);
  case ResourceType::kLight:
    return SOA_RES(Light, screenCoverage, p_User);
  default:
    return 1.0f;
  }
}

bool streamingWeights(Ref p_DrawCommand, glm::vec3& p_Weights)
{
  if (p_DrawCommand.d.typeId != ResourceType::kDrawCommand)
    return false;
  const Ref meshRef = SOA_RES(DrawCommand, meshRef, p_DrawCommand);
  const uint8_t subMesh = SOA_RES(DrawCommand, subMeshIdx, p_DrawCommand);
  if (!meshRef.isValid() || subMesh == kNoStreamingSubMesh || !Mesh::isAlive(meshRef))
    return false;
  const Foundation::Vector<glm::vec3>& weights = SOA_RES(Mesh, streamingWeightsPerSubMesh, meshRef);
  if (subMesh >= weights.size())
    return false;
  p_Weights = weights[subMesh];
  return true;
}

// The commands that bind the image get descriptor sets for its new objects before anything of
// this frame is recorded.
void rebindImageUsers(Ref p_Image)
{
  const auto refresh = StreamingSystem::ms_ResourceAccess.refreshDescriptorSets;
  const auto entry = StreamingSystem::Internal::g_ImageRefEntries.find(p_Image.d.id);
  if (refresh == nullptr || entry == StreamingSystem::Internal::g_ImageRefEntries.end())
    return;
  for (const Ref user : entry->second.users)
  {
    if (user.d.typeId == ResourceType::kDrawCommand && DrawCommand::isAlive(user))
    {
      const auto& bound = SOA_RES(DrawCommand, descBoundResources, user);
      refresh(user, StreamingSystem::computeBindingHash(bound), StreamingSystem::computeImageHash(bound));
    }
    else if (user.d.typeId == ResourceType::kComputeCommand && ComputeCommand::isAlive(user))
    {
      const auto& bound = SOA_RES(ComputeCommand, descBoundResources, user);
      refresh(user, StreamingSystem::computeBindingHash(bound), StreamingSystem::computeImageHash(bound));
    }
  }
}

void serveRequests(const DispatchedImageRequestList& p_Requests)
{
  RefList images;
  for (const DispatchedImageRequest& request : p_Requests)
  {
    const Ref image = request.image;
    if (!Image::isAlive(image) || SOA_RES(Image, descSource, image) != uint8_t(ImageSourceType::kFile) ||
        !Image::areInternalResourcesCreated(image))
      continue;
    uint8_t& level = SOA_RES(Image, descQualityLevel, image);
    if (level == ResourceQualityLevel::kUnknown || level == request.targetQualityLevel)
      continue;
    level = request.targetQualityLevel;
    images.push_back(image);
  }
  if (images.empty())
    return;
  // Handlers run at the frame start, before recording: with no frame in flight the old objects
  // can go, and the users are rebound before this frame draws with them.
  SystemVulkan::waitForAllFrames();
  Image::destroyInternalResources(images);
  Image::createInternalResources(images);
  for (const Ref image : images)
    rebindImageUsers(image);
}

uint32_t mipLevelsDroppedAt(uint8_t p_QualityLevel)
{
  if (p_QualityLevel == ResourceQualityLevel::kUnknown || p_QualityLevel >= ResourceQualityLevel::kVeryHigh)
    return 0u;
  return uint32_t(ResourceQualityLevel::kVeryHigh - std::max<uint8_t>(p_QualityLevel, ResourceQualityLevel::kVeryLow));
}
} // namespace Tessel::Renderer::Resources::StreamingHooks
