#pragma once
// The shader node graph editor: a debug window over the current shader node graph, drawn with
// the style of the editor's style name.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererShaderNodeGraphCommon.h"

#include <cstdint>

namespace Tessel::Renderer
{
// What the editor's metadata file stores ("editor_canvas_scale", ..., "style_name") and the two
// window switches it does not.
struct ShaderNodeGraphEditorState
{
  Foundation::String graphName = "default_lava";
  Foundation::String styleName = "default";
  float canvasScale = 1.0f;
  float canvasPositionX = 0.0f;
  float canvasPositionY = 0.0f;
  bool snapToGrid = true;
  bool autoCompilation = true;
  bool nodeEditorWindowShown = true;
  bool styleEditorWindowShown = false;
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
  // While *p_Open: "[TSL] Shader Node Graph Editor" with its "File" menu, whose "Exit" clears
  // *p_Open, and its "Style" menu; then the style editor while it is open.
  static void drawUi(bool* p_Open);

  using EditorState = ShaderNodeGraphEditorState;
  static inline EditorState ms_State;

  // The selected nodes of the canvas; a graph load empties it.
  static inline Foundation::Vector<ShaderNodeGraph::NodeHandle> ms_SelectedNodes;
  // The texts of the last compilation, one per shader written.
  static inline Foundation::Vector<Foundation::String> ms_GeneratedShaderSources;
};
} // namespace Tessel::Renderer
