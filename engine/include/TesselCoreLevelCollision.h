#pragma once
// The main level's static meshes (its content file's "meshes", TesselCoreLevelGeometry.h) in the
// physics scene, so that rays strike the floor, walls and props the level draws: each entry
// becomes one triangle mesh of the scene, placed, turned and scaled as its entry says, with the
// entry's material as its surface material and the level geometry's group bit. The renderer's
// built-in meshes have their drawn shapes (TesselCoreMeshShapes.h). A mesh with no known shape
// is reported once per placing (default log, level 3) and rays pass through it.
// The file's "collision" boxes go in as the scene's solid boxes (PhysicsScene::addSolidBox): rays
// strike them and the main level keeps its characters out of them (Level::keepCharactersOutOfSolids).
// LevelManager::setMainLevel takes the old main level's meshes out and puts the new one's in.

#include "TesselCoreLevelGeometry.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace Tessel::Core
{
class Level;

namespace LevelCollision
{
// The group bit of the level's meshes: every floor, wall and line-of-sight mask meets it.
constexpr uint32_t kLevelGeometryGroup = 1u;

// The entry's triangles in world space, three corners each; false for a mesh with no known shape.
bool buildTriangles(const LevelGeometry::MeshEntry& p_Entry, std::vector<glm::vec3>& p_Corners);
// Puts the level's meshes and solid boxes in the physics scene in place of those it put there
// before; the number of meshes and boxes placed.
uint32_t place(const Level& p_Level);
// Takes the level's meshes out of the physics scene.
void remove(const Level& p_Level);
} // namespace LevelCollision
} // namespace Tessel::Core
