#pragma once
// Draw commands (type 4): one draw with its pipeline, the resources bound to its programs'
// bindings by name, its geometry and the objects it was built for; and the commands built from a
// sub-mesh and a material pass.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceColumns.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesManager.h"

#include <cstdint>

namespace Tessel::Renderer::Resources
{
struct BoundResourceDesc;

constexpr uint8_t kDrawHiddenFlag = 1u;
constexpr uint8_t kDrawIndirectFlag = 2u;
constexpr uint32_t kDrawCommandDynamicOffsetSlotCount = 10u;
// Per-instance uniform block sizes of mesh draw commands, vertex and fragment stage.
constexpr uint32_t kMeshPerInstanceVertexSize = 144u;
constexpr uint32_t kMeshPerInstanceFragmentSize = 80u;

// Uniform slots of a draw command's dynamic uniform buffers.
namespace DrawUniformSlot
{
enum Enum : uint8_t
{
  kPerInstanceFragment = 0u,
  kPerInstanceVertex = 1u,
  kPerFrameFragment = 2u,
  kPerFrameVertex = 3u,
  kPerViewFragment = 4u,
  kPerViewVertex = 5u,
  kPerRenderPassVertex = 6u,
  kPerRenderPassFragment = 7u,
  kPerMaterialFragment = 8u,
  kPerMaterialVertex = 9u,
};
} // namespace DrawUniformSlot

class DrawCommand : public ResourcePool<ResourceType::kDrawCommand, DrawCommandData>
{
public:
  // Every column at its creation value; the invalid Ref when the pool is exhausted.
  static Ref create(Foundation::Name p_Name);

  // p_ProgramType selects the stage's binding of that name (0 vertex, 1 fragment).
  static bool bindBuffer(Ref p_DrawCommandRef, Foundation::Name p_BindingName, uint8_t p_ProgramType, Ref p_BufferRef,
                         uint8_t p_UniformSlot, uint32_t p_Range, uint32_t p_Offset);
  static bool bindImage(Ref p_DrawCommandRef, Foundation::Name p_BindingName, uint8_t p_ProgramType, Ref p_ImageRef,
                        uint8_t p_Sampler, uint8_t p_ImageViewFlags, uint8_t p_ArrayLayer, uint8_t p_MipLevel);

  static void createInternalResources(RefList& p_Refs);
  static void destroyInternalResources(RefList& p_Refs);
  // The material's data-block offset into the per-material dynamic offsets of both stages; a
  // material without a block or a command without such a binding changes nothing. Needs the
  // internal resources (they size the dynamic offsets).
  static void writeMaterialDataOffsets(Ref p_DrawCommandRef);
  // Frees the dynamic-offset, bound-resource and vertex-buffer lists, then the slot.
  static void destroyResource(Ref p_Ref);
  static void destroy(Ref p_Ref) { destroyResource(p_Ref); }

  // A command for one pass of the material: its pipeline, the standard buffers of both stages and
  // the resources the pass's configuration lists.
  static Ref createFromMaterialPass(Foundation::Name p_Name, Ref p_MaterialRef, uint32_t p_PassIndex,
                                    uint32_t p_PerInstanceVertexSize, uint32_t p_PerInstanceFragmentSize);
  static void bindDefaultBuffers(Ref p_DrawCommandRef, uint8_t p_ProgramType, uint32_t p_PerInstanceSize);
  static void bindMaterialResource(Ref p_DrawCommandRef, Ref p_MaterialRef, const BoundResourceDesc& p_Desc);
  // The material-pass command completed with the geometry of one sub-mesh.
  static Ref createFromMesh(Foundation::Name p_Name, Ref p_MaterialRef, uint32_t p_PassIndex, Ref p_MeshRef,
                            uint32_t p_SubMeshIdx);
  // One command per pass of the material in the group, appended to p_Refs and to the list of its
  // base material pass in p_RefsPerBaseMaterialPass (grown as needed). Each is named after the
  // mesh, or with p_MeshInstanceName "<instance>_<base pass>_MeshInst".
  static void createForRenderPass(Ref p_MaterialRef, Ref p_MeshRef, uint32_t p_SubMeshIdx, Foundation::Name p_GroupName,
                                  Foundation::Vector<RefList>& p_RefsPerBaseMaterialPass, RefList& p_Refs,
                                  const char* p_MeshInstanceName = nullptr);

  // Stores the key the collection orders by: the id; for the distance orders the squared
  // distance of the mesh instance from the camera (complemented back to front); for the pipeline
  // order the pipeline's id. Draw commands without instance or pipeline keep the id key.
  static void updateSortKey(Ref p_DrawCommandRef, Ref p_CameraRef, uint8_t p_RenderOrder);
};

namespace DrawCommandVulkan
{
void createInternalResources(const RefList& p_Refs);
void destroyInternalResources(const RefList& p_Refs);
} // namespace DrawCommandVulkan
} // namespace Tessel::Renderer::Resources
