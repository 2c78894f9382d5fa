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

Culling::CullingTaskSet<MeshInstance> g_CullingTaskSet;
DistanceCheckTaskSet g_DistanceCheckTaskSet;
} // namespace Internal

namespace MeshInstanceDetail
{
// Runs the task set on the "System" scheduler, the calling thread helping; without a scheduler
// the calling thread runs the whole set.
void runTaskSet(Tasks::UserTask& p_Task)
{
  if (p_Task.m_SetSize == 0u)
    return;
  if (System::ms_SystemScheduler != nullptr)
  {
    System::ms_SystemScheduler->enqueueTask(p_Task);
    System::ms_SystemScheduler->waitForTask(p_Task);
    return;
  }
  p_Task.execute(uint64_t(p_Task.m_SetSize) << 32u, 0u, 0u);
}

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

glm::mat4 composeWorldMatrix(const glm::vec3& p_Position, const glm::quat& p_Orientation, const glm::vec3& p_Scale)
{
  // Used as stored, without normalising.
  const float x = p_Orientation.x;
  const float y = p_Orientation.y;
  const float z = p_Orientation.z;
  const float w = p_Orientation.w;
  glm::mat4 world(1.0f);
  world[0] = glm::vec4(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y), 0.0f) * p_Scale.x;
  world[1] = glm::vec4(2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x), 0.0f) * p_Scale.y;
  world[2] = glm::vec4(2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y), 0.0f) * p_Scale.z;
  world[3] = glm::vec4(p_Position, 1.0f);
  return world;
}

} // namespace MeshInstanceDetail

void Internal::UpdateMeshInstanceTransformsTaskSet::execute(uint64_t p_Argument, uint32_t, uint32_t)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Update Mesh Instance Transforms", MeshInstanceDetail::kProfileColor);
  MeshInstanceData& data = MeshInstance::ms_Data;
  for (uint32_t k = Tasks::getRangeStart(p_Argument); k < Tasks::getRangeEnd(p_Argument); ++k)
  {
    const Ref ref = m_Refs[k];
    if (!MeshInstance::checkRef(ref))
      continue;
    const uint32_t id = ref.d.id;
    uint8_t& status = data.statusFlags[id];
    TESSELR_ASSERT((status & MeshInstanceStatusFlags::kTransformDirty) != 0u);

    const glm::vec3 scale = data.descScale[id];
    const glm::mat4 world = MeshInstanceDetail::composeWorldMatrix(data.descPosition[id], data.descOrientation[id], scale);
    data.worldMatrix[id] = world;
    if ((status & MeshInstanceStatusFlags::kResetPreviousTransform) != 0u)
    {
      data.previousWorldMatrix[id] = world;
      status &= uint8_t(~MeshInstanceStatusFlags::kResetPreviousTransform);
    }

    const glm::vec4 localSphere = SOA_RES(Mesh, boundingSphere, data.meshRef[id]);
    const glm::vec4 centre = world * glm::vec4(glm::vec3(localSphere), 1.0f);
    const float radius = std::max(std::max(localSphere.w * scale.y, localSphere.w * scale.x), localSphere.w * scale.z);
    data.worldBoundingSphere[id] = glm::vec4(glm::vec3(centre), radius * data.descBoundingSphereScale[id]);

    status &= uint8_t(~MeshInstanceStatusFlags::kTransformDirty);
  }
}

void Internal::DistanceCheckTaskSet::execute(uint64_t p_Argument, uint32_t, uint32_t)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Check Render Distances", MeshInstanceDetail::kProfileColor);
  const uint32_t first = Tasks::getRangeStart(p_Argument);
  const uint32_t end = Tasks::getRangeEnd(p_Argument);
  const Ref* activeRefs = MeshInstance::ms_ActiveRefs.data();
  MeshInstanceData& data = MeshInstance::ms_Data;
  uint32_t bit = 1u;
  for (uint32_t frustumIdx = 0u; frustumIdx < m_FrustumCount; ++frustumIdx, bit <<= 1u)
  {
    const glm::vec3 origin = m_Origins[frustumIdx];
    for (uint32_t k = first; k < end; ++k)
    {
      const uint32_t id = activeRefs[k].d.id;
      const glm::vec3 toCentre = origin - glm::vec3(data.worldBoundingSphere[id]);
      const float renderDistance = data.descRenderDistance[id];
      if (renderDistance * renderDistance > glm::dot(toCentre, toCentre))
        data.renderDistanceMask[id] |= bit;
      else
        data.renderDistanceMask[id] &= ~bit;
    }
  }
}

namespace MeshInstanceDetail
{
// Takes frusta from the front of p_FrustumRefs while there is a mask bit for them; the rest are
// refused with the assertion, once per call.
uint32_t usableFrustumCount(const RefList& p_FrustumRefs)
{
  const uint32_t count = static_cast<uint32_t>(p_FrustumRefs.size());
  TESSELR_ASSERT(count <= Culling::kMaxFrustumCount && "Only 32 frustums are supported for culling in a single frame");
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
  SOA(statusFlags, ref) = 0u;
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

  uint8_t& status = SOA(statusFlags, p_MeshInstanceRef);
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
  Internal::UpdateMeshInstanceTransformsTaskSet task;
  task.m_SetSize = static_cast<uint32_t>(p_Count);
  task.m_Refs = p_DirtyRefs;
  MeshInstanceDetail::runTaskSet(task);
}

void MeshInstance::cullAgainstFrustums(const RefList& p_FrustumRefs, Ref p_CullingCameraRef)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Mesh Instance Culling", MeshInstanceDetail::kProfileColor);
  if (p_FrustumRefs.empty() || ms_ActiveRefs.empty())
    return;

  Culling::CullingTaskSet<MeshInstance>& task = Internal::g_CullingTaskSet;
  task.m_FrustumCount = MeshInstanceDetail::usableFrustumCount(p_FrustumRefs);
  for (uint32_t i = 0u; i < task.m_FrustumCount; ++i)
    task.m_FrustumPlanes[i] = Culling::makeFrustumPlaneBlock(frustumPlanes(p_FrustumRefs[i]));

  if (p_CullingCameraRef.isValid() && task.m_FrustumCount >= 1u)
    task.m_FrustumPlanes[0] = Culling::makeFrustumPlaneBlock(frustumPlanes(cameraFrustum(p_CullingCameraRef)));

  task.m_SetSize = static_cast<uint32_t>(ms_ActiveRefs.size());
  MeshInstanceDetail::runTaskSet(task);
}

// ---- Render distances and screen coverage --------------------------------------------------

void MeshInstance::checkRenderDistances(const RefList& p_MainFrustumRefs)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Mesh Instance Culling", MeshInstanceDetail::kProfileColor);
  if (p_MainFrustumRefs.empty() || ms_ActiveRefs.empty())
    return;

  Internal::DistanceCheckTaskSet& task = Internal::g_DistanceCheckTaskSet;
  task.m_FrustumCount = MeshInstanceDetail::usableFrustumCount(p_MainFrustumRefs);
  for (uint32_t i = 0u; i < task.m_FrustumCount; ++i)
    task.m_Origins[i] = frustumOrigin(p_MainFrustumRefs[i]);
  task.m_SetSize = static_cast<uint32_t>(ms_ActiveRefs.size());
  MeshInstanceDetail::runTaskSet(task);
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
  Tasks::LambdaUserTask task(
      [=](uint64_t p_Range, uint32_t, uint32_t)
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
      });
  task.m_SetSize = budget;
  MeshInstanceDetail::runTaskSet(task);
  ms_DistanceUpdateOffset += budget;
}
} // namespace Tessel::Renderer::Resources
