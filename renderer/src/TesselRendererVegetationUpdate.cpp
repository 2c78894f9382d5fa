// The vegetation's per-frame update: the window of cells around the active camera, the strands
// spawned from the voxels of cells entering it, culling per cell, the simulation and skinning
// batches on the system scheduler, and the delivery of the events they raised.

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationRandom.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemory.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererTaskScheduler.h"
#include "TesselRendererVegetationEvents.h"
#include "TesselRendererVegetationSimulation.h"
#include "TesselRendererVegetationSkinning.h"
#include "TesselRendererVegetationSystem.h"
#include "TesselRendererVegetationUpdate.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessel::Renderer::VegetationSystem
{
namespace
{
constexpr uint32_t kVegetationProfileColor = 0x80ff00ffu;
// Set after a failed allocation as well, so update() does not try again every frame. Only
// releaseStrandStorage() clears it.
bool g_StrandStorageAllocated = false;

// Scrambles the bits of a cell key or of a packed voxel position for the placement seed; unsigned
// wraparound is part of the mix. Placement depends on nothing but these values, so altering a
// shift or constant here changes which voxels grow a strand everywhere.
uint32_t placementMix(uint32_t p_Value)
{
  const uint32_t a = p_Value ^ (p_Value >> 4u);
  const uint32_t b = (a << 5u) + (a ^ 0xdeadbeefu);
  return b ^ (b >> 11u);
}

// One step of a pseudo-random sequence: feeding the result back in gives the next draw. Zero maps
// to zero.
uint32_t placementXorshift(uint32_t p_Value)
{
  p_Value ^= p_Value << 13u;
  p_Value ^= p_Value >> 17u;
  p_Value ^= p_Value << 15u;
  return p_Value;
}

// Runs the batches of one slot on the system scheduler, or here when it is not running.
void runSlotTask(Tasks::LambdaUserTask& p_Task, uint32_t p_Count)
{
  if (p_Count == 0u)
    return;
  Tasks::Scheduler* scheduler = System::ms_SystemScheduler;
  const bool running = scheduler != nullptr && scheduler->isRunning();
  // The calling thread is counted along with the workers.
  const uint32_t threads = (running ? scheduler->getWorkerCount() : 0u) + 1u;
  p_Task.m_SetSize = p_Count;
  p_Task.m_PartitionsPerThread = 4u;
  // Rounded up so the batches cover the whole set in about four parts per thread. With 100
  // strands, three workers and the caller there are 16 parts, and (100 + 15) / 16 gives at least 7
  // strands each.
  p_Task.m_MinRange = (p_Count + threads * 4u - 1u) / (threads * 4u);
  if (!running)
  {
    // The whole set as one range, with the end in the upper half and a start of zero in the lower.
    p_Task.execute(uint64_t(p_Count) << 32u, 0u, 0u);
    return;
  }
  scheduler->enqueueTask(p_Task);
  // The task and its batch live on the caller's stack, so this must not return before the work is
  // done. It also means slots are handled one after another, and only the strands within a slot
  // run in parallel.
  scheduler->waitForTask(p_Task);
}

// The slots the frame simulates and skins; reserved with the slots, so culling allocates nothing.
Foundation::Vector<uint32_t> g_VisibleSlots;

glm::uvec2 rangeOf(uint64_t p_Range)
{
  return glm::uvec2(Tasks::getRangeStart(p_Range), Tasks::getRangeEnd(p_Range));
}

} // namespace

// Discards all strands and builds the storage for the current settings, which must have been
// derived beforehand. The new memory is not initialised: within a slot, only entries below its
// strand count hold valid data. Returns whether storage is available.
bool allocateStrandStorage()
{
  const uint32_t strands = simulationSettings.maxStrandCount;
  if (strandNodes != nullptr)
    Memory::free<Memory::MainAllocator>(strandNodes);
  if (strandInstances != nullptr)
    Memory::free<Memory::MainAllocator>(strandInstances);
  // A failed allocation has been reported by the heap.
  strandNodes = static_cast<StrandNode*>(Memory::allocate<Memory::MainAllocator>(strands * kNodesPerStrand * sizeof(StrandNode)));
  strandInstances = static_cast<StrandInstance*>(Memory::allocate<Memory::MainAllocator>(strands * sizeof(StrandInstance)));
  // Both arrays or neither: the rest of the code relies on a single null state that switches
  // spawning and simulation off.
  if (strandNodes == nullptr || strandInstances == nullptr)
  {
    if (strandNodes != nullptr)
      Memory::free<Memory::MainAllocator>(strandNodes);
    if (strandInstances != nullptr)
      Memory::free<Memory::MainAllocator>(strandInstances);
    strandNodes = nullptr;
    strandInstances = nullptr;
  }
  gridSlotCells.assign(gridSlotCount, glm::ivec3(kUnsetSlotCell));
  gridSlotTargets.assign(gridSlotCount, kNoSlotTarget);
  gridSlotStrandCounts.assign(gridSlotCount, 0u);
  gridSlotBounds.assign(gridSlotCount, glm::vec4(0.0f));
  gridSlotVisible.assign(gridSlotCount, false);
  g_VisibleSlots.clear();
  g_VisibleSlots.reserve(gridSlotCount);
  // Every slot starts without a cell and dirty, so the next remapWindow() and spawnSlot() fill the
  // whole window.
  slotDirty.assign(gridSlotCount, true);
  initEventStack();
  g_StrandStorageAllocated = true;
  return strandNodes != nullptr;
}

// Moves the window with the camera while leaving strands in place. Slots whose cell is still
// inside keep it, and only those that fell out are given the newly uncovered cells. A slot's index
// thus says nothing about its position in the window; gridSlotTargets holds that.
void remapWindow(const glm::ivec3& p_CameraCell)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Vegetation: Update Grid", kVegetationProfileColor);
  static const Foundation::Name kTimingName("Vegetation: Update Grid");
  Statistics::ScopedCpuTiming timing(kTimingName);
  // One byte per window position, set when a slot already holds that cell. Positions not marked
  // below count as open, so the bytes have to start at zero.
  Memory::FrameVector taken;
  Memory::FrameVector freeSlots;
  // Without scratch memory the window stays where the last update left it.
  if (!taken.resize(gridSlotCount) || !freeSlots.resize(gridSlotCount * uint32_t(sizeof(uint32_t))))
    return;
  for (uint32_t slot = 0u; slot < gridSlotCount; ++slot)
  {
    gridSlotTargets[slot] = kNoSlotTarget;
    for (uint32_t k = 0u; k < gridSlotCount; ++k)
    {
      if (gridSlotCells[slot] == p_CameraCell + windowOffset(k, gridSize))
      {
        gridSlotTargets[slot] = k;
        taken.data()[k] = 1u;
        break;
      }
    }
  }
  uint32_t* freeList = reinterpret_cast<uint32_t*>(freeSlots.data());
  uint32_t freeCount = 0u;
  for (uint32_t slot = 0u; slot < gridSlotCount; ++slot)
    if (gridSlotTargets[slot] == kNoSlotTarget)
      freeList[freeCount++] = slot;
  // Each open position takes a slot from the end of the free list. The slot's old strands belong
  // to another cell, so it is marked for respawning.
  for (uint32_t k = 0u; k < gridSlotCount && freeCount > 0u; ++k)
  {
    if (taken.data()[k] != 0u)
      continue;
    const uint32_t slot = freeList[--freeCount];
    gridSlotTargets[slot] = k;
    slotDirty[slot] = true;
  }
  for (uint32_t slot = 0u; slot < gridSlotCount; ++slot)
  {
    // Slots that kept their cell and are clean already have the right cell and bounds. One that
    // kept its cell but was marked dirty gets the same values again.
    if (!slotDirty[slot] || gridSlotTargets[slot] == kNoSlotTarget)
      continue;
    const glm::ivec3 cell = p_CameraCell + windowOffset(gridSlotTargets[slot], gridSize);
    gridSlotCells[slot] = cell;
    // The cell index times the cell size is the cell's centre, matching the rounding in
    // computeCellIndex().
    gridSlotBounds[slot] = glm::vec4(glm::vec3(cell) * kCellSize, kSlotBoundingRadius);
  }
}

// Decides whether a voxel grows a strand and, if so, fills its instance and nodes. Nothing is
// written when it returns false, which lets spawnSlot() offer the same place to the next voxel.
bool spawnVoxel(const Voxel& p_Voxel, uint32_t p_CellKey, const glm::ivec3& p_Cell, StrandInstance& p_Instance,
                StrandNode* p_Nodes)
{
  const SimulationSettings& settings = simulationSettings;
  if (p_Voxel.meshIndex >= meshes.size() || !meshes[p_Voxel.meshIndex].mesh.isValid())
    return false;
  // The seed is built from the cell and the voxel's local position alone. A cell that leaves the
  // window and comes back therefore gets the same strands with the same yaw, and plants do not
  // jump.
  const uint64_t seed0 = (uint64_t(placementMix(p_CellKey)) + 0xc6a4a7935bd1f41full) ^ 0x2aull;
  const uint32_t packed = uint32_t(uint8_t(p_Voxel.localPosition[0])) | uint32_t(uint8_t(p_Voxel.localPosition[1])) << 8u |
                          uint32_t(uint8_t(p_Voxel.localPosition[2])) << 16u;
  const uint64_t seed = seed0 ^ (uint64_t(placementMix(packed)) + (seed0 << 6u) + (seed0 >> 2u) + 0xc6a4a7935bd1e995ull);
  const uint32_t x = placementXorshift(uint32_t(seed));
  // The factor is 2 to the power of -32, which brings the draw into the range from 0 to 1.
  const float r1 = float(x) * 2.3283064e-10f;
  // Keeps a share of voxels equal to the density times the global factor. A density byte of 128 at
  // factor 1 gives a threshold of about 0.498, so roughly half pass; a density of 0 needs a draw
  // above 1 and never passes. Written as a negated comparison so that a NaN factor rejects as
  // well.
  if (!(r1 > 1.0f - float(p_Voxel.density) / 255.0f * settings.globalDensityFactor))
    return false;
  const uint32_t x2 = placementXorshift(x);
  // Continues from the first draw, and the cap keeps the byte between 0 and 254.
  const uint8_t yaw = uint8_t(std::min(double(x2) * 255.0 * 2.3283064365386963e-10, 254.0));

  glm::vec3 n;
  for (int32_t axis = 0; axis < 3; ++axis)
    n[axis] = std::clamp(float(p_Voxel.normal[axis]) / 127.0f, -1.0f, 1.0f);
  // The root is the cell centre plus the voxel offset, pushed along the normal by the displacement
  // and moved back half a voxel on each axis. In cell 0, a local coordinate of 3 with no
  // displacement lands at 2.5 voxels.
  glm::vec3 base;
  for (int32_t axis = 0; axis < 3; ++axis)
    base[axis] = float(p_Cell[axis]) * kCellSize + float(p_Voxel.localPosition[axis]) * kVoxelSize +
                 float(p_Voxel.displacement) * n[axis] - kHalfVoxelSize;
  const float height = p_Voxel.meshIndex < meshHeights.size() ? meshHeights[p_Voxel.meshIndex] : 0.0f;
  // Distance between neighbouring nodes, with the scale byte decoded as in decodeVoxel(). Height
  // 100, factor 1 and a scale byte of 51 give 100 * 0.5 * 2 = 100. A mesh without a recorded
  // height gives 0, and all nodes coincide.
  const float length = height * 0.5f * settings.particleDistanceFactor * float(p_Voxel.scaleY) * 10.0f / 255.0f;
  for (uint32_t i = 0u; i < kNodesPerStrand; ++i)
  {
    StrandNode& node = p_Nodes[i];
    node.position = base + float(i) * length * n;
    // Equal positions mean no movement since the last step, so the strand starts at rest.
    node.previousPosition = node.position;
    // Zero inverse mass pins the root to the ground; the other nodes are free to move.
    node.invMass = i == 0u ? 0.0f : 1.0f;
    node.flags = 0u;
  }
  p_Instance.flags = (meshes[p_Voxel.meshIndex].flags & kMeshFlagSimulated) != 0u ? 0u : uint8_t(StrandFlags::kRigid);
  // Keeps the direction in the symmetric range of -127 to 127.
  for (int32_t axis = 0; axis < 3; ++axis)
    p_Instance.restDirection[axis] = p_Voxel.normal[axis] == -128 ? int8_t(-127) : p_Voxel.normal[axis];
  // Rounded up and saturated to fit 16 bits: 12.3 is stored as 13, while the nodes above were
  // placed with the exact length.
  p_Instance.segmentLength = uint16_t(std::clamp(std::ceil(length), 0.0f, 65535.0f));
  p_Instance.yaw = yaw;
  p_Instance.meshIndex = p_Voxel.meshIndex;
  p_Instance.scaleX = p_Voxel.scaleX;
  p_Instance.scaleY = p_Voxel.scaleY;
  p_Instance.scaleZ = p_Voxel.scaleZ;
  std::memcpy(p_Instance.tint, p_Voxel.tint, sizeof(p_Instance.tint));
  // Drawn from the shared generator and not from the seed, so unlike the yaw this value can differ
  // each time the slot respawns.
  p_Instance.random = uint8_t(std::round(Foundation::RendererRandom::nextFloat(0.0f, 1.0f) * 255.0f));
  p_Instance.meshSlot = kNoMeshSlot;
  return true;
}

void spawnSlot(uint32_t p_Slot)
{
  // Count and dirty flag are reset before any early return, so a cell without voxels ends up empty
  // and is not retried every frame. Whoever changes the voxels of a cell later has to mark its
  // slot again.
  gridSlotStrandCounts[p_Slot] = 0u;
  slotDirty[p_Slot] = false;
  if (strandNodes == nullptr || strandInstances == nullptr || !Settings::ms_VegetationEnabled)
    return;
  const glm::ivec3 cell = gridSlotCells[p_Slot];
  const uint32_t cellKey = computeCellKey(cell);
  const auto found = voxelGrid.find(cellKey);
  if (found == voxelGrid.end())
    return;
  uint32_t& count = gridSlotStrandCounts[p_Slot];
  // Each slot owns a fixed range of kMaxStrandsPerSlot strands, so respawning one cannot disturb
  // another.
  const size_t first = size_t(p_Slot) * kMaxStrandsPerSlot;
  for (const Voxel& voxel : found->second.voxels)
  {
    // Voxels beyond the limit are dropped in the order in which the cell stores them.
    if (count >= kMaxStrandsPerSlot)
      break;
    // The count advances only for accepted voxels, which keeps the strands packed at the front of
    // the range. The batches in update() depend on that, as they run from 0 to the count.
    if (spawnVoxel(voxel, cellKey, cell, strandInstances[first + count], strandNodes + (first + count) * kNodesPerStrand))
      ++count;
  }
}

uint32_t computeSimulationSteps(float p_DeltaTimeSeconds)
{
  simulationTimeAccumulator += p_DeltaTimeSeconds;
  uint32_t steps = 0u;
  // Turns frame time into fixed steps and carries the remainder over: a frame of 2.5 steps gives 2
  // and leaves half a step for the next one.
  while (simulationTimeAccumulator > kSimulationStepSeconds)
  {
    simulationTimeAccumulator -= kSimulationStepSeconds;
    ++steps;
  }
  // Steps above the limit have already been taken out of the accumulator, so after a long stall
  // the simulation loses that time instead of trying to catch up.
  return std::min(steps, kMaxSimulationStepsPerFrame);
}

void cullSlots(const float (&p_Planes)[24], Foundation::Vector<uint32_t>& p_VisibleSlots)
{
  p_VisibleSlots.clear();
  for (uint32_t slot = 0u; slot < gridSlotCount; ++slot)
  {
    bool visible = gridSlotStrandCounts[slot] > 0u;
    const glm::vec4 sphere = gridSlotBounds[slot];
    for (uint32_t plane = 0u; visible && plane < 6u; ++plane)
    {
      // The first 18 floats are the six plane normals, the last 6 their distances. A slot is
      // dropped only if its sphere lies wholly behind one plane; a sphere that touches the plane
      // stays visible.
      const glm::vec3 normal(p_Planes[plane * 3u], p_Planes[plane * 3u + 1u], p_Planes[plane * 3u + 2u]);
      if (glm::dot(normal, glm::vec3(sphere)) + p_Planes[18u + plane] < -sphere.w)
        visible = false;
    }
    gridSlotVisible[slot] = visible;
    if (visible)
      p_VisibleSlots.push_back(slot);
  }
  visibleSlotCount = uint32_t(p_VisibleSlots.size());
}

void update(float p_DeltaTimeSeconds)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Vegetation: Simulate", kVegetationProfileColor);
  static const Foundation::Name kTimingName("Vegetation: Simulate");
  Statistics::ScopedCpuTiming timing(kTimingName);
  Memory::FrameScope scratchScope;

  static const Foundation::Name kActiveCameraName("ActiveCamera");
  const Resources::Ref cameraRef = Resources::Camera::findByName(kActiveCameraName);
  glm::vec3 cameraPosition(0.0f);
  // Without a live camera or frustum the planes stay zero. That rejects no slot, since 0 is not
  // below the negative radius, and the window settles around the origin.
  float planes[24] = {};
  if (Resources::Camera::isAlive(cameraRef))
  {
    cameraPosition = SOA_RES(Resources::Camera, descPosition, cameraRef);
    const Resources::Ref frustumRef = SOA_RES(Resources::Camera, frustumRef, cameraRef);
    if (Resources::Frustum::isAlive(frustumRef))
      std::memcpy(planes, SOA_RES(Resources::Frustum, planes, frustumRef).values, sizeof(planes));
  }

  // Counted before the early returns, so time does not pile up while the vegetation is switched
  // off and then burst into steps.
  const uint32_t steps = computeSimulationSteps(p_DeltaTimeSeconds);
  if (!g_StrandStorageAllocated)
  {
    updateDerivedSettings();
    allocateStrandStorage();
  }
  // Without strand storage nothing is spawned, simulated or skinned.
  if (strandNodes == nullptr || strandInstances == nullptr)
  {
    cutEntries.clear();
    forceEntries.clear();
    fireEvents();
    return;
  }
  if (slotDirty.size() < gridSlotCount)
    slotDirty.resize(gridSlotCount, true);
  // Switched off, the window holds no strands; every slot respawns once it is switched on again.
  if (!Settings::ms_VegetationEnabled)
  {
    std::fill(gridSlotStrandCounts.begin(), gridSlotStrandCounts.end(), 0u);
    std::fill(slotDirty.begin(), slotDirty.end(), true);
    std::fill(meshStrandCounts.begin(), meshStrandCounts.end(), 0u);
    visibleSlotCount = 0u;
    cutEntries.clear();
    forceEntries.clear();
    fireEvents();
    return;
  }

  // Remapping comes first because spawnSlot() reads the cell assigned here, and culling comes
  // after spawning because slots without strands are never visible.
  remapWindow(computeCellIndex(cameraPosition));
  for (uint32_t slot = 0u; slot < gridSlotCount; ++slot)
    if (slotDirty[slot])
      spawnSlot(slot);

  Foundation::Vector<uint32_t>& visibleSlots = g_VisibleSlots;
  cullSlots(planes, visibleSlots);

  // Without a step this frame, the counts of the last frame that had one are kept. The resize then
  // only gives meshes added since a zero.
  if (steps > 0u)
    std::fill(meshStrandCounts.begin(), meshStrandCounts.end(), 0u);
  meshStrandCounts.resize(meshes.size(), 0u);

  for (const uint32_t slot : visibleSlots)
  {
    StrandBatch batch;
    batch.stepCount = steps;
    batch.nodes = strandNodes + size_t(slot) * kMaxStrandsPerSlot * kNodesPerStrand;
    batch.instances = strandInstances + size_t(slot) * kMaxStrandsPerSlot;
    batch.cameraPosition = cameraPosition;
    // By reference: the batch outlives the wait, and a capture this small stays inside the task.
    Tasks::LambdaUserTask task([&batch](uint64_t p_Range, uint32_t, uint32_t) { simulateStrands(batch, rangeOf(p_Range)); });
    runSlotTask(task, gridSlotStrandCounts[slot]);
  }

  // Running sum of the counts, taken once all simulation batches have been waited for: counts of
  // 3, 0 and 5 give offsets of 0, 3 and 3.
  meshStrandOffsets.resize(meshStrandCounts.size());
  uint32_t offset = 0u;
  for (size_t mesh = 0u; mesh < meshStrandCounts.size(); ++mesh)
  {
    meshStrandOffsets[mesh] = offset;
    offset += uint32_t(meshStrandCounts[mesh]);
  }

  uint8_t* mapped = skinningBuffer.isValid() ? static_cast<uint8_t*>(Resources::Buffer::getMappedMemory(skinningBuffer)) : nullptr;
  if (mapped != nullptr)
  {
    SkinningBatch batch;
    // Even and odd frame indices write to separate regions of the mapped buffer; index 3 uses the
    // second.
    batch.destination = mapped + size_t(System::ms_FrameBufferIndex & 1u) * simulationSettings.skinningBytesPerFrame;
    for (const uint32_t slot : visibleSlots)
    {
      batch.nodes = strandNodes + size_t(slot) * kMaxStrandsPerSlot * kNodesPerStrand;
      batch.instances = strandInstances + size_t(slot) * kMaxStrandsPerSlot;
      Tasks::LambdaUserTask task([&batch](uint64_t p_Range, uint32_t, uint32_t) { writeStrandSkinning(batch, rangeOf(p_Range)); });
      runSlotTask(task, gridSlotStrandCounts[slot]);
    }
  }

  // Emptied before the events fire, so a cut or force added by a handler waits for the next update
  // instead of being wiped here.
  cutEntries.clear();
  forceEntries.clear();
  fireEvents();
}

// Frees the strands and clears the flag, so a later update() allocates anew. Must not run while an
// update is in progress, since its batches point straight into these arrays.
void releaseStrandStorage()
{
  if (strandNodes != nullptr)
    Memory::free<Memory::MainAllocator>(strandNodes);
  if (strandInstances != nullptr)
    Memory::free<Memory::MainAllocator>(strandInstances);
  strandNodes = nullptr;
  strandInstances = nullptr;
  g_StrandStorageAllocated = false;
  simulationTimeAccumulator = 0.0f;
  meshStrandCounts.clear();
  meshStrandOffsets.clear();
}
} // namespace Tessel::Renderer::VegetationSystem
