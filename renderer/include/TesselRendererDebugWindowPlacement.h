#pragma once
// Where the debug and tool windows open: inside the frame and beside the windows already open.
// Each window sizes and places itself the first time it is drawn, often larger than a small back
// buffer and all at the same spot; a window appearing in a frame is moved, and shrunk where it
// must be, into free space of the display. Windows the user moves afterwards stay where they are.

#include <imgui.h>

namespace Tessel::Renderer::DebugWindowPlacement
{
// The gap kept to the display's edges and between windows, in pixels.
constexpr float kMargin = 8.0f;

// After every window of the frame has been drawn (before ImGui::Render): the renderer's top-level
// windows ("[TSL] ...") that appeared in this frame, its main window first, take their place for
// the next frame. A window that pins itself (no moving) and the program's own windows are left
// alone but kept clear of.
void placeAppearingWindows(const ImVec2& p_DisplaySize, const char* p_MainWindowName);
} // namespace Tessel::Renderer::DebugWindowPlacement
