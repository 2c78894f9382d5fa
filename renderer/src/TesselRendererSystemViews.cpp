/*
 * Builds one flat list of frustum references each frame, in which an entry's position is its view
 * index, then fills the uniform data for each view in it. updateFrustumSetsMain must run first,
 * because it empties the list and appends the camera of each frustum set. updateFrustumSetsPssm
 * then appends shadow cascades and assignShadowViews appends light frustums, both skipping sets
 * that found no camera. updatePerViewUniforms comes last and hands the finished list to the
 * uniform manager. Sets and lights keep only indices into the list, so those hold for the current
 * frame alone.
 */
#include "TesselRendererSystemViews.h"

#include "TesselRendererFrameParameters.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystemPreparation.h"
#include "TesselRendererUniformManager.h"

namespace Tessel::Renderer::System
{
// The position in this list is the view index stored in sets and lights, so entries may only be
// appended during a frame, never reordered or removed.
Foundation::Vector<Resources::Ref> ms_FrameFrustums;
// Holds camera frustums alone, without cascades or lights. Two sets that use the same camera add
// its frustum twice.
Foundation::Vector<Resources::Ref> ms_CameraFrustums;

namespace Internal
{
// Shared by all sets: once one missing camera is logged, the others stay silent until the interval
// has passed. Starting at 0 also holds warnings back during the first frames.
uint32_t g_MissingCameraWarningFrame = 0u;
} // namespace Internal

namespace
{
constexpr uint32_t kViewsProfileColor = 0x80FF00FFu;

// Returns the index of the entry just added, so the first call after a clear gives 0. Indices are
// 16 bits wide, which limits how many views a frame can hold.
uint16_t appendFrameFrustum(Resources::Ref p_FrustumRef)
{
  ms_FrameFrustums.push_back(p_FrustumRef);
  return static_cast<uint16_t>(ms_FrameFrustums.size() - 1u);
}

void warnMissingCamera(uint32_t p_CameraNameHash, uint32_t p_FrameCounter)
{
  if (p_FrameCounter <= Internal::g_MissingCameraWarningFrame + kMissingCameraWarningInterval)
    return;
  Logging::logMessage(Logging::kWarning, "Failed to find camera with the name '%s'!",
                      Resources::Internal::nameText(p_CameraNameHash).c_str());
  Internal::g_MissingCameraWarningFrame = p_FrameCounter;
}

void updatePerViewUniformData(uint16_t p_ViewIndex)
{
  // Runs for one view at a time: the cached view data is refreshed first, then the per-view
  // buffers, then GPU memory for the same index.
  UniformManager::updateCachedPerViewUniformBufferData(p_ViewIndex);
  UniformManager::updateCachedUniformBuffers(UniformFrequency::kPerView);
  UniformManager::populateGpuMemoryPerView(p_ViewIndex);
}
} // namespace

void updateFrustumSetsMain(uint32_t p_FrameCounter)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Update Frustum Sets (Main)", kViewsProfileColor);
  // View indices restart at 0 here, so those left in sets and lights from the previous frame mean
  // nothing until they are assigned again.
  ms_FrameFrustums.clear();
  ms_CameraFrustums.clear();
  for (FrustumSet& set : ms_FrustumSets)
  {
    set.cameraRef = Resources::Camera::findByName(Foundation::Name(set.cameraName));
    // Without its camera a set has no views this frame: the later stages and the passes skip it.
    set.frustumCount = 0u;
    if (!set.cameraRef.isValid())
    {
      warnMissingCamera(set.cameraName, p_FrameCounter);
      continue;
    }
    const Resources::Ref frustumRef = SOA_RES(Resources::Camera, frustumRef, set.cameraRef);
    // Slot 0 is the camera's own view; the cascades take the slots from 1 upwards.
    set.frustumIndices[0] = appendFrameFrustum(frustumRef);
    ms_CameraFrustums.push_back(frustumRef);
    set.frustumCount = 1u;
  }
}

// Expects updateFrustumSetsMain to have left each usable set with a count of exactly 1.
void updateFrustumSetsPssm(uint32_t p_CascadeCount, const glm::vec3& p_LightDirection)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Update Frustum Sets (PSSM)", kViewsProfileColor);
  Foundation::Vector<Resources::Ref> cascadeFrustums;
  for (FrustumSet& set : ms_FrustumSets)
  {
    if (set.frustumCount == 0u)
      continue;
    // The smallest of three numbers wins: the requested count, the fixed limit and the cascade
    // frustums the set owns.
    uint32_t cascadeCount = p_CascadeCount < kFrustumSetFrustumCount ? p_CascadeCount : kFrustumSetFrustumCount;
    if (cascadeCount > set.frustumRefs.size())
      cascadeCount = static_cast<uint32_t>(set.frustumRefs.size());
    for (uint32_t i = 0u; i < cascadeCount; ++i)
    {
      const Resources::Ref cascadeRef = set.frustumRefs[i];
      // The cascade is refitted to this set's camera before its matrices are prepared in one batch
      // after the loop.
      Resources::updatePssmCascadeFrustum(cascadeRef, set.cameraRef, i, &p_LightDirection);
      set.frustumIndices[1u + i] = appendFrameFrustum(cascadeRef);
      // With four cascades the set ends with a count of 5: the camera in slot 0 and cascades in
      // slots 1 to 4.
      ++set.frustumCount;
      cascadeFrustums.push_back(cascadeRef);
    }
  }
  // The cascades' derived matrices and planes must be complete before this frame's culling.
  if (!cascadeFrustums.empty())
    prepareFrustumMatrices(cascadeFrustums.data(), 0u, static_cast<uint32_t>(cascadeFrustums.size()));
}

void updateFrustumSetsPssm()
{
  updateFrustumSetsPssm(Settings::getShadowSettings().pssmSplitCount, g_FrameParameters.directionalLightDirection);
}

// The first p_LightsPerFrame casters get a view every frame and the rest take turns, one per
// frame. With 5 casters and 2 per frame, positions 0 and 1 are constant; in frame 7, 7 % 3 = 1
// picks position 3.
bool hasShadowViewThisFrame(uint32_t p_Position, uint32_t p_CasterCount, uint32_t p_LightsPerFrame,
                            uint32_t p_FrameCounter)
{
  if (p_Position < p_LightsPerFrame)
    return true;
  if (p_Position >= p_CasterCount)
    return false;
  // p_Position >= p_LightsPerFrame here, so the rotation has at least one light.
  return p_Position - p_LightsPerFrame == p_FrameCounter % (p_CasterCount - p_LightsPerFrame);
}

void assignShadowViews(uint32_t p_FrameCounter, uint32_t p_LightsPerFrame)
{
  const size_t setCount = ms_FrustumSets.size();
  const size_t listCount = UniformManager::ms_ShadowCastingLights.size();
  // Sets and caster lists are paired by index, so the shorter of the two ends the loop.
  for (size_t s = 0u; s < setCount && s < listCount; ++s)
  {
    const Foundation::Vector<Resources::Ref>& casters = UniformManager::ms_ShadowCastingLights[s];
    const uint32_t casterCount = static_cast<uint32_t>(casters.size());
    // A set without views this frame has no camera to shadow for.
    const bool setHasViews = ms_FrustumSets[s].frustumCount != 0u;
    for (uint32_t k = 0u; k < casterCount; ++k)
    {
      const Resources::Ref lightRef = casters[k];
      if (!Resources::Light::checkRef(lightRef))
        continue;
      Foundation::Vector<uint16_t>& viewIndices = SOA_RES(Resources::Light, shadowViewIndices, lightRef);
      // A light keeps one slot per frustum set. Slots that are new here start as kNoShadowView,
      // while existing ones keep their value.
      viewIndices.resize(setCount, kNoShadowView);
      const Resources::Ref frustumRef = SOA_RES(Resources::Light, frustumRef, lightRef);
      // A light without a valid frustum gets no view but still holds its place in the rotation.
      if (setHasViews && frustumRef.isValid() && hasShadowViewThisFrame(k, casterCount, p_LightsPerFrame, p_FrameCounter))
        viewIndices[s] = appendFrameFrustum(frustumRef);
      else
        viewIndices[s] = kNoShadowView;
    }
  }
}

void assignShadowViews(uint32_t p_FrameCounter)
{
  assignShadowViews(p_FrameCounter, Settings::getShadowSettings().maxDynamicShadowCastingLightsPerFrame);
}

void updatePerViewUniforms()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Update Per View And Per Frame UBOs", kViewsProfileColor);
  // The uniform manager addresses views by the same indices.
  UniformManager::ms_ViewFrustums = ms_FrameFrustums;

  UniformManager::updateCachedPerFrameUniformBufferData();
  UniformManager::updateCachedUniformBuffers(UniformFrequency::kPerFrame);
  UniformManager::populateGpuMemoryPerFrame();

  // Counts the views owned by sets. Two sets with a camera and four cascades each give 10, so
  // light views begin at index 10.
  uint32_t setViewCount = 0u;
  for (size_t s = 0u; s < ms_FrustumSets.size(); ++s)
  {
    const FrustumSet& set = ms_FrustumSets[s];
    UniformManager::updateCachedPerFrustumSetUniformBufferData(static_cast<uint8_t>(s));
    // A set's indices need not be adjacent, since all cameras are appended before the first
    // cascade: set 0 of two may hold 0, 2, 3, 4 and 5.
    for (uint16_t v = 0u; v < set.frustumCount; ++v)
      updatePerViewUniformData(set.frustumIndices[v]);
    setViewCount += set.frustumCount;
  }
  // The light shadow views follow every set's camera and cascade views.
  for (size_t v = setViewCount; v < ms_FrameFrustums.size(); ++v)
    updatePerViewUniformData(static_cast<uint16_t>(v));
}
} // namespace Tessel::Renderer::System
