#pragma once
// The vegetation's strands: every spawned instance is a strand of three nodes (the pinned root and
// the two nodes above it) in the window of cells around the camera. This holds the simulation
// settings, the strand records and the per-slot state of the window, and the strand simulation
// that thins strands with distance, counts them per mesh and moves the simulated ones under wind,
// gravity, cuts and forces with position-based constraints.

#include "TesselRendererFoundationContainers.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Tessel::Renderer::VegetationSystem
{
constexpr float kSimulationStepSeconds = 0.016f;
constexpr uint32_t kMaxSimulationStepsPerFrame = 2u;
constexpr uint32_t kNodesPerStrand = 3u;
constexpr int32_t kUnsetSlotCell = 0x7fffffff;
constexpr uint32_t kNoSlotTarget = 0xFFFFFFFFu;
// A strand that has not been counted in a simulation step yet has no place in the skinning data.
constexpr uint32_t kNoMeshSlot = 0xFFFFFFFFu;
// Half the diagonal of a cell's cube: 1750 x sqrt(3).
constexpr float kSlotBoundingRadius = 3031.0889f;

// The settings every update and simulation batch reads; the editor edits the labelled ones.
struct SimulationSettings
{
  float particleDistanceFactor = 1.0f;
  float localConstraintsFactorPositional = 0.01f;
  float localConstraintsFactorAngular = 0.1f;
  float integrationDamping = 0.06f;
  float stiffness = 0.4f;
  float gravity = 2.0f;
  float windForce = 1.25f;
  float interactionForce = 25.0f;
  float cutChance = 0.5f;
  float windNoiseIntensity = 1.0f;
  float globalDensityFactor = 1.0f;
  float windDirectionNoiseFrequency = 0.1f;
  float windGustNoiseFrequency = 0.05f;
  float windWaveSpeed = 4.0f;
  float stiffnessVariation = 0.75f;
  // Metres.
  float lodDistanceStart = 50.0f;
  float lodDistanceEnd = 60.0f;
  // Radians, 30 degrees.
  float angularLimit = 0.5235988f;
  float windWaveMin = 0.5f;
  float windWaveMax = 1.0f;

  // Squared world units (100 per metre), derived from the two distances above by
  // updateDerivedSettings and the editor; they hold the defaults' values from the start, so that
  // nothing reads zero before the first derivation.
  float lodDistanceStartSq = (100.0f * lodDistanceStart) * (100.0f * lodDistanceStart);
  float lodDistanceEndSq = (100.0f * lodDistanceEnd) * (100.0f * lodDistanceEnd);
  float lodDistanceRangeSq = lodDistanceEndSq - lodDistanceStartSq;
  uint32_t maxStrandCount = 0u;
  uint32_t skinningBytesPerFrame = 0u;
};
inline SimulationSettings simulationSettings;
// The squared LOD distances and the strand and skinning capacities from the settings and the grid
// size. At start-up and whenever the editor shows the settings.
void updateDerivedSettings();

namespace StrandFlags
{
enum Enum : uint8_t
{
  kRigid = 1u << 0,
  kCut = 1u << 1,
  kTinted = 1u << 2,
  kHidden = 1u << 3,
};
} // namespace StrandFlags

struct StrandNode
{
  glm::vec3 position = glm::vec3(0.0f);
  // 0 pins the node (the root), 1 lets it move.
  float invMass = 0.0f;
  glm::vec3 previousPosition = glm::vec3(0.0f);
  // Bit 0: the node was cut.
  uint8_t flags = 0u;
};

struct StrandInstance
{
  uint8_t flags = 0u;
  // The voxel normal x 127.
  int8_t restDirection[3] = {};
  // World units.
  uint16_t segmentLength = 0u;
  // The yaw angle is yaw x 2 pi / 255.
  uint8_t yaw = 0u;
  uint8_t meshIndex = 0u;
  // Scale = byte x 10 / 255.
  uint8_t scaleX = 0u;
  uint8_t scaleY = 0u;
  uint8_t scaleZ = 0u;
  uint8_t tint[3] = {};
  uint8_t random = 0u;
  // Index among the visible instances of its mesh this frame.
  uint32_t meshSlot = kNoMeshSlot;
};

// ---- The window of cells around the camera ---------------------------------------------------
inline Foundation::Vector<uint32_t> gridSlotTargets;
inline Foundation::Vector<uint32_t> gridSlotStrandCounts;
inline Foundation::Vector<glm::vec4> gridSlotBounds;
inline Foundation::Vector<bool> gridSlotVisible;
inline uint32_t visibleSlotCount = 0u;

// Slot s owns instances s x 1024 .. s x 1024 + 1023 and their three nodes each; from the main heap.
inline StrandNode* strandNodes = nullptr;
inline StrandInstance* strandInstances = nullptr;
// Per mesh: the strands counted this step (atomically, only the low 32 bits are read) and their
// exclusive prefix sums, which place each mesh's instances contiguously in the skinning data.
inline Foundation::Vector<uint64_t> meshStrandCounts;
inline Foundation::Vector<uint32_t> meshStrandOffsets;
// Seconds not yet simulated; below one step after every update.
inline float simulationTimeAccumulator = 0.0f;

// The offset of window position p_Position from the camera cell, for a window of p_GridSize cells.
glm::ivec3 windowOffset(uint32_t p_Position, const glm::uvec3& p_GridSize);

// ---- Strand simulation --------------------------------------------------------------------------
// Value noise over single-precision floats.
float noise3(const glm::vec3& p_Position);

// The wind of one batch, from time alone.
struct WindState
{
  glm::vec3 direction = glm::vec3(0.0f);
  float gust = 0.0f;
  float phase = 0.0f;
};
WindState computeWind(float p_TotalTime);

// What the update hands a simulation batch of one slot.
struct StrandBatch
{
  uint32_t stepCount = 0u;
  StrandNode* nodes = nullptr;
  StrandInstance* instances = nullptr;
  glm::vec3 cameraPosition = glm::vec3(0.0f);
};

// Simulates instances [p_Range.x, p_Range.y) of the batch's slot for its step count, reading the
// frame's scaled time, counter and time scale. Many batches of one slot run at once.
void simulateStrands(const StrandBatch& p_Batch, const glm::uvec2& p_Range);
// The share of strands kept at squared distance p_DistanceSq from the camera.
float computeLodKeep(float p_DistanceSq);
} // namespace Tessel::Renderer::VegetationSystem
