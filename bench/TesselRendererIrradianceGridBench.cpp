// The irradiance grid's staging fill (items of the vegetation benchmark program): an empty grid whose every cell is blended from many
// free-standing probes, against a full grid whose cells each hold a grid probe.
#include "TesselRendererFoundationName.h"
#include "TesselRendererIrradianceGridManager.h"
#include "TesselRendererResourceTypes.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Tessel::Renderer;
namespace Grid = Tessel::Renderer::IrradianceGridManager;
namespace GridState = Tessel::Renderer::IrradianceGridManager::Internal;
using Resources::IrradianceProbe;
using Resources::Ref;

namespace
{
const glm::uvec3 kResolution(64u, 8u, 64u);
// One probe for each of the 32768 cells plus 1024 spare, which also covers the largest
// free-standing run of 512 probes.
constexpr uint32_t kPoolSize = 64u * 8u * 64u + 1024u;

// Brings the global grid state back to a known start for each run. Resolution, extents and
// position are written first and the cell layout is updated last, so that it can follow the new
// values.
void setUpGrid()
{
  static bool s_Initialized = false;
  // The setup runs many times in one process, but the name table is initialised just once.
  if (!s_Initialized)
  {
    Foundation::NameTable::init();
    s_Initialized = true;
  }
  IrradianceProbe::initializeResourceType(kPoolSize, Resources::ResourceType::kIrradianceProbe);
  Grid::shutdown();
  GridState::g_GridResolution = kResolution;
  // Full extents of 64000 x 8000 x 64000 over 64 x 8 x 64 cells make each cell a cube with sides
  // of 1000.
  GridState::g_GridHalfExtents = glm::vec3(32000.0f, 4000.0f, 32000.0f);
  GridState::g_GridWorldPosition = glm::vec3(0.0f);
  Grid::updateCellLayout();
}

// Gives each coefficient a different value: from 0.5 they run 0.5, 0.51, 0.52 and so on.
void fillIrradiance(Ref p_Probe, float p_Value)
{
  float i = 0.0f;
  for (float& value : SOA_RES(IrradianceProbe, descIrradianceSH, p_Probe).values)
    value = p_Value + 0.01f * i++;
}

void BM_FillStagingBufferEmptyGridWithFreeProbes(benchmark::State& p_State)
{
  setUpGrid();
  const uint32_t probeCount = uint32_t(p_State.range(0));
  // Free-standing probes spread over the grid, each reaching a few cells around it.
  for (uint32_t k = 0u; k < probeCount; ++k)
  {
    const Ref probe = IrradianceProbe::createResource(Foundation::Name("BenchBlendProbe"));
    // Runs from 0 up to just below 1, which puts the probes on a diagonal at height 0 from
    // (-30000, 30000) in x and z towards (30000, -30000). The radius of 3000 spans three cells.
    const float t = float(k) / float(probeCount);
    SOA_RES(IrradianceProbe, boundingSphere, probe) =
        glm::vec4(-30000.0f + 60000.0f * t, 0.0f, 30000.0f - 60000.0f * t, 3000.0f);
    fillIrradiance(probe, 0.5f + t);
    // These probes are created directly, not through placeProbe, so they are added to the blend
    // list by hand.
    GridState::g_BlendProbeRefs.push_back(probe);
  }
  std::vector<uint8_t> staging(Grid::kGridBufferSizeInBytes);
  for (auto _ : p_State)
  {
    Grid::fillStagingBuffer(staging.data());
    benchmark::DoNotOptimize(staging.data());
  }
  // Read the cell count before the shutdown below, which ends the use of the grid state.
  p_State.SetItemsProcessed(int64_t(p_State.iterations()) * GridState::g_CellCount);
  Grid::shutdown();
}
BENCHMARK(BM_FillStagingBufferEmptyGridWithFreeProbes)->Arg(16)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond);

void BM_FillStagingBufferFullGrid(benchmark::State& p_State)
{
  setUpGrid();
  for (uint32_t cell = 0u; cell < GridState::g_CellCount; ++cell)
  {
    // The next line relies on placeProbe having appended the new probe to g_ProbeRefs, because it
    // takes the last entry as the probe of this cell.
    Grid::placeProbe(cell, false);
    fillIrradiance(GridState::g_ProbeRefs.back(), 1.0f);
  }
  // Allocated once outside the loop, so the timing covers the fill and not the allocation.
  std::vector<uint8_t> staging(Grid::kGridBufferSizeInBytes);
  for (auto _ : p_State)
  {
    Grid::fillStagingBuffer(staging.data());
    benchmark::DoNotOptimize(staging.data());
  }
  p_State.SetItemsProcessed(int64_t(p_State.iterations()) * GridState::g_CellCount);
  Grid::shutdown();
}
BENCHMARK(BM_FillStagingBufferFullGrid)->Unit(benchmark::kMillisecond);
} // namespace

