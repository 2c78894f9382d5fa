// The vegetation's per-frame work with every slot of the window full (75 cells of 1024 strands,
// 76,800 in all, every one kept by the distance thinning): the update with two simulation steps,
// then the skinning of every strand, on one worker and on every core of the "System" scheduler.

#include "TesselRendererFoundationName.h"
#include "TesselRendererFoundationRandom.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererTaskScheduler.h"
#include "TesselRendererVegetationSimulation.h"
#include "TesselRendererVegetationSkinning.h"
#include "TesselRendererVegetationSystem.h"
#include "TesselRendererVegetationUpdate.h"

#include "support/TesselRendererBenchSchedulers.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace Vegetation = Tessel::Renderer::VegetationSystem;
namespace Resources = Tessel::Renderer::Resources;
namespace System = Tessel::Renderer::System;
namespace Tasks = Tessel::Renderer::Tasks;
using Tessel::Renderer::Bench::schedulerWithWorkers;

namespace
{
// Every cell of the window around the origin holds 1024 upright voxels of one simulated mesh.
void fillWindow()
{
  // The benchmark library may call BM_VegetationFrame several times for one argument, so the
  // global state below is assigned or cleared, not added to.
  Tessel::Renderer::Foundation::NameTable::init();
  // A fixed seed gives every call the same sequence of random draws.
  Tessel::Renderer::Foundation::RendererRandom::seed(7u);
  Vegetation::simulationSettings = Vegetation::SimulationSettings();
  Vegetation::simulationSettings.lodDistanceStart = 1000.0f;
  Vegetation::simulationSettings.lodDistanceEnd = 1001.0f;
  // Comes after the fade distances are changed, so that the derived values are worked out from
  // them and not from the defaults.
  Vegetation::updateDerivedSettings();
  Resources::Ref mesh;
  mesh.d.id = 0u;
  mesh.d.generationId = 0u;
  mesh.d.typeId = uint16_t(Resources::ResourceType::kMesh);
  // The four mesh arrays are parallel and share one index, so each gets exactly one entry. A mesh
  // added to one must be added to all.
  Vegetation::meshes.assign(1u, Vegetation::VegetationMesh{mesh, Vegetation::kNoCutMesh, Vegetation::kMeshFlagSimulated, 0u});
  Vegetation::meshHeights.assign(1u, 60.0f);
  Vegetation::meshCutEvents.assign(1u, Vegetation::MeshEvent{});
  Vegetation::meshForceEvents.assign(1u, Vegetation::MeshEvent{});
  Vegetation::voxelGrid.clear();
  for (uint32_t k = 0u; k < Vegetation::gridSlotCount; ++k)
  {
    const glm::ivec3 cell = Vegetation::windowOffset(k, Vegetation::gridSize);
    Vegetation::VoxelCell& target = Vegetation::voxelGrid[Vegetation::computeCellKey(cell)];
    target.coordinates = cell;
    // x takes 34 values and z up to 100, so the grid could give 3,400 voxels; the size check stops
    // it at twice a slot's strand limit. With a limit of 1024 that is 2048 voxels: 20 full
    // columns, then 48 from the column at x = 10. Later columns add nothing. Both coordinates stay
    // within -50 to 49 and fit the int8_t casts.
    for (int32_t x = -50; x < 50; x += 3)
      for (int32_t z = -50; z < 50 && target.voxels.size() < Vegetation::kMaxStrandsPerSlot * 2u; z += 1)
      {
        Vegetation::Voxel voxel;
        voxel.density = 255u;
        voxel.normal[1] = 127;
        voxel.localPosition[0] = int8_t(x);
        voxel.localPosition[2] = int8_t(z);
        voxel.scaleX = voxel.scaleY = voxel.scaleZ = 26u;
        voxel.tint[0] = voxel.tint[1] = voxel.tint[2] = 200u;
        target.voxels.push_back(voxel);
      }
  }
  Vegetation::releaseStrandStorage();
}

void skinAllSlots(std::vector<uint8_t>& p_Destination)
{
  // The destination pointer is not moved on between slots, so each slot is skinned from the start
  // of the same buffer.
  Vegetation::SkinningBatch batch{p_Destination.data(), nullptr, nullptr};
  Tasks::Scheduler* scheduler = System::ms_SystemScheduler;
  for (uint32_t slot = 0u; slot < Vegetation::gridSlotCount; ++slot)
  {
    // Widened to size_t before multiplying, so the offset is not computed in 32 bits. With 1024
    // strands a slot, slot 2 begins at strand 2048.
    batch.nodes = Vegetation::strandNodes + size_t(slot) * Vegetation::kMaxStrandsPerSlot * Vegetation::kNodesPerStrand;
    batch.instances = Vegetation::strandInstances + size_t(slot) * Vegetation::kMaxStrandsPerSlot;
    // The batch is captured by value, so each task keeps the pointers of its own slot.
    Tasks::LambdaUserTask task([batch](uint64_t p_Range, uint32_t, uint32_t) {
      Vegetation::writeStrandSkinning(batch, glm::uvec2(Tasks::getRangeStart(p_Range), Tasks::getRangeEnd(p_Range)));
    });
    task.m_SetSize = Vegetation::gridSlotStrandCounts[slot];
    scheduler->enqueueTask(task);
    // The task lives on this loop's stack and must be finished before it goes out of scope.
    // Waiting here also keeps two slots from writing the shared destination at once.
    scheduler->waitForTask(task);
  }
}

// Argument: wanted worker threads (64: every core).
void BM_VegetationFrame(benchmark::State& p_State)
{
  const uint32_t wantedWorkers = static_cast<uint32_t>(p_State.range(0));
  fillWindow();
  // skinAllSlots takes its scheduler from this global, so it has to be set before the loop and
  // stay set until the last frame is done.
  System::ms_SystemScheduler = &schedulerWithWorkers(wantedWorkers);
  // A step of zero seconds brings the strands in before timing starts, so the counts summed below
  // are those of the filled window.
  Vegetation::update(0.0f);
  uint32_t strands = 0u;
  for (uint32_t slot = 0u; slot < Vegetation::gridSlotCount; ++slot)
    strands += Vegetation::gridSlotStrandCounts[slot];
  std::vector<uint8_t> skinning(Vegetation::simulationSettings.skinningBytesPerFrame);

  for (auto _ : p_State)
  {
    // Two fixed steps a frame.
    Vegetation::update(0.033f);
    skinAllSlots(skinning);
  }
  benchmark::DoNotOptimize(skinning.data());
  System::ms_SystemScheduler = nullptr;
  p_State.SetItemsProcessed(int64_t(p_State.iterations()) * strands);
  p_State.counters["strands"] = double(strands);
  // Reports the workers the scheduler really has, which need not equal the argument.
  p_State.counters["workers"] = double(schedulerWithWorkers(wantedWorkers).getWorkerCount());
}
// Real time is measured because the work runs on worker threads, whose CPU time the calling
// thread's clock would miss.
BENCHMARK(BM_VegetationFrame)->ArgName("workers")->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
