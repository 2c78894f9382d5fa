// libFuzzer target: the packed vegetation voxel file reader. A refused file leaves the grid it
// found as it was; a loaded grid has, in every cell, an index whose every entry points at a voxel
// with that key, and it saves and loads back to the same cells and voxels.
#include "TesselFuzzInputFile.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemory.h"
#include "TesselRendererVegetationFiles.h"

#include <cstdlib>

namespace
{
namespace Vegetation = Tessel::Renderer::VegetationSystem;

// Replaces the shared grid with one recognisable cell, so a refused load that cleared, replaced or
// added cells can be told from one that left the grid alone.
void fillSentinelGrid()
{
  Vegetation::VoxelGrid empty;
  // The swap leaves the previous input's cells in the local, which frees them on return.
  Vegetation::voxelGrid.swap(empty);
  Vegetation::VoxelCell& cell = Vegetation::voxelGrid[Vegetation::computeCellKey(glm::ivec3(7, -7, 7))];
  cell.coordinates = glm::ivec3(7, -7, 7);
  cell.voxels.resize(1u);
  cell.voxels[0].meshIndex = 42u;
  Vegetation::rebuildVoxelIndex(cell);
}

// The size test comes first because begin() may only be dereferenced on a non-empty map. The voxel
// index is not compared.
bool isSentinelGrid()
{
  if (Vegetation::voxelGrid.size() != 1u)
    return false;
  const Vegetation::VoxelCell& cell = Vegetation::voxelGrid.begin()->second;
  return cell.coordinates == glm::ivec3(7, -7, 7) && cell.voxels.size() == 1u && cell.voxels[0].meshIndex == 42u;
}

void checkIndices()
{
  for (const auto& [key, cell] : Vegetation::voxelGrid)
  {
    // An index smaller than the voxel list passes, since voxels with equal keys can share one
    // entry: three voxels with two distinct keys need only two entries.
    if (key != Vegetation::computeCellKey(cell.coordinates) || cell.voxelIndex.size() > cell.voxels.size())
      std::abort();
    // The range test must come before the key test, which uses the position to subscript the
    // voxels.
    for (const auto& [voxelKey, position] : cell.voxelIndex)
      if (position >= cell.voxels.size() ||
          Vegetation::computeVoxelKey(Vegetation::getVoxelLocalPosition(cell.voxels[position])) != voxelKey)
        std::abort();
  }
}

// Equal sizes plus every key of the first found in the second mean equal key sets, so one pass is
// enough. Voxels must match in order too; indices are not compared.
bool sameGrid(const Vegetation::VoxelGrid& p_A, const Vegetation::VoxelGrid& p_B)
{
  if (p_A.size() != p_B.size())
    return false;
  for (const auto& [key, cell] : p_A)
  {
    const auto it = p_B.find(key);
    if (it == p_B.end() || it->second.coordinates != cell.coordinates || it->second.voxels.size() != cell.voxels.size())
      return false;
    for (size_t i = 0u; i < cell.voxels.size(); ++i)
      if (cell.voxels[i] != it->second.voxels[i])
        return false;
  }
  return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kError + 1u);
  Tessel::Renderer::Foundation::NameTable::init();
  Tessel::Renderer::Memory::initFrameAllocator();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  const std::string path = Tessel::Fuzzing::writeInputFile("fuzz_input.tslv", p_Data, p_Size);
  // Needed before each load, as the grid is global and still holds the previous input's result.
  fillSentinelGrid();
  if (!Vegetation::loadVoxelGrid(path.c_str()))
  {
    if (!isSentinelGrid())
      std::abort();
    return 0;
  }
  checkIndices();

  Vegetation::VoxelGrid loaded;
  // Empties the global grid while keeping the loaded cells as the reference for the comparison
  // below.
  loaded.swap(Vegetation::voxelGrid);
  for (const auto& [key, cell] : loaded)
  {
    Vegetation::VoxelCell& copy = Vegetation::voxelGrid[key];
    copy.coordinates = cell.coordinates;
    copy.voxels = cell.voxels;
    // The index is computed afresh from the copied voxels, not carried over from the load.
    Vegetation::rebuildVoxelIndex(copy);
  }
  if (!Vegetation::saveVoxelGrid("fuzz_again.tslv") || !Vegetation::loadVoxelGrid("fuzz_again.tslv") ||
      !sameGrid(Vegetation::voxelGrid, loaded))
    std::abort();
  return 0;
}
