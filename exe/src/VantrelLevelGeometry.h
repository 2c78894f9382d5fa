#pragma once
// The main level's static meshes and lights (TesselCoreLevelGeometry.h) in the renderer: placed
// when a level becomes the main level, released when it stops being one. Meshes are mesh
// instances that never move, each with the surface material its entry names
// (VantrelWorldMaterials.h); point and spot lights are renderer lights; a "sun" entry sets the
// sun's direction, colour and intensity for as long as the level is the main level; a "camera"
// places the game's camera where the level's view starts. A mesh name
// the renderer does not know is reported once (default log, level 3) and skipped.

#include "TesselRendererResources.h"

#include <cstdint>

namespace Tessel::Core
{
class Level;
}

namespace Vantrel::LevelGeometry
{
// Off: the level's meshes are not placed (vantrel --no-models); its lights still are.
void setMeshesEnabled(bool p_Enabled);

// Places the geometry of the main level when it changed since the last call.
void sync(const Tessel::Core::Level* p_MainLevel);
// Releases what the last placed level placed.
void release();

uint32_t getMeshInstanceCount();
uint32_t getLightCount();
} // namespace Vantrel::LevelGeometry
