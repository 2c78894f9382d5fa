#pragma once
// The temporal anti-aliasing pass: every frame it resolves "SceneHDR" against the history image of
// the other parity (reprojected with "GBufferMotionVectors"), writes the result into the history
// image of this frame's parity, sharpens it back into "SceneHDR" (contrast-adaptive sharpening by
// compute, or a fullscreen draw inside the pass's render pass) and jitters the camera for the next
// frame. The module functions are TemporalAAPass::init, deinit and render.

#include "TesselRendererResources.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses::TemporalAAPass
{
// The "PerInstance" block of the resolve: (w, h, 1/w, 1/h), the jitter the frame's camera was
// rendered with, and 1.0 (or 0.0 when the history must be discarded).
struct ResolveInstanceData
{
  glm::vec4 renderSize = glm::vec4(0.0f);
  glm::vec2 jitter = glm::vec2(0.0f);
  float historyValid = 0.0f;
  float reserved = 0.0f;
};
static_assert(sizeof(ResolveInstanceData) == 32u, "the resolve programs' \"PerInstance\" block");

// The "PerInstance" block of the fullscreen sharpening: (w, h, 1/w, 1/h) and (amount, 0, 1/w, 1/h).
struct SharpenInstanceData
{
  glm::vec4 renderSize = glm::vec4(0.0f);
  glm::vec4 sharpenParams = glm::vec4(0.0f);
};
static_assert(sizeof(SharpenInstanceData) == 32u, "the sharpening program's \"PerInstance\" block");

// The "PerInstance" block of the compute sharpening: the frame's three sharpening constant vectors.
struct CasInstanceData
{
  uint8_t constants[48] = {};
};
static_assert(sizeof(CasInstanceData) == 48u, "the compute sharpening program's \"PerInstance\" block");

// The eight sub-pixel offsets the camera cycles through: Halton bases 2 and 3.
constexpr uint32_t kJitterSampleCount = 8u;
extern const glm::vec2 kJitterSequence[kJitterSampleCount];
constexpr float kJitterSpread = 1.0f;

// Renderer-wide values all TemporalAA passes share.
// The history's weight in this frame's resolve (also written into the resolve block).
inline float ms_HistoryFactor = 1.0f;
// The jitter the current frame's camera was rendered with (computed at the end of the last frame).
inline glm::vec2 ms_Jitter = glm::vec2(0.0f);
// (w, h, 1/w, 1/h) of the frame; one copy feeds the resolve block, the other the sharpening block.
inline glm::vec4 ms_ResolveRenderSize = glm::vec4(0.0f);
inline glm::vec4 ms_SharpenRenderSize = glm::vec4(0.0f);
inline glm::vec4 ms_SharpenParams = glm::vec4(0.0f);
inline CasInstanceData ms_CasConstants;

// The history rule: 0 on the renderer's first frame and in the frame after the debug switch asked
// to stop convergence (the switch is then cleared), 1 otherwise. Returns the new factor.
float applyHistoryRule();

// (w, h, 1/w, 1/h) of a back buffer at a dynamic-resolution scale, the products in single
// precision and each reciprocal from double precision.
glm::vec4 renderSize(const glm::uvec2& p_Backbuffer, const glm::vec2& p_Scale);
// 8 x 8 texels per work group over the render size, in single precision.
glm::uvec3 groupCount(const glm::vec4& p_RenderSize);
// 16 x 16 texels per work group of the resolve, whose invocations walk 4 x 4 blocks.
glm::uvec3 resolveGroupCount(const glm::vec4& p_RenderSize);
// The projection offset for the frame counter: entry (counter mod 8) of the sequence mapped from
// [0, 1] to [-1, 1] texels of the scaled back buffer.
glm::vec2 jitterFor(uint32_t p_FrameCounter, const glm::uvec2& p_Backbuffer, const glm::vec2& p_Scale);
} // namespace Tessel::Renderer::RenderPasses::TemporalAAPass
