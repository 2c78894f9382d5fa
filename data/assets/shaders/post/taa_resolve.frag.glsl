#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The temporal resolve as a fullscreen draw into the pass's output: see taa_common.glsl.
layout(binding = 0) uniform sampler2D sceneSampler;
layout(binding = 1) uniform sampler2D historySampler;
layout(binding = 2) uniform sampler2D motionVectorSampler;
layout(binding = 3) uniform sampler2D temporalHistoryDataSampler;

#include "taa_common.glsl"

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

/* __DEBUG__ */
void main()
{
  // The history data covers the render size in the top-left part of its image, as the output.
  const ivec2 texel = min(ivec2(gl_FragCoord.xy), textureSize(temporalHistoryDataSampler, 0) - 1);
  const float rejection = texelFetch(temporalHistoryDataSampler, texel, 0).r;
  outColor = resolveTexel(ivec2(gl_FragCoord.xy), rejection);
}
