#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The temporal accumulation of the half-size ambient occlusion: this frame's blurred value
// ("currentImage") blended with the last frame's result ("historyImage") where the G-buffer's
// motion vectors ("motionVectorImage", current minus previous position in clip space) say the
// surface was. The history is first clamped to the range of the current 3 x 3 neighbourhood, so
// what was uncovered this frame does not keep old occlusion. The blend moves towards the current
// value by whole steps of the 8-bit target, so that a still image settles on exactly this frame's
// value instead of stopping a rounding step short of it.

#define PER_VIEW_BINDING 3
#include "uniforms_per_view.glsl"
#include "dynamic_resolution.glsl"

layout(binding = 0) uniform sampler2D currentImage;
layout(binding = 1) uniform sampler2D historyImage;
layout(binding = 2) uniform sampler2D motionVectorImage;

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

// The share of the history that stays each frame.
const float kHistoryWeight = 0.5;

/* __DEBUG__ */
void main()
{
  const ivec2 size = textureSize(currentImage, 0);
  const ivec2 texel = min(ivec2(gl_FragCoord.xy), size - 1);
  // The 3 x 3 neighbourhood, clamped to the edge like the texel coordinates: the 2 x 2 block up
  // and left of the texel in one gather (its (1, 1), its y, is the texel itself), the column to
  // its right from the left column of the next block's gather along x, the row below from the top
  // row of the next block's gather along y, and the corner down and right fetched.
  const vec2 texelSize = 1.0 / vec2(size);
  const vec2 topLeft = vec2(texel) * texelSize;
  const vec4 upperLeft = textureGather(currentImage, topLeft, 0);
  const vec4 right = textureGather(currentImage, topLeft + vec2(2.0 * texelSize.x, 0.0), 0);
  const vec4 below = textureGather(currentImage, topLeft + vec2(0.0, 2.0 * texelSize.y), 0);
  const float lowerRight = texelFetch(currentImage, min(texel + 1, size - 1), 0).r;
  const float current = upperLeft.y;
  const vec4 others = vec4(right.x, right.w, below.z, below.w);
  const vec4 lows = min(upperLeft, others);
  const vec4 highs = max(upperLeft, others);
  const float low = min(min(min(lows.x, lows.y), min(lows.z, lows.w)), lowerRight);
  const float high = max(max(max(highs.x, highs.y), max(highs.z, highs.w)), lowerRight);
  const ivec2 motionSize = textureSize(motionVectorImage, 0);
  // The motion vectors are the full size of this half-size image: the scale is then a doubling,
  // which spares a CPU device its per-lane integer division.
  ivec2 motionTexel;
  if (all(equal(motionSize, size * 2)))
    motionTexel = texel * 2;
  else
    motionTexel = texel * motionSize / size;
  const vec2 motion = texelFetch(motionVectorImage, min(motionTexel, motionSize - 1), 0).rg;
  // Positions in the view: the occlusion fills the part of the image the dynamic resolution gave
  // this frame, the history the part it gave last frame.
  const vec2 previousUv = (vec2(texel) + 0.5) / (vec2(size) * dynamicResolutionScale(perView.dynamicResolutionParams)) - 0.5 * motion;
  float value = current;
  if (all(greaterThanEqual(previousUv, vec2(0.0))) && all(lessThanEqual(previousUv, vec2(1.0))))
  {
    const vec2 historyUv = previousUv * previousDynamicResolutionScale(perView.dynamicResolutionParams);
    const float history = clamp(textureLod(historyImage, historyUv, 0.0).r, low, high);
    // Truncated towards the current value in 8-bit steps.
    value = current + trunc((history - current) * kHistoryWeight * 255.0) / 255.0;
  }
  outColor = vec4(value, value, value, 1.0);
}
