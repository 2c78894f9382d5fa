/*
 * Holds the stored form of the vegetation and the state that feeds the per-frame update. World
 * positions become cells and voxels, voxels are packed into four words and unpacked again, and cut
 * and force entries queue up until update() drops them. init() creates the skinning buffer, the
 * presets and the data path and registers update() as an immediate task. Grid keys are hashes of
 * coordinates, so code that fills the grid and code that looks a cell up must use the same key
 * functions. Strands live outside the grid: a change to it reaches them only once slotDirty makes
 * the update respawn a slot.
 */
#include "TesselRendererVegetationSystem.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystemFrame.h"

#include <glm/common.hpp>

#include <cmath>
#include <cstring>

namespace Tessel::Renderer::VegetationSystem
{
namespace
{
// round(v), halves away from zero, of a value already inside the target range.
int32_t roundHalfAwayFromZero(float p_Value)
{
  return static_cast<int32_t>(std::round(p_Value));
}

uint32_t hashWords(const int32_t (&p_Words)[3])
{
  // The bytes are laid out lowest first by hand, so the hash does not depend on the byte order of
  // the machine. A word of 1 becomes 01 00 00 00 and -1 becomes four FF bytes; the cast to
  // unsigned comes before the shift to keep negative words well defined.
  uint8_t bytes[12];
  for (uint32_t i = 0u; i < 3u; ++i)
    for (uint32_t b = 0u; b < 4u; ++b)
      bytes[i * 4u + b] = static_cast<uint8_t>(static_cast<uint32_t>(p_Words[i]) >> (8u * b));
  return Foundation::hashBytes(bytes, sizeof(bytes));
}

PaintingPreset makePreset(const char* p_Name)
{
  PaintingPreset preset;
  preset.name = Foundation::Name(p_Name).m_Hash;
  return preset;
}

void registerUpdateTask()
{
  const Foundation::Name name("VegetationSystem");
  // A renderer started again in the same process keeps one update a frame.
  for (const TaskEntry& task : System::ms_ImmediateTasks)
    if (task.name == name.m_Hash)
      return;
  System::ms_ImmediateTasks.push_back({name.m_Hash, [](float p_DeltaTime, uint8_t) { update(p_DeltaTime); }});
}

void createSkinningBuffer()
{
  const Resources::Ref bufferRef = Resources::Buffer::createResource(Foundation::Name("VegetationSkinningBuffer"));
  // Stored before the check, so a failed start also replaces an older reference, and update() then
  // skips the skinning.
  skinningBuffer = bufferRef;
  // An exhausted pool has been reported by the resource model; the buffer stays invalid.
  if (!bufferRef.isValid())
    return;
  SOA_RES(Resources::Buffer, descBufferType, bufferRef) = Resources::BufferType::kStorage;
  SOA_RES(Resources::Buffer, descMemoryPoolType, bufferRef) = uint8_t(Memory::GpuMemoryUsage::kStagingBuffers);
  SOA_RES(Resources::Buffer, descMemoryPoolTag, bufferRef) = uint8_t(Memory::GpuMemoryLifetime::kStatic);
  // Must cover two regions of skinningBytesPerFrame, because update() writes either at the start
  // or one region further on.
  SOA_RES(Resources::Buffer, descSizeInBytes, bufferRef) = kSkinningBufferSize;
  Resources::RefList bufferRefs(1u, bufferRef);
  Resources::Buffer::createInternalResources(bufferRefs);
}
} // namespace

// ---- Grid geometry ---------------------------------------------------------------------------
int32_t computeCellIndex(float p_Position)
{
  // Rounds to the nearest cell, halves away from zero: the shift points away from zero and the
  // cast cuts towards it. With a cell size of S, 0.4 S gives 0, 0.5 S gives 1 and -0.5 S gives -1.
  // Cells are therefore centred on multiples of S. The position has to be finite and its cell
  // within the range of int32_t.
  const float shifted = p_Position >= 0.0f ? p_Position + kHalfCellSize : p_Position - kHalfCellSize;
  return static_cast<int32_t>(shifted * kInvCellSize);
}

glm::ivec3 computeCellIndex(const glm::vec3& p_Position)
{
  return glm::ivec3(computeCellIndex(p_Position.x), computeCellIndex(p_Position.y), computeCellIndex(p_Position.z));
}

int32_t computeVoxelCoordinate(float p_Position, int32_t p_Cell)
{
  // Measured from the centre of the cell, so voxel coordinates run to both sides of zero. The
  // rounding is the same as for cells.
  const float distance = p_Position - float(p_Cell) * kCellSize;
  const float shifted = distance >= 0.0f ? distance + kHalfVoxelSize : distance - kHalfVoxelSize;
  return static_cast<int32_t>(shifted * kInvVoxelSize);
}

glm::ivec3 computeVoxelCoordinates(const glm::vec3& p_Position, const glm::ivec3& p_Cell)
{
  return glm::ivec3(computeVoxelCoordinate(p_Position.x, p_Cell.x), computeVoxelCoordinate(p_Position.y, p_Cell.y),
                    computeVoxelCoordinate(p_Position.z, p_Cell.z));
}

uint32_t computeCellKey(const glm::ivec3& p_Cell)
{
  const int32_t words[3] = {p_Cell.x, p_Cell.y, p_Cell.z};
  return hashWords(words);
}

// A coordinate outside the range of a signed byte wraps before hashing, just as encodeVoxel()
// wraps it on storing: 200 is stored, and hashed, as -56.
uint32_t computeVoxelKey(const glm::ivec3& p_LocalPosition)
{
  // Stored as signed bytes: the key of a voxel is that of its stored coordinates.
  const int32_t words[3] = {int32_t(int8_t(p_LocalPosition.x)), int32_t(int8_t(p_LocalPosition.y)),
                            int32_t(int8_t(p_LocalPosition.z))};
  return hashWords(words);
}

// ---- Voxels ----------------------------------------------------------------------------------
bool operator==(const Voxel& p_A, const Voxel& p_B)
{
  // Compares all bytes, the reserved one included, so two voxels are equal only if that byte
  // matches too. encodeVoxel() clears it for this reason among others.
  return memcmp(&p_A, &p_B, sizeof(Voxel)) == 0;
}

uint32_t getVoxelWord(const Voxel& p_Voxel, uint32_t p_Word)
{
  // The mask wraps the index into the four words of a voxel, so word 5 reads word 1. Bytes are
  // joined lowest first, the exact inverse of setVoxelWord().
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&p_Voxel) + 4u * (p_Word & 3u);
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8u | uint32_t(bytes[2]) << 16u | uint32_t(bytes[3]) << 24u;
}

void setVoxelWord(Voxel& p_Voxel, uint32_t p_Word, uint32_t p_Value)
{
  uint8_t* bytes = reinterpret_cast<uint8_t*>(&p_Voxel) + 4u * (p_Word & 3u);
  for (uint32_t b = 0u; b < 4u; ++b)
    bytes[b] = static_cast<uint8_t>(p_Value >> (8u * b));
}

glm::ivec3 getVoxelLocalPosition(const Voxel& p_Voxel)
{
  return glm::ivec3(p_Voxel.localPosition[0], p_Voxel.localPosition[1], p_Voxel.localPosition[2]);
}

uint8_t encodeUnitFloat(float p_Value)
{
  // NaN compares false everywhere: it becomes 0.
  const float clamped = p_Value > 0.0f ? (p_Value < 1.0f ? p_Value : 1.0f) : 0.0f;
  // 0.5 becomes 127.5 and is rounded to 128; the clamp keeps the product between 0 and 255, as the
  // cast requires.
  return static_cast<uint8_t>(roundHalfAwayFromZero(clamped * 255.0f));
}

int8_t encodeSignedUnitFloat(float p_Value)
{
  // NaN fails all the comparisons and becomes 0. The result stays within -127 to 127, so -128 is
  // never produced here: 0.5 gives 64 and -0.5 gives -64.
  const float clamped = p_Value > -1.0f ? (p_Value < 1.0f ? p_Value : 1.0f) : (p_Value <= -1.0f ? -1.0f : 0.0f);
  return static_cast<int8_t>(roundHalfAwayFromZero(clamped * 127.0f));
}

uint8_t encodeScale(float p_Scale)
{
  // Scales from 0 to 10 spread over the byte: 2 is stored as 51, and anything above 10 is stored
  // as 255.
  return encodeUnitFloat(p_Scale * 0.1f);
}

VoxelValues decodeVoxel(const Voxel& p_Voxel)
{
  // The factors are 1/255, 10/255 and 1/127, the inverses of the encoders above. A scale byte of
  // 51 comes back as about 2.
  constexpr float kUnit = 0.003921569f;
  constexpr float kScale = 0.039215688f;
  constexpr float kSigned = 0.007874016f;
  VoxelValues values;
  values.density = float(p_Voxel.density) * kUnit;
  values.scaleX = float(p_Voxel.scaleX) * kScale;
  values.scaleY = float(p_Voxel.scaleY) * kScale;
  values.scaleZ = float(p_Voxel.scaleZ) * kScale;
  // A stored -128 would come out slightly below -1 without the clamp.
  values.normal = glm::clamp(glm::vec3(p_Voxel.normal[0], p_Voxel.normal[1], p_Voxel.normal[2]) * kSigned, -1.0f, 1.0f);
  values.displacement = static_cast<uint8_t>(p_Voxel.displacement);
  values.meshIndex = p_Voxel.meshIndex;
  values.tint = glm::vec3(p_Voxel.tint[0], p_Voxel.tint[1], p_Voxel.tint[2]) * kUnit;
  return values;
}

Voxel encodeVoxel(const VoxelValues& p_Values, const glm::ivec3& p_LocalPosition)
{
  Voxel voxel;
  voxel.density = encodeUnitFloat(p_Values.density);
  for (int32_t i = 0; i < 3; ++i)
  {
    voxel.normal[i] = encodeSignedUnitFloat(p_Values.normal[i]);
    // Wraps instead of clamping, so the caller has to pass coordinates that fit a signed byte.
    voxel.localPosition[i] = static_cast<int8_t>(p_LocalPosition[i]);
    voxel.tint[i] = encodeUnitFloat(p_Values.tint[i]);
  }
  voxel.scaleY = encodeScale(p_Values.scaleY);
  voxel.meshIndex = p_Values.meshIndex;
  voxel.scaleX = encodeScale(p_Values.scaleX);
  voxel.scaleZ = encodeScale(p_Values.scaleZ);
  voxel.displacement = static_cast<int8_t>(p_Values.displacement);
  voxel.reserved = 0u;
  return voxel;
}

// ---- Operations --------------------------------------------------------------------------------
void createDefaultPresets()
{
  // Six presets whatever ran before: a renderer started again in the same process starts afresh.
  presets.clear();
  PaintingPreset add = makePreset("Add");
  add.allowAdding = 1u;
  add.allowModifying = 0u;
  add.filterBySelectedMeshes = 0u;
  add.brushRadius = glm::ivec3(0);
  presets.push_back(add);

  PaintingPreset modify = makePreset("Modify");
  modify.allowAdding = 0u;
  modify.allowModifying = 1u;
  modify.filterBySelectedMeshes = 1u;
  modify.brushRadius = glm::ivec3(2);
  presets.push_back(modify);

  PaintingPreset erase = makePreset("Erase");
  // With zero density and both permissions off, this preset neither adds nor modifies voxels.
  erase.density = 0.0f;
  erase.allowAdding = 0u;
  erase.allowModifying = 0u;
  erase.filterBySelectedMeshes = 1u;
  erase.brushRadius = glm::ivec3(2);
  presets.push_back(erase);

  // These three keep the default values of PaintingPreset and differ only in name.
  presets.push_back(makePreset("Custom0"));
  presets.push_back(makePreset("Custom1"));
  presets.push_back(makePreset("Custom2"));
}

void init()
{
  createSkinningBuffer();

  undoHistory.resize(kUndoHistorySize);

  createDefaultPresets();

  // Plain concatenation: the working directory must be set before this runs and must end with a
  // separator.
  vegetationDataDirectory = Settings::ms_WorkingDirectory + "media/";

  registerUpdateTask();
}

void reset()
{
  // Voxels name their mesh by index, so the mesh tables and the grid are emptied together. Voxels
  // left behind would pick up whichever mesh took their index next.
  meshes.clear();
  meshCutEvents.clear();
  meshForceEvents.clear();
  meshHeights.clear();
  destroyDrawCommands();
  clearVoxelGrid();
}

void markAllSlotsDirty()
{
  // Sized for the default grid; update() extends the array with dirty entries when the current
  // grid has more slots.
  slotDirty.assign(kDefaultSlotCount, true);
}

void clearVoxelGrid()
{
  // A fresh map: the cells, their indices and voxels and the bucket array are all freed.
  VoxelGrid empty;
  voxelGrid.swap(empty);
  // Strands already spawned do not notice that their voxels are gone; the respawn is what removes
  // them.
  markAllSlotsDirty();
}

void addCut(uint32_t p_Name, const glm::vec3& p_Position, float p_Radius, const glm::vec3& p_Tint, uint8_t p_Flags)
{
  CutEntry entry;
  entry.name = p_Name;
  entry.position = p_Position;
  // Squaring drops the sign, so a negative radius acts like its absolute value. Unlike addForce(),
  // each call appends an entry, even under a name already queued.
  entry.radiusSquared = p_Radius * p_Radius;
  // Red sits in the lowest byte and alpha is always 255: pure red packs to 0xFF0000FF.
  entry.tint = uint32_t(encodeUnitFloat(p_Tint.r)) | uint32_t(encodeUnitFloat(p_Tint.g)) << 8u |
               uint32_t(encodeUnitFloat(p_Tint.b)) << 16u | 0xFF000000u;
  entry.flags = p_Flags;
  cutEntries.push_back(entry);
}

void addForce(uint32_t p_Name, uint8_t p_Kind, const glm::vec3& p_Position, float p_Radius, float p_Force,
              uint8_t p_Flag0, uint8_t p_Flag1)
{
  // Name and kind together identify a force. A second call before the next update moves the queued
  // entry instead of adding one, and leaves its flags as they were.
  for (ForceEntry& entry : forceEntries)
  {
    if (entry.name == p_Name && entry.kind == p_Kind)
    {
      entry.position = p_Position;
      entry.radius = p_Radius;
      entry.force = p_Force;
      return;
    }
  }
  ForceEntry entry;
  entry.name = p_Name;
  entry.kind = p_Kind;
  entry.position = p_Position;
  entry.radius = p_Radius;
  entry.force = p_Force;
  // The first flag takes bit 0 and the second bit 1, so both set give 3. They have to be 0 or 1 to
  // stay apart.
  entry.flags = static_cast<uint8_t>(p_Flag0 | static_cast<uint8_t>(p_Flag1 << 1u));
  forceEntries.push_back(entry);
}
} // namespace Tessel::Renderer::VegetationSystem
