#pragma once
// Edits of the voxel grid at world positions (write, remove, drop a cell) and the ring of the
// last 256 recorded edits with undo and redo, one by one or all at once.

#include "TesselRendererVegetationSystem.h"

namespace Tessel::Renderer::VegetationSystem
{
// Writes the voxel that contains p_Position; records an add or a change while undoRecording is
// set, unless the bytes stay the same.
void setVoxel(const glm::vec3& p_Position, const VoxelValues& p_Values);
// Removes the voxel that contains p_Position, if any; the last voxel of its cell takes its place.
// Nothing is recorded; a cell whose last voxel goes keeps its empty record.
void removeVoxel(const glm::vec3& p_Position);
// Drops the cell's record with its voxels; nothing is recorded.
void clearCell(const glm::ivec3& p_Cell);
// Sets the dirty bit of the simulation slot that shows p_Cell, if one does.
void markCellDirty(const glm::ivec3& p_Cell);

// Appends an entry to the ring; anything that could have been redone is dropped.
void recordUndo(uint8_t p_Type, const glm::vec3& p_Position, const Voxel& p_Before, const Voxel& p_After);
void undo();
void redo();
void undoAll();
void redoAll();
// Makes every entry unreachable.
void clearUndoHistory();

// The cell of p_Position and its voxel's key; false for positions no cell can hold (not finite or
// too far out for 32-bit cell indices).
bool locateVoxel(const glm::vec3& p_Position, glm::ivec3& p_Cell, glm::ivec3& p_LocalPosition);
// The cell's record, optionally inserted (empty, with its coordinates) when absent.
VoxelCell* findCell(const glm::ivec3& p_Cell, bool p_Insert);
// Removes the voxel of key p_VoxelKey from the cell and marks the cell dirty; false when absent.
bool removeVoxelFromCell(VoxelCell& p_Cell, uint32_t p_VoxelKey);
} // namespace Tessel::Renderer::VegetationSystem
