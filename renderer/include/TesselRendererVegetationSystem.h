#pragma once
// The vegetation system's state: the sparse voxel grid of placement data, the runtime mesh table
// with its parallel lists, the painting presets, the cut and force entries of the coming update,
// the undo ring and the skinning buffer. A module of free functions over module-level state;
// everything runs on the thread that drives the renderer, never while the update's tasks run.
//
// World units are renderer units, 100 to the metre. A voxel is a cube of 35 units, a cell a
// cube of 3500 units (100 voxels to the edge).

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResourcesManager.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Renderer::VegetationSystem
{
// ---- Grid geometry ---------------------------------------------------------------------------
constexpr float kVoxelSize = 35.0f;
constexpr float kHalfVoxelSize = 17.5f;
constexpr float kCellSize = 3500.0f;
constexpr float kHalfCellSize = 1750.0f;
// Single-precision reciprocals: the rounding of cell and voxel coordinates depends on them.
constexpr float kInvCellSize = 1.0f / 3500.0f;
constexpr float kInvVoxelSize = 0.028571429f;

// The simulated window of 5 x 3 x 5 cells around the camera, 1024 strands a slot, 192 bytes of
// skinning data a strand, two frames' worth in the skinning buffer.
constexpr uint32_t kDefaultSlotCount = 75u;
constexpr uint32_t kMaxStrandsPerSlot = 1024u;
constexpr uint32_t kSkinningBytesPerStrand = 192u;
constexpr uint32_t kSkinningBufferSize = 2u * kDefaultSlotCount * kMaxStrandsPerSlot * kSkinningBytesPerStrand;
constexpr uint32_t kUndoHistorySize = 256u;
constexpr uint8_t kNoCutMesh = 0xFFu;

// Cell index per axis: the position divided by 3500, rounded to the nearest cell with halves away
// from zero.
int32_t computeCellIndex(float p_Position);
glm::ivec3 computeCellIndex(const glm::vec3& p_Position);
// Voxel coordinate per axis relative to the centre of cell p_Cell, -50..50.
int32_t computeVoxelCoordinate(float p_Position, int32_t p_Cell);
glm::ivec3 computeVoxelCoordinates(const glm::vec3& p_Position, const glm::ivec3& p_Cell);
// The name hash over the three indices as little-endian 32-bit signed values, x, y, z.
uint32_t computeCellKey(const glm::ivec3& p_Cell);
// The same hash over the voxel coordinates, each widened with its sign to 32 bits.
uint32_t computeVoxelKey(const glm::ivec3& p_LocalPosition);

// ---- Voxels ----------------------------------------------------------------------------------
// The unit of placement, 16 bytes.
struct Voxel
{
  uint8_t density = 0u;         // round(clamp(d, 0, 1) x 255)
  int8_t normal[3] = {};        // round(clamp(n, -1, 1) x 127) per component
  int8_t localPosition[3] = {}; // voxel coordinates inside the cell
  uint8_t scaleY = 0u;          // round(clamp(s x 0.1, 0, 1) x 255) for a scale of 0..10
  uint8_t meshIndex = 0u;       // index into the runtime mesh table
  uint8_t tint[3] = {};         // linear colour, round(clamp(c, 0, 1) x 255) per channel
  uint8_t scaleX = 0u;
  uint8_t scaleZ = 0u;
  int8_t displacement = 0;      // offset along the normal
  uint8_t reserved = 0u;
};
static_assert(sizeof(Voxel) == 16u, "A voxel is 16 bytes");

bool operator==(const Voxel& p_A, const Voxel& p_B);
inline bool operator!=(const Voxel& p_A, const Voxel& p_B)
{
  return !(p_A == p_B);
}
// The four little-endian 32-bit words of the voxel's bytes 0-3, 4-7, 8-11 and 12-15.
uint32_t getVoxelWord(const Voxel& p_Voxel, uint32_t p_Word);
void setVoxelWord(Voxel& p_Voxel, uint32_t p_Word, uint32_t p_Value);
glm::ivec3 getVoxelLocalPosition(const Voxel& p_Voxel);

// The byte encodings; round goes to the nearest integer with halves away from zero.
uint8_t encodeUnitFloat(float p_Value);
int8_t encodeSignedUnitFloat(float p_Value);
uint8_t encodeScale(float p_Scale);

// The decoded form of a voxel that edits and their undo history work with.
struct VoxelValues
{
  float density = 0.0f;
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  float scaleZ = 0.0f;
  glm::vec3 normal = glm::vec3(0.0f);
  uint8_t displacement = 0u;
  uint8_t meshIndex = 0u;
  glm::vec3 tint = glm::vec3(0.0f);
};
VoxelValues decodeVoxel(const Voxel& p_Voxel);
// Bytes 4..6 from p_LocalPosition, byte 15 zero.
Voxel encodeVoxel(const VoxelValues& p_Values, const glm::ivec3& p_LocalPosition);

struct VoxelCell
{
  glm::ivec3 coordinates = glm::ivec3(0);
  // voxelKey -> position in voxels; one entry per voxel.
  Foundation::HashMap<uint32_t, uint32_t> voxelIndex;
  Foundation::Vector<Voxel> voxels;
};
// cellKey -> cell.
using VoxelGrid = Foundation::HashMap<uint32_t, VoxelCell>;

// ---- Runtime mesh table --------------------------------------------------------------------
constexpr uint8_t kMeshFlagSimulated = 0x01u;
constexpr uint8_t kMeshFlagCutVariant = 0x02u;
constexpr uint8_t kMeshFlagSimpleSkinning = 0x04u;

struct VegetationMesh
{
  Resources::Ref mesh;
  uint8_t cutMeshIndex = kNoCutMesh;
  uint8_t flags = 0u;
  uint8_t selected = 0u;
};

// A mesh's cut or force event: its name hash (0 for none) and flags.
struct MeshEvent
{
  uint32_t name = 0u;
  uint8_t flags = 0u;
};

// One plant mesh of a mesh-set file.
struct MeshSetEntry
{
  uint32_t meshName = 0u;
  uint32_t cutMeshName = 0u;
  uint8_t skinningFlags = 0u;
  uint8_t simulated = 0u;
  // Set by the host once the mesh is loaded; only then does the mesh table resolve the mesh.
  uint8_t meshLoaded = 0u;
  uint32_t forceEventName = 0u;
  uint8_t forceEventFlags = 0u;
  uint32_t cutEventName = 0u;
  uint8_t cutEventFlags = 0u;
};

// ---- Painting presets ------------------------------------------------------------------------
constexpr uint32_t kModifyMesh = 1u;
constexpr uint32_t kModifyScale = 2u;
constexpr uint32_t kModifyTint = 4u;
constexpr uint32_t kModifyDisplacement = 8u;
constexpr uint32_t kModifyNormal = 16u;

struct PaintingPreset
{
  uint32_t name = 0u;
  float density = 1.0f;
  float scaleYMin = 1.0f;
  float scaleYMax = 1.0f;
  float scaleXZMin = 1.0f;
  float scaleXZMax = 1.0f;
  uint8_t linkScales = 1u;
  int32_t normalDisplacement = 0;
  float normalFactor = 1.0f;
  float slopeMin = 0.0f; // degrees
  float slopeMax = 180.0f;
  glm::ivec3 brushRadius = glm::ivec3(0); // in voxels
  glm::vec3 tint = glm::vec3(1.0f);
  uint8_t allowAdding = 1u;
  uint8_t allowModifying = 0u;
  uint8_t filterBySelectedMeshes = 0u;
  glm::vec3 normalVariation = glm::vec3(0.0f);
  uint32_t modificationFlags = 0xFFFFFFFFu;
};

// ---- Cut and force entries of the coming update -------------------------------------------
constexpr uint8_t kCutFlagRaiseEvent = 0x01u;
constexpr uint8_t kForceFlagStrongestAtRim = 0x01u;
constexpr uint8_t kForceFlagRaiseEvent = 0x02u;

struct CutEntry
{
  uint32_t name = 0u;
  glm::vec3 position = glm::vec3(0.0f);
  float radiusSquared = 0.0f;
  uint32_t tint = 0xFF000000u; // RGBA8, red in the lowest byte
  uint8_t flags = 0u;
};

struct ForceEntry
{
  uint32_t name = 0u;
  uint8_t kind = 0u;
  glm::vec3 position = glm::vec3(0.0f);
  float radius = 0.0f;
  float force = 0.0f;
  uint8_t flags = 0u;
};

// ---- Undo history ------------------------------------------------------------------------------
namespace VoxelUndoType
{
enum Enum : uint8_t
{
  kRemove = 0u,
  kAdd = 1u,
  kChange = 2u
};
} // namespace VoxelUndoType

struct VoxelUndoEntry
{
  uint8_t type = VoxelUndoType::kRemove;
  glm::vec3 position = glm::vec3(0.0f);
  Voxel before; // for an add, the added voxel
  Voxel after;  // for a remove, the removed voxel
};

// ---- State -------------------------------------------------------------------------------------
inline VoxelGrid voxelGrid;

inline Foundation::Vector<VegetationMesh> meshes;
inline Foundation::Vector<MeshEvent> meshCutEvents;
inline Foundation::Vector<MeshEvent> meshForceEvents;
inline Foundation::Vector<float> meshHeights;
// Per mesh, its draw commands by material-pass slot.
inline Foundation::Vector<Foundation::Vector<Resources::RefList>> meshDrawCommands;

inline Foundation::Vector<PaintingPreset> presets;
inline uint32_t selectedPreset = 0u;
inline Foundation::Vector<uint8_t> selectedMeshIndices;

inline Foundation::Vector<CutEntry> cutEntries;
inline Foundation::Vector<ForceEntry> forceEntries;

inline Foundation::Vector<VoxelUndoEntry> undoHistory;
// Running numbers: [undoOldest, undoPosition) applied, [undoPosition, undoTop) redoable; the
// entry numbered n lives in slot n & 0xFF.
inline uint32_t undoOldest = 0u;
inline uint32_t undoPosition = 0u;
inline uint32_t undoTop = 0u;
inline bool undoRecording = true;

// The simulated window: its size in cells, its slot count and the cell each slot shows
// (0x7fffffff in all three components while unset). A set dirty bit respawns the slot.
inline glm::uvec3 gridSize = glm::uvec3(5u, 3u, 5u);
inline uint32_t gridSlotCount = kDefaultSlotCount;
inline Foundation::Vector<glm::ivec3> gridSlotCells;
inline Foundation::Vector<bool> slotDirty;

// "VegetationSkinningBuffer": host-visible, persistently mapped, two frames of skinning data.
inline Resources::Ref skinningBuffer;

// The renderer's root directory + "media/", and the name of the data set in it.
inline Foundation::String vegetationDataDirectory;
inline Foundation::String vegetationDataName = "default";

// ---- Operations --------------------------------------------------------------------------------
// Creates the skinning buffer, the undo ring, the six presets and the data directory, and
// registers the update as the immediate task "VegetationSystem". Once, by the system start-up.
void init();
// Replaces presets by "Add", "Modify", "Erase", "Custom0", "Custom1" and "Custom2".
void createDefaultPresets();
// Forgets the mesh set, its draw commands and the voxel grid; presets, undo ring, cut and force
// entries and the selection stay.
void reset();
// Empties the voxel grid and marks every slot dirty.
void clearVoxelGrid();
// Sizes slotDirty to 75 bits and sets them all.
void markAllSlotsDirty();
// Appends a cut for the coming update; radius squared, tint packed with alpha 255.
void addCut(uint32_t p_Name, const glm::vec3& p_Position, float p_Radius, const glm::vec3& p_Tint, uint8_t p_Flags);
// Moves the force of that name and kind, or appends it with flags = flag0 | flag1 << 1. A known
// force keeps the flags of its first call.
void addForce(uint32_t p_Name, uint8_t p_Kind, const glm::vec3& p_Position, float p_Radius, float p_Force,
              uint8_t p_Flag0, uint8_t p_Flag1);

// The per-frame update, run as the immediate task "VegetationSystem".
void update(float p_DeltaTimeSeconds);
// The draw commands of the mesh table, rebuilt by the configuration reload.
void createDrawCommands();
void destroyDrawCommands();
// The editor window "[TSL] Vegetation System" while *p_Open; its close button clears *p_Open.
void drawUi(bool* p_Open);
} // namespace Tessel::Renderer::VegetationSystem
