#pragma once
// An ImGui context with the default font and a fixed display size, between its frame's start and
// end: the draw list the stand-in UI's drawing tests draw into. With p_VertexOffsets the frame's
// renderer, like the renderer's ImGui pass, draws commands at vertex offsets.

#include <imgui.h>

namespace TesselEngineTest
{
class ImGuiFrame
{
public:
  explicit ImGuiFrame(ImVec2 p_Screen, bool p_VertexOffsets = false)
  {
    m_Context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = p_Screen;
    io.IniFilename = nullptr;
    if (p_VertexOffsets)
      io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    ImGui::NewFrame();
  }
  ~ImGuiFrame()
  {
    ImGui::EndFrame();
    ImGui::DestroyContext(m_Context);
  }
  ImGuiFrame(const ImGuiFrame&) = delete;
  ImGuiFrame& operator=(const ImGuiFrame&) = delete;
  ImDrawList* list() const { return ImGui::GetBackgroundDrawList(); }

private:
  ImGuiContext* m_Context = nullptr;
};
} // namespace TesselEngineTest
