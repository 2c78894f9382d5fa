#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The filtering: each texel of the half-size scene averaged over 9 samples along its tile's
// neighbourhood velocity ("neighborMaxSampler"), the samples jittered by "randomSampler"; samples
// that barely move themselves ("encodedVelocitySampler") count less where they lie in front of
// a moving one, so that a static background stays sharp. "outputTex": rgb the blurred colour,
// a how much of it the composite takes (0 where nothing moves). sizes.xy: the half size.

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
#include "motionblur_common.glsl"

layout(binding = 1) uniform sampler2D sceneSampler;
layout(binding = 2) uniform sampler2D randomSampler;
layout(binding = 3) uniform sampler2D neighborMaxSampler;
layout(binding = 4) uniform sampler2D encodedVelocitySampler;
layout(binding = 5, rgba16f) uniform writeonly image2D outputTex;

vec2 decodedVelocity(vec2 p_Uv)
{
  return (textureLod(encodedVelocitySampler, p_Uv, 0.0).rg - 0.5) * (2.0 * MOTIONBLUR_MAX_VELOCITY);
}

/* __DEBUG__ */
void main()
{
  const ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
  const ivec2 size = imageSize(outputTex);
  if (any(greaterThanEqual(texel, size)))
    return;
  const vec2 uv = (vec2(texel) + 0.5) / vec2(size);
  const vec3 centre = textureLod(sceneSampler, uv, 0.0).rgb;
  const ivec2 tiles = textureSize(neighborMaxSampler, 0);
  const vec2 neighborMax = texelFetch(neighborMaxSampler, min(texel / 16, tiles - 1), 0).rg;
  const float neighborLength = length(neighborMax);
  if (neighborLength < 0.05)
  {
    imageStore(outputTex, texel, vec4(centre, 0.0));
    return;
  }
  const vec2 own = decodedVelocity(uv);
  const ivec2 noiseSize = max(textureSize(randomSampler, 0), ivec2(1));
  const float jitter = texelFetch(randomSampler, texel % noiseSize, 0).r - 0.5;
  vec3 sum = centre;
  float weight = 1.0;
  for (int i = -4; i <= 4; ++i)
  {
    if (i == 0)
      continue;
    const float t = (float(i) + jitter) / 8.0;
    const vec2 sampleUv = uv + neighborMax * t / vec2(size);
    const float sampleLength = length(decodedVelocity(sampleUv));
    // A sample counts as far as its own motion or the centre's reaches it.
    const float reach = abs(t) * neighborLength;
    const float w = clamp(max(sampleLength, length(own)) - reach + 1.0, 0.0, 1.0);
    sum += textureLod(sceneSampler, sampleUv, 0.0).rgb * w;
    weight += w;
  }
  imageStore(outputTex, texel, vec4(sum / weight, clamp(max(length(own), neighborLength * 0.5), 0.0, 1.0)));
}
