#pragma once
// Where the debug and tool windows open: inside the frame they are drawn into and clear of the
// windows already open. Each window asks for its own first size, often larger than a small back
// buffer, and ImGui opens every new window at the same spot, so without this a window opened
// beside the renderer window hides under it (or it under the new one) and runs off the frame.
//
// A window appearing in a frame takes a free place, shrunk where it must be, and is left out of
// that frame's picture: it shows from the next frame on where it now stands. A window keeps a
// place chosen before (its saved settings) when that place is free; a window that gives its own
// position, and one the user moved, stays where it is put.

#include <imgui.h>

namespace Tessel::Renderer::DebugWindowPlacement
{
// The gap kept to the display's edges and between windows, in pixels.
constexpr float kMargin = 8.0f;
// A window is not shrunk below this (or below its own size, when that is smaller); a place that
// leaves less is not taken.
constexpr float kMinimumWidth = 160.0f;
constexpr float kMinimumHeight = 100.0f;

// After every window of the frame has been drawn, before the frame is rendered: the top-level
// windows that appeared in this frame take their place, the window named p_MainWindowName first
// (the others open beside it). Windows that stand where they chose (pinned with no moving, like
// overlays and the main menu bar, or given their position by their own code) stay there and are
// kept clear of; a standing window that a pinned one now opens over makes way.
void placeAppearingWindows(const ImVec2& p_DisplaySize, const char* p_MainWindowName);
} // namespace Tessel::Renderer::DebugWindowPlacement
