#pragma once
// The eye adaptation pass type: a luminance histogram of "SceneHDRDownsampleHalf" (one row of 17
// columns per 64 x 32 block of the half-size image), its reduction to 17 x 2, and the adapted
// luminance and exposure in "EyeAdaptationBuffer", which the composite reads; the reduced
// histogram and the adapted value are copied to host-visible buffers every recorded frame. Its
// init, deinit and render function are the type's module functions.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses
{
struct RenderPassFrameType;
}

namespace Tessel::Renderer::RenderPasses::EyeAdaptation
{
// 16 log-luminance bins and the total.
constexpr uint32_t kHistogramColumns = 17u;
constexpr uint32_t kReducedRows = 2u;
// The histogram's range in log2 luminance while the frame's range is empty or not a number.
constexpr float kDefaultHistogramRangeMin = -8.0f;
constexpr float kDefaultHistogramRangeMax = 4.0f;

// One histogram group per 64 x 32 block of the half-size image; every count is at least 1.
glm::uvec3 histogramGroupCount(const glm::uvec2& p_BackbufferSize);

// The scale and bias that map log2 luminance in [p_Min, p_Max] to [0, 1]; an empty, reversed or
// non-finite range takes the default range instead of dividing by zero.
glm::vec2 histogramScaleBias(float p_Min, float p_Max);

// The texts and profiler tokens the pass's frames open.
const RenderPassFrameType& frameType();
} // namespace Tessel::Renderer::RenderPasses::EyeAdaptation
