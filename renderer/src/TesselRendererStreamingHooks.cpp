#include "TesselRendererStreamingHooks.h"

#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMesh.h"

#include <algorithm>

namespace Tessel::Renderer::Resources::StreamingHooks
{
namespace
{
constexpr uint8_t kNoStreamingSubMesh = 0xFFu;
} // namespace

void install()
{
  StreamingSystem::ms_ResourceAccess.userCoverage = &userCoverage;
  StreamingSystem::ms_ResourceAccess.streamingWeights = &streamingWeights;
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
  const uint8_t subMesh = SOA_RES(DrawCommand, subMeshIndex, p_DrawCommand);
  if (!meshRef.isValid() || subMesh == kNoStreamingSubMesh || !Mesh::isAlive(meshRef))
    return false;
  const Foundation::Vector<glm::vec3>& weights = SOA_RES(Mesh, streamingWeightsPerSubMesh, meshRef);
  if (subMesh >= weights.size())
    return false;
  p_Weights = weights[subMesh];
  return true;
}

void serveRequests(const DispatchedImageRequestList& p_Requests)
{
  for (const DispatchedImageRequest& request : p_Requests)
  {
    const Ref image = request.image;
    if (!Image::isAlive(image) || SOA_RES(Image, descSource, image) != uint8_t(ImageSourceType::kFile))
      continue;
    uint8_t& level = SOA_RES(Image, descQualityLevel, image);
    if (level == ResourceQualityLevel::kUnknown || level == request.targetQualityLevel)
      continue;
    level = request.targetQualityLevel;
    // The re-creation raises the image's version; the streaming update then rebinds its users.
    System::queueRecreate(image);
    StreamingSystem::requestImageStreaming(image);
  }
}

uint32_t mipLevelsDroppedAt(uint8_t p_QualityLevel)
{
  if (p_QualityLevel == ResourceQualityLevel::kUnknown || p_QualityLevel >= ResourceQualityLevel::kVeryHigh)
    return 0u;
  return uint32_t(ResourceQualityLevel::kVeryHigh - std::max<uint8_t>(p_QualityLevel, ResourceQualityLevel::kVeryLow));
}
} // namespace Tessel::Renderer::Resources::StreamingHooks
