#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// One face of a probe capture: the lit scene, rendered with a square field of view over the
// part of the back buffer the dynamic resolution gives the frame ("DynamicRes" of the capture's
// view), resampled to the capture's square resolution. Negative and non-finite values are left
// out, so that one broken texel cannot tint the probe's whole lighting.
layout(binding = 0) uniform sampler2D sourceImage;
#define DYNAMIC_RES_VIEW_BINDING 1
#include "dynamic_resolution.glsl"

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

/* __DEBUG__ */
void main()
{
  // The filter stays half a texel inside the rendered part, whose neighbours are left over from
  // larger frames.
  const vec2 size = vec2(textureSize(sourceImage, 0));
  const vec2 scale = dynamicResolutionScale(perView.dynamicResolutionParams);
  const vec2 uv = min(inUv * scale, (size * scale - 0.5) / size);
  vec3 color = textureLod(sourceImage, uv, 0.0).rgb;
  if (any(isnan(color)) || any(isinf(color)))
    color = vec3(0.0);
  outColor = vec4(max(color, vec3(0.0)), 1.0);
}
