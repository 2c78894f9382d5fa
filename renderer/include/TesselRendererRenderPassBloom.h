#pragma once
// The bloom pass type: the bright parts of "SceneHDRDownsampleHalf" into the four mips of
// "BrightImage" (with the average luminance into "BloomLumBuffer" while eye adaptation is off),
// then a separable blur from the smallest mip to the largest, each level summed into the next
// finer one, leaving the bloom in mip 0 of "BloomBlur". Its early init, init, deinit and render
// function are the type's module functions (renderpasses/TesselRendererRenderPassModules.h).

#include "TesselRendererResources.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses::Bloom
{
constexpr uint32_t kMipLevelCount = 4u;
// Output texels per blur group along the blurred line.
constexpr uint32_t kBlurTexelsPerGroup = 114u;

// Half the back buffer (8 x 8 when both sides would be below 8, so that each level has a texel):
// the size of mip 0 of the chain images.
glm::uvec2 chainSize(const glm::uvec2& p_BackbufferSize);
// One texel of "LumImage" per 8 x 8 block of the quarter-size grid, rounded up.
glm::uvec2 lumImageSize(const glm::uvec2& p_BackbufferSize);

// Group counts for the back buffer p_BackbufferSize; every count is at least 1.
glm::uvec3 brightGroupCount(const glm::uvec2& p_BackbufferSize);
glm::uvec3 blurXGroupCount(const glm::uvec2& p_BackbufferSize, uint32_t p_Level);
glm::uvec3 blurYGroupCount(const glm::uvec2& p_BackbufferSize, uint32_t p_Level);
glm::uvec3 addGroupCount(const glm::uvec2& p_BackbufferSize, uint32_t p_Level);

// The 4-byte average luminance every Bloom pass writes; made with the first Bloom pass and
// released with the last, so that a reloaded configuration gets a buffer with live memory.
Resources::Ref lumBuffer();
} // namespace Tessel::Renderer::RenderPasses::Bloom
