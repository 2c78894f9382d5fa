#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The second step of the morphological anti-aliasing: blending weights from the edges
// ("edgesImage", left edges in red, top edges in green). For the edge on a pixel's top side the
// line of top edges it belongs to is followed left and right; the lengths on both sides and the
// crossing edges at its two ends pick the shape of the silhouette (L, Z or U) whose revectorised
// line the precomputed area image ("areaTex", the built-in "renderer_area") holds the covered
// areas for. The same is done along the column for the left edge. The searches step two pixels
// per bilinear fetch, which the search image ("searchTex", the built-in "renderer_search") turns
// into how many pixels of the last pair still carry the edge.
//   r: the share this pixel takes from its top neighbour; g: the share the top neighbour takes
//   from it; b and a the same with the left neighbour.
// Lookup images of another size than built here give no weights: the frame stays unfiltered.

layout(binding = 0) uniform sampler2D edgesImage;
layout(binding = 1) uniform sampler2D areaTex;
layout(binding = 2) uniform sampler2D searchTex;

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

// Pixels followed in each direction at most (two per step), and the area image's layout: 4 x 4
// blocks by the crossing edges at the two ends, of 16 x 16 texels by the two distances.
const int kSearchSteps = 8;
const int kMaxDistance = 15;
const int kAreaBlock = 16;
const ivec2 kAreaSize = ivec2(64, 64);
const int kSearchSize = 64;

float edgeAt(ivec2 p_Texel, ivec2 p_Size, int p_Channel)
{
  if (any(lessThan(p_Texel, ivec2(0))) || any(greaterThanEqual(p_Texel, p_Size)))
    return 0.0;
  return texelFetch(edgesImage, p_Texel, 0)[p_Channel];
}

// Pixels from p_Start (which carries the edge) along p_Step that still carry it, at most
// kMaxDistance. A fetch a quarter texel from the nearer pixel of each pair towards the farther one
// reads 3/4 of the nearer and 1/4 of the farther edge value.
int searchLength(ivec2 p_Start, ivec2 p_Step, ivec2 p_Size, int p_Channel)
{
  const vec2 sizeF = vec2(p_Size);
  int length = 0;
  for (int i = 0; i < kSearchSteps; ++i)
  {
    const ivec2 nearer = p_Start + p_Step * (2 * i + 1);
    const vec2 position = vec2(nearer) + 0.5 + vec2(p_Step) * 0.25;
    const float pair = any(lessThan(nearer, ivec2(0))) || any(greaterThanEqual(nearer, p_Size))
                           ? 0.0
                           : textureLod(edgesImage, position / sizeF, 0.0)[p_Channel];
    const float carried = textureLod(searchTex, vec2((pair * float(kSearchSize - 1) + 0.5) / float(kSearchSize), 0.5), 0.0).r;
    const int count = int(round(carried * 2.0));
    length += count;
    if (count < 2)
      break;
  }
  return min(length, kMaxDistance);
}

// 0 none, 1 on this pixel's side of the edge line, 2 on the neighbour's side, 3 both.
int crossing(float p_ThisSide, float p_OtherSide)
{
  return int(p_ThisSide > 0.5) + 2 * int(p_OtherSide > 0.5);
}

vec2 areaOf(int p_NearCrossing, int p_FarCrossing, int p_NearDistance, int p_FarDistance)
{
  const ivec2 texel = ivec2(p_NearCrossing * kAreaBlock + p_NearDistance, p_FarCrossing * kAreaBlock + p_FarDistance);
  return texelFetch(areaTex, texel, 0).rg;
}

/* __DEBUG__ */
void main()
{
  const ivec2 size = textureSize(edgesImage, 0);
  const ivec2 texel = ivec2(gl_FragCoord.xy);
  const vec2 edges = texelFetch(edgesImage, texel, 0).rg;
  if (edges.r + edges.g == 0.0 || textureSize(areaTex, 0) != kAreaSize || textureSize(searchTex, 0).x != kSearchSize)
  {
    outColor = vec4(0.0);
    return;
  }
  vec4 weights = vec4(0.0);
  if (edges.g > 0.0)
  {
    // The top edge line: along x, crossings are left edges of the rows below and above it.
    const int left = searchLength(texel, ivec2(-1, 0), size, 1);
    const int right = searchLength(texel, ivec2(1, 0), size, 1);
    const ivec2 leftEnd = texel - ivec2(left, 0);
    const ivec2 rightEnd = texel + ivec2(right + 1, 0);
    const int leftCrossing = crossing(edgeAt(leftEnd, size, 0), edgeAt(leftEnd + ivec2(0, -1), size, 0));
    const int rightCrossing = crossing(edgeAt(rightEnd, size, 0), edgeAt(rightEnd + ivec2(0, -1), size, 0));
    const vec2 area = areaOf(leftCrossing, rightCrossing, left, right);
    // Area on the neighbour's side is this pixel's colour spilling over, and the other way round.
    weights.rg = vec2(area.g, area.r);
  }
  if (edges.r > 0.0)
  {
    // The left edge line: along y, crossings are top edges of this column and the one left of it.
    const int up = searchLength(texel, ivec2(0, -1), size, 0);
    const int down = searchLength(texel, ivec2(0, 1), size, 0);
    const ivec2 topEnd = texel - ivec2(0, up);
    const ivec2 bottomEnd = texel + ivec2(0, down + 1);
    const int topCrossing = crossing(edgeAt(topEnd, size, 1), edgeAt(topEnd + ivec2(-1, 0), size, 1));
    const int bottomCrossing = crossing(edgeAt(bottomEnd, size, 1), edgeAt(bottomEnd + ivec2(-1, 0), size, 1));
    const vec2 area = areaOf(topCrossing, bottomCrossing, up, down);
    weights.ba = vec2(area.g, area.r);
  }
  outColor = weights;
}
