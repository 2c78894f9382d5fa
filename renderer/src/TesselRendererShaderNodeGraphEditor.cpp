#include "TesselRendererShaderNodeGraphEditor.h"

#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererSettings.h"
#include "TesselRendererShaderNodeGraphFiles.h"

#include <imgui.h>

namespace Tessel::Renderer
{
void ShaderNodeGraphEditor::init()
{
  const Foundation::String path = Settings::ms_WorkingDirectory + "assets/shader_node_graphs/styles/" + kStyleName +
                                  ".node_graph_style.json";
  Foundation::JsonDocument document;
  Foundation::JSONHelper::parseFile(path.c_str(), document);
  ms_StyleLoaded = document.IsObject();

  // Nodes can be made even when no graph file loads.
  ShaderNodeGraph::resetGraph();
  ShaderNodeGraph::_loadStaticNodeTypes();
  ShaderNodeGraph::_loadGenericInputNodeTypes();
  ShaderNodeGraph::_loadGenericOutputNodeTypes();
  ShaderNodeGraph::loadNodeGraph();
}

void ShaderNodeGraphEditor::_registerNodeTypes(NodeTypeRegistry& p_Registry)
{
  p_Registry.nodeColor = 0xFF3C3C3Cu;
  p_Registry.nodeTitleColor = 0xFF505050u;
  p_Registry.linkColor = 0xFFC8C8C8u;
  p_Registry.gridColor = 0x28C8C8C8u;
  p_Registry.nodeRounding = 4.0f;
  p_Registry.linkThickness = 3.0f;
  p_Registry.categories = {{"Inputs", 0xFF3C8C3Cu},     {"Constants", 0xFF8C5A28u}, {"Utilities", 0xFF5A5A5Au},
                           {"Math", 0xFF8C3C6Eu},       {"Outputs", 0xFF28288Cu},  {"Gradients", 0xFF288C8Cu}};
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
      ImGui::EndMenuBar();
    }
  }
  ImGui::End();
}
} // namespace Tessel::Renderer
