#pragma once
// Why the renderer configuration being built cannot be used as it stands. What the build reads
// besides the configuration file (render step files, uniform buffer definitions) and what it needs
// (a render window) note their fault here; the first note of a build is kept. The first start
// gives up on it with that note; a reload goes on with what could be built.

#include "TesselRendererFoundationContainers.h"

namespace Tessel::Renderer::System
{
void noteConfigFault(const Foundation::String& p_Reason);
} // namespace Tessel::Renderer::System
