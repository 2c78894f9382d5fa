#include "TesselRendererResourcesMeshInstance.h"

#include "TesselRendererCulling.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMeshInstanceFrameData.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererTaskScheduler.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Tessel::Renderer::Resources
{
// Named, not anonymous: the library is built in unity batches, where file-local names of
// different sources meet.
namespace MeshInstanceDetail
{
constexpr uint32_t kProfileColor = 0x80ff00ff;
// 2^-23: placement changes below this per component keep the instance off the dirty stack.
constexpr float kPlacementEpsilon = 1.1920929e-7f;
} // namespace MeshInstanceDetail

namespace Internal
{
struct UpdateMeshInstanceTransformsTaskSet : public Tasks::UserTask
{
  void execute(uint64_t p_Argument, uint32_t, uint32_t) override;

  const Ref* m_Refs = nullptr;
};

struct DistanceCheckTaskSet : public Tasks::UserTask
{
  void execute(uint64_t p_Argument, uint32_t, uint32_t) override;

  // Origins of the frame's main frusta, read once on the render thread.
  glm::vec3 m_Origins[Culling::kMaxFrustumCount];
  uint32_t m_FrustumCount = 0u;
};

// Kept from frame to frame, as the scheduler's timing of their items is: a set known to be small
// stays on the render thread.
UpdateMeshInstanceTransformsTaskSet g_TransformTaskSet;
Culling::CullingTaskSet<MeshInstance> g_CullingTaskSet;
DistanceCheckTaskSet g_DistanceCheckTaskSet;
Tasks::LambdaUserTask g_ScreenCoverageTaskSet;
} // namespace Internal

namespace MeshInstanceDetail
{
bool differs(float p_Left, float p_Right)
{
  return std::fabs(p_Left - p_Right) >= kPlacementEpsilon;
}

template <int Length, typename T>
bool differs(const T& p_Left, const T& p_Right)
{
  for (int i = 0; i < Length; ++i)
    if (differs(p_Left[i], p_Right[i]))
      return true;
  return false;
}

#if defined(__SSE2__)
// One column of the rotation from the quaternion's products: p_Base + p_Twice * (l0 * r0 + l1 * r1)
// lane by lane, the fourth lane cleared, then times the axis scale.
template <int L0, int R0, int L1, int R1>
inline __attribute__((always_inline)) __m128 rotationColumn(__m128 p_Quat, __m128 p_Signs, __m128 p_Base, __m128 p_Twice,
                                                            float p_Scale)
{
  const __m128 products = _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(p_Quat, p_Quat, L0), _mm_shuffle_ps(p_Quat, p_Quat, R0)),
                                     _mm_mul_ps(_mm_mul_ps(_mm_shuffle_ps(p_Quat, p_Quat, L1), p_Signs), _mm_shuffle_ps(p_Quat, p_Quat, R1)));
  const __m128 keepXyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
  return _mm_mul_ps(_mm_and_ps(_mm_add_ps(p_Base, _mm_mul_ps(p_Twice, products)), keepXyz), _mm_set1_ps(p_Scale));
}
#endif

// The world matrix of a placement (the orientation used as stored, without normalising) and the
// centre of the local sphere p_LocalCentre under it.
inline __attribute__((always_inline)) void composeWorldMatrix(const glm::vec3& p_Position, const glm::quat& p_Orientation,
                                                              const glm::vec3& p_Scale, const glm::vec4& p_LocalCentre,
                                                              glm::mat4& p_World, glm::vec4& p_Centre)
{
#if defined(__SSE2__)
  // Lanes x, y, z, w of the quaternion as stored; each column's three sums of two products:
  //   0: yy + zz, xy + wz, xz - wy    1: xy - wz, xx + zz, yz + wx    2: xz + wy, yz - wx, xx + yy
  const __m128 q = _mm_loadu_ps(&p_Orientation.x);
  const __m128 column0 = rotationColumn<_MM_SHUFFLE(3, 0, 0, 1), _MM_SHUFFLE(3, 2, 1, 1), _MM_SHUFFLE(3, 3, 3, 2), _MM_SHUFFLE(3, 1, 2, 2)>(
      q, _mm_setr_ps(1.0f, 1.0f, -1.0f, 0.0f), _mm_setr_ps(1.0f, 0.0f, 0.0f, 0.0f), _mm_setr_ps(-2.0f, 2.0f, 2.0f, 0.0f), p_Scale.x);
  const __m128 column1 = rotationColumn<_MM_SHUFFLE(3, 1, 0, 0), _MM_SHUFFLE(3, 2, 0, 1), _MM_SHUFFLE(3, 3, 2, 3), _MM_SHUFFLE(3, 0, 2, 2)>(
      q, _mm_setr_ps(-1.0f, 1.0f, 1.0f, 0.0f), _mm_setr_ps(0.0f, 1.0f, 0.0f, 0.0f), _mm_setr_ps(2.0f, -2.0f, 2.0f, 0.0f), p_Scale.y);
  const __m128 column2 = rotationColumn<_MM_SHUFFLE(3, 0, 1, 0), _MM_SHUFFLE(3, 0, 2, 2), _MM_SHUFFLE(3, 1, 3, 3), _MM_SHUFFLE(3, 1, 0, 1)>(
      q, _mm_setr_ps(1.0f, -1.0f, 1.0f, 0.0f), _mm_setr_ps(0.0f, 0.0f, 1.0f, 0.0f), _mm_setr_ps(2.0f, 2.0f, -2.0f, 0.0f), p_Scale.z);
  const __m128 column3 = _mm_setr_ps(p_Position.x, p_Position.y, p_Position.z, 1.0f);
  _mm_storeu_ps(&p_World[0].x, column0);
  _mm_storeu_ps(&p_World[1].x, column1);
  _mm_storeu_ps(&p_World[2].x, column2);
  _mm_storeu_ps(&p_World[3].x, column3);
  // As the matrix-vector product sums: (c0 x + c1 y) + (c2 z + c3).
  const __m128 centre = _mm_add_ps(_mm_add_ps(_mm_mul_ps(column0, _mm_set1_ps(p_LocalCentre.x)), _mm_mul_ps(column1, _mm_set1_ps(p_LocalCentre.y))),
                                   _mm_add_ps(_mm_mul_ps(column2, _mm_set1_ps(p_LocalCentre.z)), column3));
  _mm_storeu_ps(&p_Centre.x, centre);
#else
  const float x = p_Orientation.x;
  const float y = p_Orientation.y;
  const float z = p_Orientation.z;
  const float w = p_Orientation.w;
  p_World[0] = glm::vec4(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y), 0.0f) * p_Scale.x;
  p_World[1] = glm::vec4(2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x), 0.0f) * p_Scale.y;
  p_World[2] = glm::vec4(2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y), 0.0f) * p_Scale.z;
  p_World[3] = glm::vec4(p_Position, 1.0f);
  p_Centre = p_World * glm::vec4(glm::vec3(p_LocalCentre), 1.0f);
#endif
}

} // namespace MeshInstanceDetail

void Internal::UpdateMeshInstanceTransformsTaskSet::execute(uint64_t p_Argument, uint32_t, uint32_t)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Update Mesh Instance Transforms", MeshInstanceDetail::kProfileColor);
  MeshInstanceData& data = MeshInstance::ms_Data;
  // The columns' storage is taken once: the flag updates are byte stores, after which the
  // compiler would otherwise fetch every column's start again for each instance.
  uint8_t* const statusFlags = data.transformFlags.data();
  const glm::vec3* const positions = data.descPosition.data();
  const glm::quat* const orientations = data.descOrientation.data();
  const glm::vec3* const scales = data.descScale.data();
  const Ref* const meshRefs = data.meshRef.data();
  const float* const sphereScales = data.descBoundingSphereScale.data();
  glm::mat4* const worldMatrices = data.worldMatrix.data();
  glm::mat4* const previousWorldMatrices = data.previousWorldMatrix.data();
  glm::vec4* const worldSpheres = data.worldBoundingSphere.data();
  const Culling::RangeRefCheck<MeshInstance> instanceCheck;
  const Culling::RangeRefCheck<Mesh> meshCheck;
  const Ref* const refs = m_Refs;
  // Neighbouring instances mostly share their mesh: its sphere is looked up again only when the
  // mesh changes, or every time while its handle fails a check, so that each failure is reported.
  Ref sphereMesh;
  bool sphereKnown = false;
  glm::vec4 localSphere(0.0f);
  for (uint32_t k = Tasks::getRangeStart(p_Argument); k < Tasks::getRangeEnd(p_Argument); ++k)
  {
    const Ref ref = refs[k];
    if (!instanceCheck.check(ref))
      continue;
    const uint32_t id = ref.d.id;
    const uint8_t status = statusFlags[id];
    TESSELR_ASSERT((status & MeshInstanceStatusFlags::kTransformDirty) != 0u);

    const Ref meshRef = meshRefs[id];
    if (!sphereKnown || meshRef != sphereMesh)
    {
      localSphere = SOA_RES(Mesh, boundingSphere, meshRef);
      sphereMesh = meshRef;
      sphereKnown = meshCheck.passesQuietly(meshRef);
    }
    const glm::vec3 scale = scales[id];
    glm::mat4& world = worldMatrices[id];
    glm::vec4& sphere = worldSpheres[id];
    MeshInstanceDetail::composeWorldMatrix(positions[id], orientations[id], scale, localSphere, world, sphere);
    uint8_t cleared = uint8_t(~MeshInstanceStatusFlags::kTransformDirty);
    if ((status & MeshInstanceStatusFlags::kResetPreviousTransform) != 0u)
    {
      previousWorldMatrices[id] = world;
      cleared &= uint8_t(~MeshInstanceStatusFlags::kResetPreviousTransform);
    }
    const float radius = std::max(std::max(localSphere.w * scale.y, localSphere.w * scale.x), localSphere.w * scale.z);
    sphere.w = radius * sphereScales[id];

    statusFlags[id] = status & cleared;
  }
}

void Internal::DistanceCheckTaskSet::execute(uint64_t p_Argument, uint32_t, uint32_t)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Check Render Distances", MeshInstanceDetail::kProfileColor);
  const uint32_t first = Tasks::getRangeStart(p_Argument);
  const uint32_t end = Tasks::getRangeEnd(p_Argument);
  const Ref* const activeRefs = MeshInstance::ms_ActiveRefs.data();
  MeshInstanceData& data = MeshInstance::ms_Data;
  // The columns' storage is taken once, as the mask writes would otherwise make the compiler
  // fetch it again for each instance.
  const glm::vec4* const spheres = data.worldBoundingSphere.data();
  const float* const renderDistances = data.descRenderDistance.data();
  uint32_t* const masks = data.renderDistanceMask.data();
  uint32_t bit = 1u;
  for (uint32_t frustumIdx = 0u; frustumIdx < m_FrustumCount; ++frustumIdx, bit <<= 1u)
  {
    const glm::vec3 origin = m_Origins[frustumIdx];
    for (uint32_t k = first; k < end; ++k)
    {
      const uint32_t id = activeRefs[k].d.id;
      const glm::vec3 toCentre = origin - glm::vec3(spheres[id]);
      const float renderDistance = renderDistances[id];
      const uint32_t inRange = renderDistance * renderDistance > glm::dot(toCentre, toCentre) ? bit : 0u;
      masks[id] = (masks[id] & ~bit) | inRange;
    }
  }
}

namespace MeshInstanceDetail
{
// Takes frusta from the front of p_FrustumRefs while there is a plane block for them; every
// further frustum is reported with the count reached and gets no block.
uint32_t cullingFrustumCount(const RefList& p_FrustumRefs)
{
  uint32_t p_FrustumPlanesCount = 0u;
  for (size_t i = 0u; i < p_FrustumRefs.size(); ++i)
  {
    TESSELR_ASSERT(p_FrustumPlanesCount < 32u && "Only 32 frustums are supported for culling in a single frame");
    if (p_FrustumPlanesCount < Culling::kMaxFrustumCount)
      ++p_FrustumPlanesCount;
  }
  return p_FrustumPlanesCount;
}

// The main frusta that have a mask bit; every further one is reported with its index.
uint32_t distanceFrustumCount(const RefList& p_MainFrustumRefs)
{
  const uint32_t count = static_cast<uint32_t>(p_MainFrustumRefs.size());
  for (uint32_t frustIdx = Culling::kMaxFrustumCount; frustIdx < count; ++frustIdx)
    TESSELR_ASSERT(frustIdx < 32u);
  return std::min(count, Culling::kMaxFrustumCount);
}
} // namespace MeshInstanceDetail

// ---- Creation and placement ----------------------------------------------------------------

Ref MeshInstance::create(Foundation::Name p_Name)
{
  const Ref ref = createResource(p_Name);
  if (!ref.isValid())
    return ref;
  // A reused slot must not claim the internal resources or dirty mark of its previous owner.
  SOA(flags, ref) = 0u;
  SOA(transformFlags, ref) = 0u;
  SOA(descMeshName, ref) = 0u;
  SOA(descFlags, ref) = 0u;
  SOA(descPosition, ref) = glm::vec3(0.0f);
  SOA(descOrientation, ref) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  SOA(descScale, ref) = glm::vec3(1.0f);
  SOA(descRenderPassMask, ref) = 1u;
  SOA(descSubMeshVisibilityMask, ref) = 0xFFFFFFFFu;
  SOA(descBoundingSphereScale, ref) = 1.0f;
  SOA(descMaterialNamesPerSubMesh, ref).clear();
  SOA(descUserData0, ref) = glm::vec4(1.0f);
  SOA(descUserData1, ref) = glm::vec4(1.0f);
  SOA(descUserData2, ref) = MeshInstanceUserData2{0xFFFFFFFFu, 0xFFFFFFFFu, 1.0f, 0xFFFFFFFFu};
  SOA(descUserData3, ref) = glm::vec4(0.0f);
  SOA(descRenderDistance, ref) = 750000.0f;
  return ref;
}

void MeshInstance::destroy(Ref p_Ref)
{
  if (checkRef(p_Ref))
    SOA(descMaterialNamesPerSubMesh, p_Ref).clear();
  destroyResourceCommon(p_Ref);
}

void MeshInstance::setTransform(Ref p_MeshInstanceRef, const glm::vec3& p_Position, const glm::vec3& p_Scale,
                                const glm::quat& p_Orientation)
{
  if (!p_MeshInstanceRef.isValid())
    return;
  TESSELR_ASSERT(isAlive(p_MeshInstanceRef));
  TESSELR_ASSERT(areInternalResourcesCreated(p_MeshInstanceRef));
  if (!checkRef(p_MeshInstanceRef))
    return;

  glm::vec3& position = SOA(descPosition, p_MeshInstanceRef);
  glm::vec3& scale = SOA(descScale, p_MeshInstanceRef);
  glm::quat& orientation = SOA(descOrientation, p_MeshInstanceRef);
  const bool positionChanged = MeshInstanceDetail::differs<3>(p_Position, position);
  const bool scaleChanged = MeshInstanceDetail::differs<3>(p_Scale, scale);
  const bool orientationChanged = MeshInstanceDetail::differs<4>(p_Orientation, orientation);

  SOA(previousWorldMatrix, p_MeshInstanceRef) = SOA(worldMatrix, p_MeshInstanceRef);
  if (!positionChanged && !scaleChanged && !orientationChanged)
    return;

  uint8_t& status = SOA(transformFlags, p_MeshInstanceRef);
  if ((status & MeshInstanceStatusFlags::kTransformDirty) == 0u)
  {
    // Without a slot on the stack the new placement would never reach the world matrix; it is
    // refused as a whole so that the same call next frame is seen as a change again.
    if (!ms_TransformDirtyRefs.push(p_MeshInstanceRef))
    {
      Logging::logMessage(Logging::kError, "Transform-dirty stack full (%u entries): placement of mesh instance '%s' refused",
                          uint32_t(ms_TransformDirtyRefs.capacity()),
                          Internal::nameText(SOA(name, p_MeshInstanceRef)).c_str());
      return;
    }
    status |= MeshInstanceStatusFlags::kTransformDirty;
  }
  if (positionChanged)
    position = p_Position;
  if (scaleChanged)
    scale = p_Scale;
  if (orientationChanged)
    orientation = p_Orientation;
}

// ---- Per-frame transforms and culling ------------------------------------------------------

void MeshInstance::updateTransforms(Ref* p_DirtyRefs, uint64_t p_Count)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Update Transforms", MeshInstanceDetail::kProfileColor);
  if (p_Count == 0u)
    return;
  Internal::UpdateMeshInstanceTransformsTaskSet& task = Internal::g_TransformTaskSet;
  task.m_SetSize = static_cast<uint32_t>(p_Count);
  task.m_Refs = p_DirtyRefs;
  System::runTaskSetOnSystemScheduler(task);
}

void MeshInstance::cullAgainstFrustums(const RefList& p_FrustumRefs, Ref p_CullingCameraRef)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Mesh Instance Culling", MeshInstanceDetail::kProfileColor);
  if (p_FrustumRefs.empty() || ms_ActiveRefs.empty())
    return;

  Culling::CullingTaskSet<MeshInstance>& task = Internal::g_CullingTaskSet;
  task.m_FrustumPlanesCount = MeshInstanceDetail::cullingFrustumCount(p_FrustumRefs);
  for (uint32_t i = 0u; i < task.m_FrustumPlanesCount; ++i)
    task.m_FrustumPlanes[i] = Culling::makeFrustumPlaneBlock(frustumPlanes(p_FrustumRefs[i]));

  if (p_CullingCameraRef.isValid() && task.m_FrustumPlanesCount >= 1u)
    task.m_FrustumPlanes[0] = Culling::makeFrustumPlaneBlock(frustumPlanes(cameraFrustum(p_CullingCameraRef)));

  task.m_SetSize = static_cast<uint32_t>(ms_ActiveRefs.size());
  System::runTaskSetOnSystemScheduler(task);
}

// ---- Render distances and screen coverage --------------------------------------------------

void MeshInstance::checkRenderDistances(const RefList& p_MainFrustumRefs)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Mesh Instance Culling", MeshInstanceDetail::kProfileColor);
  if (p_MainFrustumRefs.empty() || ms_ActiveRefs.empty())
    return;

  Internal::DistanceCheckTaskSet& task = Internal::g_DistanceCheckTaskSet;
  task.m_FrustumCount = MeshInstanceDetail::distanceFrustumCount(p_MainFrustumRefs);
  for (uint32_t i = 0u; i < task.m_FrustumCount; ++i)
    task.m_Origins[i] = frustumOrigin(p_MainFrustumRefs[i]);
  task.m_SetSize = static_cast<uint32_t>(ms_ActiveRefs.size());
  System::runTaskSetOnSystemScheduler(task);
}

float computeScreenCoverage(const glm::vec3& p_CameraPosition, const glm::mat4& p_Projection, const glm::vec3& p_Center,
                            float p_Radius)
{
  const float distance = glm::length(p_CameraPosition - p_Center);
  const float z = -distance;
  if (z * z < p_Radius * p_Radius)
    return 1.0f;
  const glm::mat4& p = p_Projection;
  const float x0 = p[2].x * z + p[3].x;
  const float y0 = p[2].y * z + p[3].y;
  const float w0 = p[2].w * z + p[3].w;
  const float centreX = x0 / w0;
  const float centreY = y0 / w0;
  const float sideX = (x0 + p[0].x * p_Radius) / (w0 + p[0].w * p_Radius);
  const float sideY = (y0 + p[1].y * p_Radius) / (w0 + p[1].w * p_Radius);
  const float coverage = std::fabs((sideX - centreX) * (sideY - centreY));
  if (std::isnan(coverage))
    return 0.0f;
  return std::clamp(coverage, 0.0f, 1.0f);
}

void MeshInstance::updateDistances()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Update Mesh Inst. Distances", MeshInstanceDetail::kProfileColor);
  static const Foundation::Name timingName("Update Mesh Inst. Distances");
  Statistics::ScopedCpuTiming timing(timingName);

  const Ref cameraRef = findActiveCamera();
  if (!cameraRef.isValid())
    return;
  const uint32_t activeCount = static_cast<uint32_t>(ms_ActiveRefs.size());
  const uint32_t budget = std::min(activeCount, kDistanceUpdateBudget);
  if (budget == 0u)
    return;

  const glm::vec3 cameraPosition = cameraWorldPosition(cameraRef);
  const glm::mat4 projection = frustumProjection(cameraFrustum(cameraRef));
  const uint32_t offset = ms_DistanceUpdateOffset;
  Tasks::LambdaUserTask& task = Internal::g_ScreenCoverageTaskSet;
  task.m_Function = [=](uint64_t p_Range, uint32_t, uint32_t)
      {
        MeshInstanceData& data = ms_Data;
        for (uint32_t i = Tasks::getRangeStart(p_Range); i < Tasks::getRangeEnd(p_Range); ++i)
        {
          const uint32_t id = ms_ActiveRefs[(i + offset) % activeCount].d.id;
          const glm::vec4 sphere = data.worldBoundingSphere[id];
          const float radius = sphere.w / data.descBoundingSphereScale[id];
          const float coverage = computeScreenCoverage(cameraPosition, projection, glm::vec3(sphere), radius);
          data.screenCoverage[id] = coverage;
          for (const Ref drawCommandRef : data.drawCommandRefs[id])
            setDrawCommandScreenCoverage(drawCommandRef, coverage);
        }
      };
  task.m_SetSize = budget;
  System::runTaskSetOnSystemScheduler(task);
  ms_DistanceUpdateOffset += budget;
}
} // namespace Tessel::Renderer::Resources
