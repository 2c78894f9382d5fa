#pragma once
// Mesh instances for benchmarks of the per-frame instance work.

#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"

#include <random>

namespace Tessel::Renderer::Bench
{
// p_Count instances of one unit-sphere mesh, scattered over a cube of 800 units around the
// origin, marked as having their internal resources so that culling takes them.
inline void addScatteredMeshInstances(uint32_t p_Count, uint32_t p_Seed)
{
  using Resources::MeshInstance;
  const Resources::Ref mesh = Resources::Mesh::createResource(Foundation::Name("bench_mesh"));
  SOA_RES(Resources::Mesh, boundingSphere, mesh) = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  std::mt19937 random(p_Seed);
  std::uniform_real_distribution<float> coordinate(-400.0f, 400.0f);
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    const Resources::Ref ref = MeshInstance::create(Foundation::Name("bench_instance"));
    SOA_RES(MeshInstance, meshRef, ref) = mesh;
    SOA_RES(MeshInstance, flags, ref) |= Resources::kInternalResourcesCreatedFlag;
    SOA_RES(MeshInstance, descPosition, ref) = glm::vec3(coordinate(random), coordinate(random), coordinate(random));
  }
}

// Every instance moved since the last frame: the transform-dirty stack holds all of them.
inline void markAllMeshInstancesMoved()
{
  using Resources::MeshInstance;
  for (const Resources::Ref ref : MeshInstance::ms_ActiveRefs)
  {
    MeshInstance::ms_Data.transformFlags[ref.d.id] |= Resources::MeshInstanceStatusFlags::kTransformDirty;
    MeshInstance::ms_TransformDirtyRefs.push(ref);
  }
}
} // namespace Tessel::Renderer::Bench
