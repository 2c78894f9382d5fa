#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The temporal resolve of "SceneHDR" into this frame's history image: see taa_common.glsl.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(binding = 0) uniform sampler2D sceneSampler;
layout(binding = 1) uniform sampler2D historySampler;
layout(binding = 2) uniform sampler2D motionVectorSampler;
layout(binding = 3) uniform sampler2D temporalHistorySampler;
layout(binding = 5, rgba16f) uniform writeonly image2D outputTex;

#include "taa_common.glsl"

/* __DEBUG__ */
void main()
{
  const ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
  if (any(greaterThanEqual(texel, ivec2(perInstance.renderSize.xy))) || any(greaterThanEqual(texel, imageSize(outputTex))))
    return;
  const vec2 uv = (vec2(texel) + 0.5) * perInstance.renderSize.zw;
  const float rejection = textureLod(temporalHistorySampler, uv, 0.0).r;
  imageStore(outputTex, texel, resolveTexel(texel, rejection));
}
