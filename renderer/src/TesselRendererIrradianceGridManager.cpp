/*
 * Holds the state of the irradiance grid and the operations that keep it consistent. The grid is
 * described by resolution, half extents and world position, from which updateCellLayout derives
 * the cell count and cell half size; the index functions convert between a flat index, a
 * three-axis cell and a world position. Probes live in five parallel arrays that must grow, shrink
 * and clear together. Changes raise g_BufferUpdateRequested instead of updating the buffer on the
 * spot. init has to run first, since it creates the buffers, registers the callback and computes
 * the layout.
 */
#include "TesselRendererIrradianceGridManager.h"

#include "TesselRendererLogging.h"
#include "TesselRendererRenderingIBL.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererSettings.h"

namespace Tessel::Renderer::IrradianceGridManager
{
namespace Internal
{
glm::uvec3 g_GridResolution = glm::uvec3(32u, 4u, 32u);
glm::vec3 g_GridHalfExtents = glm::vec3(15000.0f, 5000.0f, 15000.0f);
glm::vec3 g_GridWorldPosition = glm::vec3(0.0f);
// Zero until updateCellLayout or a load has run, so isCellIndexValid refuses every index before
// that.
uint32_t g_CellCount = 0u;
glm::vec3 g_CellHalfSize = glm::vec3(0.0f);
Resources::Ref g_GridBuffer;
Resources::Ref g_StagingBuffer;
bool g_BufferUpdateRequested = false;
// Raised when a probe of the grid has been processed and lowered by a successful save.
bool g_UnsavedChanges = false;
Foundation::String g_Directory;
Foundation::String g_FileName = "default";

// This array and the four after it are parallel: element k of each belongs to the same probe.
Foundation::Vector<Resources::Ref> g_ProbeRefs;
Foundation::Vector<uint32_t> g_ProbeCellIndices;
Foundation::Vector<CellBox> g_PopulatedCells;
Foundation::Vector<glm::vec3> g_ProbeBasePositions;
Foundation::Vector<glm::vec3> g_ProbeOffsets;
Foundation::Vector<Resources::Ref> g_BlendProbeRefs;

uint32_t g_LastCopyFrame = 0u;
bool g_CopyRecorded = false;

glm::uvec3 decodeCellIndex(uint32_t p_CellIndex)
{
  const uint32_t resX = g_GridResolution.x;
  const uint32_t resY = g_GridResolution.y;
  // A zero axis (a file may hold one) has no cells; nothing must divide by it.
  if (resX == 0u || resY == 0u)
    return glm::uvec3(0u);
  // x runs fastest, then y, then z. With 32 x 4 x 32 cells, index 1000 gives x = 1000 % 32 = 8, y
  // = 31 % 4 = 3 and z = 1000 / 128 = 7.
  return glm::uvec3(p_CellIndex % resX, (p_CellIndex / resX) % resY, p_CellIndex / (resX * resY));
}

uint32_t encodeCellIndex(const glm::uvec3& p_Cell)
{
  // The inverse of decodeCellIndex: (7 * 4 + 3) * 32 + 8 is 1000 again. Coordinates are not
  // checked, so an x equal to the resolution would name the first cell of the next row.
  return (p_Cell.z * g_GridResolution.y + p_Cell.y) * g_GridResolution.x + p_Cell.x;
}

glm::vec3 computeCellCenter(uint32_t p_CellIndex)
{
  const glm::uvec3 cell = decodeCellIndex(p_CellIndex);
  glm::vec3 center;
  for (int axis = 0; axis < 3; ++axis)
  {
    // The integer division picks the cell that sits on the grid's world position. For 32 cells
    // half is 15, so cell 15 lies there and cell 0 lies 30 half sizes below it; the signed casts
    // keep that difference negative instead of wrapping.
    const int32_t half = (int32_t(g_GridResolution[axis]) - 1) / 2;
    center[axis] = g_GridWorldPosition[axis] + 2.0f * g_CellHalfSize[axis] * float(int32_t(cell[axis]) - half);
  }
  return center;
}

bool isCellIndexValid(uint32_t p_CellIndex)
{
  // The axes are tested as well as the count, because the count is a stored product that changes
  // only when the layout is computed again.
  return p_CellIndex < g_CellCount && g_GridResolution.x != 0u && g_GridResolution.y != 0u && g_GridResolution.z != 0u;
}

// Interleaves the low 10 bits of each axis into a 30-bit index, x lowest. Cell (3, 1, 0) gives 1 +
// 8 from x and 2 from y, so 11. Higher coordinate bits are dropped.
uint32_t computeMortonIndex(const glm::uvec3& p_Cell)
{
  uint32_t index = 0u;
  for (uint32_t bit = 0u; bit < 10u; ++bit)
  {
    index |= ((p_Cell.x >> bit) & 1u) << (3u * bit);
    index |= ((p_Cell.y >> bit) & 1u) << (3u * bit + 1u);
    index |= ((p_Cell.z >> bit) & 1u) << (3u * bit + 2u);
  }
  return index;
}

namespace
{
// Removes element p_Index by moving the last element into its place.
template <typename T>
void removeSwapLast(Foundation::Vector<T>& p_Array, uint32_t p_Index)
{
  // Needs a non-empty array and does not keep the order. If p_Index is the last element, it is
  // assigned to itself and then popped.
  p_Array[p_Index] = p_Array.back();
  p_Array.pop_back();
}

// Returns an invalid ref, with no descriptor written, when no buffer could be created; init
// filters such refs out.
Resources::Ref createGridBuffer(const char* p_Name, uint8_t p_MemoryPoolType)
{
  const Resources::Ref buffer = Resources::Buffer::createResource(Foundation::Name(p_Name));
  if (!buffer.isValid())
    return buffer;
  SOA_RES(Resources::Buffer, descBufferType, buffer) = Resources::BufferType::kStorage;
  SOA_RES(Resources::Buffer, descMemoryPoolType, buffer) = p_MemoryPoolType;
  SOA_RES(Resources::Buffer, descMemoryPoolTag, buffer) = uint8_t(Memory::GpuMemoryLifetime::kStatic);
  SOA_RES(Resources::Buffer, descSizeInBytes, buffer) = kGridBufferSizeInBytes;
  return buffer;
}
} // namespace
} // namespace Internal

using namespace Internal;

void init()
{
  g_Directory = Settings::ms_WorkingDirectory + "media/";
  // Both names are in the name table before either buffer exists.
  Foundation::Name("IrradianceGridBuffer");
  Foundation::Name("InternalStagingBuffer");

  // A set-up that finds its buffers made already says so in the words of a buffer pool's own
  // set-up, and makes new ones.
  Resources::RefList buffers;
  Resources::Ref& buffer = g_GridBuffer;
  TESSELR_ASSERT(false == buffer.isValid());
  buffer = createGridBuffer("IrradianceGridBuffer", uint8_t(Memory::GpuMemoryUsage::kBuffers));
  buffers.push_back(buffer);
  Resources::Ref& stagingBuffer = g_StagingBuffer;
  TESSELR_ASSERT(false == stagingBuffer.isValid());
  stagingBuffer = createGridBuffer("InternalStagingBuffer", uint8_t(Memory::GpuMemoryUsage::kStagingBuffers));
  buffers.push_back(stagingBuffer);

  Resources::RefList created;
  for (const Resources::Ref buffer : buffers)
  {
    if (!buffer.isValid())
      continue;
    // A storage buffer has to hold a whole number of 32-bit words.
    if (SOA_RES(Resources::Buffer, descBufferType, buffer) == Resources::BufferType::kStorage)
      TESSELR_ASSERT(SOA_RES(Resources::Buffer, descSizeInBytes, buffer) % sizeof(uint32_t) == 0 &&
                     "SOA(descSizeInBytes, bufferRef) % sizeof(uint32_t) == 0");
    created.push_back(buffer);
  }
  if (!created.empty())
    Resources::Buffer::createInternalResources(created);

  Rendering::IBL::registerProbesProcessedCallback(&onProbesProcessed);
  // The initial settings give 32 * 4 * 32 = 4096 cells with half sizes of 468.75, 1250 and 468.75.
  updateCellLayout();
}

void shutdown()
{
  // The buffers and probes go with every other resource when the resource model shuts down;
  // only the handles to them are dropped here.
  g_GridBuffer = Resources::Ref();
  g_StagingBuffer = Resources::Ref();
  g_ProbeRefs.clear();
  g_ProbeCellIndices.clear();
  g_PopulatedCells.clear();
  g_ProbeBasePositions.clear();
  g_ProbeOffsets.clear();
  g_BlendProbeRefs.clear();
  g_BufferUpdateRequested = false;
  g_CopyRecorded = false;
}

// Call this after changing the resolution or the half extents. Probes already placed keep their
// old positions and sizes.
void updateCellLayout()
{
  g_CellCount = g_GridResolution.x * g_GridResolution.y * g_GridResolution.z;
  g_CellHalfSize = g_GridHalfExtents / glm::vec3(g_GridResolution);
}

void clearGrid()
{
  // The probes are destroyed while their refs are still listed; clearing the arrays first would
  // lose them. The grid's dimensions are kept.
  for (const Resources::Ref probe : g_ProbeRefs)
    Resources::IrradianceProbe::destroyResource(probe);
  g_ProbeRefs.clear();
  g_ProbeCellIndices.clear();
  g_PopulatedCells.clear();
  g_ProbeBasePositions.clear();
  g_ProbeOffsets.clear();
  g_BufferUpdateRequested = true;
}

bool hasProbes()
{
  return !g_ProbeRefs.empty();
}

// A linear search. The result indexes all five arrays and holds only until the next removal, which
// may move the last probe to a new place.
uint32_t findProbeIndexOfCell(uint32_t p_CellIndex)
{
  for (uint32_t k = 0u; k < uint32_t(g_ProbeCellIndices.size()); ++k)
  {
    if (g_ProbeCellIndices[k] == p_CellIndex)
      return k;
  }
  return kInvalidProbeIndex;
}

void removeProbeOfCell(uint32_t p_CellIndex, Foundation::Vector<Resources::Ref>& p_Refs)
{
  const uint32_t k = findProbeIndexOfCell(p_CellIndex);
  if (k != kInvalidProbeIndex)
  {
    // Copied because the swap below overwrites element k, while the ref is still needed to find
    // the probe in p_Refs.
    const Resources::Ref probe = g_ProbeRefs[k];
    Resources::IrradianceProbe::destroyResource(probe);
    removeSwapLast(g_ProbeRefs, k);
    removeSwapLast(g_ProbeCellIndices, k);
    removeSwapLast(g_PopulatedCells, k);
    removeSwapLast(g_ProbeBasePositions, k);
    removeSwapLast(g_ProbeOffsets, k);
    for (uint32_t i = 0u; i < uint32_t(p_Refs.size()); ++i)
    {
      if (p_Refs[i] == probe)
      {
        removeSwapLast(p_Refs, i);
        break;
      }
    }
  }
  // Requested even when the cell held no probe.
  g_BufferUpdateRequested = true;
}

void onProbesProcessed(Foundation::Vector<Rendering::IBL::FinishedProbe>* p_Probes)
{
  if (p_Probes == nullptr)
    return;
  for (const Rendering::IBL::FinishedProbe& processed : *p_Probes)
  {
    for (const Resources::Ref probe : g_ProbeRefs)
    {
      if (processed.ref == probe)
      {
        g_BufferUpdateRequested = true;
        g_UnsavedChanges = true;
        // Both flags concern the grid as a whole, so the first match settles the matter.
        return;
      }
    }
  }
}

Foundation::String getGridFilePath()
{
  return g_Directory + g_FileName + ".irradiance_grid.json";
}
} // namespace Tessel::Renderer::IrradianceGridManager
