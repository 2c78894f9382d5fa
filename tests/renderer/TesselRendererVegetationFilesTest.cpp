// Vegetation mesh sets, packed voxel files and the mesh table built from mesh sets.

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererMemory.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererVegetationFiles.h"
#include "TesselRendererVegetationMeshTable.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
namespace Vegetation = Tessel::Renderer::VegetationSystem;
using Testing::LogCapture;
using Testing::TemporaryDirectory;

namespace
{
std::string readBytes(const std::string& p_Path)
{
  // Binary mode keeps each byte as stored, which the header edits below depend on. A file that
  // can't be opened gives an empty string.
  std::ifstream file(p_Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& p_Path, const std::string& p_Bytes)
{
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file can be read as soon as the function returns. Writing a std::string keeps embedded zero
  // bytes.
  std::ofstream(p_Path, std::ios::binary | std::ios::trunc) << p_Bytes;
}

std::string payloadOf(const std::string& p_Path)
{
  Foundation::Vector<uint8_t> payload;
  // An unreadable file gives a text that no JSON payload equals, so the comparison in the caller
  // fails and prints the cause.
  if (!Foundation::readCompressedFile(p_Path.c_str(), payload))
    return "<unreadable>";
  return std::string(payload.begin(), payload.end());
}

// p_Depth nested arrays with irregular whitespace between the brackets, so that the packed form
// stays within what a block can expand to.
std::string deeplyNested(size_t p_Depth)
{
  const char spaces[4] = {' ', '\n', '\t', '\r'};
  // A fixed start value gives the same text on each run. Plain repeated brackets would compress so
  // strongly that the reader's size check could refuse the file before the nesting is looked at.
  uint32_t state = 1u;
  std::string text;
  for (size_t i = 0u; i < 2u * p_Depth; ++i)
  {
    state = state * 1664525u + 1013904223u;
    text += i < p_Depth ? '[' : ']';
    // The top two bits of the state are a number from 0 to 3, so they always index one of the four
    // characters.
    text += spaces[state >> 30u];
  }
  return text;
}

// Only the position and the mesh vary, so voxels made at different positions are told apart by
// their encoded bytes.
Vegetation::Voxel makeVoxel(int32_t p_X, int32_t p_Y, int32_t p_Z, uint8_t p_MeshIndex)
{
  Vegetation::VoxelValues values;
  values.density = 1.0f;
  values.normal = glm::vec3(0.0f, 1.0f, 0.0f);
  values.scaleX = values.scaleY = values.scaleZ = 1.0f;
  values.meshIndex = p_MeshIndex;
  values.tint = glm::vec3(0.5f);
  return Vegetation::encodeVoxel(values, glm::ivec3(p_X, p_Y, p_Z));
}

Vegetation::VoxelCell& addCell(Vegetation::VoxelGrid& p_Grid, const glm::ivec3& p_Coordinates,
                               const std::vector<Vegetation::Voxel>& p_Voxels)
{
  // Writes the record directly, past setVoxel: nothing is recorded for undo and no slot is marked.
  // A cell already stored under this key is overwritten.
  Vegetation::VoxelCell& cell = p_Grid[Vegetation::computeCellKey(p_Coordinates)];
  cell.coordinates = p_Coordinates;
  cell.voxels.assign(p_Voxels.begin(), p_Voxels.end());
  // Assigning the voxels leaves the index out of date, so it is rebuilt. Voxels given for one cell
  // need different positions, since the index keeps one place for each key.
  Vegetation::rebuildVoxelIndex(cell);
  return cell;
}

// Every cell of both grids with the same coordinates and voxels, and every voxel found through
// its cell's index at its own position.
void expectSameGrid(const Vegetation::VoxelGrid& p_Actual, const Vegetation::VoxelGrid& p_Expected)
{
  // Equal sizes, together with finding each expected key below, prove that the actual grid has no
  // extra cell.
  ASSERT_EQ(p_Actual.size(), p_Expected.size());
  for (const auto& [key, expected] : p_Expected)
  {
    const auto it = p_Actual.find(key);
    ASSERT_NE(it, p_Actual.end());
    const Vegetation::VoxelCell& cell = it->second;
    EXPECT_EQ(cell.coordinates, expected.coordinates);
    // Fatal, because the loop below subscripts both arrays with the same index.
    ASSERT_EQ(cell.voxels.size(), expected.voxels.size());
    for (size_t i = 0u; i < cell.voxels.size(); ++i)
    {
      EXPECT_EQ(cell.voxels[i], expected.voxels[i]) << i;
      // The key is computed from the position stored in the voxel itself, so an index left over
      // from another order is caught even if the voxels match.
      const auto indexIt = cell.voxelIndex.find(Vegetation::computeVoxelKey(Vegetation::getVoxelLocalPosition(cell.voxels[i])));
      ASSERT_NE(indexIt, cell.voxelIndex.end());
      EXPECT_EQ(indexIt->second, i);
    }
  }
}

// Points the global data directory at a temporary one for the length of a test. The name and
// directory are globals, so both are saved before and put back after.
class VegetationFilesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Foundation::NameTable::init();
    Memory::initFrameAllocator();
    m_SavedDirectory = Vegetation::vegetationDataDirectory;
    m_SavedName = Vegetation::vegetationDataName;
    // The ending slash is needed because the data set's name is appended directly to this text.
    Vegetation::vegetationDataDirectory = (m_Directory.path().string() + "/").c_str();
    Vegetation::clearVoxelGrid();
  }
  void TearDown() override
  {
    Vegetation::clearVoxelGrid();
    Vegetation::vegetationDataDirectory = m_SavedDirectory;
    Vegetation::vegetationDataName = m_SavedName;
  }

  // A grid of one cell that a refused file must leave in place.
  static void fillSentinelGrid()
  {
    // Cleared first, so the grid holds exactly one cell and one voxel whatever an earlier step
    // left. Cell (9, 9, 9) appears in none of the files loaded against it.
    Vegetation::clearVoxelGrid();
    addCell(Vegetation::voxelGrid, glm::ivec3(9, 9, 9), {makeVoxel(1, 2, 3, 4u)});
  }

  TemporaryDirectory m_Directory{"tessel-vegetation-files"};
  Foundation::String m_SavedDirectory;
  Foundation::String m_SavedName;
};
} // namespace

TEST_F(VegetationFilesTest, VoxelFilesRoundTripEveryCellAndWord)
{
  LogCapture log;
  const std::string path = m_Directory.path("grid.tslv");

  // An empty grid is the payload "[]" and loads back empty.
  ASSERT_TRUE(Vegetation::saveVoxelGrid(path.c_str()));
  EXPECT_EQ(payloadOf(path), "[]");
  // The sentinel makes the load prove something: had the grid been empty already, a load that did
  // nothing would also pass.
  fillSentinelGrid();
  ASSERT_TRUE(Vegetation::loadVoxelGrid(path.c_str()));
  EXPECT_EQ(Vegetation::voxelGrid.size(), 0u);

  Vegetation::VoxelGrid expected;
  Vegetation::Voxel negativeNormal = makeVoxel(-50, 0, 50, 2u);
  // The byte of -127 is 0x81. As the highest byte of the word it sets bit 31, so the file has to
  // carry the word as an unsigned number.
  negativeNormal.normal[2] = -127; // byte 3: the first word is above 2^31
  addCell(expected, glm::ivec3(0, 0, 0), {makeVoxel(0, 0, 0, 0u), negativeNormal, makeVoxel(1, 1, 1, 1u)});
  // A cell without voxels must survive as well, with a negative coordinate and one too large for
  // 16 bits.
  addCell(expected, glm::ivec3(-2, 1, 70000), {});
  addCell(expected, glm::ivec3(1, -1, -1), {makeVoxel(5, -5, 5, 3u)});
  ASSERT_GT(Vegetation::getVoxelWord(negativeNormal, 0u), 2147483647u);
  // Saving reads the global grid, so the expected cells are copied there; expected itself stays
  // untouched for the comparison.
  for (const auto& [key, cell] : expected)
    addCell(Vegetation::voxelGrid, cell.coordinates, std::vector<Vegetation::Voxel>(cell.voxels.begin(), cell.voxels.end()));

  ASSERT_TRUE(Vegetation::saveVoxelGrid(path.c_str()));
  const std::string payload = payloadOf(path);
  EXPECT_NE(payload.find("{\"x\":-2,\"y\":1,\"z\":70000,\"voxels\":[]}"), std::string::npos) << payload;
  EXPECT_NE(payload.find("\"d0\":" + std::to_string(Vegetation::getVoxelWord(negativeNormal, 0u))), std::string::npos);
  EXPECT_EQ(payload.find(' '), std::string::npos) << "written compactly";

  Vegetation::clearVoxelGrid();
  // All marks are cleared so that the count after the load comes from the load alone. Replacing
  // the grid changes what each slot shows, so all 75 must be marked.
  Vegetation::slotDirty.assign(75u, false);
  ASSERT_TRUE(Vegetation::loadVoxelGrid(path.c_str()));
  expectSameGrid(Vegetation::voxelGrid, expected);
  EXPECT_EQ(std::count(Vegetation::slotDirty.begin(), Vegetation::slotDirty.end(), true), 75);
  EXPECT_EQ(log.count("Failed", Logging::kWarning), 0u);
  // The save goes through a neighbouring file with this ending, which must be gone once it has
  // succeeded.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(VegetationFilesTest, DamagedVoxelFilesAreRefusedAndLeaveTheGridAlone)
{
  const std::string goodPath = m_Directory.path("good.tslv");
  fillSentinelGrid();
  ASSERT_TRUE(Vegetation::saveVoxelGrid(goodPath.c_str()));
  const std::string good = readBytes(goodPath);
  // The file starts with a header of 13 bytes: the marker at 0, the checksum at 1, the payload
  // size at 5 and the block size at 9. The cases below cut or patch it at these offsets, so the
  // file must be longer than that.
  ASSERT_GT(good.size(), 14u);

  // Wraps the text in a well-formed container with matching sizes and checksum, so that a refusal
  // can only come from the JSON. The file is reused for each case, hence the bytes are returned
  // and not the path.
  auto packed = [&](const std::string& p_Json)
  {
    const std::string path = m_Directory.path("packed.tslv");
    EXPECT_TRUE(Foundation::writeCompressedFile(path.c_str(), p_Json.data(), int32_t(p_Json.size())));
    return readBytes(path);
  };
  // Stores the lowest byte first, so 0xFFFFFFF0 becomes F0 FF FF FF. The bytes are taken by value,
  // which leaves the good file's content unchanged for the next case.
  auto withU32 = [](std::string p_Bytes, size_t p_Offset, uint32_t p_Value)
  {
    for (size_t i = 0u; i < 4u; ++i)
      p_Bytes[p_Offset + i] = char(uint8_t(p_Value >> (8u * i)));
    return p_Bytes;
  };
  // A block large enough that LZ4 could expand it past the cap: only the cap refuses it.
  auto overCap = [&]()
  {
    const std::string block(300000u, '\x11');
    std::string bytes = "*" + std::string(12u, '\0') + block;
    // The checksum covers the block, not the header. It is computed correctly here, as is the
    // block size, so neither of them can be the reason for the refusal.
    bytes = withU32(bytes, 1u, Foundation::hashBytes(reinterpret_cast<const uint8_t*>(block.data()), block.size()));
    bytes = withU32(bytes, 5u, Vegetation::kMaxVoxelPayloadSize + 1u);
    return withU32(bytes, 9u, uint32_t(block.size()));
  };
  std::string flipped = good;
  // The last byte belongs to the block, so the header stays valid, and XOR with a value other than
  // zero is certain to change it.
  flipped[good.size() - 1u] = char(flipped[good.size() - 1u] ^ 0x5A);
  std::string badMarker = good;
  badMarker[0] = '#';

  // The reason is a part of the expected warning. An empty reason matches any warning, which the
  // case without a file uses.
  struct Case
  {
    const char* description;
    std::string bytes; // empty: no file
    const char* reason;
  };
  // Each case passes the checks that come before the one it names. Cutting three bytes reports the
  // block size and not the checksum, so sizes are compared first; 0xFFFFFFF0 reports an impossible
  // expansion and not the limit. 4294967296 is 2^32, the first value that no longer fits a 32-bit
  // index or word.
  const Case cases[] = {
      {"missing file", "", ""},
      {"bad marker", badMarker, "missing marker"},
      {"wrong checksum", flipped, "checksum"},
      {"truncated block", good.substr(0u, good.size() - 3u), "compressed size"},
      {"shorter than its header", good.substr(0u, 7u), "shorter than its header"},
      {"stated size above the cap", overCap(), "above the reader's limit"},
      {"stated size impossible for the block", withU32(good, 5u, 0xFFFFFFF0u), "size is impossible"},
      {"stated size larger than the block", withU32(good, 5u, uint32_t(good.size()) * 4u), "size does not match"},
      {"invalid JSON", packed("[{\"x\":1,"), "Failed parsing JSON document"},
      {"root is an object", packed("{\"x\":1}"), "root is not an array"},
      {"cell is a number", packed("[5]"), "cell is not an object"},
      {"cell index is a string", packed("[{\"x\":\"1\"}]"), "cell index"},
      {"cell index beyond 32 bits", packed("[{\"x\":4294967296}]"), "cell index"},
      {"voxels are an object", packed("[{\"voxels\":{}}]"), "voxels are not an array"},
      {"voxel is an array", packed("[{\"voxels\":[[1,2,3,4]]}]"), "voxel is not an object"},
      {"voxel word is a fraction", packed("[{\"voxels\":[{\"d0\":1.5}]}]"), "voxel word"},
      {"voxel word beyond 32 bits", packed("[{\"voxels\":[{\"d1\":4294967296}]}]"), "voxel word"},
      {"nested deeper than the bound", packed(deeplyNested(200000u)), "nests deeper than 256 levels"},
  };
  for (const Case& c : cases)
  {
    // A new capture for each case, so a warning from an earlier file can't satisfy the checks of
    // this one.
    LogCapture log;
    const std::string path = m_Directory.path("damaged.tslv");
    // Without this the file of the previous case would still be there when a case without bytes is
    // tried.
    std::filesystem::remove(path);
    if (!c.bytes.empty())
      writeBytes(path, c.bytes);
    fillSentinelGrid();
    // Cleared after the sentinel is in place, so a mark found below can only come from the refused
    // load.
    Vegetation::slotDirty.assign(75u, false);
    EXPECT_FALSE(Vegetation::loadVoxelGrid(path.c_str())) << c.description;
    // Fatal, because the next two checks dereference the first cell. A reader that filled the grid
    // while still parsing would have lost the sentinel by now.
    ASSERT_EQ(Vegetation::voxelGrid.size(), 1u) << c.description;
    EXPECT_EQ(Vegetation::voxelGrid.begin()->second.coordinates, glm::ivec3(9)) << c.description;
    EXPECT_EQ(Vegetation::voxelGrid.begin()->second.voxels.size(), 1u) << c.description;
    EXPECT_EQ(std::count(Vegetation::slotDirty.begin(), Vegetation::slotDirty.end(), true), 0) << c.description;
    // Exactly one summary for each refused file, in addition to the warning that gives the reason.
    EXPECT_EQ(log.count("Failed to load vegetation voxel grid '" + path + "'!", Logging::kWarning), 1u) << c.description;
    EXPECT_EQ(log.count(c.reason, Logging::kWarning) >= 1u, true) << c.description;
  }
}

TEST_F(VegetationFilesTest, LoadingReadsAbsentMembersAsZeroAndKeepsTheLaterListingOfACell)
{
  const std::string path = m_Directory.path("listing.tslv");
  // Voxel words as signed and unsigned integers give the same bits; the second listing of
  // cell (0, 0, 0) replaces the first, whose three voxels would index past the two.
  const std::string json = "[{\"voxels\":[{\"d0\":1},{\"d0\":2},{\"d0\":3}]},"
                           "{\"x\":0,\"y\":0,\"z\":0,\"voxels\":[{\"d0\":-1,\"d1\":1},{\"d1\":4294967040,\"d3\":7}]},"
                           "{\"x\":3}]";
  ASSERT_TRUE(Foundation::writeCompressedFile(path.c_str(), json.data(), int32_t(json.size())));
  // The first listing names no coordinates at all, so it lands in cell (0, 0, 0) as well. Three
  // listings therefore give two cells.
  ASSERT_TRUE(Vegetation::loadVoxelGrid(path.c_str()));
  ASSERT_EQ(Vegetation::voxelGrid.size(), 2u);

  const Vegetation::VoxelCell& origin = Vegetation::voxelGrid.at(Vegetation::computeCellKey(glm::ivec3(0)));
  ASSERT_EQ(origin.voxels.size(), 2u);
  // -1 read as a signed integer has all 32 bits set, the same word as 4294967295 would give.
  EXPECT_EQ(Vegetation::getVoxelWord(origin.voxels[0], 0u), 0xFFFFFFFFu);
  // The second word holds the local position in its lower bytes, x first, so the value 1 means x =
  // 1.
  EXPECT_EQ(Vegetation::getVoxelLocalPosition(origin.voxels[0]), glm::ivec3(1, 0, 0));
  // 4294967040 is 0xFFFFFF00: the lowest byte gives x = 0, and the two bytes above it, both 0xFF,
  // are read as signed and give y = -1 and z = -1.
  EXPECT_EQ(Vegetation::getVoxelLocalPosition(origin.voxels[1]), glm::ivec3(0, -1, -1));
  EXPECT_EQ(Vegetation::getVoxelWord(origin.voxels[1], 3u), 7u);
  // The index must be built from the listing that is kept. An entry from the replaced one could
  // point to a voxel that no longer exists.
  ASSERT_EQ(origin.voxelIndex.size(), 2u);
  for (const auto& [key, position] : origin.voxelIndex)
    EXPECT_LT(position, origin.voxels.size()) << key;

  // A listing without a voxels member is a valid, empty cell, not an error.
  const Vegetation::VoxelCell& bare = Vegetation::voxelGrid.at(Vegetation::computeCellKey(glm::ivec3(3, 0, 0)));
  EXPECT_EQ(bare.coordinates, glm::ivec3(3, 0, 0));
  EXPECT_TRUE(bare.voxels.empty());
}

TEST_F(VegetationFilesTest, AFailedSaveIsReportedAndKeepsThePreviousFile)
{
  LogCapture log;
  fillSentinelGrid();
  // The parent directories don't exist and the save does not create them, so it fails before
  // anything is written.
  const std::string nowhere = m_Directory.path("no/such/directory/grid.tslv");
  EXPECT_FALSE(Vegetation::saveVoxelGrid(nowhere.c_str()));
  EXPECT_EQ(log.count("Failed to save vegetation voxel grid '" + nowhere + "'!", Logging::kWarning), 1u);

  // A target that cannot be replaced (a directory) keeps what it was; no temporary file stays.
  const std::string directoryTarget = m_Directory.path("occupied.tslv");
  // The new data can be written beside the target but not moved over a directory, so this failure
  // comes at the last step, when the temporary file already exists and has to be cleaned up.
  std::filesystem::create_directories(directoryTarget);
  EXPECT_FALSE(Vegetation::saveVoxelGrid(directoryTarget.c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(directoryTarget));
  EXPECT_FALSE(std::filesystem::exists(directoryTarget + ".tmp"));

  // A good file is replaced whole by the next save.
  const std::string path = m_Directory.path("grid.tslv");
  ASSERT_TRUE(Vegetation::saveVoxelGrid(path.c_str()));
  Vegetation::clearVoxelGrid();
  ASSERT_TRUE(Vegetation::saveVoxelGrid(path.c_str()));
  // The second payload is shorter than the first. Comparing it whole shows that nothing of the
  // longer file is left behind it.
  EXPECT_EQ(payloadOf(path), "[]");
}

TEST_F(VegetationFilesTest, OptimizingOrdersVoxelsByMeshAndReindexesThem)
{
  LogCapture log;
  // The mesh order 3, 1, 2, 1, 0 becomes 0, 1, 1, 2, 3. The voxel at x = 4 moves from place 4 to
  // place 0, so an index that was not rebuilt would point to the wrong voxels.
  addCell(Vegetation::voxelGrid, glm::ivec3(0),
          {makeVoxel(0, 0, 0, 3u), makeVoxel(1, 0, 0, 1u), makeVoxel(2, 0, 0, 2u), makeVoxel(3, 0, 0, 1u), makeVoxel(4, 0, 0, 0u)});
  addCell(Vegetation::voxelGrid, glm::ivec3(1), {makeVoxel(0, 0, 0, 9u), makeVoxel(0, 1, 0, 8u)});
  Vegetation::slotDirty.assign(75u, false);
  Vegetation::optimizeVoxelGrid();
  for (const auto& [key, cell] : Vegetation::voxelGrid)
  {
    // Voxels are ordered inside their own cell; nothing is moved between cells. The order among
    // voxels of the same mesh is left open.
    for (size_t i = 1u; i < cell.voxels.size(); ++i)
      EXPECT_LE(cell.voxels[i - 1u].meshIndex, cell.voxels[i].meshIndex) << key;
    ASSERT_EQ(cell.voxelIndex.size(), cell.voxels.size());
    for (size_t i = 0u; i < cell.voxels.size(); ++i)
      EXPECT_EQ(cell.voxelIndex.at(Vegetation::computeVoxelKey(Vegetation::getVoxelLocalPosition(cell.voxels[i]))), i);
  }
  // Sorting adds and removes no voxel, but the stored order changes, so each slot has to be
  // refreshed.
  EXPECT_EQ(std::count(Vegetation::slotDirty.begin(), Vegetation::slotDirty.end(), true), 75);
  EXPECT_EQ(log.count("(Vegetation System) Optimizing voxel data...", Logging::kInfo), 1u);
  EXPECT_EQ(log.count("(Vegetation System) Done!", Logging::kInfo), 1u);
}

TEST_F(VegetationFilesTest, MeshSetsReadEveryKeyAndTreatWrongTypesAsAbsent)
{
  const char* const text = R"({"meshes": [
      {"mesh_name": "grass_a", "cut_mesh_name": "grass_a_cut", "cut_event_name": "grass_cut", "cut_event_flags": 258,
       "force_event_name": "grass_push", "force_event_flags": -1, "simple_skinning": true, "simulated": true},
      {"mesh_name": "fern"},
      {"mesh_name": 5, "cut_mesh_name": null, "cut_event_flags": "3", "simple_skinning": 1, "simulated": "yes"},
      7
  ]})";
  LogCapture log;
  const Foundation::Vector<Vegetation::MeshSetEntry> entries = Vegetation::parseMeshSet(text, strlen(text), "set.json");
  // Four entries for four elements: even the bare 7 yields an entry of zeros. Dropping it would
  // shift the entries behind it, and voxels refer to meshes by index.
  ASSERT_EQ(entries.size(), 4u);
  const Vegetation::MeshSetEntry& full = entries[0];
  EXPECT_EQ(full.meshName, Foundation::hashName("grass_a"));
  EXPECT_EQ(full.cutMeshName, Foundation::hashName("grass_a_cut"));
  EXPECT_EQ(full.cutEventName, Foundation::hashName("grass_cut"));
  // Flags are kept in one byte: 258 is 0x102, which leaves 2, and the -1 further down becomes
  // 0xFF.
  EXPECT_EQ(full.cutEventFlags, 2u);
  EXPECT_EQ(full.forceEventName, Foundation::hashName("grass_push"));
  EXPECT_EQ(full.forceEventFlags, 0xFFu);
  EXPECT_EQ(full.skinningFlags, 4u);
  EXPECT_EQ(full.simulated, 1u);
  EXPECT_EQ(full.meshLoaded, 0u) << "the host marks loaded meshes";
  EXPECT_STREQ(Foundation::NameTable::getString(full.cutEventName), "grass_cut") << "names are entered for tools";

  const Vegetation::MeshSetEntry& plain = entries[1];
  EXPECT_EQ(plain.meshName, Foundation::hashName("fern"));
  EXPECT_EQ(plain.cutMeshName, 0u);
  EXPECT_EQ(plain.skinningFlags, 0u);
  EXPECT_EQ(plain.simulated, 0u);
  for (size_t i = 2u; i < 4u; ++i)
  {
    const Vegetation::MeshSetEntry& wrong = entries[i];
    EXPECT_EQ(wrong.meshName, 0u) << i;
    // Null, a number in place of a name, a quoted number and a 1 in place of true are not
    // converted; each field keeps the value it has when the key is missing.
    EXPECT_EQ(wrong.cutMeshName, 0u) << i;
    EXPECT_EQ(wrong.cutEventFlags, 0u) << i;
    EXPECT_EQ(wrong.skinningFlags, 0u) << i;
    EXPECT_EQ(wrong.simulated, 0u) << i;
  }
  // An empty text matches any message, so this says that wrong types raise no warning at all.
  EXPECT_EQ(log.count("", Logging::kWarning), 0u);

  struct Case
  {
    const char* text;
    bool warns;
  };
  const std::string deep = "{\"meshes\": " + deeplyNested(200000u) + "}";
  // Valid JSON of the wrong shape gives an empty set silently. Only text that can't be parsed
  // warns, and that includes an empty text.
  const Case empties[] = {{R"({"other": []})", false}, {R"({"meshes": {}})", false}, {"[1, 2]", false},
                          {R"({"meshes": [)", true}, {"", true}};
  for (const Case& c : empties)
  {
    // The capture is shared by the cases, so it is emptied to make each count belong to one text.
    log.clear();
    EXPECT_TRUE(Vegetation::parseMeshSet(c.text, strlen(c.text), "set.json").empty()) << c.text;
    EXPECT_EQ(log.count("Failed parsing JSON document 'set.json'. Received error: '", Logging::kWarning), c.warns ? 1u : 0u)
        << c.text;
  }
  // Nested deeper than the bound: refused while it is read, with the one parse warning.
  log.clear();
  // The size is passed along with the text, 200000 levels deep. Were the bound checked only after
  // parsing, a recursive parser could run out of stack first.
  EXPECT_TRUE(Vegetation::parseMeshSet(deep.c_str(), deep.size(), "set.json").empty());
  EXPECT_EQ(log.count("Received error: 'The document nests deeper than 256 levels.'", Logging::kWarning), 1u);
}

TEST_F(VegetationFilesTest, LoadingAMeshSetLoadsItsVoxelGridFirst)
{
  LogCapture log;
  // One name selects both files: the directory and this name with .tslv for the voxels and with
  // .json for the mesh set.
  Vegetation::vegetationDataName = "meadow";
  EXPECT_TRUE(Vegetation::loadMeshSet().empty()) << "neither file exists";
  EXPECT_EQ(log.count("Failed to load vegetation voxel grid '" + m_Directory.path("meadow.tslv") + "'!"), 1u);
  EXPECT_EQ(log.count("meadow.json"), 0u) << "a missing mesh set is not reported";

  fillSentinelGrid();
  ASSERT_TRUE(Vegetation::saveVoxelGrid(m_Directory.path("meadow.tslv").c_str()));
  // Emptied again, so the single cell counted below must have come from the file.
  Vegetation::clearVoxelGrid();
  m_Directory.writeFile("meadow.json", R"({"meshes": [{"mesh_name": "grass_a", "simulated": true}]})");
  const Foundation::Vector<Vegetation::MeshSetEntry> entries = Vegetation::loadMeshSet();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].meshName, Foundation::hashName("grass_a"));
  EXPECT_EQ(Vegetation::voxelGrid.size(), 1u);
  EXPECT_TRUE(Vegetation::meshes.empty()) << "a mesh set is plain data until the host applies it";
}

namespace
{
// Uses real mesh resources registered by name but without any geometry loaded, since the table
// only has to resolve names to refs.
class VegetationMeshTableTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Foundation::NameTable::init();
    // The resource type has to be set up before the loop below can create meshes in it.
    Resources::Mesh::initializeResourceType(8u, Resources::ResourceType::kMesh);
    for (const char* name : {"grass", "grass_cut", "fern", "flower"})
      Resources::Mesh::createResource(Foundation::Name(name));
    Vegetation::clearMeshTable();
  }
  void TearDown() override { Vegetation::clearMeshTable(); }

  // All event fields derive from p_Event, so a mix-up shows: 20 gives a cut event with name and
  // flags 20 and a force event with 21 for both. The numbers stand in place of name hashes.
  static Vegetation::MeshSetEntry entry(const char* p_Mesh, const char* p_CutMesh, bool p_Simulated, bool p_Loaded,
                                        uint32_t p_Event = 0u)
  {
    Vegetation::MeshSetEntry result;
    result.meshName = Foundation::hashName(p_Mesh);
    result.cutMeshName = p_CutMesh != nullptr ? Foundation::hashName(p_CutMesh) : 0u;
    result.simulated = p_Simulated ? 1u : 0u;
    result.meshLoaded = p_Loaded ? 1u : 0u;
    result.cutEventName = p_Event;
    result.cutEventFlags = uint8_t(p_Event);
    result.forceEventName = p_Event + 1u;
    result.forceEventFlags = uint8_t(p_Event + 1u);
    return result;
  }
  // at() throws for a name that is not registered, whereas the subscript operator would add an
  // entry to the map.
  static Resources::Ref mesh(const char* p_Name) { return Resources::Mesh::ms_NameResourceMap.at(Foundation::hashName(p_Name)); }
};
} // namespace

TEST_F(VegetationMeshTableTest, CutVariantsFollowTheSetAndShareTheirMeshEvents)
{
  Vegetation::MeshSetEntry simple = entry("grass", "grass_cut", true, true, 20u);
  simple.skinningFlags = Vegetation::kMeshFlagSimpleSkinning;
  // Each entry tests another condition: the first is not simulated and has no cut mesh, the second
  // meets every condition for a variant, and the third is simulated but not loaded. Only the
  // second gets one, so 3 + 1 = 4.
  Vegetation::addMeshSet({entry("fern", nullptr, false, true, 10u), simple, entry("unknown", "grass_cut", true, false, 30u)});
  ASSERT_EQ(Vegetation::meshes.size(), 4u);
  ASSERT_EQ(Vegetation::meshCutEvents.size(), 4u);
  ASSERT_EQ(Vegetation::meshForceEvents.size(), 4u);

  EXPECT_EQ(Vegetation::meshes[0].mesh, mesh("fern"));
  EXPECT_EQ(Vegetation::meshes[0].selected, 1u) << "the first entry of a fresh table starts selected";
  EXPECT_EQ(Vegetation::meshes[0].flags, 0u);
  EXPECT_EQ(Vegetation::meshes[1].mesh, mesh("grass"));
  // Variants come after all entries of the set, so entries keep the indices that voxels refer to,
  // and the variant of entry 1 is found at 3.
  EXPECT_EQ(Vegetation::meshes[1].cutMeshIndex, 3u);
  EXPECT_EQ(Vegetation::meshes[1].flags, Vegetation::kMeshFlagSimulated | Vegetation::kMeshFlagSimpleSkinning);
  EXPECT_EQ(Vegetation::meshes[1].selected, 0u);
  EXPECT_FALSE(Vegetation::meshes[2].mesh.isValid()) << "not loaded: not resolved";
  EXPECT_EQ(Vegetation::meshes[2].cutMeshIndex, Vegetation::kNoCutMesh) << "not loaded: no cut variant";

  const Vegetation::VegetationMesh& variant = Vegetation::meshes[3];
  EXPECT_EQ(variant.mesh, mesh("grass_cut"));
  EXPECT_EQ(variant.cutMeshIndex, Vegetation::kNoCutMesh);
  // The variant takes over the simulation and skinning flags of its mesh and adds its own mark. It
  // has no variant in turn, which keeps the chain one step long.
  EXPECT_EQ(variant.flags, Vegetation::kMeshFlagSimulated | Vegetation::kMeshFlagCutVariant | Vegetation::kMeshFlagSimpleSkinning);
  // The event arrays run parallel to meshes, so the variant has its own places in them, filled
  // with the events of entry 1.
  EXPECT_EQ(Vegetation::meshCutEvents[3].name, 20u);
  EXPECT_EQ(Vegetation::meshCutEvents[3].flags, 20u);
  EXPECT_EQ(Vegetation::meshForceEvents[3].name, 21u);
  EXPECT_EQ(Vegetation::meshForceEvents[0].name, 11u);

  // Appending to a table of five: entries 5 and 6, the variant at 7, nothing selected.
  Vegetation::clearMeshTable();
  for (int i = 0; i < 5; ++i)
    Vegetation::addMeshSet({entry("flower", nullptr, false, true)});
  // Filled by hand, so that the later check that clearing empties the heights has something to
  // clear.
  Vegetation::meshHeights.assign(5u, 1.0f);
  Vegetation::addMeshSet({entry("grass", "grass_cut", true, true), entry("fern", "grass_cut", false, true)});
  ASSERT_EQ(Vegetation::meshes.size(), 8u);
  // Indices of variants count from the start of the table, not of the set: 5 existing entries plus
  // 2 new ones put the variant at 7.
  EXPECT_EQ(Vegetation::meshes[5].cutMeshIndex, 7u);
  EXPECT_EQ(Vegetation::meshes[6].cutMeshIndex, Vegetation::kNoCutMesh) << "not simulated: no cut variant";
  EXPECT_EQ(Vegetation::meshes[7].mesh, mesh("grass_cut"));
  // Entry 0 is left out because it was selected when the table was still empty; sets appended
  // later select nothing.
  for (size_t i = 1u; i < 8u; ++i)
    EXPECT_EQ(Vegetation::meshes[i].selected, 0u) << i;

  Vegetation::clearMeshTable();
  EXPECT_TRUE(Vegetation::meshes.empty() && Vegetation::meshCutEvents.empty() && Vegetation::meshForceEvents.empty() &&
              Vegetation::meshHeights.empty());
  EXPECT_GE(Vegetation::meshes.capacity(), 8u) << "capacity is kept";
}

TEST_F(VegetationMeshTableTest, UnknownMeshNamesGiveTheInvalidRefWithoutFallback)
{
  // With a default in place, a lookup that falls back would resolve the unknown names to grass and
  // fail the checks below. It is taken back before the first assertion that could end the test.
  Resources::Mesh::ms_DefaultResourceName = Foundation::hashName("grass");
  Vegetation::addMeshSet({entry("no_such_mesh", "no_such_cut", true, true)});
  Resources::Mesh::ms_DefaultResourceName = 0u;
  ASSERT_EQ(Vegetation::meshes.size(), 2u);
  EXPECT_FALSE(Vegetation::meshes[0].mesh.isValid());
  // The cut variant is made because a cut name is given, even though neither name resolves, so the
  // layout of the table does not depend on which meshes exist.
  EXPECT_EQ(Vegetation::meshes[0].cutMeshIndex, 1u);
  EXPECT_FALSE(Vegetation::meshes[1].mesh.isValid());
}

namespace
{
// data/media of the source tree; the tests run below it.
std::filesystem::path shippedMediaDirectory()
{
  // Climbs from the working directory and stops at the first level that holds the voxel file, so
  // it works from any build directory below the source tree.
  for (std::filesystem::path directory = std::filesystem::current_path(); !directory.empty();
       directory = directory.parent_path())
  {
    if (std::filesystem::exists(directory / "data/media/default.tslv"))
      return directory / "data/media";
    // The parent of a root directory is the root itself and never an empty path, so the loop would
    // not end without this check.
    if (directory == directory.parent_path())
      break;
  }
  return {};
}
} // namespace

TEST_F(VegetationFilesTest, TheShippedDataSetPlantsAPatchInFrontOfTheDefaultCamera)
{
  const std::filesystem::path media = shippedMediaDirectory();
  // An empty path means the search found nothing; going on would read from the wrong place.
  ASSERT_FALSE(media.empty()) << "data/media/default.tslv not found above " << std::filesystem::current_path();
  LogCapture log;
  Vegetation::vegetationDataDirectory = (media.string() + "/").c_str();
  Vegetation::vegetationDataName = "default";
  const Foundation::Vector<Vegetation::MeshSetEntry> entries = Vegetation::loadMeshSet();
  // No warning at all also proves that both files were found, since a missing voxel file is
  // reported.
  EXPECT_EQ(log.count("", Logging::kWarning), 0u);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].meshName, Foundation::hashName("vegetation_blade"));
  EXPECT_EQ(entries[0].cutMeshName, Foundation::hashName("vegetation_blade_cut"));
  EXPECT_EQ(entries[0].simulated, 1u);
  EXPECT_EQ(entries[1].meshName, Foundation::hashName("vegetation_blade")) << "the same blade, rigid";
  EXPECT_EQ(entries[1].simulated, 0u);

  // The default camera starts at (0, 600, 1600) looking at the origin: the patch lies on the
  // ground between it and the wall at z = 500.
  ASSERT_EQ(Vegetation::voxelGrid.size(), 1u);
  const Vegetation::VoxelCell& cell = Vegetation::voxelGrid.begin()->second;
  EXPECT_EQ(cell.coordinates, glm::ivec3(0));
  EXPECT_GT(cell.voxels.size(), 100u);
  // Equal sizes mean that no two voxels share a position, as the index would keep only one of
  // them.
  EXPECT_EQ(cell.voxelIndex.size(), cell.voxels.size());
  for (const Vegetation::Voxel& voxel : cell.voxels)
  {
    const glm::ivec3 local = Vegetation::getVoxelLocalPosition(voxel);
    EXPECT_EQ(local.y, 0);
    // The cell is the one at the origin, so the local position times the voxel width of 35 is the
    // world position. The bounds admit z from 18 to 34, which is 630 to 1190 units.
    EXPECT_TRUE(local.z * 35 > 600 && local.z * 35 < 1200) << local.z;
    // Allows x from -10 to 10, a strip of 21 voxels centred on the camera's view line.
    EXPECT_TRUE(std::abs(local.x * 35) <= 350) << local.x;
    // The set has two entries, so a larger index would refer to a mesh it does not list.
    EXPECT_LT(voxel.meshIndex, 2u);
    EXPECT_EQ(voxel.density, 255u);
  }
}
