#pragma once
// The runtime mesh table from mesh sets: one entry per mesh-set entry, then a hidden cut variant
// for every cuttable simulated mesh, with the cut and force events of each entry beside it.

#include "TesselRendererVegetationSystem.h"

namespace Tessel::Renderer::VegetationSystem
{
// Appends the entries of a mesh set to meshes and their events to meshCutEvents and
// meshForceEvents; the cut variants follow all entries of the set, in the order of the entries
// they belong to. The first entry appended to an empty table starts selected.
void addMeshSet(const Foundation::Vector<MeshSetEntry>& p_Entries);
// Empties meshes, meshCutEvents, meshForceEvents and meshHeights, keeping their capacity; the
// draw commands and the voxel grid stay.
void clearMeshTable();
// The Mesh resource of that name hash, without falling back to a default; invalid when none.
Resources::Ref findMesh(uint32_t p_NameHash);
} // namespace Tessel::Renderer::VegetationSystem
