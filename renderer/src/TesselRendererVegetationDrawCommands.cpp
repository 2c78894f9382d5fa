/*
 * Builds and tears down the draw commands for every vegetation mesh. Each submesh gets commands
 * for the simulated or the static pass, depending on the mesh's flag, and the shared skinning
 * buffer is bound to each of them. The skinning buffer therefore has to exist before the commands
 * are created. Lists and heights are stored under the same index as the mesh.
 */
#include "TesselRendererVegetationDrawCommands.h"

#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererVegetationSystem.h"

#include <cmath>

namespace Tessel::Renderer::VegetationSystem
{
namespace
{
// The strands' bones, over the buffer's whole size; without the buffer the command stays unbound.
void bindSkinningBuffer(Resources::Ref p_DrawCommandRef, Resources::Ref p_BufferRef)
{
  static const Foundation::Name kSkinningBindingName("VegetationSkinningBuffer");
  TESSELR_ASSERT(p_BufferRef.isValid());
  if (!p_BufferRef.isValid())
    return;
  Resources::DrawCommand::bindBuffer(p_DrawCommandRef, kSkinningBindingName, uint8_t(Resources::GpuProgramType::kVertex),
                                     p_BufferRef, Resources::kNoUniformSlot, Resources::kWholeBufferRange, 0u);
}
} // namespace

void createMeshDrawCommands(Resources::Ref p_MeshRef, Foundation::Vector<Resources::RefList>& p_DrawCommands,
                            Foundation::Name p_RenderPassName)
{
  using namespace Resources;
  const bool alive = Mesh::isAlive(p_MeshRef);
  TESSELR_ASSERT(Mesh::isAlive(p_MeshRef));
  if (!alive)
    return;
  // A copy: creating draw commands must not see the mesh's list move.
  const Foundation::Vector<uint32_t> materialNames = SOA_RES(Mesh, descMaterialNamesPerSubMesh, p_MeshRef);
  // Gathers just the commands made in this call, so that commands already in p_DrawCommands are
  // not set up a second time.
  RefList created;
  for (uint32_t subMesh = 0u; subMesh < materialNames.size(); ++subMesh)
  {
    const Ref materialRef = Material::findByName(Foundation::Name(materialNames[subMesh]));
    TESSELR_ASSERT(materialRef.isValid());
    // A missing material costs only its own submesh; the others still get their commands.
    if (!materialRef.isValid())
      continue;
    RefList made;
    DrawCommand::createForRenderPass(materialRef, p_MeshRef, subMesh, p_RenderPassName, p_DrawCommands, made);
    for (const Ref drawCommandRef : made)
    {
      created.push_back(drawCommandRef);
      bindSkinningBuffer(drawCommandRef, skinningBuffer);
    }
  }
  // The order matters: buffers are bound before the internal resources are created, and the
  // material offsets are written once those exist.
  DrawCommand::createInternalResources(created);
  for (const Ref drawCommandRef : created)
    DrawCommand::writeMaterialDataOffsets(drawCommandRef);
}

void createDrawCommands()
{
  using namespace Resources;
  static const Foundation::Name kSimulatedPassName("VegetationSystemSimulated");
  static const Foundation::Name kStaticPassName("VegetationSystemStatic");
  // Commands of an earlier call are released first, since the lists refilled below hold the only
  // Refs this code uses to destroy them.
  destroyDrawCommands();
  meshDrawCommands.resize(meshes.size());
  meshHeights.resize(meshes.size(), 0.0f);
  for (size_t i = 0u; i < meshes.size(); ++i)
  {
    const Ref meshRef = meshes[i].mesh;
    // A skipped mesh keeps its empty entry, so later meshes stay at their own index.
    if (!meshRef.isValid())
      continue;
    const bool simulated = (meshes[i].flags & kMeshFlagSimulated) != 0u;
    createMeshDrawCommands(meshRef, meshDrawCommands[i], simulated ? kSimulatedPassName : kStaticPassName);
    if (!Mesh::isAlive(meshRef))
      continue;
    const BoundingBox& bounds = SOA_RES(Mesh, boundingBox, meshRef);
    // The small addition keeps the height above zero for a flat mesh; bounds from 0 to 2 give
    // 2.01.
    meshHeights[i] = std::fabs(bounds.max.y - bounds.min.y) + 0.01f;
  }
}

void destroyDrawCommands()
{
  using namespace Resources;
  RefList all;
  for (const Foundation::Vector<RefList>& lists : meshDrawCommands)
    for (const RefList& list : lists)
      all.insert(all.end(), list.begin(), list.end());
  // Internal resources go first, while the Refs still name living commands; the commands
  // themselves follow. With no commands the list is empty and a repeated call finds nothing left
  // to destroy.
  DrawCommand::destroyInternalResources(all);
  for (const Ref drawCommandRef : all)
    DrawCommand::destroy(drawCommandRef);
  meshDrawCommands.clear();
}
} // namespace Tessel::Renderer::VegetationSystem
