#pragma once
// Console output of the renderer log.

#include <cstddef>

namespace Tessel::Renderer::Platform
{
// True when standard output is a terminal that understands ANSI colour sequences.
bool enableConsoleColours();
// Writes p_Length bytes to standard output and flushes it.
void writeConsole(const char* p_Text, size_t p_Length);
} // namespace Tessel::Renderer::Platform
