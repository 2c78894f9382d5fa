/*
 * Draws the shader node graph editor with Dear ImGui and turns menu, mouse and key input into
 * calls on the ShaderNodeGraph functions. init prepares the graph, the node types and the style
 * that drawUi then works on. drawUi rebuilds the interface on every call: automatic compilation
 * first, then the menu bar, the two dialogs and whichever canvas, style and source windows are
 * switched on. These parts talk through shared static state: menus and dialogs change ms_State,
 * the canvas reads it later in the same call, and compilation is handed generatedShaderSources,
 * which the source viewers show.
 */
#include "TesselRendererShaderNodeGraphEditor.h"

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererSettings.h"
#include "TesselRendererShaderNodeGraphCanvas.h"
#include "TesselRendererShaderNodeGraphCompiler.h"
#include "TesselRendererShaderNodeGraphFiles.h"
#include "TesselRendererShaderNodeGraphStyle.h"
#include "platform/TesselRendererPlatformFileSearch.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <imgui.h>

namespace Tessel::Renderer
{
namespace
{
constexpr const char* kWindowTitle = "[TSL] Shader Node Graph Editor";
constexpr const char* kLoadPopup = "Load Node Graph";
constexpr const char* kNewPopup = "New Node Graph";
constexpr const char* kGraphFileDirectory = "assets/shader_node_graphs/";
constexpr const char* kNodeGraphSuffix = ".node_graph.json";
constexpr uint32_t kStatsColor = 0xFF92FFACu;
constexpr uint32_t kErrorColor = 0xFF433FFFu;
constexpr uint32_t kSelectionFillColor = 0x80464646u;
constexpr uint32_t kSelectionOutlineColor = 0x80FFFFFFu;
constexpr const char* kHelpText =
    "Help: Press and hold [SHIFT] to show the descriptions of the node slots. Use [Middle Mouse] to pan. Use [CTRL] + [Mouse "
    "Wheel] to zoom in/out. [SPACE] Can be used to quickly compile the node graph. Holding [CTRL] can be used to select multiple "
    "nodes.";

ImVec2 toImVec(const glm::vec2& p_Value) { return ImVec2(p_Value.x, p_Value.y); }
glm::vec2 toGlmVec(const ImVec2& p_Value) { return glm::vec2(p_Value.x, p_Value.y); }

// Both coordinates at -1 mark a corner as unset, so (-1, 5) still counts as a point.
bool isSet(const glm::vec2& p_Point) { return !(p_Point.x == -1.0f && p_Point.y == -1.0f); }

void loadNodeTypes()
{
  // Each loader refills its own registry table and leaves the old content in place when its file
  // cannot be read.
  ShaderNodeGraph::_loadStaticNodeTypes();
  ShaderNodeGraph::_loadGenericInputNodeTypes();
  ShaderNodeGraph::_loadGenericOutputNodeTypes();
}
} // namespace

void ShaderNodeGraphEditor::init()
{
  // Nodes can be made even when no graph file loads.
  ShaderNodeGraph::resetGraph();
  loadNodeTypes();
  ShaderNodeGraph::loadNodeGraph();
  // Comes last because the metadata read by loadNodeGraph can replace styleName.
  ShaderNodeGraph::_loadStyle(ms_State.styleName.c_str());
}

void ShaderNodeGraphEditor::drawUi(bool* p_Open)
{
  // Leaving here also skips automatic compilation, so a closed editor does no work.
  if (p_Open == nullptr || !*p_Open)
    return;
  if (ms_State.autoCompilation)
    ShaderNodeGraph::compileNodeGraphIfChanged(generatedShaderSources);

  // ImGui derives popup ids from the current id stack. Opening a popup inside a menu would give it
  // another id than the dialogs look for, so the menus only raise these flags and the popups are
  // opened after the menu bar has ended.
  bool loadRequested = false;
  bool newRequested = false;
  if (ImGui::BeginMainMenuBar())
  {
    _drawMenus(p_Open, loadRequested, newRequested);
    ImGui::EndMainMenuBar();
  }
  if (loadRequested)
    ImGui::OpenPopup(kLoadPopup);
  if (newRequested)
    ImGui::OpenPopup(kNewPopup);

  _drawLoadDialog();
  _drawNewNodeGraphDialog();
  if (ms_State.nodeEditorVisible)
    _drawCanvasWindow();
  if (ms_State.styleEditorVisible)
    ShaderNodeGraph::_drawStyleEditor();
  if (sourceViewerVisible)
    _drawSourceViewers();
}

// Raises the request flags but does not clear them, so the caller passes them in as false.
void ShaderNodeGraphEditor::_drawMenus(bool* p_Open, bool& p_LoadRequested, bool& p_NewRequested)
{
  EditorState& state = ms_State;
  ImGui::TextUnformatted(kWindowTitle);
  if (ImGui::BeginMenu("File"))
  {
    if (ImGui::MenuItem("New Node Graph"))
      p_NewRequested = true;
    ImGui::Separator();
    if (ImGui::MenuItem("Load Node Graph"))
      p_LoadRequested = true;
    if (ImGui::MenuItem("Save Node Graph"))
      ShaderNodeGraph::saveNodeGraph();
    ImGui::Separator();
    if (ImGui::MenuItem("Reload Node Graph"))
      ShaderNodeGraph::loadNodeGraph();
    ImGui::Separator();
    // Only the flag changes: the rest of this frame is still drawn, and the next drawUi call
    // returns at once.
    if (ImGui::MenuItem("Exit"))
      *p_Open = false;
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("Views"))
  {
    // The close button of the canvas window writes the same flag, so this box brings a closed
    // window back.
    ImGui::Checkbox("Show Node Editor", &state.nodeEditorVisible);
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("Settings"))
  {
    ImGui::Checkbox("Show Background Grid", &state.gridVisible);
    ImGui::Checkbox("Show Help Text", &state.helpTextVisible);
    ImGui::Checkbox("Show Stats", &state.statsVisible);
    ImGui::Separator();
    ImGui::Checkbox("Snap To Grid", &state.snapToGrid);
    ImGui::Separator();
    // Combo works on an int, hence the copy. The position in the list is the stored value (0
    // curved, 1 rectangular, 2 Z) and goes into the metadata file, so reordering the entries
    // changes the meaning of saved files.
    int linkStyle = int(state.linkRenderingStyle);
    if (ImGui::Combo("Link Style", &linkStyle, "Curved Links\0Rectangular Line Links\0Z Line Links\0"))
      state.linkRenderingStyle = uint32_t(linkStyle);
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("Style"))
  {
    ShaderNodeGraph::_drawStyleMenuItems();
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("Compilation"))
  {
    ImGui::Checkbox("Auto Compilation", &state.autoCompilation);
    ImGui::Separator();
    if (ImGui::MenuItem("Compile Node Graph"))
      ShaderNodeGraph::compileNodeGraph(generatedShaderSources);
    if (ImGui::MenuItem("Show Source Code"))
      sourceViewerVisible = true;
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("Development"))
  {
    if (ImGui::MenuItem("Reload Node Types"))
      loadNodeTypes();
    ImGui::EndMenu();
  }
}

void ShaderNodeGraphEditor::_listNodeGraphNames(Foundation::Vector<Foundation::String>& p_Names)
{
  ShaderNodeGraph::listDataFileNames(kGraphFileDirectory, kNodeGraphSuffix, p_Names);
}

void ShaderNodeGraphEditor::_drawLoadDialog()
{
  // EndPopup may only be called when this returned true, hence the early return while the dialog
  // is closed.
  if (!ImGui::BeginPopupModal(kLoadPopup, nullptr, ImGuiWindowFlags_AlwaysAutoResize))
    return;
  {
    // The list is built again every frame, so files written meanwhile show up at once.
    Memory::FrameScope scratch;
    // Declared after scratch, so it is destroyed before the scope ends.
    Foundation::Vector<Foundation::String> names;
    _listNodeGraphNames(names);
    ImGui::BeginChild("NodeGraphFileList", ImVec2(0.0f, 256.0f), false, 0);
    for (const Foundation::String& name : names)
      if (ImGui::Selectable(name.c_str(), name == selectedNodeGraphFile))
        selectedNodeGraphFile = name;
    ImGui::EndChild();
  }
  if (ImGui::Button("Load Node Graph"))
  {
    ShaderNodeGraph::clearNodeSelection();
    // Must be set before loadNodeGraph, which builds both file paths from graphName.
    ms_State.graphName = selectedNodeGraphFile;
    ShaderNodeGraph::loadNodeGraph();
    ImGui::CloseCurrentPopup();
  }
  // Refers to the item submitted last, so it has to follow the load button directly.
  ImGui::SetItemDefaultFocus();
  ImGui::SameLine();
  if (ImGui::Button("Cancel"))
    ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

// Empties the graph in memory and renames it; no file is touched until the graph is saved.
void ShaderNodeGraphEditor::_drawNewNodeGraphDialog()
{
  if (!ImGui::BeginPopupModal(kNewPopup, nullptr, ImGuiWindowFlags_AlwaysAutoResize))
    return;
  // The text is edited in place in a member, so it lasts between frames; the size includes the
  // terminating zero.
  ImGui::InputText("Node Graph Name", newNodeGraphName, kNodeGraphNameBytes);
  if (ImGui::Button("Create New Node Graph"))
  {
    ShaderNodeGraph::clearNodeSelection();
    ShaderNodeGraph::resetGraph();
    ms_State.graphName = newNodeGraphName;
    ImGui::CloseCurrentPopup();
  }
  ImGui::SetItemDefaultFocus();
  ImGui::SameLine();
  if (ImGui::Button("Cancel"))
    ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

void ShaderNodeGraphEditor::_drawCanvasWindow()
{
  using namespace ShaderNodeGraph;
  EditorState& state = ms_State;
  // Keeps one editor state per entry of ms_Graph.nodes, whose number may have changed since the
  // last frame.
  ms_Canvas.nodeEditorStates.resize(ms_Graph.nodes.size());

  ImGui::SetNextWindowSize(ImVec2(700.0f, 600.0f), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin(kWindowTitle, &state.nodeEditorVisible, 0))
  {
    // ImGui wants End and EndChild even when the matching begin call returned false.
    ImGui::End();
    return;
  }
  const ImGuiIO& io = ImGui::GetIO();
  if (io.KeyCtrl)
    state.canvasScale = zoomCanvasScale(state.canvasScale, io.MouseWheel);
  // Screen position of the canvas zero point: with the cursor at (100, 80) and a pan of (20, -10)
  // it is (120, 70). Drawing and box selection share this one value, so they agree within a frame.
  const glm::vec2 origin = toGlmVec(ImGui::GetCursorScreenPos()) + glm::vec2(state.canvasPosition.x, state.canvasPosition.y);

  if (!ImGui::BeginChild("NodeEditor", ImVec2(0.0f, 0.0f), false,
                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse))
  {
    ImGui::EndChild();
    ImGui::End();
    return;
  }
  // Drawn first because later items in a window paint over earlier ones.
  if (state.gridVisible)
    _drawGrid(toGlmVec(ImGui::GetWindowPos()), toGlmVec(ImGui::GetWindowSize()));
  if (state.helpTextVisible)
    ImGui::TextWrapped("%s", kHelpText);
  if (state.statsVisible)
  {
    ImGui::PushStyleColor(ImGuiCol_Text, kStatsColor);
    ImGui::TextWrapped("Node Graph: '%s' | Active Nodes: %u | Active Links: %u | Canvas Position: x: %.2f, y: %.2f | Canvas Scale: %.2f",
                       state.graphName.c_str(), unsigned(ms_Graph.activeNodes.size()), unsigned(ms_Graph.activeLinks.size()),
                       state.canvasPosition.x, state.canvasPosition.y, state.canvasScale);
    ImGui::PopStyleColor();
  }
  if (!compileErrorText.empty())
  {
    ImGui::PushStyleColor(ImGuiCol_Text, kErrorColor);
    ImGui::TextWrapped("Error: %s", compileErrorText.c_str());
    ImGui::PopStyleColor();
  }
  // Set after the help, stats and error texts, which therefore keep their normal size. The window
  // remembers the scale, so it goes back to 1 before EndChild; otherwise those texts would be
  // scaled in the next frame.
  ImGui::SetWindowFontScale(state.canvasScale);
  drawCanvasItems(origin);
  _updateBoxSelection(origin);
  // A threshold of 0 starts panning without a minimum distance. The new position shows in the next
  // frame, as origin is already computed.
  if (ImGui::IsWindowHovered() && !ImGui::IsAnyItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Middle, 0.0f))
  {
    state.canvasPosition.x += io.MouseDelta.x;
    state.canvasPosition.y += io.MouseDelta.y;
  }
  // Key repeat is off, so holding the key compiles once.
  if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Space), false))
    compileNodeGraph(generatedShaderSources);
  ImGui::SetWindowFontScale(1.0f);
  ImGui::EndChild();
  ImGui::End();
}

void ShaderNodeGraphEditor::_drawGrid(const glm::vec2& p_WindowPosition, const glm::vec2& p_WindowSize)
{
  using namespace ShaderNodeGraph;
  ImDrawList* drawList = ImGui::GetWindowDrawList();
  // The spacing follows the zoom: a gridStep of 10 at scale 2 gives small lines every 20 pixels
  // and large ones every 100.
  const float smallStep = float(ms_Style.gridStep) * ms_State.canvasScale;
  const struct
  {
    float step;
    uint32_t color;
    float thickness;
  } grids[] = {{smallStep, ms_Style.grid_small_color, 1.0f}, {5.0f * smallStep, ms_Style.grid_large_color, 2.0f}};
  for (const auto& grid : grids)
  {
    // A zero step (a style with grid step 0) would never leave the loops.
    if (!(grid.step > 0.0f))
      continue;
    // Offsets count from the window edge and start from the pan position, so the grid moves with
    // the canvas.
    for (float x = firstGridLineOffset(ms_State.canvasPosition.x, grid.step); x < p_WindowSize.x; x += grid.step)
      drawList->AddLine(ImVec2(p_WindowPosition.x + x, p_WindowPosition.y), ImVec2(p_WindowPosition.x + x, p_WindowPosition.y + p_WindowSize.y),
                        grid.color, grid.thickness);
    for (float y = firstGridLineOffset(ms_State.canvasPosition.y, grid.step); y < p_WindowSize.y; y += grid.step)
      drawList->AddLine(ImVec2(p_WindowPosition.x, p_WindowPosition.y + y), ImVec2(p_WindowPosition.x + p_WindowSize.x, p_WindowPosition.y + y),
                        grid.color, grid.thickness);
  }
}

// A drag runs over several frames: the press sets the start, holding moves the end, and the
// release selects and unsets both corners.
void ShaderNodeGraphEditor::_updateBoxSelection(const glm::vec2& p_Origin)
{
  const ImGuiIO& io = ImGui::GetIO();
  const glm::vec2 mouse = toGlmVec(io.MousePos);
  if (ImGui::IsMouseReleased(ImGuiMouseButton_Left))
  {
    // A press on an active item leaves the start unset, so dragging a node selects nothing here.
    if (isSet(selectionRectStart) && isSet(selectionRectEnd))
      ShaderNodeGraph::selectNodesInBox(selectionRectStart, selectionRectEnd, p_Origin, ms_State.canvasScale, io.KeyCtrl);
    // Done without a hover test, so letting go outside the window ends the drag too.
    selectionRectStart = glm::vec2(-1.0f);
    selectionRectEnd = glm::vec2(-1.0f);
  }
  if (ImGui::IsWindowHovered() && ImGui::IsMouseDown(ImGuiMouseButton_Left))
  {
    if (!isSet(selectionRectStart) && !ImGui::IsAnyItemActive())
      selectionRectStart = mouse;
    selectionRectEnd = mouse;
  }
  if (isSet(selectionRectStart))
  {
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    drawList->AddRectFilled(toImVec(selectionRectStart), toImVec(mouse), kSelectionFillColor, 0.0f);
    drawList->AddRect(toImVec(selectionRectStart), toImVec(mouse), kSelectionOutlineColor, 0.0f, ImDrawFlags_RoundCornersAll, 1.0f);
  }
}

void ShaderNodeGraphEditor::_drawSourceViewers()
{
  for (size_t i = 0u; i < generatedShaderSources.size(); ++i)
  {
    Foundation::String& source = generatedShaderSources[i];
    char title[96];
    // ImGui identifies windows by title, so the number keeps several viewers apart.
    snprintf(title, sizeof(title), "[TSL] Node Graph Shader Source Viewer | Window #%u", unsigned(i + 1u));
    ImGui::SetNextWindowSize(ImVec2(512.0f, 512.0f), ImGuiCond_FirstUseEver);
    // All viewers share one flag, so closing one closes them all. The const_cast is possible
    // because the read-only flag keeps ImGui from writing to the text, and the extra byte in the
    // size covers the terminating zero.
    if (ImGui::Begin(title, &sourceViewerVisible, 0))
      ImGui::InputTextMultiline("##SourceCode", const_cast<char*>(source.c_str()), source.size() + 1u, ImVec2(-1.0f, -1.0f),
                                ImGuiInputTextFlags_ReadOnly);
    ImGui::End();
  }
}
} // namespace Tessel::Renderer
