#pragma once
// The refraction pass type: "SceneHDR" downsampled into mip 0 of "RefractionBuffer0", then each
// mip 1 to 3 blurred from the one above it (horizontally into "RefractionBuffer1", vertically back),
// so that refracting surfaces pick a blur by roughness. Its init, deinit and render function are
// the type's module functions (renderpasses/TesselRendererRenderPassModules.h).

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses::Refraction
{
constexpr uint32_t kMipLevelCount = 4u;
// Output texels per blur group along the blurred line.
constexpr uint32_t kBlurTexelsPerGroup = 114u;

// Half the back buffer, an odd side losing its last texel; 8 x 8 when both sides would be below 8,
// so that each level of the chain has a texel.
glm::uvec2 bufferSize(const glm::uvec2& p_BackbufferSize);

// Group counts of the commands for buffers of p_Size (mip 0). A count that would be 0 (a side
// too small for the mip) is 1, so that every dispatch covers the mip's one texel.
glm::uvec3 downsampleGroupCount(const glm::uvec2& p_Size);
glm::uvec3 blurXGroupCount(const glm::uvec2& p_Size, uint32_t p_Level);
glm::uvec3 blurYGroupCount(const glm::uvec2& p_Size, uint32_t p_Level);

// The horizontal blur's width ratio of level p_Level (1 to 3): the scaled width of the level over
// that of the level above, p_ScaledWidth being the scaled width of mip 0 truncated to an integer.
// Where a shifted scaled width reaches 0 the real mip widths of p_Width (mip 0) give the ratio.
float blurWidthRatio(uint32_t p_ScaledWidth, uint32_t p_Width, uint32_t p_Level);
} // namespace Tessel::Renderer::RenderPasses::Refraction
