#pragma once
// Whole-file reads for the shader sources, the shader cache and the GPU program configuration.

#include "TesselRendererFoundationContainers.h"

#include <cstdint>
#include <vector>

namespace Tessel::Renderer::ShaderFiles
{
// The file's bytes followed by a terminating zero; false when it is missing, or when it is not a
// regular file, is larger than 256 MiB or cannot be read (each said in one warning naming it).
bool readText(const char* p_Path, Foundation::Vector<char>& p_Text);
// The file's whole 32-bit words (bytes after the last whole word are not read); false as
// readText.
bool readWords(const char* p_Path, std::vector<uint32_t>& p_Words);
} // namespace Tessel::Renderer::ShaderFiles
