/*
 * Derives the matrices, clip planes and corner points of frustums from their described view and
 * projection matrices, and keeps matrices of the previous processing beside the current ones.
 * prepareFrustumMatrices walks a range of handles and hands the valid ones to prepareFrustum,
 * which saves the old values, recomputes the current ones and then derives planes, inverses and
 * corners from them. For a light's frustum, prepareLights writes the described view and
 * projection, so it has to run first.
 */
#include "TesselRendererSystemPreparation.h"

#include "TesselRendererProfiler.h"
#include "TesselRendererResourceTypes.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace Tessel::Renderer::System
{
namespace FrustumPreparation
{
using Resources::Frustum;
using Resources::FrustumFloats24;
using Resources::Ref;

constexpr uint8_t kHistoryResetFlag = Resources::kFrustumHistoryReset;
// Depth 0 is the far end of a reversed projection, infinitely far for an infinite one: the
// corners stop just short of it.
constexpr float kNearCornerDepth = 1.1920929e-7f;
// Both groups of four go round x and y in the same order, so corners i and i + 4 are the two ends
// of one side edge.
const glm::vec3 kClipSpaceCorners[8] = {
    {1.0f, 1.0f, 1.0f},
    {-1.0f, 1.0f, 1.0f},
    {-1.0f, -1.0f, 1.0f},
    {1.0f, -1.0f, 1.0f},
    {1.0f, 1.0f, kNearCornerDepth},
    {-1.0f, 1.0f, kNearCornerDepth},
    {-1.0f, -1.0f, kNearCornerDepth},
    {1.0f, -1.0f, kNearCornerDepth},
};

// glm indexes columns first, so a row has to be gathered across all four columns.
glm::vec4 row(const glm::mat4& p_Matrix, int p_Row)
{
  return glm::vec4(p_Matrix[0][p_Row], p_Matrix[1][p_Row], p_Matrix[2][p_Row], p_Matrix[3][p_Row]);
}

// Six normals, then six distances: far, near, left, right, top, bottom of the clip volume
// -w <= x, y <= w, 0 <= z <= w.
void computePlanes(const glm::mat4& p_ViewProjection, FrustumFloats24& p_Planes)
{
  const glm::vec4 r0 = row(p_ViewProjection, 0);
  const glm::vec4 r1 = row(p_ViewProjection, 1);
  const glm::vec4 r2 = row(p_ViewProjection, 2);
  const glm::vec4 r3 = row(p_ViewProjection, 3);
  // A clip coordinate is the dot product of its row with the point. The left bound x >= -w
  // therefore becomes dot(r3 + r0, p) >= 0, a plane whose positive side faces inward.
  const glm::vec4 planes[6] = {r3 - r2, r3 + r2, r3 + r0, r3 - r0, r3 - r1, r3 + r1};
  for (int i = 0; i < 6; ++i)
  {
    // Only the normal's length counts. Dividing the fourth component by it as well makes that
    // component a true distance, so a sphere can be tested by comparing with its radius. Plane 2,
    // for example, fills values 6 to 8 and 20.
    const float length = glm::length(glm::vec3(planes[i]));
    p_Planes.values[i * 3 + 0] = planes[i].x / length;
    p_Planes.values[i * 3 + 1] = planes[i].y / length;
    p_Planes.values[i * 3 + 2] = planes[i].z / length;
    p_Planes.values[18 + i] = planes[i].w / length;
  }
}

// Takes the clip-space corners back through the given inverse and divides by w. The matrix decides
// the space of the result: an inverse projection gives view space, an inverse view-projection
// gives world space.
void computeCorners(const glm::mat4& p_InverseProjection, FrustumFloats24& p_Corners)
{
  for (int i = 0; i < 8; ++i)
  {
    const glm::vec4 corner = p_InverseProjection * glm::vec4(kClipSpaceCorners[i], 1.0f);
    p_Corners.values[i * 3 + 0] = corner.x / corner.w;
    p_Corners.values[i * 3 + 1] = corner.y / corner.w;
    p_Corners.values[i * 3 + 2] = corner.z / corner.w;
  }
}

void prepareFrustum(Ref p_Frustum)
{
  uint8_t& flags = SOA_RES(Frustum, frustumFlags, p_Frustum);
  const bool resetHistory = (flags & kHistoryResetFlag) != 0u;
  // References into the stored columns: an assignment below changes the frustum at once, so the
  // old values must be copied out before the new ones are written.
  glm::mat4& viewMatrix = SOA_RES(Frustum, viewMatrix, p_Frustum);
  glm::mat4& viewProjection = SOA_RES(Frustum, viewProjectionMatrix, p_Frustum);
  glm::mat4& unjitteredViewProjection = SOA_RES(Frustum, unjitteredViewProjectionMatrix, p_Frustum);
  glm::mat4& inverseProjection = SOA_RES(Frustum, inverseProjectionMatrix, p_Frustum);
  glm::mat4& previousViewProjection = SOA_RES(Frustum, previousViewProjectionMatrix, p_Frustum);
  glm::mat4& previousView = SOA_RES(Frustum, previousViewMatrix, p_Frustum);
  glm::mat4& previousInverseProjection = SOA_RES(Frustum, previousInverseProjectionMatrix, p_Frustum);
  glm::mat4& previousUnjitteredViewProjection = SOA_RES(Frustum, previousUnjitteredViewProjectionMatrix, p_Frustum);
  const glm::mat4& projection = SOA_RES(Frustum, descProjectionMatrix, p_Frustum);

  // Until recomputed below, the current columns still hold the last processing's values.
  previousInverseProjection = inverseProjection;
  if (!resetHistory)
  {
    previousViewProjection = viewProjection;
    previousView = viewMatrix;
    previousUnjitteredViewProjection = unjitteredViewProjection;
  }

  viewMatrix = SOA_RES(Frustum, descViewMatrix, p_Frustum);
  viewProjection = projection * viewMatrix;
  unjitteredViewProjection = SOA_RES(Frustum, descUnjitteredProjectionMatrix, p_Frustum) * viewMatrix;

  if (resetHistory)
  {
    // With previous equal to current, the first processing after a reset shows no camera motion.
    previousViewProjection = viewProjection;
    previousView = viewMatrix;
    // Restarted too: a reprojection must not reach back across the reset through this one.
    previousUnjitteredViewProjection = unjitteredViewProjection;
    // Cleared here so that a reset lasts for one processing; the next one carries history over
    // again.
    flags = static_cast<uint8_t>(flags & ~kHistoryResetFlag);
  }

  computePlanes(viewProjection, SOA_RES(Frustum, planes, p_Frustum));
  SOA_RES(Frustum, inverseViewMatrix, p_Frustum) = glm::inverse(viewMatrix);
  inverseProjection = glm::inverse(projection);
  glm::mat4& inverseViewProjection = SOA_RES(Frustum, inverseViewProjectionMatrix, p_Frustum);
  inverseViewProjection = glm::inverse(viewProjection);
  computeCorners(inverseProjection, SOA_RES(Frustum, viewSpaceCorners, p_Frustum));
  computeCorners(inverseViewProjection, SOA_RES(Frustum, worldSpaceCorners, p_Frustum));
}
} // namespace FrustumPreparation

// Handles the half-open range [p_First, p_End); an empty range does nothing. A handle should
// appear once per frame: a second pass would copy the matrices just computed into the previous
// ones and lose the history.
void prepareFrustumMatrices(const Resources::Ref* p_Refs, uint32_t p_First, uint32_t p_End)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Prepare Frustum Matrices", 0x80ff00ff);
  for (uint32_t i = p_First; i < p_End; ++i)
  {
    // A handle that cannot index the columns is reported once and skipped.
    if (Resources::Frustum::checkRef(p_Refs[i]))
      FrustumPreparation::prepareFrustum(p_Refs[i]);
  }
}
} // namespace Tessel::Renderer::System
