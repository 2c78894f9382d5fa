/*
 * For each camera, collects the lights, decals, fog volumes and specular probes whose culling bit
 * is set, and picks the lights that get a dynamic shadow slot. Control runs from
 * prepareVisibleLightResources through gather, which fills the lists and writes distance, fading
 * and coverage into the resource columns, to prepareShadowCasters, which reads those columns and
 * so has to come after. The visibility masks must be filled beforehand. The columns hold one value
 * per resource, so a later camera that lists the same resource overwrites them. The shadow slot
 * table outlives the call, which lets a light keep its slot across frames.
 */
#include "TesselRendererLightClustering.h"

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererLightClusteringInternal.h"
#include "TesselRendererLightingBufferFormats.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystemFrame.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace Tessel::Renderer
{
namespace
{
using Resources::Camera;
using Resources::Decal;
using Resources::FogVolume;
using Resources::Frustum;
using Resources::Light;
using Resources::Ref;
using Resources::SpecularProbe;
using RefList = Foundation::Vector<Ref>;

constexpr uint8_t kLightsFeature = 1u << 0;
constexpr uint8_t kDecalsFeature = 1u << 1;
constexpr uint8_t kSpecularProbesFeature = 1u << 2;
constexpr uint8_t kFogVolumesFeature = 1u << 3;

// 1 - clamp((d / max - (1 - range)) / range, 0, 1); a quotient that is not a number counts as 0.
float distanceFade(float p_Distance, float p_MaxDistance, float p_FadeRange)
{
  // The fade covers the last p_FadeRange share of the maximum distance. With a maximum of 100 and
  // a range of 0.25 the result is 1 up to 75, at 90 it is 1 - (0.9 - 0.75) / 0.25 = 0.4, and from
  // 100 on it is 0.
  float t = (p_Distance / p_MaxDistance - (1.0f - p_FadeRange)) / p_FadeRange;
  // A range of 0 gives minus infinity below the maximum, hence a fade of 1, but 0 / 0 exactly at
  // it. The test stands before the clamp because std::clamp would let the NaN through into the
  // stored fading.
  if (std::isnan(t))
    t = 0.0f;
  return 1.0f - std::clamp(t, 0.0f, 1.0f);
}

// The unnamed pointer is only a tag: gather passes a null Pool pointer whose type picks the
// overload. A new resource kind needs its own passesGate before gather compiles for it.
bool passesGate(Ref p_Ref, Light*)
{
  const uint8_t type = SOA_RES(Light, descLightType, p_Ref);
  const float intensity = SOA_RES(Light, descIntensity, p_Ref);
  if (type <= Lighting::kLastRegularLightType)
    return intensity > FLT_EPSILON;
  // A modulative light multiplying by one changes nothing.
  const glm::vec3 color = SOA_RES(Light, descColor, p_Ref);
  return std::fabs(intensity - 1.0f) >= FLT_EPSILON || std::fabs(color.x - 1.0f) >= FLT_EPSILON ||
         std::fabs(color.y - 1.0f) >= FLT_EPSILON || std::fabs(color.z - 1.0f) >= FLT_EPSILON;
}
bool passesGate(Ref p_Ref, Decal*)
{
  return SOA_RES(Decal, descDecalIntensity, p_Ref) > FLT_EPSILON;
}
bool passesGate(Ref p_Ref, FogVolume*)
{
  return SOA_RES(FogVolume, descFogScalarA, p_Ref) > FLT_EPSILON;
}
bool passesGate(Ref p_Ref, SpecularProbe*)
{
  // Zero and a value that is not a number pass.
  return !(SOA_RES(SpecularProbe, descProbeScalarB, p_Ref) < 0.0f);
}

struct CameraView
{
  glm::vec3 position;
  glm::mat4 projection;
};

// Gathers the resources of type Pool that render camera c may see, writes their distances,
// fading and coverage, and lists those within their maximum distance.
template <typename Pool>
void gather(uint32_t p_Bit, const CameraView& p_View, RefList& p_List)
{
  auto& data = Pool::ms_Data;
  for (const Ref ref : Pool::ms_ActiveRefs)
  {
    if (!Pool::checkRef(ref))
      continue;
    // Bit c of the mask belongs to camera c. The caller keeps p_Bit below kMaxCullingFrustums,
    // since a shift by the operand's full width or more is undefined.
    if (((Pool::lookup(data.visibilityMask, ref) >> p_Bit) & 1u) == 0u)
      continue;
    if (!passesGate(ref, static_cast<Pool*>(nullptr)))
      continue;
    const glm::vec4 sphere = Pool::lookup(data.boundingSphere, ref);
    const glm::vec3 delta = glm::vec3(sphere) - p_View.position;
    const float d = delta.x * delta.x + delta.y * delta.y + delta.z * delta.z;
    // Outside the sphere the key is the squared tangent length, not the squared gap to the
    // surface: centre distance 13 and radius 5 give 169 - 25 = 144, while the gap squared would be
    // 64.
    const float radiusSquared = sphere.w * sphere.w;
    // Inside the sphere the plain centre distance orders the resource.
    Pool::lookup(data.sortDistanceSquared, ref) = d >= radiusSquared ? d - radiusSquared : d;
    const float maxDistance = Pool::lookup(data.descMaxDistance, ref);
    // Comparing squares leaves the square root to resources that stay. One exactly at its maximum
    // distance is kept. A rejected one has its new sort distance, but its camera distance, fading
    // and coverage still hold older values.
    if (d > maxDistance * maxDistance)
      continue;
    Pool::lookup(data.cameraDistance, ref) = std::sqrt(d);
    p_List.push_back(ref);
  }
  // Walks the whole list, so the list has to be empty on entry; the caller clears it. The camera
  // distance read here was stored by the loop above.
  for (const Ref ref : p_List)
  {
    Pool::lookup(data.fading, ref) =
        distanceFade(Pool::lookup(data.cameraDistance, ref), Pool::lookup(data.descMaxDistance, ref), Pool::lookup(data.descFadeRange, ref));
    const glm::vec4 sphere = Pool::lookup(data.boundingSphere, ref);
    Pool::lookup(data.screenCoverage, ref) = Resources::computeScreenCoverage(p_View.position, p_View.projection, glm::vec3(sphere), sphere.w);
  }
}

// Ascending by key, equal keys in gather order.
template <typename Key>
void stableSortByKey(RefList& p_List, Key p_Key)
{
  std::stable_sort(p_List.begin(), p_List.end(), [&](const Ref& p_Left, const Ref& p_Right) { return p_Key(p_Left) < p_Key(p_Right); });
}

bool containsPlayer(Ref p_Light, const glm::vec3& p_Player)
{
  const uint8_t type = SOA_RES(Light, descLightType, p_Light);
  if (type == Lighting::kSpotLight || type == Lighting::kBoxLight)
  {
    const Ref frustumRef = SOA_RES(Light, frustumRef, p_Light);
    // Without a live frustum the light's volume is unknown: it does not contain the player.
    if (!frustumRef.isValid() || !Frustum::isAlive(frustumRef) || !Frustum::checkRef(frustumRef))
      return false;
    // A clip position of (2, -1, 3, 4) becomes (0.5, -0.25, 0.75) and lies inside; depth runs from
    // 0 to 1. With w = 0 the quotients are infinite or NaN, the comparisons fail and the player
    // counts as outside.
    const glm::vec4 clip = SOA_RES(Frustum, viewProjectionMatrix, frustumRef) * glm::vec4(p_Player, 1.0f);
    const float k = 1.0f / clip.w;
    const float x = clip.x * k;
    const float y = clip.y * k;
    const float z = clip.z * k;
    return x >= -1.0f && x <= 1.0f && y >= -1.0f && y <= 1.0f && z >= 0.0f && z <= 1.0f;
  }
  const glm::vec4 sphere = SOA_RES(Light, boundingSphere, p_Light);
  const glm::vec3 delta = p_Player - glm::vec3(sphere);
  return delta.x * delta.x + delta.y * delta.y + delta.z * delta.z <= sphere.w * sphere.w;
}

// The lights containing the player first, each part in its sorted order. Without scratch memory
// the sorted order stays.
void putPlayerFirst(RefList& p_List, const glm::vec3& p_Player)
{
  if (p_List.empty())
    return;
  Memory::FrameScope scope;
  // Either part may take in the whole list, so both buffers get its full size. With lights A, B,
  // C, D of which B and D contain the player, the result is B, D, A, C.
  const uint32_t bytes = uint32_t(p_List.size() * sizeof(Ref));
  Ref* containing = static_cast<Ref*>(Memory::frameAllocate(bytes, alignof(Ref)));
  Ref* others = static_cast<Ref*>(Memory::frameAllocate(bytes, alignof(Ref)));
  if (containing == nullptr || others == nullptr)
    return;
  uint32_t containingCount = 0u;
  uint32_t otherCount = 0u;
  for (const Ref light : p_List)
  {
    if (containsPlayer(light, p_Player))
      containing[containingCount++] = light;
    else
      others[otherCount++] = light;
  }
  std::copy(containing, containing + containingCount, p_List.begin());
  std::copy(others, others + otherCount, p_List.begin() + containingCount);
}

// The index of the entry to give away: the first with the smallest frame stamp; 0xFFFFFFFF
// when every entry is stamped 0xFFFFFFFF.
uint32_t findOldestShadowSlot(const Foundation::Vector<LightClustering::ShadowSlotEntry>& p_Entries, uint32_t p_Count)
{
  uint32_t oldestLightEntryIdx = 0xFFFFFFFFu;
  uint32_t oldestFrame = 0xFFFFFFFFu;
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    if (p_Entries[i].lastUsedFrame < oldestFrame)
    {
      oldestFrame = p_Entries[i].lastUsedFrame;
      oldestLightEntryIdx = i;
    }
  }
  return oldestLightEntryIdx;
}

// Looks for the slot a light already holds and otherwise hands it the one unused for longest. At
// frame 50, with slots A (50), B (48) and C (49), a newcomer D matches no entry and takes index 1
// from B. The caller has already cut the list to the slot count.
void assignShadowSlots(const RefList& p_Lights)
{
  auto& entries = LightClustering::ms_ShadowSlotEntries;
  const uint32_t frame = System::ms_FrameCounter;
  for (const Ref light : p_Lights)
  {
    const uint32_t slotCount = Settings::getShadowSettings().maxDynamicShadowCastingLights;
    // The table grows but does not shrink, so indices stay valid; after the setting is lowered,
    // entries past slotCount are no longer searched.
    if (entries.size() < slotCount)
      entries.resize(slotCount);
    bool kept = false;
    for (uint32_t i = 0u; i < slotCount && !kept; ++i)
    {
      if (entries[i].lightRef == light)
      {
        SOA_RES(Light, shadowSlot, light) = uint8_t(i);
        entries[i].lastUsedFrame = frame;
        kept = true;
      }
    }
    if (kept)
      continue;
    const uint32_t oldestLightEntryIdx = findOldestShadowSlot(entries, slotCount);
    TESSELR_ASSERT(oldestLightEntryIdx != (uint32_t)-1);
    if (oldestLightEntryIdx == 0xFFFFFFFFu)
      continue;
    entries[oldestLightEntryIdx] = {light, frame};
    SOA_RES(Light, shadowSlot, light) = uint8_t(oldestLightEntryIdx);
  }
}

void prepareShadowCasters(const RefList& p_Lights, RefList& p_Casters)
{
  for (const Ref light : p_Lights)
  {
    if ((SOA_RES(Light, descFlags, light) & Lighting::kShadowCastingLightFlag) == 0u)
      continue;
    // Uses the camera distance that gather stored. Strength 0.8, distance 30, maximum 40 and range
    // 0.5 give a fade of 1 - (0.75 - 0.5) / 0.5 = 0.5 and a shadowFading of 0.4.
    SOA_RES(Light, shadowFading, light) =
        SOA_RES(Light, descShadowStrength, light) *
        distanceFade(SOA_RES(Light, cameraDistance, light), SOA_RES(Light, descMaxShadowDistance, light), SOA_RES(Light, descFadeRange, light));
  }
  // The flag is tested again because lights without it were skipped above and may carry an older
  // shadowFading.
  for (const Ref light : p_Lights)
    if ((SOA_RES(Light, descFlags, light) & Lighting::kShadowCastingLightFlag) != 0u && SOA_RES(Light, shadowFading, light) > FLT_EPSILON)
      p_Casters.push_back(light);
  std::sort(p_Casters.begin(), p_Casters.end(),
            [](const Ref& p_Left, const Ref& p_Right) { return SOA_RES(Light, sortDistanceSquared, p_Left) < SOA_RES(Light, sortDistanceSquared, p_Right); });
  // Runs after the distance sort, whose order it keeps within both parts, and before the cut, so a
  // light around the player outranks nearer ones. With room for 4, the only containing light,
  // sorted sixth, moves to the front and stays.
  putPlayerFirst(p_Casters, g_FrameParameters.playerWorldPosition);

  const uint32_t maxCasters = Settings::getShadowSettings().maxDynamicShadowCastingLights;
  if (p_Casters.size() > maxCasters)
  {
    char text[96];
    snprintf(text, sizeof(text), "Too many shadow casting lights (%u/%u)!", uint32_t(p_Casters.size()), maxCasters);
    Internal::logRateLimitedWarning(Internal::g_LightClusteringWarnings.tooManyShadowCastingLights, LightClustering::kWarningInterval,
                                    text);
    p_Casters.resize(maxCasters);
  }
  assignShadowSlots(p_Casters);
}

void growLists(LightClustering::RefLists& p_Lists, size_t p_Count)
{
  if (p_Lists.size() < p_Count)
    p_Lists.resize(p_Count);
}
} // namespace

void LightClustering::prepareVisibleLightResources()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Prepare Visible Light Resources", 0x80FF00FF);
  static const Foundation::Name kTimingName("Prepare Visible Light Resources");
  Statistics::ScopedCpuTiming timing(kTimingName);

  for (size_t c = 0u; c < System::ms_FrustumSets.size(); ++c)
  {
    // Clearing comes before the checks below, so a camera that fails one of them ends with empty
    // lists instead of those of an earlier call.
    for (RefLists* lists : {&ms_VisibleLights, &ms_VisibleDecals, &ms_VisibleFogVolumes, &ms_VisibleSpecularProbes,
                            &ms_VisibleShadowCastingLights})
    {
      growLists(*lists, c + 1u);
      (*lists)[c].clear();
    }
    const uint8_t features = Settings::getLightingFeatureFlags();
    // Cameras past the 32nd were not culled: they see nothing. Testing bit c modulo 32 instead
    // would hand them the lists of the camera whose bit they alias.
    if (c >= kMaxCullingFrustums)
      continue;
    const Ref cameraRef = System::ms_FrustumSets[c].cameraRef;
    if (!cameraRef.isValid() || !Camera::checkRef(cameraRef))
      continue;
    const Ref frustumRef = SOA_RES(Camera, frustumRef, cameraRef);
    if (!frustumRef.isValid() || !Frustum::checkRef(frustumRef))
      continue;
    const CameraView view = {SOA_RES(Camera, descPosition, cameraRef), SOA_RES(Frustum, descProjectionMatrix, frustumRef)};
    const uint32_t bit = uint32_t(c);
    if ((features & kLightsFeature) != 0u)
      gather<Light>(bit, view, ms_VisibleLights[c]);
    if ((features & kDecalsFeature) != 0u)
      gather<Decal>(bit, view, ms_VisibleDecals[c]);
    if ((features & kFogVolumesFeature) != 0u)
      gather<FogVolume>(bit, view, ms_VisibleFogVolumes[c]);
    if ((features & kSpecularProbesFeature) != 0u)
      gather<SpecularProbe>(bit, view, ms_VisibleSpecularProbes[c]);

    // Probes and decals are ordered by their own sort key, not by distance. The light and fog
    // volume lists stay in gather order.
    stableSortByKey(ms_VisibleSpecularProbes[c], [](Ref p_Ref) { return SOA_RES(SpecularProbe, descProbeSortKey, p_Ref); });
    stableSortByKey(ms_VisibleDecals[c], [](Ref p_Ref) { return SOA_RES(Decal, descDecalSortKey, p_Ref); });
    prepareShadowCasters(ms_VisibleLights[c], ms_VisibleShadowCastingLights[c]);
  }
}
} // namespace Tessel::Renderer
