/*
 * Fills and empties the mesh table, whose lists of meshes, cut events and force events share one
 * index. Each append goes to all three, so an index taken from one is valid in the others. A set's
 * own meshes are appended first and its cut variants behind them, and a mesh reaches its variant
 * through cutMeshIndex.
 */
#include "TesselRendererVegetationMeshTable.h"

#include "TesselRendererResourcesMesh.h"

namespace Tessel::Renderer::VegetationSystem
{
namespace
{
// The lists grow by doubling from one element.
template <typename T>
void appendDoubling(Foundation::Vector<T>& p_List, const T& p_Value)
{
  if (p_List.size() == p_List.capacity())
    p_List.reserve(p_List.empty() ? 1u : p_List.capacity() * 2u);
  p_List.push_back(p_Value);
}

void appendEntry(const VegetationMesh& p_Mesh, const MeshSetEntry& p_Entry)
{
  appendDoubling(meshes, p_Mesh);
  appendDoubling(meshCutEvents, MeshEvent{p_Entry.cutEventName, p_Entry.cutEventFlags});
  appendDoubling(meshForceEvents, MeshEvent{p_Entry.forceEventName, p_Entry.forceEventFlags});
}
} // namespace

Resources::Ref findMesh(uint32_t p_NameHash)
{
  const auto it = Resources::Mesh::ms_NameResourceMap.find(p_NameHash);
  return it != Resources::Mesh::ms_NameResourceMap.end() ? it->second : Resources::Ref();
}

void addMeshSet(const Foundation::Vector<MeshSetEntry>& p_Entries)
{
  const size_t firstIndex = meshes.size();
  for (const MeshSetEntry& entry : p_Entries)
  {
    VegetationMesh mesh;
    mesh.mesh = entry.meshLoaded != 0u ? findMesh(entry.meshName) : Resources::Ref();
    mesh.cutMeshIndex = kNoCutMesh;
    mesh.flags = static_cast<uint8_t>(entry.skinningFlags | (entry.simulated != 0u ? kMeshFlagSimulated : 0u));
    // Only the first mesh added to an empty table starts selected; the list has grown by the next
    // pass.
    mesh.selected = meshes.empty() ? 1u : 0u;
    appendEntry(mesh, entry);
  }

  // Variants wait for a second pass so that entry i stays at firstIndex + i. Three entries in an
  // empty table, the first and last with variants, give those variants indices 3 and 4.
  for (size_t i = 0u; i < p_Entries.size(); ++i)
  {
    const MeshSetEntry& entry = p_Entries[i];
    if (entry.cutMeshName == 0u || entry.simulated == 0u || entry.meshLoaded == 0u)
      continue;
    // Mesh indices are bytes: a variant past index 254 could not be named by its mesh.
    if (meshes.size() >= kNoCutMesh)
      continue;
    // The size before the append is the index the variant is about to get.
    meshes[firstIndex + i].cutMeshIndex = static_cast<uint8_t>(meshes.size());
    VegetationMesh cutMesh;
    cutMesh.mesh = findMesh(entry.cutMeshName);
    cutMesh.cutMeshIndex = kNoCutMesh;
    cutMesh.flags = static_cast<uint8_t>(entry.skinningFlags | kMeshFlagSimulated | kMeshFlagCutVariant);
    cutMesh.selected = 0u;
    appendEntry(cutMesh, entry);
  }
}

void clearMeshTable()
{
  meshes.clear();
  meshCutEvents.clear();
  meshForceEvents.clear();
  // createDrawCommands resizes this list and keeps the values already in it, so old heights would
  // pass to the next set's meshes.
  meshHeights.clear();
}
} // namespace Tessel::Renderer::VegetationSystem
