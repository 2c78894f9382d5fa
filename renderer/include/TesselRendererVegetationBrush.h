#pragma once
// The voxel brush: the selected painting preset applied at one surface point.

#include "TesselRendererVegetationSystem.h"

namespace Tessel::Renderer::VegetationSystem
{
// Adds, modifies or erases the voxels of the cube of half-extent brushRadius.z voxels around
// p_HitPosition, with random scale, normal and mesh per voxel, recording every change in the undo
// ring. p_HitNormal is a unit vector; nothing is painted while no mesh is selected or the slope
// lies outside the preset's range.
void paint(const glm::vec3& p_HitPosition, const glm::vec3& p_HitNormal);
} // namespace Tessel::Renderer::VegetationSystem
