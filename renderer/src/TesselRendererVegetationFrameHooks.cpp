// The frame's side of the vegetation system as the mesh table and the voxel grid need it before
// strands are simulated: the update hands the cut and force entries of one frame back, and a
// mesh table without draw commands has nothing to create or destroy. The strand update and the
// vegetation draw commands take the place of this file.
#include "TesselRendererVegetationSystem.h"

namespace Tessel::Renderer::VegetationSystem
{
void update(float)
{
  // An entry acts on the strands of one update only.
  cutEntries.clear();
  forceEntries.clear();
}

void createDrawCommands()
{
  destroyDrawCommands();
  meshDrawCommands.resize(meshes.size());
  meshHeights.resize(meshes.size(), 0.0f);
}

void destroyDrawCommands()
{
  meshDrawCommands.clear();
}
} // namespace Tessel::Renderer::VegetationSystem
