#pragma once
// The irradiance pass type: one compute dispatch of "lighting_irradiance" that writes the screen's
// diffuse irradiance into its own image "IrradianceBuffer" for the lighting pass. Its init, deinit
// and render function are the type's module functions (renderpasses/TesselRendererRenderPassModules.h).

#include "TesselRendererResources.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses::Irradiance
{
// The irradiance grid's buffer, looked up by name without a fallback of its own; a missing one is
// reported and the Buffer type's default stands in, so that no pass reads an unbound binding.
Resources::Ref findIrradianceGridBuffer();

// The output image's size relative to the back buffer.
constexpr float kResolutionScale = 1.0f;
// Pixels per work group along x and y.
constexpr uint32_t kGroupSize = 8u;

// The size "IrradianceBuffer" has for a back buffer: each side scaled in float and truncated.
glm::uvec2 outputImageSize(const glm::uvec2& p_BackbufferSize);

struct IrradianceDispatch
{
  // The pixels the frame's dynamic-resolution scale covers; the per-instance block's x and y.
  glm::vec2 coveredSize = glm::vec2(0.0f);
  glm::uvec3 groupCount = glm::uvec3(0u, 0u, 1u);
};
// Work groups of 8 x 8 over the covered size, never more than the output image holds.
IrradianceDispatch computeDispatch(const glm::uvec2& p_BackbufferSize, const glm::vec2& p_Scale, const glm::uvec2& p_ImageSize);
} // namespace Tessel::Renderer::RenderPasses::Irradiance
