#pragma once
// The irradiance grid: a regular box of cells over the world, at most one irradiance probe per
// cell, whose spherical-harmonics irradiance is packed per cell into "IrradianceGridBuffer" for
// the lighting shaders. A module of free functions over the state in Internal.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Renderer::Rendering::IBL
{
struct FinishedProbe;
}

namespace Tessel::Renderer::IrradianceGridManager
{
// 64 x 64 x 64 cells of 48 bytes in Morton order: the largest grid.
constexpr uint32_t kMaxResolution = 64u;
constexpr uint32_t kCellRecordSizeInBytes = 48u;
constexpr uint32_t kMaxCellCount = kMaxResolution * kMaxResolution * kMaxResolution;
constexpr uint32_t kGridBufferSizeInBytes = kMaxCellCount * kCellRecordSizeInBytes;
constexpr uint32_t kInvalidProbeIndex = 0xFFFFFFFFu;
constexpr uint32_t kIrradianceSHFloatCount = 27u;

// The box of one cell: its centre, then its half size.
struct CellBox
{
  glm::vec3 center;
  glm::vec3 halfSize;
};

namespace Internal
{
extern glm::uvec3 g_GridResolution;
extern glm::vec3 g_GridHalfExtents;
extern glm::vec3 g_GridWorldPosition;
extern uint32_t g_CellCount;
extern glm::vec3 g_CellHalfSize;
extern Resources::Ref g_GridBuffer;
extern Resources::Ref g_StagingBuffer;
extern bool g_BufferUpdateRequested;
extern bool g_UnsavedChanges;
extern Foundation::String g_Directory;
extern Foundation::String g_FileName;

// Element k of the five arrays belongs to grid probe k; they always have the same length.
extern Foundation::Vector<Resources::Ref> g_ProbeRefs;
extern Foundation::Vector<uint32_t> g_ProbeCellIndices;
extern Foundation::Vector<CellBox> g_PopulatedCells;
extern Foundation::Vector<glm::vec3> g_ProbeBasePositions;
extern Foundation::Vector<glm::vec3> g_ProbeOffsets;
// The free-standing probes that fill empty cells, gathered again every frame.
extern Foundation::Vector<Resources::Ref> g_BlendProbeRefs;

// The frame counter of the last recorded copy out of the staging buffer, and whether one was
// recorded at all: the staging memory is not rewritten while that copy may still run.
extern uint32_t g_LastCopyFrame;
extern bool g_CopyRecorded;

// Cell coordinates of a cell index; every axis of the resolution must be at least 1.
glm::uvec3 decodeCellIndex(uint32_t p_CellIndex);
uint32_t encodeCellIndex(const glm::uvec3& p_Cell);
// The centre of a cell: the world position plus twice the cell half size times the cell's
// coordinate minus (resolution - 1) / 2 in truncating integer arithmetic.
glm::vec3 computeCellCenter(uint32_t p_CellIndex);
// True when p_CellIndex is below the cell count and no axis of the resolution is 0.
bool isCellIndexValid(uint32_t p_CellIndex);
// Interleaves the low 10 bits of x, y and z (x in bit 0 of every group of three).
uint32_t computeMortonIndex(const glm::uvec3& p_Cell);
} // namespace Internal

// ---- The grid --------------------------------------------------------------------------------
// Creates "IrradianceGridBuffer" and "InternalStagingBuffer", registers the probes-processed
// callback and lays the cells out; once, at render-process initialisation.
void init();
// Forgets the module's handles (the resource model destroys the buffers and probes with all
// other resources), so that a renderer started again in the same process begins afresh.
void shutdown();
void updateCellLayout();
void clearGrid();
bool hasProbes();
// kInvalidProbeIndex when no grid probe sits in the cell.
uint32_t findProbeIndexOfCell(uint32_t p_CellIndex);
// Removes the cell's first grid probe and takes its Ref out of p_Refs too.
void removeProbeOfCell(uint32_t p_CellIndex, Foundation::Vector<Resources::Ref>& p_Refs);
void onProbesProcessed(Foundation::Vector<Rendering::IBL::FinishedProbe>* p_Probes);

// ---- Files -----------------------------------------------------------------------------------
// g_Directory + g_FileName + ".irradiance_grid.json".
Foundation::String getGridFilePath();
bool load(const char* p_Path);
bool save(const char* p_Path);
bool loadByName();
bool saveByName();

// ---- Placement -------------------------------------------------------------------------------
void placeProbe(uint32_t p_CellIndex, bool p_SkipIfOccupied);

// ---- Buffer ----------------------------------------------------------------------------------
// Per frame, while the frame's primary command buffer is open.
void updateBuffer();
// Writes the whole grid buffer content into p_Destination (kGridBufferSizeInBytes bytes); the
// staging buffer's mapped memory when null.
void fillStagingBuffer(uint8_t* p_Destination = nullptr);
// Packs 27 irradiance floats into bytes 0-27 and 32-47 of a 48-byte cell record.
void packCellIrradiance(const float* p_Irradiance, uint8_t* p_Record);
// Bytes 28-31 of a cell record: the offset in half cells mapped to 0..255, then 0.
uint32_t packCellOffset(const glm::vec3& p_Offset, const glm::vec3& p_CellHalfSize);

// ---- Editor ----------------------------------------------------------------------------------
// While *p_Open: the window "[TSL] Irradiance Grid"; its close button clears *p_Open.
void drawUi(bool* p_Open);
} // namespace Tessel::Renderer::IrradianceGridManager
