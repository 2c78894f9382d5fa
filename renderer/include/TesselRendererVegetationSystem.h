#pragma once
// The vegetation system: per-frame force entries that bend vegetation, and the draw commands
// of loaded vegetation mesh sets (none are loaded yet).

#include "TesselRendererFoundationContainers.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Renderer
{
struct VegetationForceEntry
{
  uint32_t nameHash = 0u;
  uint8_t index = 0u;
  glm::vec3 position = glm::vec3(0.0f);
  float radius = 0.0f;
  float force = 0.0f;
  uint8_t flags = 0u;
};

// One placed vegetation instance waiting to be sorted into its voxel-grid cell.
struct VegetationStackEntry
{
  glm::vec3 position = glm::vec3(0.0f);
  float scale = 0.0f;
  float rotation = 0.0f;
  uint32_t meshIndex = 0u;
  uint32_t cellIndex = 0u;
};
static_assert(sizeof(VegetationStackEntry) == 28u, "Stack entries are 28 bytes");

// A stack of fixed capacity whose storage is taken from the "Main" heap once, when the program
// starts, and returned when it ends. Without that storage (the heap could not supply it) every
// push fails with a warning, and the stack stays empty.
class VegetationStack
{
public:
  static constexpr uint32_t kCapacity = 1024u;

  VegetationStack();
  ~VegetationStack();
  VegetationStack(const VegetationStack&) = delete;
  VegetationStack& operator=(const VegetationStack&) = delete;

  // false, after a warning, when the stack has no storage or is full.
  bool push(const VegetationStackEntry& p_Entry);
  // false when empty.
  bool pop(VegetationStackEntry& p_Entry);
  void clear() { m_Count = 0u; }
  uint32_t size() const { return m_Count; }
  uint32_t capacity() const { return kCapacity; }
  bool hasStorage() const { return m_Entries != nullptr; }
  // Gives the storage back to the "Main" heap; later pushes fail. For the teardown and for tests.
  void releaseStorage();

private:
  VegetationStackEntry* m_Entries = nullptr;
  uint32_t m_Count = 0u;
};

class VegetationSystem
{
public:
  static void init();
  // Forgets the force entries; the counterpart of init at renderer shutdown.
  static void shutdown();
  // The per-frame vegetation work; empties the force entries at its end.
  static void update();
  // Updates the entry of that name and index, or appends {.., flags = a | b << 1}.
  static void setForceEntry(uint32_t p_NameHash, uint8_t p_Index, const glm::vec3& p_Position, float p_Radius,
                            float p_Force, bool p_FlagA, bool p_FlagB);
  static void releaseDrawCommands();
  static void rebuildDrawCommands();
  // While *p_Open: the window "[TSL] Vegetation System"; its close button clears *p_Open.
  static void drawUi(bool* p_Open);

  static inline Foundation::Vector<VegetationForceEntry> ms_ForceEntries;

  // The mesh set is read from folder + name + ".json", its voxel grid from folder + name + ".tslv";
  // init points the folder at "media/" below the working directory.
  static inline Foundation::String ms_MeshSetName = "default";
  static inline Foundation::String ms_MeshSetFolder;
  static Foundation::String getMeshSetPath();
  static Foundation::String getVoxelGridPath();

  // Squared LOD distances in centimetres, from the distances in metres the editor window shows.
  static constexpr float kLodDistanceStartMeters = 50.0f;
  static constexpr float kLodDistanceEndMeters = 60.0f;
  static inline float ms_LodDistanceStartSquared = (100.0f * kLodDistanceStartMeters) * (100.0f * kLodDistanceStartMeters);
  static inline float ms_LodDistanceEndSquared = (100.0f * kLodDistanceEndMeters) * (100.0f * kLodDistanceEndMeters);
  static inline float ms_LodDistanceSquaredRange = ms_LodDistanceEndSquared - ms_LodDistanceStartSquared;
  // Recomputes the three squares from distances in metres.
  static void setLodDistances(float p_StartMeters, float p_EndMeters);

  // The voxel grid: 5 x 3 x 5 cells of 1024 entries of 192 bytes.
  static constexpr uint32_t kGridCellsX = 5u;
  static constexpr uint32_t kGridCellsY = 3u;
  static constexpr uint32_t kGridCellsZ = 5u;
  static constexpr uint32_t kGridCellCount = kGridCellsX * kGridCellsY * kGridCellsZ;
  static constexpr uint32_t kGridEntryCount = kGridCellCount * 1024u;
  static constexpr uint32_t kGridByteSize = kGridEntryCount * 192u;

  static inline VegetationStack ms_Stack;
  // The voxel-grid cells that hold instances, by cell index.
  static inline Foundation::HashMap<uint32_t, uint32_t> ms_PopulatedCells;
};
} // namespace Tessel::Renderer
