/*
 * Checks how the node graph editor's style travels between the global ms_Style and its JSON files:
 * loading, saving, picking by name and listing. Loading changes ms_Style in place and keeps
 * whatever a file does not validly supply, while saving writes to the file named by the editor
 * state's styleName. Each test writes its own style files under the fixture's root and reads the
 * outcome from ms_Style, the saved text or the captured log. The last test draws the style editor
 * without a window.
 */
#include "TesselRendererNodeGraphFixture.h"
#include "TesselRendererShaderNodeGraphStyle.h"
#include "support/TesselRendererHeadlessImGui.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <vector>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::ShaderNodeGraph;

namespace
{
// Puts the global style and the cached style list back to their defaults before and after each
// test, so that no test depends on the order they run in.
class NodeGraphStyleTest : public Testing::NodeGraphFixture
{
protected:
  void SetUp() override
  {
    NodeGraphFixture::SetUp();
    ms_Style = NodeGraphStyle();
    availableStyles.clear();
    availableStylesBuilt = false;
  }
  void TearDown() override
  {
    ms_Style = NodeGraphStyle();
    availableStyles.clear();
    availableStylesBuilt = false;
    NodeGraphFixture::TearDown();
  }
  // p_Name is the file's name up to the style suffix and may itself contain dots, as "dark.v2"
  // does below.
  void writeStyle(const char* p_Name, const std::string& p_Json) const
  {
    writeFile((std::string("assets/shader_node_graphs/styles/") + p_Name + ".node_graph_style.json").c_str(), p_Json);
  }
  std::string readStyle(const char* p_Name) const
  {
    return readFile((std::string("assets/shader_node_graphs/styles/") + p_Name + ".node_graph_style.json").c_str());
  }
};
} // namespace

TEST_F(NodeGraphStyleTest, ShippedDefaultStyleHoldsTheBuiltInValues)
{
  const NodeGraphStyle builtIn;
  // Spoiled on purpose: without these two changes the comparisons below would hold even if the
  // load did nothing.
  ms_Style.node_background_color = 0u;
  ms_Style.category_color_mapping.clear();
  _loadStyle("default");
  EXPECT_EQ(m_Log.count("Failed"), 0u);
  // No kept fields means that the shipped file supplies each value itself rather than leaning on
  // what was in ms_Style.
  EXPECT_EQ(m_Log.count("were kept"), 0u);
  EXPECT_EQ(ms_Style.node_background_color, builtIn.node_background_color);
  EXPECT_EQ(ms_Style.node_outline_error_color, builtIn.node_outline_error_color);
  // Literals from here on, so a change made to the built-in defaults and the shipped file together
  // is still noticed.
  EXPECT_EQ(ms_Style.node_group_background_color, 0xDC000000u);
  EXPECT_EQ(ms_Style.node_slot_outer_radius, 5.5f);
  EXPECT_EQ(ms_Style.min_node_width_in_grid_steps, 16u);
  EXPECT_EQ(ms_Style.category_color_mapping, builtIn.category_color_mapping);
}

TEST_F(NodeGraphStyleTest, MissingOrBrokenFilesKeepTheStyle)
{
  std::filesystem::remove(path("assets/shader_node_graphs/styles/default.node_graph_style.json"));
  // A marker value: a failed load that reset the style or wrote part of it would lose the 7.
  ms_Style.link_line_thickness = 7.0f;
  _loadStyle("default");
  const std::string expectedPath = (m_Root / "assets/shader_node_graphs/styles/default.node_graph_style.json").string();
  EXPECT_EQ(m_Log.count("Failed to load file '" + expectedPath + "'!", Logging::kWarning), 1u);
  EXPECT_EQ(ms_Style.link_line_thickness, 7.0f);

  writeStyle("broken", "{\"link_line_thickness\": ");
  m_Log.clear();
  _loadStyle("broken");
  // A syntax error gives two warnings, one from the parser and one for the file as a whole; the
  // log was cleared so that the missing file's warning above is not counted.
  EXPECT_EQ(m_Log.count("Failed parsing JSON document", Logging::kWarning), 1u);
  EXPECT_EQ(m_Log.count("Failed to load file", Logging::kWarning), 1u);
  EXPECT_EQ(ms_Style.link_line_thickness, 7.0f);

  // Values of another type keep the field; the rest of the file is taken.
  writeStyle("partial", "{\"link_line_thickness\": \"thick\", \"node_slot_color\": [1, 2, 3], \"node_outline_thickness\": 4,"
                        " \"slot_spacing_in_grid_steps\": -2, \"grid_small_color\": [300, 0, -1, 255]}");
  m_Log.clear();
  _loadStyle("partial");
  EXPECT_EQ(ms_Style.link_line_thickness, 7.0f);
  EXPECT_EQ(ms_Style.node_slot_color, NodeGraphStyle().node_slot_color);
  // An integer is accepted for a float field, whereas the string, the three-element colour and the
  // negative count are refused.
  EXPECT_EQ(ms_Style.node_outline_thickness, 4.0f);
  EXPECT_EQ(ms_Style.slot_spacing_in_grid_steps, 3u);
  // Colour components keep only their low byte, red lowest: 300 becomes 0x2C, 0 stays 0x00, -1
  // becomes 0xFF and 255 is 0xFF, which packs to 0xFFFF002C.
  EXPECT_EQ(ms_Style.grid_small_color, 0xFFFF002Cu);
  EXPECT_EQ(ms_Style.category_color_mapping.size(), 6u);
  // One warning covers the whole file, however many fields were kept.
  EXPECT_EQ(m_Log.count("were kept", Logging::kWarning), 1u);
}

TEST_F(NodeGraphStyleTest, SavedStyleLoadsBackBitForBit)
{
  // A reference to the global, so the assignments below are what _saveStyle writes and the reset
  // further down clears the same object.
  NodeGraphStyle& style = ms_Style;
  style.node_outline_hovered_color = 0x80112233u;
  style.link_line_thickness = 3.0f;
  style.hovering_slot_scale_factor = 1.1f;
  style.min_node_height_in_grid_steps = 9u;
  style.category_color_mapping[Foundation::Name("Custom")] = 0x01020304u;
  // A copy, because the expected values must survive that reset.
  const NodeGraphStyle saved = style;
  ShaderNodeGraphEditor::ms_State.styleName = "roundtrip";
  _saveStyle();
  const std::string text = readStyle("roundtrip");
  // Whole floats keep their decimal point in the file, 3.0 and not 3.
  EXPECT_NE(text.find("\"link_line_thickness\": 3.0,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"node_slot_outer_radius\": 5.5,"), std::string::npos);
  // The file's members in the one order every saved style keeps.
  const char* const keyOrder[] = {"node_background_color", "node_header_color", "node_outline_hovered_color",
                                  "node_outline_selected_color", "node_outline_error_color", "node_slot_color",
                                  "node_slot_outline_hovered_color", "node_group_background_color",
                                  "node_group_background_hovered_color", "grid_small_color", "grid_large_color",
                                  "link_line_thickness", "node_outline_thickness", "node_slot_inner_radius",
                                  "node_slot_outer_radius", "node_slot_outline_thickness", "min_node_width_in_grid_steps",
                                  "min_node_height_in_grid_steps", "node_content_padding_in_grid_steps",
                                  "slot_spacing_in_grid_steps", "base_line_link_offset_in_grid_steps",
                                  "hovering_fade_time_in_seconds", "hovering_slot_scale_factor", "category_color_mapping"};
  rapidjson::Document savedDocument;
  savedDocument.Parse(text.c_str());
  ASSERT_TRUE(savedDocument.IsObject()) << text;
  // Must stop the test on a mismatch, as the loop below indexes keyOrder once per member and would
  // run past its end.
  ASSERT_EQ(savedDocument.MemberCount(), sizeof(keyOrder) / sizeof(keyOrder[0]));
  rapidjson::SizeType position = 0u;
  for (const auto& member : savedDocument.GetObject())
    EXPECT_STREQ(member.name.GetString(), keyOrder[position++]);
  // Checked on the raw text, since parsing drops the whitespace.
  EXPECT_NE(text.find("\n    \"node_background_color\": [\n        "), std::string::npos) << "four spaces a level";

  style = NodeGraphStyle();
  _loadStyle("roundtrip");
  for (auto field : {&NodeGraphStyle::node_background_color, &NodeGraphStyle::node_outline_hovered_color,
                     &NodeGraphStyle::node_group_background_color, &NodeGraphStyle::grid_large_color})
    EXPECT_EQ(style.*field, saved.*field);
  // Compared exactly although 1.1 has no exact binary form: the digits written must be enough to
  // give the same float back.
  EXPECT_EQ(style.hovering_slot_scale_factor, 1.1f);
  EXPECT_EQ(style.min_node_height_in_grid_steps, 9u);
  EXPECT_EQ(style.category_color_mapping, saved.category_color_mapping);
  // The float colour follows the packed one on load: 0x80112233 has red 0x33 in its low byte, 51 /
  // 255 = 0.2, and alpha 0x80 in its high byte, 128 / 255, about 0.5.
  EXPECT_FLOAT_EQ(style.nodeOutlineHoveredColor.r, float(0x33) / 255.0f);
  EXPECT_FLOAT_EQ(style.nodeOutlineHoveredColor.a, float(0x80) / 255.0f);

  writeStyle("empty_categories", "{\"category_color_mapping\": {}}");
  _loadStyle("empty_categories");
  // An empty mapping in the file replaces the current one; only a file without the key keeps it,
  // as the partial style above does.
  EXPECT_TRUE(style.category_color_mapping.empty());

  // Saving does not create directories, so a name with an absent one fails with a warning.
  ShaderNodeGraphEditor::ms_State.styleName = "no_such_directory/style";
  m_Log.clear();
  _saveStyle();
  EXPECT_EQ(m_Log.count("Failed to write file", Logging::kWarning), 1u);
}

TEST_F(NodeGraphStyleTest, PickingABrokenStyleKeepsTheColoursButTakesTheName)
{
  writeStyle("broken", "[");
  ms_Style.node_header_color = 0xFF000001u;
  // The name is taken even though the load fails, so the save below overwrites the broken file
  // with the colours still in ms_Style.
  pickStyle("broken");
  EXPECT_EQ(std::string(ShaderNodeGraphEditor::ms_State.styleName.c_str()), "broken");
  EXPECT_EQ(ms_Style.node_header_color, 0xFF000001u);
  _saveStyle();
  // Red is the low byte of 0xFF000001 and is written first, hence the 1 at the head of the array.
  EXPECT_NE(readStyle("broken").find("\"node_header_color\": [\n        1,"), std::string::npos) << readStyle("broken");
}

// "dark.v2" is listed as "dark", and notes.txt is left out because it lacks the style suffix.
TEST_F(NodeGraphStyleTest, AvailableStylesAreNamedBeforeTheirFirstDotAndListedOnRequest)
{
  writeStyle("dark.v2", "{}");
  writeFile("assets/shader_node_graphs/styles/notes.txt", "not a style");
  _updateAvailableStyles();
  std::vector<std::string> names;
  for (const Foundation::String& name : availableStyles)
    names.emplace_back(name.c_str());
  // Directory iteration has no guaranteed order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dark", "default"}));
  EXPECT_TRUE(availableStylesBuilt);

  writeStyle("light", "{}");
  // The list is a cache: a new file stays unseen until the next _updateAvailableStyles.
  EXPECT_EQ(availableStyles.size(), 2u);
  _updateAvailableStyles();
  EXPECT_EQ(availableStyles.size(), 3u);
}

TEST_F(NodeGraphStyleTest, StyleMenuAndEditorDrawInAHeadlessFrame)
{
  // Must exist before the first NewFrame, which needs a current ImGui context.
  Testing::HeadlessImGui imgui;
  ShaderNodeGraphEditor::ms_State.styleEditorVisible = true;
  bool open = true;
  // The second frame draws with the window state that the first one left.
  for (int frame = 0; frame < 2; ++frame)
  {
    ImGui::NewFrame();
    ShaderNodeGraphEditor::drawUi(&open);
    ImGui::Render();
  }
  // ImGui's draw data is valid from Render until the next NewFrame, so this reads the second
  // frame.
  const ImDrawData* drawData = ImGui::GetDrawData();
  ASSERT_NE(drawData, nullptr);
  EXPECT_GE(drawData->CmdListsCount, 2);
  // Drawing the widgets writes back what they show.
  EXPECT_EQ(ms_Style.node_slot_color, NodeGraphStyle().node_slot_color);
  EXPECT_EQ(ms_Style.min_node_width_in_grid_steps, 16u);
}
