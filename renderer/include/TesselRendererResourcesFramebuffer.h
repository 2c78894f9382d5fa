#pragma once
// The size a framebuffer renders at, as its passes set viewport and scissor.

#include "TesselRendererResources.h"

#include <glm/vec2.hpp>

namespace Tessel::Renderer::Resources
{
// The dynamic-resolution render size when the framebuffer's descDynamicResolutionScalingActive
// bit is set, else the width and height of its first attachment's image. Bad handles and a
// framebuffer without attachments are reported; (0, 0) when no image can give the size.
glm::uvec2 getFramebufferExtent(Ref p_FramebufferRef);
} // namespace Tessel::Renderer::Resources
