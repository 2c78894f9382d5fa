#include "TesselRendererShaderNodeGraphEditor.h"

#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererSettings.h"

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
