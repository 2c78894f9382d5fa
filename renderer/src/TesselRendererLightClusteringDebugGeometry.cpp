/*
 * Draws the light cluster grid of a named camera as coloured lines through the DebugLine pass. The
 * entry point resolves the pass, the camera and its frustum, then runs a separate clustering into
 * temporary memory and draws only if that succeeds. The resulting per-cluster counts choose the
 * colours, while the boxes are rebuilt here from the camera's view-space corners and the shared
 * slice distances. That rebuilt grid has to stay in step with the one the clustering tests
 * against, or the colours land on the wrong boxes.
 */
#include "TesselRendererLightClustering.h"

#include "TesselRendererDebugLineMemory.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererLightClusteringInternal.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"

#include <algorithm>
#include <cmath>

namespace Tessel::Renderer
{
namespace
{
using Resources::Camera;
using Resources::Frustum;
using Resources::Ref;
namespace DebugLine = RenderPasses::DebugLine;

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Corners are packed as three floats each, so index 7 reads values 21 to 23, the last of the 24.
// The index is not checked and must stay below 8.
glm::vec3 frustumCorner(const Resources::FrustumFloats24& p_Corners, uint32_t p_Index)
{
  return glm::vec3(p_Corners.values[p_Index * 3u], p_Corners.values[p_Index * 3u + 1u], p_Corners.values[p_Index * 3u + 2u]);
}

// Dark blue (0) through blue, light blue, green, orange-yellow and red to dark red (6); black
// from 7 on.
uint32_t clusterColor(uint32_t p_Count)
{
  // Six resources map to u = 1. A count of 3 gives u = 0.5 and about (0.46, 1.54, 0.54), which the
  // clamp turns into a light green; at 7 all three ramps are negative and clamp to black.
  const float u = float(p_Count) * 0.16666667f;
  const float red = u < 0.75f ? 3.9686275f * u - 1.5254902f : 4.8808312f - 4.3655987f * u;
  const float green = u < 0.5f ? (1012.0f * u - 129.0f) * 0.003921569f : (899.0f - 1012.0f * u) * 0.003921569f;
  const float blue = u < 0.25f ? (1012.0f * u + 131.0f) * 0.003921569f : (643.0f - 1012.0f * u) * 0.003921569f;
  return DebugLine::packColor(glm::clamp(glm::vec3(red, green, blue), glm::vec3(0.0f), glm::vec3(1.0f)));
}

// Gives an invalid reference when the index is past the end or the camera is missing. The camera's
// frustum reference is returned unchecked, so the caller still has to test it.
Ref renderCameraFrustum(uint32_t p_RenderCamera)
{
  if (p_RenderCamera >= System::ms_FrustumSets.size())
    return Ref();
  const Ref cameraRef = System::ms_FrustumSets[p_RenderCamera].cameraRef;
  if (!cameraRef.isValid() || !Camera::checkRef(cameraRef))
    return Ref();
  return SOA_RES(Camera, frustumRef, cameraRef);
}

void outlineFrustum(Ref p_PassRef, Ref p_FrustumRef)
{
  const Resources::FrustumFloats24& corners = SOA_RES(Frustum, worldSpaceCorners, p_FrustumRef);
  // Corners 0 to 3 form the near ring and 4 to 7 the far ring. The modulo closes each ring: j = 3
  // draws 3-0, 7-4 and the connecting edge 3-7.
  for (uint32_t j = 0u; j < 4u; ++j)
  {
    DebugLine::_appendLine(p_PassRef, frustumCorner(corners, j), frustumCorner(corners, (j + 1u) % 4u), kWhite);
    DebugLine::_appendLine(p_PassRef, frustumCorner(corners, j + 4u), frustumCorner(corners, (j + 1u) % 4u + 4u), kWhite);
    DebugLine::_appendLine(p_PassRef, frustumCorner(corners, j), frustumCorner(corners, j + 4u), kWhite);
  }
}

void drawClusters(Ref p_PassRef, Ref p_CameraRef, Ref p_FrustumRef, const Lighting::ClusterResourceList* p_Lists, uint32_t p_Category,
                  bool p_PopulatedOnly)
{
  const Resources::FrustumFloats24& viewCorners = SOA_RES(Frustum, viewSpaceCorners, p_FrustumRef);
  // These differences keep their sign, so the corner order decides on which side column 0 and row
  // 0 fall.
  const float h0 = frustumCorner(viewCorners, 2u).y - frustumCorner(viewCorners, 1u).y;
  const float w0 = frustumCorner(viewCorners, 3u).x - frustumCorner(viewCorners, 2u).x;
  const float h1 = frustumCorner(viewCorners, 6u).y - frustumCorner(viewCorners, 5u).y;
  const float w1 = frustumCorner(viewCorners, 7u).x - frustumCorner(viewCorners, 6u).x;
  const float n = SOA_RES(Camera, descNearPlane, p_CameraRef);
  const float f = SOA_RES(Camera, descFarPlane, p_CameraRef);
  const glm::mat4 inverseView = SOA_RES(Frustum, inverseViewMatrix, p_FrustumRef);
  static const glm::vec3 kCornerSigns[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                            {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  static const uint32_t kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5},
                                         {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};
  for (uint32_t s = 0u; s < Lighting::kDepthSliceCount; ++s)
  {
    const float a = Internal::sliceNear(s);
    const float b = Internal::sliceNear(s + 1u);
    // The cross-section is interpolated at the slice's far depth b, its widest point, so that the
    // boxes of a slice span the frustum there.
    const float t = (b - n) / (f - n);
    // Half of one eighth of the height and, below, half of one sixteenth of the width. These
    // factors and the 8 and 4 in the centre formula are tied to a grid of 16 by 8 and must change
    // with it.
    const float hh = ((h1 - h0) * t + h0) * 0.0625f;
    const float hw = ((w1 - w0) * t + w0) * 0.03125f;
    const float hd = (b - a) * 0.5f;
    for (uint32_t y = 0u; y < Lighting::kClusterCountY; ++y)
    {
      for (uint32_t x = 0u; x < Lighting::kClusterCountX; ++x)
      {
        // x runs fastest, then y, then the slice; the lists must be filled in the same order.
        const uint32_t count = p_Lists[x + Lighting::kClusterCountX * y + Lighting::kClustersPerSlice * s].counts[p_Category];
        if (p_PopulatedOnly && count == 0u)
          continue;
        // View space looks down negative z, hence the negated depth. Column 0 is centred at -15 hw
        // and column 15 at +15 hw, so the columns together cover -16 hw to +16 hw.
        const glm::vec3 centre((float(x) - 8.0f) * 2.0f * hw + hw, (float(y) - 4.0f) * 2.0f * hh + hh, -(a + hd));
        glm::vec3 worldCorners[8];
        for (uint32_t k = 0u; k < 8u; ++k)
          worldCorners[k] = glm::vec3(inverseView * glm::vec4(centre + kCornerSigns[k] * glm::vec3(hw, hh, hd), 1.0f));
        const uint32_t color = clusterColor(count);
        for (const auto& edge : kEdges)
          DebugLine::_appendLine(p_PassRef, worldCorners[edge[0]], worldCorners[edge[1]], color);
      }
    }
  }
}
} // namespace

void LightClustering::drawClusterDebugGeometry(const Foundation::Name& p_CameraName, uint32_t p_Category, bool p_PopulatedOnly)
{
  static const Foundation::Name kDebugLineName("DebugLine");
  const RenderPassEntry* pass = System::findRenderPassInstance("DebugLine", "DebugLine");
  if (pass == nullptr || !pass->ref.isValid())
    return;
  const auto cameraIt = Camera::ms_NameResourceMap.find(p_CameraName.m_Hash);
  if (cameraIt == Camera::ms_NameResourceMap.end() || !cameraIt->second.isValid())
    return;
  const Ref cameraRef = cameraIt->second;
  // The category later indexes each cluster's counts without another check.
  if (p_Category >= Lighting::kCategoryCount)
    return;

  Memory::FrameScope scope;
  const Ref frustumRef = SOA_RES(Camera, frustumRef, cameraRef);
  TESSELR_ASSERT(frustumRef.isValid());
  if (!frustumRef.isValid() || !Frustum::checkRef(frustumRef))
    return;
  auto* lists = static_cast<Lighting::ClusterResourceList*>(Memory::frameAllocate(Lighting::kResourceIndexSlotSizeInBytes, 16u));
  if (lists == nullptr)
    return;
  // The grid of render camera 0, whose visible resources are clustered.
  const Ref boundsFrustumRef = renderCameraFrustum(0u);
  if (!boundsFrustumRef.isValid() || !Frustum::checkRef(boundsFrustumRef))
    return;
  // The named camera supplies the view space, render camera 0 the grid's cross-sections. With
  // copyToBuffers off, the frame's entry buffers are left alone.
  Internal::ClusteringRun run;
  run.listIndex = 0u;
  run.viewFrustumRef = frustumRef;
  run.boundsFrustumRef = boundsFrustumRef;
  run.clusterLists = lists;
  run.copyToBuffers = false;
  // On failure the lists were never written, so nothing may be drawn from them.
  if (!Internal::runClustering(run))
    return;

  outlineFrustum(pass->ref, frustumRef);
  drawClusters(pass->ref, cameraRef, frustumRef, lists, p_Category, p_PopulatedOnly);
}
} // namespace Tessel::Renderer
