// The renderer host given on the command line (the check program's last word), run over a copy
// of the shipped data under the validation layer: the debug shapes of the default scene's
// resources, and what the tools' controls save and show when a user works them through the
// host's input script.

#include "TesselRendererFoundationJSONHelper.h"
#include "support/TesselImGuiWindowsInPicture.h"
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

  // The host at p_Size for p_Frames over the data copy, a user playing p_Script (none when empty)
  // into it and a screenshot "<p_ShotPrefix>_<frame>.png" at each of p_ShotFrames; its output goes
  // to p_Output. A run that fails, asserts, draws a validation message or logs an error fails the
  // test.
  void runToolScript(const std::string& p_Script, const char* p_Size, uint32_t p_Frames, const std::string& p_Windows,
                     const std::string& p_ShotPrefix, const std::vector<uint32_t>& p_ShotFrames, std::string& p_Output)
  {
    std::string options = p_Windows;
    if (!p_Script.empty())
      options += " --input-script '" + std::string(TESSEL_RENDERER_HOST_INPUT_DIR) + "/" + p_Script + "'";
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

// host_tools_save.input, played into the tool windows of one 1280 x 720 run: in the node graph
// editor the "Fragment Output" node is dragged 40 pixels to the right, "Show Stats" switched off and
// the graph saved; the renderer window's "Vegetation" box then opens the vegetation window beside
// the editor, where the voxel grid is saved and the three debug drawings switched on one after
// another. Read back from the data copy: the graph is the shipped one with that node moved, the
// metadata the shipped one with the stats hidden, the voxel grid written anew and holding the
// shipped grid's voxels; each debug drawing adds lines beside the windows. The renderer window and
// the editor lie inside the frame, apart, their title bars drawn whole from the first picture to the
// last, and so does the vegetation window once it is open (their places from ImGui's own window
// list, which it saves when the run ends).
TEST_F(RendererEveryFeatureTest, RendererEveryToolSavesWhatItsControlsChanged)
{
  constexpr int32_t kWidth = 1280;
  constexpr int32_t kHeight = 720;
  const std::filesystem::path shots = m_Shots.path();
  const std::filesystem::path voxels = m_Data.path() / "media" / "default.tslv";
  const auto before = std::filesystem::last_write_time(voxels);
  const std::vector<uint32_t> shotFrames = {3u, 18u, 30u, 33u, 36u, 39u};
  std::string output;
  runToolScript("host_tools_save.input", "1280x720", 39u, "--debug-window-at 1:shaderNodeGraphEditor", "tools", shotFrames, output);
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

  std::vector<std::vector<uint8_t>> pictures;
  for (const uint32_t frame : shotFrames)
  {
    pictures.push_back(readPicture(shots / ("tools_" + std::to_string(frame) + ".png"), kWidth, kHeight));
    ASSERT_FALSE(pictures.back().empty()) << frame;
  }
  const auto places = Tessel::Testing::readImGuiWindowRects(m_Data.path() / "media" / "imgui.ini");
  const std::string editor = "[TSL] Shader Node Graph Editor";
  const std::string vegetation = "[TSL] Vegetation System";
  const std::vector<std::string> windows = {"[TSL] Tessel Renderer", editor, vegetation};
  EXPECT_EQ(Tessel::Testing::overlapFault(places, windows), "");
  for (size_t i = 0u; i < shotFrames.size(); ++i)
    for (const std::string& title : windows)
      if (title != vegetation || shotFrames[i] >= 30u)
        EXPECT_EQ(Tessel::Testing::titleBarFault(pictures[i], kWidth, kHeight, places, title), "") << "frame " << shotFrames[i];

  // Beside the windows and the editor's menu bar along the top: the grid, the strands and the
  // forces each add lines; the frames between clicks alone move a few particles.
  const auto besideTheWindows = [&](const std::vector<uint8_t>& p_A, const std::vector<uint8_t>& p_B) {
    constexpr int32_t kMenuBar = 24;
    size_t count = 0u;
    for (int32_t y = kMenuBar; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
      {
        if (std::any_of(windows.begin(), windows.end(), [&](const std::string& p_Title) {
              const auto place = places.find(p_Title);
              return place != places.end() && place->second.contains(x, y);
            }))
          continue;
        const size_t i = (size_t(y) * size_t(kWidth) + size_t(x)) * 4u;
        int largest = 0;
        for (size_t c = 0u; c < 3u; ++c)
          largest = std::max(largest, std::abs(int(p_A[i + c]) - int(p_B[i + c])));
        count += largest > 8 ? 1u : 0u;
      }
    return count;
  };
  const char* const drawings[] = {"Render Grid", "Render Strands", "Render Forces/Cuts"};
  for (size_t i = 0u; i < 3u; ++i)
    EXPECT_GT(besideTheWindows(pictures[i + 2u], pictures[i + 3u]), 5000u) << drawings[i];
}

// host_image_window.input in the image resources window of a 960 x 540 run: the preview button
// of the flat blue default normal image opens its preview, which fills its window with that blue;
// ticking the Compare boxes of the first two images opens their comparison, which blends the white
// glyphs of the first (the font atlas) over the blue of the second. The filter "norm" then leaves
// the normal maps, the flat default one in the first row (the comparison closes with one of its
// images filtered out), and sorting by memory consumption puts the larger, textured one there.
// The windows' places come from ImGui's own window list, which it saves when the run ends.
TEST_F(RendererEveryFeatureTest, RendererEveryImageWindowPreviewsComparesFiltersAndSortsItsImages)
{
  constexpr int32_t kWidth = 960;
  constexpr int32_t kHeight = 540;
  const std::filesystem::path shots = m_Shots.path();
  const std::vector<uint32_t> shotFrames = {3u, 7u, 15u, 29u, 38u};
  std::string output;
  runToolScript("host_image_window.input", "960x540", 39u, "--debug-window-at 1:images", "images", shotFrames, output);
  if (HasFatalFailure())
    return;
  const auto places = Tessel::Testing::readImGuiWindowRects(m_Data.path() / "media" / "imgui.ini");
  const auto placeOf = [&](const std::string& p_Prefix) {
    for (const auto& [title, rect] : places)
      if (title.rfind(p_Prefix, 0u) == 0u)
        return rect;
    ADD_FAILURE() << "no window '" << p_Prefix << "...' in ImGui's window list";
    return Tessel::Testing::WindowRect();
  };
  const Tessel::Testing::WindowRect images = placeOf("[TSL] Image Resources");
  const Tessel::Testing::WindowRect preview = placeOf("[TSL] Image Preview | Name: 'renderer_default_normal'");
  const Tessel::Testing::WindowRect comparison = placeOf("[TSL] Image Comparison");
  // Below a window's title bar.
  const auto body = [](Tessel::Testing::WindowRect p_Window) {
    constexpr int kTitleBar = 24;
    p_Window.y += kTitleBar;
    p_Window.height -= kTitleBar;
    return p_Window;
  };
  // The first row's preview of the images window.
  const Tessel::Testing::WindowRect firstRow{images.x + 104, images.y + 172, 75, 150};

  struct Counts
  {
    size_t blue = 0u;
    size_t white = 0u;
  };
  const auto count = [&](const std::vector<uint8_t>& p_Pixels, const Tessel::Testing::WindowRect& p_Region, bool p_Flat) {
    Counts counts;
    for (int32_t y = std::max(p_Region.y, 0); y < std::min(p_Region.y + p_Region.height, kHeight); ++y)
      for (int32_t x = std::max(p_Region.x, 0); x < std::min(p_Region.x + p_Region.width, kWidth); ++x)
      {
        const uint8_t* texel = p_Pixels.data() + (size_t(y) * size_t(kWidth) + size_t(x)) * 4u;
        const bool flat = std::abs(int(texel[0]) - 128) <= 3 && std::abs(int(texel[1]) - 128) <= 3 && texel[2] >= 250;
        const bool blue = texel[2] > 230 && std::abs(int(texel[0]) - int(texel[1])) < 10 && texel[0] > 100 && texel[0] < 160;
        counts.blue += (p_Flat ? flat : blue) ? 1u : 0u;
        counts.white += texel[0] > 230 && texel[1] > 230 && texel[2] > 230 ? 1u : 0u;
      }
    return counts;
  };
  std::vector<std::vector<uint8_t>> pictures;
  for (const uint32_t frame : shotFrames)
  {
    pictures.push_back(readPicture(shots / ("images_" + std::to_string(frame) + ".png"), kWidth, kHeight));
    ASSERT_FALSE(pictures.back().empty()) << frame;
  }
  const auto area = [](const Tessel::Testing::WindowRect& p_Region) { return size_t(p_Region.width) * size_t(p_Region.height); };
  // Before: only the small preview in the table is blue, and the first row is the font atlas.
  EXPECT_LT(count(pictures[0], images, false).blue, 50000u);
  EXPECT_EQ(count(pictures[0], firstRow, true).blue, 0u);
  // The preview: its window blue inside its border, no glyph. The comparison: both images.
  EXPECT_GT(count(pictures[1], body(preview), false).blue, area(body(preview)) * 4u / 5u);
  EXPECT_LT(count(pictures[1], body(preview), false).white, 100u);
  const Counts compared = count(pictures[2], body(comparison), false);
  EXPECT_GT(compared.blue, 60000u);
  EXPECT_GT(compared.white, 20000u);
  // Filtered: the flat default normal map first, the comparison gone. Sorted: the textured one.
  EXPECT_EQ(count(pictures[3], firstRow, true).blue, area(firstRow));
  EXPECT_LT(count(pictures[3], body(comparison), false).white, 1000u);
  EXPECT_LT(count(pictures[4], firstRow, true).blue, area(firstRow) / 10u);
}

namespace
{
class RendererPictureWindows : public RendererEveryFeatureTest
{
};
} // namespace

// --debug-ui in a 960 x 540 run: the renderer window and the lighting debug view it opens lie
// inside the frame, apart, their title bars drawn whole in every picture from the first frame
// they show in to the last (their places from ImGui's own window list, saved when the run ends).
TEST_F(RendererPictureWindows, DebugUiWindowsStayBesideEachOtherForTheRun)
{
  constexpr int32_t kWidth = 960;
  constexpr int32_t kHeight = 540;
  const std::vector<uint32_t> shotFrames = {2u, 6u, 12u};
  std::string output;
  runToolScript("", "960x540", 12u, "--debug-ui", "debug_ui", shotFrames, output);
  if (HasFatalFailure())
    return;
  const auto places = Tessel::Testing::readImGuiWindowRects(m_Data.path() / "media" / "imgui.ini");
  const std::vector<std::string> windows = {"[TSL] Tessel Renderer", "[TSL] Lighting Debug View"};
  EXPECT_EQ(Tessel::Testing::overlapFault(places, windows), "");
  for (const uint32_t frame : shotFrames)
  {
    const std::vector<uint8_t> picture = readPicture(m_Shots.path() / ("debug_ui_" + std::to_string(frame) + ".png"), kWidth, kHeight);
    ASSERT_FALSE(picture.empty()) << frame;
    for (const std::string& title : windows)
      EXPECT_EQ(Tessel::Testing::titleBarFault(picture, kWidth, kHeight, places, title), "") << "frame " << frame;
  }
}
