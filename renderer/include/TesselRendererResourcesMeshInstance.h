#pragma once
// Mesh instances (resource type 15): one placement of a mesh in the world with its draw
// commands per sub-mesh and "Dynamic" material pass, skinning slots, per-frame transforms,
// frustum culling, render-distance masks, screen coverage and debug windows.

#include "TesselRendererResourceColumns.h"
#include "TesselRendererResourcesManager.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <atomic>
#include <cstdint>
#include <memory>

namespace Tessel::Renderer::Foundation
{
// A stack of fixed capacity filled from any thread; the owner empties it as a whole with an
// exchange of the size. A push beyond the capacity is refused: the element is not written.
template <typename T>
class FixedStack
{
public:
  explicit FixedStack(uint64_t p_Capacity) : m_Storage(new T[p_Capacity]), m_Capacity(p_Capacity) {}
  FixedStack(const FixedStack&) = delete;
  FixedStack& operator=(const FixedStack&) = delete;

  // false, after the assertion, when the stack is full.
  bool push(const T& p_Value)
  {
    const uint64_t oldSize = m_Size.fetch_add(1u);
    const bool fits = oldSize + 1u <= m_Capacity;
    TESSELR_ASSERT(oldSize + 1u <= m_Capacity && "Stack overflow");
    if (!fits)
    {
      m_Size.fetch_sub(1u);
      return false;
    }
    m_Storage[oldSize] = p_Value;
    return true;
  }

  // Overwrites the first element equal to p_Value with the top one and drops the top; no match
  // changes nothing. Not safe against concurrent pushes.
  void remove(const T& p_Value)
  {
    const uint64_t size = m_Size.load();
    for (uint64_t idx = 0u; idx < size; ++idx)
    {
      if (m_Storage[idx] == p_Value)
      {
        removeAt(idx, size);
        return;
      }
    }
  }

  uint64_t exchangeSize(uint64_t p_NewSize) { return m_Size.exchange(p_NewSize); }
  uint64_t size() const { return m_Size.load(); }
  uint64_t capacity() const { return m_Capacity; }
  T* data() { return m_Storage.get(); }
  const T& operator[](uint64_t p_Idx) const { return m_Storage[p_Idx]; }

private:
  void removeAt(uint64_t p_Idx, uint64_t p_Size)
  {
    TESSELR_ASSERT(p_Idx < p_Size);
    TESSELR_ASSERT(p_Size <= m_Capacity);
    m_Storage[p_Idx] = m_Storage[p_Size - 1u];
    m_Size.store(p_Size - 1u);
  }

  std::unique_ptr<T[]> m_Storage;
  uint64_t m_Capacity;
  std::atomic<uint64_t> m_Size{0u};
};
} // namespace Tessel::Renderer::Foundation

namespace Tessel::Renderer::Resources
{
namespace MeshInstanceDescFlags
{
enum Enum : uint8_t
{
  kInitSkinningToIdentity = 1u << 0,
  kHideInstanceId = 1u << 1,
};
} // namespace MeshInstanceDescFlags

namespace MeshInstanceStatusFlags
{
enum Enum : uint8_t
{
  kTransformDirty = 1u << 0,
  kResetPreviousTransform = 1u << 2,
};
} // namespace MeshInstanceStatusFlags

class MeshInstance : public ResourcePool<ResourceType::kMeshInstance, MeshInstanceData>
{
public:
  static constexpr uint64_t kTransformDirtyCapacity = 65536u;
  // Draw commands keep the sub-mesh index in 8 bits.
  static constexpr uint32_t kMaxSubMeshCount = 256u;
  static constexpr uint32_t kDistanceUpdateBudget = 256u;
  static constexpr uint16_t kNoSkinningIndex = 0xFFFFu;
  static constexpr uint32_t kBoneMatricesPerSlot = 256u;

  // Refs of the instances whose kTransformDirty is set, each at most once.
  static inline Foundation::FixedStack<Ref> ms_TransformDirtyRefs{kTransformDirtyCapacity};
  // Per base material pass index: the draw commands of all mesh instances made for that pass.
  static inline Foundation::Vector<RefList> ms_DrawCommandsPerBaseMaterialPass;
  // Where the next screen-coverage update starts in the active list.
  static inline uint32_t ms_DistanceUpdateOffset = 0u;

  // A new instance with the creation values of every description column; the invalid Ref when
  // the pool is exhausted.
  static Ref create(Foundation::Name p_Name);
  // Empties descMaterialNamesPerSubMesh and frees the slot; internal resources stay untouched.
  static void destroy(Ref p_Ref);
  // The registry's destroy callback.
  static void destroyResource(Ref p_Ref) { destroy(p_Ref); }

  // Resolves mesh and materials, takes skinning slots, makes and files the draw commands and
  // marks the instance for the next transform update.
  static void createInternalResources(RefList& p_Refs);
  static void destroyInternalResources(RefList& p_Refs);
  // Shows the sub-meshes whose bit (sub-mesh index modulo 32) is set and hides the others'
  // draw commands; before the internal resources exist the mask waits for their creation.
  static void setSubMeshVisibilityMask(Ref p_Ref, uint32_t p_Mask);

  // The placement setter; any thread, one thread per instance at a time. Changes below 2^-23
  // per component are ignored.
  static void setTransform(Ref p_MeshInstanceRef, const glm::vec3& p_Position, const glm::vec3& p_Scale,
                           const glm::quat& p_Orientation);

  // World matrices and world spheres of the first p_Count Refs of p_DirtyRefs. Emptying the
  // stack afterwards is the caller's.
  static void updateTransforms(Ref* p_DirtyRefs, uint64_t p_Count);
  // Bit i of frustumVisibilityMask for frustum i of p_FrustumRefs (at most 32 are used). A valid
  // p_CullingCameraRef ("Freeze Culling") answers bit 0 with its own frustum.
  static void cullAgainstFrustums(const RefList& p_FrustumRefs, Ref p_CullingCameraRef = Ref());
  // Bit i of renderDistanceMask: the sphere centre is strictly within descRenderDistance of
  // main frustum i's origin.
  static void checkRenderDistances(const RefList& p_MainFrustumRefs);
  // Screen coverage seen from "ActiveCamera" of at most 256 instances per call, continuing where
  // the previous call stopped.
  static void updateDistances();

  // Debug windows; p_Open is the window's open flag.
  static void drawResourcesUi(bool* p_Open);
  static void drawInspectorUi(bool* p_Open);
};

// What the debug windows show, computed apart from drawing.
namespace MeshInstanceUi
{
struct Row
{
  Ref ref;
  // Distance to the camera rounded to a multiple of 50 units.
  float distance;
};
// Active instances visible in at least one frustum whose name contains p_Filter (all when it is
// empty), nearest first; equal distances keep the active-list order.
Foundation::Vector<Row> collectVisibleRows(const char* p_Filter, const glm::vec3& p_CameraPosition);
// 32 characters, bit 0 first: 'v' for a set bit, '-' for a clear one.
Foundation::String visibilityMaskText(uint32_t p_Mask);
// Triangles of all sub-meshes of the mesh, from the sizes of their index buffers.
uint32_t triangleCount(Ref p_MeshRef);
} // namespace MeshInstanceUi

// Fraction of the screen (0 to 1) covered by a square of half-side p_Radius at the distance of
// p_Center from p_CameraPosition on the view axis, projected by p_Projection.
float computeScreenCoverage(const glm::vec3& p_CameraPosition, const glm::mat4& p_Projection, const glm::vec3& p_Center,
                            float p_Radius);
} // namespace Tessel::Renderer::Resources
