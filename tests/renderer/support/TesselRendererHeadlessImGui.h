#pragma once
// An ImGui context with a built font atlas and a fixed display size, so that windows can be
// drawn frame by frame without a display or a GPU. The context is current for its lifetime.

#include <imgui.h>

namespace Tessel::Renderer::Testing
{
class HeadlessImGui
{
public:
  HeadlessImGui()
  {
    m_Context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no settings file in the data directory
    io.DisplaySize = ImVec2(1280.0f, 720.0f);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  }
  ~HeadlessImGui() { ImGui::DestroyContext(m_Context); }
  HeadlessImGui(const HeadlessImGui&) = delete;
  HeadlessImGui& operator=(const HeadlessImGui&) = delete;

private:
  ImGuiContext* m_Context = nullptr;
};
} // namespace Tessel::Renderer::Testing
