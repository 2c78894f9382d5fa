// The renderer host's default scene on the shipped data, under the validation layer: what its
// Custom pass draws through the host's render callback (against a run with the pass switched
// off, which still keeps its scopes), the ambient occlusion debug view, which shows the
// screen-space occlusion rather than the albedo, the debug shapes of the scene's resources, the
// static meshes (and the dynamic objects view, which tells them from the mesh instances), the
// prewarmed particles, and what the tools' controls save when a user works
// them.

#include "TesselRendererFoundationJSONHelper.h"
#include "support/TesselRendererHostScreenshotTest.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <iterator>
#include <string>
#include <vector>

namespace
{
class RendererEveryFeatureTest : public Tessel::Renderer::Testing::HostScreenshotTest
{
protected:
  RendererEveryFeatureTest() : HostScreenshotTest("tessel-every-feature") {}

  void SetUp() override
  {
    HostScreenshotTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    enableValidationInTheDataCopy();
  }

  // The RGB of pixel (p_X, p_Y).
  static std::vector<int> pixelAt(const std::vector<uint8_t>& p_Shot, int32_t p_X, int32_t p_Y)
  {
    const uint8_t* texel = p_Shot.data() + (size_t(p_Y) * kShotWidth + size_t(p_X)) * 4u;
    return {int(texel[0]), int(texel[1]), int(texel[2])};
  }

  // Pixels of the rectangle [p_X0, p_X1) x [p_Y0, p_Y1) whose three channels differ by more than
  // p_Spread from each other.
  static size_t colouredPixels(const std::vector<uint8_t>& p_Shot, int32_t p_X0, int32_t p_Y0, int32_t p_X1, int32_t p_Y1,
                               int p_Spread)
  {
    size_t count = 0u;
    for (int32_t y = p_Y0; y < p_Y1; ++y)
      for (int32_t x = p_X0; x < p_X1; ++x)
      {
        const std::vector<int> rgb = pixelAt(p_Shot, x, y);
        if (std::abs(rgb[0] - rgb[1]) > p_Spread || std::abs(rgb[1] - rgb[2]) > p_Spread || std::abs(rgb[0] - rgb[2]) > p_Spread)
          ++count;
      }
    return count;
  }
};
} // namespace

// The default scene's marker of four quarters in the bottom-right tenth of the picture, magenta
// top-left and bottom-right, cyan between, under a strip of the hexagon grid image; with the pass
// off the corner shows the scene.
TEST_F(RendererEveryFeatureTest, RendererEveryCustomPassDrawsItsCallbacksCommandsIntoTheFrame)
{
  const std::vector<uint8_t> drawn = shoot("", "overlay.png", 3u);
  const std::vector<uint8_t> off = shoot("--pass-off Custom:HostOverlay", "overlay_off.png", 3u);
  ASSERT_FALSE(drawn.empty());
  ASSERT_FALSE(off.empty());
  const std::vector<int> magenta{255, 0, 255};
  const std::vector<int> cyan{0, 255, 255};
  const int32_t left = kShotWidth * 9 / 10;
  const int32_t top = kShotHeight * 9 / 10;
  EXPECT_EQ(pixelAt(drawn, left + 4, top + 4), magenta);
  EXPECT_EQ(pixelAt(drawn, kShotWidth - 4, top + 4), cyan);
  EXPECT_EQ(pixelAt(drawn, left + 4, kShotHeight - 4), cyan);
  EXPECT_EQ(pixelAt(drawn, kShotWidth - 4, kShotHeight - 4), magenta);
  // The marker's top strip samples the image the frame's asset overrides found under the
  // hexagon grid's name ("ParameterIndex"): grey, where without the image it would be black.
  for (int32_t x = left; x < kShotWidth; x += 4)
  {
    const std::vector<int> strip = pixelAt(drawn, x, top);
    EXPECT_TRUE(strip[0] == strip[1] && strip[1] == strip[2] && strip[0] > 60) << x << ": " << strip[0] << ", " << strip[1] << ", " << strip[2];
  }
  EXPECT_NE(pixelAt(off, left + 4, top + 4), magenta);
  EXPECT_NE(pixelAt(off, kShotWidth - 4, top + 4), cyan);
  // Outside the corner the two pictures are the same frame of the scene, but for the few pixels
  // where two runs' particles differ.
  std::vector<uint8_t> drawnRest = drawn;
  std::vector<uint8_t> offRest = off;
  for (int32_t y = top - 1; y < kShotHeight; ++y)
    for (int32_t x = left - 1; x < kShotWidth; ++x)
      for (uint32_t c = 0u; c < 4u; ++c)
        drawnRest[(size_t(y) * kShotWidth + size_t(x)) * 4u + c] = offRest[(size_t(y) * kShotWidth + size_t(x)) * 4u + c] = 0u;
  EXPECT_LT(differingPixels(drawnRest, offRest), size_t(kShotWidth * kShotHeight / 100));
}

// "Post Ambient Occlusion" shows the occlusion in grey (no colour left of the albedo), darker
// where the meshes stand on the ground, unlike the "Albedo" view of the same frame.
TEST_F(RendererEveryFeatureTest, RendererEveryAmbientOcclusionViewShowsTheOcclusion)
{
  const std::vector<uint8_t> albedo = shoot("--debug-view Albedo", "albedo.png", 3u);
  const std::vector<uint8_t> occlusion = shoot("--debug-view 'Post Ambient Occlusion'", "occlusion.png", 3u);
  ASSERT_FALSE(albedo.empty());
  ASSERT_FALSE(occlusion.empty());
  // Above the Custom pass's marker in the bottom-right corner.
  const int32_t bottom = kShotHeight * 9 / 10;
  EXPECT_GT(colouredPixels(albedo, 0, 0, kShotWidth, bottom, 12), size_t(kShotWidth * kShotHeight / 20));
  EXPECT_EQ(colouredPixels(occlusion, 0, 0, kShotWidth, bottom, 2), 0u);
  EXPECT_GT(differingPixels(albedo, occlusion), size_t(kShotWidth * kShotHeight / 4));
}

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

// The host's static balls are drawn from the static mesh group's indirect records, which only the
// GPU culling fills: the picking pass finds the group's draw command (named after the mesh) on the
// ball at (300, 40, -900), which lies at (0.559, 0.422) of the picture in the third frame.
// The same frame in "Show Dynamic Objects": the mesh instances (the wall, the metal sphere, the
// ground) are marked orange, the static balls along the back stay grey.
TEST_F(RendererEveryFeatureTest, RendererEveryStaticMeshIsDrawnThroughTheGpuCulling)
{
  const std::vector<uint8_t> picked = shoot("--pick 0.559,0.422 --debug-view 'Show Dynamic Objects'", "static.png", 3u);
  ASSERT_FALSE(picked.empty());
  EXPECT_NE(m_LastOutput.find(" default_scene_emission_sphere\n"), std::string::npos) << m_LastOutput.substr(std::min(m_LastOutput.find("\npick "), m_LastOutput.size()), 200u);
  struct Sample
  {
    const char* what;
    int32_t x;
    int32_t y;
    bool dynamic;
  };
  const Sample samples[] = {{"the static ball picked", 179, 76, false}, {"the leftmost static ball", 120, 76, false},
                            {"the wall", 160, 100, true},             {"the metal sphere", 235, 97, true},
                            {"the ground", 240, 130, true}};
  for (const Sample& sample : samples)
  {
    const std::vector<int> rgb = pixelAt(picked, sample.x, sample.y);
    SCOPED_TRACE(::testing::Message() << sample.what << ": " << rgb[0] << ", " << rgb[1] << ", " << rgb[2]);
    if (sample.dynamic)
    {
      EXPECT_GT(rgb[0], rgb[1] + 40);
      EXPECT_GT(rgb[1], rgb[2] + 40);
    }
    else
    {
      EXPECT_LE(std::abs(rgb[0] - rgb[1]), 2);
      EXPECT_LE(std::abs(rgb[1] - rgb[2]), 2);
      EXPECT_GT(rgb[0], 40);
    }
  }
}

// The shipped effect's spark emitter asks for half a second of prewarming: the host (--prewarm)
// runs it in off-screen frames before the first one, whose picture then shows sparks already in flight. The
// same effect without the prewarming bit (in the data copy) runs none and starts with none.
TEST_F(RendererEveryFeatureTest, RendererEveryPrewarmedEffectShowsItsParticlesAtTheFirstFrame)
{
  const std::vector<uint8_t> prewarmed = shoot("--prewarm", "prewarmed.png", 1u);
  const std::string prewarmedOutput = m_LastOutput;
  const std::filesystem::path effect = m_Data.path() / "particle_effects" / "default_sparks.effect.json";
  std::ifstream in(effect);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const size_t at = text.find("\"SimulationFlags\": 516");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 22u, "\"SimulationFlags\": 512");
  std::ofstream(effect) << text;
  const std::vector<uint8_t> cold = shoot("--prewarm", "cold.png", 1u);
  ASSERT_FALSE(prewarmed.empty());
  ASSERT_FALSE(cold.empty());
  EXPECT_NE(prewarmedOutput.find("particles prewarmed in 31 off-screen frames"), std::string::npos) << prewarmedOutput.substr(0u, 4000u);
  EXPECT_NE(m_LastOutput.find("particles prewarmed in 0 off-screen frames"), std::string::npos);
  EXPECT_GT(differingPixels(prewarmed, cold), 20u);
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
  std::string options = "--debug-window-at 1:shaderNodeGraphEditor --debug-window-at 20:vegetation --input-script '" +
                        std::string(TESSEL_RENDERER_HOST_INPUT_DIR) + "/host_tools_save.input'";
  const uint32_t shotFrames[] = {28u, 31u, 34u, 37u};
  for (const uint32_t frame : shotFrames)
    options += " --screenshot-at " + std::to_string(frame) + ":'" + (shots / ("tools_" + std::to_string(frame) + ".png")).string() + "'";
  const Tessel::Testing::ProcessRun run = Tessel::Testing::runProcess(
      "TESSEL_HEADLESS=1 timeout -s KILL 300 '" TESSEL_RENDERER_HOST "' --headless --size 640x360 --frames 38 --data '" +
      m_Data.path().string() + "' " + options + " 2>&1");
  ASSERT_EQ(run.status, 0) << run.output.substr(0u, 6000u);
  EXPECT_EQ(run.output.find("ASSERT HIT"), std::string::npos) << run.output.substr(0u, 6000u);
  EXPECT_EQ(run.output.find("Vulkan Debug Layer"), std::string::npos) << run.output.substr(0u, 6000u);
  EXPECT_EQ(run.output.find("[ERRO]"), std::string::npos) << run.output.substr(0u, 6000u);

  const std::string graphs = "assets/shader_node_graphs/default_lava.node_graph";
  const std::string shippedGraph = readWholeFile(graphs + ".json");
  const std::string expectedGraph = replacedAfter(shippedGraph, "\"id\": 9,", "\"pos_x\": 320.0", "\"pos_x\": 360.0");
  ASSERT_FALSE(expectedGraph.empty()) << "the shipped graph's output node no longer stands at x 320";
  EXPECT_EQ(readWholeFile(m_Data.path() / (graphs + ".json")), expectedGraph);
  const std::string expectedMetadata = replacedAfter(readWholeFile(graphs + "_metadata.json"), "", "\"editor_stats_visible\": true",
                                                     "\"editor_stats_visible\": false");
  ASSERT_FALSE(expectedMetadata.empty());
  EXPECT_EQ(readWholeFile(m_Data.path() / (graphs + "_metadata.json")), expectedMetadata);

  EXPECT_NE(run.output.find("(Vegetation System) Saved!"), std::string::npos);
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
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* pixels = Tessel::Renderer::Foundation::loadImageFileRGBA8((shots / ("tools_" + std::to_string(frame) + ".png")).c_str(), width, height);
    ASSERT_NE(pixels, nullptr) << frame;
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 360);
    pictures.emplace_back(pixels, pixels + size_t(width) * size_t(height) * 4u);
    free(pixels);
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
  const uint32_t shotFrames[] = {3u, 7u, 15u, 29u, 38u};
  std::string options = "--debug-window-at 1:images --input-script '" + std::string(TESSEL_RENDERER_HOST_INPUT_DIR) +
                        "/host_image_window.input'";
  for (const uint32_t frame : shotFrames)
    options += " --screenshot-at " + std::to_string(frame) + ":'" + (shots / ("images_" + std::to_string(frame) + ".png")).string() + "'";
  const Tessel::Testing::ProcessRun run = Tessel::Testing::runProcess(
      "TESSEL_HEADLESS=1 timeout -s KILL 300 '" TESSEL_RENDERER_HOST "' --headless --size 960x540 --frames 39 --data '" +
      m_Data.path().string() + "' " + options + " 2>&1");
  ASSERT_EQ(run.status, 0) << run.output.substr(0u, 6000u);
  EXPECT_EQ(run.output.find("ASSERT HIT"), std::string::npos) << run.output.substr(0u, 6000u);
  EXPECT_EQ(run.output.find("Vulkan Debug Layer"), std::string::npos) << run.output.substr(0u, 6000u);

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
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* pixels = Tessel::Renderer::Foundation::loadImageFileRGBA8((shots / ("images_" + std::to_string(frame) + ".png")).c_str(), width, height);
    ASSERT_NE(pixels, nullptr) << frame;
    ASSERT_EQ(width, 960);
    Counts shot;
    for (int32_t y = 95; y < 530; ++y)
      for (int32_t x = 70; x < 560; ++x)
      {
        const uint8_t* texel = pixels + (size_t(y) * size_t(width) + size_t(x)) * 4u;
        if (texel[2] > 230 && std::abs(int(texel[0]) - int(texel[1])) < 10 && texel[0] > 100 && texel[0] < 160)
          ++shot.blue;
        if (texel[0] > 230 && texel[1] > 230 && texel[2] > 230)
          ++shot.white;
        if (y >= 240 && y < 380 && x >= 190 && x < 285 && std::abs(int(texel[0]) - 128) <= 3 &&
            std::abs(int(texel[1]) - 128) <= 3 && texel[2] >= 250)
          ++shot.firstRowFlat;
      }
    free(pixels);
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
