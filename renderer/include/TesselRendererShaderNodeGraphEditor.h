#pragma once
// The shader node graph editor: menus in the main menu bar, the load and new-graph dialogs, the
// canvas window over the current shader node graph and the viewers of the generated sources,
// drawn with the style of the editor's style name.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererShaderNodeGraphCommon.h"

#include <cstdint>

#include <glm/glm.hpp>

namespace Tessel::Renderer
{
// What the editor's metadata file stores ("editor_canvas_scale", ..., "style_name") and the two
// window switches it does not.
struct ShaderNodeGraphEditorState
{
  Foundation::String graphName = "default_lava";
  Foundation::String styleName = "default";
  float canvasScale = 1.0f;
  glm::vec2 canvasPosition = glm::vec2(0.0f);
  bool snapToGrid = true;
  bool autoCompilation = true;
  bool nodeEditorVisible = true;
  bool styleEditorVisible = false;
  bool gridVisible = true;
  bool helpTextVisible = true;
  bool statsVisible = true;
  uint32_t linkRenderingStyle = 0u;
};

class ShaderNodeGraphEditor
{
public:
  // Reads the node type files, the current graph (whose metadata may name the style) and then
  // the style; a missing style file keeps the built-in style.
  static void init();
  // One frame of the editor while *p_Open; the "Exit" menu item clears *p_Open.
  static void drawUi(bool* p_Open);

  // The parts of one frame, in drawing order.
  static void _drawMenus(bool* p_Open, bool& p_LoadRequested, bool& p_NewRequested);
  static void _drawLoadDialog();
  static void _drawNewNodeGraphDialog();
  static void _drawCanvasWindow();
  static void _drawGrid(const glm::vec2& p_WindowPosition, const glm::vec2& p_WindowSize);
  static void _updateBoxSelection(const glm::vec2& p_Origin);
  static void _drawSourceViewers();
  // The graph names ("*.node_graph.json" without the suffix) of the graph directory.
  static void _listNodeGraphNames(Foundation::Vector<Foundation::String>& p_Names);

  using EditorState = ShaderNodeGraphEditorState;
  static inline EditorState ms_State;

  // The selected nodes of the canvas; a graph load empties it.
  static inline Foundation::Vector<ShaderNodeGraph::NodeHandle> selectedNodes;
  // The texts of the last compilation, one per shader written.
  static inline Foundation::Vector<Foundation::String> generatedShaderSources;

  static constexpr uint32_t kNodeGraphNameBytes = 256u;
  static inline bool sourceViewerVisible = false;
  // The new-graph dialog's name field; keeps what was typed.
  static inline char newNodeGraphName[kNodeGraphNameBytes] = "new_node_graph";
  // The graph picked in the load dialog; kept between dialogs.
  static inline Foundation::String selectedNodeGraphFile;
  // The rubber band in screen pixels; (-1, -1) is unset.
  static inline glm::vec2 selectionRectStart = glm::vec2(-1.0f);
  static inline glm::vec2 selectionRectEnd = glm::vec2(-1.0f);
};
} // namespace Tessel::Renderer
