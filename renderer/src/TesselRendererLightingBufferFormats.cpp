/*
 * Turns resource columns into the fixed-layout entries that the lighting shaders read. The light,
 * decal, fog volume and probe encoders work in the fading computed when the visible resources were
 * gathered, so that has to happen first. encodeLightEntry stores the index of a second entry,
 * which encodeExtendedLightEntry fills for the lights that needsExtendedLightEntry picks out.
 * Encoders that depend on an image, a material or a projector frustum return false when it is not
 * usable, and the entry then holds no complete data.
 */
#include "TesselRendererLightingBufferFormats.h"

#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererSystemPreparationMath.h"

#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

#include <cmath>
#include <cstring>

namespace Tessel::Renderer::Lighting
{
using Resources::Decal;
using Resources::FogVolume;
using Resources::Frustum;
using Resources::Light;
using Resources::Ref;
using Resources::SpecularProbe;

namespace
{
constexpr uint8_t kFlippedDecalFlag = 1u << 6;

glm::vec3 squaredColor(const glm::vec3& p_Color)
{
  return p_Color * p_Color;
}

glm::vec3 rotateByDescription(const glm::quat& p_Rotation, const glm::vec3& p_Vector)
{
  return System::PreparationMath::rotationMatrix(p_Rotation) * p_Vector;
}

// A projector light's frustum matrices are read through this id, so it must index the pool.
bool hasUsableProjectorFrustum(Ref p_FrustumRef)
{
  return p_FrustumRef.isValid() && Frustum::checkRef(p_FrustumRef);
}
} // namespace

// Names the same two cases that encodeExtendedLightEntry writes, box matrix and projector data, so
// a further case has to be added in both.
bool needsExtendedLightEntry(Ref p_LightRef)
{
  return SOA_RES(Light, descLightType, p_LightRef) == kBoxLight || (SOA_RES(Light, descFlags, p_LightRef) & kProjectorLightFlag) != 0u;
}

// The checks come before the first write, so on false p_Entry is untouched. The extended index is
// stored as given, without testing whether the light needs one.
bool encodeLightEntry(Ref p_RefToWrite, int32_t p_ExtendedLightIndex, uint32_t p_PssmSplitCount, LightEntry& p_Entry)
{
  const uint8_t type = SOA_RES(Light, descLightType, p_RefToWrite);
  const uint8_t flags = SOA_RES(Light, descFlags, p_RefToWrite);
  if ((flags & kProjectorLightFlag) != 0u)
  {
    const Ref lightFrustumRef = SOA_RES(Light, frustumRef, p_RefToWrite);
    TESSELR_ASSERT(lightFrustumRef.isValid());
    TESSELR_ASSERT(SOA_RES(Light, descLightProjectorImageRef, p_RefToWrite).isValid());
    if (!hasUsableProjectorFrustum(lightFrustumRef) || !SOA_RES(Light, descLightProjectorImageRef, p_RefToWrite).isValid())
      return false;
  }

  // Fields that only some types set, such as modulationScalar and the cone values, stay 0 for the
  // other types.
  memset(&p_Entry, 0, sizeof(p_Entry));
  const float fading = SOA_RES(Light, fading, p_RefToWrite);
  const glm::vec3 color = SOA_RES(Light, descColor, p_RefToWrite);
  const float intensity = SOA_RES(Light, descIntensity, p_RefToWrite);
  p_Entry.position = SOA_RES(Light, descPosition, p_RefToWrite);
  p_Entry.radius = SOA_RES(Light, descRange, p_RefToWrite);
  if (type <= kLastRegularLightType)
  {
    // Fading scales the intensity alone, so a regular light keeps its colour while it fades to
    // nothing: intensity 4 at fading 0.25 is stored as 1.
    p_Entry.color = squaredColor(color);
    p_Entry.intensity = intensity * fading;
  }
  else
  {
    // A faded-out modulative light multiplies by one: no effect.
    p_Entry.color = squaredColor(glm::vec3(1.0f) + (color - glm::vec3(1.0f)) * fading);
    // Intensity 3 at fading 0.5 gives 1 + 2 * 0.5 = 2. A colour component of 0.5 is blended to
    // 0.75 first and squared to 0.5625 afterwards.
    p_Entry.intensity = 1.0f + (intensity - 1.0f) * fading;
    p_Entry.modulationScalar = SOA_RES(Light, descModulationScalar, p_RefToWrite);
  }
  p_Entry.direction = SOA_RES(Light, directionWS, p_RefToWrite);
  p_Entry.lightScalarC = SOA_RES(Light, descLightScalarC, p_RefToWrite);
  p_Entry.axisX = SOA_RES(Light, rightWS, p_RefToWrite);
  p_Entry.shadowFading = SOA_RES(Light, shadowFading, p_RefToWrite);
  // The type fills the low half and the flags start at bit 16: type 1 with flags 4 becomes
  // 0x00040001.
  p_Entry.typeAndFlags = uint32_t(type) | (uint32_t(flags) << 16u);
  p_Entry.extendedLightIndex = p_ExtendedLightIndex;
  p_Entry.name = SOA_RES(Light, name, p_RefToWrite);
  if (type == kSpotLight)
  {
    // The cosine falls as the angle grows, so an inner angle below the outer one gives a positive
    // range. Cosines 0.5 outer and 0.75 inner give 1 / 0.25 = 4.
    const float cosOuter = std::cos(SOA_RES(Light, descOuterConeAngle, p_RefToWrite));
    const float cosInner = std::cos(SOA_RES(Light, descInnerConeAngle, p_RefToWrite));
    p_Entry.cosOuterConeAngle = cosOuter;
    p_Entry.inverseConeAngleRange = 1.0f / (cosInner - cosOuter);
    p_Entry.spotScalar = SOA_RES(Light, descNearPlane, p_RefToWrite);
  }
  p_Entry.lightScalarD = SOA_RES(Light, descLightScalarD, p_RefToWrite);
  p_Entry.lightScalarA = SOA_RES(Light, descLightScalarA, p_RefToWrite);
  p_Entry.lightScalarB = SOA_RES(Light, descLightScalarB, p_RefToWrite);
  const uint8_t shadowSlot = SOA_RES(Light, shadowSlot, p_RefToWrite);
  p_Entry.shadowSlot = shadowSlot;
  // The matrices of the p_PssmSplitCount splits come first: with 4 splits, slot 2 uses matrix 6.
  p_Entry.shadowMatrixIndex = uint32_t(shadowSlot) + p_PssmSplitCount;
  return true;
}

// The box and projector blocks are independent, so a box light that is also a projector gets both.
// Unlike encodeLightEntry, this clears the entry before its checks, so on false the old contents
// are gone.
bool encodeExtendedLightEntry(Ref p_ResourceRefToWrite, ExtendedLightEntry& p_Entry)
{
  memset(&p_Entry, 0, sizeof(p_Entry));
  if (SOA_RES(Light, descLightType, p_ResourceRefToWrite) == kBoxLight)
  {
    // Written unchanged; the shader divides by the extents.
    TESSELR_ASSERT(glm::all( glm::greaterThan(SOA_RES(Light, descHalfExtents, p_ResourceRefToWrite), glm::vec3(0.0f, 0.0f, 0.0f))));
    p_Entry.boxMatrix = SOA_RES(Light, inverseTransform, p_ResourceRefToWrite);
  }
  if ((SOA_RES(Light, descFlags, p_ResourceRefToWrite) & kProjectorLightFlag) != 0u)
  {
    const Ref lightFrustumRef = SOA_RES(Light, frustumRef, p_ResourceRefToWrite);
    const Ref imageRef = SOA_RES(Light, descLightProjectorImageRef, p_ResourceRefToWrite);
    if (!hasUsableProjectorFrustum(lightFrustumRef) || !imageRef.isValid())
      return false;
    p_Entry.projectorViewProjectionMatrix = SOA_RES(Frustum, viewProjectionMatrix, lightFrustumRef);
    p_Entry.projectorImageId = imageRef.d.id;
    p_Entry.projectorScalar = SOA_RES(Light, descProjectorScalar, p_ResourceRefToWrite);
    p_Entry.projectorVector = SOA_RES(Light, descProjectorVector, p_ResourceRefToWrite);
  }
  return true;
}

bool encodeDecalEntry(Ref p_RefToWrite, DecalEntry& p_Entry)
{
  const Ref decalMaterial = SOA_RES(Decal, descMaterialRef, p_RefToWrite);
  TESSELR_ASSERT(decalMaterial.isValid());
  TESSELR_ASSERT(SOA_RES(Decal, descDecalMaskImageRef, p_RefToWrite).isValid());
  const Ref maskImage = SOA_RES(Decal, descDecalMaskImageRef, p_RefToWrite);
  if (!decalMaterial.isValid() || !maskImage.isValid())
    return false;

  memset(&p_Entry, 0, sizeof(p_Entry));
  const glm::quat q = SOA_RES(Decal, descRotation, p_RefToWrite);
  const glm::vec3 p = SOA_RES(Decal, descPosition, p_RefToWrite);
  const glm::vec3 e = SOA_RES(Decal, descHalfExtents, p_RefToWrite);
  const uint8_t flags = SOA_RES(Decal, descFlags, p_RefToWrite);
  const float fading = SOA_RES(Decal, fading, p_RefToWrite);
  // An unrotated decal projects along -Y with +Z as up. Rotation keeps the two perpendicular, and
  // the look-at matrix needs an up vector that is not parallel to the view direction.
  const glm::vec3 d = rotateByDescription(q, glm::vec3(0.0f, -1.0f, 0.0f));
  const glm::vec3 u = rotateByDescription(q, glm::vec3(0.0f, 0.0f, 1.0f));

  // Looking from the decal's position along its projection direction.
  const glm::mat4 view = Resources::computeLookAtMatrix(p, p + d, u);
  // Orthographic box of the decal: x across e.x, y across e.z, depth 0 to 1 over 2 e.y.
  glm::mat4 projection(0.0f);
  // With e = (4, 3, 2) the scales are 0.5, 1 and -1/6: view x = 2 and view y = 1 both reach 1, and
  // view z = -6 reaches depth 1.
  projection[0][0] = 2.0f / e.x;
  projection[1][1] = 2.0f / e.z;
  projection[2][2] = -1.0f / (2.0f * e.y);
  projection[3][3] = 1.0f;
  p_Entry.viewMatrix = view;
  p_Entry.viewProjectionMatrix = projection * view;
  // From the low byte up the order is A, flags, B, C: A = 1, flags = 0x40, B = 2 and C = 3 give
  // 0x03024001.
  p_Entry.packedBytes = uint32_t(SOA_RES(Decal, descDecalByteA, p_RefToWrite)) | (uint32_t(flags) << 8u) |
                        (uint32_t(SOA_RES(Decal, descDecalByteB, p_RefToWrite)) << 16u) |
                        (uint32_t(SOA_RES(Decal, descDecalByteC, p_RefToWrite)) << 24u);
  const uint32_t scalarBits = SOA_RES(Decal, descDecalScalar, p_RefToWrite);
  // The column holds the scalar as raw bits in an integer. An assignment would convert the number
  // instead of keeping its bits.
  memcpy(&p_Entry.decalScalar, &scalarBits, sizeof(scalarBits));
  p_Entry.materialId = decalMaterial.d.id;
  p_Entry.maskImageId = maskImage.d.id;
  const glm::vec4 a = SOA_RES(Decal, descDecalVectorA, p_RefToWrite);
  // Fading enters the decal entry only here, and x itself is stored unfaded. a = (0.5, 2, 4, 1) at
  // fading 0.5 gives k = 0.25 and (0.5, 0.5, 1, 0.25).
  const float k = a.x * fading;
  p_Entry.vectorA = glm::vec4(a.x, a.y * k, a.z * k, a.w * k);
  glm::vec4 b = SOA_RES(Decal, descDecalVectorB, p_RefToWrite);
  const bool flipped = (flags & kFlippedDecalFlag) != 0u;
  if (flipped)
    b.x = -b.x;
  p_Entry.vectorB = b;
  p_Entry.vectorC = SOA_RES(Decal, descDecalVectorC, p_RefToWrite);
  p_Entry.vectorD = SOA_RES(Decal, descDecalVectorD, p_RefToWrite);
  p_Entry.vectorE = SOA_RES(Decal, descDecalVectorE, p_RefToWrite);
  p_Entry.vectorF = SOA_RES(Decal, descDecalVectorF, p_RefToWrite);
  p_Entry.projectionDirection = d;
  // A flip has two halves that belong together: the negated x of vectorB above and this tangent,
  // rotated from -Z instead of +X.
  p_Entry.tangent = flipped ? rotateByDescription(q, glm::vec3(0.0f, 0.0f, -1.0f)) : rotateByDescription(q, glm::vec3(1.0f, 0.0f, 0.0f));
  return true;
}

void encodeFogVolumeEntry(Ref p_RefToWrite, FogVolumeEntry& p_Entry)
{
  memset(&p_Entry, 0, sizeof(p_Entry));
  p_Entry.worldToLocalMatrix = SOA_RES(FogVolume, inverseTransform, p_RefToWrite);
  p_Entry.color = squaredColor(SOA_RES(FogVolume, descColor, p_RefToWrite));
  // The volume fades out through its density alone: 0.8 at fading 0.25 is stored as 0.2.
  p_Entry.density = SOA_RES(FogVolume, descFogScalarA, p_RefToWrite) * SOA_RES(FogVolume, fading, p_RefToWrite);
  p_Entry.shape = float(SOA_RES(FogVolume, descShape, p_RefToWrite));
  p_Entry.fogScalarB = SOA_RES(FogVolume, descFogScalarB, p_RefToWrite);
  p_Entry.fogVectorA = SOA_RES(FogVolume, descFogVectorA, p_RefToWrite);
  p_Entry.fogScalarC = SOA_RES(FogVolume, descFogScalarC, p_RefToWrite);
  p_Entry.fogVectorB = SOA_RES(FogVolume, descFogVectorB, p_RefToWrite);
  p_Entry.fogScalarD = SOA_RES(FogVolume, descFogScalarD, p_RefToWrite);
  const Ref noiseImage = SOA_RES(FogVolume, descNoiseImageRef, p_RefToWrite);
  // The noise image is optional, so a missing one is marked by 0xFFFFFFFF and does not reject the
  // volume.
  p_Entry.noiseImageId = noiseImage.isValid() ? noiseImage.d.id : 0xFFFFFFFFu;
}

bool encodeSpecularProbeEntry(Ref p_RefToWrite, SpecularProbeEntry& p_Entry)
{
  TESSELR_ASSERT(SOA_RES(SpecularProbe, descProbeImageRef, p_RefToWrite).isValid());
  const Ref image = SOA_RES(SpecularProbe, descProbeImageRef, p_RefToWrite);
  if (!image.isValid())
    return false;
  memset(&p_Entry, 0, sizeof(p_Entry));
  p_Entry.boundingSphere = SOA_RES(SpecularProbe, boundingSphere, p_RefToWrite);
  p_Entry.worldMatrix = SOA_RES(SpecularProbe, transform, p_RefToWrite);
  p_Entry.worldToLocalMatrix = SOA_RES(SpecularProbe, inverseTransform, p_RefToWrite);
  p_Entry.imageId = image.d.id;
  p_Entry.probeByteA = SOA_RES(SpecularProbe, descProbeByteA, p_RefToWrite);
  // Stored on its own and not multiplied into another field, so whatever reads the entry has to
  // apply it; probeScalarB is passed on unscaled.
  p_Entry.fading = SOA_RES(SpecularProbe, fading, p_RefToWrite);
  p_Entry.probeScalarB = SOA_RES(SpecularProbe, descProbeScalarB, p_RefToWrite);
  p_Entry.shape = float(SOA_RES(SpecularProbe, descShape, p_RefToWrite));
  p_Entry.probeScalarC = SOA_RES(SpecularProbe, descProbeScalarC, p_RefToWrite);
  return true;
}
} // namespace Tessel::Renderer::Lighting
