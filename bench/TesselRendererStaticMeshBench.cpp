/*
 * Measures how long it takes to write the instancing, culling, indirect draw and static uniform
 * data for a full set of static mesh instances. StaticScene fills the resource pools and the
 * global g_StaticMeshGroups, and the benchmark then has the two write functions fill the scene's
 * host arrays repeatedly. The group count is the only parameter, so rows differ in how the same
 * instances are divided among meshes.
 */
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererUniformManager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace Resources = Tessel::Renderer::Resources;
using Resources::Ref;
using Resources::StaticMeshInstance;
using Tessel::Renderer::BufferPoolManager;
using Tessel::Renderer::UniformManager;
using Tessel::Renderer::Foundation::Name;
namespace StaticInternal = Resources::Internal;

namespace
{
constexpr uint32_t kInstanceCount = BufferPoolManager::ms_InstancingBufferElementCount;

// p_GroupCount meshes sharing the 163,840 instances evenly, two draw-command lists each, the
// instances spread over a grid; the buffers are host arrays of the GPU buffers' capacity.
struct StaticScene
{
  explicit StaticScene(uint32_t p_GroupCount)
      : instancing(kInstanceCount), culling(kInstanceCount),
        drawIndirect(BufferPoolManager::ms_InstancingIndirectDrawBufferSizeInBytes /
                     sizeof(Resources::InstanceDrawIndirectBufferEntry)),
        uniformMemory(UniformManager::ms_MaxStaticPerInstanceUniformMemorySizeInBytes)
  {
    Tessel::Renderer::Foundation::NameTable::init();
    Resources::Mesh::initializeResourceType(p_GroupCount, Resources::ResourceType::kMesh);
    Resources::DrawCommand::initializeResourceType(2u * p_GroupCount, Resources::ResourceType::kDrawCommand);
    StaticMeshInstance::initializeResourceType(kInstanceCount, Resources::ResourceType::kStaticMeshInstance);
    // Groups are later found by index, so the global list must start empty for group k to belong
    // to mesh k.
    StaticInternal::g_StaticMeshGroups.clear();
    for (uint32_t groupIdx = 0u; groupIdx < p_GroupCount; ++groupIdx)
    {
      const Ref mesh = Resources::Mesh::createResource(Name(groupIdx + 1u));
      // The sphere encloses the box below: its centre is (0, 0.5, 0) and its half extents (1, 0.5,
      // 1) have length 1.5.
      SOA_RES(Resources::Mesh, boundingSphere, mesh) = glm::vec4(0.0f, 0.5f, 0.0f, 1.5f);
      SOA_RES(Resources::Mesh, boundingBox, mesh) = {glm::vec3(-1.0f, 0.0f, -1.0f), glm::vec3(1.0f, 1.0f, 1.0f)};
      // This reference is used only within the current pass, since the next emplace_back may move
      // the groups.
      StaticInternal::StaticMeshGroup& group = StaticInternal::g_StaticMeshGroups.emplace_back();
      group.meshRef = mesh;
      // Two lists of one command each per group; the DrawCommand pool is sized for exactly this,
      // so both must change together.
      for (uint32_t list = 0u; list < 2u; ++list)
      {
        const Ref command = Resources::DrawCommand::create(Name("static_draw"));
        SOA_RES(Resources::DrawCommand, descIndexCount, command) = 36u;
        SOA_RES(Resources::DrawCommand, dynamicOffsetIndices, command).assign(10u, 0xFFu);
        group.drawCommandRefsPerSubMesh.push_back({command});
        group.subMeshIndexPerList.push_back(list);
      }
    }
    for (uint32_t instanceIdx = 0u; instanceIdx < kInstanceCount; ++instanceIdx)
    {
      const Ref instance = StaticMeshInstance::createResource(Name("instance"));
      glm::mat4x3 matrix(1.0f);
      // Rows of 512 instances, 4 units apart: instance 1000 lands in column 488 of row 1, at x
      // 1952 and z 4.
      matrix[3] = glm::vec3(float(instanceIdx % 512u) * 4.0f, 0.0f, float(instanceIdx / 512u) * 4.0f);
      SOA_RES(StaticMeshInstance, descWorldMatrix, instance) = matrix;
      SOA_RES(StaticMeshInstance, descScale, instance) = glm::vec3(1.0f, 2.0f, 1.0f);
      // Dealt out in turn, so with 64 groups, group 0 holds instances 0, 64, 128 and so on, 2560
      // in total.
      StaticInternal::g_StaticMeshGroups[instanceIdx % p_GroupCount].instanceRefs.push_back(instance);
    }
  }
  // The groups outlive the scene unless cleared, and would keep refs from this run.
  ~StaticScene() { StaticInternal::g_StaticMeshGroups.clear(); }

  std::vector<Resources::InstancingBufferEntry> instancing;
  std::vector<Resources::InstanceCullingBufferEntry> culling;
  std::vector<Resources::InstanceDrawIndirectBufferEntry> drawIndirect;
  std::vector<uint8_t> uniformMemory;
};

// The fill an upload runs after a registration change: the three record streams and the static
// per-instance blocks, for the full instancing capacity.
void BM_StaticInstancingFill(benchmark::State& p_State)
{
  StaticScene scene(uint32_t(p_State.range(0)));
  for (auto _ : p_State)
  {
    // Only raw pointers are passed, so the arrays must already have the full capacity.
    StaticInternal::writeInstancingBuffers({scene.instancing.data(), scene.culling.data(), scene.drawIndirect.data()});
    StaticInternal::writeStaticPerInstanceUniformData(scene.uniformMemory.data());
    benchmark::DoNotOptimize(scene.culling.data());
    // Forces the compiler to treat the written memory as observed, so the stores are not dropped.
    benchmark::ClobberMemory();
  }
  p_State.SetItemsProcessed(int64_t(p_State.iterations()) * kInstanceCount);
  // Counts just the two per-instance record streams; indirect draw entries and uniform blocks are
  // written in the timed loop but not included.
  p_State.SetBytesProcessed(int64_t(p_State.iterations()) * kInstanceCount *
                            int64_t(sizeof(Resources::InstancingBufferEntry) + sizeof(Resources::InstanceCullingBufferEntry)));
}
BENCHMARK(BM_StaticInstancingFill)->Arg(1)->Arg(64)->Arg(2048)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
