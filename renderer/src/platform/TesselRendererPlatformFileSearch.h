#pragma once
// Listing the files of one directory whose names end in a given text.

#include "TesselRendererFoundationContainers.h"

namespace Tessel::Renderer::Platform
{
// Appends the names (without the directory) of the regular files in p_Directory whose names end
// in p_Suffix, in the order the system lists them; nothing when the directory cannot be read.
void findFiles(const char* p_Directory, const char* p_Suffix, Foundation::Vector<Foundation::String>& p_Names);
} // namespace Tessel::Renderer::Platform
