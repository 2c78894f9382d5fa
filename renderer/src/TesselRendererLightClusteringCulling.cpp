#include "TesselRendererLightClustering.h"

#include "TesselRendererCulling.h"
#include "TesselRendererLightClusteringInternal.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesCamera.h"

#include <cstdio>
#include <limits>

namespace Tessel::Renderer
{
namespace Internal
{
Culling::CullingTaskSet<Resources::Light> g_LightCullingTaskSet;
Culling::CullingTaskSet<Resources::Decal> g_DecalCullingTaskSet;
Culling::CullingTaskSet<Resources::SpecularProbe> g_SpecularProbeCullingTaskSet;
Culling::CullingTaskSet<Resources::FogVolume> g_FogVolumeCullingTaskSet;
} // namespace Internal

namespace
{
using Resources::Frustum;
using Resources::Ref;

// Planes no sphere of finite radius is inside: a render camera without a camera sees nothing.
Culling::FrustumPlaneBlock makeEmptyFrustumPlaneBlock()
{
  Culling::FrustumPlaneBlock block;
  for (glm::vec4& vector : block.v)
    vector = glm::vec4(0.0f);
  block.v[3] = glm::vec4(std::numeric_limits<float>::infinity());
  block.v[7] = glm::vec4(std::numeric_limits<float>::infinity());
  return block;
}

// The frustum of render camera c, for bit c; the empty block when its camera is missing.
Culling::FrustumPlaneBlock renderCameraPlanes(const FrustumSet& p_Set)
{
  if (!p_Set.cameraRef.isValid() || !Resources::Camera::checkRef(p_Set.cameraRef))
    return makeEmptyFrustumPlaneBlock();
  const Ref frustumRef = SOA_RES(Resources::Camera, frustumRef, p_Set.cameraRef);
  if (!frustumRef.isValid() || !Frustum::checkRef(frustumRef))
    return makeEmptyFrustumPlaneBlock();
  return Culling::makeFrustumPlaneBlock(SOA_RES(Frustum, planes, frustumRef).values);
}

template <typename TaskSet>
void fillPlanes(TaskSet& p_TaskSet, const Culling::FrustumPlaneBlock* p_Blocks, uint32_t p_Count, uint32_t p_SetSize)
{
  p_TaskSet.m_FrustumPlanesCount = p_Count;
  for (uint32_t i = 0u; i < p_Count; ++i)
    p_TaskSet.m_FrustumPlanes[i] = p_Blocks[i];
  p_TaskSet.m_SetSize = p_SetSize;
}
} // namespace

void LightClustering::cullLightingResources()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Cull Lighting Resources", 0x80FF00FF);
  const size_t renderCameraCount = System::ms_FrustumSets.size();
  // Bit c belongs to render camera c; the cameras past the 32nd have no bit and see nothing
  // rather than share another camera's bit, which would show them that camera's lights. Too many
  // cameras is a state that lasts frame after frame, so it is one rate-limited warning instead
  // of an assertion for every extra frustum of every frame.
  if (renderCameraCount > kMaxCullingFrustums)
  {
    char text[160];
    snprintf(text, sizeof(text), "Only 32 frustums are supported for culling in a single frame (%u render cameras)!",
             uint32_t(renderCameraCount));
    Internal::logRateLimitedWarning(Internal::g_LightClusteringWarnings.tooManyFrustums, kWarningInterval, text);
  }
  const uint32_t frustumCount = renderCameraCount < kMaxCullingFrustums ? uint32_t(renderCameraCount) : kMaxCullingFrustums;
  Culling::FrustumPlaneBlock blocks[kMaxCullingFrustums];
  for (uint32_t c = 0u; c < frustumCount; ++c)
    blocks[c] = renderCameraPlanes(System::ms_FrustumSets[c]);

  fillPlanes(Internal::g_LightCullingTaskSet, blocks, frustumCount, uint32_t(Resources::Light::ms_ActiveRefs.size()));
  fillPlanes(Internal::g_DecalCullingTaskSet, blocks, frustumCount, uint32_t(Resources::Decal::ms_ActiveRefs.size()));
  fillPlanes(Internal::g_SpecularProbeCullingTaskSet, blocks, frustumCount,
             uint32_t(Resources::SpecularProbe::ms_ActiveRefs.size()));
  fillPlanes(Internal::g_FogVolumeCullingTaskSet, blocks, frustumCount, uint32_t(Resources::FogVolume::ms_ActiveRefs.size()));

  Tasks::UserTask* const taskSets[] = {&Internal::g_LightCullingTaskSet, &Internal::g_DecalCullingTaskSet,
                                       &Internal::g_SpecularProbeCullingTaskSet, &Internal::g_FogVolumeCullingTaskSet};
  // All four are queued before the first wait, so that their ranges run side by side.
  for (Tasks::UserTask* taskSet : taskSets)
    Internal::enqueueTaskSet(*taskSet);
  for (size_t i = 4u; i > 0u; --i)
    Internal::waitForTaskSet(*taskSets[i - 1u]);
}
} // namespace Tessel::Renderer
