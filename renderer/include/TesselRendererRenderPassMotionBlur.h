#pragma once
// The motion blur pass types. A "MotionBlur" pass owns five images and five compute commands:
// the velocity encoding into "EncodedVelocityBuffer" and the horizontal tile maximum (recorded by
// the "MotionBlurRenderStep1" pass paired with it, earlier in the frame), then the vertical tile
// maximum, the neighbourhood maximum and the filtering of "SceneHDRDownsampleHalf" into
// "MotionBlurBuffer" (recorded by the MotionBlur pass itself). Tiles are 32 x 32 back-buffer
// pixels. The init, deinit and render functions are the types' module functions.

#include "TesselRendererResources.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses::MotionBlur
{
constexpr uint32_t kTileSize = 32u;

// The 32-byte record every motion blur dispatch receives: parameters (intensity x 0.01, smoothed
// frame rate times that, near and far plane of the current camera) and sizes (the extent the
// dispatch works on, and the dynamic-resolution scale).
struct MotionBlurUniformData
{
  glm::vec4 parameters = glm::vec4(0.0f);
  glm::vec4 sizes = glm::vec4(0.0f);
};
static_assert(sizeof(MotionBlurUniformData) == 32u, "the programs' \"PerInstance\" block");
// Shared by every MotionBlur and MotionBlurRenderStep1 pass.
extern MotionBlurUniformData g_MotionBlurUniformData;

// The image sizes for a back buffer: half size, tile count, and the horizontal tile pass's
// (tiles across, full height); every side at least 1.
glm::uvec2 halfSize(const glm::uvec2& p_BackbufferSize);
glm::uvec2 tileCount(const glm::uvec2& p_BackbufferSize);

// Group counts (8 x 8 output texels per group), at least 1 on every axis.
glm::uvec3 halfResolutionGroupCount(const glm::uvec2& p_BackbufferSize);
glm::uvec3 tileMaxHorzGroupCount(const glm::uvec2& p_BackbufferSize);
glm::uvec3 tileGroupCount(const glm::uvec2& p_BackbufferSize);

// Frames per second from a frame's delta time, 0 to 120 (a delta time of 0 gives 120).
float framesPerSecond(float p_DeltaTime);

// The MotionBlur pass a MotionBlurRenderStep1 pass records for: the one named p_MotionBlurName, or
// for name 0 the only MotionBlur pass there is; the invalid Ref when there is none.
Resources::Ref findPairedPass(uint32_t p_MotionBlurName);
} // namespace Tessel::Renderer::RenderPasses::MotionBlur
