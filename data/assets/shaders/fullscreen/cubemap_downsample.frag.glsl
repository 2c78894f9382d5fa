#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// One face of a probe capture: the lit scene, rendered with a square field of view over the
// whole back buffer, resampled to the capture's square resolution. Negative and non-finite
// values are left out, so that one broken texel cannot tint the probe's whole lighting.
layout(binding = 0) uniform sampler2D sourceImage;

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

/* __DEBUG__ */
void main()
{
  vec3 color = textureLod(sourceImage, inUv, 0.0).rgb;
  if (any(isnan(color)) || any(isinf(color)))
    color = vec3(0.0);
  outColor = vec4(max(color, vec3(0.0)), 1.0);
}
