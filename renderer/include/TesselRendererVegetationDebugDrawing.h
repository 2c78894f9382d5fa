#pragma once
// The vegetation's spatial data as debug lines: the simulation window's cells, the voxels of the
// camera's cell, the strands, the force and cut spheres and the recent events. Written into the
// line lists of the "DebugLine" and "DebugLineNoDepthTest" passes every frame a toggle asks.

#include "TesselRendererResources.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Renderer::VegetationSystem
{
// The editor window's toggles of the drawing, kept for the run.
extern bool renderGrid;
extern bool renderStrands;
extern bool renderForcesAndCuts;

// 0xFF000000 | R << 16 | G << 8 | B with every channel int(c * c * 255).
uint32_t packDebugColor(const glm::vec3& p_Color);
// The 12 edges and 8 face diagonals of an axis-aligned box: 20 lines.
void drawDebugBox(Resources::Ref p_Pass, const glm::vec3& p_Center, float p_HalfSize, uint32_t p_Color);
// Two circles and 16 meridians: 18 circles of 16 segments.
void drawDebugSphere(Resources::Ref p_Pass, const glm::vec3& p_Center, float p_Radius, uint32_t p_Color);

// The simulation window's cells (the camera's green, the others white) into p_Pass, then the
// voxels of the camera's cell, green by density, into p_NoDepthPass.
void drawGridCells(Resources::Ref p_Pass, Resources::Ref p_NoDepthPass, const glm::ivec3& p_CameraCell);
// The simulated strands' two segments, cut ends in red.
void drawStrands(Resources::Ref p_Pass);
// Cut entries as red spheres, then force entries as green ones.
void drawForcesAndCuts(Resources::Ref p_Pass);
// The delivered events: cuts red, forces green, radius 50.
void drawEvents(Resources::Ref p_Pass);
} // namespace Tessel::Renderer::VegetationSystem
