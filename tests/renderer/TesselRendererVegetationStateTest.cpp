// The vegetation system's grid arithmetic, voxel encoding and the operations that feed its
// state without a GPU: cuts, forces, reset and clearing the grid.

#include "TesselRendererFoundationName.h"
#include "TesselRendererVegetationSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Tessel::Renderer;
namespace Vegetation = Tessel::Renderer::VegetationSystem;

namespace
{
// The name hash over bytes taken as signed values, written out independently of the module.
uint32_t referenceHash(const int32_t (&p_Words)[3])
{
  // Each step multiplies by 65599 and adds the next byte, lowest byte first, modulo 2^32. A byte
  // of 0x80 or more is sign-extended before the add, so 0xFF subtracts 1 instead of adding 255.
  // Three zero words hash to 0.
  uint32_t hash = 0u;
  for (int32_t word : p_Words)
    for (int32_t b = 0; b < 4; ++b)
      hash = hash * 65599u + uint32_t(int32_t(int8_t(uint8_t(uint32_t(word) >> (8 * b)))));
  return hash;
}

// Puts the state the tests touch back to what a fresh process has.
class VegetationStateTest : public ::testing::Test
{
protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  // Runs before and after each test because these containers live at namespace scope: entries left
  // by one test would otherwise change the sizes and indices the next one checks.
  static void clear()
  {
    Vegetation::clearVoxelGrid();
    Vegetation::cutEntries.clear();
    Vegetation::forceEntries.clear();
    Vegetation::meshes.clear();
    Vegetation::meshCutEvents.clear();
    Vegetation::meshForceEvents.clear();
    Vegetation::meshHeights.clear();
    Vegetation::presets.clear();
    Vegetation::undoHistory.clear();
  }
};
} // namespace

TEST(VegetationGridTest, CellAndVoxelCoordinatesRoundHalvesAwayFromZero)
{
  struct Case
  {
    float position;
    int32_t cell;
  };
  // The expected values follow from cells 3500 units wide and centred on multiples of 3500: 1750 /
  // 3500 = 0.5 rounds to 1, and 5250 / 3500 = 1.5 rounds to 2. Cell 0 therefore spans the open
  // interval from -1750 to 1750.
  const Case cells[] = {{0.0f, 0},       {1749.99f, 0},   {1750.0f, 1},    {-1750.0f, -1},  {-1749.99f, 0},
                        {3500.0f, 1},    {5249.0f, 1},    {5250.0f, 2},    {-5250.0f, -2},  {350000.0f, 100}};
  for (const Case& c : cells)
    EXPECT_EQ(Vegetation::computeCellIndex(c.position), c.cell) << c.position;

  struct VoxelCase
  {
    float position;
    int32_t cell;
    int32_t coordinate;
  };
  // A voxel is 35 units wide and its coordinate counts from the centre of the given cell, not from
  // the world origin: 3535 in cell 1 leaves 35, which is voxel 1. Position 1750 measured from cell
  // 0 gives 50, the largest offset within a cell's half width.
  const VoxelCase voxels[] = {{17.5f, 0, 1},        {17.49f, 0, 0},     {-17.5f, 0, -1},     {1750.0f, 0, 50},
                              {-1749.0f, 0, -50},   {3500.0f + 35.0f, 1, 1}, {-3500.0f - 70.0f, -1, -2}, {0.0f, 0, 0}};
  for (const VoxelCase& c : voxels)
    EXPECT_EQ(Vegetation::computeVoxelCoordinate(c.position, c.cell), c.coordinate) << c.position;

  // The vector overloads work per axis. For x, 1790 lies in cell 1, so (1790 - 3500) / 35 = -48.86
  // rounds to -49. For y, -1750 lies in cell -1, so (-1750 + 3500) / 35 = 50.
  const glm::ivec3 cell = Vegetation::computeCellIndex(glm::vec3(1750.0f, -1750.0f, 10.0f));
  EXPECT_EQ(cell, glm::ivec3(1, -1, 0));
  EXPECT_EQ(Vegetation::computeVoxelCoordinates(glm::vec3(1750.0f + 40.0f, -1750.0f, 10.0f), cell), glm::ivec3(-49, 50, 0));
}

TEST(VegetationGridTest, KeysHashTheLittleEndianSignedWords)
{
  // The last cell covers bytes whose sign matters: 255 has a low byte of 0xFF, taken as -1, and
  // -256 is a zero byte followed by three bytes of 0xFF.
  const glm::ivec3 cells[] = {glm::ivec3(0), glm::ivec3(1, 0, 0), glm::ivec3(-1, 2, -3), glm::ivec3(255, -256, 70000)};
  for (const glm::ivec3& cell : cells)
  {
    const int32_t words[3] = {cell.x, cell.y, cell.z};
    EXPECT_EQ(Vegetation::computeCellKey(cell), referenceHash(words)) << cell.x << " " << cell.y << " " << cell.z;
  }
  // Voxel coordinates are widened with their sign: -1 hashes as 0xFFFFFFFF, not 0x000000FF.
  const int32_t minusOne[3] = {-1, 50, -50};
  EXPECT_EQ(Vegetation::computeVoxelKey(glm::ivec3(-1, 50, -50)), referenceHash(minusOne));
  EXPECT_NE(Vegetation::computeVoxelKey(glm::ivec3(-1, 0, 0)), Vegetation::computeVoxelKey(glm::ivec3(255, 0, 0)) + 1u);
  // The key depends on the order of the axes. A 1 in x is followed by eleven more bytes and ends
  // as 65599^11, while a 1 in y is followed by seven and ends as 65599^7.
  EXPECT_NE(Vegetation::computeCellKey(glm::ivec3(1, 0, 0)), Vegetation::computeCellKey(glm::ivec3(0, 1, 0)));
}

TEST(VegetationGridTest, VoxelBytesEncodeClampedAndRounded)
{
  // NaN must encode to 0 in all three formats. An ordinary clamp lets NaN through because its
  // comparisons are false, and converting NaN to an integer is undefined in C++.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case
  {
    float value;
    uint8_t unit;  // density and tint
    int8_t normal; // normal components
    uint8_t scale; // scales 0..10
  };
  // Values are clamped, scaled and rounded with halves away from zero. For 0.5 the unit byte is
  // 127.5, stored as 128, the normal byte is 63.5, stored as 64, and the scale byte is 0.5 / 10 *
  // 255 = 12.75, stored as 13. The normal's range is symmetric: -1 gives -127, and -128 is not
  // produced.
  const Case cases[] = {
      {0.0f, 0u, 0, 0u},         {1.0f, 255u, 127, 26u},     {0.5f, 128u, 64, 13u},     {-0.5f, 0u, -64, 0u},
      {-1.0f, 0u, -127, 0u},     {2.0f, 255u, 127, 51u},     {-7.0f, 0u, -127, 0u},     {10.0f, 255u, 127, 255u},
      {20.0f, 255u, 127, 255u},  {5.0f, 255u, 127, 128u},    {nan, 0u, 0, 0u},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(Vegetation::encodeUnitFloat(c.value), c.unit) << c.value;
    EXPECT_EQ(Vegetation::encodeSignedUnitFloat(c.value), c.normal) << c.value;
    EXPECT_EQ(Vegetation::encodeScale(c.value), c.scale) << c.value;
  }

  Vegetation::VoxelValues values;
  values.density = 0.5f;
  values.scaleX = 2.0f;
  values.scaleY = 10.0f;
  values.scaleZ = 0.5f;
  values.normal = glm::vec3(0.0f, 1.0f, -0.25f);
  values.displacement = uint8_t(-5);
  values.meshIndex = 7u;
  values.tint = glm::vec3(1.0f, 0.25f, 0.0f);
  const Vegetation::Voxel voxel = Vegetation::encodeVoxel(values, glm::ivec3(-50, 3, 50));
  // The byte order is density, normal, local position, scaleY, mesh index, tint, scaleX, scaleZ,
  // displacement and a final zero. The scales are not adjacent: scaleY 10 is the 255 in byte 7,
  // while scaleX 2 and scaleZ 0.5 are the 51 and 13 in bytes 12 and 13. The normal's z is -0.25 *
  // 127 = -31.75, stored as -32.
  const uint8_t expected[16] = {128u, 0u, 127u, uint8_t(-32), uint8_t(-50), 3u, 50u, 255u,
                                7u,   255u, 64u, 0u,         51u,          13u, uint8_t(-5), 0u};
  EXPECT_EQ(memcmp(&voxel, expected, 16u), 0);
  EXPECT_EQ(Vegetation::getVoxelWord(voxel, 0u), 0xE07F0080u) << "the normal's negative z is the top byte";
  EXPECT_EQ(Vegetation::getVoxelWord(voxel, 3u), 0x00FB0D33u);

  // Decoding and encoding again gives the same bytes.
  EXPECT_EQ(Vegetation::encodeVoxel(Vegetation::decodeVoxel(voxel), Vegetation::getVoxelLocalPosition(voxel)), voxel);
  // Rebuilding the voxel from its four words also covers words 1 and 2, which have no literal
  // check above.
  Vegetation::Voxel words;
  for (uint32_t w = 0u; w < 4u; ++w)
    Vegetation::setVoxelWord(words, w, Vegetation::getVoxelWord(voxel, w));
  EXPECT_EQ(words, voxel);
}

TEST_F(VegetationStateTest, CutsAreAppendedWithSquaredRadiusAndPackedTint)
{
  // The negative radius shows that only the square is kept, so -2 is stored as 4. The tint has one
  // component above 1 and one below 0 to exercise the clamp.
  Vegetation::addCut(5u, glm::vec3(1.0f, 2.0f, 3.0f), -2.0f, glm::vec3(1.5f, -0.2f, 0.5f), 1u);
  Vegetation::addCut(5u, glm::vec3(1.0f, 2.0f, 3.0f), 3.0f, glm::vec3(0.0f), 0u);
  ASSERT_EQ(Vegetation::cutEntries.size(), 2u) << "cuts are never merged";
  const Vegetation::CutEntry& cut = Vegetation::cutEntries[0];
  EXPECT_EQ(cut.name, 5u);
  EXPECT_EQ(cut.position, glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_FLOAT_EQ(cut.radiusSquared, 4.0f);
  // Red is in the lowest byte and alpha in the highest, so the hex digits read alpha, blue, green,
  // red.
  EXPECT_EQ(cut.tint, 0xFF8000FFu) << "red 255, green 0, blue 128, alpha 255";
  EXPECT_EQ(cut.flags, 1u);
  EXPECT_FLOAT_EQ(Vegetation::cutEntries[1].radiusSquared, 9.0f);
}

TEST_F(VegetationStateTest, ForcesAreKeyedByNameAndKind)
{
  // The last two arguments become bits 0 and 1 of flags: (1, 0) gives 1, (0, 1) gives 2 and (1, 1)
  // gives 3.
  Vegetation::addForce(7u, 0u, glm::vec3(1.0f), 2.0f, 3.0f, 1u, 0u);
  Vegetation::addForce(7u, 1u, glm::vec3(4.0f), 5.0f, 6.0f, 0u, 1u);
  // Same name and kind: the values change, the flags of the first call stay.
  Vegetation::addForce(7u, 0u, glm::vec3(9.0f), 8.0f, 7.0f, 0u, 1u);
  Vegetation::addForce(8u, 0u, glm::vec3(0.0f), 1.0f, 1.0f, 1u, 1u);
  ASSERT_EQ(Vegetation::forceEntries.size(), 3u);
  // The repeated call updates its entry in place, so entries keep the order of their first call.
  // Flags stays 1 here, although the repeated call's arguments alone would give 2.
  const Vegetation::ForceEntry& first = Vegetation::forceEntries[0];
  EXPECT_EQ(first.position, glm::vec3(9.0f));
  EXPECT_EQ(first.radius, 8.0f);
  EXPECT_EQ(first.force, 7.0f);
  EXPECT_EQ(first.flags, 1u);
  EXPECT_EQ(Vegetation::forceEntries[1].kind, 1u);
  EXPECT_EQ(Vegetation::forceEntries[1].flags, 2u);
  EXPECT_EQ(Vegetation::forceEntries[2].flags, 3u);
}

TEST_F(VegetationStateTest, ResetForgetsMeshesAndGridButKeepsPresetsAndHistory)
{
  Vegetation::presets.resize(6u);
  Vegetation::undoHistory.resize(Vegetation::kUndoHistorySize);
  Vegetation::meshes.resize(2u);
  Vegetation::meshCutEvents.resize(2u);
  Vegetation::meshForceEvents.resize(2u);
  Vegetation::meshHeights.resize(2u);
  Vegetation::addForce(1u, 0u, glm::vec3(0.0f), 1.0f, 1.0f, 0u, 0u);
  Vegetation::voxelGrid[Vegetation::computeCellKey(glm::ivec3(1, 2, 3))].voxels.resize(4u);
  // Starts with no slot dirty, so a true value after the reset can only come from the reset
  // itself.
  Vegetation::slotDirty.assign(75u, false);

  Vegetation::reset();
  EXPECT_TRUE(Vegetation::meshes.empty() && Vegetation::meshCutEvents.empty() && Vegetation::meshForceEvents.empty() &&
              Vegetation::meshHeights.empty() && Vegetation::meshDrawCommands.empty());
  EXPECT_EQ(Vegetation::voxelGrid.size(), 0u);
  // The slot count has to survive: reset marks the existing slots dirty and does not empty the
  // list.
  ASSERT_EQ(Vegetation::slotDirty.size(), 75u);
  for (uint32_t slot = 0u; slot < 75u; ++slot)
    EXPECT_TRUE(Vegetation::slotDirty[slot]) << slot;
  EXPECT_EQ(Vegetation::presets.size(), 6u);
  // The literal also pins kUndoHistorySize to 256, the size set above.
  EXPECT_EQ(Vegetation::undoHistory.size(), 256u);
  EXPECT_EQ(Vegetation::forceEntries.size(), 1u);
}
