// Voxel edits at world positions, their undo ring, and the voxel brush.

#include "TesselRendererFoundationName.h"
#include "TesselRendererFoundationRandom.h"
#include "TesselRendererVegetationBrush.h"
#include "TesselRendererVegetationEdits.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace Tessel::Renderer;
namespace Vegetation = Tessel::Renderer::VegetationSystem;
using Testing::LogCapture;

namespace
{
// The largest int32_t, used as the cell coordinate of a slot that shows nothing. No edit in these
// tests reaches a cell that far out, so such a slot is not marked by accident.
constexpr int32_t kUnset = 0x7fffffff;

// Gives plain values, not bytes; encoding happens when they are written. Everything but density,
// mesh and a uniform scale is fixed, so two calls with equal arguments encode to the same voxel.
Vegetation::VoxelValues values(float p_Density, uint8_t p_MeshIndex, float p_Scale = 1.0f)
{
  Vegetation::VoxelValues result;
  result.density = p_Density;
  result.meshIndex = p_MeshIndex;
  result.normal = glm::vec3(0.0f, 1.0f, 0.0f);
  result.scaleX = result.scaleY = result.scaleZ = p_Scale;
  result.tint = glm::vec3(1.0f);
  return result;
}

// The voxel that contains p_Position, or null.
const Vegetation::Voxel* voxelAt(const glm::vec3& p_Position)
{
  glm::ivec3 cell;
  glm::ivec3 local;
  // Fails for positions that no cell can hold, such as NaN, before cell and local are used.
  if (!Vegetation::locateVoxel(p_Position, cell, local))
    return nullptr;
  // The false asks for a lookup only, so a check does not add the cell record it is looking for.
  const Vegetation::VoxelCell* record = Vegetation::findCell(cell, false);
  if (record == nullptr)
    return nullptr;
  // The index maps a voxel's key to its place in the cell's voxels. The pointer returned leads
  // into that array, so it holds only until the next edit of the cell; tests that compare across
  // an edit copy the voxel first.
  const auto it = record->voxelIndex.find(Vegetation::computeVoxelKey(local));
  return it != record->voxelIndex.end() ? &record->voxels[it->second] : nullptr;
}

size_t voxelCount()
{
  // Counts voxels, not cell records: a cell that was emptied stays in the grid and adds nothing
  // here, whereas voxelGrid.size() still includes it.
  size_t count = 0u;
  for (const auto& [key, cell] : Vegetation::voxelGrid)
    count += cell.voxels.size();
  return count;
}

size_t dirtySlots()
{
  return size_t(std::count(Vegetation::slotDirty.begin(), Vegetation::slotDirty.end(), true));
}

// An empty grid and history; slot 3 shows cell (0, 0, 0), slot 7 cell (1, 0, 0), the rest nothing.
class VegetationEditsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Foundation::NameTable::init();
    Vegetation::clearVoxelGrid();
    Vegetation::undoHistory.assign(Vegetation::kUndoHistorySize, Vegetation::VoxelUndoEntry());
    // With all three counters equal there is nothing to undo or redo. They count on past the
    // ring's size and are not wrapped: after 300 edits the top is 300 and the oldest is 44.
    Vegetation::undoOldest = Vegetation::undoPosition = Vegetation::undoTop = 0u;
    Vegetation::undoRecording = true;
    // Edits mark the slot whose entry here equals their cell, so only cells (0, 0, 0) and (1, 0,
    // 0) can mark anything.
    Vegetation::gridSlotCells.assign(Vegetation::gridSlotCount, glm::ivec3(kUnset));
    Vegetation::gridSlotCells[3] = glm::ivec3(0);
    Vegetation::gridSlotCells[7] = glm::ivec3(1, 0, 0);
    Vegetation::slotDirty.assign(Vegetation::gridSlotCount, false);
    Vegetation::selectedMeshIndices.clear();
    // The tests address presets by their index: 0 adds, 2 erases, and 3 is set up by the modifying
    // test itself.
    Vegetation::createDefaultPresets();
    Vegetation::selectedPreset = 0u;
  }
  void TearDown() override
  {
    Vegetation::clearVoxelGrid();
    Vegetation::gridSlotCells.clear();
    Vegetation::selectedMeshIndices.clear();
    Vegetation::presets.clear();
    Vegetation::undoOldest = Vegetation::undoPosition = Vegetation::undoTop = 0u;
  }
};
} // namespace

TEST_F(VegetationEditsTest, WritesRecordAndMarkOnlyRealChanges)
{
  // Voxels are 35 units wide and centred on multiples of 35, so this point lies in voxel (3, 1,
  // -1) of cell (0, 0, 0), the cell shown by slot 3.
  const glm::vec3 position(100.0f, 20.0f, -40.0f);
  Vegetation::setVoxel(position, values(1.0f, 2u));
  ASSERT_NE(voxelAt(position), nullptr);
  EXPECT_EQ(voxelAt(position)->meshIndex, 2u);
  EXPECT_EQ(Vegetation::undoPosition, 1u);
  EXPECT_EQ(Vegetation::undoHistory[0].type, Vegetation::VoxelUndoType::kAdd);
  // An add has no earlier voxel to store, so both halves of the entry hold the new one; undoing it
  // relies on the type and not on before.
  EXPECT_EQ(Vegetation::undoHistory[0].before, Vegetation::undoHistory[0].after);
  EXPECT_TRUE(Vegetation::slotDirty[3]);
  EXPECT_EQ(dirtySlots(), 1u);

  // The same bytes again: nothing recorded, nothing marked.
  Vegetation::slotDirty.assign(Vegetation::gridSlotCount, false);
  // One unit further on each axis is (101, 21, -39), which still rounds to voxel (3, 1, -1).
  Vegetation::setVoxel(position + glm::vec3(1.0f), values(1.0f, 2u));
  EXPECT_EQ(Vegetation::undoPosition, 1u);
  EXPECT_EQ(dirtySlots(), 0u);

  // A change records the old bytes before the new ones.
  Vegetation::setVoxel(position, values(0.5f, 2u));
  ASSERT_EQ(Vegetation::undoPosition, 2u);
  EXPECT_EQ(Vegetation::undoHistory[1].type, Vegetation::VoxelUndoType::kChange);
  // Densities are stored as bytes: 1.0 becomes 255, and 0.5 gives 127.5, which rounds to 128.
  EXPECT_EQ(Vegetation::undoHistory[1].before.density, 255u);
  EXPECT_EQ(Vegetation::undoHistory[1].after.density, 128u);

  // Outside the window: written, but no slot shows the cell.
  Vegetation::slotDirty.assign(Vegetation::gridSlotCount, false);
  // Cells are 3500 units wide, so this is cell 10, which no slot shows. The write at 3500 below
  // falls into cell 1, shown by slot 7.
  Vegetation::setVoxel(glm::vec3(3500.0f * 10.0f, 0.0f, 0.0f), values(1.0f, 1u));
  EXPECT_EQ(dirtySlots(), 0u);
  Vegetation::setVoxel(glm::vec3(3500.0f, 0.0f, 0.0f), values(1.0f, 1u));
  EXPECT_TRUE(Vegetation::slotDirty[7]);

  // Positions no cell can hold are ignored.
  const size_t before = voxelCount();
  // Neither NaN nor 1.0e30 has a value as a 32-bit cell coordinate, and converting such a float to
  // an integer is undefined in C++, so the position must be refused before any conversion.
  Vegetation::setVoxel(glm::vec3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f), values(1.0f, 1u));
  Vegetation::setVoxel(glm::vec3(1.0e30f, 0.0f, 0.0f), values(1.0f, 1u));
  EXPECT_EQ(voxelCount(), before);
}

TEST_F(VegetationEditsTest, RemovalMovesTheLastVoxelIntoTheHoleAndKeepsTheCell)
{
  // Three neighbouring voxels of one cell, stored at places 0, 1 and 2. The mesh index of each
  // equals its place, which makes a move visible.
  const glm::vec3 a(0.0f), b(35.0f, 0.0f, 0.0f), c(70.0f, 0.0f, 0.0f);
  Vegetation::setVoxel(a, values(1.0f, 0u));
  Vegetation::setVoxel(b, values(1.0f, 1u));
  Vegetation::setVoxel(c, values(1.0f, 2u));
  const uint32_t recorded = Vegetation::undoPosition;
  Vegetation::slotDirty.assign(Vegetation::gridSlotCount, false);

  Vegetation::removeVoxel(a);
  EXPECT_EQ(Vegetation::undoPosition, recorded) << "removals are not recorded";
  EXPECT_TRUE(Vegetation::slotDirty[3]);
  const Vegetation::VoxelCell& cell = *Vegetation::findCell(glm::ivec3(0), false);
  ASSERT_EQ(cell.voxels.size(), 2u);
  EXPECT_EQ(cell.voxels[0].meshIndex, 2u) << "the last voxel fills the hole";
  // The index must follow the move. If c were still listed at place 2, the lookup would read past
  // the two voxels that are left.
  ASSERT_NE(voxelAt(c), nullptr);
  EXPECT_EQ(voxelAt(c)->meshIndex, 2u);
  EXPECT_EQ(voxelAt(a), nullptr);
  Vegetation::removeVoxel(a); // not there: nothing happens
  Vegetation::removeVoxel(glm::vec3(99999.0f)); // no cell: none is created
  // The distant position lies in cell 29 on each axis, so a removal that created records would
  // make this 2.
  EXPECT_EQ(Vegetation::voxelGrid.size(), 1u);

  Vegetation::removeVoxel(b);
  Vegetation::removeVoxel(c);
  ASSERT_NE(Vegetation::findCell(glm::ivec3(0), false), nullptr) << "an emptied cell keeps its record";
  EXPECT_TRUE(Vegetation::findCell(glm::ivec3(0), false)->voxels.empty());
  EXPECT_TRUE(Vegetation::findCell(glm::ivec3(0), false)->voxelIndex.empty());

  Vegetation::slotDirty.assign(Vegetation::gridSlotCount, false);
  // Unlike removing voxels one by one, clearing drops the record itself. It marks the slot but
  // leaves no undo entry either.
  Vegetation::clearCell(glm::ivec3(0));
  EXPECT_EQ(Vegetation::voxelGrid.size(), 0u);
  EXPECT_TRUE(Vegetation::slotDirty[3]);
  EXPECT_EQ(Vegetation::undoPosition, recorded);
}

TEST_F(VegetationEditsTest, UndoAndRedoReplayAddsChangesAndRemovals)
{
  const glm::vec3 added(10.0f, 0.0f, 0.0f), changed(100.0f, 0.0f, 0.0f), removed(200.0f, 0.0f, 0.0f);
  // The starting voxel is written without recording, so that entry 0 is the add below and undoing
  // everything leaves this voxel in place.
  Vegetation::undoRecording = false;
  Vegetation::setVoxel(changed, values(1.0f, 1u));
  Vegetation::undoRecording = true;

  Vegetation::setVoxel(added, values(1.0f, 4u));     // entry 0: add
  Vegetation::setVoxel(changed, values(0.5f, 5u));   // entry 1: change
  // x = 200 rounds to voxel 6, so the encoded local position has to be (6, 0, 0) to agree with the
  // world position recorded with it.
  const Vegetation::Voxel removedVoxel = Vegetation::encodeVoxel(values(0.75f, 6u), glm::ivec3(6, 0, 0));
  // Only the entry is made; no voxel was ever written at this position. The first undo therefore
  // has to create it from the entry's stored bytes.
  Vegetation::recordUndo(Vegetation::VoxelUndoType::kRemove, removed, removedVoxel, removedVoxel); // entry 2
  ASSERT_EQ(Vegetation::undoTop, 3u);

  Vegetation::undo();
  ASSERT_NE(voxelAt(removed), nullptr) << "undoing a remove writes the voxel back";
  EXPECT_EQ(*voxelAt(removed), removedVoxel);
  Vegetation::undo();
  EXPECT_EQ(voxelAt(changed)->meshIndex, 1u) << "undoing a change writes the old values";
  EXPECT_EQ(voxelAt(changed)->density, 255u);
  Vegetation::undo();
  EXPECT_EQ(voxelAt(added), nullptr) << "undoing an add removes the voxel";
  Vegetation::undo(); // at the oldest entry: nothing
  EXPECT_EQ(Vegetation::undoPosition, 0u);
  EXPECT_EQ(Vegetation::undoTop, 3u) << "a replay adds no undo entry";
  // A replay edits voxels without recording itself, and must leave recording switched on for the
  // edits that follow.
  EXPECT_TRUE(Vegetation::undoRecording);

  Vegetation::redoAll();
  EXPECT_EQ(Vegetation::undoPosition, 3u);
  EXPECT_EQ(voxelAt(added)->meshIndex, 4u);
  EXPECT_EQ(voxelAt(changed)->meshIndex, 5u);
  EXPECT_EQ(voxelAt(removed), nullptr);
  Vegetation::redo(); // at the top: nothing
  EXPECT_EQ(Vegetation::undoPosition, 3u);

  // A new edit after two undos drops the two redoable entries.
  Vegetation::undo();
  Vegetation::undo();
  // The two undos bring the position from 3 to 1. The new edit takes entry 1, and the top falls
  // from 3 to 2, so the old change and remove can no longer be redone.
  Vegetation::setVoxel(glm::vec3(300.0f, 0.0f, 0.0f), values(1.0f, 7u));
  EXPECT_EQ(Vegetation::undoPosition, 2u);
  EXPECT_EQ(Vegetation::undoTop, 2u);

  // A before with density 0 is undone as a removal.
  Vegetation::setVoxel(glm::vec3(400.0f, 0.0f, 0.0f), values(1.0f, 8u));
  // A default voxel has density 0 and stands for no voxel. Writing it back as a change would leave
  // an entry in the cell that should not be there.
  Vegetation::recordUndo(Vegetation::VoxelUndoType::kChange, glm::vec3(400.0f, 0.0f, 0.0f), Vegetation::Voxel(),
                         *voxelAt(glm::vec3(400.0f, 0.0f, 0.0f)));
  Vegetation::undo();
  EXPECT_EQ(voxelAt(glm::vec3(400.0f, 0.0f, 0.0f)), nullptr);

  Vegetation::clearUndoHistory();
  EXPECT_EQ(Vegetation::undoPosition, Vegetation::undoOldest);
  EXPECT_EQ(Vegetation::undoTop, Vegetation::undoOldest);
  const size_t count = voxelCount();
  Vegetation::undoAll();
  Vegetation::redoAll();
  EXPECT_EQ(voxelCount(), count) << "cleared entries are out of reach";
}

TEST_F(VegetationEditsTest, TheRingHoldsTheLast256Edits)
{
  // The remainder and quotient by 100 give 300 different voxels in three rows, so each write is an
  // add and none is dropped as unchanged. 300 - 256 = 44 entries fall out of the ring.
  for (int32_t i = 0; i < 300; ++i)
    Vegetation::setVoxel(glm::vec3(35.0f * float(i % 100), 35.0f * float(i / 100), 0.0f), values(1.0f, 1u));
  ASSERT_EQ(voxelCount(), 300u);
  EXPECT_EQ(Vegetation::undoTop - Vegetation::undoOldest, 256u);
  EXPECT_EQ(Vegetation::undoOldest, 44u);

  Vegetation::undoAll();
  // The first 44 voxels stay because their entries were overwritten; undoing stops at undoOldest.
  EXPECT_EQ(voxelCount(), 44u) << "exactly the last 256 edits are undone";
  EXPECT_EQ(Vegetation::undoPosition, Vegetation::undoOldest);
  Vegetation::redoAll();
  EXPECT_EQ(voxelCount(), 300u);
}

TEST_F(VegetationEditsTest, TheAddPresetAddsTheVoxelOfTheHitAndLeavesExistingOnes)
{
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  const glm::vec3 hit(10.0f, 10.0f, 10.0f);
  Vegetation::paint(hit, up);
  // Checks the cell records and not the voxels: without a selected mesh the brush leaves before it
  // touches the grid.
  EXPECT_EQ(Vegetation::voxelGrid.size(), 0u) << "nothing selected: nothing painted";

  Foundation::RendererRandom::seed(12345u);
  Vegetation::selectedMeshIndices = {3u};
  Vegetation::paint(hit, up);
  ASSERT_EQ(voxelCount(), 1u);
  // A copy, since the second paint below must be compared with the voxel as it was before.
  const Vegetation::Voxel voxel = *voxelAt(hit);
  EXPECT_EQ(voxel.density, 255u);
  EXPECT_EQ(voxel.meshIndex, 3u);
  EXPECT_EQ(voxel.normal[0], 0);
  EXPECT_EQ(voxel.normal[1], 127);
  // A scale byte holds 25.5 steps per unit, so 1.0 gives 25.5, rounded to 26, and the largest byte
  // stands for 10.0.
  EXPECT_EQ(voxel.scaleX, 26u);
  EXPECT_EQ(voxel.scaleY, 26u);
  EXPECT_EQ(voxel.scaleZ, 26u);
  EXPECT_EQ(voxel.tint[0], 255u);
  // The voxel around 0 starts at -17.5, so the hit at height 10 is 27.5 above it and the fraction
  // is dropped.
  EXPECT_EQ(voxel.displacement, 27) << "the hit lies 27.5 units above the voxel's lower corner";
  EXPECT_EQ(Vegetation::undoPosition, 1u);
  EXPECT_EQ(Vegetation::undoHistory[0].type, Vegetation::VoxelUndoType::kAdd);
  EXPECT_TRUE(Vegetation::slotDirty[3]);

  Vegetation::selectedMeshIndices = {9u};
  Vegetation::paint(hit, up);
  EXPECT_EQ(*voxelAt(hit), voxel) << "adding does not modify";
  EXPECT_EQ(Vegetation::undoPosition, 1u);

  // Six draws per candidate whatever becomes of it.
  Foundation::RendererRandom::seed(777u);
  // A radius of 1 covers 3 * 3 * 3 = 27 candidates. The two zeros show that the third component
  // serves all three axes.
  Vegetation::presets[0].brushRadius = glm::ivec3(0, 0, 1);
  Vegetation::paint(hit, up);
  // Steps the generator separately, 27 * 6 = 162 times. The centre voxel already exists and is
  // refused, yet its draws are made, so what a candidate draws does not depend on its neighbours.
  uint32_t state = 777u;
  for (int32_t i = 0; i < 27 * 6; ++i)
    state = Foundation::RendererRandom::step(state);
  EXPECT_EQ(Foundation::RendererRandom::getState(), state);
  EXPECT_EQ(voxelCount(), 27u) << "only the third radius component counts";
}

TEST_F(VegetationEditsTest, TheSlopeRangeDecidesWhetherAWallIsPainted)
{
  Vegetation::selectedMeshIndices = {1u};
  const glm::vec3 wall(1.0f, 0.0f, 0.0f);
  // The wall stands at 90 degrees to the up direction, so 80 refuses it and 90 just admits it: the
  // upper limit is inclusive.
  Vegetation::presets[0].slopeMax = 80.0f;
  Vegetation::paint(glm::vec3(0.0f), wall);
  // Its dot product with the up direction is 2, which is the cosine of no angle.
  Vegetation::paint(glm::vec3(0.0f), glm::vec3(0.0f, 2.0f, 0.0f)); // not a unit vector: no slope
  // A refusal by slope comes before any cell record is made, unlike a refusal to add.
  EXPECT_EQ(Vegetation::voxelGrid.size(), 0u);
  Vegetation::presets[0].slopeMax = 90.0f;
  Vegetation::paint(glm::vec3(0.0f), wall);
  ASSERT_EQ(voxelCount(), 1u);
  EXPECT_EQ(voxelAt(glm::vec3(0.0f))->normal[0], 127) << "the blended normal follows the wall";
}

TEST_F(VegetationEditsTest, TheErasePresetRemovesOnlySelectedMeshesInsideTheCube)
{
  Vegetation::undoRecording = false;
  Vegetation::setVoxel(glm::vec3(0.0f), values(1.0f, 1u));
  Vegetation::setVoxel(glm::vec3(35.0f, 0.0f, 0.0f), values(1.0f, 2u));
  // Two voxels away on each axis is a corner of the radius 2 cube. It must go as well, so the
  // brush works on a cube and not on a sphere.
  Vegetation::setVoxel(glm::vec3(70.0f, 70.0f, -70.0f), values(1.0f, 1u));
  Vegetation::setVoxel(glm::vec3(105.0f, 0.0f, 0.0f), values(1.0f, 1u)); // three voxels out
  Vegetation::undoRecording = true;
  Vegetation::selectedPreset = 2u; // "Erase", radius 2, filtered

  Vegetation::paint(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(voxelCount(), 4u) << "nothing selected: nothing removed";

  Vegetation::selectedMeshIndices = {1u};
  Vegetation::paint(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(voxelCount(), 2u);
  EXPECT_EQ(voxelAt(glm::vec3(0.0f)), nullptr);
  EXPECT_EQ(voxelAt(glm::vec3(70.0f, 70.0f, -70.0f)), nullptr);
  EXPECT_NE(voxelAt(glm::vec3(35.0f, 0.0f, 0.0f)), nullptr) << "mesh 2 is not selected";
  EXPECT_NE(voxelAt(glm::vec3(105.0f, 0.0f, 0.0f)), nullptr) << "outside the cube";
  // removeVoxel records nothing, so these two entries come from the brush. Undoing them restores
  // both erased voxels.
  ASSERT_EQ(Vegetation::undoPosition, 2u);
  EXPECT_EQ(Vegetation::undoHistory[0].type, Vegetation::VoxelUndoType::kRemove);
  Vegetation::undoAll();
  EXPECT_EQ(voxelCount(), 4u) << "erased voxels come back";
}

TEST_F(VegetationEditsTest, ModifyingWithoutFlagsRewritesOnlyTheDensity)
{
  Vegetation::undoRecording = false;
  // A scale of 2 and an uneven tint differ from what the brush would write, so an unwanted
  // overwrite shows in the comparison.
  Vegetation::VoxelValues original = values(1.0f, 5u, 2.0f);
  original.tint = glm::vec3(0.2f, 0.4f, 0.6f);
  Vegetation::setVoxel(glm::vec3(0.0f), original);
  const Vegetation::Voxel before = *voxelAt(glm::vec3(0.0f));
  Vegetation::undoRecording = true;

  Vegetation::PaintingPreset& modify = Vegetation::presets[3];
  modify.density = 0.5f;
  modify.allowAdding = 0u;
  modify.allowModifying = 1u;
  modify.modificationFlags = 0u;
  modify.brushRadius = glm::ivec3(1);
  modify.scaleXZMin = modify.scaleXZMax = 7.0f;
  Vegetation::selectedPreset = 3u;
  Vegetation::selectedMeshIndices = {8u};
  Vegetation::paint(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));

  ASSERT_EQ(voxelCount(), 1u) << "adding is off";
  // The whole voxel is compared, with only the density replaced: mesh 8 and scale 7 must not come
  // through while the flags are 0.
  Vegetation::Voxel expected = before;
  expected.density = 128u;
  EXPECT_EQ(*voxelAt(glm::vec3(0.0f)), expected);
  ASSERT_EQ(Vegetation::undoPosition, 1u);
  EXPECT_EQ(Vegetation::undoHistory[0].type, Vegetation::VoxelUndoType::kChange);
  EXPECT_EQ(Vegetation::undoHistory[0].before, before);

  // With every flag the voxel takes the brush's mesh and scale too.
  modify.modificationFlags = 0xFFFFFFFFu;
  Vegetation::paint(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(voxelAt(glm::vec3(0.0f))->meshIndex, 8u);
  // 7 * 25.5 is 178.5, which rounds to 179.
  EXPECT_EQ(voxelAt(glm::vec3(0.0f))->scaleX, 179u);

  // A paint that only refuses to add still leaves an empty cell record behind.
  Vegetation::paint(glm::vec3(3500.0f * 5.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  const Vegetation::VoxelCell* empty = Vegetation::findCell(glm::ivec3(5, 0, 0), false);
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->voxels.empty());
}

TEST_F(VegetationEditsTest, ALargeBrushKeepsTheLast256EditsAndReportsInvertedScales)
{
  Foundation::RendererRandom::seed(4242u);
  Vegetation::selectedMeshIndices = {1u, 2u};
  // A radius of 3 covers 7 * 7 * 7 = 343 candidates, more than the ring holds, so 343 - 256 = 87
  // voxels stay beyond the reach of undo.
  Vegetation::presets[0].brushRadius = glm::ivec3(3);
  Vegetation::paint(glm::vec3(500.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(voxelCount(), 343u);
  EXPECT_EQ(Vegetation::undoPosition, 343u);
  EXPECT_EQ(Vegetation::undoTop - Vegetation::undoOldest, 256u);
  for (const auto& [key, cell] : Vegetation::voxelGrid)
    for (const Vegetation::Voxel& voxel : cell.voxels)
      EXPECT_TRUE(voxel.meshIndex == 1u || voxel.meshIndex == 2u);
  Vegetation::undoAll();
  EXPECT_EQ(voxelCount(), 343u - 256u);

  LogCapture log;
  Vegetation::presets[0].brushRadius = glm::ivec3(1);
  Vegetation::presets[0].scaleXZMin = 2.0f;
  // Painted into an untouched cell, so all 27 candidates are new voxels and the total becomes 87 +
  // 27 = 114.
  Vegetation::paint(glm::vec3(-5000.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(log.count("p_Min <= p_Max", Logging::kError), 27u) << "one report per candidate";
  EXPECT_EQ(voxelCount(), 343u - 256u + 27u) << "painting goes on";
}
