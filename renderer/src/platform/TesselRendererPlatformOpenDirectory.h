#pragma once
// Showing a directory in the desktop's file browser.

namespace Tessel::Renderer::Platform
{
// True when a file browser launcher ("xdg-open") is on the search path.
bool canOpenDirectory();
// Starts the launcher with the directory as its single argument (an argument vector, no shell,
// so no character of the path is interpreted). Does not wait; false when it could not start.
bool openDirectory(const char* p_Directory);
} // namespace Tessel::Renderer::Platform
