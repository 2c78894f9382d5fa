/*
 * Times gatherMeshStatistics over 10,000 mesh instances that share either 50 or 1000 meshes.
 * buildScene fills the static mesh and instance pools before the timed loop, linking instances to
 * meshes through name hashes. The loop then gathers into one map, emptied before each pass.
 */
#include "TesselRendererFoundationName.h"
#include "TesselRendererMeshStatistics.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesStaticMeshInstance.h"

#include <benchmark/benchmark.h>

#include <string>

namespace Resources = Tessel::Renderer::Resources;
namespace Views = Tessel::Renderer::DebugViews;
using Resources::Ref;
using Tessel::Renderer::Foundation::Name;

namespace
{
constexpr uint32_t kInstanceCount = 10000u;

// p_MeshCount meshes of three sub meshes shared by 10,000 mesh instances, with the static mesh
// instance pool empty.
void buildScene(uint32_t p_MeshCount)
{
  // The pools are sized to exactly what the loops below create: one slot per mesh and one per
  // instance.
  Resources::Mesh::initializeResourceType(p_MeshCount, Resources::ResourceType::kMesh);
  Resources::MeshInstance::initializeResourceType(kInstanceCount, Resources::ResourceType::kMeshInstance);
  Resources::StaticMeshInstance::initializeResourceType(1u, Resources::ResourceType::kStaticMeshInstance);
  std::vector<uint32_t> meshNames;
  for (uint32_t i = 0u; i < p_MeshCount; ++i)
  {
    const Name name(("bench_mesh_" + std::to_string(i)).c_str());
    const Ref mesh = Resources::Mesh::createResource(name);
    Resources::Mesh::lookup(Resources::Mesh::ms_Data.indexCountPerSubMesh, mesh) = {3000u, 600u, 90u};
    // Instances carry only the hash of a mesh name, so this entry is what leads from that hash
    // back to the mesh.
    Resources::Mesh::ms_NameResourceMap[name.m_Hash] = mesh;
    meshNames.push_back(name.m_Hash);
  }
  for (uint32_t i = 0u; i < kInstanceCount; ++i)
  {
    const Ref instance = Resources::MeshInstance::createResource(Name("bench_placement"));
    // Deals the meshes out in turn: with 50 meshes each gets 200 instances, with 1000 each gets
    // 10.
    Resources::MeshInstance::lookup(Resources::MeshInstance::ms_Data.descMeshName, instance) = meshNames[i % p_MeshCount];
    // The radius in w cycles from 1 to 97; instance 100 sits at x = 100 with radius 100 % 97 + 1 =
    // 4.
    Resources::MeshInstance::lookup(Resources::MeshInstance::ms_Data.worldBoundingSphere, instance) =
        glm::vec4(float(i), 0.0f, 0.0f, float(i % 97u) + 1.0f);
  }
}

void BM_GatherMeshStatistics(benchmark::State& p_State)
{
  buildScene(uint32_t(p_State.range(0)));
  Views::MeshStatisticsMap map;
  for (auto _ : p_State)
  {
    // Clearing is part of the measured time.
    map.clear();
    Views::gatherMeshStatistics(map);
    benchmark::DoNotOptimize(map.size());
  }
  p_State.SetItemsProcessed(int64_t(p_State.iterations()) * kInstanceCount);
}
BENCHMARK(BM_GatherMeshStatistics)->Arg(50)->Arg(1000);
} // namespace

BENCHMARK_MAIN();
