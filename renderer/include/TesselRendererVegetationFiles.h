#pragma once
// The vegetation data set's two files in vegetationDataDirectory: the mesh set (name + ".json"),
// the plant meshes with their cut variants and events, and the packed voxel file
// (name + ".tslv"), the voxel grid as compact JSON in one LZ4 block:
//   [{"x":..,"y":..,"z":..,"voxels":[{"d0":..,"d1":..,"d2":..,"d3":..}, ..]}, ..]
// where d0..d3 are the voxel's four little-endian 32-bit words as unsigned integers.

#include "TesselRendererVegetationSystem.h"

#include <cstddef>
#include <cstdint>

namespace Tessel::Renderer::VegetationSystem
{
// A voxel payload states at most this many uncompressed bytes; larger files are refused before
// anything is allocated for them.
constexpr uint32_t kMaxVoxelPayloadSize = 64u * 1024u * 1024u;

// Loads the voxel grid of the data set, then reads its mesh set. A missing mesh-set file gives
// an empty result silently, invalid JSON an empty result after a warning.
Foundation::Vector<MeshSetEntry> loadMeshSet();
// The mesh-set entries of a JSON text; p_Path names the text in messages.
Foundation::Vector<MeshSetEntry> parseMeshSet(const char* p_Text, size_t p_Size, const char* p_Path);

// Replaces voxelGrid by the file's grid and marks every slot dirty. A file that is missing,
// damaged (marker, checksum, sizes, compressed block) or holds invalid or mistyped JSON is
// refused with a warning that says why, and the current grid stays as it was. true when loaded.
bool loadVoxelGrid(const char* p_Path);
// The grid of a voxel payload (the decompressed JSON text); false, after a warning, when the
// text is not a grid. p_Grid is filled only on success.
bool parseVoxelGrid(const char* p_Text, size_t p_Size, const char* p_Path, VoxelGrid& p_Grid);
// Writes voxelGrid as a packed voxel file. The file is replaced only once written whole; false,
// after a warning, when it could not be.
bool saveVoxelGrid(const char* p_Path);
// Orders every cell's voxels by mesh index, rebuilds their indices and marks every slot dirty.
void optimizeVoxelGrid();

// Maps the key of voxel n to n for every voxel in order; of two voxels with the same key the
// later one wins. The index is emptied first.
void rebuildVoxelIndex(VoxelCell& p_Cell);
// vegetationDataDirectory + vegetationDataName + p_Extension.
Foundation::String getDataPath(const char* p_Extension);
} // namespace Tessel::Renderer::VegetationSystem
