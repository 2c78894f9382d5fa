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
  const ivec2 pixel = ivec2(gl_FragCoord.xy);
  const ivec2 texel = min(pixel, last);
  const vec4 centreTexel = texelFetch(inputSampler, texel, 0);
  const vec3 centre = centreTexel.rgb;
  // Of the four neighbours, the one across the pixel's 2 x 2 quad in each direction is that
  // pixel's own centre: the fine derivative hands it over, so only the two outside the quad are
  // fetched. A pixel right of or below its partner and beyond the render size has a partner
  // clamped onto the same texel as itself, so it fetches that neighbour too.
  const bool leftInQuad = (pixel.x & 1) == 0;
  const bool topInQuad = (pixel.y & 1) == 0;
  const vec3 acrossX = dFdxFine(centre);
  const vec3 acrossY = dFdyFine(centre);
  const vec3 outsideX = texelFetch(inputSampler, clamp(texel + ivec2(leftInQuad ? -1 : 1, 0), ivec2(0), last), 0).rgb;
  const vec3 outsideY = texelFetch(inputSampler, clamp(texel + ivec2(0, topInQuad ? -1 : 1), ivec2(0), last), 0).rgb;
  vec3 partnerX = leftInQuad ? centre + acrossX : centre - acrossX;
  vec3 partnerY = topInQuad ? centre + acrossY : centre - acrossY;
  if (!leftInQuad && pixel.x > last.x)
    partnerX = texelFetch(inputSampler, clamp(texel + ivec2(-1, 0), ivec2(0), last), 0).rgb;
  if (!topInQuad && pixel.y > last.y)
    partnerY = texelFetch(inputSampler, clamp(texel + ivec2(0, -1), ivec2(0), last), 0).rgb;
  const vec3 north = topInQuad ? outsideY : partnerY;
  const vec3 south = topInQuad ? partnerY : outsideY;
  const vec3 west = leftInQuad ? outsideX : partnerX;
  const vec3 east = leftInQuad ? partnerX : outsideX;
  const vec3 lowest = min(centre, min(min(north, south), min(west, east)));
  const vec3 highest = max(centre, max(max(north, south), max(west, east)));
  const vec3 mean = 0.25 * (north + south + west + east);
  const vec3 sharpened = centre + perInstance.sharpenParams.x * (centre - mean);
  outColor = vec4(clamp(sharpened, lowest, highest), centreTexel.a);
}
