/*
 * Derives culling and shading data for decals, fog volumes, irradiance probes and specular probes
 * from their described position, rotation and half extents. Each prepare function walks a range of
 * references through forEachResource and writes the results back into columns of the same row. All
 * four kinds get a bounding sphere, and all but decals also get an inverse box transform. The
 * results are not refreshed by themselves, so a row has to be prepared again after its description
 * changes.
 */
#include "TesselRendererSystemPreparation.h"

#include "TesselRendererProfiler.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererSystemPreparationMath.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace Tessel::Renderer::System
{
namespace VolumePreparation
{
using Resources::Ref;

// Runs p_Prepare on every row of the range the pool's lookups accept; a handle that cannot index
// the columns is reported once and skipped.
template <typename Pool, typename Prepare>
void forEachResource(const Ref* p_Refs, uint32_t p_First, uint32_t p_End, Prepare p_Prepare)
{
  // The range is half open: a first of 4 and an end of 7 visit entries 4, 5 and 6, and equal
  // bounds visit nothing.
  for (uint32_t i = p_First; i < p_End; ++i)
    if (Pool::checkRef(p_Refs[i]))
      p_Prepare(p_Refs[i]);
}

// A box centred on its position: the sphere passes through its corners.
glm::vec4 centredBoxSphere(const glm::vec3& p_Position, const glm::vec3& p_HalfExtents)
{
  // Half extents of (1, 2, 2) give a radius of 3. The corners stay at that distance however the
  // box is turned, so no rotation is needed.
  return glm::vec4(p_Position, glm::length(p_HalfExtents));
}
} // namespace VolumePreparation

void prepareDecals(const Resources::Ref* p_Refs, uint32_t p_First, uint32_t p_End)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Prepare Decals", 0x80ff00ff);
  using Resources::Decal;
  VolumePreparation::forEachResource<Decal>(p_Refs, p_First, p_End, [](Resources::Ref p_Decal) {
    // Position and half extents are copied out of their columns once, as both feed the centre and
    // the radius.
    const glm::vec3 position = SOA_RES(Decal, descPosition, p_Decal);
    const glm::vec3 halfExtents = SOA_RES(Decal, descHalfExtents, p_Decal);
    // The box hangs from its position: its top face is centred there and it reaches 2 h.y down
    // the decal's local -Y axis.
    const glm::vec3 centre = position + PreparationMath::rotateDown(SOA_RES(Decal, descRotation, p_Decal)) * halfExtents.y;
    // With no rotation, a position of (0, 10, 0) and half extents of (1, 2, 2) give a centre of
    // (0, 8, 0) and a radius of 3. A sphere around the position itself would miss the lower
    // corners.
    SOA_RES(Decal, boundingSphere, p_Decal) = glm::vec4(centre, glm::length(halfExtents));
  });
}

// Unlike decals, fog volumes are centred on their position, so the sphere needs no offset.
void prepareFogVolumes(const Resources::Ref* p_Refs, uint32_t p_First, uint32_t p_End)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Prepare Fog Volumes", 0x80ff00ff);
  using Resources::FogVolume;
  VolumePreparation::forEachResource<FogVolume>(p_Refs, p_First, p_End, [](Resources::Ref p_Volume) {
    const glm::vec3 position = SOA_RES(FogVolume, descPosition, p_Volume);
    const glm::vec3 halfExtents = SOA_RES(FogVolume, descHalfExtents, p_Volume);
    SOA_RES(FogVolume, boundingSphere, p_Volume) = VolumePreparation::centredBoxSphere(position, halfExtents);
    // Only the inverse is stored. The box transform must not be singular, because glm::inverse
    // divides by its determinant.
    SOA_RES(FogVolume, inverseTransform, p_Volume) =
        glm::inverse(PreparationMath::boxTransform(position, SOA_RES(FogVolume, descRotation, p_Volume), halfExtents));
    // The visible-resource gathering later in the frame fades the volumes it reaches.
    SOA_RES(FogVolume, fading, p_Volume) = 1.0f;
  });
}

// Follows the same steps as the fog volumes, but has no fade value to reset.
void prepareIrradianceProbes(const Resources::Ref* p_Refs, uint32_t p_First, uint32_t p_End)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Prepare Irradiance Probes", 0x80ff00ff);
  using Resources::IrradianceProbe;
  VolumePreparation::forEachResource<IrradianceProbe>(p_Refs, p_First, p_End, [](Resources::Ref p_Probe) {
    const glm::vec3 position = SOA_RES(IrradianceProbe, descPosition, p_Probe);
    const glm::vec3 halfExtents = SOA_RES(IrradianceProbe, descHalfExtents, p_Probe);
    SOA_RES(IrradianceProbe, boundingSphere, p_Probe) = VolumePreparation::centredBoxSphere(position, halfExtents);
    // The sphere ignores the rotation, but this matrix depends on it, so a probe that only turns
    // still has to be prepared again.
    SOA_RES(IrradianceProbe, inverseTransform, p_Probe) =
        glm::inverse(PreparationMath::boxTransform(position, SOA_RES(IrradianceProbe, descRotation, p_Probe), halfExtents));
  });
}

void prepareSpecularProbes(const Resources::Ref* p_Refs, uint32_t p_First, uint32_t p_End)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Prepare Specular Probes", 0x80ff00ff);
  using Resources::SpecularProbe;
  VolumePreparation::forEachResource<SpecularProbe>(p_Refs, p_First, p_End, [](Resources::Ref p_Probe) {
    const glm::vec3 position = SOA_RES(SpecularProbe, descPosition, p_Probe);
    const glm::vec3 halfExtents = SOA_RES(SpecularProbe, descHalfExtents, p_Probe);
    SOA_RES(SpecularProbe, boundingSphere, p_Probe) = VolumePreparation::centredBoxSphere(position, halfExtents);
    // Kept in a local because specular probes store both directions; building it once guarantees
    // that the two columns describe the same box.
    const glm::mat4 transform = PreparationMath::boxTransform(position, SOA_RES(SpecularProbe, descRotation, p_Probe), halfExtents);
    SOA_RES(SpecularProbe, transform, p_Probe) = transform;
    SOA_RES(SpecularProbe, inverseTransform, p_Probe) = glm::inverse(transform);
  });
}
} // namespace Tessel::Renderer::System
