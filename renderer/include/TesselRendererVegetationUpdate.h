#pragma once
// The steps of the vegetation's per-frame update (declared with the vegetation state) that are
// worth calling on their own: spawning, the fixed simulation steps, culling and the storage.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererVegetationSimulation.h"
#include "TesselRendererVegetationSystem.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Renderer::VegetationSystem
{
// Places one strand for a voxel of cell p_Cell (key p_CellKey) unless its placement hash or its
// mesh refuses it; false when nothing was placed.
bool spawnVoxel(const Voxel& p_Voxel, uint32_t p_CellKey, const glm::ivec3& p_Cell, StrandInstance& p_Instance,
                StrandNode* p_Nodes);
// Respawns the strands of slot p_Slot from its cell's voxels (at most 1024) and clears its dirty bit.
void spawnSlot(uint32_t p_Slot);
// Adds the time to the accumulator and takes the due 16 ms steps out, at most two a frame.
uint32_t computeSimulationSteps(float p_DeltaTimeSeconds);
// Frustum test of every slot with strands against the six planes (normals, then distances).
void cullSlots(const float (&p_Planes)[24], Foundation::Vector<uint32_t>& p_VisibleSlots);
// (Re)allocates the strand storage for the derived capacity and sets up the per-slot state with
// every slot unset and dirty; false when the heap could not supply the storage.
bool allocateStrandStorage();
// Points every slot at its window position around p_CameraCell: slots whose cell stays inside keep
// it, the others take the positions left over and are marked dirty.
void remapWindow(const glm::ivec3& p_CameraCell);
// Frees the strand storage; the next update allocates it again and respawns every slot.
void releaseStrandStorage();
} // namespace Tessel::Renderer::VegetationSystem
