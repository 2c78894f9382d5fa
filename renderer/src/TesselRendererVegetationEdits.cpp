/*
 * Changes single voxels in the cell grid and replays those changes for undo and redo. A position
 * is split into a cell and a local voxel position; each cell keeps its voxels in a dense array
 * with a key-to-index map beside it, and the two must be changed together. Edits mark the grid
 * slot showing the cell as dirty. Undo entries sit in a ring addressed by running numbers, with
 * undoOldest <= undoPosition <= undoTop; undo and redo move undoPosition and go through setVoxel
 * and removeVoxel with recording turned off.
 */
#include "TesselRendererVegetationEdits.h"

#include <algorithm>
#include <cmath>

namespace Tessel::Renderer::VegetationSystem
{
namespace
{
// Beyond this cell indices would not fit 32 bits.
constexpr float kLargestEditablePosition = 1.0e12f;

// Runs p_Replay with recording off and restores the flag, so that replays never record.
template <typename Replay>
void replayWithoutRecording(Replay&& p_Replay)
{
  const bool recording = undoRecording;
  undoRecording = false;
  p_Replay();
  undoRecording = recording;
}

// Writes the decoded voxel back, or removes it when its density is 0.
void applyVoxel(const glm::vec3& p_Position, const Voxel& p_Voxel)
{
  const VoxelValues values = decodeVoxel(p_Voxel);
  if (values.density != 0.0f)
    setVoxel(p_Position, values);
  else
    removeVoxel(p_Position);
}

VoxelUndoEntry& undoEntry(uint32_t p_Number)
{
  if (undoHistory.size() != kUndoHistorySize)
    undoHistory.resize(kUndoHistorySize);
  // The mask picks the ring slot and needs a power-of-two size; with a size of 256, number 300
  // would land in slot 44.
  return undoHistory[p_Number & (kUndoHistorySize - 1u)];
}
} // namespace

bool locateVoxel(const glm::vec3& p_Position, glm::ivec3& p_Cell, glm::ivec3& p_LocalPosition)
{
  // The comparison is negated so that NaN fails as well as infinity. On false the outputs are left
  // untouched.
  for (int32_t axis = 0; axis < 3; ++axis)
    if (!(std::fabs(p_Position[axis]) < kLargestEditablePosition))
      return false;
  p_Cell = computeCellIndex(p_Position);
  p_LocalPosition = computeVoxelCoordinates(p_Position, p_Cell);
  return true;
}

VoxelCell* findCell(const glm::ivec3& p_Cell, bool p_Insert)
{
  const uint32_t key = computeCellKey(p_Cell);
  const auto it = voxelGrid.find(key);
  if (it != voxelGrid.end())
    return &it->second;
  if (!p_Insert)
    return nullptr;
  VoxelCell& cell = voxelGrid[key];
  cell.coordinates = p_Cell;
  return &cell;
}

void markCellDirty(const glm::ivec3& p_Cell)
{
  slotDirty.resize(gridSlotCount, false);
  const size_t slotCount = std::min<size_t>(gridSlotCells.size(), slotDirty.size());
  for (size_t slot = 0u; slot < slotCount; ++slot)
  {
    if (gridSlotCells[slot] == p_Cell)
    {
      slotDirty[slot] = true;
      return;
    }
  }
}

void setVoxel(const glm::vec3& p_Position, const VoxelValues& p_Values)
{
  glm::ivec3 cellIndex;
  glm::ivec3 localPosition;
  if (!locateVoxel(p_Position, cellIndex, localPosition))
    return;
  VoxelCell& cell = *findCell(cellIndex, true);
  cell.coordinates = cellIndex;

  const uint32_t voxelKey = computeVoxelKey(localPosition);
  bool isNew = false;
  auto indexIt = cell.voxelIndex.find(voxelKey);
  if (indexIt == cell.voxelIndex.end())
  {
    cell.voxels.push_back(Voxel());
    indexIt = cell.voxelIndex.emplace(voxelKey, static_cast<uint32_t>(cell.voxels.size() - 1u)).first;
    isNew = true;
  }
  Voxel& stored = cell.voxels[indexIt->second];
  const Voxel encoded = encodeVoxel(p_Values, localPosition);
  // Writing the same value again stops here, with no undo entry and no dirty slot.
  if (encoded == stored)
    return;
  if (undoRecording)
  {
    // An addition has no earlier state, so the new value fills both fields; undo removes it by
    // position and does not read before. A change must be recorded ahead of the assignment below,
    // while stored still holds the old value.
    if (isNew)
      recordUndo(VoxelUndoType::kAdd, p_Position, encoded, encoded);
    else
      recordUndo(VoxelUndoType::kChange, p_Position, stored, encoded);
  }
  stored = encoded;
  markCellDirty(cellIndex);
}

bool removeVoxelFromCell(VoxelCell& p_Cell, uint32_t p_VoxelKey)
{
  const auto indexIt = p_Cell.voxelIndex.find(p_VoxelKey);
  if (indexIt == p_Cell.voxelIndex.end())
    return false;
  const uint32_t index = indexIt->second;
  const uint32_t last = static_cast<uint32_t>(p_Cell.voxels.size() - 1u);
  // The last voxel fills the gap so that the array stays dense: removing index 1 of 4 moves voxel
  // 3 to 1. Its map entry must follow, or a lookup would read past the shortened array.
  if (index != last)
  {
    p_Cell.voxels[index] = p_Cell.voxels[last];
    p_Cell.voxelIndex[computeVoxelKey(getVoxelLocalPosition(p_Cell.voxels[index]))] = index;
  }
  p_Cell.voxels.pop_back();
  p_Cell.voxelIndex.erase(p_VoxelKey);
  markCellDirty(p_Cell.coordinates);
  return true;
}

void removeVoxel(const glm::vec3& p_Position)
{
  glm::ivec3 cellIndex;
  glm::ivec3 localPosition;
  if (!locateVoxel(p_Position, cellIndex, localPosition))
    return;
  VoxelCell* cell = findCell(cellIndex, false);
  if (cell != nullptr)
    removeVoxelFromCell(*cell, computeVoxelKey(localPosition));
}

void clearCell(const glm::ivec3& p_Cell)
{
  voxelGrid.erase(computeCellKey(p_Cell));
  markCellDirty(p_Cell);
}

void recordUndo(uint8_t p_Type, const glm::vec3& p_Position, const Voxel& p_Before, const Voxel& p_After)
{
  VoxelUndoEntry& entry = undoEntry(undoPosition);
  entry.type = p_Type;
  entry.position = p_Position;
  entry.before = p_Before;
  entry.after = p_After;
  ++undoPosition;
  // Recording after an undo drops the redo entries: with position 3 and top 5, entry 3 is
  // overwritten and the top becomes 4. Beyond the ring's size the oldest number moves up, as its
  // slot has been reused.
  undoTop = undoPosition;
  if (undoTop - undoOldest > kUndoHistorySize)
    ++undoOldest;
}

void undo()
{
  if (undoOldest >= undoPosition)
    return;
  // undoPosition is the number of the next entry, so the last applied change lies one below it;
  // redo reads first and then steps up.
  --undoPosition;
  const VoxelUndoEntry entry = undoEntry(undoPosition);
  replayWithoutRecording(
      [&entry]()
      {
        if (entry.type == VoxelUndoType::kAdd)
          removeVoxel(entry.position);
        else if (entry.type == VoxelUndoType::kRemove || entry.type == VoxelUndoType::kChange)
          applyVoxel(entry.position, entry.before);
      });
}

void redo()
{
  if (undoPosition >= undoTop)
    return;
  const VoxelUndoEntry entry = undoEntry(undoPosition);
  ++undoPosition;
  replayWithoutRecording(
      [&entry]()
      {
        if (entry.type == VoxelUndoType::kRemove)
          removeVoxel(entry.position);
        else if (entry.type == VoxelUndoType::kAdd || entry.type == VoxelUndoType::kChange)
          applyVoxel(entry.position, entry.after);
      });
}

void undoAll()
{
  while (undoOldest < undoPosition)
    undo();
}

void redoAll()
{
  while (undoPosition < undoTop)
    redo();
}

void clearUndoHistory()
{
  undoTop = undoOldest;
  undoPosition = undoOldest;
}
} // namespace Tessel::Renderer::VegetationSystem
