// The renderer host given on the command line (the check program's last word), run over a copy
// of the shipped data under the validation layer: the debug shapes of the default scene's
// resources, and what the tools' controls save and show when a user works them through the
// host's input script.

#include "TesselRendererFoundationJSONHelper.h"
#include "support/TesselRendererHostScreenshotTest.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
class RendererEveryFeatureTest : public Tessel::Renderer::Testing::HostScreenshotTest
{
protected:
  RendererEveryFeatureTest() : HostScreenshotTest("tessel-every-tool") {}

  void SetUp() override
  {
    HostScreenshotTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    enableValidationInTheDataCopy();
  }

  // The host at p_Size for p_Frames over the data copy, a user playing p_Script into it and a
  // screenshot "<p_ShotPrefix>_<frame>.png" at each of p_ShotFrames; its output goes to p_Output.
  // A run that fails, asserts, draws a validation message or logs an error fails the test.
  void runToolScript(const std::string& p_Script, const char* p_Size, uint32_t p_Frames, const std::string& p_Windows,
                     const std::string& p_ShotPrefix, const std::vector<uint32_t>& p_ShotFrames, std::string& p_Output)
  {
    std::string options = p_Windows + " --input-script '" + std::string(TESSEL_RENDERER_HOST_INPUT_DIR) + "/" + p_Script + "'";
    for (const uint32_t frame : p_ShotFrames)
      options += " --screenshot-at " + std::to_string(frame) + ":'" +
                 (m_Shots.path() / (p_ShotPrefix + "_" + std::to_string(frame) + ".png")).string() + "'";
    const Tessel::Testing::ProcessRun run = Tessel::Testing::runProcess(
        "TESSEL_HEADLESS=1 '" + hostProgram() + "' --headless --size " + p_Size + " --frames " +
        std::to_string(p_Frames) + " --data '" + m_Data.path().string() + "' " + options + " 2>&1");
    p_Output = run.output;
    ASSERT_EQ(run.status, 0) << run.output.substr(0u, 6000u);
    EXPECT_EQ(run.output.find("ASSERT HIT"), std::string::npos) << run.output.substr(0u, 6000u);
    EXPECT_EQ(run.output.find("Vulkan Debug Layer"), std::string::npos) << run.output.substr(0u, 6000u);
    EXPECT_EQ(run.output.find("[ERRO]"), std::string::npos) << run.output.substr(0u, 6000u);
  }
};
} // namespace

// "--debug-geometry 0x1FF7" adds the scene resources' shapes (its lights, decals, fog volume,
// probes and emitters) to the default flags' picture: translucent shapes over much of the frame.
TEST_F(RendererEveryFeatureTest, RendererEverySceneResourcesDrawTheirDebugShapes)
{
  const std::vector<uint8_t> plain = shoot("", "plain.png", 3u);
  const std::vector<uint8_t> shapes = shoot("--debug-geometry 0x1FF7", "shapes.png", 3u);
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(shapes.empty());
  EXPECT_GT(differingPixels(plain, shapes), size_t(kShotWidth * kShotHeight / 50));
}

namespace
{
std::string readWholeFile(const std::filesystem::path& p_Path)
{
  std::ifstream in(p_Path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// p_Text with the first p_From after p_After replaced by p_To; empty when either is missing.
std::string replacedAfter(const std::string& p_Text, const std::string& p_After, const std::string& p_From, const std::string& p_To)
{
  const size_t anchor = p_Text.find(p_After);
  const size_t at = anchor == std::string::npos ? anchor : p_Text.find(p_From, anchor);
  if (at == std::string::npos)
    return {};
  std::string result = p_Text;
  result.replace(at, p_From.size(), p_To);
  return result;
}

// A voxel grid file's voxels by cell, each cell's in sorted order: saving sorts a cell's voxels by
// their mesh, which may change the order of voxels of one mesh but never the voxels themselves.
using VoxelWords = std::array<uint32_t, 4>;
std::map<std::array<int32_t, 3>, std::vector<VoxelWords>> readVoxelGrid(const char* p_Path)
{
  std::map<std::array<int32_t, 3>, std::vector<VoxelWords>> cells;
  Tessel::Renderer::Foundation::Vector<uint8_t> payload;
  if (!Tessel::Renderer::Foundation::readCompressedFile(p_Path, payload))
    return cells;
  rapidjson::Document document;
  document.Parse(reinterpret_cast<const char*>(payload.data()), payload.size());
  if (!document.IsArray())
    return cells;
  for (const rapidjson::Value& cell : document.GetArray())
  {
    std::vector<VoxelWords>& voxels = cells[{cell["x"].GetInt(), cell["y"].GetInt(), cell["z"].GetInt()}];
    for (const rapidjson::Value& voxel : cell["voxels"].GetArray())
      voxels.push_back({voxel["d0"].GetUint(), voxel["d1"].GetUint(), voxel["d2"].GetUint(), voxel["d3"].GetUint()});
    std::sort(voxels.begin(), voxels.end());
  }
  return cells;
}
} // namespace

// host_tools_save.input, played into the tool windows of one 640 x 360 run: in the node graph
// editor the "Fragment Output" node is dragged 40 pixels to the right, "Show Stats" switched off and
// the graph saved; in the vegetation window the voxel grid is saved and the three debug drawings
// switched on one after another. Read back from the data copy: the graph is the shipped one with
// that node moved, the metadata the shipped one with the stats hidden, the voxel grid written anew
// and holding the shipped grid's voxels; each debug drawing adds lines beside the windows.
TEST_F(RendererEveryFeatureTest, RendererEveryToolSavesWhatItsControlsChanged)
{
  const std::filesystem::path shots = m_Shots.path();
  const std::filesystem::path voxels = m_Data.path() / "media" / "default.tslv";
  const auto before = std::filesystem::last_write_time(voxels);
  const std::vector<uint32_t> shotFrames = {28u, 31u, 34u, 37u};
  std::string output;
  runToolScript("host_tools_save.input", "640x360", 38u, "--debug-window-at 1:shaderNodeGraphEditor --debug-window-at 20:vegetation",
                "tools", shotFrames, output);
  if (HasFatalFailure())
    return;

  const std::string graphs = "assets/shader_node_graphs/default_lava.node_graph";
  const std::string shippedGraph = readWholeFile(graphs + ".json");
  const std::string expectedGraph = replacedAfter(shippedGraph, "\"id\": 9,", "\"pos_x\": 320.0", "\"pos_x\": 360.0");
  ASSERT_FALSE(expectedGraph.empty()) << "the shipped graph's output node no longer stands at x 320";
  EXPECT_EQ(readWholeFile(m_Data.path() / (graphs + ".json")), expectedGraph);
  const std::string expectedMetadata = replacedAfter(readWholeFile(graphs + "_metadata.json"), "", "\"editor_stats_visible\": true",
                                                     "\"editor_stats_visible\": false");
  ASSERT_FALSE(expectedMetadata.empty());
  EXPECT_EQ(readWholeFile(m_Data.path() / (graphs + "_metadata.json")), expectedMetadata);

  EXPECT_NE(output.find("(Vegetation System) Saved!"), std::string::npos);
  EXPECT_GT(std::filesystem::last_write_time(voxels), before);
  const auto shippedVoxels = readVoxelGrid("media/default.tslv");
  ASSERT_FALSE(shippedVoxels.empty());
  EXPECT_TRUE(readVoxelGrid(voxels.c_str()) == shippedVoxels);

  // Beside the vegetation window, (60, 60)-(460, 352), which covers the renderer's: the grid, the
  // strands and the forces each add lines; the frames between clicks alone move a
  // few particles (about 2000 pixels over three frames).
  std::vector<std::vector<uint8_t>> pictures;
  for (const uint32_t frame : shotFrames)
  {
    pictures.push_back(readPicture(shots / ("tools_" + std::to_string(frame) + ".png"), 640, 360));
    ASSERT_FALSE(pictures.back().empty()) << frame;
  }
  const auto besideTheWindows = [](const std::vector<uint8_t>& p_A, const std::vector<uint8_t>& p_B) {
    size_t count = 0u;
    for (int32_t y = 0; y < 360; ++y)
      for (int32_t x = 0; x < 640; ++x)
      {
        if (x >= 60 && x < 460 && y >= 60 && y < 352)
          continue;
        const size_t i = (size_t(y) * 640u + size_t(x)) * 4u;
        int largest = 0;
        for (size_t c = 0u; c < 3u; ++c)
          largest = std::max(largest, std::abs(int(p_A[i + c]) - int(p_B[i + c])));
        count += largest > 8 ? 1u : 0u;
      }
    return count;
  };
  const char* const drawings[] = {"Render Grid", "Render Strands", "Render Forces/Cuts"};
  for (size_t i = 0u; i < 3u; ++i)
    EXPECT_GT(besideTheWindows(pictures[i], pictures[i + 1u]), 5000u) << drawings[i];
}

// host_image_window.input in the image resources window of a 960 x 540 run: the preview button
// of the flat blue default normal image opens its preview, which fills the area the windows open
// in with that blue; ticking the Compare boxes of the first two images opens their comparison,
// which blends the white glyphs of the first (the font atlas) over the blue of the second. The
// filter "norm" then leaves the normal maps, the flat default one in the first row (the
// comparison closes with one of its images filtered out), and sorting by memory consumption puts
// the larger, textured one there.
TEST_F(RendererEveryFeatureTest, RendererEveryImageWindowPreviewsComparesFiltersAndSortsItsImages)
{
  const std::filesystem::path shots = m_Shots.path();
  const std::vector<uint32_t> shotFrames = {3u, 7u, 15u, 29u, 38u};
  std::string output;
  runToolScript("host_image_window.input", "960x540", 39u, "--debug-window-at 1:images", "images", shotFrames, output);
  if (HasFatalFailure())
    return;

  // The area below the title of the windows that open at ImGui's first place.
  struct Counts
  {
    size_t blue = 0u;
    size_t white = 0u;
    // In the first row's preview, (190, 240)-(285, 380): the flat blue of the default normal map.
    size_t firstRowFlat = 0u;
  };
  std::vector<Counts> counts;
  for (const uint32_t frame : shotFrames)
  {
    constexpr size_t width = 960u;
    const std::vector<uint8_t> pixels = readPicture(shots / ("images_" + std::to_string(frame) + ".png"), int32_t(width), 540);
    ASSERT_FALSE(pixels.empty()) << frame;
    Counts shot;
    for (int32_t y = 95; y < 530; ++y)
      for (int32_t x = 70; x < 560; ++x)
      {
        const uint8_t* texel = pixels.data() + (size_t(y) * width + size_t(x)) * 4u;
        if (texel[2] > 230 && std::abs(int(texel[0]) - int(texel[1])) < 10 && texel[0] > 100 && texel[0] < 160)
          ++shot.blue;
        if (texel[0] > 230 && texel[1] > 230 && texel[2] > 230)
          ++shot.white;
        if (y >= 240 && y < 380 && x >= 190 && x < 285 && std::abs(int(texel[0]) - 128) <= 3 &&
            std::abs(int(texel[1]) - 128) <= 3 && texel[2] >= 250)
          ++shot.firstRowFlat;
      }
    counts.push_back(shot);
  }
  // Before: only the small preview in the table is blue. The preview: nearly all blue, no glyph.
  // The comparison: both images.
  EXPECT_LT(counts[0].blue, 50000u);
  EXPECT_GT(counts[1].blue, 150000u);
  EXPECT_LT(counts[1].white, 1000u);
  EXPECT_GT(counts[2].blue, 60000u);
  EXPECT_GT(counts[2].white, 20000u);
  constexpr size_t kFirstRowPreview = 95u * 140u;
  EXPECT_EQ(counts[0].firstRowFlat, 0u);
  EXPECT_EQ(counts[3].firstRowFlat, kFirstRowPreview);
  EXPECT_LT(counts[3].white, 1000u);
  EXPECT_LT(counts[4].firstRowFlat, kFirstRowPreview / 10u);
}
