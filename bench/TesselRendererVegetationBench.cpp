// The vegetation's per-frame work with every slot of the window full (75 cells of 1024 strands,
// 76,800 in all, every one kept by the distance thinning): the update with two simulation steps,
// then the skinning of every strand, on one worker and on every core of the "System" scheduler;
// and loading a large packed voxel file against parsing the same JSON uncompressed.

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererFoundationRandom.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererTaskScheduler.h"
#include "TesselRendererVegetationFiles.h"
#include "TesselRendererVegetationSimulation.h"
#include "TesselRendererVegetationSkinning.h"
#include "TesselRendererVegetationSystem.h"
#include "TesselRendererVegetationUpdate.h"

#include "support/TesselRendererBenchSchedulers.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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
  Tessel::Renderer::Foundation::NameTable::init();
  // The update's scratch lists come from the frame allocator.
  Tessel::Renderer::Memory::initFrameAllocator();
  Tessel::Renderer::Foundation::RendererRandom::seed(7u);
  Vegetation::simulationSettings = Vegetation::SimulationSettings();
  Vegetation::simulationSettings.lodDistanceStart = 1000.0f;
  Vegetation::simulationSettings.lodDistanceEnd = 1001.0f;
  Vegetation::updateDerivedSettings();
  Resources::Ref mesh;
  mesh.d.id = 0u;
  mesh.d.generationId = 0u;
  mesh.d.typeId = uint16_t(Resources::ResourceType::kMesh);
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
  Vegetation::SkinningBatch batch{p_Destination.data(), nullptr, nullptr};
  Tasks::Scheduler* scheduler = System::ms_SystemScheduler;
  for (uint32_t slot = 0u; slot < Vegetation::gridSlotCount; ++slot)
  {
    batch.nodes = Vegetation::strandNodes + size_t(slot) * Vegetation::kMaxStrandsPerSlot * Vegetation::kNodesPerStrand;
    batch.instances = Vegetation::strandInstances + size_t(slot) * Vegetation::kMaxStrandsPerSlot;
    Tasks::LambdaUserTask task([batch](uint64_t p_Range, uint32_t, uint32_t) {
      Vegetation::writeStrandSkinning(batch, glm::uvec2(Tasks::getRangeStart(p_Range), Tasks::getRangeEnd(p_Range)));
    });
    task.m_SetSize = Vegetation::gridSlotStrandCounts[slot];
    scheduler->enqueueTask(task);
    scheduler->waitForTask(task);
  }
}

// Argument: wanted worker threads (64: every core).
void BM_VegetationFrame(benchmark::State& p_State)
{
  const uint32_t wantedWorkers = static_cast<uint32_t>(p_State.range(0));
  fillWindow();
  System::ms_SystemScheduler = &schedulerWithWorkers(wantedWorkers);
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
  p_State.counters["workers"] = double(schedulerWithWorkers(wantedWorkers).getWorkerCount());
}
BENCHMARK(BM_VegetationFrame)->ArgName("workers")->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// A large voxel grid (64 cells of 2,500 voxels, 160,000 in all) as a packed voxel file and as
// the same JSON text uncompressed, in a directory of the process's own under /tmp.
struct VoxelFiles
{
  std::string directory;
  std::string packedPath;
  std::string jsonPath;
  size_t jsonBytes = 0u;
  ~VoxelFiles()
  {
    std::error_code ignored;
    if (!directory.empty())
      std::filesystem::remove_all(directory, ignored);
  }
};

void writeLargeVoxelFiles(VoxelFiles& p_Files)
{
  char pattern[] = "/tmp/tessel-vegetation-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr)
    return;
  p_Files.directory = pattern;
  p_Files.packedPath = p_Files.directory + "/large.tslv";
  p_Files.jsonPath = p_Files.directory + "/large.json";
  Tessel::Renderer::Foundation::NameTable::init();
  Tessel::Renderer::Memory::initFrameAllocator();
  Tessel::Renderer::Foundation::RendererRandom::seed(11u);
  Vegetation::clearVoxelGrid();
  for (int32_t c = 0; c < 64; ++c)
  {
    const glm::ivec3 coordinates(c % 4 - 2, c / 16 - 2, (c / 4) % 4 - 2);
    Vegetation::VoxelCell& cell = Vegetation::voxelGrid[Vegetation::computeCellKey(coordinates)];
    cell.coordinates = coordinates;
    for (int32_t v = 0; v < 2500; ++v)
    {
      Vegetation::Voxel voxel;
      for (uint32_t w = 0u; w < 4u; ++w)
        Vegetation::setVoxelWord(voxel, w, Tessel::Renderer::Foundation::rendererRandom());
      voxel.localPosition[0] = int8_t(v % 50);
      voxel.localPosition[1] = int8_t(0);
      voxel.localPosition[2] = int8_t(v / 50);
      cell.voxels.push_back(voxel);
    }
    Vegetation::rebuildVoxelIndex(cell);
  }
  Vegetation::saveVoxelGrid(p_Files.packedPath.c_str());
  Tessel::Renderer::Foundation::Vector<uint8_t> payload;
  Tessel::Renderer::Foundation::readCompressedFile(p_Files.packedPath.c_str(), payload);
  std::ofstream(p_Files.jsonPath, std::ios::binary).write(reinterpret_cast<const char*>(payload.data()),
                                                       std::streamsize(payload.size()));
  p_Files.jsonBytes = payload.size();
  Vegetation::clearVoxelGrid();
}

const VoxelFiles& largeVoxelFiles()
{
  // Written once, in place: the directory goes with the object at exit.
  static VoxelFiles s_Files;
  static const bool s_Written = (writeLargeVoxelFiles(s_Files), true);
  (void)s_Written;
  return s_Files;
}

// The packed file: one read, the checksum, one LZ4 block and the JSON grid.
void BM_VegetationVoxelFileLoad(benchmark::State& p_State)
{
  const VoxelFiles& files = largeVoxelFiles();
  for (auto _ : p_State)
  {
    if (!Vegetation::loadVoxelGrid(files.packedPath.c_str()))
    {
      p_State.SkipWithError("the packed voxel file did not load");
      break;
    }
  }
  p_State.SetBytesProcessed(int64_t(p_State.iterations()) * int64_t(files.jsonBytes));
  p_State.counters["cells"] = double(Vegetation::voxelGrid.size());
}
BENCHMARK(BM_VegetationVoxelFileLoad)->Unit(benchmark::kMillisecond);

// The same grid read from its JSON text, uncompressed: one read and the JSON grid.
void BM_VegetationVoxelJsonParse(benchmark::State& p_State)
{
  const VoxelFiles& files = largeVoxelFiles();
  Vegetation::VoxelGrid grid;
  for (auto _ : p_State)
  {
    std::ifstream file(files.jsonPath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!Vegetation::parseVoxelGrid(text.data(), text.size(), files.jsonPath.c_str(), grid))
    {
      p_State.SkipWithError("the JSON grid did not parse");
      break;
    }
  }
  p_State.SetBytesProcessed(int64_t(p_State.iterations()) * int64_t(files.jsonBytes));
  p_State.counters["cells"] = double(grid.size());
}
BENCHMARK(BM_VegetationVoxelJsonParse)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
