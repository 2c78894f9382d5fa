#pragma once
// Where the renderer's Dear ImGui context comes from: the renderer back end installs its getter
// (Tessel::Renderer::System::getImGuiContext) when it starts and removes it when it stops.
// RendererInterface::getCurrentImGuiContext answers through it. A header of its own, so that
// the back end, which sees the renderer's own resource types, need not see the engine's.

struct ImGuiContext;

namespace Tessel::Core
{
using ImGuiContextGetter = ImGuiContext* (*)();
void setRendererImGuiContextGetter(ImGuiContextGetter p_Getter);
ImGuiContextGetter getRendererImGuiContextGetter();
} // namespace Tessel::Core
