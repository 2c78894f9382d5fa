#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The velocity of each texel of the half-size image into "outputTex": rg the velocity mapped
// from [-32, 32] half-size texels to [0, 1], b the half-size depth, a 1. sizes.xy: the half size.

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
#include "motionblur_common.glsl"

layout(binding = 1) uniform sampler2D motionVectorSampler;
layout(binding = 2) uniform sampler2D depthSampler;
layout(binding = 3, rgba8) uniform writeonly image2D outputTex;

/* __DEBUG__ */
void main()
{
  const ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
  const ivec2 size = imageSize(outputTex);
  if (any(greaterThanEqual(texel, size)))
    return;
  const vec2 uv = (vec2(texel) + 0.5) / vec2(size);
  const vec2 motion = textureLod(motionVectorSampler, uv, 0.0).rg;
  const vec2 velocity = scaledVelocity(motion, vec2(size));
  const float depth = textureLod(depthSampler, uv, 0.0).r;
  imageStore(outputTex, texel, vec4(velocity / (2.0 * MOTIONBLUR_MAX_VELOCITY) + 0.5, depth, 1.0));
}
