#pragma once
// The shader node graph editor: a debug window; its style is read once at start-up.

namespace Tessel::Renderer
{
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
};
} // namespace Tessel::Renderer
