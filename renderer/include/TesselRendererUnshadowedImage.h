#pragma once
// What lighting and volumetrics sample where no shadow buffer is drawn: a Shadows pass switched
// off, or none in the render steps. Depth at the far plane compares as lit everywhere, so the
// scene reads "not shadowed" instead of fully shadowed or unbound.

#include "TesselRendererResources.h"

#include <vulkan/vulkan.h>

namespace Tessel::Renderer::RenderPasses::Unshadowed
{
// The name of the default shadow image.
constexpr const char* kImageName = "renderer_default_shadow";

// "renderer_default_shadow": a 2 x 2 depth image of two layers (sampled as an array like every
// shadow buffer) at the far plane, in SHADER_READ_ONLY layout. Made on the first call once the
// device exists and kept for later ones; invalid without a device or when the pool is out.
Resources::Ref defaultShadowImage();

// Records into the command buffer: every layer of the depth image at the far plane, then the
// image in SHADER_READ_ONLY layout for fragment and compute reads. Its content before is dropped.
void recordFarPlaneFill(VkCommandBuffer p_CommandBuffer, Resources::Ref p_ImageRef);
} // namespace Tessel::Renderer::RenderPasses::Unshadowed
