#pragma once
// The shader node graph editor: a debug window; its style is read once at start-up. Its defaults,
// node categories and output templates exist from program start.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"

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
struct ShaderOutputTemplate
{
  Foundation::String templateFile;
  Foundation::String outputFile;
};

class ShaderNodeGraphEditor
{
public:
  // Reads the editor style "assets/shader_node_graphs/styles/" + name + ".node_graph_style.json"
  // below the working directory; a missing file keeps the built-in style.
  static void init();
  // While *p_Open: "[TSL] Shader Node Graph Editor" with its "File" menu, whose "Exit" clears *p_Open.
  static void drawUi(bool* p_Open);

  static constexpr const char* kStyleName = "default";
  static inline bool ms_StyleLoaded = false;

  using EditorState = ShaderNodeGraphEditorState;
  using NodeCategory = ShaderNodeCategory;
  using NodeTypeRegistry = ShaderNodeTypeRegistry;
  using OutputTemplate = ShaderOutputTemplate;

  // The editor's defaults and the six node categories.
  static void _registerNodeTypes(NodeTypeRegistry& p_Registry);
  // The three pairs of template file and the file it is written to.
  static void _registerOutputTemplates(Foundation::Vector<OutputTemplate>& p_Templates);
  // The label of a generic node whose type neither generic node type map holds.
  static const Foundation::String& typeLabelOf(uint32_t p_TypeName);

  // The editor's fallback name, in the name table from program start.
  static inline const Foundation::Name ms_UnknownName{"Unknown"};
  static inline const Foundation::String ms_UnknownTypeLabel = "UNKNOWN";
  static inline EditorState ms_State;
  static inline NodeTypeRegistry ms_NodeTypes = [] {
    NodeTypeRegistry registry;
    _registerNodeTypes(registry);
    return registry;
  }();
  static inline Foundation::Vector<OutputTemplate> ms_OutputTemplates = [] {
    Foundation::Vector<OutputTemplate> templates;
    _registerOutputTemplates(templates);
    return templates;
  }();
  // Generic input and output node types by name hash, with their type labels.
  static inline Foundation::HashMap<uint32_t, Foundation::String> ms_GenericInputNodeTypes;
  static inline Foundation::HashMap<uint32_t, Foundation::String> ms_GenericOutputNodeTypes;
};
} // namespace Tessel::Renderer
