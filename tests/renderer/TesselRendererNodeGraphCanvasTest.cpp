// The node graph editor's canvas rules without a GPU: zoom and grid arithmetic, snapping, the
// node selection (clicks, rubber band, context menu actions), connecting and disconnecting
// through slot clicks (cycles refused by the model), grouping, slot colours, filters and the
// bounded edit buffers; then whole editor frames in a headless ImGui context.

#include "TesselRendererNodeGraphFixture.h"
#include "TesselRendererShaderNodeGraphCanvas.h"
#include "TesselRendererShaderNodeGraphStyle.h"
#include "support/TesselRendererHeadlessImGui.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::ShaderNodeGraph;

namespace
{
// Puts the canvas state and the selection back to their defaults around each test. Both are static
// and outlive a test, so a drag or selection left behind would change what the next test's clicks
// do.
class NodeGraphCanvasTest : public Testing::NodeGraphFixture
{
protected:
  void SetUp() override
  {
    NodeGraphFixture::SetUp();
    ms_Canvas = CanvasState();
    ShaderNodeGraphEditor::selectedNodes.clear();
  }
  // The viewer flag and the generated sources are set by the frame tests derived from this class;
  // cleaning up here covers them too, before the base fixture takes its own state down.
  void TearDown() override
  {
    ms_Canvas = CanvasState();
    ShaderNodeGraphEditor::sourceViewerVisible = false;
    ShaderNodeGraphEditor::generatedShaderSources.clear();
    NodeGraphFixture::TearDown();
  }

  static NodeHandle make(NodeType p_Type = NodeType::kMathAdd, glm::vec2 p_Position = glm::vec2(0.0f))
  {
    return createNode(p_Type, p_Position);
  }
  // Keeps the order in which nodes were selected, so expectations built on it check the order as
  // well as the members.
  static std::vector<uint16_t> selected()
  {
    std::vector<uint16_t> handles;
    for (NodeHandle node : ShaderNodeGraphEditor::selectedNodes)
      handles.push_back(node.index);
    return handles;
  }
  // Goes through clearing and adding instead of clickNode, because a click on a selected node
  // would take it out again.
  static void select(std::initializer_list<NodeHandle> p_Nodes)
  {
    clearNodeSelection();
    for (NodeHandle node : p_Nodes)
      addNodeToSelection(node);
  }
  // A drawn rectangle as the canvas measured it.
  static void place(NodeHandle p_Node, glm::vec2 p_Position, glm::vec2 p_Size)
  {
    getNode(p_Node).position = p_Position;
    getNode(p_Node).displayPosition = p_Position;
    getNode(p_Node).size = p_Size;
  }
};
} // namespace

TEST_F(NodeGraphCanvasTest, NodeGraphZoomGridAndSnapArithmetic)
{
  struct ZoomCase
  {
    float scale;
    float wheel;
    float expected;
  };
  // One wheel notch adds 0.05 and the result is clamped to 0.1 to 2.0. For example 1.0 + 25 * 0.05
  // = 2.25 becomes 2.0, and 0.12 - 0.05 = 0.07 becomes 0.1.
  for (const ZoomCase& c : std::vector<ZoomCase>{{1.0f, 1.0f, 1.05f}, {1.0f, 25.0f, 2.0f}, {1.98f, 1.0f, 2.0f}, {0.12f, -1.0f, 0.1f},
                                                 {1.0f, -100.0f, 0.1f}, {0.5f, 0.0f, 0.5f}})
    EXPECT_NEAR(zoomCanvasScale(c.scale, c.wheel), c.expected, 1e-6f) << c.scale << " + " << c.wheel;
  // The limit also holds when it is reached step by step: twenty notches lead from 1.0 to 2.0 and
  // the other five change nothing. The clamp also removes the rounding error summed up on the way.
  float scale = 1.0f;
  for (int notch = 0; notch < 25; ++notch)
    scale = zoomCanvasScale(scale, 1.0f);
  EXPECT_FLOAT_EQ(scale, 2.0f);

  struct GridCase
  {
    float position;
    float step;
    float expected;
  };
  // The offset of the first line lies from 0 up to, but not including, the step, for negative
  // positions too. -10 with step 8 gives -10 + 16 = 6, where a plain fmod would give -2 and start
  // outside the canvas.
  for (const GridCase& c : std::vector<GridCase>{{-10.0f, 8.0f, 6.0f}, {0.0f, 8.0f, 0.0f}, {13.0f, 8.0f, 5.0f}, {-16.0f, 8.0f, 0.0f},
                                                 {-10.0f, 40.0f, 30.0f}, {3.0f, 4.0f, 3.0f}})
    EXPECT_FLOAT_EQ(firstGridLineOffset(c.position, c.step), c.expected) << c.position << " step " << c.step;

  // Rounds to the nearest multiple, not downwards: 13 / 8 = 1.625 becomes 2 * 8 = 16, -13 becomes
  // -16, and 3.9 / 8 = 0.4875 becomes 0.
  EXPECT_EQ(snapToGridStep(glm::vec2(13.0f, 30.0f), 8.0f), glm::vec2(16.0f, 32.0f));
  EXPECT_EQ(snapToGridStep(glm::vec2(-13.0f, 3.9f), 8.0f), glm::vec2(-16.0f, 0.0f));
  // Subtracts the origin before dividing by the scale: (110 - 10) / 0.5 = 200 and (70 - 20) / 0.5
  // = 100.
  EXPECT_EQ(screenToCanvas(glm::vec2(110.0f, 70.0f), glm::vec2(10.0f, 20.0f), 0.5f), glm::vec2(200.0f, 100.0f));
}

// A click on an unselected node replaces the selection, or appends to it with CTRL; a click on a
// selected node removes just that node.
TEST_F(NodeGraphCanvasTest, NodeGraphClicksOnNodesToggleTheSelection)
{
  const NodeHandle a = make();
  const NodeHandle b = make();
  const NodeHandle c = make();
  struct Click
  {
    NodeHandle node;
    bool ctrl;
    std::vector<uint16_t> expected;
  };
  // One sequence: each click acts on the selection the previous ones left.
  const std::vector<Click> clicks = {
      {a, false, {a.index}},          {b, false, {b.index}},          {a, true, {b.index, a.index}},
      {c, true, {b.index, a.index, c.index}}, {a, false, {b.index, c.index}}, // a selected node leaves, CTRL or not
      {b, true, {c.index}},           {a, false, {a.index}},
  };
  for (size_t i = 0u; i < clicks.size(); ++i)
  {
    clickNode(clicks[i].node, clicks[i].ctrl);
    EXPECT_EQ(selected(), clicks[i].expected) << "click " << i;
  }
  // The last click left a selected, so this call has to find it there and add nothing.
  addNodeToSelection(a);
  EXPECT_EQ(selected(), std::vector<uint16_t>{a.index}) << "no node is selected twice";
}

// A node's screen rectangle is origin + position * scale, with its size scaled alike. At scale 1
// node a covers 10..110 by 10..60, b covers 210..310 by 10..60 and c covers 10..110 by 210..260.
TEST_F(NodeGraphCanvasTest, NodeGraphBoxSelectionOverlapsDrawnRectanglesInEitherDirection)
{
  const NodeHandle a = make();
  const NodeHandle b = make();
  const NodeHandle c = make();
  place(a, glm::vec2(0.0f, 0.0f), glm::vec2(100.0f, 50.0f));
  place(b, glm::vec2(200.0f, 0.0f), glm::vec2(100.0f, 50.0f));
  place(c, glm::vec2(0.0f, 200.0f), glm::vec2(100.0f, 50.0f));
  const glm::vec2 origin(10.0f, 10.0f);
  struct BoxCase
  {
    const char* name;
    glm::vec2 start;
    glm::vec2 end;
    float scale;
    std::vector<uint16_t> expected;
  };
  // The third band spans x from 110 to 210 and just meets the edges of all three nodes, which does
  // not count as overlap. At half zoom c shrinks to 10..60 by 110..135, so a band that would miss
  // it at full size hits it.
  const std::vector<BoxCase> cases = {
      {"top row", {0.0f, 0.0f}, {250.0f, 30.0f}, 1.0f, {a.index, b.index}},
      {"same box drawn backwards", {250.0f, 30.0f}, {0.0f, 0.0f}, 1.0f, {a.index, b.index}},
      {"touching edges do not overlap", {110.0f, 0.0f}, {210.0f, 300.0f}, 1.0f, {}},
      {"zero area on empty canvas", {150.0f, 100.0f}, {150.0f, 100.0f}, 1.0f, {}},
      {"half zoom moves the nodes", {0.0f, 100.0f}, {60.0f, 130.0f}, 0.5f, {c.index}},
  };
  for (const BoxCase& box : cases)
  {
    // Starting with b selected shows that a band without CTRL replaces the selection, even when it
    // hits nothing and the result is empty.
    select({b});
    selectNodesInBox(box.start, box.end, origin, box.scale, false);
    EXPECT_EQ(selected(), box.expected) << box.name;
  }
  // c lies outside the band, so it has to survive from before; the nodes hit are appended behind
  // it.
  select({c});
  selectNodesInBox(glm::vec2(0.0f), glm::vec2(250.0f, 30.0f), origin, 1.0f, true);
  EXPECT_EQ(selected(), (std::vector<uint16_t>{c.index, a.index, b.index})) << "CTRL adds to the selection";
}

TEST_F(NodeGraphCanvasTest, NodeGraphDraggingMovesTheSelectionInCanvasUnits)
{
  const NodeHandle a = make(NodeType::kMathAdd, glm::vec2(10.0f, 10.0f));
  const NodeHandle b = make(NodeType::kMathAdd, glm::vec2(0.0f, 0.0f));
  const NodeHandle c = make(NodeType::kMathAdd, glm::vec2(0.0f, 0.0f));
  select({b});
  // The pressed node moves even when the press took it out of the selection.
  dragNodes(a, glm::vec2(10.0f, -4.0f), 2.0f);
  // The mouse movement is divided by the zoom: (10, -4) / 2 = (5, -2), which takes a from (10, 10)
  // to (15, 8). The unselected c stays.
  EXPECT_EQ(getNode(a).position, glm::vec2(15.0f, 8.0f));
  EXPECT_EQ(getNode(b).position, glm::vec2(5.0f, -2.0f));
  EXPECT_EQ(getNode(c).position, glm::vec2(0.0f, 0.0f));
}

// The clicks store the two ends in ms_Canvas, and completeLinkDrag turns them into a link once
// both are there. clickInputSlot returns true when it has removed an existing link instead of
// storing an end.
TEST_F(NodeGraphCanvasTest, NodeGraphSlotClicksConnectAndDisconnectThroughTheModel)
{
  const NodeHandle source = make(NodeType::kConstFloat);
  const NodeHandle add = make(NodeType::kMathAdd);
  const NodeHandle sine = make(NodeType::kMathSine);

  // Output first, then input.
  clickOutputSlot(source, 0u);
  EXPECT_TRUE(isLinkDragActive());
  // Asking too early must not end the drag either: the next click adds the missing end to the
  // output kept here.
  EXPECT_FALSE(completeLinkDrag().isValid()) << "one end alone connects nothing";
  EXPECT_FALSE(clickInputSlot(add, 1u));
  const LinkHandle first = completeLinkDrag();
  ASSERT_TRUE(first.isValid());
  EXPECT_EQ(getLink(first).left, source);
  EXPECT_EQ(getLink(first).right, add);
  EXPECT_EQ(getLink(first).getRightSlot(), 1u);
  EXPECT_FALSE(isLinkDragActive());

  // Input first, then output.
  EXPECT_FALSE(clickInputSlot(sine, 0u));
  clickOutputSlot(add, 0u);
  const LinkHandle second = completeLinkDrag();
  ASSERT_TRUE(second.isValid());
  EXPECT_EQ(getLink(second).left, add);
  EXPECT_EQ(ms_Graph.activeLinks.size(), 2u);

  // A link that would close the cycle add -> sine -> add is refused and the drag ends.
  clickOutputSlot(sine, 0u);
  // Slot 0 of add is free, as the first link went to slot 1. On a linked slot this click would
  // unlink and no cycle would be tried.
  clickInputSlot(add, 0u);
  m_Log.clear();
  EXPECT_FALSE(completeLinkDrag().isValid());
  EXPECT_EQ(m_Log.count("the link would close a cycle"), 1u);
  EXPECT_EQ(ms_Graph.activeLinks.size(), 2u);
  EXPECT_FALSE(isLinkDragActive());
  // A refusal clears both ends as well; one left behind would pair up with the next click.
  EXPECT_EQ(ms_Canvas.currentlySelectedInputNode, NodeHandle());
  EXPECT_EQ(ms_Canvas.currentlySelectedOutputSlot, kNoSlot);

  // A linked input: the click removes its link and starts nothing; the next click starts a drag.
  EXPECT_TRUE(clickInputSlot(add, 1u));
  // What remains is the link from add to sine.
  EXPECT_EQ(ms_Graph.activeLinks.size(), 1u);
  EXPECT_FALSE(isLinkDragActive());
  EXPECT_FALSE(clickInputSlot(add, 1u));
  EXPECT_EQ(ms_Canvas.currentlySelectedInputNode, add);
  EXPECT_EQ(ms_Canvas.currentlySelectedInputSlot, 1u);
  cancelLinkDrag();
  EXPECT_FALSE(isLinkDragActive());

  // An end destroyed meanwhile is refused by the model, not linked.
  clickOutputSlot(source, 0u);
  // Slot 0 of sine is still fed by add, and a click there would remove that link, so the free slot
  // 1 is used.
  clickInputSlot(sine, 1u);
  // The drag still holds the handle of the destroyed node; the check happens when the link is
  // made, not when the slot was clicked.
  destroyNode(source);
  EXPECT_FALSE(completeLinkDrag().isValid());
  EXPECT_EQ(m_Log.count("both ends must be nodes of the graph"), 1u);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

// Covers the actions offered for a selection. Grouping needs at least two nodes, none of them in a
// group; ungrouping needs one grouped node and skips the others.
TEST_F(NodeGraphCanvasTest, NodeGraphContextMenuActionsGroupUngroupCloneAndDestroy)
{
  const NodeHandle a = make();
  const NodeHandle b = make();
  const NodeHandle c = make();
  struct GroupCase
  {
    std::vector<NodeHandle> selection;
    bool canGroup;
    bool anyGrouped;
  };
  for (const GroupCase& g : std::vector<GroupCase>{{{}, false, false}, {{a}, false, false}, {{a, b}, true, false}, {{a, b, c}, true, false}})
  {
    clearNodeSelection();
    for (NodeHandle node : g.selection)
      addNodeToSelection(node);
    EXPECT_EQ(canGroupSelection(), g.canGroup) << g.selection.size();
    EXPECT_EQ(isAnySelectedNodeGrouped(), g.anyGrouped) << g.selection.size();
  }

  select({a, b});
  const GroupHandle group = groupSelectedNodes();
  ASSERT_TRUE(group.isValid());
  EXPECT_EQ(getGroup(group).nodes.size(), 2u);
  select({b, c});
  EXPECT_FALSE(canGroupSelection()) << "b is in a group";
  EXPECT_TRUE(isAnySelectedNodeGrouped());
  // Takes the selected b out of its group and leaves the unselected a in; c had no group and is
  // passed over.
  ungroupSelectedNodes();
  EXPECT_EQ(getGroup(group).nodes.size(), 1u);
  select({a});
  ungroupSelectedNodes();
  EXPECT_TRUE(ms_Graph.activeGroups.empty()) << "a group without members is released";

  // Created and cloned nodes lie where the menu opened: (M0 - O) / k.
  const NodeHandle created = createNodeAtScreen(NodeType::kConstVec2, glm::vec2(60.0f, 40.0f), glm::vec2(10.0f, 20.0f), 0.5f);
  ASSERT_TRUE(created.isValid());
  EXPECT_EQ(getNode(created).position, glm::vec2(100.0f, 40.0f));
  EXPECT_EQ(getNode(created)._dataType, uint8_t(NodeDataType::kVec2));
  // The clone goes to the place given here, (20 - 10, 30 - 20) at scale 1, and not to its source's
  // position.
  const NodeHandle clone = cloneNodeAtScreen(created, glm::vec2(20.0f, 30.0f), glm::vec2(10.0f, 20.0f), 1.0f);
  ASSERT_TRUE(clone.isValid());
  EXPECT_EQ(getNode(clone).position, glm::vec2(10.0f, 10.0f));
  EXPECT_EQ(getNode(clone).getType(), NodeType::kConstVec2);

  const Foundation::Name fragment("Fragment Output");
  // Generic nodes share a node type and are told apart by name, so the name has to be passed along
  // and kept.
  const NodeHandle output = createGenericNodeAtScreen(NodeType::kGenericOutput, fragment, glm::vec2(0.0f), glm::vec2(0.0f), 1.0f);
  ASSERT_TRUE(output.isValid());
  EXPECT_EQ(getNode(output).getName(), fragment);

  select({b, created, clone});
  destroySelectedNodes();
  EXPECT_TRUE(selected().empty());
  // Six nodes were made: a, b, c, created, clone and output. Destroying three of them leaves
  // three.
  EXPECT_EQ(ms_Graph.activeNodes.size(), 3u);
  EXPECT_TRUE(isActiveNode(a) && isActiveNode(c) && isActiveNode(output));
}

TEST_F(NodeGraphCanvasTest, NodeGraphSlotColoursFollowTheChannelRule)
{
  const uint32_t slot = ms_Style.node_slot_color;
  struct ColorCase
  {
    NodeType type;
    uint32_t outputSlot;
    uint32_t expected;
  };
  // Slot 0 has the plain slot colour and slots 1 to 4 have one channel colour each; slot 5 shows
  // the colour of slot 1 again. Types outside this rule use the plain colour for each slot listed
  // here.
  const std::vector<ColorCase> cases = {
      {NodeType::kUtilitySplit, 0u, slot},          {NodeType::kUtilitySplit, 1u, 0xFF454CFFu},
      {NodeType::kUtilitySplit, 2u, 0xFF60FF3Fu},   {NodeType::kUtilitySplit, 3u, 0xFFFF605Bu},
      {NodeType::kUtilitySplit, 4u, 0xFF7F7F7Fu},   {NodeType::kUtilitySplit, 5u, 0xFF454CFFu},
      {NodeType::kInputStaticTexture, 2u, 0xFF60FF3Fu}, {NodeType::kInputMaterialTextureRef, 4u, 0xFF7F7F7Fu},
      {NodeType::kMathAdd, 1u, slot},               {NodeType::kConstVec4, 3u, slot},
  };
  for (const ColorCase& c : cases)
  {
    // A bare Node outside the graph is enough, because the colour depends on the type and the slot
    // number.
    Node node;
    node.type = uint8_t(c.type);
    EXPECT_EQ(getSlotColor(node, c.outputSlot), c.expected) << kNodeTypeNames[uint32_t(c.type)] << " slot " << c.outputSlot;
  }

  // An input shows the colour of the link feeding it.
  const NodeHandle split = make(NodeType::kUtilitySplit);
  const NodeHandle add = make(NodeType::kMathAdd);
  // Output 3 of the split node has the third channel's colour, and the linked input takes it over;
  // the unlinked input 0 keeps the plain one.
  ASSERT_TRUE(connectNodes(split, 3u, add, 1u).isValid());
  EXPECT_EQ(getInputSlotColor(add, 1u), 0xFFFF605Bu);
  EXPECT_EQ(getInputSlotColor(add, 0u), slot);

  // Header colours: the category's, unless the style has none or exactly 0xFFFFFFFF for it.
  const NodeGraphStyle savedStyle = ms_Style;
  ms_Style.category_color_mapping[Foundation::Name("Math")] = 0xFFFFFFFFu;
  ms_Style.category_color_mapping[Foundation::Name("Constants")] = 0xFF112233u;
  ms_Style.category_color_mapping.erase(Foundation::Name("Utilities"));
  struct HeaderCase
  {
    NodeType type;
    uint32_t expected;
  };
  // One row per way to a colour: Math is mapped to 0xFFFFFFFF and falls back to the style's header
  // colour, Constants has a colour of its own, and Utilities has no entry and falls back as well.
  for (const HeaderCase& c : std::vector<HeaderCase>{{NodeType::kMathSine, ms_Style.node_header_color},
                                                     {NodeType::kConstFloat, 0xFF112233u},
                                                     {NodeType::kUtilitySplit, ms_Style.node_header_color}})
  {
    Node node;
    node.type = uint8_t(c.type);
    EXPECT_EQ(getNodeHeaderColor(node), c.expected) << kNodeTypeNames[uint32_t(c.type)];
  }
  ms_Style = savedStyle;

  // Adding 0.1 is 25.5 of 255 per channel: the low byte goes from 0x00 to 0x1A, the two channels
  // at 0xFF stay at their limit and the 0x80 on top is not touched.
  EXPECT_EQ(adjustColorBrightness(0x80FFFF00u, 0.1f), 0x80FFFF1Au) << "clamped per channel, alpha kept";
  EXPECT_EQ(adjustColorBrightness(0xFF000000u, -0.1f), 0xFF000000u);
  // At half time the first curve gives 1 - 0.5^2 = 0.75 and the second 1 - 0.5^3 = 0.875; both
  // start fast and slow down towards the end.
  EXPECT_FLOAT_EQ(easeNodeFade(0.5f), 0.75f);
  EXPECT_FLOAT_EQ(easeSlotFade(0.5f), 0.875f);
  // A step is elapsed time divided by fade time: 0.9 + 0.25 / 0.5 = 1.4 is clamped to 1, and 0.3 -
  // 0.1 / 0.5 leaves 0.1. With a fade time of 0 the division is avoided and the end value is taken
  // at once.
  EXPECT_FLOAT_EQ(stepFade(0.9f, true, 0.25f, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(stepFade(0.3f, false, 0.1f, 0.5f), 0.1f);
  EXPECT_FLOAT_EQ(stepFade(0.3f, false, 0.1f, 0.0f), 0.0f) << "a zero fade time jumps";
}

TEST_F(NodeGraphCanvasTest, NodeGraphFiltersAndEditBuffers)
{
  struct FilterCase
  {
    const char* text;
    const char* filter;
    bool expected;
  };
  // The filter is searched anywhere in the text without regard to case, so "COS" finds MathCosine.
  // An empty filter matches, and one longer than the text does not.
  for (const FilterCase& c : std::vector<FilterCase>{{"MathCosine", "COS", true},
                                                     {"MathSine", "COS", false},
                                                     {"MathSine", "", true},
                                                     {"renderer_default", "Default", true},
                                                     {"ab", "abc", false}})
    EXPECT_EQ(matchesFilter(c.text, c.filter), c.expected) << c.text << " / " << c.filter;

  struct BufferCase
  {
    std::string text;
    uint32_t bytes;
    std::string expected;
    bool complete;
  };
  const std::string long300(300u, 'g');
  // The byte count includes the terminator: "abcd" fits into 5 bytes, while 300 characters in 256
  // bytes are cut to 255. The function returns false when something was left out.
  const std::vector<BufferCase> cases = {
      {"short", 128u, "short", true},
      {long300, 256u, std::string(255u, 'g'), false},
      {long300, 128u, std::string(127u, 'g'), false},
      {"abcd", 5u, "abcd", true},
      // A cut inside the two-byte "é" keeps the sequence whole by leaving it out.
      {"ab\xC3\xA9", 4u, "ab", false},
      {"", 1u, "", true},
  };
  for (const BufferCase& c : cases)
  {
    // Eight bytes beyond the stated size are filled with 'X', so a write past the end changes a
    // known byte instead of foreign memory.
    std::vector<char> buffer(c.bytes + 8u, 'X');
    EXPECT_EQ(copyToTextBuffer(buffer.data(), c.bytes, c.text.c_str()), c.complete) << c.text.size();
    // Reading up to the first zero byte also checks the terminator: without one, the 'X' filling
    // would show up in the result.
    EXPECT_EQ(std::string(buffer.data()), c.expected) << c.text.size();
    EXPECT_EQ(buffer[c.bytes], 'X') << "nothing written past the buffer";
  }
}

// ---- Whole frames ------------------------------------------------------------------------------
namespace
{
// Adds an ImGui context without a window or GPU. Being a member, it exists before SetUp runs and
// is destroyed after TearDown, so it covers the whole test.
class NodeGraphEditorFrameTest : public NodeGraphCanvasTest
{
protected:
  // Draws the editor once between NewFrame and Render, which ImGui requires as a pair. Input has
  // to be set before the call, as NewFrame is what evaluates it.
  void frame(bool& p_Open)
  {
    ImGui::NewFrame();
    ShaderNodeGraphEditor::drawUi(&p_Open);
    ImGui::Render();
  }
  Testing::HeadlessImGui m_ImGui;
};
} // namespace

TEST_F(NodeGraphEditorFrameTest, NodeGraphEditorDrawsTheExampleGraphAndMeasuresItsNodes)
{
  ShaderNodeGraphEditor::ms_State.graphName = "default_lava";
  // Keeps the frames from starting a compilation, so they test drawing alone.
  ShaderNodeGraphEditor::ms_State.autoCompilation = false;
  loadNodeGraph();
  ASSERT_FALSE(ms_Graph.activeNodes.empty());
  // A group whose name and description are longer than the edit buffer.
  const GroupHandle group = groupNodes(ms_Graph.activeNodes.data(), 2u);
  ASSERT_TRUE(group.isValid());
  getGroup(group).name = Foundation::String(std::string(300u, 'n').c_str());
  getGroup(group).description = Foundation::String(std::string(400u, 'd').c_str());
  // A shader variable whose name (from a file) is longer than the field's buffer.
  const NodeHandle variable = createNode(NodeType::kConstShaderVariable, glm::vec2(400.0f, 0.0f));
  ASSERT_TRUE(variable.isValid());
  // The name and the values form one record, so it is read, changed and stored as a whole.
  // values[0] holds the variable's type; the 77 behind it is a marker that drawing must not
  // disturb.
  NameAndAdditionalValue value = getNode(variable).getNameAndAdditionalValue();
  value.name = Foundation::Name(std::string(200u, 'v').c_str());
  value.values[0] = uint32_t(ShaderVariableType::kVec3);
  value.values[1] = 77u;
  getNode(variable).setNameAndAdditionalValue(value);
  bool open = true;
  // Later frames work with what earlier ones stored, so a shortened name must also stay stable
  // when it is drawn again.
  for (int i = 0; i < 3; ++i)
    frame(open);
  EXPECT_TRUE(open);
  const NameAndAdditionalValue edited = getNode(variable).getNameAndAdditionalValue();
  // Drawing the field is enough to store its content back: of 200 characters, 127 and the
  // terminator fit into its 128 bytes.
  EXPECT_EQ(std::string(Foundation::NameTable::copyString(edited.name.m_Hash).c_str()), std::string(127u, 'v'));
  EXPECT_EQ(edited.values[0], uint32_t(ShaderVariableType::kVec3));
  EXPECT_EQ(edited.values[1], 77u) << "the words after the type stay";
  EXPECT_NE(ImGui::FindWindowByName("[TSL] Shader Node Graph Editor"), nullptr);
  for (NodeHandle node : ms_Graph.activeNodes)
  {
    EXPECT_GT(getNode(node).size.x, 0.0f) << node.index;
    EXPECT_GT(getNode(node).size.y, 0.0f) << node.index;
    EXPECT_EQ(getNode(node).displayPosition, snapToGridStep(getNode(node).position, 8.0f));
  }
  // The states follow the size of the node storage, not the shorter list of active nodes, so a
  // node's index can be used for both.
  EXPECT_EQ(ms_Canvas.nodeEditorStates.size(), ms_Graph.nodes.size());
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);

  // The group settings dialog truncates the copies into its buffer, and stores what it holds.
  // (The popup lives in the canvas child window's ID scope, where the context menu opens it.)
  ImGuiWindow* canvas = nullptr;
  // ImGui puts the parent's name and a slash before a child window's own name, so the canvas is
  // found by a part of its name.
  for (ImGuiWindow* window : GImGui->Windows)
    if (std::string(window->Name).find("/NodeEditor") != std::string::npos)
      canvas = window;
  ASSERT_NE(canvas, nullptr);
  // The dialog edits the group stored here, so it has to be set before the popup is drawn.
  ms_Canvas.groupSettingsGroup = group;
  // The frame is written out instead of calling frame(), because the popup has to be opened after
  // NewFrame and before the editor draws it.
  ImGui::NewFrame();
  ImGui::OpenPopupEx(canvas->GetID("Node Group Settings"));
  ShaderNodeGraphEditor::drawUi(&open);
  ImGui::Render();
  frame(open);
  EXPECT_TRUE(ms_Canvas.groupSettingsGroup.isValid()) << "the dialog stays open until Close";
  // Of 300 and 400 characters, 255 remain in each field: a 256-byte buffer less the terminator. As
  // with the variable, an unedited field is written back shortened.
  EXPECT_EQ(std::string(getGroup(group).name.c_str()), std::string(255u, 'n'));
  EXPECT_EQ(std::string(getGroup(group).description.c_str()), std::string(255u, 'd'));
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

TEST_F(NodeGraphEditorFrameTest, NodeGraphEditorZoomsWithCtrlAndWheelShowsSourcesAndDrawsNothingWhenClosed)
{
  ShaderNodeGraphEditor::ms_State.autoCompilation = false;
  ShaderNodeGraphEditor::ms_State.canvasScale = 1.0f;
  bool open = true;
  ImGuiIO& io = ImGui::GetIO();
  struct WheelCase
  {
    bool ctrl;
    float wheel;
    float expected;
  };
  // The scale carries over from row to row: the wheel alone leaves 1.0, CTRL with one notch gives
  // 1.05, and two notches back give 1.05 - 0.10 = 0.95.
  for (const WheelCase& c : std::vector<WheelCase>{{false, 1.0f, 1.0f}, {true, 1.0f, 1.05f}, {true, -2.0f, 0.95f}})
  {
    io.KeyCtrl = c.ctrl;
    // Set again for each frame, because ImGui clears the wheel at the end of a frame; the CTRL
    // flag stays until it is changed.
    io.MouseWheel = c.wheel;
    frame(open);
    EXPECT_NEAR(ShaderNodeGraphEditor::ms_State.canvasScale, c.expected, 1e-5f) << c.ctrl << " " << c.wheel;
  }
  io.KeyCtrl = false;

  // Source viewers: none before a compilation, one window per source after.
  ShaderNodeGraphEditor::sourceViewerVisible = true;
  // The viewer flag is on but there are no sources yet, so no window may appear. The windows are
  // numbered from 1, one per source.
  frame(open);
  EXPECT_EQ(ImGui::FindWindowByName("[TSL] Node Graph Shader Source Viewer | Window #1"), nullptr);
  ShaderNodeGraphEditor::generatedShaderSources = {Foundation::String("float4 a;"), Foundation::String("float4 b;")};
  frame(open);
  EXPECT_NE(ImGui::FindWindowByName("[TSL] Node Graph Shader Source Viewer | Window #1"), nullptr);
  EXPECT_NE(ImGui::FindWindowByName("[TSL] Node Graph Shader Source Viewer | Window #2"), nullptr);

  // Closed: nothing of the editor runs.
  open = false;
  // CTRL with one notch would bring the scale to 1.05 if the editor handled input, so an unchanged
  // 1.0 proves that it did not.
  ShaderNodeGraphEditor::ms_State.canvasScale = 1.0f;
  io.KeyCtrl = true;
  io.MouseWheel = 1.0f;
  frame(open);
  io.KeyCtrl = false;
  EXPECT_FLOAT_EQ(ShaderNodeGraphEditor::ms_State.canvasScale, 1.0f);
  EXPECT_TRUE(ShaderNodeGraphEditor::ms_State.nodeEditorVisible) << "the windows keep their open flags";
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

namespace
{
// Drives the editor through real mouse input. SetUp fixes zoom 1 and pan 0, so a node's corner on
// screen is simply the canvas corner plus its displayPosition.
class NodeGraphEditorMouseTest : public NodeGraphEditorFrameTest
{
protected:
  void SetUp() override
  {
    NodeGraphEditorFrameTest::SetUp();
    ShaderNodeGraphEditor::ms_State.autoCompilation = false;
    ShaderNodeGraphEditor::ms_State.helpTextVisible = false;
    ShaderNodeGraphEditor::ms_State.statsVisible = false;
    ShaderNodeGraphEditor::ms_State.canvasScale = 1.0f;
    ShaderNodeGraphEditor::ms_State.canvasPosition.x = 0.0f;
    ShaderNodeGraphEditor::ms_State.canvasPosition.y = 0.0f;
    // (-1, -1) stands for no band being drawn; a band left by an earlier test would be continued
    // by the first frame here.
    ShaderNodeGraphEditor::selectionRectStart = glm::vec2(-1.0f);
    ShaderNodeGraphEditor::selectionRectEnd = glm::vec2(-1.0f);
  }
  // One frame with the mouse at p_Position and the buttons as given.
  void mouseFrame(glm::vec2 p_Position, bool p_Left, bool p_Right = false, bool p_Middle = false)
  {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(p_Position.x, p_Position.y);
    io.MouseDown[0] = p_Left;
    io.MouseDown[1] = p_Right;
    io.MouseDown[2] = p_Middle;
    bool open = true;
    frame(open);
  }
  // The canvas child window: its top-left corner is the canvas origin at position (0, 0).
  static ImGuiWindow* canvasWindow()
  {
    for (ImGuiWindow* window : GImGui->Windows)
      if (std::string(window->Name).find("/NodeEditor") != std::string::npos)
        return window;
    return nullptr;
  }
};
} // namespace

TEST_F(NodeGraphEditorMouseTest, NodeGraphEditorRubberBandPanAndRightClickDuringALinkDrag)
{
  const NodeHandle node = make(NodeType::kMathAdd, glm::vec2(40.0f, 40.0f));
  // These frames create the canvas window and measure the node, whose size is needed for the
  // positions below. The mouse stays in the corner, away from the node.
  mouseFrame(glm::vec2(1.0f), false);
  mouseFrame(glm::vec2(1.0f), false);
  const ImGuiWindow* canvas = canvasWindow();
  ASSERT_NE(canvas, nullptr);
  const glm::vec2 origin(canvas->Pos.x, canvas->Pos.y);
  const glm::vec2 corner = origin + getNode(node).displayPosition;
  ASSERT_GT(getNode(node).size.x, 0.0f);

  // A band from empty canvas below and right of the node up to inside it selects it.
  const glm::vec2 start = corner + getNode(node).size + glm::vec2(60.0f);
  mouseFrame(start, true);
  EXPECT_EQ(ShaderNodeGraphEditor::selectionRectStart, start);
  // Moving four pixels inside the node's corner makes the band overlap it; the selection is made
  // when the button goes up in the next frame.
  mouseFrame(corner + glm::vec2(4.0f), true);
  mouseFrame(corner + glm::vec2(4.0f), false);
  EXPECT_EQ(selected(), std::vector<uint16_t>{node.index});
  EXPECT_EQ(ShaderNodeGraphEditor::selectionRectStart, glm::vec2(-1.0f)) << "the band ends with the release";
  EXPECT_EQ(getNode(node).position, glm::vec2(40.0f, 40.0f)) << "a band moves no node";

  // Middle-button drag pans by the mouse movement, at any zoom.
  ShaderNodeGraphEditor::ms_State.canvasScale = 2.0f;
  // Moves the mouse with no button held, so the way from the node to the start is not counted as
  // panning.
  mouseFrame(start, false);
  mouseFrame(start, false, false, true);
  mouseFrame(start + glm::vec2(7.0f, -3.0f), false, false, true);
  mouseFrame(start + glm::vec2(7.0f, -3.0f), false);
  EXPECT_FLOAT_EQ(ShaderNodeGraphEditor::ms_State.canvasPosition.x, 7.0f);
  EXPECT_FLOAT_EQ(ShaderNodeGraphEditor::ms_State.canvasPosition.y, -3.0f);

  // A right click on empty canvas during a link drag cancels it and opens no menu.
  clickOutputSlot(node, 0u);
  mouseFrame(start, false, true);
  mouseFrame(start, false);
  EXPECT_FALSE(isLinkDragActive());
  EXPECT_EQ(GImGui->OpenPopupStack.Size, 0);
  // Without a drag the same click opens the context menu.
  mouseFrame(start, false, true);
  mouseFrame(start, false);
  EXPECT_EQ(GImGui->OpenPopupStack.Size, 1);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

// The same linking rules as in the test without frames, but here the frames themselves recognise
// the slots, store the ends and complete the link.
TEST_F(NodeGraphEditorMouseTest, NodeGraphEditorSlotClicksLinkUnlinkAndRefuseACycle)
{
  const NodeHandle a = make(NodeType::kMathSine, glm::vec2(16.0f, 200.0f));
  const NodeHandle b = make(NodeType::kMathSine, glm::vec2(320.0f, 200.0f));
  mouseFrame(glm::vec2(1.0f), false);
  mouseFrame(glm::vec2(1.0f), false);
  const ImGuiWindow* canvas = canvasWindow();
  ASSERT_NE(canvas, nullptr);
  const glm::vec2 origin(canvas->Pos.x, canvas->Pos.y);
  // The first slot row lies three 8-unit steps, or 24, below a node's top edge. Outputs sit on the
  // right edge and inputs on the left one.
  const float t = 3.0f * 8.0f;
  // The node is read at each call, so the position follows what the latest frame measured.
  const auto output = [&](NodeHandle p_Node) {
    const Node& node = getNode(p_Node);
    return origin + node.displayPosition + glm::vec2(node.size.x, t);
  };
  const auto input = [&](NodeHandle p_Node) { return origin + getNode(p_Node).displayPosition + glm::vec2(0.0f, t); };
  const auto click = [&](glm::vec2 p_Position) {
    // The mouse first arrives with the button up, so the press that follows is new and falls on a
    // slot already under the pointer.
    mouseFrame(p_Position, false);
    mouseFrame(p_Position, true);
    mouseFrame(p_Position, false);
  };

  click(output(a));
  EXPECT_EQ(ms_Canvas.currentlySelectedOutputNode, a);
  click(input(b));
  ASSERT_EQ(ms_Graph.activeLinks.size(), 1u);
  EXPECT_EQ(getLink(ms_Graph.activeLinks[0]).left, a);
  EXPECT_EQ(getLink(ms_Graph.activeLinks[0]).right, b);
  EXPECT_FALSE(isLinkDragActive());

  // b -> a would close the cycle: refused with the model's warning, and the drag ends.
  click(output(b));
  click(input(a));
  EXPECT_EQ(ms_Graph.activeLinks.size(), 1u);
  EXPECT_EQ(m_Log.count("the link would close a cycle"), 1u);
  EXPECT_FALSE(isLinkDragActive());

  // A click on the linked input removes its link and starts nothing.
  click(input(b));
  EXPECT_TRUE(ms_Graph.activeLinks.empty());
  EXPECT_FALSE(isLinkDragActive());
  // 16 and 200 are multiples of 8, so snapping cannot move the node and a changed position would
  // mean a drag.
  EXPECT_EQ(getNode(a).position, glm::vec2(16.0f, 200.0f)) << "slot clicks drag no node";
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

// With snapping, (13, 30) is drawn at (16, 32), and the stored position takes that value when the
// button goes up. Storing it in each frame would make slow drags stick: one unit on from 16 is 17,
// which rounds back to 16 every time.
TEST_F(NodeGraphEditorMouseTest, NodeGraphEditorSnapsDrawnPositionsAndCommitsThemOnRelease)
{
  struct SnapCase
  {
    bool snap;
    glm::vec2 expected;
  };
  for (const SnapCase& c : std::vector<SnapCase>{{true, glm::vec2(16.0f, 32.0f)}, {false, glm::vec2(13.0f, 30.0f)}})
  {
    ShaderNodeGraphEditor::ms_State.snapToGrid = c.snap;
    const NodeHandle node = make(NodeType::kMathAdd, glm::vec2(13.0f, 30.0f));
    // While the left button is down the stored position keeps its sub-step part.
    mouseFrame(glm::vec2(1.0f), true);
    EXPECT_EQ(getNode(node).displayPosition, c.expected) << c.snap;
    EXPECT_EQ(getNode(node).position, glm::vec2(13.0f, 30.0f)) << c.snap;
    mouseFrame(glm::vec2(1.0f), false);
    EXPECT_EQ(getNode(node).position, c.expected) << c.snap;
    // Removes the node so that the next row starts without it.
    destroyNode(node);
  }
}

TEST_F(NodeGraphCanvasTest, NodeGraphLoadDialogListsGraphNamesBeforeTheirFirstDot)
{
  // Four files for two names: sand.v2 is cut at its first dot to sand, the metadata file must not
  // add a second water, and the text file is no graph. default_lava is already there without being
  // written here.
  writeFile("assets/shader_node_graphs/water.node_graph.json", "{}");
  writeFile("assets/shader_node_graphs/sand.v2.node_graph.json", "{}");
  writeFile("assets/shader_node_graphs/water.node_graph_metadata.json", "{}");
  writeFile("assets/shader_node_graphs/notes.txt", "no graph");
  Foundation::Vector<Foundation::String> names;
  ShaderNodeGraphEditor::_listNodeGraphNames(names);
  std::vector<std::string> sorted;
  for (const Foundation::String& name : names)
    sorted.emplace_back(name.c_str());
  // The order in which a directory is listed is not specified, so the names are sorted before
  // comparing.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"default_lava", "sand", "water"}));

  // A missing directory lists nothing, without a message.
  Settings::setWorkingDirectory((m_Root.string() + "/no_such_root/").c_str());
  m_Log.clear();
  // Emptied so that the check below sees what the second call adds and not the names found before.
  names.clear();
  ShaderNodeGraphEditor::_listNodeGraphNames(names);
  EXPECT_TRUE(names.empty());
  // An empty search text matches any line, so 0 means that nothing at all was logged.
  EXPECT_EQ(m_Log.count(""), 0u);
}
