#pragma once
// The shader node graph editor: a debug window over the current shader node graph; its style
// is read once at start-up, its defaults and node categories exist from program start.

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

struct ShaderNodeCategory
{
  Foundation::String name;
  // 0xAABBGGRR, as ImGui packs colours.
  uint32_t color = 0u;
};
struct ShaderNodeTypeRegistry
{
  uint32_t nodeColor = 0u;
  uint32_t nodeTitleColor = 0u;
  uint32_t linkColor = 0u;
  uint32_t gridColor = 0u;
  float nodeRounding = 0.0f;
  float linkThickness = 0.0f;
  Foundation::Vector<ShaderNodeCategory> categories;
};

class ShaderNodeGraphEditor
{
public:
  // Reads the editor style "assets/shader_node_graphs/styles/" + name + ".node_graph_style.json"
  // below the working directory (a missing file keeps the built-in style), the node type files
  // and the current graph.
  static void init();
  // While *p_Open: "[TSL] Shader Node Graph Editor" with its "File" menu, whose "Exit" clears *p_Open.
  static void drawUi(bool* p_Open);

  static constexpr const char* kStyleName = "default";
  static inline bool ms_StyleLoaded = false;

  using EditorState = ShaderNodeGraphEditorState;
  using NodeCategory = ShaderNodeCategory;
  using NodeTypeRegistry = ShaderNodeTypeRegistry;

  // The editor's defaults and the six node categories.
  static void _registerNodeTypes(NodeTypeRegistry& p_Registry);
  static inline EditorState ms_State;
  static inline NodeTypeRegistry ms_NodeTypes = [] {
    NodeTypeRegistry registry;
    _registerNodeTypes(registry);
    return registry;
  }();
  // The selected nodes of the canvas; a graph load empties it.
  static inline Foundation::Vector<ShaderNodeGraph::NodeHandle> ms_SelectedNodes;
  // The texts of the last compilation, one per shader written.
  static inline Foundation::Vector<Foundation::String> ms_GeneratedShaderSources;
};
} // namespace Tessel::Renderer
