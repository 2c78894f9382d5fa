/*
 * Copies camera, shadow and light matrices out of the frustum and light resources into the one
 * shared uniform parameter block, at offsets checked at compile time. One method writes the values
 * of a single view, the other those of a frustum set. The second builds on the first: it reads the
 * projection back from the block, so the view's values have to be written before the set's. Bad
 * indices and Refs that fail their check are skipped, which leaves whatever the block held before.
 */
#include "TesselRendererUniformManager.h"

#include "TesselRendererProfiler.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererSettings.h"
#include "TesselRendererUniformParameterLayout.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cstring>

namespace Tessel::Renderer
{
namespace
{
constexpr uint32_t kViewValuesProfileColor = 0x3F7FBFu;
constexpr uint32_t kLocalShadowBufferCount = 16u;
// Both limits follow from the layout: 5 matrices of 64 bytes fill the 320 bytes of
// PSSMViewProjectionMatrices, and 16 fill the 1024 bytes of LocalLightViewProjectionMatrices.
// Raising one without widening its stretch would overwrite the parameters behind it.
constexpr uint32_t kMaxPssmSplitCount = 5u;

// The Frustum Ref of a view, or the invalid Ref (after a report) for an index the frame lacks.
Resources::Ref viewFrustum(uint16_t p_ViewIndex)
{
  const bool known = p_ViewIndex < UniformManager::ms_ViewFrustums.size();
  TESSELR_ASSERT(known && "View index out of range");
  return known ? UniformManager::ms_ViewFrustums[p_ViewIndex] : Resources::Ref();
}

// Corners lie as three consecutive floats, so index 2 reads values 6, 7 and 8. The index is not
// checked.
glm::vec3 corner(const Resources::FrustumFloats24& p_Corners, uint32_t p_Index)
{
  return glm::vec3(p_Corners.values[p_Index * 3u], p_Corners.values[p_Index * 3u + 1u], p_Corners.values[p_Index * 3u + 2u]);
}
} // namespace

void UniformManager::updateCachedPerViewUniformBufferData(uint16_t p_ViewIndex)
{
  TESSELR_PROFILE_SCOPE("UniformManager", "updateCachedPerViewUniformBufferData", kViewValuesProfileColor);
  using Resources::Frustum;
  using namespace UniformLayout;
  const bool known = p_ViewIndex < ms_ViewFrustums.size();
  TESSELR_ASSERT(known && "View index out of range");
  if (!known)
    return;
  // A frustum that fails the check ends the update before the first write, so the block never
  // mixes values of two views for this reason.
  const Resources::Ref frustum = ms_ViewFrustums[p_ViewIndex];
  if (!Frustum::checkRef(frustum))
    return;

  UniformManager::writeParameter(offsetOf("ViewMatrix"), SOA_RES(Frustum, viewMatrix, frustum));
  UniformManager::writeParameter(offsetOf("InverseViewMatrix"), SOA_RES(Frustum, inverseViewMatrix, frustum));
  UniformManager::writeParameter(offsetOf("ProjectionMatrix"), SOA_RES(Frustum, descProjectionMatrix, frustum));
  UniformManager::writeParameter(offsetOf("InverseProjectionMatrix"), SOA_RES(Frustum, inverseProjectionMatrix, frustum));
  UniformManager::writeParameter(offsetOf("ProjectionNoJitterMatrix"), SOA_RES(Frustum, descUnjitteredProjectionMatrix, frustum));
  UniformManager::writeParameter(offsetOf("ViewProjectionMatrix"), SOA_RES(Frustum, viewProjectionMatrix, frustum));
  UniformManager::writeParameter(offsetOf("InverseViewProjectionMatrix"), SOA_RES(Frustum, inverseViewProjectionMatrix, frustum));
  UniformManager::writeParameter(offsetOf("ViewProjectionNoJitterMatrix"), SOA_RES(Frustum, unjitteredViewProjectionMatrix, frustum));
  UniformManager::writeParameter(offsetOf("PrevViewMatrix"), SOA_RES(Frustum, previousViewMatrix, frustum));
  UniformManager::writeParameter(offsetOf("PrevViewProjectionMatrix"), SOA_RES(Frustum, previousViewProjectionMatrix, frustum));
  UniformManager::writeParameter(kPrevInverseProjectionMatrixOffset, SOA_RES(Frustum, previousInverseProjectionMatrix, frustum));
  UniformManager::writeParameter(offsetOf("PrevViewProjectionNoJitterMatrix"),
                 SOA_RES(Frustum, previousUnjitteredViewProjectionMatrix, frustum));

  // Maps this frame's clip space to last frame's.
  const glm::mat4 reprojection = UniformManager::readParameter<glm::mat4>(offsetOf("PrevViewProjectionMatrix")) *
                                 UniformManager::readParameter<glm::mat4>(offsetOf("InverseViewProjectionMatrix"));
  // Both factors are read back from the block, so the writes of PrevViewProjectionMatrix and
  // InverseViewProjectionMatrix have to stay above. The right factor acts first, taking clip space
  // to world space, and last frame's matrix then takes that to its clip space.
  UniformManager::writeParameter(offsetOf("ReprojectViewProjectionMatrix"), reprojection);

  const glm::vec2 nearFar = SOA_RES(Frustum, nearFar, frustum);
  // The reciprocals are stored with the distances so that shaders need not divide: near 0.5 and
  // far 1000 give (0.5, 1000, 2, 0.001).
  UniformManager::writeParameter(offsetOf("NearFar"), glm::vec4(nearFar.x, nearFar.y, 1.0f / nearFar.x, 1.0f / nearFar.y));
  UniformManager::writeParameter(offsetOf("CameraPositionWS"), glm::vec4(SOA_RES(Frustum, position, frustum), 1.0f));
  const Resources::FrustumFloats24& corners = SOA_RES(Frustum, viewSpaceCorners, frustum);
  // x and y are the extents spanned by corners 1 to 3, z and w those spanned by corners 5 to 7.
  // The differences are signed, so they depend on the order in which the frustum stores its
  // corners.
  UniformManager::writeParameter(offsetOf("NearFarWidthHeight"),
                 glm::vec4(corner(corners, 3u).x - corner(corners, 2u).x, corner(corners, 2u).y - corner(corners, 1u).y,
                           corner(corners, 7u).x - corner(corners, 6u).x, corner(corners, 6u).y - corner(corners, 5u).y));
}

void UniformManager::updateCachedPerFrustumSetUniformBufferData(uint8_t p_FrustumSetIndex)
{
  TESSELR_PROFILE_SCOPE("UniformManager", "updateCachedPerFrustumSetUniformBufferData", kViewValuesProfileColor);
  using Resources::Frustum;
  using Resources::Light;
  using namespace UniformLayout;
  const bool known = p_FrustumSetIndex < System::ms_FrustumSets.size();
  TESSELR_ASSERT(known && "Frustum set index out of range");
  if (!known)
    return;
  const FrustumSet& frustumSet = System::ms_FrustumSets[p_FrustumSetIndex];

  // Clip space to backbuffer pixels, applied to the projection the block holds now.
  const float width = float(Settings::getBackbufferSize().x);
  const float height = float(Settings::getBackbufferSize().y);
  // glm indexes by column, so column 3 holds the translation. At 1920 by 1080, x becomes 960 * x +
  // 960 * w, which after the divide by w takes -1 to 0 and 1 to 1920.
  glm::mat4 toPixels(1.0f);
  toPixels[0][0] = width * 0.5f;
  toPixels[1][1] = height * 0.5f;
  toPixels[3][0] = width * 0.5f;
  toPixels[3][1] = height * 0.5f;
  UniformManager::writeParameter(offsetOf("SSRProjectionMatrix"), toPixels * UniformManager::readParameter<glm::mat4>(offsetOf("ProjectionMatrix")));

  const uint32_t pssmSplitCount = Settings::getShadowSettings().pssmSplitCount;
  // The clamp keeps the loop below inside the matrix stretch; a sixth matrix would land on
  // ShadowParameters0 at 1872. The shader is given the clamped count, even if the set lists fewer
  // split views.
  const uint32_t splitCount = pssmSplitCount < kMaxPssmSplitCount ? pssmSplitCount : kMaxPssmSplitCount;
  UniformManager::writeParameter(offsetOf("ShadowParameters0"), glm::vec4(float(splitCount), 0.0f, 0.0f, 0.0f));
  // Only the split views the frame has listed in the set; entries beyond keep older values.
  for (uint32_t i = 0u; i < splitCount && i + 1u < frustumSet.frustumCount; ++i)
  {
    // Entry 0 of the set is not a split, so split i comes from entry i + 1. With 4 split levels
    // and a frustumCount of 4, splits 0 to 2 are written from entries 1 to 3.
    const Resources::Ref frustum = viewFrustum(frustumSet.frustumIndices[1u + i]);
    if (Frustum::checkRef(frustum))
      UniformManager::writeParameter(offsetOf("PSSMViewProjectionMatrices") + i * uint32_t(sizeof(glm::mat4)),
                     SOA_RES(Frustum, viewProjectionMatrix, frustum));
  }

  // A set without a list of shadow casting lights is no error; the local light matrices just stay
  // as they are.
  if (p_FrustumSetIndex >= ms_ShadowCastingLights.size())
    return;
  for (const Resources::Ref light : ms_ShadowCastingLights[p_FrustumSetIndex])
  {
    if (!Light::checkRef(light))
      continue;
    const uint8_t localShadowBufferIdx = SOA_RES(Light, shadowSlot, light);
    TESSELR_ASSERT(localShadowBufferIdx != (uint8_t)-1);
    const Resources::Ref shadowFrustum = SOA_RES(Light, frustumRef, light);
    // This also catches the unassigned slot 255 where the assertion above does not stop the
    // program. A valid slot 3 writes at 1888 + 3 * 64 = 2080.
    if (localShadowBufferIdx >= kLocalShadowBufferCount || !Frustum::checkRef(shadowFrustum))
      continue;
    UniformManager::writeParameter(offsetOf("LocalLightViewProjectionMatrices") + localShadowBufferIdx * uint32_t(sizeof(glm::mat4)),
                   SOA_RES(Frustum, viewProjectionMatrix, shadowFrustum));
  }
}
} // namespace Tessel::Renderer
