#pragma once
// Whether a pass alone writes its outputs: no other framebuffer attaches any of its images and
// none of them is a storage image (which a compute pass could write). A switched-off pass whose
// outputs are its own needs to clear them once; they then stay cleared.

#include "TesselRendererResourcesManager.h"

namespace Tessel::Renderer::RenderPasses
{
bool passWritesItsOutputsAlone(const Resources::RefList& p_PassFramebuffers);
} // namespace Tessel::Renderer::RenderPasses
