// The vegetation's strands without a GPU: spawning from the voxels of dirty slots, the window that
// follows the camera, the fixed simulation steps, cuts that reach a listener and the history,
// forces that bend strands away, the skinning bytes of one strand, the draw list with exhausted
// uniform memory, and the event delivery with its listener and capacity rules.

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererFoundationRandom.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVegetationEvents.h"
#include "TesselRendererVegetationSimulation.h"
#include "TesselRendererVegetationSkinning.h"
#include "TesselRendererVegetationSystem.h"
#include "TesselRendererVegetationUpdate.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
namespace Vegetation = Tessel::Renderer::VegetationSystem;
using Foundation::Name;
using Testing::LogCapture;

namespace
{
// Drives the vegetation's CPU side through its global state and compares strands, bytes and events
// with hand-computed values. Each strand test starts from a fixture that resets this shared state
// to one mesh. Most then put voxels into a cell, spawn them into slot 0, queue cutters or forces,
// run simulation steps and read the node and instance arrays directly. Events raised on the way
// wait until fireEvents delivers them, so its position in a test decides what merges and what a
// listener has seen. The skinning and draw list tests set the slots, counts and offsets they need
// by hand.
constexpr float kVegetationTestHeight = 100.0f;

// A handle that the mesh table counts as resolved; no Mesh pool is needed for the CPU side.
Resources::Ref vegetationTestMeshRef(uint32_t p_Id)
{
  Resources::Ref ref;
  ref.d.id = p_Id;
  ref.d.generationId = 0u;
  ref.d.typeId = uint16_t(Resources::ResourceType::kMesh);
  return ref;
}

// Builds a full-density voxel whose normal points straight up: 127 is the largest signed byte and
// stands for 1. Scale byte 26 gives 26 / 255 x 10, about 1.02. The vertical local position is not
// set here; the spawn test's expected height of -17.5 relies on it being 0.
Vegetation::Voxel uprightVoxel(int8_t p_X, int8_t p_Z, uint8_t p_Mesh = 0u, uint8_t p_Density = 255u)
{
  Vegetation::Voxel voxel;
  voxel.density = p_Density;
  voxel.normal[1] = 127;
  voxel.localPosition[0] = p_X;
  voxel.localPosition[2] = p_Z;
  voxel.scaleX = 26u;
  voxel.scaleY = 26u;
  voxel.scaleZ = 26u;
  voxel.meshIndex = p_Mesh;
  voxel.tint[0] = voxel.tint[1] = voxel.tint[2] = 255u;
  return voxel;
}

// A copy of the event fields that the tests compare, kept by value so that it can be checked after
// the delivery is over.
struct DeliveredEvent
{
  uint32_t eventName;
  uint32_t source;
  uint8_t type;
  glm::vec3 position;
};

// Listener that appends to the vector passed as user data. That vector has to live as long as
// events for the listener's key can still be delivered.
void recordEvent(const Vegetation::VegetationEventArgs* p_Args, void* p_UserData)
{
  static_cast<std::vector<DeliveredEvent>*>(p_UserData)->push_back(
      {p_Args->eventName, p_Args->source, p_Args->type, p_Args->position});
}

// The vegetation state with one simulated mesh (cut events "BladeCut", force events "BladePush")
// and the strand storage; everything is put back to its defaults afterwards.
class VegetationStrandTest : public ::testing::Test
{
protected:
  // The vegetation state is global to the process, so it is rebuilt here for each test instead of
  // relying on what the previous one left.
  void SetUp() override
  {
    Foundation::NameTable::init();
    // The frame allocator outlives a single test, so only the first test that finds no memory sets
    // it up.
    if (Memory::Internal::g_FrameAllocatorMemory == nullptr)
      Memory::initFrameAllocator();
    Foundation::RendererRandom::seed(12345u);
    Vegetation::simulationSettings = Vegetation::SimulationSettings();
    // The simulation reads values derived from the settings, such as the squared LOD distances, so
    // these must be recomputed after each change to the settings they come from.
    Vegetation::updateDerivedSettings();
    // The mesh, height, cut event and force event arrays are parallel: a voxel's meshIndex selects
    // the same entry in all four. A test that adds a mesh has to extend each of them.
    Vegetation::meshes.assign(1u, Vegetation::VegetationMesh{vegetationTestMeshRef(0u), Vegetation::kNoCutMesh,
                                                             Vegetation::kMeshFlagSimulated, 0u});
    Vegetation::meshHeights.assign(1u, kVegetationTestHeight);
    Vegetation::meshCutEvents.assign(1u, Vegetation::MeshEvent{Name("BladeCut").m_Hash, 3u});
    Vegetation::meshForceEvents.assign(1u, Vegetation::MeshEvent{Name("BladePush").m_Hash, 5u});
    Vegetation::voxelGrid.clear();
    Vegetation::cutEntries.clear();
    Vegetation::forceEntries.clear();
    Vegetation::eventListeners.clear();
    Vegetation::eventHistory.clear();
    ASSERT_TRUE(Vegetation::allocateStrandStorage());
    // The system clock is shared with the rest of the process, so its values are saved here,
    // replaced by fixed ones and put back in TearDown.
    m_SavedTimeScale = System::ms_TimeScale;
    m_SavedScaledTime = System::ms_ScaledTime;
    System::ms_TimeScale = 1.0f;
    System::ms_ScaledTime = 0.0f;
  }

  void TearDown() override
  {
    // Drains events that a test left pending, before the listeners and the history are cleared, so
    // none reaches the next test. The locals of the test body are already gone at this point, so a
    // test that registers a listener on a local vector has to fire its own events before it ends.
    Vegetation::fireEvents();
    Vegetation::releaseStrandStorage();
    Vegetation::meshes.clear();
    Vegetation::meshHeights.clear();
    Vegetation::meshCutEvents.clear();
    Vegetation::meshForceEvents.clear();
    Vegetation::voxelGrid.clear();
    Vegetation::cutEntries.clear();
    Vegetation::forceEntries.clear();
    Vegetation::eventListeners.clear();
    Vegetation::eventHistory.clear();
    Vegetation::simulationSettings = Vegetation::SimulationSettings();
    Vegetation::updateDerivedSettings();
    System::ms_TimeScale = m_SavedTimeScale;
    System::ms_ScaledTime = m_SavedScaledTime;
  }

  static void addVoxels(const glm::ivec3& p_Cell, const std::vector<Vegetation::Voxel>& p_Voxels)
  {
    // The subscript creates the cell on first use and finds it again later, so repeated calls for
    // one cell append to its voxels. The spawn test uses this to add a voxel to a cell that has
    // already been spawned.
    Vegetation::VoxelCell& cell = Vegetation::voxelGrid[Vegetation::computeCellKey(p_Cell)];
    cell.coordinates = p_Cell;
    for (const Vegetation::Voxel& voxel : p_Voxels)
      cell.voxels.push_back(voxel);
  }

  // Slot 0 shows p_Cell and is respawned.
  static uint32_t spawnInSlot0(const glm::ivec3& p_Cell)
  {
    // Sets the slot's cell directly instead of through remapWindow, so a test can choose any cell.
    // With slot 0 the strands start at index 0 of strandInstances and their nodes at index 0 of
    // strandNodes, which is why the tests can index both arrays from zero.
    Vegetation::gridSlotCells[0] = p_Cell;
    Vegetation::slotDirty[0] = true;
    Vegetation::spawnSlot(0u);
    return Vegetation::gridSlotStrandCounts[0];
  }

  // The camera sits 200 units above the origin, close to the strands of cell 0, so distance does
  // not thin them. A test of thinning has to move the camera itself.
  static Vegetation::StrandBatch slot0Batch(uint32_t p_Steps)
  {
    Vegetation::StrandBatch batch;
    batch.stepCount = p_Steps;
    batch.nodes = Vegetation::strandNodes;
    batch.instances = Vegetation::strandInstances;
    batch.cameraPosition = glm::vec3(0.0f, 200.0f, 0.0f);
    return batch;
  }

  static void simulateSlot0(uint32_t p_Steps)
  {
    // simulateStrands counts visible strands into one counter per mesh, so the array needs an
    // entry for every mesh, including added cut variants, and has to start from zero before each
    // run.
    Vegetation::meshStrandCounts.assign(Vegetation::meshes.size(), 0u);
    Vegetation::simulateStrands(slot0Batch(p_Steps), glm::uvec2(0u, Vegetation::gridSlotStrandCounts[0]));
  }

  // Removes the two influences that act without a force entry, so that any movement left comes
  // from the strand itself or from a force the test adds. SetUp restores the settings for the next
  // test.
  static void calmAir()
  {
    Vegetation::simulationSettings.windForce = 0.0f;
    Vegetation::simulationSettings.gravity = 0.0f;
  }

  LogCapture m_Log;
  // Initial values for the case that the storage assertion ends SetUp before the clock is saved:
  // TearDown still runs then and writes these back.
  float m_SavedTimeScale = 1.0f;
  float m_SavedScaledTime = 0.0f;
};
} // namespace

// ---- Spawning ------------------------------------------------------------------------------------

TEST_F(VegetationStrandTest, DirtySlotsSpawnTheirCellsVoxelsAndCleanSlotsKeepTheirStrands)
{
  const glm::ivec3 cell(1, 0, -1);
  // Two voxels can spawn and two cannot: mesh index 7 has no entry in the one-mesh table, and the
  // last one has density 0.
  addVoxels(cell, {uprightVoxel(0, 0), uprightVoxel(3, -4), uprightVoxel(5, 5, 7u), uprightVoxel(6, 6, 0u, 0u)});
  ASSERT_EQ(spawnInSlot0(cell), 2u) << "an unknown mesh index and density 0 spawn nothing";
  EXPECT_FALSE(Vegetation::slotDirty[0]);

  // Node 0 at the voxel's centre minus half a voxel, nodes 1 and 2 up the normal by the segment
  // length: half the mesh height times the height scale (26 / 255 x 10).
  const Vegetation::StrandNode* nodes = Vegetation::strandNodes;
  // 100 x 0.5 x 26 x 10 / 255 is about 50.98. The instance stores this rounded up, as 51, while
  // the nodes keep the exact spacing, so the tip stands about 101.96 above the base.
  const float segment = kVegetationTestHeight * 0.5f * 26.0f * 10.0f / 255.0f;
  // A cell is 3500 units wide and a voxel 35, so cell (1, 0, -1) starts from 3500, 0 and -3500,
  // and half a voxel, 17.5, is taken off on each axis.
  const glm::vec3 base(3500.0f - 17.5f, -17.5f, -3500.0f - 17.5f);
  EXPECT_NEAR(nodes[0].position.x, base.x, 1e-3f);
  EXPECT_NEAR(nodes[0].position.y, base.y, 1e-3f);
  EXPECT_NEAR(nodes[0].position.z, base.z, 1e-3f);
  EXPECT_NEAR(nodes[2].position.y, base.y + 2.0f * segment, 1e-3f);
  // An inverse mass of 0 marks the root as immovable; the force test checks that it stays in
  // place.
  EXPECT_EQ(nodes[0].invMass, 0.0f);
  EXPECT_EQ(nodes[1].invMass, 1.0f);
  const Vegetation::StrandInstance& first = Vegetation::strandInstances[0];
  EXPECT_EQ(first.flags, 0u) << "a simulated mesh spawns a moving strand";
  EXPECT_EQ(first.segmentLength, uint16_t(std::ceil(segment)));
  EXPECT_EQ(first.restDirection[1], 127);
  // Each strand owns three consecutive nodes, so node 3 is the root of the second strand. Its
  // voxel has local x 3, which gives 3500 + 105 - 17.5 = 3587.5.
  EXPECT_NEAR(Vegetation::strandNodes[3].position.x, 3500.0f + 3.0f * 35.0f - 17.5f, 1e-3f);

  // A slot whose dirty bit is clear is not respawned by the update's spawn step; a set bit is.
  addVoxels(cell, {uprightVoxel(8, 8)});
  // Slot 1 shows the same cell but its bit is clear, and slot 0's bit was cleared by its spawn.
  // The loop below therefore respawns neither, and slot 0 keeps two strands although the cell now
  // has a third usable voxel.
  Vegetation::gridSlotCells[1] = cell;
  Vegetation::slotDirty[1] = false;
  for (uint32_t slot = 0u; slot < 2u; ++slot)
    if (Vegetation::slotDirty[slot])
      Vegetation::spawnSlot(slot);
  EXPECT_EQ(Vegetation::gridSlotStrandCounts[0], 2u);
  EXPECT_EQ(spawnInSlot0(cell), 3u);
}

TEST_F(VegetationStrandTest, SpawningFollowsDensityAndStopsAtTheSlotCapacity)
{
  struct Case
  {
    const char* what;
    float globalDensity;
    uint32_t voxels;
    uint32_t expected;
  };
  const Case cases[] = {
      {"global density 0 spawns nothing", 0.0f, 10u, 0u},
      {"a full cell spawns every voxel", 1.0f, 500u, 500u},
      {"more voxels than a slot holds fill it", 1.0f, 1100u, Vegetation::kMaxStrandsPerSlot},
  };
  for (const Case& testCase : cases)
  {
    Vegetation::voxelGrid.clear();
    Vegetation::simulationSettings.globalDensityFactor = testCase.globalDensity;
    std::vector<Vegetation::Voxel> voxels;
    // Lays the voxels out in rows of 100, each at its own position: x runs from -50 to 49, and
    // 1100 voxels need the rows -50 to -40. All of these fit a signed byte.
    for (uint32_t i = 0u; i < testCase.voxels; ++i)
      voxels.push_back(uprightVoxel(int8_t(int32_t(i % 100u) - 50), int8_t(int32_t(i / 100u) - 50)));
    addVoxels(glm::ivec3(0), voxels);
    EXPECT_EQ(spawnInSlot0(glm::ivec3(0)), testCase.expected) << testCase.what;
  }
}

TEST_F(VegetationStrandTest, PlacementIsReproducibleExceptForTheRandomByte)
{
  addVoxels(glm::ivec3(2, 0, 2), {uprightVoxel(1, 2), uprightVoxel(-7, 9)});
  spawnInSlot0(glm::ivec3(2, 0, 2));
  // The yaws are copied as values because the second spawn overwrites the same two instances.
  // Equal yaws show that the placement does not depend on anything the first spawn left behind.
  const uint8_t yaw0 = Vegetation::strandInstances[0].yaw;
  const uint8_t yaw1 = Vegetation::strandInstances[1].yaw;
  spawnInSlot0(glm::ivec3(2, 0, 2));
  EXPECT_EQ(Vegetation::strandInstances[0].yaw, yaw0);
  EXPECT_EQ(Vegetation::strandInstances[1].yaw, yaw1);
}

// ---- The window and the steps ------------------------------------------------------------------------

TEST_F(VegetationStrandTest, MovingOneCellKeepsSixtySlotsAndRespawnsFifteen)
{
  // The first remap sets up the window around the origin. Its dirty bits are cleared afterwards so
  // that the bits counted later come from the one-cell move alone.
  Vegetation::remapWindow(glm::ivec3(0));
  std::vector<glm::ivec3> before(Vegetation::gridSlotCells.begin(), Vegetation::gridSlotCells.end());
  std::fill(Vegetation::slotDirty.begin(), Vegetation::slotDirty.end(), false);
  Vegetation::remapWindow(glm::ivec3(1, 0, 0));
  uint32_t kept = 0u;
  uint32_t dirty = 0u;
  for (uint32_t slot = 0u; slot < Vegetation::gridSlotCount; ++slot)
  {
    // A slot whose cell stays in the window must keep its index, since its strands are stored by
    // slot. The 75 slots form five x columns of 15. Moving the centre from 0 to 1 shifts the
    // columns from -2..2 to -1..3, so only the slots that showed x = -2 are reused, for x = 3.
    kept += Vegetation::gridSlotCells[slot] == before[slot] ? 1u : 0u;
    dirty += Vegetation::slotDirty[slot] ? 1u : 0u;
  }
  EXPECT_EQ(kept, 60u);
  EXPECT_EQ(dirty, 15u);
  for (uint32_t slot = 0u; slot < Vegetation::gridSlotCount; ++slot)
  {
    if (Vegetation::slotDirty[slot])
    {
      EXPECT_EQ(Vegetation::gridSlotCells[slot].x, 3) << "the new column lies at the window's leading edge";
    }
  }
}

TEST_F(VegetationStrandTest, FixedStepsTakeAtMostTwoAndKeepTheRemainder)
{
  struct Case
  {
    float deltaTime;
    uint32_t steps;
  };
  // A delta of exactly one step, 0.016 s, runs nothing yet and stays in the accumulator; slightly
  // more runs one step. This is why the check below allows the remainder to equal the step. For
  // 0.1 s six steps would fit: two are run, and 0.1 - 6 x 0.016 = 0.004 s remains.
  const Case cases[] = {{0.016f, 0u}, {0.0161f, 1u}, {0.1f, 2u}};
  // Time beyond two steps is dropped: 0.1 s leaves 4 ms.
  for (const Case& testCase : cases)
  {
    Vegetation::simulationTimeAccumulator = 0.0f;
    EXPECT_EQ(Vegetation::computeSimulationSteps(testCase.deltaTime), testCase.steps) << testCase.deltaTime;
    EXPECT_LE(Vegetation::simulationTimeAccumulator, Vegetation::kSimulationStepSeconds);
    if (testCase.steps == 2u)
    {
      EXPECT_NEAR(Vegetation::simulationTimeAccumulator, 0.004f, 1e-5f);
    }
  }
}

TEST_F(VegetationStrandTest, DistanceThinningFadesLinearlyAndEqualDistancesMakeAHardEdge)
{
  // computeLodKeep takes a squared distance, and the fade is linear in that square, not in the
  // distance itself. The value 0.5 therefore lies midway between the two squares.
  const float start = Vegetation::simulationSettings.lodDistanceStartSq;
  const float end = Vegetation::simulationSettings.lodDistanceEndSq;
  EXPECT_EQ(Vegetation::computeLodKeep(0.0f), 1.0f);
  EXPECT_NEAR(Vegetation::computeLodKeep((start + end) * 0.5f), 0.5f, 1e-5f);
  EXPECT_EQ(Vegetation::computeLodKeep(end * 2.0f), 0.0f);

  // With both distances equal the fade has zero width, so a plain division by its width would be 0
  // / 0 at the start distance. The last check asks for a number exactly there.
  Vegetation::simulationSettings.lodDistanceEnd = Vegetation::simulationSettings.lodDistanceStart;
  Vegetation::updateDerivedSettings();
  EXPECT_EQ(Vegetation::computeLodKeep(start * 0.5f), 1.0f);
  EXPECT_EQ(Vegetation::computeLodKeep(start * 2.0f), 0.0f);
  EXPECT_FALSE(std::isnan(Vegetation::computeLodKeep(start)));
}

// ---- Cuts, forces and their events ---------------------------------------------------------------------

TEST_F(VegetationStrandTest, ACutterDeliversItsCutEventToItsListenerAndTheHistory)
{
  // In world x the strands stand at -17.5, 682.5 and -1417.5. The cutter below is centred at 332.5
  // with radius 400, so the first two are each 350 away and the third is far outside.
  addVoxels(glm::ivec3(0), {uprightVoxel(0, 0), uprightVoxel(20, 0), uprightVoxel(-40, 10)});
  ASSERT_EQ(spawnInSlot0(glm::ivec3(0)), 3u);
  // The cut tests rely on every strand in reach being cut when this is 0, so their expected events
  // and flags do not depend on a random draw.
  Vegetation::simulationSettings.cutChance = 0.0f;
  std::vector<DeliveredEvent> delivered;
  std::vector<DeliveredEvent> otherDelivered;
  // Listeners are keyed by the source name that the cutter passes on, not by the event name, so
  // the second listener must receive nothing.
  Vegetation::addEventListener(Name("Mower"), &delivered, &recordEvent);
  Vegetation::addEventListener(Name("Scythe"), &otherDelivered, &recordEvent);

  // Reaches the first two strands' node 1 only, tints red and raises the cut event.
  const glm::vec3 node1 = Vegetation::strandNodes[1].position;
  Vegetation::addCut(Name("Mower").m_Hash, node1 + glm::vec3(350.0f, 0.0f, 0.0f), 400.0f, glm::vec3(1.0f, 0.0f, 0.0f),
                     Vegetation::kCutFlagRaiseEvent);
  simulateSlot0(1u);
  Vegetation::fireEvents();

  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_TRUE(otherDelivered.empty());
  for (const DeliveredEvent& event : delivered)
  {
    EXPECT_EQ(event.type, Vegetation::VegetationEventType::kCut);
    EXPECT_EQ(event.eventName, Name("BladeCut").m_Hash);
    EXPECT_EQ(event.source, Name("Mower").m_Hash);
  }
  ASSERT_EQ(Vegetation::eventHistory.size(), 2u);
  // The value 3 comes from the mesh's cut event entry in SetUp and is carried through to the
  // history.
  EXPECT_EQ(Vegetation::eventHistory[0].flags, 3u);
  const Vegetation::StrandInstance& cut = Vegetation::strandInstances[0];
  EXPECT_EQ(cut.flags & (Vegetation::StrandFlags::kCut | Vegetation::StrandFlags::kTinted),
            Vegetation::StrandFlags::kCut | Vegetation::StrandFlags::kTinted);
  EXPECT_EQ(cut.tint[0], 255u);
  EXPECT_EQ(cut.tint[1], 0u);
  EXPECT_EQ(Vegetation::strandInstances[2].flags & Vegetation::StrandFlags::kCut, 0u);

  // A strand is cut once: the same cutter again raises nothing.
  delivered.clear();
  // The cutter is neither cleared nor added again, so it is still queued here. The strands' kCut
  // flags are what keeps it from raising a second pair of events.
  Vegetation::simulateStrands(slot0Batch(1u), glm::uvec2(0u, 3u));
  Vegetation::fireEvents();
  EXPECT_TRUE(delivered.empty());
}

TEST_F(VegetationStrandTest, ACutStrandSwitchesToItsCutVariantWithAProportionalLength)
{
  // Links the simulated mesh to a second one of half the height. The parallel arrays are extended
  // along with it, since a cut strand looks up its new index in them.
  Vegetation::meshes[0].cutMeshIndex = 1u;
  Vegetation::meshes.push_back(Vegetation::VegetationMesh{vegetationTestMeshRef(1u), Vegetation::kNoCutMesh,
                                                          Vegetation::kMeshFlagSimulated | Vegetation::kMeshFlagCutVariant, 0u});
  Vegetation::meshHeights.push_back(kVegetationTestHeight * 0.5f);
  Vegetation::meshCutEvents.push_back(Vegetation::meshCutEvents[0]);
  Vegetation::meshForceEvents.push_back(Vegetation::meshForceEvents[0]);
  addVoxels(glm::ivec3(0), {uprightVoxel(0, 0)});
  ASSERT_EQ(spawnInSlot0(glm::ivec3(0)), 1u);
  const uint16_t length = Vegetation::strandInstances[0].segmentLength;
  Vegetation::simulationSettings.cutChance = 0.0f;
  // The small radius of 10 around node 1 is enough to reach this strand. White leaves the tint
  // flag clear, and without the raise flag no event is asked for.
  Vegetation::addCut(Name("Mower").m_Hash, Vegetation::strandNodes[1].position, 10.0f, glm::vec3(1.0f), 0u);
  calmAir();
  simulateSlot0(1u);
  EXPECT_EQ(Vegetation::strandInstances[0].meshIndex, 1u);
  // The length follows the ratio of the mesh heights, 50 / 100, and is cut down to a whole number:
  // 51 becomes 25.
  EXPECT_EQ(Vegetation::strandInstances[0].segmentLength, uint16_t(length / 2u));
  EXPECT_EQ(Vegetation::strandInstances[0].flags & Vegetation::StrandFlags::kTinted, 0u) << "a white cutter does not tint";
}

TEST_F(VegetationStrandTest, AForceBendsStrandsAwayAndRaisesOneMergedEvent)
{
  addVoxels(glm::ivec3(0), {uprightVoxel(0, 0), uprightVoxel(1, 0)});
  ASSERT_EQ(spawnInSlot0(glm::ivec3(0)), 2u);
  for (uint32_t i = 0u; i < 2u; ++i)
    Vegetation::strandInstances[i].random = 255u;
  calmAir();
  std::vector<DeliveredEvent> delivered;
  Vegetation::addEventListener(Name("Boots"), &delivered, &recordEvent);
  const glm::vec3 root = Vegetation::strandNodes[0].position;
  const glm::vec3 tip = Vegetation::strandNodes[2].position;

  for (uint32_t frame = 0u; frame < 30u; ++frame)
  {
    // The force is placed again each frame, 60 units in +x from where node 1 is now, so it follows
    // the bending strand and keeps pushing from the same side.
    Vegetation::addForce(Name("Boots").m_Hash, 0u, Vegetation::strandNodes[1].position + glm::vec3(60.0f, 0.0f, 0.0f),
                         400.0f, 1.0f, 0u, 1u);
    simulateSlot0(1u);
    // Entries stay queued after a simulation run. Without clearing them the forces of earlier
    // frames would pile up and act again.
    Vegetation::cutEntries.clear();
    Vegetation::forceEntries.clear();
    // Firing in every frame keeps the frames apart: events with the same name and source merge
    // while they are pending, so firing once after the loop would not give thirty deliveries.
    Vegetation::fireEvents();
  }
  const glm::vec3 bentTip = Vegetation::strandNodes[2].position;
  EXPECT_LT(bentTip.x, tip.x - 5.0f) << "pushed towards -x, away from the force";
  EXPECT_NEAR(glm::length(Vegetation::strandNodes[0].position - root), 0.0f, 1e-6f) << "the root is pinned";
  // Two strands, thirty updates: one merged event per update.
  ASSERT_EQ(delivered.size(), 30u);
  EXPECT_EQ(delivered[0].type, Vegetation::VegetationEventType::kForce);
  EXPECT_EQ(delivered[0].eventName, Name("BladePush").m_Hash);
}

TEST_F(VegetationStrandTest, WithoutWindForcesOrGravityAStrandKeepsItsRestShape)
{
  addVoxels(glm::ivec3(0), {uprightVoxel(0, 0)});
  ASSERT_EQ(spawnInSlot0(glm::ivec3(0)), 1u);
  calmAir();
  const glm::vec3 tip = Vegetation::strandNodes[2].position;
  for (uint32_t frame = 0u; frame < 20u; ++frame)
    simulateSlot0(2u);
  // The constraints alone may shift the tip a little over the 40 steps, so the check allows half a
  // unit instead of asking for an exact match.
  EXPECT_NEAR(glm::length(Vegetation::strandNodes[2].position - tip), 0.0f, 0.5f);
}

TEST_F(VegetationStrandTest, RigidAndHiddenStrandsAreCountedOrSkipped)
{
  // Must happen before the spawn, because the spawned strand takes its moving or rigid state from
  // the mesh flags.
  Vegetation::meshes[0].flags = 0u;
  addVoxels(glm::ivec3(0), {uprightVoxel(0, 0), uprightVoxel(1, 1)});
  ASSERT_EQ(spawnInSlot0(glm::ivec3(0)), 2u);
  Vegetation::strandInstances[0].random = 0u;
  Vegetation::strandInstances[1].random = 255u;
  // Node 4 is node 1 of the second strand. The force covers both strands, so an unmoved tip shows
  // that rigid strands ignore it and not that nothing was in reach.
  Vegetation::addForce(Name("Boots").m_Hash, 0u, Vegetation::strandNodes[4].position, 400.0f, 1.0f, 0u, 0u);
  const glm::vec3 tip = Vegetation::strandNodes[2].position;
  // Beyond the LOD end only random byte 0 stays.
  Vegetation::StrandBatch batch = slot0Batch(1u);
  // Far beyond the LOD end the share of strands to keep is 0. Random byte 0 still passes and takes
  // mesh slot 0, while 255 is hidden and gets no slot, so the mesh counts one strand.
  batch.cameraPosition = glm::vec3(100000.0f, 0.0f, 0.0f);
  Vegetation::meshStrandCounts.assign(1u, 0u);
  Vegetation::simulateStrands(batch, glm::uvec2(0u, 2u));
  EXPECT_EQ(Vegetation::meshStrandCounts[0], 1u);
  EXPECT_EQ(Vegetation::strandInstances[0].meshSlot, 0u);
  EXPECT_NE(Vegetation::strandInstances[1].flags & Vegetation::StrandFlags::kHidden, 0u);
  EXPECT_EQ(Vegetation::strandInstances[1].meshSlot, Vegetation::kNoMeshSlot);
  EXPECT_EQ(Vegetation::strandNodes[2].position, tip) << "a rigid strand never moves";
}

// ---- Skinning ------------------------------------------------------------------------------------------

TEST_F(VegetationStrandTest, SkinningWritesThreeBonesPerStrandAtItsMeshSlot)
{
  addVoxels(glm::ivec3(0), {uprightVoxel(0, 0)});
  ASSERT_EQ(spawnInSlot0(glm::ivec3(0)), 1u);
  Vegetation::StrandInstance& instance = Vegetation::strandInstances[0];
  // Yaw 0 leaves the bone without rotation, so the expected matrix can be written out by hand.
  // Scale byte 51 gives 51 / 255 x 10 = 2, and tint byte 51 gives 0.2.
  instance.yaw = 0u;
  instance.scaleX = 51u;
  instance.scaleZ = 51u;
  instance.tint[0] = 255u;
  instance.tint[1] = 51u;
  instance.tint[2] = 0u;
  instance.meshSlot = 1u;
  Vegetation::meshStrandOffsets.assign(1u, 2u);
  // The buffer is filled with a marker byte, so that bytes the skinning did not write can be told
  // from written ones.
  std::vector<uint8_t> half(Vegetation::simulationSettings.skinningBytesPerFrame, 0xABu);
  Vegetation::SkinningBatch batch{half.data(), Vegetation::strandNodes, Vegetation::strandInstances};
  Vegetation::writeStrandSkinning(batch, glm::uvec2(0u, 1u));

  // Entry 2 + 1 = 3: bone 0 at node 0, scaled 2 across and 1 along the strand, then the tint.
  float bone[16];
  // An entry is 192 bytes, three bones of 16 floats at 64 bytes each, so entry 3 starts at byte
  // 576. The first 12 floats are three matrix rows with the position in their last column, which
  // makes index 7 the y position; the last four hold the tint.
  std::memcpy(bone, half.data() + 3u * 192u, sizeof(bone));
  const glm::vec3 root = Vegetation::strandNodes[0].position;
  const float expected[16] = {2.0f, 0.0f, 0.0f, root.x, 0.0f, 1.0f, 0.0f, root.y, 0.0f, 0.0f, 2.0f, root.z,
                              1.0f, 0.2f, 0.0f, 1.0f};
  for (uint32_t i = 0u; i < 16u; ++i)
    EXPECT_NEAR(bone[i], expected[i], 1e-5f) << "float " << i;
  std::memcpy(bone, half.data() + 3u * 192u + 2u * 64u, sizeof(bone));
  EXPECT_NEAR(bone[7], Vegetation::strandNodes[2].position.y, 1e-4f) << "bone 2 stands at node 2";
  EXPECT_EQ(half[2u * 192u], 0xABu) << "other entries are untouched";
  EXPECT_EQ(half[4u * 192u], 0xABu);

  struct Case
  {
    const char* what;
    uint8_t meshFlags;
    uint8_t strandFlags;
    bool bone1Written;
    bool bone2Written;
  };
  const Case cases[] = {
      {"a rigid strand writes bone 0 only", 0u, Vegetation::StrandFlags::kRigid, false, false},
      {"a hidden strand writes nothing", Vegetation::kMeshFlagSimulated, Vegetation::StrandFlags::kHidden, false, false},
      {"simple skinning puts bones 1 and 2 at node 2", Vegetation::kMeshFlagSimulated | Vegetation::kMeshFlagSimpleSkinning,
       0u, true, true},
  };
  for (const Case& testCase : cases)
  {
    std::fill(half.begin(), half.end(), 0xABu);
    Vegetation::meshes[0].flags = testCase.meshFlags;
    instance.flags = testCase.strandFlags;
    Vegetation::writeStrandSkinning(batch, glm::uvec2(0u, 1u));
    const uint8_t* entry = half.data() + 3u * 192u;
    const bool hidden = (testCase.strandFlags & Vegetation::StrandFlags::kHidden) != 0u;
    EXPECT_EQ(entry[0] != 0xABu, !hidden) << testCase.what;
    // Two bytes are compared because one byte of a written float could happen to equal the marker.
    EXPECT_EQ(entry[64] != 0xABu || entry[65] != 0xABu, testCase.bone1Written) << testCase.what;
    EXPECT_EQ(entry[128] != 0xABu || entry[129] != 0xABu, testCase.bone2Written) << testCase.what;
    if (testCase.bone1Written && testCase.bone2Written)
    {
      EXPECT_EQ(std::memcmp(entry + 64, entry + 128, 64u), 0) << testCase.what;
    }
  }

  // A strand whose place would lie past the frame's half is not written.
  std::fill(half.begin(), half.end(), 0xABu);
  instance.flags = 0u;
  // The mesh offset of 2 is added to this slot, so the place lies beyond the last entry of the
  // half. Writing it would run past the end of the buffer, and the count below checks that every
  // marker byte is still there.
  instance.meshSlot = Vegetation::simulationSettings.maxStrandCount;
  Vegetation::writeStrandSkinning(batch, glm::uvec2(0u, 1u));
  EXPECT_EQ(std::count(half.begin(), half.end(), 0xABu), std::ptrdiff_t(half.size()));
}

// ---- Event delivery ---------------------------------------------------------------------------------------

namespace
{
// The callback below gets only a label as its user data, so the list it appends to is reached
// through this pointer. The test that uses it points it at a local vector and resets it before
// returning.
std::vector<std::string>* g_VegetationCallOrder = nullptr;

// Changes the listener list while a delivery is going through it: it registers another key and
// removes its own. Being called twice in one delivery, it also repeats both requests.
void addListenerDuringDelivery(const Vegetation::VegetationEventArgs*, void* p_UserData)
{
  g_VegetationCallOrder->push_back(static_cast<const char*>(p_UserData));
  Vegetation::addEventListener(Name("Late"), const_cast<char*>("late"), &addListenerDuringDelivery);
  Vegetation::removeEventListener(Name("Mower"));
}
} // namespace

TEST_F(VegetationStrandTest, ForceEventsMergeToTheirRunningAverageAfterTheCutEvents)
{
  std::vector<DeliveredEvent> delivered;
  Vegetation::addEventListener(Name("Boots"), &delivered, &recordEvent);
  const uint32_t push = Name("BladePush").m_Hash;
  const uint32_t boots = Name("Boots").m_Hash;
  // Each merge takes the mean of the stored and the new position: 0 and 4 give 2, then 2 and 8
  // give 5. A plain mean of the three would be 4, so later events weigh more. The cut pushed in
  // between does not interrupt the merging.
  Vegetation::pushEvent(Vegetation::VegetationEventType::kForce, push, 0u, boots, glm::vec3(0.0f));
  Vegetation::pushEvent(Vegetation::VegetationEventType::kForce, push, 0u, boots, glm::vec3(4.0f, 0.0f, 0.0f));
  Vegetation::pushEvent(Vegetation::VegetationEventType::kCut, Name("BladeCut").m_Hash, 0u, boots, glm::vec3(1.0f));
  Vegetation::pushEvent(Vegetation::VegetationEventType::kForce, push, 0u, boots, glm::vec3(8.0f, 0.0f, 0.0f));
  // Has the same event name but another source, so it must stay separate; merged in, it would move
  // the average to 6.5. No listener has this key, so it is dropped at delivery.
  Vegetation::pushEvent(Vegetation::VegetationEventType::kForce, push, 0u, Name("Nobody").m_Hash, glm::vec3(8.0f));
  Vegetation::fireEvents();
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[0].type, Vegetation::VegetationEventType::kCut);
  EXPECT_EQ(delivered[1].type, Vegetation::VegetationEventType::kForce);
  EXPECT_FLOAT_EQ(delivered[1].position.x, 5.0f);
  EXPECT_EQ(Vegetation::pendingEventCount(), 0u);
}

TEST_F(VegetationStrandTest, ListenerChangesDuringDeliveryTakeEffectAfterIt)
{
  std::vector<std::string> order;
  g_VegetationCallOrder = &order;
  Vegetation::addEventListener(Name("Mower"), const_cast<char*>("mower"), &addListenerDuringDelivery);
  // The key alone decides what counts as a duplicate, even with another callback. The null user
  // data is harmless only because the rejected listener is never called.
  Vegetation::addEventListener(Name("Mower"), nullptr, &recordEvent);
  EXPECT_EQ(m_Log.count("Duplicate vegetation event listener 'Mower' rejected!", Logging::kWarning), 1u);
  Vegetation::pushEvent(Vegetation::VegetationEventType::kCut, 1u, 0u, Name("Mower").m_Hash, glm::vec3(0.0f));
  Vegetation::pushEvent(Vegetation::VegetationEventType::kCut, 1u, 0u, Name("Mower").m_Hash, glm::vec3(0.0f));
  Vegetation::pushEvent(Vegetation::VegetationEventType::kCut, 1u, 0u, Name("Late").m_Hash, glm::vec3(0.0f));
  Vegetation::fireEvents();
  // Both cuts reach the listener that removed itself, the late listener misses this delivery.
  EXPECT_EQ(order, (std::vector<std::string>{"mower", "mower"}));
  ASSERT_EQ(Vegetation::eventListeners.size(), 1u);
  // The additions and the removals are both applied once the delivery is over: Mower is gone, and
  // Late is present once although it was added twice.
  EXPECT_EQ(Vegetation::eventListeners[0].key, Name("Late").m_Hash);
  g_VegetationCallOrder = nullptr;

  Vegetation::removeEventListener(Name("Unknown"));
  EXPECT_EQ(Vegetation::eventListeners.size(), 1u);
}

TEST_F(VegetationStrandTest, AFullEventStackDropsFurtherEventsWithAWarning)
{
  std::vector<DeliveredEvent> delivered;
  Vegetation::addEventListener(Name("Mower"), &delivered, &recordEvent);
  // Event names count up from 1, so the name of the last delivered event tells which ones were
  // lost. It equals the capacity, which means that the six newest were dropped and the older ones
  // kept.
  for (uint32_t i = 0u; i < Vegetation::kEventStackCapacity + 6u; ++i)
    Vegetation::pushEvent(Vegetation::VegetationEventType::kCut, i + 1u, 0u, Name("Mower").m_Hash, glm::vec3(float(i)));
  EXPECT_EQ(Vegetation::pendingEventCount(), Vegetation::kEventStackCapacity);
  // The six rejected pushes log this error once; the number of lost events is reported by the
  // warning at the next delivery.
  EXPECT_EQ(m_Log.count("ASSERT HIT: 'oldSize + 1u <= Capacity && \"Stack overflow\"'", Logging::kError), 1u);
  Vegetation::fireEvents();
  EXPECT_EQ(delivered.size(), size_t(Vegetation::kEventStackCapacity));
  EXPECT_EQ(delivered.back().eventName, Vegetation::kEventStackCapacity);
  EXPECT_EQ(m_Log.count("Vegetation event stack full: 6 event(s) dropped!", Logging::kWarning), 1u);
  // The history is emptied at the start of the next delivery, not at once.
  EXPECT_GT(Vegetation::eventHistory.size(), Vegetation::kEventHistoryLimit);
  Vegetation::fireEvents();
  EXPECT_TRUE(Vegetation::eventHistory.empty());
}

// ---- Draw list ---------------------------------------------------------------------------------------------

TEST_F(VegetationStrandTest, DrawListSetsInstanceCountsAndSkipsCommandsWithoutUniformMemory)
{
  using Resources::DrawCommand;
  DrawCommand::initializeResourceType(16u, Resources::ResourceType::kDrawCommand);
  UniformManager::initAllocators();
  // Plain memory takes the place of the mapped GPU buffer, so the test can read back what was
  // written at the offsets stored in a command.
  std::vector<uint8_t> memory(UniformManager::kPerInstanceBufferSize, 0u);
  UniformManager::ms_GpuPerInstanceMemory = memory.data();
  auto makeCommand = [](const char* p_Name)
  {
    const Resources::Ref ref = DrawCommand::create(Name(p_Name));
    SOA_RES(DrawCommand, dynamicOffsetIndices, ref) = {0u, 1u, 255u, 255u, 255u, 255u, 255u, 255u, 255u, 255u};
    // A recognisable filler, so that an offset the collection fails to set does not look like a
    // valid one.
    SOA_RES(DrawCommand, dynamicOffsets, ref).assign(2u, 0xDEADBEEFu);
    return ref;
  };
  const Resources::Ref blade = makeCommand("Blade");
  const Resources::Ref idle = makeCommand("Idle");
  Vegetation::meshes.push_back(Vegetation::meshes[0]);
  Vegetation::meshHeights.push_back(10.0f);
  Vegetation::meshDrawCommands.assign(2u, {});
  Vegetation::meshDrawCommands[0] = {{}, {blade}};
  Vegetation::meshDrawCommands[1] = {{}, {idle}};
  Vegetation::meshStrandCounts = {7u, 0u};
  Vegetation::meshStrandOffsets = {0u, 7u};

  // The second half of the skinning buffer is this frame's.
  const uint32_t savedBufferingIndex = System::ms_CurrentBufferingIndex;
  System::ms_CurrentBufferingIndex = 1u;
  // With buffering index 1 the strands of this frame start after a whole half, so the expected
  // first strand index is maxStrandCount + 3.
  Vegetation::meshStrandOffsets = {3u, 10u};
  Foundation::Vector<Resources::Ref> collected;
  // Mesh 0 has seven visible strands, mesh 1 has none, and index 5 lies outside the mesh table;
  // only the first may yield a command.
  Vegetation::collectDrawCommands(Foundation::Vector<uint16_t>{0u, 1u, 5u}, collected);
  // Restored before the checks, so that a failing assertion cannot leave the changed index to
  // later tests.
  System::ms_CurrentBufferingIndex = savedBufferingIndex;
  ASSERT_EQ(collected.size(), 1u) << "a mesh without visible strands contributes nothing";
  EXPECT_EQ(collected[0], blade);
  EXPECT_EQ(SOA_RES(DrawCommand, descInstanceCount, blade), 7u);
  uint32_t ids[4];
  std::memcpy(ids, memory.data() + SOA_RES(DrawCommand, dynamicOffsets, blade)[1] + 128u, sizeof(ids));
  EXPECT_EQ(ids[0], uint32_t(kVegetationTestHeight));
  EXPECT_EQ(ids[1], Vegetation::simulationSettings.maxStrandCount + 3u);
  EXPECT_EQ(ids[2], blade.d.id);
  uint32_t fragmentIds[4];
  std::memcpy(fragmentIds, memory.data() + SOA_RES(DrawCommand, dynamicOffsets, blade)[0], sizeof(fragmentIds));
  EXPECT_EQ(fragmentIds[1], ids[1]);

  // Exhausted uniform memory leaves the command out instead of pointing it at offset 0.
  while (UniformManager::allocatePerInstanceMemory(UniformManager::kUniformAlignment) != UniformManager::kInvalidOffset)
  {
  }
  collected.clear();
  Vegetation::collectDrawCommands(Foundation::Vector<uint16_t>{1u}, collected);
  EXPECT_TRUE(collected.empty());
  EXPECT_EQ(m_Log.count("vegetation draw command(s) skipped this frame", Logging::kWarning), 1u);

  Vegetation::meshDrawCommands.clear();
  Vegetation::meshStrandCounts.clear();
  Vegetation::meshStrandOffsets.clear();
  // The pointer must not outlive the local buffer it refers to. The allocators are set up again
  // because this test has used up their memory.
  UniformManager::ms_GpuPerInstanceMemory = nullptr;
  UniformManager::initAllocators();
}
