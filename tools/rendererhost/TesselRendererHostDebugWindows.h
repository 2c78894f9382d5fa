#pragma once
// The renderer's debug and tool windows by name, for the host's --debug-window-at: opening one
// does what a user does through the renderer window's checkboxes (and, for a window whose work
// starts at a button, that button's action: the profiling report is made and its files read back,
// the video capture records into the data directory's "video_captures/"), and unfolds the
// window's sections so that what they show is drawn (the particles window is scrolled down to its
// instance tables).

#include <string>
#include <vector>

namespace Tessel::RendererHost
{
// The names, in the order of the usage text.
const std::vector<std::string>& debugWindowNames();
bool isDebugWindowName(const std::string& p_Name);
// Before a frame: the window is open from this frame on (false for an unknown name).
bool openDebugWindow(const std::string& p_Name);
// Before a frame: the window closes (its capture, if any, stops).
void closeDebugWindow(const std::string& p_Name);
// Before every frame while a window is open: its sections unfold (and its tables scroll into view)
// once its window exists.
void unfoldDebugWindowSections(const std::string& p_Name);
} // namespace Tessel::RendererHost
