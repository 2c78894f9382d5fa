/*
 * Draws static mesh instances in groups that share a mesh, with GPU culling and indirect draws.
 * Registering an instance puts it into the group of its mesh and marks the instancing buffers
 * dirty; updateInstancingBuffers later waits for the frames in flight, fills the staging buffers
 * and copies them to the GPU. The fill assigns each group its range of instancing entries and
 * indirect records, and the uniform write after it passes these ranges to the draw commands.
 * dispatchGpuCulling then records a reset and a culling pass over the same buffers, using the
 * totals which the uniform write left behind.
 */
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererImGuiIcons.h"

#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererComputeCommandDispatcher.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererProfilerGpuScope.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVulkanState.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessel::Renderer::Resources
{
namespace Internal
{
// One group per mesh name. Groups are appended or all dropped together, never erased one by one,
// because g_MeshNameToGroupIndex refers to them by position.
Foundation::Vector<StaticMeshGroup> g_StaticMeshGroups;
StaticMeshGroupMap g_MeshNameToGroupIndex;
// Set by each change to the groups or their draw commands and cleared by updateInstancingBuffers,
// so any number of changes before an update costs one upload.
bool g_InstancingBuffersDirty = false;
// This total and the next one are rebuilt by writeStaticPerInstanceUniformData and read by
// dispatchGpuCulling, which sizes its work groups with them.
uint32_t g_TotalInstancingBufferEntryCount = 0u;
uint32_t g_TotalDrawIndirectBatchCount = 0u;
// Byte cursor into the static per-instance uniform memory. It starts at 0 for each write and
// advances by one vertex and fragment block pair per draw command.
uint32_t g_CurrentUniformOffset = 0u;
// Together with a frame index in dispatchGpuCulling, this lets a repeated request for the same
// frustum in the same frame return early.
Ref g_LastCulledFrustumRef;
} // namespace Internal

// Both flags are raised together by setStaticCommandBuffersInvalidated, and they start raised.
uint8_t g_StaticCommandBuffersInvalidated[2] = {1u, 1u};

namespace
{
// Marks an instance without an entry in the instancing buffer. refreshMaterialDrawCommands also
// uses it as a sub-mesh index that is out of range for any mesh.
constexpr uint32_t kNoGroupInstanceIndex = 0xFFFFFFFFu;
constexpr uint32_t kStaticProfileColor = 0x80ff00ffu;
// The number of whole records that fit into the indirect buffer; the integer division drops a
// partial one. The fill, the culling records and the reset pass all have to respect this same
// limit.
constexpr uint32_t kMaxStaticDrawIndirectBatches =
    BufferPoolManager::ms_InstancingIndirectDrawBufferSizeInBytes / sizeof(InstanceDrawIndirectBufferEntry);

// Fills the instancing buffers; nothing enqueues it (the upload fills on the render thread), but
// the operations that change the groups wait for it so that a fill never sees them change.
class UpdateInstancingBufferTaskSet : public Tasks::UserTask
{
public:
  void execute(uint64_t, uint32_t, uint32_t) override;
  // Each pointer may be null. The fill then leaves out that buffer and still updates the CPU side.
  Internal::InstancingBufferTargets m_Targets;
};
UpdateInstancingBufferTaskSet g_UpdateInstancingBufferTaskSet;

// Has to run before the groups or their lists change. Without a running scheduler it does nothing,
// so it can also be called before the type is initialized or after its shutdown.
void waitForPendingWork()
{
  if (StaticMeshInstance::ms_TaskScheduler.isRunning())
    StaticMeshInstance::ms_TaskScheduler.waitForTask(g_UpdateInstancingBufferTaskSet);
}

void setStaticCommandBuffersInvalidated()
{
  g_StaticCommandBuffersInvalidated[0] = 1u;
  g_StaticCommandBuffersInvalidated[1] = 1u;
}

// Runs a task set on the "System" scheduler and helps until it is done; without a running
// scheduler (tools, tests) the calling thread runs the whole range itself.
void runStaticTaskOnSystemScheduler(Tasks::UserTask& p_Task)
{
  System::runTaskSetOnSystemScheduler(p_Task);
}

// Removes every occurrence, the last entry taking the place of a removed one.
void removeEveryStaticRef(Foundation::Vector<Ref>& p_List, Ref p_Ref)
{
  // The index stays put after a removal because the entry moved into the slot has not been checked
  // yet. Removing A from [A, B, A] first gives [A, B], then [B]; advancing at once would have left
  // the second A in place.
  for (size_t idx = 0u; idx < p_List.size();)
  {
    if (p_List[idx] == p_Ref)
    {
      p_List[idx] = p_List.back();
      p_List.pop_back();
      continue;
    }
    ++idx;
  }
}

// Stops at the first match and does not keep the order of the list, since the last entry fills the
// gap.
void removeFirstStaticRef(Foundation::Vector<Ref>& p_List, Ref p_Ref)
{
  for (size_t idx = 0u; idx < p_List.size(); ++idx)
  {
    if (p_List[idx] == p_Ref)
    {
      p_List[idx] = p_List.back();
      p_List.pop_back();
      return;
    }
  }
}

// The returned pointer points into g_StaticMeshGroups and becomes invalid once a group is added,
// because the vector may move its elements. Use it at once and do not keep it.
Internal::StaticMeshGroup* findGroupOfMeshName(uint32_t p_MeshName)
{
  // The map yields a pointer to the stored index, or null for an unknown name. An index past the
  // end of the group list is treated like an unknown name.
  const uint32_t* groupIdx = Internal::g_MeshNameToGroupIndex.find(p_MeshName);
  if (groupIdx == nullptr || *groupIdx >= Internal::g_StaticMeshGroups.size())
    return nullptr;
  return &Internal::g_StaticMeshGroups[*groupIdx];
}

// Plain lookup in a type's name map: no default fallback, no message.
template <typename Pool>
Ref findStaticMeshByNamePlain(uint32_t p_NameHash)
{
  // Unlike findMeshByName of the debug windows, this returns the mapped Ref as it is, so the
  // caller has to test isValid().
  const auto it = Pool::ms_NameResourceMap.find(p_NameHash);
  return it != Pool::ms_NameResourceMap.end() ? it->second : Ref();
}

void unregisterStaticInstance(Ref p_InstanceRef)
{
  // The group is found through the instance's mesh name, so that name must still be the one it was
  // registered with. An instance without a group is passed over silently.
  Internal::StaticMeshGroup* group = findGroupOfMeshName(SOA_RES(StaticMeshInstance, descMeshName, p_InstanceRef));
  if (group != nullptr)
    removeEveryStaticRef(group->instanceRefs, p_InstanceRef);
}

// Takes a group's draw commands out of the per-pass lists, then releases them.
void destroyDrawCommandsOfGroup(Internal::StaticMeshGroup& p_Group)
{
  // The order matters: a command first leaves the list of its pass, then its internal resources
  // go, and its entry is released last. Released earlier, it would leave a dead Ref in the pass
  // list, and its pass index could no longer be read.
  for (Foundation::Vector<Ref>& list : p_Group.drawCommandRefsPerSubMesh)
  {
    for (const Ref drawCommand : list)
    {
      const uint16_t baseMaterialPassIndex = SOA_RES(DrawCommand, baseMaterialPassIndex, drawCommand);
      TESSELR_ASSERT(baseMaterialPassIndex != MaterialPass::kInvalidBaseMaterialPassIndex &&
                     "Invalid base material pass index");
      // A command without a usable pass index is in no list that could be searched. The continue
      // skips just the list removal; the command is still destroyed below.
      if (baseMaterialPassIndex == MaterialPass::kInvalidBaseMaterialPassIndex ||
          baseMaterialPassIndex >= StaticMeshInstance::ms_DrawCommandsPerBaseMaterialPass.size())
        continue;
      removeFirstStaticRef(StaticMeshInstance::ms_DrawCommandsPerBaseMaterialPass[baseMaterialPassIndex], drawCommand);
    }
    DrawCommand::destroyInternalResources(list);
    for (const Ref drawCommand : list)
      DrawCommand::destroy(drawCommand);
  }
  // Swapping with a temporary also frees the memory, which clear() would keep. Both vectors are
  // emptied together because entry i of one describes entry i of the other.
  Foundation::Vector<Foundation::Vector<Ref>>().swap(p_Group.drawCommandRefsPerSubMesh);
  Foundation::Vector<uint32_t>().swap(p_Group.subMeshIndexPerList);
}

// Per-material dynamic offsets of a group draw command: slot 9 (vertex) then 8 (fragment).
void writeStaticPerMaterialOffsets(Ref p_DrawCommand)
{
  // A material without an entry in the material data yields -1, and the offsets then stay as they
  // are.
  const int32_t materialDataOffset = Material::getMaterialDataOffset(SOA_RES(DrawCommand, materialRef, p_DrawCommand));
  if (materialDataOffset == -1)
    return;
  // dynamicOffsetIndices maps a uniform slot to a position in dynamicOffsets, and 0xFF marks a
  // slot the command does not use. If slot 9 maps to 2, the material offset goes into offsets[2].
  const Foundation::Vector<uint8_t>& slots = SOA_RES(DrawCommand, dynamicOffsetIndices, p_DrawCommand);
  Foundation::Vector<uint32_t>& offsets = SOA_RES(DrawCommand, dynamicOffsets, p_DrawCommand);
  for (const uint32_t usage : {9u, 8u})
  {
    if (usage < slots.size() && slots[usage] != 0xFFu && slots[usage] < offsets.size())
      offsets[slots[usage]] = uint32_t(materialDataOffset);
  }
}

// The indirect count of a list: the index count of a command with index buffer, else its
// vertex count; the last command of the list stands.
uint32_t staticDrawCountOf(Ref p_DrawCommand)
{
  return SOA_RES(DrawCommand, descIndexBufferRef, p_DrawCommand).isValid() ? SOA_RES(DrawCommand, descIndexCount, p_DrawCommand)
                                                                        : SOA_RES(DrawCommand, descVertexCount, p_DrawCommand);
}

InstancingBufferEntry makeStaticInstancingEntry(const glm::mat4x3& p_WorldMatrix)
{
  InstancingBufferEntry entry;
  // glm stores four columns of three floats, while the buffer takes three rows of four. The
  // translation ends up in the w components: for a translation of (5, 6, 7) the rows end in 5, 6
  // and 7.
  for (uint32_t row = 0u; row < 3u; ++row)
    entry.worldMatrixRows[row] =
        glm::vec4(p_WorldMatrix[0][row], p_WorldMatrix[1][row], p_WorldMatrix[2][row], p_WorldMatrix[3][row]);
  return entry;
}
} // namespace

// The range arguments are ignored and one call writes all groups. The task must therefore run as a
// single piece, since two pieces would do the whole fill twice over the same memory.
void UpdateInstancingBufferTaskSet::execute(uint64_t, uint32_t, uint32_t)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Update Instancing Buffer", kStaticProfileColor);
  Internal::writeInstancingBuffers(m_Targets);
}

// ---------------------------------------------------------------------------------------------
// Bounds and packing
// ---------------------------------------------------------------------------------------------
void Internal::computeWorldBounds(const glm::mat4x3& p_WorldMatrix, const glm::vec3& p_Scale,
                                  const glm::vec4& p_MeshSphere, const BoundingBox& p_MeshBox, glm::vec4& p_WorldSphere,
                                  BoundingBox& p_WorldBox)
{
  // Transforms the sphere's centre by the matrix written out as columns, with column 3 as the
  // translation.
  const glm::vec3 center = p_WorldMatrix[0] * p_MeshSphere.x + p_WorldMatrix[1] * p_MeshSphere.y +
                           p_WorldMatrix[2] * p_MeshSphere.z + p_WorldMatrix[3];
  // The greatest product, not the greatest magnitude: a mirrored axis does not grow the sphere.
  const float radius = std::max({p_Scale.x * p_MeshSphere.w, p_Scale.y * p_MeshSphere.w, p_Scale.z * p_MeshSphere.w});
  p_WorldSphere = glm::vec4(center, radius);

  // The box is taken as centre and half extent. From min (-1, 0, -2) and max (3, 2, 2) this gives
  // the centre (1, 1, 0) and the half extent (2, 1, 2).
  const glm::vec3 localCenter = (p_MeshBox.min + p_MeshBox.max) * 0.5f;
  const glm::vec3 halfExtent = (p_MeshBox.max - p_MeshBox.min) * 0.5f;
  const glm::vec3 worldCenter = p_WorldMatrix[0] * localCenter.x + p_WorldMatrix[1] * localCenter.y +
                                p_WorldMatrix[2] * localCenter.z + p_WorldMatrix[3];
  glm::vec3 worldHalfExtent;
  for (uint32_t axis = 0u; axis < 3u; ++axis)
  {
    const glm::vec3& column = p_WorldMatrix[axis];
    worldHalfExtent[axis] =
        halfExtent.x * std::fabs(column.x) + halfExtent.y * std::fabs(column.y) + halfExtent.z * std::fabs(column.z);
  }
  p_WorldBox.min = worldCenter - worldHalfExtent;
  p_WorldBox.max = worldCenter + worldHalfExtent;
}

// Gives each group a contiguous range of instancing entries and each sub-mesh list one indirect
// record. Besides the target buffers it updates the byte offsets and hidden flags of the draw
// commands and the group index and world sphere of the instances, so a call with null targets is
// useful too.
void Internal::writeInstancingBuffers(const InstancingBufferTargets& p_Targets)
{
  Logging::logMessage(Logging::kInfo, "Updating instancing buffers...");
  // Clears the whole buffer, not just the part in use. Records left by groups that are gone thus
  // become zero, and of the new records only the index count is filled in here.
  if (p_Targets.drawIndirect != nullptr)
    memset(p_Targets.drawIndirect, 0, BufferPoolManager::ms_InstancingIndirectDrawBufferSizeInBytes);

  // Both counters run across all groups. With group A of 2 lists and 3 instances and group B of 1
  // list and 4 instances, A gets records 0 and 1 and entries 0 to 2, and B gets record 2 and
  // entries 3 to 6.
  uint32_t currentDrawIndirectBatchIndex = 0u;
  uint32_t currentInstancingBufferOffset = 0u;
  for (StaticMeshGroup& group : g_StaticMeshGroups)
  {
    group.instancingBufferOffset = currentInstancingBufferOffset;
    group.instancingEntryCount = 0u;
    const uint32_t firstBatch = currentDrawIndirectBatchIndex;
    for (const Foundation::Vector<Ref>& list : group.drawCommandRefsPerSubMesh)
    {
      for (const Ref drawCommand : list)
      {
        // The commands of one list are the same sub-mesh in different passes and share one record,
        // so they all get the same offset.
        SOA_RES(DrawCommand, descIndirectBufferOffsetInBytes, drawCommand) =
            currentDrawIndirectBatchIndex * uint32_t(sizeof(InstanceDrawIndirectBufferEntry));
        // Decides whether the record lies inside the buffer. Commands past the limit are hidden,
        // and a later fill with enough room shows them again.
        const bool fits = currentDrawIndirectBatchIndex < kMaxStaticDrawIndirectBatches;
        TESSELR_ASSERT((currentDrawIndirectBatchIndex + 1u) * sizeof(InstanceDrawIndirectBufferEntry) <=
                       BufferPoolManager::ms_InstancingIndirectDrawBufferSizeInBytes);
        // A command without a record would draw from past the end of the indirect buffer: hidden.
        uint8_t& flags = SOA_RES(DrawCommand, descFlags, drawCommand);
        flags = fits ? uint8_t(flags & ~kDrawHiddenFlag) : uint8_t(flags | kDrawHiddenFlag);
        if (fits && p_Targets.drawIndirect != nullptr)
          p_Targets.drawIndirect[currentDrawIndirectBatchIndex].indexCount = staticDrawCountOf(drawCommand);
      }
      // Advances once per list, even for an empty one, so that record firstBatch + i belongs to
      // list i of the group.
      ++currentDrawIndirectBatchIndex;
    }

    // Without any list there is nothing to draw. The group's instances take no entries, its entry
    // count stays 0, and the next group starts at the same offset.
    if (currentDrawIndirectBatchIndex == firstBatch)
    {
      const uint32_t meshName = SOA_RES(Mesh, name, group.meshRef);
      Logging::logMessage(Logging::kWarning, "Mesh '%s' has zero sub meshes. Ignoring...",
                          Foundation::NameTable::copyString(meshName).c_str());
      continue;
    }

    for (const Ref instanceRef : group.instanceRefs)
    {
      const uint32_t entryIdx = currentInstancingBufferOffset;
      // The size is computed in 64 bits, so a large index cannot wrap around and appear to fit.
      const bool fitsInstancing =
          (uint64_t(entryIdx) + 1u) * sizeof(InstancingBufferEntry) <= BufferPoolManager::ms_InstancingBufferSizeInBytes;
      const bool fitsCulling = (uint64_t(entryIdx) + 1u) * sizeof(InstanceCullingBufferEntry) <=
                               BufferPoolManager::ms_InstancingCullingBufferSizeInBytes;
      TESSELR_ASSERT((currentInstancingBufferOffset + 1u) * sizeof(InstancingBufferEntry) <=
                     BufferPoolManager::ms_InstancingBufferSizeInBytes);
      TESSELR_ASSERT((currentInstancingBufferOffset + 1u) * sizeof(InstanceCullingBufferEntry) <=
                     BufferPoolManager::ms_InstancingCullingBufferSizeInBytes);
      // Instances beyond the buffers' capacity are left out: they are neither written nor counted.
      if (!fitsInstancing || !fitsCulling)
      {
        // The cursor does not advance here, so each instance after the first one that does not fit
        // is left out as well. The marker replaces any index from an earlier fill.
        SOA_RES(StaticMeshInstance, groupInstanceIndex, instanceRef) = kNoGroupInstanceIndex;
        continue;
      }

      // The stored index is relative to the group: entry 5 in a group that starts at 3 is instance
      // 2.
      SOA_RES(StaticMeshInstance, groupInstanceIndex, instanceRef) = entryIdx - group.instancingBufferOffset;
      const glm::mat4x3& worldMatrix = SOA_RES(StaticMeshInstance, descWorldMatrix, instanceRef);
      glm::vec4 sphere;
      BoundingBox box;
      computeWorldBounds(worldMatrix, SOA_RES(StaticMeshInstance, descScale, instanceRef),
                         SOA_RES(Mesh, boundingSphere, group.meshRef), SOA_RES(Mesh, boundingBox, group.meshRef), sphere,
                         box);
      // Kept on the CPU side as well, because updateDistances computes the screen coverage from
      // this sphere.
      SOA_RES(StaticMeshInstance, worldBoundingSphere, instanceRef) = sphere;

      if (p_Targets.instancing != nullptr)
        p_Targets.instancing[entryIdx] = makeStaticInstancingEntry(worldMatrix);
      if (p_Targets.culling != nullptr)
      {
        InstanceCullingBufferEntry& culling = p_Targets.culling[entryIdx];
        culling.worldBoundingSphere = sphere;
        culling.worldAabbMin = glm::vec4(box.min, 1.0f);
        culling.worldAabbMax = glm::vec4(box.max, 1.0f);
        // The entry names the records of its whole group, since one instance belongs to each
        // sub-mesh of the mesh.
        culling.groupFirstDrawIndirectBatchIndex = firstBatch;
        // The record count below is clamped without wrapping. With room for 100 records, a group
        // covering 98 to 102 counts 103 clamped to 100 minus 98, which is 2. A group covering 105
        // and 106 counts 0, because the inner max lifts the limit to its first record before the
        // subtraction.
        culling.groupInstancingBufferOffset = group.instancingBufferOffset;
        // Only the group's records inside the buffer are counted by the culling programs.
        culling.groupDrawIndirectBatchCount =
            std::min(currentDrawIndirectBatchIndex, std::max(firstBatch, kMaxStaticDrawIndirectBatches)) - firstBatch;
        culling.cullingData = SOA_RES(StaticMeshInstance, descCullingData, instanceRef);
      }
      // Both counters advance only for an instance that was written. instancingEntryCount can
      // therefore be smaller than the number of registered instances.
      ++currentInstancingBufferOffset;
      ++group.instancingEntryCount;
    }
  }
  Logging::logMessage(Logging::kInfo, "Done!");
}

// Must run after writeInstancingBuffers, because it reads the entry count and buffer offset that
// the fill stored in each group. It gives each draw command a block pair in the static uniform
// memory and rebuilds the three totals from zero.
void Internal::writeStaticPerInstanceUniformData(uint8_t* p_StaticPerInstanceMemory)
{
  g_TotalInstancingBufferEntryCount = 0u;
  g_TotalDrawIndirectBatchCount = 0u;
  g_CurrentUniformOffset = 0u;
  // The fragment block follows directly after the vertex block. Both offsets of a command
  // therefore derive from one cursor value.
  constexpr uint32_t kBlockPairSize = g_StaticPerInstanceVertexDataSize + g_StaticPerInstanceFragmentDataSize;

  for (const StaticMeshGroup& group : g_StaticMeshGroups)
  {
    // Instances the fill left out for want of space are not drawn.
    const uint32_t instanceCount = group.instancingEntryCount;

    for (const Foundation::Vector<Ref>& list : group.drawCommandRefsPerSubMesh)
    {
      for (const Ref drawCommand : list)
      {
        // Up to now a new command had an instance count of 0. From here it has the group's range
        // in the instancing buffer: the count and the first entry.
        SOA_RES(DrawCommand, descInstanceCount, drawCommand) = instanceCount;
        SOA_RES(DrawCommand, instancingDataOffset, drawCommand) = int32_t(group.instancingBufferOffset);

        const uint32_t offset = g_CurrentUniformOffset;
        const bool fits = uint64_t(offset) + kBlockPairSize <= UniformManager::ms_MaxStaticPerInstanceUniformMemorySizeInBytes;
        // Without mapped memory the blocks are not written, but offsets and totals are still
        // computed.
        if (fits && p_StaticPerInstanceMemory != nullptr)
        {
          StaticVertexInstanceData vertexData;
          // Identity matrices, because the transforms of the single instances are in the
          // instancing buffer. firstInstance says where this group's entries begin there.
          vertexData.matrix0 = glm::mat4(1.0f);
          vertexData.matrix1 = glm::mat4(1.0f);
          vertexData.reserved = 0u;
          vertexData.firstInstance = group.instancingBufferOffset;
          vertexData.drawCommandId = drawCommand.d.id;
          vertexData.materialId = SOA_RES(DrawCommand, materialRef, drawCommand).d.id;
          memcpy(p_StaticPerInstanceMemory + offset, &vertexData, sizeof(vertexData));

          StaticFragmentInstanceData fragmentData;
          fragmentData.reserved0 = 0u;
          fragmentData.reserved1 = 0u;
          // The two blocks must name the same draw command and material, so the values are taken
          // from the vertex block and not looked up again.
          fragmentData.drawCommandId = vertexData.drawCommandId;
          fragmentData.materialId = vertexData.materialId;
          fragmentData.color0 = glm::vec4(1.0f);
          fragmentData.color1 = glm::vec4(1.0f);
          std::fill(std::begin(fragmentData.ids), std::end(fragmentData.ids), 0xFFFFFFFFu);
          fragmentData.values = glm::vec4(0.0f);
          memcpy(p_StaticPerInstanceMemory + offset + g_StaticPerInstanceVertexDataSize, &fragmentData,
                 sizeof(fragmentData));
        }

        if (fits)
        {
          // Slot 1 is the vertex block and slot 0 the fragment block, which lies one vertex block
          // further on. Slots with 0xFF are not used by this command.
          const Foundation::Vector<uint8_t>& slots = SOA_RES(DrawCommand, dynamicOffsetIndices, drawCommand);
          Foundation::Vector<uint32_t>& offsets = SOA_RES(DrawCommand, dynamicOffsets, drawCommand);
          if (slots.size() > 1u && slots[1] != 0xFFu && slots[1] < offsets.size())
            offsets[slots[1]] = offset;
          if (!slots.empty() && slots[0] != 0xFFu && slots[0] < offsets.size())
            offsets[slots[0]] = offset + g_StaticPerInstanceVertexDataSize;
        }

        // Advances also when the pair did not fit. The final value is thus the size all commands
        // would need, and no later command can land on a range already refused.
        g_CurrentUniformOffset += kBlockPairSize;
        TESSELR_ASSERT(g_CurrentUniformOffset <= UniformManager::ms_MaxStaticPerInstanceUniformMemorySizeInBytes);
      }
      // Counts lists, not commands, to match the one record per list of the fill.
      ++g_TotalDrawIndirectBatchCount;
    }
    if (!group.drawCommandRefsPerSubMesh.empty())
      g_TotalInstancingBufferEntryCount += instanceCount;
  }
}

// ---------------------------------------------------------------------------------------------
// Groups
// ---------------------------------------------------------------------------------------------
void Internal::StaticMeshGroup::createDrawCommands()
{
  // Appends one list per sub-mesh and does not replace existing ones. Before a group's commands
  // are made again, destroyGroupDrawCommands has to empty the lists, or each sub-mesh would be
  // drawn twice.
  const Foundation::Vector<uint32_t>& materialNames = SOA_RES(Mesh, descMaterialNamesPerSubMesh, meshRef);
  const uint32_t subMeshCount = uint32_t(materialNames.size());
  if (drawCommandRefsPerSubMesh.capacity() < subMeshCount)
  {
    drawCommandRefsPerSubMesh.reserve(subMeshCount);
    subMeshIndexPerList.reserve(subMeshCount);
  }
  for (uint32_t subMeshIdx = 0u; subMeshIdx < subMeshCount; ++subMeshIdx)
    createSubMeshDrawCommands(subMeshIdx);
}

void Internal::StaticMeshGroup::createSubMeshDrawCommands(uint32_t p_SubMeshIndex)
{
  const Foundation::Vector<uint32_t>& materialNames = SOA_RES(Mesh, descMaterialNamesPerSubMesh, meshRef);
  if (p_SubMeshIndex >= materialNames.size())
    return;
  const uint32_t materialName = materialNames[p_SubMeshIndex];
  // There is no fallback material. A sub-mesh whose material is missing gets a warning and no
  // list.
  const Ref materialRef = findStaticMeshByNamePlain<Material>(materialName);
  if (!materialRef.isValid())
  {
    Logging::logMessage(Logging::kWarning, "Failed to find material '%s'!",
                        Foundation::NameTable::copyString(materialName).c_str());
    return;
  }

  // The two vectors grow in step. If the material of sub-mesh 1 of 3 is missing, there are two
  // lists and subMeshIndexPerList holds 0 and 2, so a list index must not be used as a sub-mesh
  // index.
  drawCommandRefsPerSubMesh.emplace_back();
  subMeshIndexPerList.push_back(p_SubMeshIndex);
  Foundation::Vector<Ref>& list = drawCommandRefsPerSubMesh.back();
  // Each list gets its own entry in ms_VisibilityMasks, starting at 1. The commands of the list
  // share it through staticMeshSetIndex.
  StaticMeshInstance::ms_VisibilityMasks.push_back(1u);
  const uint32_t visibilityIndex = uint32_t(StaticMeshInstance::ms_VisibilityMasks.size() - 1u);

  DrawCommand::createForRenderPass(materialRef, meshRef, p_SubMeshIndex, Foundation::Name("Static"),
                                   StaticMeshInstance::ms_DrawCommandsPerBaseMaterialPass, list);
  const Foundation::Name indirectionName("InstanceIndirectionBuffer");
  const Foundation::Name perInstanceName("PerInstance");
  // The indirection buffer is bound whole, while both per-instance blocks come from one uniform
  // buffer and get their place from the dynamic offsets which writeStaticPerInstanceUniformData
  // fills in later.
  for (const Ref drawCommand : list)
  {
    DrawCommand::bindBuffer(drawCommand, indirectionName, uint8_t(GpuProgramType::kVertex),
                            BufferPoolManager::ms_GlobalInstancingIndirectionBuffer, kNoUniformSlot, kWholeBufferRange, 0u);
    DrawCommand::bindBuffer(drawCommand, perInstanceName, uint8_t(GpuProgramType::kVertex),
                            UniformManager::ms_StaticPerInstanceUniformBuffer, DrawUniformSlot::kPerInstanceVertex,
                            kMeshPerInstanceVertexSize, 0u);
    DrawCommand::bindBuffer(drawCommand, perInstanceName, uint8_t(GpuProgramType::kFragment),
                            UniformManager::ms_StaticPerInstanceUniformBuffer, DrawUniformSlot::kPerInstanceFragment,
                            kMeshPerInstanceFragmentSize, 0u);
    // The draw parameters come from the shared indirect buffer. The byte offset of the record is
    // not known yet; the next fill sets it.
    SOA_RES(DrawCommand, descFlags, drawCommand) |= kDrawIndirectFlag;
    SOA_RES(DrawCommand, descIndirectBufferRef, drawCommand) = BufferPoolManager::ms_GlobalInstancingIndirectDrawBuffer;
    SOA_RES(DrawCommand, staticMeshSetIndex, drawCommand) = visibilityIndex;
    // No instances until the uniform write has assigned the group's range, so a command made
    // between two uploads does not claim entries it does not have.
    SOA_RES(DrawCommand, descInstanceCount, drawCommand) = 0u;
  }
  // The bindings above are in place before the internal resources are created from them. The
  // material offsets follow last, as in refreshMaterialDrawCommands.
  DrawCommand::createInternalResources(list);
  for (const Ref drawCommand : list)
    writeStaticPerMaterialOffsets(drawCommand);
}

void StaticMeshInstance::registerInstances(const RefList& p_InstanceRefs)
{
  // A fill reads the groups and their instance lists, so it must be finished before they grow.
  waitForPendingWork();
  for (const Ref instanceRef : p_InstanceRefs)
  {
    const uint32_t meshName = SOA(descMeshName, instanceRef);
    const Ref meshRef = findStaticMeshByNamePlain<Mesh>(meshName);
    // An instance whose mesh is missing joins no group and is not drawn. It is not remembered
    // either, so it has to be registered again once the mesh exists.
    if (!meshRef.isValid())
    {
      Logging::logMessage(Logging::kWarning, "Failed to find mesh '%s'!",
                          Foundation::NameTable::copyString(meshName).c_str());
    }
    else
    {
      const uint32_t key = SOA_RES(Mesh, name, meshRef);
      if (Internal::StaticMeshGroup* group = findGroupOfMeshName(key))
      {
        // The group already has its draw commands, so a further instance costs just a list entry.
        // Double registration is not checked here; the removal takes out each occurrence of a Ref.
        group->instanceRefs.push_back(instanceRef);
      }
      else
      {
        // Adding a group may move the vector. The new group is therefore fetched by index
        // afterwards, and no pointer or reference from before this line may be used.
        Internal::g_StaticMeshGroups.emplace_back();
        const uint32_t groupIdx = uint32_t(Internal::g_StaticMeshGroups.size() - 1u);
        uint32_t* mapped = Internal::g_MeshNameToGroupIndex.findOrInsert(key);
        if (mapped != nullptr)
          *mapped = groupIdx;
        Internal::StaticMeshGroup& newGroup = Internal::g_StaticMeshGroups[groupIdx];
        newGroup.meshRef = meshRef;
        // The commands are made once per group, with its first instance. meshRef has to be set
        // before, since the sub-meshes and materials are read through it.
        newGroup.createDrawCommands();
        newGroup.instanceRefs.push_back(instanceRef);
      }
    }
    // Applies to ungrouped instances too. A real index comes from the next fill.
    SOA(groupInstanceIndex, instanceRef) = kNoGroupInstanceIndex;
  }
  // The GPU buffers still describe the old groups at this point. The actual work waits for
  // updateInstancingBuffers.
  Internal::g_InstancingBuffersDirty = true;
}

void StaticMeshInstance::unregisterInstances(const RefList& p_InstanceRefs)
{
  // Groups that lose their last instance stay, with their draw commands and their position, which
  // keeps the indices in the name map valid. The next fill gives them an entry count of 0.
  waitForPendingWork();
  for (const Ref instanceRef : p_InstanceRefs)
    unregisterStaticInstance(instanceRef);
  Internal::g_InstancingBuffersDirty = true;
}

void StaticMeshInstance::destroyResource(Ref p_Ref)
{
  // A grouped instance would stay listed in its group, and the next fill would read a dead Ref.
  if (isAlive(p_Ref) && isCompatible(p_Ref))
  {
    // Only a live Ref of this type may be used to read the mesh name, hence the test around this
    // block.
    Internal::StaticMeshGroup* group = findGroupOfMeshName(SOA(descMeshName, p_Ref));
    if (group != nullptr &&
        std::find(group->instanceRefs.begin(), group->instanceRefs.end(), p_Ref) != group->instanceRefs.end())
    {
      // The wait comes before the list changes. It is reached only for an instance that is really
      // listed, so destroying one that was never registered neither waits nor causes an upload.
      waitForPendingWork();
      removeEveryStaticRef(group->instanceRefs, p_Ref);
      Internal::g_InstancingBuffersDirty = true;
    }
  }
  destroyResourceCommon(p_Ref);
}

void StaticMeshInstance::destroyGroupDrawCommands()
{
  // The groups and their instance lists stay. recreateGroupDrawCommands can therefore build new
  // commands for them without registering the instances again.
  waitForPendingWork();
  for (Internal::StaticMeshGroup& group : Internal::g_StaticMeshGroups)
    destroyDrawCommandsOfGroup(group);
}

void StaticMeshInstance::destroyAllGroups()
{
  // The draw commands have to go first, because the groups hold the lists needed to release them.
  // The name map is cleared with the groups, as its indices would otherwise point at nothing.
  destroyGroupDrawCommands();
  Internal::g_MeshNameToGroupIndex.clear();
  Foundation::Vector<Internal::StaticMeshGroup>().swap(Internal::g_StaticMeshGroups);
  setStaticCommandBuffersInvalidated();
}

void StaticMeshInstance::destroyCullingComputeCommands()
{
  // Before the first set-up (or after a failed one) there is nothing to release.
  RefList commands;
  for (const Ref command :
       {ms_CullingComputeCommandRef, ms_CullingResetComputeCommandRef, ms_OcclusionCullingComputeCommandRef})
    if (command.isValid())
      commands.push_back(command);
  // Internal resources are released before the commands themselves, as for the draw commands of a
  // group.
  ComputeCommand::destroyInternalResources(commands);
  for (const Ref command : commands)
    ComputeCommand::destroy(command);
  // With the Refs reset a second call finds nothing to release, and createGpuCullingCommands can
  // fill them again.
  ms_CullingComputeCommandRef = Ref();
  ms_CullingResetComputeCommandRef = Ref();
  ms_OcclusionCullingComputeCommandRef = Ref();
}

// ---------------------------------------------------------------------------------------------
// Upload
// ---------------------------------------------------------------------------------------------
namespace
{
// The copies overwrite buffers that the frames still in flight read (culling, indirect draws,
// vertex fetch). Uploads happen only in frames after a registration change, so the render
// thread waits for those frames instead of keeping a copy of 18 MiB per frame in flight; the
// wait is recorded as the timing "Static Instancing Upload Wait".
void waitForFramesReadingInstancingBuffers()
{
  // Each bit stands for the frame fence with the same index: a mask of 5 waits for fences 0 and 2.
  // Without pending frames or without a device there is nothing to wait for, and no timing is
  // recorded.
  const uint32_t pendingMask = System::ms_VulkanPendingFenceMask;
  if (pendingMask == 0u || Vulkan::device == VK_NULL_HANDLE)
    return;
  Statistics::ScopedCpuTiming timing("Static Instancing Upload Wait");
  Foundation::Vector<VkFence> fences;
  for (uint32_t idx = 0u; idx < System::ms_VulkanFrameFences.size(); ++idx)
    if ((pendingMask & (1u << idx)) != 0u && System::ms_VulkanFrameFences[idx] != VK_NULL_HANDLE)
      fences.push_back(System::ms_VulkanFrameFences[idx]);
  // Waits for all collected fences without a time limit. The fences are not reset here, and the
  // pending mask stays as it is.
  if (!fences.empty())
    TESSELR_VK_CHECK(vkWaitForFences(Vulkan::device, uint32_t(fences.size()), fences.data(), VK_TRUE, UINT64_MAX));
}

void fillInstancingStagingBuffers()
{
  // Filling is CPU work on mapped staging memory. A target without mapping stays null and is left
  // out by the fill.
  Internal::InstancingBufferTargets targets;
  targets.instancing = static_cast<InstancingBufferEntry*>(
      Buffer::getMappedMemory(BufferPoolManager::ms_GlobalInstancingStagingBuffer));
  targets.culling = static_cast<InstanceCullingBufferEntry*>(
      Buffer::getMappedMemory(BufferPoolManager::ms_GlobalInstancingCullingStagingBuffer));
  targets.drawIndirect = static_cast<InstanceDrawIndirectBufferEntry*>(
      Buffer::getMappedMemory(BufferPoolManager::ms_GlobalInstancingIndirectDrawStagingBuffer));
  // The order is fixed: the uniform write reads the group offsets and counts that this call
  // computes.
  Internal::writeInstancingBuffers(targets);
  Internal::writeStaticPerInstanceUniformData(UniformManager::ms_GpuStaticPerInstanceMemory);
}

void copyInstancingStagingBuffers()
{
  // Uses a command buffer of its own, so the copies do not depend on the frame's recording. The
  // three copies carry the culling entries, the instance transforms and the indirect records.
  const uint16_t entry = Vulkan::allocatePrimaryCommandBuffer(true);
  if (entry == Vulkan::kNoCommandBuffer)
    return;
  Vulkan::beginPrimaryCommandBuffer(entry);
  CommandBufferManagerVulkan::copyBuffer(entry, BufferPoolManager::ms_GlobalInstancingCullingStagingBuffer,
                                         BufferPoolManager::ms_GlobalInstancingCullingBuffer);
  CommandBufferManagerVulkan::copyBuffer(entry, BufferPoolManager::ms_GlobalInstancingStagingBuffer,
                                         BufferPoolManager::ms_GlobalInstancingBuffer);
  CommandBufferManagerVulkan::copyBuffer(entry, BufferPoolManager::ms_GlobalInstancingIndirectDrawStagingBuffer,
                                         BufferPoolManager::ms_GlobalInstancingIndirectDrawBuffer);
  Vulkan::endPrimaryCommandBuffer(entry);
  // The copies are waited for, so the command buffer can be released right after and the staging
  // memory can be filled again.
  Vulkan::submitAndWait(entry, true);
  Vulkan::releasePrimaryCommandBuffer(entry);
}
} // namespace

void StaticMeshInstance::updateInstancingBuffers()
{
  // Most calls end here, since the buffers change just after registrations, removals or new draw
  // commands.
  if (!Internal::g_InstancingBuffersDirty)
    return;
  // The wait has to come before the fill and not merely before the copy, because the fill also
  // writes the static uniform blocks, which frames in flight read from mapped memory.
  waitForFramesReadingInstancingBuffers();
  fillInstancingStagingBuffers();
  copyInstancingStagingBuffers();
  // Counts and offsets of the draw commands have changed, so command buffers recorded with the old
  // values must not be used again.
  setStaticCommandBuffersInvalidated();
  Internal::g_InstancingBuffersDirty = false;
}

void StaticMeshInstance::recreateGroupDrawCommands()
{
  // Expects the old commands to be gone through destroyGroupDrawCommands, because
  // createDrawCommands appends to the lists.
  waitForPendingWork();
  for (Internal::StaticMeshGroup& group : Internal::g_StaticMeshGroups)
    group.createDrawCommands();
  // The new commands' offsets and blocks are current at once; the GPU buffers still hold the
  // records of the old lists, so the next frame uploads them again.
  Internal::writeInstancingBuffers(Internal::InstancingBufferTargets());
  // The static per-instance blocks are read straight from mapped memory by the frames in flight.
  waitForFramesReadingInstancingBuffers();
  // Needs the group offsets from the null-target fill above, and the wait before it, since the
  // blocks are overwritten in place.
  Internal::writeStaticPerInstanceUniformData(UniformManager::ms_GpuStaticPerInstanceMemory);
  Internal::g_InstancingBuffersDirty = true;
}

void StaticMeshInstance::refreshMaterialDrawCommands(const Foundation::Name& p_MaterialName)
{
  // Rebuilds the internal resources of the commands that use the material and keeps the commands
  // and their Refs. The groups, the pass lists and the indirect records thus remain valid, and no
  // upload is needed.
  for (Internal::StaticMeshGroup& group : Internal::g_StaticMeshGroups)
  {
    const Foundation::Vector<uint32_t>& materialNames = SOA_RES(Mesh, descMaterialNamesPerSubMesh, group.meshRef);
    // Lists are found by the sub-mesh they were made for: a sub-mesh without material has none.
    for (size_t listIdx = 0u; listIdx < group.drawCommandRefsPerSubMesh.size(); ++listIdx)
    {
      // A list without a recorded sub-mesh gets the largest index, which the next test rejects
      // along with indices past the mesh's materials.
      const uint32_t subMeshIdx = listIdx < group.subMeshIndexPerList.size() ? group.subMeshIndexPerList[listIdx] : kNoGroupInstanceIndex;
      if (subMeshIdx >= materialNames.size() || materialNames[subMeshIdx] != p_MaterialName.m_Hash)
        continue;
      Foundation::Vector<Ref>& list = group.drawCommandRefsPerSubMesh[listIdx];
      // The existing internal resources must go before new ones are created for the same commands.
      DrawCommand::destroyInternalResources(list);
      DrawCommand::createInternalResources(list);
      for (const Ref drawCommand : list)
      {
        // The material may have moved to another place in the material data, so the offsets are
        // looked up anew.
        writeStaticPerMaterialOffsets(drawCommand);
        const Ref materialRef = SOA_RES(DrawCommand, materialRef, drawCommand);
        // Follows a chain of indices from the material to its pass instances, their base passes
        // and the resource groups of these. Each index is checked before use, and a broken chain
        // skips that pass only.
        for (const uint32_t instanceIdx : SOA_RES(Material, materialPassInstanceIndices, materialRef))
        {
          if (instanceIdx == MaterialPass::kInvalidMaterialPassInstanceIndex ||
              instanceIdx >= Material::ms_MaterialPassInstances.size())
            continue;
          const uint16_t baseIdx = Material::ms_MaterialPassInstances[instanceIdx].baseMaterialPassIndex;
          if (baseIdx >= Material::ms_BaseMaterialPasses.size())
            continue;
          const uint16_t groupIdx = Material::ms_BaseMaterialPasses[baseIdx].boundResourceGroupIndex;
          if (groupIdx >= Material::ms_BoundResourceGroups.size())
            continue;
          // Only image bindings are bound again here; resources of other types in the group are
          // left alone.
          for (const BoundResourceDesc& desc : Material::ms_BoundResourceGroups[groupIdx].resources)
            if (desc.resourceType == BoundResourceType::kImage)
              DrawCommand::bindMaterialResource(drawCommand, materialRef, desc);
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Distances
// ---------------------------------------------------------------------------------------------
void StaticMeshInstance::updateDistances()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Update Static Mesh Inst. Distances", kStaticProfileColor);
  Statistics::ScopedCpuTiming timing("Update Static Mesh Inst. Distances");

  // Without a camera named "ActiveCamera" the coverages keep their last values. This return comes
  // before pushOffset, so the frame allocator stays balanced.
  const Ref cameraRef = findStaticMeshByNamePlain<Camera>(Foundation::Name("ActiveCamera").m_Hash);
  if (!cameraRef.isValid())
    return;
  const glm::vec3 eye = SOA_RES(Camera, descPosition, cameraRef);
  const Ref frustumRef = SOA_RES(Camera, frustumRef, cameraRef);
  const glm::mat4 projection = SOA_RES(Frustum, descProjectionMatrix, frustumRef);

  Memory::Internal::g_FrameAllocator.pushOffset();

  // Only a budgeted part of the instances is updated per call, and the offset carries on from
  // there next time. Coverages can therefore be some frames old.
  const uint32_t instanceCount = uint32_t(ms_ActiveRefs.size());
  const uint32_t instanceBudget = std::min(instanceCount, kInstanceDistanceBudget);
  const uint32_t instanceOffset = ms_DistanceUpdateOffset;
  Tasks::LambdaUserTask instanceTask([&](uint64_t p_Range, uint32_t, uint32_t) {
    for (uint32_t idx = Tasks::getRangeStart(p_Range); idx < Tasks::getRangeEnd(p_Range); ++idx)
    {
      // The modulo makes the window wrap around. With 10 instances, a budget of 4 and an offset of
      // 8 it visits 8, 9, 0 and 1.
      const Ref instanceRef = ms_ActiveRefs[uint32_t(idx + instanceOffset) % instanceCount];
      const glm::vec4& sphere = SOA(worldBoundingSphere, instanceRef);
      SOA(screenCoverage, instanceRef) = computeScreenCoverage(eye, projection, glm::vec3(sphere), sphere.w);
    }
  });
  instanceTask.m_SetSize = instanceBudget;
  // Returns when the range is done. The lambda holds locals by reference, and the group pass below
  // reads the coverages written here, so neither could go on without this wait.
  runStaticTaskOnSystemScheduler(instanceTask);
  ms_DistanceUpdateOffset += instanceBudget;

  // The groups have a budget and an offset of their own, independent of those for the instances.
  const uint32_t groupCount = uint32_t(Internal::g_StaticMeshGroups.size());
  const uint32_t groupBudget = std::min(groupCount, kGroupDistanceBudget);
  const uint32_t groupOffset = ms_GroupDistanceUpdateOffset;
  Tasks::LambdaUserTask groupTask([&](uint64_t p_Range, uint32_t, uint32_t) {
    for (uint32_t idx = Tasks::getRangeStart(p_Range); idx < Tasks::getRangeEnd(p_Range); ++idx)
    {
      const Internal::StaticMeshGroup& group = Internal::g_StaticMeshGroups[uint32_t(idx + groupOffset) % groupCount];
      // A group counts as large as its largest instance, and all its draw commands get this value.
      // A group without instances gets 0.
      float coverage = 0.0f;
      for (const Ref instanceRef : group.instanceRefs)
        coverage = std::max(coverage, SOA(screenCoverage, instanceRef));
      for (const Foundation::Vector<Ref>& list : group.drawCommandRefsPerSubMesh)
        for (const Ref drawCommand : list)
          SOA_RES(DrawCommand, screenCoverage, drawCommand) = coverage;
    }
  });
  groupTask.m_SetSize = groupBudget;
  runStaticTaskOnSystemScheduler(groupTask);
  ms_GroupDistanceUpdateOffset += groupBudget;

  // Pairs with pushOffset above. Both tasks have finished by now, so nothing still uses frame
  // memory taken in between.
  Memory::Internal::g_FrameAllocator.popOffset();
}

void StaticMeshInstance::setMainFrustumRefs(const RefList& p_MainFrustumRefs)
{
  // Only the first frustum is kept. An empty list clears the Ref, and the culling block then has a
  // zero main frustum origin.
  ms_MainFrustumRef = p_MainFrustumRefs.empty() ? Ref() : p_MainFrustumRefs.front();
}

// ---------------------------------------------------------------------------------------------
// GPU culling
// ---------------------------------------------------------------------------------------------
void StaticMeshInstance::createGpuCullingCommands()
{
  // The three programs and the HiZ image must be loaded before this call. The lookups have no
  // fallback, and the asserts catch a missing one.
  const Ref cullingProgram = findStaticMeshByNamePlain<GpuProgram>(Foundation::Name("instance_culling.comp").m_Hash);
  TESSELR_ASSERT(cullingProgram.isValid());
  const Ref occlusionCullingProgram =
      findStaticMeshByNamePlain<GpuProgram>(Foundation::Name("instance_occlusion_culling.comp").m_Hash);
  TESSELR_ASSERT(occlusionCullingProgram.isValid());
  const Ref cullingResetProgram = findStaticMeshByNamePlain<GpuProgram>(Foundation::Name("instance_culling_reset.comp").m_Hash);
  TESSELR_ASSERT(cullingResetProgram.isValid());
  const Ref hizBufferRef = findStaticMeshByNamePlain<Image>(Foundation::Name("HiZPrevFrame").m_Hash);
  TESSELR_ASSERT(hizBufferRef.isValid());

  const Foundation::Name perInstanceName("PerInstance");
  const Foundation::Name indirectionName("IndirectionBuffer");
  const Foundation::Name cullingBufferName("InstanceCullingBuffer");
  const Foundation::Name indirectDrawName("IndirectDrawBuffer");
  // Both culling programs take the same four buffers, so either one can be recorded with the same
  // uniform block. The block size here must match the struct that fillStaticCullingBlock fills.
  const auto bindCullingBuffers = [&](Ref p_Command) {
    ComputeCommand::setBuffer(p_Command, perInstanceName, UniformManager::ms_PerInstanceUniformBuffer,
                              kPerInstanceCompute, uint32_t(sizeof(InstanceCullingUniformData)), 0u);
    ComputeCommand::setBuffer(p_Command, indirectionName, BufferPoolManager::ms_GlobalInstancingIndirectionBuffer,
                              kNoUniformSlot, kWholeBufferRange, 0u);
    ComputeCommand::setBuffer(p_Command, cullingBufferName, BufferPoolManager::ms_GlobalInstancingCullingBuffer,
                              kNoUniformSlot, kWholeBufferRange, 0u);
    ComputeCommand::setBuffer(p_Command, indirectDrawName, BufferPoolManager::ms_GlobalInstancingIndirectDrawBuffer,
                              kNoUniformSlot, kWholeBufferRange, 0u);
  };

  ms_CullingComputeCommandRef = ComputeCommand::create(Foundation::Name("instance_culling"), cullingProgram);
  bindCullingBuffers(ms_CullingComputeCommandRef);

  // The same bindings as for plain culling, with the depth pyramid of the previous frame as the
  // one addition.
  ms_OcclusionCullingComputeCommandRef =
      ComputeCommand::create(Foundation::Name("instance_occlusion_culling"), occlusionCullingProgram);
  bindCullingBuffers(ms_OcclusionCullingComputeCommandRef);
  constexpr uint8_t kNearestClampSampler = 2u;
  ComputeCommand::setImage(ms_OcclusionCullingComputeCommandRef, Foundation::Name("HiZBuffer"), hizBufferRef,
                           kNearestClampSampler, 0u, 0u, 0u);

  // The reset program touches only the indirect records, so it gets no indirection or culling
  // buffer. Its uniform block is a different, smaller struct under the same binding name.
  ms_CullingResetComputeCommandRef = ComputeCommand::create(Foundation::Name("instance_culling_reset"), cullingResetProgram);
  ComputeCommand::setBuffer(ms_CullingResetComputeCommandRef, indirectDrawName,
                            BufferPoolManager::ms_GlobalInstancingIndirectDrawBuffer, kNoUniformSlot, kWholeBufferRange, 0u);
  ComputeCommand::setBuffer(ms_CullingResetComputeCommandRef, perInstanceName, UniformManager::ms_PerInstanceUniformBuffer,
                            kPerInstanceCompute, uint32_t(sizeof(InstanceCullingResetUniformData)), 0u);

  // Created last, when all bindings of the three commands are set.
  RefList commands = {ms_CullingComputeCommandRef, ms_OcclusionCullingComputeCommandRef, ms_CullingResetComputeCommandRef};
  ComputeCommand::createInternalResources(commands);
}

void StaticMeshInstance::preDispatchGpuCulling(Ref)
{
}

namespace
{
struct BarrierAccessFlagEntry
{
  uint32_t renderer;
  VkAccessFlags vulkan;
};
// Each row pairs one single-bit renderer flag with its Vulkan bit. A new flag needs a row here,
// and if its bit lies above kIndirectCommandRead, the loop in toVulkanAccessFlags has to reach it
// too.
constexpr BarrierAccessFlagEntry kBarrierAccessFlagTable[] = {
    {MemoryBarrierAccessFlags::kShaderRead, VK_ACCESS_SHADER_READ_BIT},
    {MemoryBarrierAccessFlags::kShaderWrite, VK_ACCESS_SHADER_WRITE_BIT},
    {MemoryBarrierAccessFlags::kColorAttachmentRead, VK_ACCESS_COLOR_ATTACHMENT_READ_BIT},
    {MemoryBarrierAccessFlags::kColorAttachmentWrite, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT},
    {MemoryBarrierAccessFlags::kDepthStencilAttachmentRead, VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT},
    {MemoryBarrierAccessFlags::kDepthStencilAttachmentWrite, VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT},
    {MemoryBarrierAccessFlags::kIndirectCommandRead, VK_ACCESS_INDIRECT_COMMAND_READ_BIT},
};
struct BarrierStageFlagEntry
{
  uint32_t renderer;
  VkPipelineStageFlags vulkan;
};
// The same scheme for pipeline stages; kDrawIndirect is the highest bit that
// toVulkanPipelineStageFlags looks at.
constexpr BarrierStageFlagEntry kBarrierStageFlagTable[] = {
    {MemoryBarrierPipelineStageFlags::kTopOfPipe, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT},
    {MemoryBarrierPipelineStageFlags::kBottomOfPipe, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT},
    {MemoryBarrierPipelineStageFlags::kVertexShader, VK_PIPELINE_STAGE_VERTEX_SHADER_BIT},
    {MemoryBarrierPipelineStageFlags::kFragmentShader, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT},
    {MemoryBarrierPipelineStageFlags::kGeometryShader, VK_PIPELINE_STAGE_GEOMETRY_SHADER_BIT},
    {MemoryBarrierPipelineStageFlags::kComputeShader, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT},
    {MemoryBarrierPipelineStageFlags::kEarlyFragmentTests, VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT},
    {MemoryBarrierPipelineStageFlags::kLateFragmentTests, VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT},
    {MemoryBarrierPipelineStageFlags::kDrawIndirect, VK_PIPELINE_STAGE_DRAW_INDIRECT_BIT},
};
} // namespace

VkAccessFlags Internal::toVulkanAccessFlags(uint32_t p_AccessFlags)
{
  VkAccessFlags result = 0u;
  // Takes the mask apart bit by bit and translates each set bit through the table. A mask of
  // kShaderRead and kShaderWrite thus gives the two Vulkan shader bits joined. Bits above the last
  // flag are ignored, and a mask of 0 gives 0.
  for (uint32_t bit = 1u; bit <= MemoryBarrierAccessFlags::kIndirectCommandRead; bit <<= 1u)
  {
    if ((p_AccessFlags & bit) == 0u)
      continue;
    const auto* entry = std::find_if(std::begin(kBarrierAccessFlagTable), std::end(kBarrierAccessFlagTable),
                                     [bit](const BarrierAccessFlagEntry& p_Entry) { return p_Entry.renderer == bit; });
    TESSELR_ASSERT(entry != std::end(kBarrierAccessFlagTable) && "Unhandled access flag");
    // After the assert, a bit without a row is left out and the rest of the mask is still
    // translated.
    if (entry != std::end(kBarrierAccessFlagTable))
      result |= entry->vulkan;
  }
  return result;
}

VkPipelineStageFlags Internal::toVulkanPipelineStageFlags(uint32_t p_StageFlags)
{
  VkPipelineStageFlags result = 0u;
  // Works like the loop for access flags, over the stage table.
  for (uint32_t bit = 1u; bit <= MemoryBarrierPipelineStageFlags::kDrawIndirect; bit <<= 1u)
  {
    if ((p_StageFlags & bit) == 0u)
      continue;
    const auto* entry = std::find_if(std::begin(kBarrierStageFlagTable), std::end(kBarrierStageFlagTable),
                                     [bit](const BarrierStageFlagEntry& p_Entry) { return p_Entry.renderer == bit; });
    TESSELR_ASSERT(entry != std::end(kBarrierStageFlagTable) && "Unhandled pipeline stage flag");
    if (entry != std::end(kBarrierStageFlagTable))
      result |= entry->vulkan;
  }
  return result;
}

void Internal::insertBufferMemoryBarrier(VkCommandBuffer p_CommandBuffer, Ref p_BufferRef, uint32_t p_SrcAccess,
                                         uint32_t p_DstAccess, uint32_t p_SrcStages, uint32_t p_DstStages)
{
  VkBufferMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER;
  barrier.srcAccessMask = toVulkanAccessFlags(p_SrcAccess);
  barrier.dstAccessMask = toVulkanAccessFlags(p_DstAccess);
  // Ignored family indices mean that the barrier orders accesses only and does not move the buffer
  // to another queue family.
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.buffer = SOA_RES(Buffer, vkBuffer, p_BufferRef);
  barrier.offset = 0u;
  // The barrier covers the whole buffer, not just the range in use.
  barrier.size = SOA_RES(Buffer, descSizeInBytes, p_BufferRef);
  // Without a command buffer or without a Vulkan buffer nothing is recorded.
  if (p_CommandBuffer == VK_NULL_HANDLE || barrier.buffer == VK_NULL_HANDLE)
    return;
  vkCmdPipelineBarrier(p_CommandBuffer, toVulkanPipelineStageFlags(p_SrcStages), toVulkanPipelineStageFlags(p_DstStages),
                       0u, 0u, nullptr, 1u, &barrier, 0u, nullptr);
}

namespace
{
// Hands the command its block through a slice of this frame's per-instance memory, then records
// it. A command without "PerInstance" binding gets no slice.
void recordStaticCullingCommand(uint16_t p_CommandBufferIndex, Ref p_CommandRef, const void* p_Block, uint32_t p_BlockSize,
                          uint32_t p_SliceSize)
{
  // Entry 0 of the slot table leads to the dynamic offset of the per-instance block. An empty
  // table is treated like a command without that binding.
  const Foundation::Vector<uint8_t>& slots = SOA_RES(ComputeCommand, dynamicOffsetIndices, p_CommandRef);
  const uint8_t slot = slots.empty() ? kNoDynamicOffsetSlot : slots[0];
  if (slot != kNoDynamicOffsetSlot)
  {
    // Each dispatch needs a slice of its own. The GPU reads the block when the command runs, not
    // when it is recorded, so a shared slice would show both dispatches the data written last.
    // p_SliceSize must be at least p_BlockSize, as the copy below does not check it.
    const uint32_t offset = UniformManager::allocatePerInstanceMemory(p_SliceSize);
    // An exhausted per-instance region would put the block over another dispatch's data.
    if (offset == UniformManager::kInvalidOffset)
    {
      Logging::logMessage(Logging::kWarning, "Per instance uniform memory exhausted, skipping static mesh culling dispatch!");
      return;
    }
    Foundation::Vector<uint32_t>& offsets = SOA_RES(ComputeCommand, dynamicOffsets, p_CommandRef);
    if (slot < offsets.size())
      offsets[slot] = offset;
    if (UniformManager::ms_GpuPerInstanceMemory != nullptr)
      memcpy(UniformManager::ms_GpuPerInstanceMemory + offset, p_Block, p_BlockSize);
  }
  // The offset has to be stored before this call, which records the command with its current
  // dynamic offsets.
  ComputeCommandDispatcher::dispatchComputeCommand(p_CommandBufferIndex, p_CommandRef);
}

void fillStaticCullingBlock(Ref p_FrustumRef, uint32_t p_HizWidth, uint32_t p_HizHeight, InstanceCullingUniformData& p_Block)
{
  // Clears the block first, so a field not set below, such as the origin without a main frustum,
  // is zero and not leftover stack data.
  p_Block = {};
  const glm::mat4& view = SOA_RES(Frustum, viewMatrix, p_FrustumRef);
  const glm::mat4& projection = SOA_RES(Frustum, descProjectionMatrix, p_FrustumRef);
  // Copied column by column, the way glm stores a matrix.
  memcpy(p_Block.viewMatrix, &view[0][0], sizeof(p_Block.viewMatrix));
  memcpy(p_Block.projectionMatrix, &projection[0][0], sizeof(p_Block.projectionMatrix));
  // Six normals then six distances in the frustum; interleaved (normal i, distance i) here.
  const FrustumFloats24& planes = SOA_RES(Frustum, planes, p_FrustumRef);
  // For plane 2 the normal comes from values 6, 7 and 8 and the distance from value 20, and they
  // land in elements 8 to 11.
  for (uint32_t plane = 0u; plane < 6u; ++plane)
  {
    p_Block.planes[plane * 4u + 0u] = planes.values[plane * 3u + 0u];
    p_Block.planes[plane * 4u + 1u] = planes.values[plane * 3u + 1u];
    p_Block.planes[plane * 4u + 2u] = planes.values[plane * 3u + 2u];
    p_Block.planes[plane * 4u + 3u] = planes.values[18u + plane];
  }
  // The same limit as for the work groups in dispatchGpuCulling. Without it the last group could
  // read entries past the end of the buffer.
  p_Block.instancingEntryCount = std::min(Internal::g_TotalInstancingBufferEntryCount,
                                          BufferPoolManager::ms_InstancingBufferElementCount);
  p_Block.hizWidth = p_HizWidth;
  p_Block.hizHeight = p_HizHeight;
  const Ref mainFrustum = StaticMeshInstance::ms_MainFrustumRef;
  // The main frustum was stored by an earlier setMainFrustumRefs call and may have been destroyed
  // since, so validity alone is not enough. It can differ from p_FrustumRef, which supplies the
  // matrices, planes and depth range.
  if (mainFrustum.isValid() && Frustum::isAlive(mainFrustum))
  {
    const glm::vec3& origin = SOA_RES(Frustum, position, mainFrustum);
    p_Block.mainFrustumOrigin[0] = origin.x;
    p_Block.mainFrustumOrigin[1] = origin.y;
    p_Block.mainFrustumOrigin[2] = origin.z;
  }
  const glm::vec2& nearFar = SOA_RES(Frustum, nearFar, p_FrustumRef);
  p_Block.nearFar[0] = nearFar.x;
  p_Block.nearFar[1] = nearFar.y;
}
} // namespace

void StaticMeshInstance::dispatchGpuCulling(Ref p_FrustumRef, bool p_AllowOcclusionCulling)
{
  // Set on the first call only, to the frame of that call. Later calls update it below.
  static uint32_t lastCulledFrameIndex = System::ms_FrameCounter;
  // The buffers hold the result for one frustum at a time, and only the last one is remembered.
  // Asking for A, B and A in one frame culls three times, while A, A and B culls twice.
  if (p_FrustumRef == Internal::g_LastCulledFrustumRef && System::ms_FrameCounter == lastCulledFrameIndex)
    return;
  Internal::g_LastCulledFrustumRef = p_FrustumRef;
  lastCulledFrameIndex = System::ms_FrameCounter;

  const uint32_t instancingEntryCount = Internal::g_TotalInstancingBufferEntryCount;
  const uint32_t drawIndirectBatchCount = Internal::g_TotalDrawIndirectBatchCount;
  // No work group may address entries past the buffers' capacity.
  const uint32_t culledEntryCount = std::min(instancingEntryCount, BufferPoolManager::ms_InstancingBufferElementCount);
  // Rounds up to groups of 64: 130 entries need 3 groups, 64 need 1 and 0 need none.
  const uint32_t cullingGroups = (culledEntryCount + 63u) / 64u;
  // Records past the buffer's capacity were never written by the fill, so the reset leaves them
  // out too.
  const uint32_t resetGroups = (std::min(drawIndirectBatchCount, kMaxStaticDrawIndirectBatches) + 63u) / 64u;
  if (cullingGroups == 0u && resetGroups == 0u)
    return;
  bool useOcclusion = p_AllowOcclusionCulling && Settings::getGeneralQualitySettings().occlusionCullingEnabled;

  TESSELR_PROFILE_SCOPE("Renderer", "Static Mesh Instance Culling", 0x80ff00ffu);
  TESSELR_PROFILE_GPU_SCOPE("GPU", "Static Mesh Instance Culling", 0xc92870u);
  DebugMarkers::MarkerScope markerScope("Static Mesh Instance Culling");
  const uint16_t commandBufferIndex = Vulkan::currentCommandBufferIndex;
  const VkCommandBuffer commandBuffer = CommandBufferManagerVulkan::getCommandBuffer(commandBufferIndex);
  if (DebugMarkers::ms_MarkerIndex < DebugMarkers::ms_MarkersCount)
    DebugMarkers::writeMarker(commandBufferIndex, Foundation::Name("StaticMeshInstanceCulling").m_Hash);

  // The lookup runs on each call because the image behind the name can change, for example in
  // size; only the hash is kept.
  static const uint32_t hizName = Foundation::Name("HiZPrevFrame").m_Hash;
  const Ref hizRef = findStaticMeshByNamePlain<Image>(hizName);
  uint32_t hizWidth = 0u;
  uint32_t hizHeight = 0u;
  if (!hizRef.isValid())
  {
    // Without a depth pyramid the plain culling command is used, whatever the settings and the
    // caller allow, and the sizes in the block stay 0.
    useOcclusion = false;
  }
  else
  {
    const glm::uvec3& dimensions = SOA_RES(Image, descDimensions, hizRef);
    hizWidth = dimensions.x;
    hizHeight = dimensions.y;
  }
  TESSELR_ASSERT(Internal::g_TotalInstancingBufferEntryCount <= BufferPoolManager::ms_InstancingBufferElementCount);

  // The sizes are stored in the commands and read when they are dispatched, so they have to be set
  // before the recording below. Both culling commands get the same size, although only one is
  // recorded.
  SOA_RES(ComputeCommand, descDispatchSize, ms_CullingResetComputeCommandRef) = glm::uvec3(resetGroups, 1u, 1u);
  SOA_RES(ComputeCommand, descDispatchSize, ms_CullingComputeCommandRef) = glm::uvec3(cullingGroups, 1u, 1u);
  SOA_RES(ComputeCommand, descDispatchSize, ms_OcclusionCullingComputeCommandRef) = glm::uvec3(cullingGroups, 1u, 1u);

  using Access = MemoryBarrierAccessFlags::Enum;
  using Stage = MemoryBarrierPipelineStageFlags::Enum;
  const Ref indirectDraw = BufferPoolManager::ms_GlobalInstancingIndirectDrawBuffer;
  const Ref indirection = BufferPoolManager::ms_GlobalInstancingIndirectionBuffer;
  // Draws recorded earlier may still read the indirect records and, in the vertex shader, the
  // indirection buffer. These two barriers hold the compute writes back until those reads are
  // done.
  Internal::insertBufferMemoryBarrier(commandBuffer, indirectDraw, Access::kIndirectCommandRead, Access::kShaderWrite,
                                      Stage::kDrawIndirect, Stage::kComputeShader);
  Internal::insertBufferMemoryBarrier(commandBuffer, indirection, Access::kShaderRead, Access::kShaderWrite,
                                      Stage::kVertexShader, Stage::kComputeShader);
  if (drawIndirectBatchCount >= 1u)
  {
    InstanceCullingResetUniformData resetBlock;
    // Clamped like the number of work groups, so that the count in the block and the dispatched
    // groups agree.
    resetBlock.drawIndirectBatchCount = std::min(drawIndirectBatchCount, kMaxStaticDrawIndirectBatches);
    recordStaticCullingCommand(commandBufferIndex, ms_CullingResetComputeCommandRef, &resetBlock, sizeof(resetBlock), 256u);
  }
  // The culling pass reads and changes the records which the reset pass has just written. Without
  // this barrier both passes could run at once and mix counts of the previous culling with the new
  // ones.
  Internal::insertBufferMemoryBarrier(commandBuffer, indirectDraw, Access::kShaderWrite,
                                      Access::kShaderRead | Access::kShaderWrite, Stage::kComputeShader,
                                      Stage::kComputeShader);
  if (instancingEntryCount >= 1u)
  {
    InstanceCullingUniformData block;
    fillStaticCullingBlock(p_FrustumRef, hizWidth, hizHeight, block);
    // Exactly one of the two culling commands is recorded. Both take the same block, so the choice
    // needs no other change.
    recordStaticCullingCommand(commandBufferIndex, useOcclusion ? ms_OcclusionCullingComputeCommandRef : ms_CullingComputeCommandRef,
                         &block, sizeof(block), 512u);
  }
  // Hands the results on: the indirection buffer to the vertex shader and the records to the
  // indirect draws. Both barriers must be recorded before the draws that use this culling.
  Internal::insertBufferMemoryBarrier(commandBuffer, indirection, Access::kShaderWrite, Access::kShaderRead,
                                      Stage::kComputeShader, Stage::kVertexShader);
  Internal::insertBufferMemoryBarrier(commandBuffer, indirectDraw, Access::kShaderWrite, Access::kIndirectCommandRead,
                                      Stage::kComputeShader, Stage::kDrawIndirect);
}

// ---------------------------------------------------------------------------------------------
// Type lifecycle
// ---------------------------------------------------------------------------------------------
void StaticMeshInstance::initializeResourceType(uint32_t p_Entries)
{
  // The overload with a type id sets up the pool itself; the rest adds what belongs to this type
  // alone.
  initializeResourceType(p_Entries, ResourceType::kStaticMeshInstance);
  // A registry too small for this type id is left alone. The two null callbacks mean that the type
  // has no internal resources of its own, so only the destroy function is registered.
  if (ResourceManager::ms_ResourceTypeRegistry.size() > ResourceType::kStaticMeshInstance)
    ResourceManager::registerResourceType(ResourceType::kStaticMeshInstance, nullptr, nullptr,
                                          &StaticMeshInstance::destroyResource);
  ResourceManager::addResourceTypeEntry<StaticMeshInstance>("StaticMeshInstance");
  // From here on waitForPendingWork really waits; before this it finds no running scheduler.
  ms_TaskScheduler.init(Tasks::SchedulerSettings::forInstance("Static Meshes"));
}

void StaticMeshInstance::shutdownResourceType()
{
  // The scheduler stops last, because destroying the groups still waits for its work through
  // waitForPendingWork.
  destroyCullingComputeCommands();
  destroyAllGroups();
  ms_TaskScheduler.shutdown();
}

// ---------------------------------------------------------------------------------------------
// Debug window
// ---------------------------------------------------------------------------------------------
namespace
{
// Edited in place by ImGui and kept across frames; the last byte is for the terminator.
char g_StaticMeshFilter[128] = {};
// The widths are set once, so columns dragged by the user keep their size.
bool g_StaticMeshColumnWidthsSet = false;

// Stable: equal counts keep the group order; the right run wins only when strictly greater.
void sortRowsByInstanceCount(Foundation::Vector<StaticMeshInstanceResourceRow>& p_Rows)
{
  std::stable_sort(p_Rows.begin(), p_Rows.end(),
                   [](const StaticMeshInstanceResourceRow& p_Left, const StaticMeshInstanceResourceRow& p_Right) {
                     // Sorts from many to few. The comparison has to be strict, since a result of
                     // true for two equal counts would break the ordering std::stable_sort relies
                     // on.
                     return p_Left.instanceCount > p_Right.instanceCount;
                   });
}
} // namespace

Foundation::Vector<StaticMeshInstanceResourceRow> Internal::collectStaticMeshGroupRows(const char* p_Filter)
{
  Foundation::Vector<StaticMeshInstanceResourceRow> rows;
  // Without a filter there is one row per group, so this usually avoids growing the vector in the
  // loop.
  rows.reserve(g_MeshNameToGroupIndex.size());
  const bool filtered = p_Filter != nullptr && p_Filter[0] != '\0';
  for (const StaticMeshGroup& group : g_StaticMeshGroups)
  {
    if (filtered)
    {
      const Foundation::String meshName = Foundation::NameTable::copyString(SOA_RES(Mesh, name, group.meshRef));
      // A plain substring test that respects upper and lower case: "rock" does not match
      // "Rock_01".
      if (strstr(meshName.c_str(), p_Filter) == nullptr)
        continue;
    }
    StaticMeshInstanceResourceRow row;
    row.meshRef = group.meshRef;
    // Counts the registered instances, including those left out of the buffers for want of space.
    row.instanceCount = uint32_t(group.instanceRefs.size());
    // Counts the lists, so sub-meshes whose material was not found are missing from this number.
    row.subMeshCount = uint32_t(group.drawCommandRefsPerSubMesh.size());
    rows.push_back(row);
  }
  sortRowsByInstanceCount(rows);
  return rows;
}

void StaticMeshInstance::drawResourcesUi(bool* p_open)
{
  ImGui::SetNextWindowSize(ImVec2(800.0f, 700.0f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("[TSL] Static Mesh Instance Resources", p_open, 0))
  {
    if (ImGui::Button("Clear"))
      g_StaticMeshFilter[0] = '\0';
    ImGui::SameLine();
    ImGui::Text("Filter:");
    ImGui::SameLine();
    ImGui::InputText("##Filter", g_StaticMeshFilter, sizeof(g_StaticMeshFilter));
    ImGui::Separator();

    // Collected anew in each frame, after the input field, so a changed filter takes effect at
    // once.
    const Foundation::Vector<StaticMeshInstanceResourceRow> rows = Internal::collectStaticMeshGroupRows(g_StaticMeshFilter);
    ImGui::Text("Total: %u", uint32_t(rows.size()));
    ImGui::Columns(3, nullptr, true);
    if (!g_StaticMeshColumnWidthsSet)
    {
      const float width = ImGui::GetWindowWidth();
      ImGui::SetColumnWidth(0, width * 0.5f);
      ImGui::SetColumnWidth(1, width * 0.25f);
      ImGui::SetColumnWidth(2, width * 0.25f);
      g_StaticMeshColumnWidthsSet = true;
    }
    ImGui::Text("Mesh Name");
    ImGui::NextColumn();
    ImGui::Text("Instance Count");
    ImGui::NextColumn();
    ImGui::Text("Sub Mesh Count");
    ImGui::NextColumn();
    for (const StaticMeshInstanceResourceRow& row : rows)
    {
      ImGui::TextUnformatted(ImGuiIcons::kUser);
      ImGui::SameLine();
      ImGui::Text("%s", Foundation::NameTable::copyString(SOA_RES(Mesh, name, row.meshRef)).c_str());
      ImGui::NextColumn();
      ImGui::Text("%u", row.instanceCount);
      ImGui::NextColumn();
      ImGui::Text("%u", row.subMeshCount);
      ImGui::NextColumn();
    }
    // Back to one column before the window ends, so the three-column layout does not stay open.
    ImGui::Columns(1);
  }
  // Called whether or not Begin() returned true, as ImGui requires.
  ImGui::End();
}
} // namespace Tessel::Renderer::Resources
