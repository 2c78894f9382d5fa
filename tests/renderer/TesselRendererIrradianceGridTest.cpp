/*
 * Checks the irradiance grid manager on the CPU: cell arithmetic, placing and removing probes,
 * saving and loading JSON, and the bytes written for the GPU. The state lives in globals that the
 * tests read and write directly, so the fixture resets the grid before each test and shuts it down
 * after. A change of resolution or half extents reaches the cell count and cell size only through
 * Grid::updateCellLayout(). The buffer tests extend the same fixture: they fill a plain vector and
 * find a cell's 48-byte record by its Morton index.
 */
#include "TesselRendererIrradianceGridManager.h"
#include "TesselRendererRenderingIBL.h"
#include "TesselRendererResourceTypes.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>
#include <glm/gtc/packing.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
namespace Grid = Tessel::Renderer::IrradianceGridManager;
namespace GridState = Tessel::Renderer::IrradianceGridManager::Internal;
using Resources::IrradianceProbe;
using Resources::Ref;

namespace
{
// Half of the small grid's 32 cells, so that filling the grid runs into the end of the pool.
constexpr uint32_t kProbePoolSize = 16u;

// Binary mode keeps the bytes as they are, which the exact comparisons need. A file that cannot be
// opened reads as an empty string.
std::string readText(const std::filesystem::path& p_Path)
{
  std::ifstream file(p_Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Replaces an existing file's content, so several cases can share one path. The stream closes on
// return, and the text is on disk before the caller loads it.
void writeText(const std::filesystem::path& p_Path, const std::string& p_Text)
{
  std::ofstream file(p_Path, std::ios::binary);
  file << p_Text;
}

// Starts each test with an empty probe pool and the 32 x 4 x 32 grid, and captures the log so that
// warnings and errors can be counted.
class IrradianceGridTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    IrradianceProbe::initializeResourceType(kProbePoolSize, Resources::ResourceType::kIrradianceProbe);
    Grid::shutdown();
    GridState::g_GridResolution = glm::uvec3(32u, 4u, 32u);
    GridState::g_GridHalfExtents = glm::vec3(15000.0f, 5000.0f, 15000.0f);
    GridState::g_GridWorldPosition = glm::vec3(0.0f);
    GridState::g_UnsavedChanges = false;
    // The globals above were written directly, so the cell count and the half size have to be
    // derived anew.
    Grid::updateCellLayout();
  }
  void TearDown() override { Grid::shutdown(); }

  // A small grid of 4 x 2 x 4 cells of half size 10 around the origin.
  void useSmallGrid()
  {
    // Called before any probe is placed, because a probe's position comes from the layout at that
    // time. The half size is 40 / 4 = 10 in x and z and 20 / 2 = 10 in y, and the centres in x are
    // -20, 0, 20 and 40.
    GridState::g_GridResolution = glm::uvec3(4u, 2u, 4u);
    GridState::g_GridHalfExtents = glm::vec3(40.0f, 20.0f, 40.0f);
    Grid::updateCellLayout();
  }

  // The 27 values rise in steps of 0.25, so a shifted or swapped value shows in a comparison;
  // starting at 1.0 they end at 7.5.
  static void setIrradiance(Ref p_Probe, float p_First)
  {
    Resources::IrradianceSH& sh = SOA_RES(IrradianceProbe, descIrradianceSH, p_Probe);
    for (uint32_t i = 0u; i < 27u; ++i)
      sh.values[i] = p_First + 0.25f * float(i);
  }

  std::filesystem::path file(const char* p_Name) const { return m_Directory.path() / p_Name; }

  Testing::LogCapture m_Log;
  // gtest builds a new fixture object for each test, so each one gets its own directory object.
  Testing::TemporaryDirectory m_Directory{"tessel-irradiance-grid"};
};

TEST_F(IrradianceGridTest, CellLayoutCentresAndIndices)
{
  EXPECT_EQ(GridState::g_CellCount, 4096u);
  // Half extent over cell count: 15000 / 32 = 468.75 and 5000 / 4 = 1250.
  EXPECT_EQ(GridState::g_CellHalfSize, glm::vec3(468.75f, 1250.0f, 468.75f));
  // A centre lies at -half extent + 2 * half size * (cell + 1) for a grid at the origin: -15000 +
  // 937.5 = -14062.5 for cell 0, and -15000 + 32 * 937.5 = 15000 for cell 31.
  EXPECT_EQ(GridState::computeCellCenter(0u), glm::vec3(-14062.5f, -2500.0f, -14062.5f));
  EXPECT_EQ(GridState::computeCellCenter(4095u), glm::vec3(15000.0f, 5000.0f, 15000.0f));

  struct Case
  {
    uint32_t index;
    glm::uvec3 cell;
  };
  // x runs fastest, then y, then z: index = x + 32 * (y + 4 * z). One step in z is therefore 128,
  // and 31 + 32 * (3 + 4 * 31) = 4095 is the last cell.
  for (const Case& c : {Case{0u, {0u, 0u, 0u}}, Case{31u, {31u, 0u, 0u}}, Case{32u, {0u, 1u, 0u}},
                        Case{128u, {0u, 0u, 1u}}, Case{4095u, {31u, 3u, 31u}}})
  {
    EXPECT_EQ(GridState::decodeCellIndex(c.index), c.cell) << c.index;
    EXPECT_EQ(GridState::encodeCellIndex(c.cell), c.index) << c.index;
  }

  // A zero axis (a file may hold one) has no cells and divides by nothing.
  GridState::g_GridResolution = glm::uvec3(0u, 4u, 32u);
  Grid::updateCellLayout();
  EXPECT_EQ(GridState::g_CellCount, 0u);
  EXPECT_EQ(GridState::decodeCellIndex(7u), glm::uvec3(0u));
  EXPECT_FALSE(GridState::isCellIndexValid(0u));
}

TEST_F(IrradianceGridTest, MortonOffsetsOfCells)
{
  struct Case
  {
    glm::uvec3 cell;
    uint32_t record;
  };
  // The bits of x, y and z are interleaved with x lowest. For (2, 0, 1), bit 1 of x lands on bit 3
  // and bit 0 of z on bit 2, giving 8 + 4 = 12. Cell (63, 63, 63) sets 18 bits and is the last
  // record of a 64 x 64 x 64 grid.
  for (const Case& c : {Case{{1u, 0u, 0u}, 1u}, Case{{0u, 1u, 0u}, 2u}, Case{{0u, 0u, 1u}, 4u}, Case{{3u, 3u, 3u}, 63u},
                        Case{{2u, 0u, 1u}, 12u}, Case{{63u, 63u, 63u}, 262143u}})
    EXPECT_EQ(GridState::computeMortonIndex(c.cell), c.record) << c.cell.x << "," << c.cell.y << "," << c.cell.z;
  // The byte offset is the record number times 48: 63 * 48 = 3024.
  EXPECT_EQ(GridState::computeMortonIndex({3u, 3u, 3u}) * Grid::kCellRecordSizeInBytes, 3024u);
}

TEST_F(IrradianceGridTest, PlacingFindingAndRemovingProbes)
{
  useSmallGrid();
  Grid::placeProbe(5u, true);
  // With true as the second argument an occupied cell is skipped; with false, as below, the cell
  // gets a second probe.
  Grid::placeProbe(5u, true);
  EXPECT_EQ(GridState::g_ProbeRefs.size(), 1u) << "an occupied cell is left alone";
  Grid::placeProbe(5u, false);
  Grid::placeProbe(9u, false);
  ASSERT_EQ(GridState::g_ProbeRefs.size(), 3u);
  EXPECT_FALSE(GridState::g_BufferUpdateRequested) << "placing requests no upload";

  // Kept now because the removal below puts another probe at index 0.
  const Ref first = GridState::g_ProbeRefs[0];
  EXPECT_EQ(SOA_RES(IrradianceProbe, descPosition, first), GridState::computeCellCenter(5u));
  EXPECT_EQ(SOA_RES(IrradianceProbe, descHalfExtents, first), glm::vec3(10.0f));
  EXPECT_EQ(SOA_RES(IrradianceProbe, descFlags, first) & Resources::kIrradianceProbeFlagGridProbe, 1u);
  EXPECT_EQ(GridState::g_ProbeBasePositions[0], GridState::computeCellCenter(5u));
  EXPECT_EQ(GridState::g_ProbeOffsets[0], glm::vec3(0.0f));
  EXPECT_EQ(Grid::findProbeIndexOfCell(5u), 0u) << "the lower index of a shared cell";
  EXPECT_EQ(Grid::findProbeIndexOfCell(6u), Grid::kInvalidProbeIndex);

  // Removing probe 0 moves the last probe (cell 9) into its place in all five arrays.
  const Ref last = GridState::g_ProbeRefs[2];
  // Stands for a caller's own list of probes; removal must take the destroyed ref out of it and
  // leave the others.
  Foundation::Vector<Ref> inRange;
  inRange.push_back(last);
  inRange.push_back(first);
  // Cell 5 holds probes 0 and 1, and only the lower one goes. Probe 2 fills the gap, so indices
  // held from before a removal may name another probe afterwards.
  Grid::removeProbeOfCell(5u, inRange);
  ASSERT_EQ(GridState::g_ProbeRefs.size(), 2u);
  EXPECT_FALSE(IrradianceProbe::isAlive(first));
  EXPECT_EQ(GridState::g_ProbeRefs[0], last);
  EXPECT_EQ(GridState::g_ProbeCellIndices[0], 9u);
  EXPECT_EQ(GridState::g_PopulatedCells[0].center, GridState::computeCellCenter(9u));
  EXPECT_EQ(GridState::g_ProbeBasePositions[0], GridState::computeCellCenter(9u));
  ASSERT_EQ(inRange.size(), 1u);
  EXPECT_EQ(inRange[0], last);
  EXPECT_TRUE(GridState::g_BufferUpdateRequested);

  // A cell without a probe destroys nothing, leaves the list and still asks for an upload.
  GridState::g_BufferUpdateRequested = false;
  Grid::removeProbeOfCell(30u, inRange);
  EXPECT_EQ(GridState::g_ProbeRefs.size(), 2u);
  EXPECT_EQ(inRange.size(), 1u);
  EXPECT_TRUE(GridState::g_BufferUpdateRequested);

  GridState::g_BufferUpdateRequested = false;
  Grid::clearGrid();
  EXPECT_FALSE(Grid::hasProbes());
  // The probes must also be gone from the resource pool, not just from the grid's arrays.
  EXPECT_TRUE(IrradianceProbe::ms_ActiveRefs.empty());
  EXPECT_TRUE(GridState::g_BufferUpdateRequested);
}

TEST_F(IrradianceGridTest, PlacementRefusesCellsOutsideTheGridAndAFullPool)
{
  useSmallGrid();
  // The cell count is the first index outside the grid. The second call shows that the
  // skip-if-occupied path refuses such an index too.
  Grid::placeProbe(GridState::g_CellCount, false);
  Grid::placeProbe(0xFFFFFFFFu, true);
  EXPECT_FALSE(Grid::hasProbes());
  EXPECT_EQ(m_Log.count("outside the grid", Logging::kWarning), 2u);

  // Clear and populate fills the grid in cell order up to the pool size.
  Grid::clearGrid();
  // 32 placements against a pool of 16: cells 0 to 15 get a probe, and each of the other 16 logs
  // one warning.
  for (uint32_t cell = 0u; cell < GridState::g_CellCount; ++cell)
    Grid::placeProbe(cell, false);
  ASSERT_EQ(GridState::g_ProbeRefs.size(), kProbePoolSize);
  for (uint32_t k = 0u; k < kProbePoolSize; ++k)
    EXPECT_EQ(GridState::g_ProbeCellIndices[k], k);
  EXPECT_EQ(GridState::g_PopulatedCells.size(), kProbePoolSize);
  EXPECT_EQ(m_Log.count("Grid too dense, no more irradiance probes available...", Logging::kWarning),
            GridState::g_CellCount - kProbePoolSize);
}

TEST_F(IrradianceGridTest, ProcessedProbesRaiseTheFlagsOnlyForLiveGridProbes)
{
  useSmallGrid();
  Grid::placeProbe(1u, false);
  const Ref probe = GridState::g_ProbeRefs[0];
  Foundation::Vector<Rendering::IBL::FinishedProbe> processed;
  Grid::onProbesProcessed(&processed);
  EXPECT_FALSE(GridState::g_BufferUpdateRequested || GridState::g_UnsavedChanges) << "an empty list";

  Ref otherGeneration = probe;
  // A ref names a pool slot and a generation. This one has the live probe's slot with another
  // generation, as a ref to an earlier occupant of the slot would, and must not count as a grid
  // probe.
  otherGeneration.d.generationId = uint16_t(probe.d.generationId + 1u);
  processed.push_back({otherGeneration, Foundation::String()});
  Grid::onProbesProcessed(&processed);
  EXPECT_FALSE(GridState::g_BufferUpdateRequested || GridState::g_UnsavedChanges) << "another generation";

  // The list now holds the foreign ref and the live one; a single match is enough to raise both
  // flags.
  processed.push_back({probe, Foundation::String()});
  Grid::onProbesProcessed(&processed);
  EXPECT_TRUE(GridState::g_BufferUpdateRequested);
  EXPECT_TRUE(GridState::g_UnsavedChanges);
}

TEST_F(IrradianceGridTest, FileRoundTripInTheWriterForm)
{
  // 0.1 has no exact float. Widened to double it is written as 0.10000000149011612, which reads
  // back as the same float.
  GridState::g_GridResolution = glm::uvec3(2u, 1u, 2u);
  GridState::g_GridHalfExtents = glm::vec3(15000.0f, 0.1f, 20.0f);
  GridState::g_GridWorldPosition = glm::vec3(-1.5f, 0.0f, 3.0f);
  Grid::updateCellLayout();
  const std::filesystem::path emptyPath = file("empty.irradiance_grid.json");
  // Raised first so that the check after saving shows that a successful save lowers it.
  GridState::g_UnsavedChanges = true;
  ASSERT_TRUE(Grid::save(emptyPath.c_str()));
  EXPECT_FALSE(GridState::g_UnsavedChanges);
  EXPECT_EQ(readText(emptyPath), "{\"grid_resolution\":[2,1,2],\"grid_half_extents\":[15000.0,0.10000000149011612,20.0],"
                                 "\"grid_world_position\":[-1.5,0.0,3.0],\"probes\":[]}");

  // Out of cell order and with cell 3 twice, so the file has to keep the placing order and the
  // duplicate.
  Grid::placeProbe(3u, false);
  Grid::placeProbe(0u, false);
  Grid::placeProbe(3u, false);
  // Only the offset array is written here, not the probe's position; loading has to build the
  // position from centre and offset.
  GridState::g_ProbeOffsets[0] = glm::vec3(1.0f, -2.5f, 0.1f);
  for (uint32_t k = 0u; k < 3u; ++k)
    setIrradiance(GridState::g_ProbeRefs[k], 0.1f * float(k + 1u));
  const std::filesystem::path path = file("grid.irradiance_grid.json");
  ASSERT_TRUE(Grid::save(path.c_str()));
  const std::string text = readText(path);
  EXPECT_EQ(text.rfind("{\"grid_resolution\":[2,1,2],", 0), 0u);
  EXPECT_NE(text.find("\"probes\":[{\"cell_index\":3,\"offset\":[1.0,-2.5,0.10000000149011612],\"sh9\":["
                      "0.10000000149011612,"),
            std::string::npos);
  EXPECT_NE(text.back(), '\n');

  // Values are copied out, not refs, because clearing the grid below destroys these probes.
  std::vector<std::vector<float>> savedIrradiance;
  for (const Ref probe : GridState::g_ProbeRefs)
  {
    const Resources::IrradianceSH& sh = SOA_RES(IrradianceProbe, descIrradianceSH, probe);
    savedIrradiance.emplace_back(sh.values, sh.values + 27);
  }
  const Foundation::Vector<uint32_t> savedCells = GridState::g_ProbeCellIndices;
  const Foundation::Vector<glm::vec3> savedOffsets = GridState::g_ProbeOffsets;

  // A different grid is set up so that the resolution, half extents and cell count checked below
  // can only come from the file.
  GridState::g_GridResolution = glm::uvec3(8u);
  GridState::g_GridHalfExtents = glm::vec3(1.0f);
  Grid::updateCellLayout();
  Grid::clearGrid();
  // clearGrid() has itself requested an upload; lowering the flag leaves load() as the only source
  // of the next request.
  GridState::g_BufferUpdateRequested = false;
  ASSERT_TRUE(Grid::load(path.c_str()));
  EXPECT_TRUE(GridState::g_BufferUpdateRequested);
  EXPECT_EQ(GridState::g_GridResolution, glm::uvec3(2u, 1u, 2u));
  EXPECT_EQ(GridState::g_GridHalfExtents, glm::vec3(15000.0f, 0.1f, 20.0f));
  EXPECT_EQ(GridState::g_GridWorldPosition, glm::vec3(-1.5f, 0.0f, 3.0f));
  EXPECT_EQ(GridState::g_CellCount, 4u);
  ASSERT_EQ(GridState::g_ProbeRefs.size(), 3u);
  for (uint32_t k = 0u; k < 3u; ++k)
  {
    const Ref probe = GridState::g_ProbeRefs[k];
    EXPECT_EQ(GridState::g_ProbeCellIndices[k], savedCells[k]);
    EXPECT_EQ(GridState::g_ProbeOffsets[k], savedOffsets[k]);
    const Resources::IrradianceSH& sh = SOA_RES(IrradianceProbe, descIrradianceSH, probe);
    EXPECT_EQ(std::vector<float>(sh.values, sh.values + 27), savedIrradiance[k]);
    // The names are compared as hashes, which is what the pool stores.
    EXPECT_EQ(IrradianceProbe::ms_Data.name[probe.d.id], Foundation::Name("GridProbe").m_Hash);
    EXPECT_EQ(SOA_RES(IrradianceProbe, descPosition, probe),
              GridState::computeCellCenter(savedCells[k]) + savedOffsets[k]);
  }
  // Saving the loaded grid gives the same bytes.
  const std::filesystem::path again = file("again.irradiance_grid.json");
  // The three probes, their order and their float values all have to survive the load for the
  // texts to match.
  ASSERT_TRUE(Grid::save(again.c_str()));
  EXPECT_EQ(readText(again), text);
}

TEST_F(IrradianceGridTest, OptionalProbeMembersAndByName)
{
  // loadByName() and saveByName() build the path from the directory, the file name and
  // ".irradiance_grid.json".
  GridState::g_Directory = (m_Directory.path().string() + "/").c_str();
  GridState::g_FileName = "named";
  const std::string sh9 = "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27]";
  // The first probe has neither cell index nor offset. Whole numbers are accepted where floats are
  // expected, and 7 is the last of the 2 * 2 * 2 = 8 cells.
  writeText(file("named.irradiance_grid.json"),
            "{\"grid_resolution\":[2,2,2],\"grid_half_extents\":[2,2,2],\"grid_world_position\":[0,0,0],"
            "\"probes\":[{\"sh9\":" + sh9 + "},{\"cell_index\":7,\"sh9\":" + sh9 + "},{\"cell_index\":7,\"sh9\":" + sh9 + "}]}");
  ASSERT_TRUE(Grid::loadByName());
  ASSERT_EQ(GridState::g_ProbeRefs.size(), 3u);
  EXPECT_EQ(GridState::g_ProbeCellIndices[0], 0u) << "a probe without a cell goes to cell 0";
  EXPECT_EQ(GridState::g_ProbeOffsets[0], glm::vec3(0.0f));
  EXPECT_EQ(SOA_RES(IrradianceProbe, descPosition, GridState::g_ProbeRefs[0]), GridState::computeCellCenter(0u));
  EXPECT_EQ(GridState::g_ProbeCellIndices[2], 7u) << "a cell listed twice holds two probes";
  EXPECT_EQ(std::string(GridState::g_FileName.c_str()), "named");

  // A file without probes empties the grid.
  writeText(file("named.irradiance_grid.json"),
            "{\"grid_resolution\":[64,64,64],\"grid_half_extents\":[2,2,2],\"grid_world_position\":[0,0,0]}");
  ASSERT_TRUE(Grid::loadByName());
  EXPECT_FALSE(Grid::hasProbes());
  EXPECT_TRUE(IrradianceProbe::ms_ActiveRefs.empty());
  EXPECT_TRUE(Grid::saveByName());
  // SetUp() does not set these two names, so the test puts them back for the tests that follow.
  GridState::g_Directory.clear();
  GridState::g_FileName = "default";
}

TEST_F(IrradianceGridTest, DamagedFilesAreRefusedAndLeaveTheGridAlone)
{
  const std::string sh9 = "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27]";
  const std::string extents = "\"grid_half_extents\":[2,2,2],\"grid_world_position\":[0,0,0]";
  // 26 good values with a trailing comma; a case appends the 27th, so only the last value is at
  // fault.
  std::string twentySixNumbers;
  for (int i = 0; i < 26; ++i)
    twentySixNumbers += "1,";
  // Each case pairs a file's text with a part of the warning that must be logged exactly once for
  // it.
  struct Case
  {
    const char* name;
    std::string text;
    const char* message;
  };
  // The resolution is held unsigned, which is why -1 is reported as 4294967295. The limit of 64
  // per axis matches the fixed buffer size. A value of 2e39 is a valid JSON number but lies above
  // the largest float, about 3.4e38.
  const Case cases[] = {
      {"empty file", "", "Received error: 'The document is empty.'"},
      {"invalid JSON", "{\"grid_resolution\":[2,2,", "Failed parsing JSON document"},
      {"not an object", "[1,2,3]", "not an object"},
      {"nested deeper than the bound", std::string(200000u, '[') + std::string(200000u, ']'), "nests deeper than 256 levels"},
      {"no resolution", "{" + extents + "}", "\"grid_resolution\" is missing"},
      {"short resolution", "{\"grid_resolution\":[2,2]," + extents + "}", "\"grid_resolution\" is missing"},
      {"resolution of text", "{\"grid_resolution\":[2,\"2\",2]," + extents + "}", "not an integer"},
      {"resolution above 64", "{\"grid_resolution\":[65,4,32]," + extents + "}", "out of bounds (65, 4, 32)!"},
      {"negative resolution", "{\"grid_resolution\":[2,-1,2]," + extents + "}", "out of bounds (2, 4294967295, 2)!"},
      {"resolution 0", "{\"grid_resolution\":[2,0,2]," + extents + "}", "out of bounds (2, 0, 2)!"},
      {"no half extents", "{\"grid_resolution\":[2,2,2],\"grid_world_position\":[0,0,0]}", "\"grid_half_extents\""},
      {"short world position", "{\"grid_resolution\":[2,2,2],\"grid_half_extents\":[2,2,2],\"grid_world_position\":[0,0]}",
       "\"grid_world_position\""},
      // A float holds neither: loaded, the grid could not be saved again.
      {"half extent past float range", "{\"grid_resolution\":[2,2,2],\"grid_half_extents\":[2e39,2,2],\"grid_world_position\":[0,0,0]}",
       "\"grid_half_extents\""},
      {"sh9 value past float range", "{\"grid_resolution\":[2,2,2]," + extents + ",\"probes\":[{\"sh9\":[" + twentySixNumbers +
                                         "-1e300]}]}", "\"sh9\""},
      {"probes not an array", "{\"grid_resolution\":[2,2,2]," + extents + ",\"probes\":{}}", "not an array"},
      {"probe without sh9", "{\"grid_resolution\":[2,2,2]," + extents + ",\"probes\":[{\"cell_index\":1}]}", "\"sh9\""},
      {"short sh9", "{\"grid_resolution\":[2,2,2]," + extents + ",\"probes\":[{\"sh9\":[1,2,3]}]}", "\"sh9\""},
      {"sh9 of text", "{\"grid_resolution\":[2,2,2]," + extents + ",\"probes\":[{\"sh9\":[" + twentySixNumbers +
                          "\"x\"]}]}", "\"sh9\""},
      {"short offset", "{\"grid_resolution\":[2,2,2]," + extents + ",\"probes\":[{\"offset\":[1],\"sh9\":" + sh9 + "}]}",
       "\"offset\""},
      {"cell index at the cell count",
       "{\"grid_resolution\":[2,2,2]," + extents + ",\"probes\":[{\"cell_index\":8,\"sh9\":" + sh9 + "}]}",
       "lists cell 8 outside its 8 cells"},
      {"negative cell index",
       "{\"grid_resolution\":[2,2,2]," + extents + ",\"probes\":[{\"cell_index\":-1,\"sh9\":" + sh9 + "}]}",
       "outside its 8 cells"},
  };
  // None of the files asks for 4 x 2 x 4 cells, so a resolution taken over before the refusal
  // would show below.
  useSmallGrid();
  Grid::placeProbe(3u, false);
  const Ref kept = GridState::g_ProbeRefs[0];
  for (const Case& c : cases)
  {
    const std::filesystem::path path = file("damaged.irradiance_grid.json");
    writeText(path, c.text);
    // The log and the request flag start clean for each case, so a count of 1 belongs to this file
    // alone.
    m_Log.clear();
    GridState::g_BufferUpdateRequested = false;
    // The cases with bad probes have a valid header, so the whole file has to be checked before
    // anything in the grid changes.
    EXPECT_FALSE(Grid::load(path.c_str())) << c.name;
    EXPECT_EQ(m_Log.count(c.message, Logging::kWarning), 1u) << c.name;
    EXPECT_EQ(GridState::g_GridResolution, glm::uvec3(4u, 2u, 4u)) << c.name;
    ASSERT_EQ(GridState::g_ProbeRefs.size(), 1u) << c.name;
    // The same ref must remain, not merely a probe in the same cell.
    EXPECT_EQ(GridState::g_ProbeRefs[0], kept) << c.name;
    EXPECT_TRUE(IrradianceProbe::isAlive(kept)) << c.name;
    EXPECT_FALSE(GridState::g_BufferUpdateRequested) << c.name;
  }
  m_Log.clear();
  EXPECT_FALSE(Grid::load(file("missing.irradiance_grid.json").c_str()));
  EXPECT_EQ(m_Log.count("Failed to load irradiance grid from file", Logging::kWarning), 1u);
}

TEST_F(IrradianceGridTest, FailedSaveIsReportedAndKeepsTheUnsavedFlag)
{
  useSmallGrid();
  GridState::g_UnsavedChanges = true;
  // The parent directory does not exist, so no file can be created there.
  const std::filesystem::path missingDirectory = m_Directory.path() / "missing" / "grid.irradiance_grid.json";
  EXPECT_FALSE(Grid::save(missingDirectory.c_str()));
  EXPECT_TRUE(GridState::g_UnsavedChanges);

  // The destination cannot be replaced (it is a directory): the earlier content stays whole and
  // no temporary file is left behind.
  const std::filesystem::path blocked = file("blocked.irradiance_grid.json");
  // The inner directory makes the destination a directory with content, which a file cannot
  // replace.
  std::filesystem::create_directories(blocked / "inside");
  EXPECT_FALSE(Grid::save(blocked.c_str()));
  EXPECT_TRUE(GridState::g_UnsavedChanges);
  EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
  EXPECT_FALSE(std::filesystem::exists(blocked.string() + ".tmp"));
  // One error for each of the two failed saves.
  EXPECT_EQ(m_Log.count("Failed to save irradiance grid to file", Logging::kError), 2u);
}

// ---- The buffer content ------------------------------------------------------------------------
class IrradianceGridBufferTest : public IrradianceGridTest
{
protected:
  // Records lie in Morton order, not in cell index order: cell (0, 1, 0) is record 2 although its
  // cell index is 4 in the small grid.
  const uint8_t* record(const glm::uvec3& p_Cell) const
  {
    return m_Buffer.data() + size_t(GridState::computeMortonIndex(p_Cell)) * Grid::kCellRecordSizeInBytes;
  }
  static uint32_t offsetWord(const uint8_t* p_Record)
  {
    // memcpy reads the word at any alignment. On a little-endian machine the x byte is the lowest,
    // followed by y and z.
    uint32_t word = 0u;
    std::memcpy(&word, p_Record + 28u, sizeof(word));
    return word;
  }
  // A free-standing probe whose bounding sphere the frame's preparation would have derived.
  static Ref makeBlendProbe(const glm::vec3& p_Center, float p_Radius, float p_Weight, float p_Irradiance)
  {
    // Created directly and not through placeProbe(), so it lacks the grid probe flag by which
    // fill() tells the two kinds apart.
    const Ref probe = IrradianceProbe::createResource(Foundation::Name("BlendProbe"));
    SOA_RES(IrradianceProbe, boundingSphere, probe) = glm::vec4(p_Center, p_Radius);
    SOA_RES(IrradianceProbe, descBlendWeight, probe) = p_Weight;
    Resources::IrradianceSH& sh = SOA_RES(IrradianceProbe, descIrradianceSH, probe);
    for (float& value : sh.values)
      value = p_Irradiance;
    return probe;
  }
  // Gathers the free-standing probes as the frame's update would, then fills the buffer. Call it
  // after the last change to probes or offsets.
  void fill()
  {
    GridState::g_BlendProbeRefs.clear();
    for (const Ref probe : IrradianceProbe::ms_ActiveRefs)
      if ((SOA_RES(IrradianceProbe, descFlags, probe) & Resources::kIrradianceProbeFlagGridProbe) == 0u)
        GridState::g_BlendProbeRefs.push_back(probe);
    // A non-zero pattern shows any byte that the fill fails to write; the zero checks would
    // otherwise pass on a fresh vector.
    std::fill(m_Buffer.begin(), m_Buffer.end(), uint8_t(0xCD));
    Grid::fillStagingBuffer(m_Buffer.data());
  }
  // The record expected for 27 equal values. Its offset bytes stay zero, so callers set bytes 28
  // to 30 themselves.
  static std::vector<uint8_t> packed(float p_Value)
  {
    float values[27];
    std::fill(std::begin(values), std::end(values), p_Value);
    std::vector<uint8_t> result(48u, 0u);
    Grid::packCellIrradiance(values, result.data());
    return result;
  }

  // Sized for the largest grid: fillStagingBuffer() writes the whole block whatever the current
  // resolution is.
  std::vector<uint8_t> m_Buffer = std::vector<uint8_t>(Grid::kGridBufferSizeInBytes);
};

TEST_F(IrradianceGridBufferTest, GridProbesAndOneFreeProbeBlendedIntoEmptyCells)
{
  useSmallGrid();
  Grid::placeProbe(GridState::encodeCellIndex({1u, 0u, 0u}), false);
  Grid::placeProbe(GridState::encodeCellIndex({2u, 1u, 3u}), false);
  Grid::placeProbe(GridState::encodeCellIndex({3u, 0u, 0u}), false);
  // Only probe 0 gets irradiance; probe 1 is left without any for the check of the neutral record
  // below.
  setIrradiance(GridState::g_ProbeRefs[0], 1.0f);
  // An offset is divided by the half size, clamped to -1 to 1 and stored as a byte from 0 to 255.
  // So 10 gives 0xFF, 0 gives 0x80 and -10 gives 0x00, while 5 is +0.5 and gives 0.75 * 255 = 191,
  // or 0xBF.
  GridState::g_ProbeOffsets[0] = glm::vec3(10.0f, 0.0f, -10.0f);  // +1, 0, -1 half cells
  GridState::g_ProbeOffsets[1] = glm::vec3(25.0f, -30.0f, 5.0f); // clamped, clamped, +0.5
  GridState::g_ProbeOffsets[2] = glm::vec3(-10.0f);              // all at -1: an empty word
  // Reaches the box of cell (0, 0, 0) only: its centre is at (-20, 0, -20) in this grid.
  ASSERT_EQ(GridState::computeCellCenter(0u), glm::vec3(-20.0f, 0.0f, -20.0f));
  // The cell's box starts at x = -30, which is 5 from the sphere's centre and within its radius of
  // 6. The next two probes sit in the same place with weights 0 and -1; their irradiance of 9 must
  // not show in the blend.
  makeBlendProbe(glm::vec3(-35.0f, 0.0f, -20.0f), 6.0f, 2.0f, 0.5f);
  makeBlendProbe(glm::vec3(-35.0f, 0.0f, -20.0f), 6.0f, 0.0f, 9.0f);
  makeBlendProbe(glm::vec3(-35.0f, 0.0f, -20.0f), 6.0f, -1.0f, 9.0f);
  fill();

  EXPECT_EQ(offsetWord(record({1u, 0u, 0u})), 0x00'00'80'FFu);
  EXPECT_EQ(offsetWord(record({2u, 1u, 3u})), 0x00'BF'00'FFu);
  std::vector<uint8_t> expected(48u, 0u);
  Grid::packCellIrradiance(SOA_RES(IrradianceProbe, descIrradianceSH, GridState::g_ProbeRefs[0]).values, expected.data());
  // The offset shares the record with the packed irradiance, so the expected bytes are put in
  // after packing.
  expected[28] = 0xFF, expected[29] = 0x80, expected[30] = 0x00;
  EXPECT_EQ(std::vector<uint8_t>(record({1u, 0u, 0u}), record({1u, 0u, 0u}) + 48), expected);

  // A probe without irradiance packs the neutral direction and zero magnitudes.
  const uint8_t* unprocessed = record({2u, 1u, 3u});
  // Seven 4-byte directions fill bytes 0 to 27 and seven 16-bit magnitudes start at byte 32, with
  // the offset word between them.
  for (uint32_t group = 0u; group < 7u; ++group)
  {
    uint32_t direction = 0u;
    // Starts at a value other than the expected 0, so the check depends on the bytes read.
    uint16_t magnitude = 0xFFFFu;
    std::memcpy(&direction, unprocessed + 4u * group, 4u);
    std::memcpy(&magnitude, unprocessed + 32u + 2u * group, 2u);
    EXPECT_EQ(direction, 0x7F7F7F7Fu);
    EXPECT_EQ(magnitude, 0u);
  }

  // The blend of the positive-weight probe only, at the cell centre.
  std::vector<uint8_t> blended = packed(0.5f);
  blended[28] = blended[29] = blended[30] = 128u;
  EXPECT_EQ(std::vector<uint8_t>(record({0u, 0u, 0u}), record({0u, 0u, 0u}) + 48), blended);
  // A cell the blend probes do not reach stays zero; so does everything outside the grid.
  EXPECT_EQ(std::vector<uint8_t>(record({0u, 1u, 0u}), record({0u, 1u, 0u}) + 48), std::vector<uint8_t>(48u, 0u));
  // The last record of the buffer, far outside the 4 x 2 x 4 grid; zero here means the fill
  // cleared the 0xCD pattern to the end.
  EXPECT_EQ(std::vector<uint8_t>(record({63u, 63u, 63u}), record({63u, 63u, 63u}) + 48), std::vector<uint8_t>(48u, 0u));
  EXPECT_EQ(offsetWord(record({3u, 0u, 0u})), 0u) << "-1 half cell on every axis";
}

TEST_F(IrradianceGridBufferTest, BlendWeightsAndAGridProbeWithAnEmptyOffsetWord)
{
  useSmallGrid();
  // Cell (3, 0, 0) has its probe at -1 half cell on all axes: the blend replaces its record.
  Grid::placeProbe(GridState::encodeCellIndex({3u, 0u, 0u}), false);
  setIrradiance(GridState::g_ProbeRefs[0], 7.0f);
  // Two half cells below the centre are clamped to -1, so the offset word becomes 0. That is also
  // how an empty cell looks, which lets the blend take the record.
  GridState::g_ProbeOffsets[0] = glm::vec3(-20.0f);
  const glm::vec3 center = GridState::computeCellCenter(GridState::encodeCellIndex({3u, 0u, 0u}));
  makeBlendProbe(center, 1.0f, 1.0f, 1.0f);
  makeBlendProbe(center, 1.0f, 3.0f, 2.0f);
  fill();
  // The weighted mean is (1 * 1 + 3 * 2) / 4 = 1.75; the grid probe's 7.0 has no share in it.
  std::vector<uint8_t> blended = packed((1.0f * 1.0f + 3.0f * 2.0f) / 4.0f);
  blended[28] = blended[29] = blended[30] = 128u;
  EXPECT_EQ(std::vector<uint8_t>(record({3u, 0u, 0u}), record({3u, 0u, 0u}) + 48), blended);
}

TEST_F(IrradianceGridBufferTest, ProbesOutsideTheGridWriteNothing)
{
  useSmallGrid();
  Grid::placeProbe(0u, false);
  setIrradiance(GridState::g_ProbeRefs[0], 1.0f);
  // A cell index beyond the grid would lie past the end of the largest grid's buffer.
  GridState::g_ProbeCellIndices[0] = 0xFFFFFFF0u;
  fill();
  // One byte in every 4096 is sampled, 3072 in all, which keeps the scan of 12 MB short.
  for (size_t i = 0u; i < m_Buffer.size(); i += 4096u)
    ASSERT_EQ(m_Buffer[i], 0u) << i;
  // The cell where the probe was placed must be empty too: the record follows the stored cell
  // index.
  EXPECT_EQ(std::vector<uint8_t>(record({0u, 0u, 0u}), record({0u, 0u, 0u}) + 48), std::vector<uint8_t>(48u, 0u));
}
} // namespace

namespace
{
// The grid the renderer host's default scene loads: one probe with irradiance in every cell.
TEST_F(IrradianceGridTest, ShippedDefaultSceneGridLoads)
{
  const char* path = "media/default_scene.irradiance_grid.json";
  if (!std::filesystem::exists(path))
    GTEST_SKIP() << "run from the data directory";
  // The fixture's pool of 16 is too small for the file's 32 probes, so the type is set up again
  // with more slots.
  IrradianceProbe::initializeResourceType(64u, Resources::ResourceType::kIrradianceProbe);
  ASSERT_TRUE(Grid::load(path));
  EXPECT_EQ(GridState::g_GridResolution, glm::uvec3(4u, 2u, 4u));
  ASSERT_EQ(GridState::g_ProbeRefs.size(), size_t(GridState::g_CellCount));
  // With as many probes as cells, finding one in each cell also means that no cell holds two.
  for (uint32_t cell = 0u; cell < GridState::g_CellCount; ++cell)
  {
    ASSERT_NE(Grid::findProbeIndexOfCell(cell), Grid::kInvalidProbeIndex) << cell;
    const Ref probe = GridState::g_ProbeRefs[Grid::findProbeIndexOfCell(cell)];
    EXPECT_GT(SOA_RES(IrradianceProbe, descIrradianceSH, probe).values[0], 0.0f) << cell;
  }
}
} // namespace
