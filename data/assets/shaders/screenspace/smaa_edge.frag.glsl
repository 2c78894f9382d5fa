#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The first step of the morphological anti-aliasing: luma edges of the composited frame
// ("colorImage"). A pixel has an edge on its left (red) or top (green) side where its luma differs
// from that neighbour's by more than the threshold. An edge much weaker than the strongest one
// around it is dropped (local contrast adaptation), so that a strong silhouette does not drag the
// texture detail beside it into the blend.

layout(binding = 0) uniform sampler2D colorImage;

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

const float kThreshold = 0.1;
const float kLocalContrastFactor = 2.0;

float lumaAt(ivec2 p_Texel, ivec2 p_Size)
{
  const vec3 color = texelFetch(colorImage, clamp(p_Texel, ivec2(0), p_Size - 1), 0).rgb;
  // Perceptual: the composite is linear, edges are judged as the eye sees them.
  return sqrt(max(dot(color, vec3(0.2126, 0.7152, 0.0722)), 0.0));
}

/* __DEBUG__ */
void main()
{
  const ivec2 size = textureSize(colorImage, 0);
  const ivec2 texel = ivec2(gl_FragCoord.xy);
  const float luma = lumaAt(texel, size);
  const float left = abs(luma - lumaAt(texel + ivec2(-1, 0), size));
  const float top = abs(luma - lumaAt(texel + ivec2(0, -1), size));
  vec2 edges = step(vec2(kThreshold), vec2(left, top));
  if (texel.x == 0)
    edges.x = 0.0;
  if (texel.y == 0)
    edges.y = 0.0;
  if (edges.x + edges.y == 0.0)
    discard;
  const float right = abs(luma - lumaAt(texel + ivec2(1, 0), size));
  const float bottom = abs(luma - lumaAt(texel + ivec2(0, 1), size));
  const float leftLeft = abs(lumaAt(texel + ivec2(-1, 0), size) - lumaAt(texel + ivec2(-2, 0), size));
  const float topTop = abs(lumaAt(texel + ivec2(0, -1), size) - lumaAt(texel + ivec2(0, -2), size));
  const float strongest = max(max(max(left, top), max(right, bottom)), max(leftLeft, topTop));
  edges *= step(strongest, kLocalContrastFactor * vec2(left, top));
  outColor = vec4(edges, 0.0, 1.0);
}
