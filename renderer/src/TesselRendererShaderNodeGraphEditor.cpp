#include "TesselRendererShaderNodeGraphEditor.h"

#include "TesselRendererShaderNodeGraphFiles.h"
#include "TesselRendererShaderNodeGraphStyle.h"

#include <imgui.h>

namespace Tessel::Renderer
{
void ShaderNodeGraphEditor::init()
{
  // Nodes can be made even when no graph file loads.
  ShaderNodeGraph::resetGraph();
  ShaderNodeGraph::_loadStaticNodeTypes();
  ShaderNodeGraph::_loadGenericInputNodeTypes();
  ShaderNodeGraph::_loadGenericOutputNodeTypes();
  ShaderNodeGraph::loadNodeGraph();
  ShaderNodeGraph::_loadStyle(ms_State.styleName.c_str());
}

void ShaderNodeGraphEditor::drawUi(bool* p_Open)
{
  if (p_Open == nullptr || !*p_Open)
    return;
  if (ImGui::Begin("[TSL] Shader Node Graph Editor", p_Open, ImGuiWindowFlags_MenuBar))
  {
    if (ImGui::BeginMenuBar())
    {
      if (ImGui::BeginMenu("File"))
      {
        if (ImGui::MenuItem("Exit"))
          *p_Open = false;
        ImGui::EndMenu();
      }
      if (ImGui::BeginMenu("Style"))
      {
        ShaderNodeGraph::_drawStyleMenuItems();
        ImGui::EndMenu();
      }
      ImGui::EndMenuBar();
    }
  }
  ImGui::End();
  if (ms_State.styleEditorWindowShown)
    ShaderNodeGraph::_drawStyleEditor();
}
} // namespace Tessel::Renderer
