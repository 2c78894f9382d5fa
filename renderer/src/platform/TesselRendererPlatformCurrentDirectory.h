#pragma once
// The process's current directory.

#include <cstddef>

namespace Tessel::Renderer::Platform
{
// Writes the current directory, without a trailing separator, into p_Buffer; false (and an
// empty buffer) when it does not fit or cannot be determined.
bool getCurrentDirectory(char* p_Buffer, size_t p_Capacity);
// The separator that ends a directory before a file name is appended.
constexpr char kDirectorySeparator = '/';
} // namespace Tessel::Renderer::Platform
