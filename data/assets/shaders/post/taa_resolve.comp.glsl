#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The temporal resolve of "SceneHDR" into this frame's history image: see taa_common.glsl. A work
// group covers 8 x 8 texels, each invocation one 2 x 2 quad of them, so that neighbouring texels
// share their fetches of the scene.
layout(local_size_x = 4, local_size_y = 4, local_size_z = 1) in;

layout(binding = 0) uniform sampler2D sceneSampler;
layout(binding = 1) uniform sampler2D historySampler;
layout(binding = 2) uniform sampler2D motionVectorSampler;
layout(binding = 3) uniform sampler2D temporalHistorySampler;
layout(binding = 5, rgba16f) uniform writeonly image2D outputTex;

#include "taa_common.glsl"

/* __DEBUG__ */
void main()
{
  const ivec2 origin = ivec2(gl_GlobalInvocationID.xy) * 2;
  const ivec2 limit = min(ivec2(perInstance.renderSize.xy), imageSize(outputTex));
  if (any(greaterThanEqual(origin, limit)))
    return;
  vec4 rejection;
  for (int i = 0; i < 4; ++i)
  {
    const vec2 uv = (vec2(origin + ivec2(i & 1, i >> 1)) + 0.5) * perInstance.renderSize.zw;
    rejection[i] = textureLod(temporalHistorySampler, uv, 0.0).r;
  }
  vec4 resolved[4];
  resolveQuad(origin, rejection, resolved);
  for (int i = 0; i < 4; ++i)
  {
    const ivec2 texel = origin + ivec2(i & 1, i >> 1);
    if (all(lessThan(texel, limit)))
      imageStore(outputTex, texel, resolved[i]);
  }
}
