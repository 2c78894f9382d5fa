#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The temporal resolve of "SceneHDR" into this frame's history image: see taa_common.glsl. A work
// group covers 8 x 8 texels, the grid of the sharpening, each invocation one 4 x 4 block of them
// walked row by row, so that the block's texels share their fetches of the scene: 36 for 16
// texels where each alone takes 9.
layout(local_size_x = 2, local_size_y = 2, local_size_z = 1) in;

layout(binding = 0) uniform sampler2D sceneSampler;
layout(binding = 1) uniform sampler2D historySampler;
layout(binding = 2) uniform sampler2D motionVectorSampler;
layout(binding = 3) uniform sampler2D temporalHistorySampler;
layout(binding = 5, rgba16f) uniform writeonly image2D outputTex;

#include "taa_common.glsl"

// The 4 x 4 block at p_Origin, row by row. With p_Gathered the motion vectors and the history
// data have the render size: each 2 x 2 quad of the block takes its motion and rejection by three
// gathers, which return the very texels the fetches of a texel alone read.
void resolveBlock(ivec2 p_Origin, ivec2 p_Limit, const bool p_Gathered)
{
  const vec2 texelSize = perInstance.renderSize.zw;
  TaaBlockRow above = taaBlockRow(p_Origin, -1);
  TaaBlockRow row = taaBlockRow(p_Origin, 0);
  vec4 motionX[2];
  vec4 motionY[2];
  vec4 rejections[2];
  for (int y = 0; y < 4; ++y)
  {
    if (p_Gathered && (y & 1) == 0)
    {
      for (int quad = 0; quad < 2; ++quad)
      {
        // The corner the quad's four texels share: a gather returns (0, 1), (1, 1), (1, 0), (0, 0).
        const vec2 corner = vec2(p_Origin + ivec2(quad * 2 + 1, y + 1)) * texelSize;
        motionX[quad] = textureGather(motionVectorSampler, corner, 0);
        motionY[quad] = textureGather(motionVectorSampler, corner, 1);
        rejections[quad] = textureGather(temporalHistorySampler, corner, 0);
      }
    }
    const TaaBlockRow below = taaBlockRow(p_Origin, y + 1);
    for (int x = 0; x < 4; ++x)
    {
      const ivec2 texel = p_Origin + ivec2(x, y);
      if (all(lessThan(texel, p_Limit)))
      {
        if (p_Gathered)
        {
          const int component = (y & 1) == 0 ? ((x & 1) == 0 ? 3 : 2) : ((x & 1) == 0 ? 0 : 1);
          const vec2 motion = vec2(motionX[x >> 1][component], motionY[x >> 1][component]);
          imageStore(outputTex, texel, resolveBlockTexelMoved(texel, motion, x, above, row, below, rejections[x >> 1][component]));
        }
        else
        {
          const vec2 uv = (vec2(texel) + 0.5) * texelSize;
          const float rejection = textureLod(temporalHistorySampler, uv, 0.0).r;
          imageStore(outputTex, texel, resolveBlockTexel(texel, x, above, row, below, rejection));
        }
      }
    }
    above = row;
    row = below;
  }
}

/* __DEBUG__ */
void main()
{
  const ivec2 origin = ivec2(gl_GlobalInvocationID.xy) * 4;
  const ivec2 size = ivec2(perInstance.renderSize.xy);
  const ivec2 limit = min(size, imageSize(outputTex));
  if (any(greaterThanEqual(origin, limit)))
    return;
  if (textureSize(motionVectorSampler, 0) == size && textureSize(temporalHistorySampler, 0) == size)
    resolveBlock(origin, limit, true);
  else
    resolveBlock(origin, limit, false);
}
