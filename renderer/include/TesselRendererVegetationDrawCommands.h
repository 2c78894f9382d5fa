#pragma once
// The draw commands of the vegetation mesh table: one per sub-mesh and matching material pass of
// every resolved mesh, in the group "VegetationSystemSimulated" for simulated meshes and
// "VegetationSystemStatic" for the others, each reading the strands' bones from
// "VegetationSkinningBuffer". createDrawCommands and destroyDrawCommands are declared with the
// vegetation state; this adds the per-mesh step.

#include "TesselRendererFoundationName.h"
#include "TesselRendererResources.h"

namespace Tessel::Renderer::VegetationSystem
{
// Fills p_DrawCommands (by material-pass slot) with the commands of every sub-mesh of p_MeshRef
// whose material has a pass in the group p_RenderPassName, bound to the skinning buffer.
void createMeshDrawCommands(Resources::Ref p_MeshRef, Foundation::Vector<Resources::RefList>& p_DrawCommands,
                            Foundation::Name p_RenderPassName);
} // namespace Tessel::Renderer::VegetationSystem
