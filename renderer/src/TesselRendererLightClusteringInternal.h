#pragma once
// What the light clustering's units share: the cluster grid, the cull items, the staging arrays
// of one clustering, the three clustering task sets and the frame stamps of the rate-limited
// warnings.

#include "TesselRendererLightClustering.h"
#include "TesselRendererLightingBufferFormats.h"
#include "TesselRendererTaskScheduler.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Tessel::Renderer::Internal
{
// A box of the cluster grid in view space, with the sphere around it.
struct ClusterBounds
{
  glm::vec3 center;
  glm::vec3 halfExtents;
  glm::vec3 sphereCenter;
  float sphereRadius;
};

namespace ClusterCullShape
{
enum Enum : uint8_t
{
  kSphere = 0u,
  kCone = 1u,
  kOrientedBox = 2u,
};
} // namespace ClusterCullShape

// One written resource as the cluster tests see it; positions and directions in view space.
struct ClusterCullItem
{
  // Cone: the apex; box: the centre.
  glm::vec3 position;
  // Cone: the unit axis; box: the half extents.
  glm::vec3 axisOrHalfExtents;
  // Box: its three unit axes; cone: the range and the half-angle in the first two floats.
  float boxAxes[9];
  uint8_t shape;
  glm::vec4 boundingSphere;
  // The resource's entry in its buffer, and the category the cluster lists it under.
  uint16_t index;
  uint16_t category;
};

// Depth slice s spans sliceNear(s) to sliceNear(s + 1).
float sliceNear(uint32_t p_Slice);
// The grid's boxes for a camera frustum of near and far distances and near and far cross-sections.
struct ClusterCamera
{
  glm::vec4 distances;    // near, far, 1 / near, 1 / far
  glm::vec4 crossSection; // near width, near height, far width, far height
};
void computeClusterBounds(uint32_t p_Cluster, const ClusterCamera& p_Camera, ClusterBounds& p_Bounds);
void computeSliceBounds(uint32_t p_Slice, const ClusterCamera& p_Camera, ClusterBounds& p_Bounds);
// The sphere touches the box (inclusive).
bool sphereTouchesBox(const glm::vec4& p_Sphere, const ClusterBounds& p_Box);
// The detail tests of a cull item against a cluster; the feature bits switch them.
bool itemTouchesCluster(const ClusterCullItem& p_Item, const ClusterBounds& p_Cluster, uint8_t p_FeatureFlags);

class ClusterAABBUpdateParallelTaskSet : public Tasks::UserTask
{
public:
  virtual ~ClusterAABBUpdateParallelTaskSet() = default;
  void execute(uint64_t p_Range, uint32_t p_WorkerIndex, uint32_t p_SubIndex) override;

  ClusterBounds* m_Clusters = nullptr;
  ClusterBounds* m_Slices = nullptr;
  ClusterCamera m_Camera = {};
};

class BroadPhaseCullingParallelTaskSet : public Tasks::UserTask
{
public:
  virtual ~BroadPhaseCullingParallelTaskSet() = default;
  void execute(uint64_t p_Range, uint32_t p_WorkerIndex, uint32_t p_SubIndex) override;

  const ClusterCullItem* m_Items = nullptr;
  uint32_t m_ItemCount = 0u;
  // Per slice the items touching it, ascending; the capacity is kept from call to call.
  Foundation::Vector<uint16_t> m_SliceLists[Lighting::kDepthSliceCount];
  const ClusterBounds* m_Slices = nullptr;
};

class CullingParallelTaskSet : public Tasks::UserTask
{
public:
  virtual ~CullingParallelTaskSet() = default;
  void execute(uint64_t p_Range, uint32_t p_WorkerIndex, uint32_t p_SubIndex) override;

  Lighting::ClusterResourceList* m_Output = nullptr;
  const ClusterCullItem* m_Items = nullptr;
  const ClusterBounds* m_Clusters = nullptr;
  const BroadPhaseCullingParallelTaskSet* m_BroadPhase = nullptr;
};

extern ClusterAABBUpdateParallelTaskSet g_ClusterAABBUpdateTaskSet;
extern BroadPhaseCullingParallelTaskSet g_BroadPhaseCullingTaskSet;
extern CullingParallelTaskSet g_ClusterCullingTaskSet;
// Written only while one clustering gathers its resources.
extern uint32_t g_ClusterCullItemCount;

// A stamp that lets the first report through at any frame.
constexpr uint32_t kNeverReported = 0xFFFFFF00u;
// Frame counter of each warning's last report; 0 at start for the warnings whose first report
// waits for the frame counter to pass the interval.
struct LightClusteringWarningStamps
{
  uint32_t tooManyShadowCastingLights = 0u;
  uint32_t tooManyLights = 0u;
  uint32_t tooManyModulativeLights = 0u;
  uint32_t tooManyDecals = 0u;
  uint32_t tooManyFogVolumes = 0u;
  uint32_t tooManySpecularProbes = 0u;
  uint32_t tooManyFrustums = kNeverReported;
  uint32_t missingClusteringInput = kNeverReported;
};
extern LightClusteringWarningStamps g_LightClusteringWarnings;
// Logs p_Text at level 3 when more than p_Interval frames passed since p_Stamp; then stamps it.
void logRateLimitedWarning(uint32_t& p_Stamp, uint32_t p_Interval, const char* p_Text);

// How one clustering runs: whose lists, which frustum gives the view space and which the
// grid's cross-sections, and where the cluster lists go.
struct ClusteringRun
{
  uint8_t listIndex = 0u;
  Resources::Ref viewFrustumRef;
  Resources::Ref boundsFrustumRef;
  // The cluster lists to fill; the current slot of the index buffer for the frame's clustering.
  Lighting::ClusterResourceList* clusterLists = nullptr;
  // The frame's clustering copies the entries into the current slot of the five entry buffers.
  bool copyToBuffers = false;
};
// Gathers the entries and cull items and runs the three task sets. false, after a log line,
// when the frame allocator cannot supply the staging arrays or a buffer has no mapped memory;
// nothing is written then.
bool runClustering(const ClusteringRun& p_Run);
// The scheduler that runs the task sets ("System"); null runs them on the calling thread.
void runTaskSetAndWait(Tasks::UserTask& p_Task);
void enqueueTaskSet(Tasks::UserTask& p_Task);
void waitForTaskSet(Tasks::UserTask& p_Task);
} // namespace Tessel::Renderer::Internal
