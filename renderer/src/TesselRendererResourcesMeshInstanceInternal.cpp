// The internal resources of mesh instances: mesh and materials by name, skinning slots, and the
// draw commands per sub-mesh and "Dynamic" material pass filed per base material pass.

#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesMeshInstanceFrameData.h"

#include <cstring>

namespace Tessel::Renderer::Resources
{
namespace MeshInstanceInternalDetail
{
// Marks an entry of a draw command's dynamicOffsetIndices that has no place in its dynamicOffsets;
// writeMaterialDataOffsets skips such entries.
constexpr uint8_t kNoDynamicOffsetSlot = 0xFFu;

// Writes identity into every bone of both halves of the slot. A half whose buffer comes back null
// is skipped and the other is still filled.
void fillIdentityBoneMatrices(uint16_t p_SkinningIndex)
{
  // Three rows of four floats, 48 bytes per bone, so bone 2 starts at byte 96 of its half.
  static const float kIdentityRows[12] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
  for (uint32_t half = 0u; half < 2u; ++half)
  {
    uint8_t* bones = BufferPoolManager::getSkinningBufferData(p_SkinningIndex, half);
    if (bones == nullptr)
      continue;
    for (uint32_t bone = 0u; bone < MeshInstance::kBoneMatricesPerSlot; ++bone)
      std::memcpy(bones + bone * sizeof(kIdentityRows), kIdentityRows, sizeof(kIdentityRows));
  }
}

// The material name of sub-mesh p_SubMeshIdx: the instance's own list when it has one (0 past its
// end), else the mesh's.
uint32_t materialNameForSubMesh(Ref p_Ref, Ref p_MeshRef, uint32_t p_SubMeshIdx)
{
  // A non-empty own list replaces the mesh's list as a whole. With two own names on a mesh of
  // three sub-meshes, sub-mesh 2 gets 0 and not the mesh's name. The mesh's list is read without a
  // bounds check, so p_SubMeshIdx must be below its size, as the loop in createInstance ensures.
  const Foundation::Vector<uint32_t>& ownNames = SOA_RES(MeshInstance, descMaterialNamesPerSubMesh, p_Ref);
  if (ownNames.empty())
    return SOA_RES(Mesh, descMaterialNamesPerSubMesh, p_MeshRef)[p_SubMeshIdx];
  return p_SubMeshIdx < ownNames.size() ? ownNames[p_SubMeshIdx] : 0u;
}

uint16_t takeSkinningSlot(Ref p_Ref, Ref p_MaterialRef)
{
  if (!Material::isSkinned(p_MaterialRef))
    return MeshInstance::kNoSkinningIndex;
  // The pool reports an exhausted free list; the sub-mesh is then drawn unskinned.
  const uint16_t index = BufferPoolManager::allocateSkinningBufferIndex();
  // Only a slot that was really allocated may be filled. Without the flag the slot's bone data is
  // left as it is here.
  if (index != BufferPoolManager::kInvalidSkinningBufferIndex &&
      (SOA_RES(MeshInstance, descFlags, p_Ref) & MeshInstanceDescFlags::kInitSkinningToIdentity) != 0u)
    fillIdentityBoneMatrices(index);
  return index;
}

// Each valid new command ends up in two lists: the instance's own, which visibility, screen
// coverage and teardown walk, and p_NewCommands, through which the caller builds the internal
// resources of the whole batch at once.
void makeSubMeshDrawCommands(Ref p_Ref, Ref p_MaterialRef, Ref p_MeshRef, uint32_t p_SubMeshIdx, RefList& p_NewCommands)
{
  static const Foundation::Name dynamicGroup("Dynamic");
  RefList created;
  DrawCommand::createForRenderPass(p_MaterialRef, p_MeshRef, p_SubMeshIdx, dynamicGroup,
                                   MeshInstance::ms_DrawCommandsPerBaseMaterialPass, created,
                                   Internal::nameText(SOA_RES(MeshInstance, name, p_Ref)).c_str());
  RefList& ownCommands = SOA_RES(MeshInstance, drawCommandRefs, p_Ref);
  for (const Ref drawCommandRef : created)
  {
    // An exhausted DrawCommand pool has been reported by the pool.
    if (!drawCommandRef.isValid())
      continue;
    SOA_RES(DrawCommand, meshInstanceRef, drawCommandRef) = p_Ref;
    ownCommands.push_back(drawCommandRef);
    p_NewCommands.push_back(drawCommandRef);
  }
}

// Bit i of the mask shows or hides sub-mesh i: a mask of 0x5 shows sub-meshes 0 and 2 and hides 1.
// Only the hidden flag of a command changes, so this can be repeated whenever the mask does.
void applySubMeshVisibility(Ref p_Ref)
{
  const uint32_t visibleSubMeshes = SOA_RES(MeshInstance, descSubMeshVisibilityMask, p_Ref);
  for (const Ref drawCommandRef : SOA_RES(MeshInstance, drawCommandRefs, p_Ref))
  {
    uint8_t& flags = SOA_RES(DrawCommand, descFlags, drawCommandRef);
    // The modulo keeps the shift below the width of the mask, so sub-meshes 32 apart share a bit:
    // 33 follows bit 1.
    const uint32_t subMeshBit = 1u << (SOA_RES(DrawCommand, subMeshIdx, drawCommandRef) % 32u);
    if ((visibleSubMeshes & subMeshBit) != 0u)
      flags &= uint8_t(~kDrawHiddenFlag);
    else
      flags |= kDrawHiddenFlag;
  }
}


// Swaps the first occurrence out of the base pass's list; no match changes nothing.
void unfileDrawCommand(Ref p_DrawCommandRef)
{
  // The pass index is read from the command itself, so unfiling has to happen before the command
  // is destroyed.
  const uint16_t baseMaterialPassIndex = SOA_RES(DrawCommand, baseMaterialPassIndex, p_DrawCommandRef);
  TESSELR_ASSERT(baseMaterialPassIndex != MaterialPass::kInvalidBaseMaterialPassIndex && "Invalid base material pass index");
  if (baseMaterialPassIndex >= MeshInstance::ms_DrawCommandsPerBaseMaterialPass.size())
    return;
  RefList& list = MeshInstance::ms_DrawCommandsPerBaseMaterialPass[baseMaterialPassIndex];
  for (Ref& entry : list)
  {
    if (entry == p_DrawCommandRef)
    {
      // The last entry fills the gap, so the list's order is not kept: removing B from A, B, C, D
      // leaves A, D, C. The return must follow at once, as pop_back invalidates the loop's end.
      entry = list.back();
      list.pop_back();
      return;
    }
  }
}

// false, after a message, when the instance cannot be built at all.
bool createInstance(Ref p_Ref, RefList& p_NewCommands)
{
  MeshInstanceData& data = MeshInstance::ms_Data;
  Logging::logMessage(Logging::kDebug, "Creating internal resources for mesh instance '%s'",
                      Internal::nameText(SOA_RES(MeshInstance, name, p_Ref)).c_str());
  // MeshInstance::create leaves both masks alone, so a reused slot could still hold the bits of
  // its previous owner.
  SOA_RES(MeshInstance, frustumVisibilityMask, p_Ref) = 0u;
  SOA_RES(MeshInstance, renderDistanceMask, p_Ref) = 0u;

  const Ref meshRef = Mesh::findByName(Foundation::Name(SOA_RES(MeshInstance, descMeshName, p_Ref)));
  TESSELR_ASSERT(meshRef.isValid());
  if (!meshRef.isValid())
    return false;
  const uint32_t subMeshCount = static_cast<uint32_t>(SOA_RES(Mesh, descMaterialNamesPerSubMesh, meshRef).size());
  if (subMeshCount > MeshInstance::kMaxSubMeshCount)
  {
    // Draw commands and skinning slots address sub-meshes with 8 bits.
    Logging::logMessage(Logging::kError, "Mesh '%s' has %u sub meshes, mesh instances support at most %u: mesh instance '%s' refused",
                        Internal::nameText(SOA_RES(Mesh, name, meshRef)).c_str(), subMeshCount,
                        MeshInstance::kMaxSubMeshCount, Internal::nameText(SOA_RES(MeshInstance, name, p_Ref)).c_str());
    return false;
  }
  // Stored only after both refusals above, so a refused instance gets neither a mesh nor the
  // created flag.
  SOA_RES(MeshInstance, meshRef, p_Ref) = meshRef;

  Foundation::Vector<uint16_t>& skinningIndices = data.skinningBufferIndices[p_Ref.d.id];
  for (uint32_t subMeshIdx = 0u; subMeshIdx < subMeshCount; ++subMeshIdx)
  {
    const Ref materialRef = Material::findByName(Foundation::Name(materialNameForSubMesh(p_Ref, meshRef, subMeshIdx)));
    TESSELR_ASSERT(materialRef.isValid());
    if (!materialRef.isValid())
    {
      // The placeholder keeps the list indexed by sub-mesh: if the material of sub-mesh 1 is
      // missing, the slot of sub-mesh 2 still sits at index 2.
      skinningIndices.push_back(MeshInstance::kNoSkinningIndex);
      continue;
    }
    skinningIndices.push_back(takeSkinningSlot(p_Ref, materialRef));
    makeSubMeshDrawCommands(p_Ref, materialRef, meshRef, subMeshIdx, p_NewCommands);
  }
  // Has to follow the loop, since it works on the draw commands made there.
  applySubMeshVisibility(p_Ref);

  uint8_t& status = SOA_RES(MeshInstance, transformFlags, p_Ref);
  // The dirty bit mirrors presence on the stack, so an instance already waiting there is not
  // pushed a second time.
  if ((status & MeshInstanceStatusFlags::kTransformDirty) == 0u)
  {
    if (MeshInstance::ms_TransformDirtyRefs.push(p_Ref))
      status |= MeshInstanceStatusFlags::kTransformDirty;
    else
      Logging::logMessage(Logging::kError, "Transform-dirty stack full: mesh instance '%s' keeps no world transform until it is placed again",
                          Internal::nameText(SOA_RES(MeshInstance, name, p_Ref)).c_str());
  }
  // Makes the next transform update copy the new world matrix into the previous one, so that no
  // matrix left in the slot serves as last frame's placement.
  status |= MeshInstanceStatusFlags::kResetPreviousTransform;
  SOA_RES(MeshInstance, flags, p_Ref) |= kInternalResourcesCreatedFlag;
  return true;
}

// Undoes createInstance, except that the draw commands are only unfiled and handed over in
// p_OldCommands; the caller destroys them.
void destroyInstance(Ref p_Ref, RefList& p_OldCommands)
{
  Logging::logMessage(Logging::kDebug, "Destroying internal resources for mesh instance '%s'",
                      Internal::nameText(SOA_RES(MeshInstance, name, p_Ref)).c_str());
  RefList& drawCommandRefs = SOA_RES(MeshInstance, drawCommandRefs, p_Ref);
  for (const Ref drawCommandRef : drawCommandRefs)
  {
    unfileDrawCommand(drawCommandRef);
    p_OldCommands.push_back(drawCommandRef);
  }
  drawCommandRefs.clear();

  uint8_t& status = SOA_RES(MeshInstance, transformFlags, p_Ref);
  // Left on the stack, the instance would reach the transform task with its mesh reference already
  // reset. The bit must be tested before the status is cleared below.
  if ((status & MeshInstanceStatusFlags::kTransformDirty) != 0u)
    MeshInstance::ms_TransformDirtyRefs.remove(p_Ref);

  Foundation::Vector<uint16_t>& skinningIndices = SOA_RES(MeshInstance, skinningBufferIndices, p_Ref);
  for (const uint16_t index : skinningIndices)
    if (index != MeshInstance::kNoSkinningIndex)
      BufferPoolManager::releaseSkinningBufferIndex(index);
  // Swapping with an empty vector also gives up the storage, which clear() would keep.
  Foundation::Vector<uint16_t>().swap(skinningIndices);

  SOA_RES(MeshInstance, meshRef, p_Ref) = Ref();
  status = 0u;
  SOA_RES(MeshInstance, flags, p_Ref) &= uint8_t(~kInternalResourcesCreatedFlag);
}
} // namespace MeshInstanceInternalDetail

// Writes the material's data offset into the command's vertex and fragment per-material entries.
// createInternalResources calls it after the commands' own internal resources are built. An offset
// of -1 leaves the entries unchanged.
void DrawCommand::writeMaterialDataOffsets(Ref p_DrawCommandRef)
{
  const int32_t offset = Material::getMaterialDataOffset(SOA_RES(DrawCommand, materialRef, p_DrawCommandRef));
  if (offset == -1)
    return;
  const Foundation::Vector<uint8_t>& slots = SOA_RES(DrawCommand, dynamicOffsetIndices, p_DrawCommandRef);
  Foundation::Vector<uint32_t>& offsets = SOA_RES(DrawCommand, dynamicOffsets, p_DrawCommandRef);
  for (const uint32_t slot : {DrawUniformSlot::kPerMaterialVertex, DrawUniformSlot::kPerMaterialFragment})
  {
    // The order of the tests matters: slots[slot] may be read only once slot is known to be in
    // range. An entry of 2 with three offsets passes and selects offsets[2].
    if (slot >= slots.size() || slots[slot] == kNoDynamicOffsetSlot || slots[slot] >= offsets.size())
      continue;
    offsets[slots[slot]] = static_cast<uint32_t>(offset);
  }
}

void setDrawCommandScreenCoverage(Ref p_DrawCommandRef, float p_Coverage)
{
  SOA_RES(DrawCommand, screenCoverage, p_DrawCommandRef) = p_Coverage;
}

// Works in two phases: instances first, collecting their draw commands, then the commands in one
// batch. An instance that is skipped or refused does not stop the others.
void MeshInstance::createInternalResources(RefList& p_Refs)
{
  RefList newCommands;
  for (const Ref ref : p_Refs)
  {
    if (!checkInternalRef(ref))
      continue;
    if (!checkInternalResourcesNotCreated(ref))
      continue;
    MeshInstanceInternalDetail::createInstance(ref, newCommands);
  }
  DrawCommand::createInternalResources(newCommands);
  for (const Ref drawCommandRef : newCommands)
    DrawCommand::writeMaterialDataOffsets(drawCommandRef);
}

void MeshInstance::setSubMeshVisibilityMask(Ref p_Ref, uint32_t p_Mask)
{
  if (!isAlive(p_Ref))
    return;
  // The mask is stored even while there are no draw commands; createInstance applies it once they
  // exist.
  SOA_RES(MeshInstance, descSubMeshVisibilityMask, p_Ref) = p_Mask;
  if (areInternalResourcesCreated(p_Ref))
    MeshInstanceInternalDetail::applySubMeshVisibility(p_Ref);
}

void MeshInstance::destroyInternalResources(RefList& p_Refs)
{
  RefList oldCommands;
  for (const Ref ref : p_Refs)
  {
    if (!checkInternalRef(ref))
      continue;
    if (!checkInternalResourcesCreated(ref))
      continue;
    MeshInstanceInternalDetail::destroyInstance(ref, oldCommands);
  }
  // The commands' internal resources go first, while their references are still alive; only then
  // are the commands themselves destroyed.
  DrawCommand::destroyInternalResources(oldCommands);
  for (const Ref drawCommandRef : oldCommands)
    DrawCommand::destroy(drawCommandRef);
}
} // namespace Tessel::Renderer::Resources
