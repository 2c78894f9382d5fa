#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The temporal resolve of "SceneHDR" into this frame's history image: see taa_common.glsl. A work
// group covers 16 x 16 texels, each invocation one 4 x 4 block of them walked row by row, so that
// the block's texels share their fetches of the scene: 36 for 16 texels where each alone takes 9.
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
  const ivec2 origin = ivec2(gl_GlobalInvocationID.xy) * 4;
  const ivec2 limit = min(ivec2(perInstance.renderSize.xy), imageSize(outputTex));
  if (any(greaterThanEqual(origin, limit)))
    return;
  TaaBlockRow above = taaBlockRow(origin, -1);
  TaaBlockRow row = taaBlockRow(origin, 0);
  for (int y = 0; y < 4; ++y)
  {
    const TaaBlockRow below = taaBlockRow(origin, y + 1);
    for (int x = 0; x < 4; ++x)
    {
      const ivec2 texel = origin + ivec2(x, y);
      if (all(lessThan(texel, limit)))
      {
        const vec2 uv = (vec2(texel) + 0.5) * perInstance.renderSize.zw;
        const float rejection = textureLod(temporalHistorySampler, uv, 0.0).r;
        imageStore(outputTex, texel, resolveBlockTexel(texel, x, above, row, below, rejection));
      }
    }
    above = row;
    row = below;
  }
}
