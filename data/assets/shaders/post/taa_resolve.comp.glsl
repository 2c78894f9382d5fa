#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The temporal resolve of "SceneHDR" into this frame's history image: see taa_common.glsl. A work
// group fetches the neighbourhood texels of its 8 x 8 texels once, a 10 x 10 tile in shared
// memory, instead of every thread fetching its nine.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(binding = 0) uniform sampler2D sceneSampler;
layout(binding = 1) uniform sampler2D historySampler;
layout(binding = 2) uniform sampler2D motionVectorSampler;
layout(binding = 3) uniform sampler2D temporalHistorySampler;
layout(binding = 5, rgba16f) uniform writeonly image2D outputTex;

#include "taa_common.glsl"

const int kTileSize = 10;
shared vec3 s_Tile[kTileSize * kTileSize];

/* __DEBUG__ */
void main()
{
  const ivec2 tileOrigin = ivec2(gl_WorkGroupID.xy) * 8 - 1;
  const int thread = int(gl_LocalInvocationIndex);
  for (int entry = thread; entry < kTileSize * kTileSize; entry += 64)
    s_Tile[entry] = boxTexel(tileOrigin + ivec2(entry % kTileSize, entry / kTileSize));
  barrier();

  const ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
  if (any(greaterThanEqual(texel, ivec2(perInstance.renderSize.xy))) || any(greaterThanEqual(texel, imageSize(outputTex))))
    return;
  const ivec2 local = ivec2(gl_LocalInvocationID.xy) + 1;
  vec3 boxMin = s_Tile[local.y * kTileSize + local.x];
  vec3 boxMax = boxMin;
  for (int y = -1; y <= 1; ++y)
  {
    for (int x = -1; x <= 1; ++x)
    {
      const vec3 neighbour = s_Tile[(local.y + y) * kTileSize + local.x + x];
      boxMin = min(boxMin, neighbour);
      boxMax = max(boxMax, neighbour);
    }
  }
  const vec2 uv = (vec2(texel) + 0.5) * perInstance.renderSize.zw;
  const float rejection = textureLod(temporalHistorySampler, uv, 0.0).r;
  imageStore(outputTex, texel, resolveInBox(texel, rejection, boxMin, boxMax));
}
