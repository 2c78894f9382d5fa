#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// A half-size copy of "sourceImage": each texel the mean of the 2 x 2 texels it covers (one
// bilinear sample at their shared corner). Negative and non-finite values are left out, so that
// one broken texel cannot spread through the post-processing chain.
layout(binding = 0) uniform sampler2D sourceImage;

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

/* __DEBUG__ */
void main()
{
  const vec2 sourceSize = vec2(textureSize(sourceImage, 0));
  const vec2 corner = floor(gl_FragCoord.xy) * 2.0 + 1.0;
  vec3 color = textureLod(sourceImage, corner / sourceSize, 0.0).rgb;
  if (any(isnan(color)) || any(isinf(color)))
    color = vec3(0.0);
  outColor = vec4(max(color, vec3(0.0)), 1.0);
}
