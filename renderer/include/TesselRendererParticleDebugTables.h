#pragma once
// What the particle debug window lists: the rows of its emitter, force-field and vector-field
// tables, built from the live instances for one camera and culling bit, with the window's
// filters and sort choices. The window draws them; nothing else reads them.

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Tessel::ParticleSystem::DebugTables
{
enum class SortKey : uint8_t
{
  Name,
  PoolSize,
  Distance,
  BoundingSphere,
  AffectedEmitters,
  AffectedMotionFields,
};
struct SortChoice
{
  SortKey key;
  const char* label;
  bool descending;
};

// The window's state for the whole run, not saved: both filters start on, the emitters sorted
// by distance and the fields by the emitters they affect, nearest and fewest first.
extern bool ms_HideEffectsNotInRange;
extern bool ms_HideCulledEffects;
extern SortChoice ms_EmitterSort;
extern SortChoice ms_ForceFieldSort;
extern SortChoice ms_VectorFieldSort;

struct Row
{
  std::string name;
  std::string instanceName;
  uint32_t poolSize = 0u;
  float distance = 0.0f;
  float simulationDistance = 0.0f;
  float radius = 0.0f;
  uint32_t affectedEmitters = 0u;
  uint32_t affectedMotionFields = 0u;
  uint32_t visibilityMask = 0u;
};
struct EmitterRows
{
  std::vector<Row> rows;
  // Every live emitter instance whose simulation distance is beyond the camera, shown or not.
  uint32_t inRangeCount = 0u;
};

// The rows that pass the filters, in the active lists' order (not yet sorted).
EmitterRows emitterRows(const glm::vec3& p_Camera, uint32_t p_CullingBit);
std::vector<Row> forceFieldRows(const glm::vec3& p_Camera, uint32_t p_CullingBit);
std::vector<Row> vectorFieldRows(const glm::vec3& p_Camera, uint32_t p_CullingBit);

// A stable sort: rows with equal keys keep their order; names compare byte by byte.
void sortRows(std::vector<Row>& p_Rows, const SortChoice& p_Choice);

// 32 characters, "v" where the mask's bit is set (bit 0 first), "-" elsewhere.
std::string maskText(uint32_t p_Mask);
} // namespace Tessel::ParticleSystem::DebugTables
