#pragma once
// Path names as the operating system resolves them.

#include <cstddef>
#include <string>

namespace Tessel::Renderer::Platform
{
// Writes the absolute form of p_Path (resolved against the current directory; the path need
// not exist) into p_Buffer, terminator included. false when it does not fit into p_Capacity
// characters or the current directory cannot be read; p_Buffer is then empty.
bool getFullPathName(const char* p_Path, char* p_Buffer, size_t p_Capacity);
// The absolute form of p_Path without a length bound; p_Path itself when the current directory
// cannot be read.
std::string getFullPathName(const char* p_Path);
} // namespace Tessel::Renderer::Platform
