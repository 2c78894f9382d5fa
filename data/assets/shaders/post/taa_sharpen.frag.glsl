#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The resolved history sharpened back into the pass's output: the texel plus "amount" times its
// difference to the mean of its four neighbours, kept within their range so that edges do not ring.
layout(binding = 0) uniform sampler2D inputSampler;
layout(binding = 1) uniform PerInstance
{
  // w, h, 1 / w, 1 / h of the frame's render size.
  vec4 renderSize;
  // x: the sharpening amount; z, w: 1 / w, 1 / h.
  vec4 sharpenParams;
} perInstance;

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

/* __DEBUG__ */
void main()
{
  const ivec2 last = ivec2(perInstance.renderSize.xy) - 1;
  const ivec2 texel = min(ivec2(gl_FragCoord.xy), last);
  const vec4 centreTexel = texelFetch(inputSampler, texel, 0);
  const vec3 centre = centreTexel.rgb;
  const vec3 north = texelFetch(inputSampler, clamp(texel + ivec2(0, -1), ivec2(0), last), 0).rgb;
  const vec3 south = texelFetch(inputSampler, clamp(texel + ivec2(0, 1), ivec2(0), last), 0).rgb;
  const vec3 west = texelFetch(inputSampler, clamp(texel + ivec2(-1, 0), ivec2(0), last), 0).rgb;
  const vec3 east = texelFetch(inputSampler, clamp(texel + ivec2(1, 0), ivec2(0), last), 0).rgb;
  const vec3 lowest = min(centre, min(min(north, south), min(west, east)));
  const vec3 highest = max(centre, max(max(north, south), max(west, east)));
  const vec3 mean = 0.25 * (north + south + west + east);
  const vec3 sharpened = centre + perInstance.sharpenParams.x * (centre - mean);
  outColor = vec4(clamp(sharpened, lowest, highest), centreTexel.a);
}
