/*
 * Applies one brush stroke to the voxel grid that holds the vegetation. The stroke is checked
 * against the slope limits of the selected preset, then each position in a cube of voxels around
 * the hit becomes a candidate with random scale, mesh and normal. A candidate either erases the
 * voxel at its position or is packed into bytes and added or merged there, depending on the
 * preset. Undo records are taken before the stored data changes, while the old bytes are still at
 * hand.
 */
#include "TesselRendererVegetationBrush.h"

#include "TesselRendererFoundationRandom.h"
#include "TesselRendererVegetationEdits.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Tessel::Renderer::VegetationSystem
{
namespace
{
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kUnitFromDraw = 2.3283064e-10f; // 2^-32

// Both ends can occur: a draw of 2^31 gives 0.5, and the highest draws round up to 2^32 when
// converted to float and so give exactly 1.
float nextUnit()
{
  return float(Foundation::rendererRandom()) * kUnitFromDraw;
}

bool isSelected(uint8_t p_MeshIndex)
{
  return std::find(selectedMeshIndices.begin(), selectedMeshIndices.end(), p_MeshIndex) != selectedMeshIndices.end();
}

// The integer part of p_Value toward zero, plus p_Offset, within -127..127; 0 for a value that is
// not a number.
int8_t clampDisplacement(float p_Value, int32_t p_Offset)
{
  if (std::isnan(p_Value))
    p_Value = 0.0f;
  // The sum is made in double and clamped before the cast, as converting a value outside the range
  // of int8_t is undefined. A value of -3.7 with offset 10 gives 7, and 200 with offset 0 gives
  // 127.
  const double whole = std::trunc(std::clamp(double(p_Value), -1.0e9, 1.0e9)) + double(p_Offset);
  return static_cast<int8_t>(std::clamp(whole, -127.0, 127.0));
}

// What one candidate of the cube writes, before the modification mask.
struct Candidate
{
  glm::vec3 position;
  float scaleXZ;
  float scaleY;
  glm::vec3 normal;
  int8_t displacement;
  uint8_t meshIndex;
};

Voxel buildVoxel(const PaintingPreset& p_Preset, const Candidate& p_Candidate, const glm::ivec3& p_LocalPosition)
{
  Voxel voxel;
  voxel.density = encodeUnitFloat(p_Preset.density);
  for (int32_t i = 0; i < 3; ++i)
  {
    voxel.normal[i] = encodeSignedUnitFloat(p_Candidate.normal[i]);
    voxel.localPosition[i] = static_cast<int8_t>(p_LocalPosition[i]);
    // The tint is squared before encoding, so 0.5 in the preset is stored as 0.25.
    voxel.tint[i] = encodeUnitFloat(p_Preset.tint[i] * p_Preset.tint[i]);
  }
  voxel.scaleY = encodeScale(p_Candidate.scaleY);
  voxel.meshIndex = p_Candidate.meshIndex;
  voxel.scaleX = encodeScale(p_Candidate.scaleXZ);
  voxel.scaleZ = voxel.scaleX;
  voxel.displacement = p_Candidate.displacement;
  voxel.reserved = 0u;
  return voxel;
}

// The stored voxel keeps the fields whose bit is clear; density, position and byte 15 are new.
Voxel applyModificationMask(const Voxel& p_Stored, const Voxel& p_New, uint32_t p_Flags)
{
  Voxel result = p_Stored;
  result.density = p_New.density;
  for (int32_t i = 0; i < 3; ++i)
    result.localPosition[i] = p_New.localPosition[i];
  result.reserved = p_New.reserved;
  if ((p_Flags & kModifyMesh) != 0u)
    result.meshIndex = p_New.meshIndex;
  if ((p_Flags & kModifyScale) != 0u)
  {
    result.scaleX = p_New.scaleX;
    result.scaleY = p_New.scaleY;
    result.scaleZ = p_New.scaleZ;
  }
  if ((p_Flags & kModifyTint) != 0u)
    for (int32_t i = 0; i < 3; ++i)
      result.tint[i] = p_New.tint[i];
  if ((p_Flags & kModifyDisplacement) != 0u)
    result.displacement = p_New.displacement;
  if ((p_Flags & kModifyNormal) != 0u)
    for (int32_t i = 0; i < 3; ++i)
      result.normal[i] = p_New.normal[i];
  return result;
}

// Nothing is created on this path: a position without a cell or voxel, or with a mesh the filter
// excludes, is left alone.
void erase(const PaintingPreset& p_Preset, const glm::vec3& p_Position)
{
  glm::ivec3 cellIndex;
  glm::ivec3 localPosition;
  if (!locateVoxel(p_Position, cellIndex, localPosition))
    return;
  VoxelCell* cell = findCell(cellIndex, false);
  if (cell == nullptr)
    return;
  const uint32_t voxelKey = computeVoxelKey(localPosition);
  const auto indexIt = cell->voxelIndex.find(voxelKey);
  if (indexIt == cell->voxelIndex.end())
    return;
  // A copy, because the undo record needs the whole voxel and the removal below takes it out of
  // the cell.
  const Voxel voxel = cell->voxels[indexIt->second];
  if (p_Preset.filterBySelectedMeshes != 0u && !isSelected(voxel.meshIndex))
    return;
  if (undoRecording)
    recordUndo(VoxelUndoType::kRemove, p_Position, voxel, voxel);
  removeVoxelFromCell(*cell, voxelKey);
}

// Adds a voxel or changes the one already there. allowAdding decides the first case;
// allowModifying and the mesh filter decide the second.
void paintCandidate(const PaintingPreset& p_Preset, const Candidate& p_Candidate)
{
  glm::ivec3 cellIndex;
  glm::ivec3 localPosition;
  if (!locateVoxel(p_Candidate.position, cellIndex, localPosition))
    return;
  // The record stays even when nothing is written into it below.
  VoxelCell& cell = *findCell(cellIndex, true);
  const uint32_t voxelKey = computeVoxelKey(localPosition);
  auto indexIt = cell.voxelIndex.find(voxelKey);
  bool isNew = false;
  if (indexIt == cell.voxelIndex.end())
  {
    if (p_Preset.allowAdding == 0u)
      return;
    cell.voxels.push_back(Voxel());
    // The map stores the position in the voxel list, so the push has to come first: with 7 voxels
    // already there, the new one gets index 7.
    indexIt = cell.voxelIndex.emplace(voxelKey, static_cast<uint32_t>(cell.voxels.size() - 1u)).first;
    isNew = true;
  }
  else if (p_Preset.allowModifying == 0u ||
           (p_Preset.filterBySelectedMeshes != 0u && !isSelected(cell.voxels[indexIt->second].meshIndex)))
  {
    return;
  }

  // Taken only after the push above, which may move the list's storage and would leave an earlier
  // reference dangling.
  Voxel& stored = cell.voxels[indexIt->second];
  Voxel bytes = buildVoxel(p_Preset, p_Candidate, localPosition);
  if (!isNew)
    bytes = applyModificationMask(stored, bytes, p_Preset.modificationFlags);
  // Repainting a voxel with the bytes it already has records no undo step and does not mark the
  // cell dirty.
  if (bytes == stored)
    return;
  // Has to run before the assignment below, since a change records the old bytes next to the new
  // ones.
  if (undoRecording)
  {
    if (isNew)
      recordUndo(VoxelUndoType::kAdd, p_Candidate.position, bytes, bytes);
    else
      recordUndo(VoxelUndoType::kChange, p_Candidate.position, stored, bytes);
  }
  stored = bytes;
  markCellDirty(cellIndex);
}
} // namespace

void paint(const glm::vec3& p_HitPosition, const glm::vec3& p_HitNormal)
{
  if (selectedMeshIndices.empty() || selectedPreset >= presets.size())
    return;
  // The preset and the hit are copied, so the whole stroke uses the same values whatever the calls
  // in the loop change.
  const PaintingPreset preset = presets[selectedPreset];
  const glm::vec3 hit = p_HitPosition;
  const glm::vec3 normal = p_HitNormal;

  // The angle between the normal and straight up: y = 1 gives 0 degrees, y = 0 gives 90. A y
  // beyond 1 gives NaN, which fails neither comparison and therefore needs its own test.
  const float slope = std::acos(normal.y) * kDegreesPerRadian;
  if (std::isnan(slope) || slope < preset.slopeMin || slope > preset.slopeMax)
    return;

  const int32_t radius = preset.brushRadius.z;
  const float factor = preset.normalFactor;
  // Blends from straight up to the hit normal: factor 0 gives (0, 1, 0), factor 1 the normal
  // itself. The result is not brought back to unit length.
  const glm::vec3 blended(factor * normal.x, 1.0f + factor * (normal.y - 1.0f), factor * normal.z);

  // A radius of 0 visits the hit voxel alone, a radius of 2 visits 5 * 5 * 5 = 125 candidates.
  for (int32_t dz = -radius; dz <= radius; ++dz)
    for (int32_t dy = -radius; dy <= radius; ++dy)
      for (int32_t dx = -radius; dx <= radius; ++dx)
      {
        Candidate candidate;
        candidate.position = hit + kVoxelSize * glm::vec3(float(dx), float(dy), float(dz));

        // Six draws per candidate, whatever becomes of it.
        candidate.scaleXZ = Foundation::rendererRandom(preset.scaleXZMin, preset.scaleXZMax);
        const float a = 2.0f * nextUnit() - 1.0f;
        const float b = 2.0f * nextUnit() - 1.0f;
        const float c = 2.0f * nextUnit() - 1.0f;
        const glm::vec3 direction = glm::vec3(c, b, a) / glm::length(glm::vec3(c, b, a));
        candidate.scaleY = Foundation::rendererRandom(preset.scaleYMin, preset.scaleYMax);
        candidate.meshIndex =
            selectedMeshIndices[Foundation::rendererRandom() % static_cast<uint32_t>(selectedMeshIndices.size())];

        // A variation of 0 keeps the blended normal, 1 replaces it with the random direction.
        candidate.normal = blended + (direction - blended) * preset.normalVariation;

        glm::vec3 corner;
        for (int32_t axis = 0; axis < 3; ++axis)
        {
          const float p = candidate.position[axis];
          // Rounds to the nearest voxel. The half step takes the sign of p because trunc cuts
          // toward zero: 1.6 voxels become 2.1 and then 2, while -1.6 become -2.1 and then -2. The
          // corner lies half a voxel below, at 1.5 and -2.5.
          const float voxel = std::trunc((p + (p >= 0.0f ? kHalfVoxelSize : -kHalfVoxelSize)) * kInvVoxelSize);
          corner[axis] = voxel * kVoxelSize - kHalfVoxelSize;
        }
        // The dot product measures how far the hit lies from the voxel's lower corner along the
        // candidate's normal, which moves the plant from the voxel grid back toward the painted
        // surface.
        candidate.displacement = clampDisplacement(glm::dot(candidate.normal, hit - corner), preset.normalDisplacement);

        // A density of exactly 0 turns the whole brush into an eraser; allowAdding and
        // allowModifying are not consulted then.
        if (preset.density == 0.0f)
          erase(preset, candidate.position);
        else
          paintCandidate(preset, candidate);
      }
}
} // namespace Tessel::Renderer::VegetationSystem
