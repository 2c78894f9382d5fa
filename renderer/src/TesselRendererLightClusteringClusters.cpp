/*
 * Sorts visible lights, decals, fog volumes and probes into view-space clusters. runClustering
 * gathers them into staging arrays, encoding an entry for the GPU and a cull item for each. Three
 * task sets follow: cluster and slice bounds, a broad pass that lists the items touching each
 * depth slice, and a detail pass that tests those lists against single clusters. The first two are
 * waited for, since each feeds the next; the third runs beside the copy to mapped memory. The task
 * sets and the item counter are globals, so two runs must not overlap.
 */
#include "TesselRendererLightClustering.h"

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererLightClusteringInternal.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemPreparationMath.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Tessel::Renderer
{
namespace Internal
{
// These objects are reused by each run, which overwrites their pointers and sizes; a set must have
// finished before it is filled in again.
ClusterAABBUpdateParallelTaskSet g_ClusterAABBUpdateTaskSet;
BroadPhaseCullingParallelTaskSet g_BroadPhaseCullingTaskSet;
CullingParallelTaskSet g_ClusterCullingTaskSet;
// Both the number of items gathered so far and the next free place in the item array.
uint32_t g_ClusterCullItemCount = 0u;

using Lighting::kClusterCountX;
using Lighting::kClustersPerSlice;
using Lighting::kDepthSliceCount;

namespace
{
// Feature bits for the finer tests in itemTouchesCluster. With a bit clear, items of that shape
// are judged by their bounding sphere alone, which gives more entries, not missing ones.
constexpr uint8_t kDetailConeCulling = 1u << 4;
constexpr uint8_t kDetailObbCulling = 1u << 5;
constexpr uint32_t kClusteringProfileColor = 0x80FF00FFu;

float crossSectionAt(float p_Depth, float p_Near, float p_Far, float p_NearSize, float p_FarSize)
{
  // Width and height grow linearly with depth. From size 2 at depth 1 to size 202 at depth 101,
  // depth 51 gives t = 0.5 and a size of 102. The near and far depths must differ.
  const float t = (p_Depth - p_Near) / (p_Far - p_Near);
  return p_NearSize + (p_FarSize - p_NearSize) * t;
}
} // namespace

// Slice boundaries grow exponentially from depth 1. The far side of slice s is sliceNear(s + 1),
// so neighbouring slices meet without a gap.
float sliceNear(uint32_t p_Slice)
{
  if (p_Slice == 0u)
    return 1.0f;
  return std::pow(Lighting::kDepthSliceBase, float(p_Slice) * Lighting::kDepthSliceExponentStep);
}

void computeClusterBounds(uint32_t p_Cluster, const ClusterCamera& p_Camera, ClusterBounds& p_Bounds)
{
  // The index is laid out with x fastest, then y, then the depth slice; the detail pass relies on
  // the same order when it adds kClustersPerSlice * s.
  const uint32_t s = p_Cluster / kClustersPerSlice;
  const uint32_t y = (p_Cluster / kClusterCountX) % Lighting::kClusterCountY;
  const uint32_t x = p_Cluster % kClusterCountX;
  const float nearDepth = sliceNear(s);
  const float farDepth = sliceNear(s + 1u);
  const float n = p_Camera.distances.x;
  const float f = p_Camera.distances.y;
  // Half a tile, taken at the slice's far boundary where the cross-section is widest.
  const float a = crossSectionAt(farDepth, n, f, p_Camera.crossSection.x, p_Camera.crossSection.z) * 0.03125f;
  // The factors 1/32 and 1/16 are half of one of 16 columns and half of one of 8 rows. They are
  // literals, as are the 8 and 4 below, so they do not follow a change of the cluster counts.
  const float b = crossSectionAt(farDepth, n, f, p_Camera.crossSection.y, p_Camera.crossSection.w) * 0.0625f;
  // Tiles are centred around the view axis: with a = 1, column 0 lies at -15 and column 15 at 15,
  // covering -16 to 16. View space looks along negative z, hence the sign of the depth.
  p_Bounds.center = glm::vec3((float(x) - 8.0f) * 2.0f * a + a, (float(y) - 4.0f) * 2.0f * b + b, -(nearDepth + farDepth) * 0.5f);
  p_Bounds.halfExtents = glm::vec3(a, b, (farDepth - nearDepth) * 0.5f);
  p_Bounds.sphereCenter = p_Bounds.center;
  // Half the box diagonal, so the sphere encloses the whole box.
  p_Bounds.sphereRadius = glm::length(p_Bounds.halfExtents);
}

// Uses the full cross-section at the same far boundary as the clusters, so the slice box encloses
// the boxes of all its clusters. The broad pass depends on this: an item that misses the slice
// cannot touch a cluster in it.
void computeSliceBounds(uint32_t p_Slice, const ClusterCamera& p_Camera, ClusterBounds& p_Bounds)
{
  const float nearDepth = sliceNear(p_Slice);
  const float farDepth = sliceNear(p_Slice + 1u);
  const float n = p_Camera.distances.x;
  const float f = p_Camera.distances.y;
  const float width = crossSectionAt(farDepth, n, f, p_Camera.crossSection.x, p_Camera.crossSection.z);
  const float height = crossSectionAt(farDepth, n, f, p_Camera.crossSection.y, p_Camera.crossSection.w);
  p_Bounds.center = glm::vec3(0.0f, 0.0f, -(nearDepth + farDepth) * 0.5f);
  p_Bounds.halfExtents = glm::vec3(width * 0.5f, height * 0.5f, (farDepth - nearDepth) * 0.5f);
  p_Bounds.sphereCenter = p_Bounds.center;
  p_Bounds.sphereRadius = glm::length(p_Bounds.halfExtents);
}

bool sphereTouchesBox(const glm::vec4& p_Sphere, const ClusterBounds& p_Box)
{
  // The distance by which the centre lies outside the box on this axis, or zero when it is within.
  // For half extent 1 and a sphere at x = 3 with radius 2, the excess is 2 and 4 <= 4 still counts
  // as touching.
  const float ex = std::max(std::fabs(p_Sphere.x - p_Box.center.x) - p_Box.halfExtents.x, 0.0f);
  const float ey = std::max(std::fabs(p_Sphere.y - p_Box.center.y) - p_Box.halfExtents.y, 0.0f);
  const float ez = std::max(std::fabs(p_Sphere.z - p_Box.center.z) - p_Box.halfExtents.z, 0.0f);
  return ex * ex + ey * ey + ez * ez <= p_Sphere.w * p_Sphere.w;
}

// Starts with the cheap sphere test, then refines cones and oriented boxes against the cluster's
// enclosing sphere. That sphere is larger than the box, so the finer tests may keep an item that
// just misses the cluster.
bool itemTouchesCluster(const ClusterCullItem& p_Item, const ClusterBounds& p_Cluster, uint8_t p_FeatureFlags)
{
  if (!sphereTouchesBox(p_Item.boundingSphere, p_Cluster))
    return false;
  const glm::vec3 q = p_Cluster.sphereCenter;
  const float rho = p_Cluster.sphereRadius;
  if (p_Item.shape == ClusterCullShape::kCone && (p_FeatureFlags & kDetailConeCulling) != 0u)
  {
    const glm::vec3 v = q - p_Item.position;
    // Splits the vector from the cone's apex to the cluster into l along the axis and d across it.
    // The axis must have unit length.
    const float l = glm::dot(v, p_Item.axisOrHalfExtents);
    // Rounding can make the difference slightly negative when the cluster lies on the axis; the
    // max keeps the square root from returning NaN.
    const float d = std::sqrt(std::max(glm::dot(v, v) - l * l, 0.0f));
    const float range = p_Item.boxAxes[0];
    const float halfAngle = p_Item.boxAxes[1];
    // The first term is the signed distance from the cone's side. With cosine 0.8, sine 0.6, l = 5
    // and d = 10 it is 8 - 3 = 5, so a radius of 2 is culled and one of 6 kept. The others reject
    // clusters beyond the range or behind the apex.
    if (d * std::cos(halfAngle) - l * std::sin(halfAngle) > rho || l > rho + range || l < -rho)
      return false;
  }
  if (p_Item.shape == ClusterCullShape::kOrientedBox && (p_FeatureFlags & kDetailObbCulling) != 0u)
  {
    const glm::vec3 b = p_Item.position;
    glm::vec3 closest = b;
    for (int i = 0; i < 3; ++i)
    {
      const glm::vec3 axis(p_Item.boxAxes[i * 3], p_Item.boxAxes[i * 3 + 1], p_Item.boxAxes[i * 3 + 2]);
      const float h = p_Item.axisOrHalfExtents[i];
      // Walks from the box centre to the point of the box closest to the cluster centre, one axis
      // at a time. std::clamp requires -h <= h, so the half extents must not be negative.
      closest += axis * std::clamp(glm::dot(q - b, axis), -h, h);
    }
    const glm::vec3 delta = q - closest;
    // Written as a negated >= so that a NaN distance rejects the item.
    if (!(rho * rho >= glm::dot(delta, delta)))
      return false;
  }
  return true;
}

void ClusterAABBUpdateParallelTaskSet::execute(uint64_t p_Range, uint32_t, uint32_t)
{
  TESSELR_PROFILE_SCOPE("Lighting", "Update Cluster/Slice AABBs", kClusteringProfileColor);
  for (uint32_t i = Tasks::getRangeStart(p_Range); i < Tasks::getRangeEnd(p_Range); ++i)
  {
    computeClusterBounds(i, m_Camera, m_Clusters[i]);
    // The range that holds the first cluster of a slice also writes the slice's box, so each slice
    // is written exactly once however the clusters are divided among tasks.
    if (i % kClustersPerSlice == 0u)
      computeSliceBounds(i / kClustersPerSlice, m_Camera, m_Slices[i / kClustersPerSlice]);
  }
}

void BroadPhaseCullingParallelTaskSet::execute(uint64_t p_Range, uint32_t, uint32_t)
{
  TESSELR_PROFILE_SCOPE("Lighting", "Cull Lights And Probes For Depth Slice", kClusteringProfileColor);
  for (uint32_t s = Tasks::getRangeStart(p_Range); s < Tasks::getRangeEnd(p_Range); ++s)
  {
    // Each slice has its own list, so ranges never write to the same one. The lists stay in the
    // global task set between runs and have to be emptied first.
    Foundation::Vector<uint16_t>& list = m_SliceLists[s];
    list.clear();
    // Indices are stored in 16 bits, which limits how many items a run may gather.
    for (uint32_t i = 0u; i < m_ItemCount; ++i)
      if (sphereTouchesBox(m_Items[i].boundingSphere, m_Slices[s]))
        list.push_back(uint16_t(i));
  }
}

// The range covers the tiles of one slice, and each range visits those tiles in every slice.
// Different ranges therefore write different clusters and need no lock.
void CullingParallelTaskSet::execute(uint64_t p_Range, uint32_t, uint32_t)
{
  TESSELR_PROFILE_SCOPE("Lighting", "Cull Lights And Probes To Clusters", kClusteringProfileColor);
  const uint8_t features = Settings::getLightingFeatureFlags();
  for (uint32_t s = 0u; s < kDepthSliceCount; ++s)
  {
    const Foundation::Vector<uint16_t>& sliceList = m_BroadPhase->m_SliceLists[s];
    for (uint32_t j = Tasks::getRangeStart(p_Range); j < Tasks::getRangeEnd(p_Range); ++j)
    {
      const uint32_t c = j + kClustersPerSlice * s;
      const ClusterBounds bounds = m_Clusters[c];
      Lighting::ClusterResourceList list;
      // Only the counts are cleared up front; rows of entries are cleared one at a time as they
      // come into use.
      memset(list.counts, 0, sizeof(list.counts));
      uint32_t largest = 0u;
      for (const uint16_t itemIndex : sliceList)
      {
        const ClusterCullItem& item = m_Items[itemIndex];
        if (!itemTouchesCluster(item, bounds, features))
          continue;
        uint16_t& count = list.counts[item.category];
        // A 65th entry of a category is left out of this cluster.
        if (count >= Lighting::kMaxEntriesPerCategory)
          continue;
        // A row opened here is zeroed first: the other categories' places in it are copied too.
        if (count == largest)
          memset(list.entries[count], 0, sizeof(list.entries[count]));
        // A row holds one place per category. Two lights and a decal fill row 0 with the first
        // light and the decal, and row 1 with the second light and zeros elsewhere. Only the
        // second light opens a new row, because the decal's count of 0 is already below largest.
        list.entries[count][item.category] = item.index;
        ++count;
        largest = std::max<uint32_t>(largest, count);
      }
      // Copies the counts and the rows in use, which requires the entries to follow the counts
      // directly in the struct. Later rows of the output keep what they held, so a reader must go
      // by the counts.
      memcpy(&m_Output[c], &list, sizeof(list.counts) + largest * sizeof(list.entries[0]));
    }
  }
}

// May return while the work is still running, so each call needs a matching waitForTaskSet before
// the results are read.
void enqueueTaskSet(Tasks::UserTask& p_Task)
{
  if (p_Task.m_SetSize == 0u)
    return;
  if (System::ms_SystemScheduler != nullptr && System::ms_SystemScheduler->isRunning())
  {
    System::ms_SystemScheduler->enqueueTask(p_Task);
    return;
  }
  // Without a running scheduler the whole set runs here on the calling thread. The range carries
  // its end in the upper 32 bits and its start, 0, in the lower ones.
  p_Task.execute(uint64_t(p_Task.m_SetSize) << 32u, 0u, 0u);
}

void waitForTaskSet(Tasks::UserTask& p_Task)
{
  // A set that has no running subtasks needs no wait.
  if (System::ms_SystemScheduler != nullptr && p_Task.m_RunningSubTaskCount != 0u)
    System::ms_SystemScheduler->waitForTask(p_Task);
}

void runTaskSetAndWait(Tasks::UserTask& p_Task)
{
  enqueueTaskSet(p_Task);
  waitForTaskSet(p_Task);
}

namespace
{
using Resources::Decal;
using Resources::FogVolume;
using Resources::Frustum;
using Resources::Light;
using Resources::Ref;
using Resources::SpecularProbe;


// The eight staging arrays of one clustering, from the frame allocator.
struct Staging
{
  ClusterCullItem* items = nullptr;
  Lighting::LightEntry* lights = nullptr;
  Lighting::ExtendedLightEntry* extendedLights = nullptr;
  Lighting::DecalEntry* decals = nullptr;
  Lighting::FogVolumeEntry* fogVolumes = nullptr;
  Lighting::SpecularProbeEntry* specularProbes = nullptr;
  ClusterBounds* clusters = nullptr;
  ClusterBounds* slices = nullptr;

  // Each count is also the index of the next free entry in its array, and advances only once an
  // entry has been encoded.
  uint32_t lightCount = 0u;
  uint32_t extendedLightCount = 0u;
  uint32_t decalCount = 0u;
  uint32_t fogVolumeCount = 0u;
  uint32_t specularProbeCount = 0u;
  uint32_t skippedCount = 0u;
};

template <typename T>
T* allocateZeroed(uint32_t p_Count)
{
  const uint32_t bytes = p_Count * uint32_t(sizeof(T));
  void* memory = Memory::frameAllocate(bytes, 16u);
  // The zeros matter beyond the gathered entries: whole slots are copied to the GPU buffers, and
  // unused places must not carry leftover bytes.
  if (memory != nullptr)
    memset(memory, 0, bytes);
  return static_cast<T*>(memory);
}

bool allocateStaging(Staging& p_Staging)
{
  p_Staging.items = allocateZeroed<ClusterCullItem>(Lighting::kMaxClusterCullItems);
  p_Staging.lights = allocateZeroed<Lighting::LightEntry>(Lighting::kMaxVisibleLights);
  p_Staging.extendedLights = allocateZeroed<Lighting::ExtendedLightEntry>(Lighting::kMaxExtendedLights);
  p_Staging.decals = allocateZeroed<Lighting::DecalEntry>(Lighting::kMaxVisibleDecals);
  p_Staging.fogVolumes = allocateZeroed<Lighting::FogVolumeEntry>(Lighting::kMaxVisibleFogVolumes);
  p_Staging.specularProbes = allocateZeroed<Lighting::SpecularProbeEntry>(Lighting::kMaxVisibleSpecularProbes);
  p_Staging.clusters = allocateZeroed<ClusterBounds>(Lighting::kClusterCount);
  p_Staging.slices = allocateZeroed<ClusterBounds>(kDepthSliceCount);
  // One failed allocation fails the whole set, so later code can use all eight pointers without
  // testing them.
  return p_Staging.items != nullptr && p_Staging.lights != nullptr && p_Staging.extendedLights != nullptr &&
         p_Staging.decals != nullptr && p_Staging.fogVolumes != nullptr && p_Staging.specularProbes != nullptr &&
         p_Staging.clusters != nullptr && p_Staging.slices != nullptr;
}

struct ViewTransform
{
  glm::mat4 view;
  glm::mat3 rotation;

  glm::vec3 point(const glm::vec3& p_Point) const { return glm::vec3(view * glm::vec4(p_Point, 1.0f)); }
  // Directions use the rotation part only, so the camera's translation does not affect them.
  glm::vec3 direction(const glm::vec3& p_Direction) const { return rotation * p_Direction; }
  // The radius is passed through unchanged, which is right only while the view matrix has no
  // scale.
  glm::vec4 sphere(const glm::vec4& p_Sphere) const { return glm::vec4(point(glm::vec3(p_Sphere)), p_Sphere.w); }
};

// Does no bounds check; the gather functions stop at the limits of their categories. p_Index is
// the place in the category's own staging array, not in the item array, and is what ends up in the
// cluster lists.
ClusterCullItem& appendItem(Staging& p_Staging, uint16_t p_Index, uint16_t p_Category, const glm::vec4& p_Sphere)
{
  ClusterCullItem& item = p_Staging.items[g_ClusterCullItemCount++];
  memset(&item, 0, sizeof(item));
  // A sphere unless the caller sets another shape, so such items are decided by the bounding
  // sphere test alone.
  item.shape = ClusterCullShape::kSphere;
  item.boundingSphere = p_Sphere;
  item.index = p_Index;
  item.category = p_Category;
  return item;
}

void setBox(ClusterCullItem& p_Item, const ViewTransform& p_View, const glm::vec3& p_Center, const glm::vec3& p_HalfExtents,
            const glm::quat& p_Rotation)
{
  p_Item.shape = ClusterCullShape::kOrientedBox;
  p_Item.position = p_View.point(p_Center);
  p_Item.axisOrHalfExtents = p_HalfExtents;
  const glm::mat3 axes = System::PreparationMath::rotationMatrix(p_Rotation);
  for (int i = 0; i < 3; ++i)
  {
    // The box axes are turned into view space, where the clusters are. The half extents stay as
    // they are because they are measured along those axes.
    const glm::vec3 axis = p_View.direction(axes[i]);
    p_Item.boxAxes[i * 3] = axis.x;
    p_Item.boxAxes[i * 3 + 1] = axis.y;
    p_Item.boxAxes[i * 3 + 2] = axis.z;
  }
}

// One pass over the visible lights; p_Modulative selects types 3 to 5 instead of 0 to 2.
void gatherLights(const Foundation::Vector<Ref>& p_Lights, bool p_Modulative, const ViewTransform& p_View, Staging& p_Staging)
{
  // Each pass has its own warning stamp, but both fill the same light array. The regular pass runs
  // first, so modulative lights get the room it leaves.
  uint32_t& warningStamp = p_Modulative ? g_LightClusteringWarnings.tooManyModulativeLights : g_LightClusteringWarnings.tooManyLights;
  const uint32_t pssmSplitCount = Settings::getShadowSettings().pssmSplitCount;
  for (const Ref light : p_Lights)
  {
    const uint8_t type = SOA_RES(Light, descLightType, light);
    const bool modulative = type > Lighting::kLastRegularLightType && type <= Lighting::kLastModulativeLightType;
    // Types above the last modulative one match neither pass and are passed over.
    if ((p_Modulative && !modulative) || (!p_Modulative && type > Lighting::kLastRegularLightType))
      continue;
    // Needed for the second pass, which may begin with the array already full; encoding would then
    // write past its end.
    if (p_Staging.lightCount >= Lighting::kMaxVisibleLights)
    {
      logRateLimitedWarning(warningStamp, LightClustering::kVisibleLimitWarningInterval, "Too many visible lights!");
      return;
    }
    const bool extended = Lighting::needsExtendedLightEntry(light);
    // -1 marks a light without an extended entry.
    const int32_t extendedIndex = extended ? int32_t(p_Staging.extendedLightCount) : -1;
    if (!Lighting::encodeLightEntry(light, extendedIndex, pssmSplitCount, p_Staging.lights[p_Staging.lightCount]) ||
        (extended && !Lighting::encodeExtendedLightEntry(light, p_Staging.extendedLights[p_Staging.extendedLightCount])))
    {
      // Neither count has moved yet, so the next light overwrites the entry that could not be
      // encoded.
      ++p_Staging.skippedCount;
      continue;
    }
    if (extended)
      ++p_Staging.extendedLightCount;
    const uint16_t category = p_Modulative ? Lighting::Category::kModulativeLights : Lighting::Category::kLights;
    const glm::vec4 sphere = SOA_RES(Light, boundingSphere, light);
    ClusterCullItem& item = appendItem(p_Staging, uint16_t(p_Staging.lightCount), category, p_View.sphere(sphere));
    if (type == Lighting::kSpotLight)
    {
      item.shape = ClusterCullShape::kCone;
      item.position = p_View.point(SOA_RES(Light, descPosition, light));
      item.axisOrHalfExtents = p_View.direction(SOA_RES(Light, directionWS, light));
      // A cone needs no box axes, so the first two places carry its range and half angle for
      // itemTouchesCluster.
      item.boxAxes[0] = SOA_RES(Light, descRange, light);
      item.boxAxes[1] = SOA_RES(Light, descOuterConeAngle, light);
    }
    else if (type == Lighting::kBoxLight)
    {
      setBox(item, p_View, glm::vec3(sphere), SOA_RES(Light, descHalfExtents, light), SOA_RES(Light, descRotation, light));
    }
    ++p_Staging.lightCount;
    if (p_Staging.lightCount == Lighting::kMaxVisibleLights)
    {
      logRateLimitedWarning(warningStamp, LightClustering::kVisibleLimitWarningInterval, "Too many visible lights!");
      return;
    }
  }
}

void gatherDecals(const Foundation::Vector<Ref>& p_Decals, const ViewTransform& p_View, Staging& p_Staging)
{
  for (const Ref decal : p_Decals)
  {
    // A decal without a material has nothing to project: passed over without a message.
    if (!SOA_RES(Decal, descMaterialRef, decal).isValid())
      continue;
    // Encodes straight into the next free place; on failure the count stays and the place is used
    // again.
    if (!Lighting::encodeDecalEntry(decal, p_Staging.decals[p_Staging.decalCount]))
    {
      ++p_Staging.skippedCount;
      continue;
    }
    const glm::vec4 sphere = SOA_RES(Decal, boundingSphere, decal);
    ClusterCullItem& item = appendItem(p_Staging, uint16_t(p_Staging.decalCount), Lighting::Category::kDecals, p_View.sphere(sphere));
    // The absolute value keeps mirrored decals, with negative half extents, valid for the clamp in
    // the box test.
    setBox(item, p_View, glm::vec3(sphere), glm::abs(SOA_RES(Decal, descHalfExtents, decal)), SOA_RES(Decal, descRotation, decal));
    if (++p_Staging.decalCount == Lighting::kMaxVisibleDecals)
    {
      logRateLimitedWarning(g_LightClusteringWarnings.tooManyDecals, LightClustering::kVisibleLimitWarningInterval,
                            "Too many visible decals!");
      // Leaves before a further decal could be encoded past the end of the array.
      return;
    }
  }
}

void gatherFogVolumes(const Foundation::Vector<Ref>& p_FogVolumes, const ViewTransform& p_View, Staging& p_Staging)
{
  for (const Ref p_ResourceRefToWrite : p_FogVolumes)
  {
    Lighting::encodeFogVolumeEntry(p_ResourceRefToWrite, p_Staging.fogVolumes[p_Staging.fogVolumeCount]);
    const glm::vec4 sphere = SOA_RES(FogVolume, boundingSphere, p_ResourceRefToWrite);
    ClusterCullItem& item =
        appendItem(p_Staging, uint16_t(p_Staging.fogVolumeCount), Lighting::Category::kFogVolumes, p_View.sphere(sphere));
    // Shapes 0 and 1 are tested as oriented boxes; any other keeps the bounding sphere set by
    // appendItem.
    if (SOA_RES(FogVolume, descShape, p_ResourceRefToWrite) <= 1u)
    {
      TESSELR_ASSERT(glm::all(glm::greaterThan( SOA_RES(FogVolume, descHalfExtents, p_ResourceRefToWrite), glm::vec3(0.0f, 0.0f, 0.0f))));
      setBox(item, p_View, SOA_RES(FogVolume, descPosition, p_ResourceRefToWrite), SOA_RES(FogVolume, descHalfExtents, p_ResourceRefToWrite),
             SOA_RES(FogVolume, descRotation, p_ResourceRefToWrite));
    }
    if (++p_Staging.fogVolumeCount == Lighting::kMaxVisibleFogVolumes)
    {
      logRateLimitedWarning(g_LightClusteringWarnings.tooManyFogVolumes, LightClustering::kVisibleLimitWarningInterval,
                            "Too many visible fog volumes!");
      return;
    }
  }
}

void gatherSpecularProbes(const Foundation::Vector<Ref>& p_Probes, const ViewTransform& p_View, Staging& p_Staging)
{
  for (const Ref p_ResourceRefToWrite : p_Probes)
  {
    if (!Lighting::encodeSpecularProbeEntry(p_ResourceRefToWrite, p_Staging.specularProbes[p_Staging.specularProbeCount]))
    {
      ++p_Staging.skippedCount;
      continue;
    }
    const glm::vec4 sphere = SOA_RES(SpecularProbe, boundingSphere, p_ResourceRefToWrite);
    ClusterCullItem& item =
        appendItem(p_Staging, uint16_t(p_Staging.specularProbeCount), Lighting::Category::kSpecularProbes, p_View.sphere(sphere));
    // Shape 0 is refined to an oriented box, and the others stay spheres. The assertion guards the
    // clamp in the box test, which needs ordered limits.
    if (SOA_RES(SpecularProbe, descShape, p_ResourceRefToWrite) == 0u)
    {
      TESSELR_ASSERT(glm::all(glm::greaterThan( SOA_RES(SpecularProbe, descHalfExtents, p_ResourceRefToWrite), glm::vec3(0.0f, 0.0f, 0.0f))));
      setBox(item, p_View, SOA_RES(SpecularProbe, descPosition, p_ResourceRefToWrite),
             SOA_RES(SpecularProbe, descHalfExtents, p_ResourceRefToWrite), SOA_RES(SpecularProbe, descRotation, p_ResourceRefToWrite));
    }
    if (++p_Staging.specularProbeCount == Lighting::kMaxVisibleSpecularProbes)
    {
      logRateLimitedWarning(g_LightClusteringWarnings.tooManySpecularProbes, LightClustering::kVisibleLimitWarningInterval,
                            "Too many visible specular probes!");
      return;
    }
  }
}

void setCounter(const char* p_Name, uint32_t p_Value)
{
  Statistics::setCustomCounter(Foundation::Name(p_Name), p_Value);
}

const Foundation::Vector<Ref>& listOf(const LightClustering::RefLists& p_Lists, uint8_t p_Index)
{
  // Static, because the function returns a reference: a camera index without a list gets an empty
  // one that outlives the call.
  static const Foundation::Vector<Ref> s_Empty;
  return p_Index < p_Lists.size() ? p_Lists[p_Index] : s_Empty;
}

ClusterCamera clusterCameraOf(Ref p_FrustumRef)
{
  const glm::vec2 nearFar = SOA_RES(Frustum, nearFar, p_FrustumRef);
  const float* corners = SOA_RES(Frustum, viewSpaceCorners, p_FrustumRef).values;
  // Corners are stored as x, y, z triples, so corner 2 starts at value 6. The z part is not needed
  // for widths and heights.
  auto corner = [corners](int p_Index) { return glm::vec2(corners[p_Index * 3], corners[p_Index * 3 + 1]); };
  ClusterCamera camera;
  camera.distances = glm::vec4(nearFar.x, nearFar.y, 1.0f / nearFar.x, 1.0f / nearFar.y);
  // Holds near width, near height, far width and far height in this order, which the bounds
  // functions read back as x, y, z and w. Corners 1 to 3 give the near face and 5 to 7 the far
  // one.
  camera.crossSection = glm::vec4(corner(3).x - corner(2).x, corner(2).y - corner(1).y, corner(7).x - corner(6).x,
                                  corner(6).y - corner(5).y);
  return camera;
}

// The current slot of a buffer's mapped memory; null, after a report, when it has none.
uint8_t* currentSlot(Ref p_BufferRef, uint32_t p_SlotSizeInBytes)
{
  if (!p_BufferRef.isValid() || !Resources::Buffer::checkRef(p_BufferRef))
    return nullptr;
  void* memory = Resources::Buffer::getMappedMemory(p_BufferRef);
  if (memory == nullptr)
    return nullptr;
  // The lowest bit of the frame buffer index picks the half of the buffer: index 1 with a slot of
  // 4096 bytes starts at byte 4096.
  return static_cast<uint8_t*>(memory) + size_t(p_SlotSizeInBytes) * (System::ms_FrameBufferIndex & 1u);
}

// Copies the full slot, whatever the number of entries, so entries left by an earlier frame are
// overwritten with zeros. The source must be at least one slot long.
void copyToSlot(Ref p_BufferRef, uint32_t p_SlotSizeInBytes, const void* p_Source)
{
  uint8_t* slot = currentSlot(p_BufferRef, p_SlotSizeInBytes);
  if (slot != nullptr)
    memcpy(slot, p_Source, p_SlotSizeInBytes);
}
} // namespace

// Returns false only when the staging arrays cannot be allocated; in that case no cluster list and
// no buffer has been written.
bool runClustering(const ClusteringRun& p_Run)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Write Buffers And Cull Lights", kClusteringProfileColor);
  Memory::FrameScope scope;
  Staging staging;
  if (!allocateStaging(staging))
  {
    logRateLimitedWarning(g_LightClusteringWarnings.missingClusteringInput, LightClustering::kWarningInterval,
                          "Lighting resource clustering skipped: the frame allocator has no room for its staging arrays!");
    return false;
  }
  // Must be reset before the gather calls, as appendItem takes its place in the item array from
  // it.
  g_ClusterCullItemCount = 0u;

  ViewTransform view;
  view.view = SOA_RES(Frustum, viewMatrix, p_Run.viewFrustumRef);
  view.rotation = glm::mat3(view.view);
  const Foundation::Vector<Ref>& lights = listOf(LightClustering::ms_VisibleLights, p_Run.listIndex);
  // The same list is read twice, regular lights first and modulative ones second.
  gatherLights(lights, false, view, staging);
  gatherLights(lights, true, view, staging);
  gatherDecals(listOf(LightClustering::ms_VisibleDecals, p_Run.listIndex), view, staging);
  gatherFogVolumes(listOf(LightClustering::ms_VisibleFogVolumes, p_Run.listIndex), view, staging);
  gatherSpecularProbes(listOf(LightClustering::ms_VisibleSpecularProbes, p_Run.listIndex), view, staging);

  setCounter("Render Pass 'Lighting': Visible Lights", staging.lightCount);
  setCounter("Render Pass 'Lighting': Visible Decals", staging.decalCount);
  setCounter("Render Pass 'Lighting': Visible Fog Volumes", staging.fogVolumeCount);
  setCounter("Render Pass 'Lighting': Visible Specular Probes", staging.specularProbeCount);
  setCounter("Render Pass 'Lighting': Skipped Lighting Resources", staging.skippedCount);

  {
    TESSELR_PROFILE_SCOPE("Renderer", "Update Cluster AABBs", kClusteringProfileColor);
    ClusterAABBUpdateParallelTaskSet& task = g_ClusterAABBUpdateTaskSet;
    task.m_SetSize = Lighting::kClusterCount;
    task.m_Clusters = staging.clusters;
    task.m_Slices = staging.slices;
    // Bounds may come from a different frustum than the view matrix used for the items.
    task.m_Camera = clusterCameraOf(p_Run.boundsFrustumRef);
    runTaskSetAndWait(task);
  }
  {
    TESSELR_PROFILE_SCOPE("Renderer", "Collect Visible Lights (Broad)", kClusteringProfileColor);
    BroadPhaseCullingParallelTaskSet& task = g_BroadPhaseCullingTaskSet;
    task.m_SetSize = kDepthSliceCount;
    task.m_Items = staging.items;
    task.m_ItemCount = g_ClusterCullItemCount;
    task.m_Slices = staging.slices;
    // Waits, because the detail pass reads the slice lists written here.
    runTaskSetAndWait(task);
  }
  CullingParallelTaskSet& culling = g_ClusterCullingTaskSet;
  {
    TESSELR_PROFILE_SCOPE("Renderer", "Collect Visible Lights (Detail)", kClusteringProfileColor);
    culling.m_SetSize = kClustersPerSlice;
    culling.m_Items = staging.items;
    culling.m_Clusters = staging.clusters;
    culling.m_Output = p_Run.clusterLists;
    culling.m_BroadPhase = &g_BroadPhaseCullingTaskSet;
    // Not waited for here, so the copies below can go on at the same time; they read staging
    // arrays that the culling does not write.
    enqueueTaskSet(culling);
  }
  if (p_Run.copyToBuffers)
  {
    // Beside the culling: the two touch disjoint memory.
    TESSELR_PROFILE_SCOPE("Renderer", "Copy Light Data To GPU Memory", kClusteringProfileColor);
    copyToSlot(LightClustering::ms_FogVolumeBufferRef, Lighting::kFogVolumeSlotSizeInBytes, staging.fogVolumes);
    copyToSlot(LightClustering::ms_LightBufferRef, Lighting::kLightSlotSizeInBytes, staging.lights);
    copyToSlot(LightClustering::ms_ExtendedLightBufferRef, Lighting::kExtendedLightSlotSizeInBytes, staging.extendedLights);
    copyToSlot(LightClustering::ms_DecalBufferRef, Lighting::kDecalSlotSizeInBytes, staging.decals);
    copyToSlot(LightClustering::ms_SpecularProbeBufferRef, Lighting::kSpecularProbeSlotSizeInBytes, staging.specularProbes);
  }
  // The culling reads the items and clusters in staging, so it has to finish before this function
  // returns and its frame scope ends.
  waitForTaskSet(culling);
  return true;
}
} // namespace Internal

// Checks the buffers and the camera's frustum, then runs the clustering with its results going to
// the current frame's slots. If a check fails, it leaves with a rate-limited warning and the
// buffers keep their content.
void LightClustering::clusterLightingResources(uint8_t p_RenderCameraIndex)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Lighting Resource Clustering", Internal::kClusteringProfileColor);
  static const Foundation::Name kTimingName("Lighting Resource Clustering");
  Statistics::ScopedCpuTiming timing(kTimingName);
  // One stamp serves both warnings below and the allocation warning in runClustering, so one of
  // them can hold back the others for the interval.
  auto& stamp = Internal::g_LightClusteringWarnings.missingClusteringInput;

  // Every buffer must be there and mapped before anything is written.
  const Resources::Ref buffers[] = {ms_LightBufferRef, ms_ExtendedLightBufferRef, ms_DecalBufferRef,
                                    ms_FogVolumeBufferRef, ms_SpecularProbeBufferRef, ms_ResourceIndexBufferRef};
  for (const Resources::Ref bufferRef : buffers)
  {
    if (!bufferRef.isValid() || !Resources::Buffer::checkRef(bufferRef) ||
        SOA_RES(Resources::Buffer, vulkanGpuMemoryAllocationInfo, bufferRef).mappedData == nullptr)
    {
      Internal::logRateLimitedWarning(stamp, kWarningInterval, "Lighting resource clustering skipped: a lighting buffer is missing or not mapped!");
      return;
    }
  }
  // Stays invalid when the index has no frustum set or its camera is not usable; all these cases
  // end in the single check after the block.
  Resources::Ref frustumRef;
  if (p_RenderCameraIndex < System::ms_FrustumSets.size())
  {
    const Resources::Ref cameraRef = System::ms_FrustumSets[p_RenderCameraIndex].cameraRef;
    if (cameraRef.isValid() && Resources::Camera::checkRef(cameraRef))
      frustumRef = SOA_RES(Resources::Camera, frustumRef, cameraRef);
  }
  if (!frustumRef.isValid() || !Resources::Frustum::checkRef(frustumRef))
  {
    char text[128];
    snprintf(text, sizeof(text), "Lighting resource clustering skipped: render camera %u has no valid frustum!",
             uint32_t(p_RenderCameraIndex));
    Internal::logRateLimitedWarning(stamp, kWarningInterval, text);
    return;
  }
  Internal::ClusteringRun run;
  // The render camera index selects the lists of visible resources as well as the frustum.
  run.listIndex = p_RenderCameraIndex;
  run.viewFrustumRef = frustumRef;
  run.boundsFrustumRef = frustumRef;
  // The cluster lists are written by the culling tasks directly into mapped memory, which is why
  // this buffer has no staging array and no copyToSlot call. The loop above has already required
  // it to be mapped.
  run.clusterLists =
      reinterpret_cast<Lighting::ClusterResourceList*>(Internal::currentSlot(ms_ResourceIndexBufferRef, Lighting::kResourceIndexSlotSizeInBytes));
  run.copyToBuffers = true;
  Internal::runClustering(run);
}
} // namespace Tessel::Renderer
